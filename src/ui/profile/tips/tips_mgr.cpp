// Opens the profile card of a user next to a head or a name: gathers the user's
// profile, lets the host's tip window show it and makes the card when the window
// asks for its content. One card is made and kept for every later tip.

#include "ui/profile/api/tips_mgr.h"
#include "ui/profile/tips/webkit_tips_ctrl.h"

#include <string>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/service.h"
#include "core/text/api/common_text.h"
#include "data/api/account_query.h"
#include "discover/api/user_tag_logic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/dispatch.h"
#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/element.h"
#include "platform/services/exit_service.h"
#include "platform/services/host_notify_hook.h"
#include "platform/services/user_record_service.h"
#include "ui/base/api/host_notify_sink.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|HeadTips";
constexpr DWORD kProfileFields = 0x1B1DFE;
constexpr WORD kLowestHostVersion = 2028;
constexpr char16_t kShowReport[] = u"0x80022e6";
constexpr char16_t kContentReport[] = u"7D4A5065-ABBC-4545-9944-8F9D6FF1E194";
constexpr char16_t kBlankPage[] = u"about:blank";

inline constexpr Key<DWORD> kUinKey{u"dwUin"};
inline constexpr Key<std::u16string> kIntroKey{u"strPersonalIntroduction"};
inline constexpr Key<std::u16string> kHeadTipsUrl{u"strHeadTipsURL"};

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000; }

// The content provider that the host's tip window calls back; bound to the manager.
template <class Owner>
class ContentProviderSink final : public com::Object<ITipsContentProvider>, public detail::OwnerLink<Owner> {
 public:
  using Create = HRESULT (Owner::*)(ILWElement*, IUnknown**);
  using Query = HRESULT (Owner::*)(DWORD*);
  using Closed = HRESULT (Owner::*)();

  explicit ContentProviderSink(Owner* owner) : detail::OwnerLink<Owner>(owner) {}
  void Bind(Create create, Query query, Closed closed) {
    create_ = create;
    query_ = query;
    closed_ = closed;
  }

  HRESULT CreateContent(ILWElement* parent, IUnknown** out) override { return this->Forward(create_, parent, out); }
  HRESULT QueryValue(DWORD* out) override { return this->Forward(query_, out); }
  HRESULT OnTipClosed() override { return this->Forward(closed_); }
  HRESULT ReservedA() override { return S_OK; }
  HRESULT ReservedB() override { return S_OK; }

 private:
  Create create_ = nullptr;
  Query query_ = nullptr;
  Closed closed_ = nullptr;
};

}  // namespace

