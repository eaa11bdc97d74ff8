#pragma once
// What every member of the home page's operations area shares: a row of the item
// family, hidden until it has content, that tells its area when its content is
// ready (kOperateReady with its kind), when there is none (kOperateEmpty) and
// when the user closed it (kOperateClosed). A member is as big as the frame that
// holds its content.

#include "core/api/report_evt.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/base/api/layout_loading.h"

namespace operate {

inline constexpr DWORD kOperateClosed = 0x10001;
inline constexpr DWORD kOperateReady = 0x10002;
inline constexpr DWORD kOperateEmpty = 0x10003;
inline constexpr Key<BYTE> kOperationType{u"cOperationType"};

/// The kinds of operations content, as the server's page types and the members name them.
enum EOperateKind : BYTE {
  kKindMsg = 1,
  kKindTopic = 2,
  kKindPicture = 3,
  kKindRecommend = 4,
  kKindWebBanner = 5,
  kKindAd = 6,
};

template <class Own = ISkribItemCtrl, class... Extra>
class CMemberBase : public CSkribItemCtrlImpl<Own, lw::FwdCalcSize, Extra...> {
 public:
  /// The content frame's answer to the same query, with its top and bottom margins when it has a height;
  /// E_FAIL before the member named its content frame.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    if (!out) return E_POINTER;
    auto size = QueryAs<ILWCalcSize>(content_.get());
    if (!size || FAILED(size->CalcSize(width, height, out))) return E_FAIL;
    RECT margin{};
    if (margins_ == Margins::kCounted && out->cy != 0 && SUCCEEDED(content_->GetMargin(&margin)))
      out->cy += margin.top + margin.bottom;
    return S_OK;
  }

  /// Tells the area that this member has content.
  void RaiseReady(BYTE kind) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kOperationType, kind);
    this->RaiseEvent(kOperateReady, record.get());
  }

 protected:
  /// Whether the content frame's top and bottom margins belong to the member's size.
  enum class Margins { kCounted, kLeftOut };
  /// Names the frame that answers the size query for the member.
  void SizeBy(ILWFrame* content, Margins margins) {
    content_ = content;
    margins_ = margins;
  }

  /// Where a member's close mark comes from.
  enum class CloseMark { kOwn, kContents };
  /// Loads `node` of the controls layout and finds its close button, unless what it shows brings one
  /// (`CloseMark::kContents`): a member shows one close mark.
  HRESULT LoadMember(const char16_t* node, ILWElement* parent, CloseMark mark = CloseMark::kOwn) {
    if (FAILED(this->LoadLayout(GetXtmlPathPrefix() + u"\\Skrib\\Controls.xml|" + node, parent))) return E_FAIL;
    if (mark == CloseMark::kOwn && !lw::FindChildAs(this->SelfFrame(), u"BtnClose", &close_)) return E_FAIL;
    this->SetHidden(TRUE);
    return S_OK;
  }
  /// Hides the member and tells the area; `report` (may be null) first.
  void Close(const char16_t* report, IMVData* click) {
    if (report) FireReport(report);
    this->SetHidden(TRUE);
    this->RaiseEvent(kOperateClosed, click);
  }

  ComPtr<ILWButton> close_;

 private:
  ComPtr<ILWFrame> content_;
  Margins margins_ = Margins::kCounted;
};

}  // namespace operate
