// The microblog on the host's contact cards: the personal card asks whether a buddy
// has a newest message; the mini card gets a banner line that leads to the buddy's
// microblog and the microblog block under it; the microblog icon of both cards shows
// for contacts with a microblog, opens their page when clicked and reports.

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/web_jumps.h"
#include "core/users/api/user_api.h"
#include "host/api/buddy_skrib_info_mgr.h"
#include "host/api/newest_texts.h"
#include "host/api/tip_info_ctrl.h"
#include "host/api/ui_extension.h"
#include "host/cards/card_icon_base.h"
#include "host/mainframe/entry_rules.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/account_store.h"
#include "platform/services/contact.h"
#include "platform/services/user_record_service.h"
#include "ui/base/api/layout_loading.h"

namespace host {

namespace {

constexpr char16_t kTimestampKind[] = u"timestamp";
constexpr DWORD kProfileMask = 0xE0;
constexpr int kBannerThirdArea = 2;

inline constexpr Key<DWORD> kTimeStamp{u"dwTimeStamp"};
inline constexpr Key<DWORD> kVasType{u"VasType"};
inline constexpr Key<std::u16string> kText{u"text"};
inline constexpr Key<std::u16string> kTexture{u"texture"};
inline constexpr Key<bool> kTextALink{u"bTextALink"};
inline constexpr Key<std::u16string> kExposalId{u"exposalId"};
inline constexpr Key<std::u16string> kBizReportId{u"bizReportID"};
inline constexpr Key<int> kBizThirdArea{u"bizThirdArea"};

DWORD SelfUin() { return Util::Contact::GetSelfUin(); }

// Turns the placeholder for one's own card into the real uin. The context must not be null.
DWORD CardUin(IMVData* context) {
  const DWORD uin = context->Value(kContextUin);
  return uin == SkribNewest::kSelfPlaceholder ? SelfUin() : uin;
}

// One's own card while one has no microblog account.
bool OwnCardWithoutAccount(DWORD uin) { return uin == SelfUin() && !SKUser::API::IsRegSkrib(0); }

}  // namespace

/// The personal card's question.
class CSkribContactInfoFrameExtMgr final : public CHostExtMgrBase<> {
 public:
  static constexpr CLSID kClsid = "19A5C842-76B4-425C-AAC0-E63A20590986"_guid;

  // The host may keep the query object longer than this manager; after Cut it answers
  // E_UNEXPECTED.
  ~CSkribContactInfoFrameExtMgr() override { query_->Cut(); }

  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (point == IHostNewestQuery::kIid) return Answer(static_cast<IHostNewestQuery*>(query_.get()), out);
    return E_NOINTERFACE;
  }

 private:
  class CQuery final : public com::Object<IHostNewestQuery> {
   public:
    // A flag is enough, as the query uses nothing of the manager that made it.
    void Cut() { gone_ = true; }
    HRESULT HasNewestMsg(DWORD uin, BOOL* out) override {
      if (gone_) return E_UNEXPECTED;
      ComPtr<IBuddySkribInfoMgr> mgr;
      // Without the info manager the result is still S_OK and out keeps the caller's value, so the
      // caller has to set it beforehand.
      if (GetBuddySkribInfoMgr(mgr.Put()) && mgr) mgr->HasNewestMsg(uin, out);
      return S_OK;
    }

   private:
    bool gone_ = false;
  };
  ComPtr<CQuery> query_ = com::Make<CQuery>();
};

/// The mini card's banner, block and icon; the icon is the host's own.
class CSkribContactTipExtMgr final : public CHostExtMgrBase<>, private CSkribExtImplBase {
 public:
  static constexpr CLSID kClsid = "4E52B140-B722-40E4-AFEC-D5AB1D5D8CA7"_guid;

  // The handlers are static functions and the lambdas capture nothing, so the banner item holds no
  // pointer to this manager.
  CSkribContactTipExtMgr() {
    banner_->Bind({.data = [](BSTR kind, IMVData* context, IMVData** out) { return GetBanner(kind, context, out); },
                   .control = [](IMVData* context, ILWFrame* parent,
                                 IUnknown** out) { return CreateBlock(context, parent, out); },
                   .command = [](int action, IMVData* context) { return OnBannerClick(action, context); }});
  }
  // The host can hold the item beyond this manager's life; Unbind takes the handlers out of it.
  ~CSkribContactTipExtMgr() override { banner_->Unbind(); }

