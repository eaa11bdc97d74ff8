// The item at the head of the home timeline that shows one piece of the server's
// operations content: the host's advertisement, or the page the server names (a
// message, a topic, pictures, users to follow or a web banner). It makes the
// members, shows the one that has content, reports exposures once, and closes
// for good when the user closes a member.

#include <array>

#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "ui/items/api/operate_area_item.h"
#include "ui/pages/home_items/operate_member.h"
#include "ui/pages/home_items/operate_members.h"
#include "ui/shell/api/shell_evt.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\Controls.xml|OperateAreaItemCtrl";
constexpr DWORD kAreaKind = 25;
constexpr DWORD kAreaSortValue = static_cast<DWORD>(-4);

enum AreaState : BYTE { kNothingYet = 0, kShowing = 1, kClosedByUser = 2 };

using namespace operate;

}  // namespace

class COperateAreaItemCtrl final : public CSkribItemCtrlImpl<ISkribItemCtrl, lw::FwdCalcSize> {
 public:
  static constexpr CLSID kClsid = CLSID_OperateAreaItemCtrl;

  // The area is as big as the member it shows; with none shown it measures as a frame does.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    if (!out) return E_POINTER;
    for (auto& member : members_) {
      BOOL hidden = TRUE;
      ILWFrame* frame = member ? lw::GetSelfFrame(member.get()) : nullptr;
      if (!frame || FAILED(frame->GetHidden(&hidden)) || hidden) continue;
      auto size = QueryAs<ILWCalcSize>(member.get());
      return size ? size->CalcSize(width, height, out) : E_FAIL;
    }
    return E_FAIL;
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ComPtr<ISimpleItemData> data;
    if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
    data->SetKind(kAreaKind);
    data->SetSortValue(kAreaSortValue);
    home_->on_shown = [this] {
      if (state_ == kShowing) ReportExposure();
    };
    return SetItemData(data.get());
  }

  HRESULT Destroy() override {
    home_->on_shown = nullptr;
    events_.DisconnectAll();
    for (auto& member : members_) {
      if (member) member->Destroy();
      member.Reset();
    }
    return CSkribItemCtrlImpl::Destroy();
  }

  HRESULT SetData(IMVData* record) override {
    if (!record) return S_OK;
    const bool first = !Member(kKindAd);
    ComPtr<ISkribItemCtrl> ad = MakeMember(kKindAd);
    if (!ad) return S_OK;
    if (first) events_.Connect(ad.get(), kOperateEmpty, &COperateAreaItemCtrl::OnItemEmpty);
    ad->SetData(nullptr);
    ComPtr<IMVArray> pages = record->GetObject<IMVArray>(u"arrPageInfo");
    if (!pages || pages->GetCount() == 0) return S_OK;
    FireReport(u"0x8002386");
    ComPtr<IMVData> page;
    if (!pages->GetAt(0, &page) || !page) return S_OK;
    const WORD kind = page->Value(Key<WORD>{u"wPageType"});
    if (kind < kKindMsg || kind > kKindWebBanner) return S_OK;
    ComPtr<ISkribItemCtrl> member = MakeMember(static_cast<BYTE>(kind));
    if (!member) return S_OK;
    switch (kind) {
      case kKindTopic: {
        ComPtr<IMVArray> topics = page->GetObject<IMVArray>(u"arrTopic");
        ComPtr<IMVData> topic;
        if (topics && topics->GetCount() > 0 && topics->GetAt(0, &topic) && topic) {
          if (ComPtr<IMVData> scene = record->GetObject<IMVData>(u"pDataScene"))
            topic->SetObject(u"pDataScene", scene.get());
          member->SetData(topic.get());
        }
        break;
      }
      case kKindRecommend:
        member->SetData(nullptr);
        break;
      case kKindMsg:
        member->SetData(record);
        break;
      default:
        member->SetData(record);
        break;
    }
    return S_OK;
  }

 private:
  // Hears the home page come into view.
  class HomeEars final : public com::Object<ISkribHomePageEvt> {
   public:
    std::function<void()> on_shown;
    HRESULT OnShowHomePage() override {
      if (on_shown) on_shown();
      return S_OK;
    }
    HRESULT OnHideHomePage() override { return S_OK; }
    HRESULT OnHideSkribAD() override { return S_OK; }

   private:
    Subscription sub_ = Listen<ISkribHomePageEvt>(this);
  };

  // A member is made once; new data goes to the one made before.
  ComPtr<ISkribItemCtrl> MakeMember(BYTE kind) {
    if (auto made = Member(kind)) return made;
    ComPtr<ISkribItemCtrl> member = MakeOperateMember(kind);
    if (!member || FAILED(member->OnCreate(QueryAs<ILWElement>(Identity()).get(), nullptr))) {
      if (member) member->Destroy();
      return {};
    }
    events_.Connect(member.get(), kOperateClosed, &COperateAreaItemCtrl::OnItemClosed);
    events_.Connect(member.get(), kOperateReady, &COperateAreaItemCtrl::OnItemReady);
    members_[kind - 1] = member;
    return member;
  }
  ComPtr<ISkribItemCtrl> Member(BYTE kind) {
    return kind >= kKindMsg && kind <= kKindAd ? members_[kind - 1] : nullptr;
  }

  void OnItemReady(IMVData* record) {
    if (state_ == kClosedByUser || !record) return;
    const BYTE kind = record->Value(kOperationType);
    const bool content = kind >= kKindMsg && kind <= kKindWebBanner && Member(kind);
    if (state_ == kNothingYet) {
      if (content) {
        Member(kind)->SetHidden(FALSE);
        content_pending_ = true;
      }
      shown_ = kind;
    } else if (shown_ == kKindAd) {
      // The advertisement goes first; the content waits behind it.
      if (content) {
        content_pending_ = true;
        Member(kind)->SetHidden(TRUE);
      }
    } else if (kind == kKindAd) {
      if (auto visible = Member(shown_)) visible->SetHidden(TRUE);
      shown_ = kKindAd;
    }
    ReportExposure();
    state_ = kShowing;
    SetHidden(FALSE);
    Relayout();
  }

  void OnItemEmpty(IMVData*) {
    if (!content_pending_) {
      state_ = kNothingYet;
      SetHidden(TRUE);
      return;
    }
    SetHidden(FALSE);
    for (BYTE kind = kKindMsg; kind <= kKindWebBanner; ++kind) {
      if (auto member = Member(kind)) {
        member->SetHidden(FALSE);
        shown_ = kind;
        break;
      }
    }
    Relayout();
    state_ = kShowing;
  }

  void OnItemClosed(IMVData*) {
    FireReport(u"0x8002387");
    state_ = kClosedByUser;
    FireNamed(u"OnHideSkribAD()", &ISkribHomePageEvt::OnHideSkribAD);
    SetHidden(TRUE);
  }

  // Each exposure is told once in the area's life.
  void ReportExposure() {
    struct Exposure {
      BYTE kind;
      const char16_t* report;
    };
    static constexpr Exposure kExposures[] = {
        {kKindAd, u"0x800313f"}, {kKindPicture, u"0x8003140"}, {kKindWebBanner, u"0x80034c5"}};
    for (std::size_t i = 0; i < std::size(kExposures); ++i) {
      if (kExposures[i].kind != shown_ || exposed_[i]) continue;
      exposed_[i] = true;
      FireReport(kExposures[i].report);
    }
  }

  void Relayout() {
    UpdateLayout();
    UpdateParentLayout();
  }

  BYTE state_ = kNothingYet;
  BYTE shown_ = 0;
  bool content_pending_ = false;
  std::array<ComPtr<ISkribItemCtrl>, kKindAd> members_;
  std::array<bool, 3> exposed_{};
  CControlEventSink<COperateAreaItemCtrl> events_{this};
  ComPtr<HomeEars> home_ = com::Make<HomeEars>();
};

SKRIB_OBJECT_ENTRY(COperateAreaItemCtrl);