class CSkribTipsMgr final
    : public com::Containable<com::Object<ISkribTipsMgr, com::Dispatch<ISkribService>, com::NoClassInfo>> {
 public:
  static constexpr CLSID kClsid = "AD893A0B-A027-488D-9808-EA49C2EB4C86"_guid;

  CSkribTipsMgr() { profile_sink_->SetHandler(&CSkribTipsMgr::OnProfileReply); }

  HRESULT OnInit() override {
    provider_->Bind(&CSkribTipsMgr::CreateContent, &CSkribTipsMgr::QueryValue, &CSkribTipsMgr::OnContentClosed);
    hook_sink_->SetHandler(&CSkribTipsMgr::OnTipHook);
    hook_ = Subscription(ITipHookEvt::kIid, hook_sink_.get(), kClsid);
    return S_OK;
  }
  HRESULT OnExit() override {
    profile_.Reset();
    if (ComPtr<ILWControl> card = std::move(card_)) QueryAs<ILWElement>(card.get())->Destroy();
    hook_.End();
    return S_OK;
  }

  // ITipsWndMgr: relayed to the host's tip window.
  HRESULT OnAnchorLeave(RECT anchor) override {
    if (auto tips = Util::Core::GetService<ITipsWndMgr>()) tips->OnAnchorLeave(anchor);
    return S_OK;
  }
  HRESULT HideTips(DWORD flag) override {
    if (auto tips = Util::Core::GetService<ITipsWndMgr>()) tips->HideTips(flag);
    return S_OK;
  }
  HRESULT RelayA(DWORD first, DWORD second) override {
    if (auto tips = Util::Core::GetService<ITipsWndMgr>()) tips->RelayA(first, second);
    return S_OK;
  }
  HRESULT RelayB(DWORD first, DWORD second) override {
    if (auto tips = Util::Core::GetService<ITipsWndMgr>()) tips->RelayB(first, second);
    return S_OK;
  }
  HRESULT RelayC(DWORD first, DWORD second) override {
    if (auto tips = Util::Core::GetService<ITipsWndMgr>()) tips->RelayC(first, second);
    return S_OK;
  }
  HRESULT Reserved() override { return E_NOTIMPL; }

  HRESULT ShowHeadTips(DWORD uin, IUnknown* owner, DWORD source, RECT range, RECT anchor, IMVData* record) override {
    if (!HostVersionAllowed()) return E_FAIL;
    owner_ = owner;
    range_ = range;
    anchor_ = anchor;
    bool show_now = true;
    if (source == kTipSourceWebPage) {
      uin_ = uin;
      source_ = source;
      profile_ = Util::Data::CreateMVData();
      if (record && profile_) {
        profile_->CopyFrom(record);
      } else if (profile_) {
        profile_->Set(kHeadTipsUrl, std::u16string(kBlankPage));
      }
    } else if (uin != uin_) {
      source_ = source;
      uin_ = uin;
      profile_.Reset();
      if (auto records = Util::Core::GetService<IUserRecordService>()) {
        pending_cookie_ = 0;
        const HRESULT hr = records->FetchUserProfile(0, uin, kProfileFields, profile_sink_.get(), &pending_cookie_, 0);
        if (FAILED(hr)) {
          SKLOG(3, kTag, u"此时并没有个人资料信息调用失败");
          return E_FAIL;
        }
        if (hr == S_FALSE) {
          SKLOG(3, kTag, u"本地底层已经有个人资料信息");
          ComposeProfile();
        } else {
          show_now = false;
        }
      }
    } else {
      SKLOG(3, kTag, u"再次触发相同uin的tips，再去底层查询一遍");
      ComposeProfile();
    }
    if (source != kTipSourceWebPage) {
      CleanIntroduction();
      WarmTags();
    }
    if (show_now) ShowTip();
    FireReport(kShowReport);
    return S_OK;
  }

 private:
  bool HostVersionAllowed() {
    if (GetIMVersionNumber() >= kLowestHostVersion) return true;
    SKLOG(2, u"callexit", u"ForceExit func=%s;lines=%d ", u"SkribHeadTipsMgr", 64);
    auto exit = Util::Core::GetService<IHostExitService>();
    SKLOG(1, u"Check", u"exit for invalid version.2");
    if (exit) exit->ForceExit(0);
    return false;
  }

  void ComposeProfile() {
    ComPtr<IMVData> record;
    UtilSkrib::User::QueryUserInfoByMask(uin_, kProfileFields, record.Put());
    profile_ = record;
  }

  void CleanIntroduction() {
    std::u16string intro;
    if (!profile_ || !profile_->Get(kIntroKey, &intro)) return;
    size_t begin = 0, end = intro.size();
    while (begin < end && IsSpace(intro[begin])) ++begin;
    while (end > begin && IsSpace(intro[end - 1])) --end;
    CMVStringW text(intro.substr(begin, end - begin));
    profile_->Set(kIntroKey, std::u16string(SKCommon::API::TranslateString(text)));
  }

  void WarmTags() {
    auto tags = Util::Core::GetService<ISkribUserTagUpdateLogicMgr>();
    if (!tags) return;
    ComPtr<IMVArray> list;
    tags->GetUserTag(uin_, list.Put(), nullptr);
  }

  void ShowTip() {
    auto tips = Util::Core::GetService<ITipsWndMgr>();
    auto show = QueryAs<ITipsWndShow>(tips.get());
    if (show) show->ShowTips(owner_.get(), range_, anchor_, provider_.get());
  }

  HRESULT OnProfileReply(LONG result, UINT_PTR cookie, IMVData* reply) {
    if (!reply) return E_INVALIDARG;
    if (result != CALLBACK_RESULT_SUCCEED || cookie != pending_cookie_) return E_FAIL;
    if (reply->Value(kUinKey, DWORD{0}) != uin_) return E_FAIL;
    ComposeProfile();
    if (auto card = QueryAs<ISkribTipsCtrl>(card_.get())) {
      card->SetUin(uin_);
      card->SetData(uin_, source_, profile_.get());
    }
    CleanIntroduction();
    ShowTip();
    return S_OK;
  }

  HRESULT CreateContent(ILWElement* parent, IUnknown** out) {
    SKLOG(3, kTag, u"此时回调应用层组装contrl");
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // A card of the other kind than the tip needs is of no use to it: it makes way for a new one.
    const bool web = source_ == kTipSourceWebPage;
    if (card_ && card_is_web_ != web) {
      if (ComPtr<ILWControl> old = std::move(card_)) QueryAs<ILWElement>(old.get())->Destroy();
    }
    if (!card_) {
      ComPtr<ILWControl> card;
      if (web) {
        card = MakeWebKitTipsCtrl();
      } else {
        CreateObjectByIid(kSkribTipsCtrlClsid, ILWControl::kIid, card.PutVoid());
      }
      if (!card) return E_FAIL;
      card_ = card;
      card_is_web_ = web;
      if (FAILED(card->OnCreate(parent, nullptr))) {
        SKLOG(3, kTag, u"第一次创建ctrl失败");
        return E_FAIL;
      }
    }
    // The page asks for its window size packed in the range's bottom: width high, height low.
    if (web) {
      const DWORD packed = static_cast<DWORD>(range_.bottom);
      if (auto frame = QueryAs<ILWFrame>(card_.get())) frame->SetSize(packed >> 16, packed & 0xFFFF);
    }
    FireReport(kContentReport);
    SKLOG(3, kTag, u"对ctrl塞新的数据");
    auto card = QueryAs<ISkribTipsCtrl>(card_.get());
    if (!card) return E_FAIL;
    card->SetUin(uin_);
    if (source_ == kTipSourceWebPage || profile_) {
      card->SetData(uin_, source_, profile_.get());
    } else {
      SKLOG(3, kTag, u"数据不足，先展示白的！");
      card->SetUin(0);
    }
    ComPtr<IUnknown> handed(card_.get());
    *out = handed.Detach();
    return S_OK;
  }

  HRESULT QueryValue(DWORD* out) {
    if (!out) return S_FALSE;
    *out = 0;
    return S_OK;
  }

  HRESULT OnContentClosed() {
    if (auto card = QueryAs<ISkribTipsCtrl>(card_.get())) card->OnTipClosed();
    return S_OK;
  }

  HRESULT OnTipHook(DWORD code, DWORD) {
    if (code == 0) {
      HideTips(1);
      return S_OK;
    }
    return code == 1 ? S_OK : E_FAIL;
  }

  ComPtr<ILWControl> card_;
  bool card_is_web_ = false;
  DWORD uin_ = 0;
  DWORD source_ = kTipSourceHead;
  ComPtr<IMVData> profile_;
  DWORD pending_cookie_ = 0;
  CCallbackSinkHolder<ContentProviderSink<CSkribTipsMgr>> provider_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribTipsMgr>> profile_sink_{this};
  CCallbackSinkHolder<HostNotifySink<CSkribTipsMgr>> hook_sink_{this};
  Subscription hook_;
  ComPtr<IUnknown> owner_;
  RECT range_{}, anchor_{};
};
SKRIB_OBJECT_ENTRY(CSkribTipsMgr);