  // Answers two points. This class overrides none of the icon operations, so the object from
  // icon() passes them on to the host's provider.
  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (point == HostExtPoint::kMiniCardBanner) return Answer(static_cast<IHostExtensionItem*>(banner_.get()), out);
    if (point == IHostCardIcon::kIid) return Answer(icon(), out);
    return E_NOINTERFACE;
  }

 private:
  // S_OK with a null *out means no banner. The timestamp kind gets a record with just a time;
  // other kinds, a null one included, get the banner's text and link.
  static HRESULT GetBanner(BSTR kind, IMVData* context, IMVData** out) {
    if (!context || !out) return E_INVALIDARG;
    DWORD uin = context->Value(kContextUin);
    ComPtr<IBuddySkribInfoMgr> mgr;
    if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr) return E_FAIL;
    if (uin == SkribNewest::kSelfPlaceholder) uin = SelfUin();
    // Starts as TRUE, so the banner is offered unless the manager or the limit below turns it off.
    BOOL show = TRUE;
    mgr->IsNeedShowSkribInMiniCard(uin, &show);
    if (LimitedForReason1()) show = FALSE;
    *out = nullptr;
    if (!show) return S_OK;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    // A null BSTR stands for an empty string by COM convention, and the length comes from the BSTR
    // itself.
    const std::u16string_view asked = kind ? std::u16string_view(kind, SysStringLen(kind)) : std::u16string_view();
    if (asked == kTimestampKind) {
      DWORD time = 0;
      BOOL newest = FALSE;
      mgr->IsShowNewestMsgInMiniCard(uin, &newest, TRUE);
      // A time that cannot be read counts as 0, the same as having no newest message, so the
      // record carries a time stamp in either case.
      if (newest && FAILED(mgr->GetNewestMsgTime(uin, &time, NewestPlace::kMiniCard))) time = 0;
      record->Set(kTimeStamp, time);
      *out = record.Detach();
      return S_OK;
    }
    std::u16string nick;
    ComPtr<IMVData> account;
    // The public name steps in when there is no account record; a record with an empty nick gives
    // an empty name in the banner.
    if (SKUser::API::QueryAccountInfo(uin, account.Put()) && account) {
      nick = account->Value(AccountKey::kNick);
    } else {
      nick = Util::Contact::GetPublicName(uin);
    }
    CFmtString fmt;
    fmt.PropertyStr(u"name", nick);
    record->Set(kText, fmt.DoFormat(LoadPluginString(u"SkribTipBanner")));
    record->Set(kTexture, GetResPathPrefix() + u"Skrib\\skchaticon\\2.png");
    record->Set(kTextALink, true);
    record->Set(kExposalId, std::u16string(u"B204DA7E-3275-4930-ABC0-EF7F30AA28D1"));
    record->Set(kBizReportId, std::u16string(u"4005"));
    record->Set(kBizThirdArea, kBannerThirdArea);
    // Counted when the text record is built; a timestamp question has returned before this point.
    FireReport(u"0x80024c5");
    *out = record.Detach();
    return S_OK;
  }

  // The block is optional for the card: if it cannot be made, the answer is still S_OK and *out
  // stays as the caller passed it.
  static HRESULT CreateBlock(IMVData* context, ILWFrame* parent, IUnknown** out) {
    if (!context || !parent || !out) return E_INVALIDARG;
    auto block = Util::Core::CreateObject<ISkribTipInfoCtrl>();
    if (!block) return S_OK;
    // Has to come before OnCreate, which already uses the uin for the relation, the message and
    // the counts.
    block->SetUin(CardUin(context));
    if (FAILED(block->OnCreate(QueryAs<ILWElement>(parent).get(), nullptr))) {
      // OnCreate can fail with the layout loaded and the relation not attached, so the half-built
      // block is taken down before its reference goes.
      block->Destroy();
      return S_OK;
    }
    *out = static_cast<ILWControl*>(block.Detach());
    return S_OK;
  }

  // Action 0 opens the buddy's home page and reports, action 1 just reports, and other actions do
  // nothing and still return S_OK.
  static HRESULT OnBannerClick(int action, IMVData* context) {
    if (!context) return E_INVALIDARG;
    if (action == 0) {
      SkribNewest::OpenUserWebHomePage(context->Value(kContextUin), SkribNewest::kUserHomePage, u"im.minicard.title",
                                       FALSE, FALSE, NewestPlace::kGeneral);
      FireReport(u"F04C524F-3573-417b-9DAE-40EDA915D5E2");
    } else if (action == 1) {
      FireReport(u"8A3B55E8-F9B2-48ac-841D-B001A1B7668D");
    }
    return S_OK;
  }

  ComPtr<CUIExtension> banner_ = com::Make<CUIExtension>();
};

