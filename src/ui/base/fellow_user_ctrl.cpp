/*
 * A card for one user, made of a head, the nick as a link and the tag text. The owner stores the
 * user number and the tag through the setters and then calls Update, which alone carries them into
 * the child controls that OnCreate looked up. A click on the head or the nick takes one shared
 * path that reports it and opens that user's guest page.
 */
#include "ui/base/api/fellow_user_ctrl.h"

#include <string>

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/lookups/api/lookups.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_openers.h"
#include "data/api/account_query.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/text.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\SkribUserItem.xml|SkribFellowUserCtrl";
constexpr char16_t kNickReport[] = u"B9400312-A80D-40E7-8FCD-A1A9A77FE663";
constexpr char16_t kHeadReport[] = u"891D8CB9-FC62-4759-B7CF-23E8999D722F";
// Passed to the head control as its size; that control ignores a size of zero.
constexpr DWORD kHeadSize40 = 2;

}  // namespace

class CSkribFellowUserCtrl final : public lw::CLWControlImpl<ISkribFellowUserCtrl> {
 public:
  using Base = lw::CLWControlImpl<ISkribFellowUserCtrl>;
  static constexpr CLSID kClsid = CLSID_SkribFellowUserCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // A layout that lacks one of the four children fails the creation before an event is
    // connected.
    if (!lw::FindChildAs(self, u"HeadCtrl", &head_) || !lw::FindChildAs(self, u"InfoPanel", &info_) ||
        !lw::FindChildAs(self, u"Account", &account_) || !lw::FindChildAs(self, u"TagInfo", &tag_))
      return E_FAIL;
    events_.Connect(account_.get(), ControlEvent::kStaticClick, &CSkribFellowUserCtrl::OnAccountClick);
    events_.Connect(tag_.get(), ControlEvent::kStaticClick, &CSkribFellowUserCtrl::OnTagClick);
    events_.Connect(head_.get(), kHeadClickEvent, &CSkribFellowUserCtrl::OnHeadClick);
    return S_OK;
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    return Base::Destroy();
  }

  HRESULT GetUin(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = uin_;
    return S_OK;
  }
  HRESULT SetUin(DWORD uin) override {
    uin_ = uin;
    return S_OK;
  }
  // The caller owns the returned string and must free it.
  HRESULT GetTagText(BSTR* out) override {
    if (!out) return E_INVALIDARG;
    *out = CMVBSTR(tag_text_).Detach();
    return S_OK;
  }
  HRESULT SetTagText(LPCWSTR text) override {
    tag_text_ = text ? text : u"";
    return S_OK;
  }

  // The setters only store, so a card reused for another user shows the old one until this runs. A
  // user number of zero is refused and leaves the children unchanged.
  HRESULT Update() override {
    if (!uin_) return E_INVALIDARG;
    if (head_) head_->SetInfo(uin_, kHeadSize40);
    CMVStringW id, nick;
    UtilSkrib::Account::QueryAccountIdAndNick(uin_, id, nick);
    if (account_) {
      account_->SetText(nick);
      CMVBSTR tip;
      FormatAccountAndNick(id, nick, tip);
      account_->SetToolTip(tip.View());
    }
    if (tag_) tag_->SetText(tag_text_);
    return S_OK;
  }

 private:
  // The report tells a click on the nick from one on the head; the page opened is the same for
  // both.
  void Open(const char16_t* report) {
    FireReport(report);
    if (!SKCommon::API::GetSettingBool(u"bWebShow", 0)) {
      SKPage::API::OpenGuestPage(uin_);
    } else {
      Skrib::URL::OpenGuestWebPage(uin_, u"im.skrib.tag");
    }
  }
  void OnAccountClick(IMVData*) { Open(kNickReport); }
  void OnHeadClick(IMVData*) { Open(kHeadReport); }
  // The tag itself opens nothing.
  void OnTagClick(IMVData*) {}

  DWORD uin_ = 0;
  std::u16string tag_text_;
  ComPtr<ISkribHeadCtrl> head_;
  ComPtr<ILWPanel> info_;
  ComPtr<ILWStatic> account_;
  ComPtr<ILWStatic> tag_;
  CControlEventSink<CSkribFellowUserCtrl> events_{this};
};

SKRIB_OBJECT_ENTRY(CSkribFellowUserCtrl);
SKRIB_LW_CLASS(CSkribFellowUserCtrl, u"SkribFellowUserCtrl");