/// When the microblog icon of the cards shows, what its click opens and what it reports.
class CSkribExtImplWithProvider final : public CHostExtMgrBase<>, private CSkribExtImplBase {
 public:
  static constexpr CLSID kClsid = "7C077CEB-0E17-411F-8C77-C8211DBE51D0"_guid;

  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (point == IHostCardIcon::kIid) return Answer(icon(), out);
    return E_NOINTERFACE;
  }

 private:
  // Writes show just for state 1. For other states the host's value stays as it is, and the
  // provider is not asked.
  HRESULT ShowIcon(DWORD uin, DWORD, BOOL* show) override {
    if (SkribNewest::GetSkribState(uin) != 1) return S_OK;
    if (show) *show = TRUE;
    ComPtr<IMVData> account;
    // The icon shows even without an account record; the refresh is requested on the side and does
    // not change this answer.
    if (!SKUser::API::QueryAccountInfo(uin, account.Put()) || !account) {
      if (auto records = Util::Core::GetService<IUserRecordService>())
        records->RefreshUserInfo(FALSE, uin, kProfileMask, 0, 0, 0);
    }
    return S_OK;
  }

  // The registration page comes before the context test, so one's own card without an account
  // leads there even with a null context.
  HRESULT OnIconClick(DWORD uin, DWORD, IMVData* context) override {
    if (OwnCardWithoutAccount(uin)) {
      FireReport(u"0x8001538");
      SKWeb::API::JumpRegUrl(u"im.Skrib.ContactTipIcon");
      return S_OK;
    }
    if (!context) return S_OK;
    // A context without a kind counts as the mini card.
    const DWORD kind = context->Value(kVasType, CardKind::kMiniCard);
    if (kind == CardKind::kMiniCard) {
      // The two cards differ in the source name passed on and in the fifth argument.
      SkribNewest::OpenUserWebHomePage(uin, SkribNewest::kUserHomePage, u"im.minicard.icon", FALSE, TRUE,
                                       NewestPlace::kGeneral);
    } else if (kind == CardKind::kPersonalCard) {
      SkribNewest::OpenUserWebHomePage(uin, SkribNewest::kUserHomePage, u"im.perinfo.icon", FALSE, FALSE,
                                       NewestPlace::kGeneral);
    }
    return S_OK;
  }

  HRESULT OnIconShown(DWORD uin, DWORD, IMVData* context) override {
    // On one's own card without an account, a click leads to registration, and showing the icon is
    // not reported.
    if (!context || OwnCardWithoutAccount(uin)) return S_OK;
    // The fallback is a plain 0 here, not the mini card as in OnIconClick, so a missing kind is
    // reported only if 0 is itself one of the two kinds.
    const DWORD kind = context->Value(kVasType, DWORD{0});
    if (kind == CardKind::kMiniCard) {
      FireReport(u"0x80024ce");
    } else if (kind == CardKind::kPersonalCard) {
      const int state = SkribNewest::GetSkribState(uin);
      // On the personal card, state 1 is reported apart for oneself and for others, state 2 has a
      // single report, and further states have none.
      if (state == 1) {
        FireReport(uin == SelfUin() ? u"F7ADAB9F-3CFF-4ee0-9B0B-FE24FD0558C3"
                                    : u"457D8D05-FD2A-46d3-AE94-21DAE8CD8429");
      } else if (state == 2) {
        FireReport(u"E5CBD0B3-58A8-4ea8-A99A-D9FC1792A00A");
      }
    }
    return S_OK;
  }
};

}  // namespace host

using host::CSkribContactInfoFrameExtMgr;
using host::CSkribContactTipExtMgr;
using host::CSkribExtImplWithProvider;
// The using-declarations above let these entries name the classes without their namespace.
SKRIB_OBJECT_ENTRY(CSkribContactInfoFrameExtMgr);
SKRIB_OBJECT_ENTRY(CSkribContactTipExtMgr);
SKRIB_OBJECT_ENTRY(CSkribExtImplWithProvider);
