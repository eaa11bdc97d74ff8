#pragma once
// The pages of the tab whose content is one page of the service in a web-kit
// control, answering the page's script with the thirteen calls the hot-events and
// square pages share: messages, pictures, videos, live events and guesses through
// the script message service, the version, the user's information, an account's
// head tip or guest page, and topics. A page of this kind names its layout, control,
// address and log tags, says whether it serves script while the user is offline,
// and may answer further names after the shared ones. UI thread only.

#include <string>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/users/api/user_api.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/wrapper.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "platform/services/login_key_service.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/mv_timer.h"
#include "ui/base/api/layout_loading.h"
#include "ui/profile/api/tips_mgr.h"
#include "ui/shell/api/page_ctrl.h"
#include "web/api/js_msg_service.h"
#include "web/api/script_args.h"
#include "web/api/webkit_bridge.h"

namespace webpage {

/// The shared calls, in the order every page of this kind registers them.
inline constexpr const char16_t* kSharedNames[] = {
    u"BroadCast",   u"ReBroad",      u"Comment",     u"OpenImage",   u"OpenVideo",     u"OpenLive", u"OpenGuess",
    u"OpenMsgPage", u"GetIMVersion", u"GetUserInfo", u"ShowHeadTip", u"OpenGuestPage", u"OpenTopic"};
inline constexpr DWORD kSharedNameCount = sizeof(kSharedNames) / sizeof(kSharedNames[0]);

/// What one page of this kind is.
struct ExPageKind {
  const char16_t* layout;        // under the layout prefix
  const char16_t* webkit_name;   // the web-kit control in it
  const char16_t* address_key;   // bundle text of the page's address, with UIN, KEY and LANG
  const char16_t* call_tag;      // script calls' log lines
  const char16_t* account_tag;   // the account look-up's reply
  const char16_t* const* names;  // registered: the shared names first, then the page's own
  DWORD name_count;
  HRESULT no_parent;            // what a create without parent answers
  bool served_offline;          // else calls are ignored while the user is offline, and each closes the head tip first
  bool reports;                 // usage reports of the calls served
  bool logs_arguments;          // the call's log line carries its texts
  bool args_in_order = false;   // the control hands the arguments in script order (its layout says so)
  bool strict_counts = false;   // a wrong count fails every call that wants one; else the one-text calls go on
  HRESULT unknown_name = S_OK;  // what a name outside the page's answers
  bool report_before_call = false;    // a served call's report comes before the service's call, not after it
  bool logs_account_request = false;  // a line says when the uin of an account is asked for
};

inline constexpr DWORD kLookupHeadTip = 0, kLookupGuestPage = 1;

template <class Own>
class CSkribExWebPage : public lw::CLWControlImpl<Own, CSkribPageIdentity, IMVTimerCallback> {
 public:
  explicit CSkribExWebPage(const ExPageKind& kind) : kind_(kind) {
    account_key_->SetHandler(&CSkribExWebPage::OnUpdateAccountInfoCallback);
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (!parent) return kind_.no_parent;
    if (FAILED(this->LoadLayout(GetXtmlPathPrefix() + kind_.layout, parent))) return E_FAIL;
    OnLayoutLoaded();
    if (!lw::FindChildAs(this->SelfFrame(), kind_.webkit_name, &webkit_)) return S_OK;
    webkit_->RegisterScriptNames(kind_.names, kind_.name_count, lw::webkit::kNamesAllFrames);
    webkit_->SetScriptHandler(handler_.get());
    Navigate();
    OnWebKitReady();
    return S_OK;
  }
  HRESULT Destroy() override {
    MVTimer::EraseTimerCallback(this, kHeadTipTimer);
    if (webkit_) webkit_->SetScriptHandler(nullptr);
    handler_->Detach();
    webkit_.Reset();
    account_key_.Reset();
    OnDestroy();
    return this->inner() ? this->inner()->Destroy() : E_FAIL;
  }

  HRESULT OnTimer(DWORD id) override {
    MVTimer::EraseTimerCallback(this, id);
    if (id == kHeadTipTimer) ShowUserHeadTip(head_tip_uin_);
    return S_OK;
  }

  /// The handler's Invoke: one of the page's names (case ignored), else nothing and S_OK.
  HRESULT OnScriptCall(std::u16string_view name, DISPPARAMS* params, VARIANT* result) {
    if (!kind_.served_offline) {
      if (!Util::Contact::IsOnline(Util::Contact::GetSelfUin())) return S_OK;
      CloseHeadTip();
    }
    const webbridge::ScriptArgs args(params, kind_.args_in_order);
    for (DWORD i = 0; i < kind_.name_count; ++i) {
      if (!webbridge::SameScriptName(name, kind_.names[i])) continue;
      if (kind_.logs_arguments) {
        SKLOG(kLogLevel, kind_.call_tag, u"JS:%s %s", kind_.names[i], args.LogText().c_str());
      } else {
        SKLOG(kLogLevel, kind_.call_tag, u"JS:%s", kind_.names[i]);
      }
      return i < kSharedNameCount ? RunShared(i, args, result) : RunOwn(i, args, result);
    }
    return kind_.unknown_name;
  }

 protected:
  ~CSkribExWebPage() override = default;

  /// After the layout loaded, before the control is looked for.
  virtual void OnLayoutLoaded() {}
  /// After the control was found, set up and sent to the page's address.
  virtual void OnWebKitReady() {}
  /// After each load of the page's address, with the properties it was filled with.
  virtual void OnNavigated(const CFmtString& /*props*/) {}
  /// The page's own members, released before the wrapper's Destroy.
  virtual void OnDestroy() {}
  /// A name after the shared ones (`index` into the kind's names).
  virtual HRESULT RunOwn(DWORD /*index*/, const webbridge::ScriptArgs& /*args*/, VARIANT* /*result*/) { return S_OK; }

  const ExPageKind& kind() const { return kind_; }
  ILWWebKit* webkit() const { return webkit_.get(); }

  /// Loads the page's address, signed anew.
  void Navigate() {
    if (!webkit_) return;
    const CFmtString props = webbridge::PageProperties();
    start_address_ = webbridge::BundleAddress(kind_.address_key, &props);
    webkit_->Navigate(start_address_);
    OnNavigated(props);
  }

  /// A wrong count is logged with the name and the count wanted.
  bool CountOk(DWORD index, UINT wanted, const webbridge::ScriptArgs& args) {
    if (args.count() == wanted) return true;
    SKLOG(kLogLevel, kind_.call_tag, u"JS:%s cArgs != %u", kind_.names[index], wanted);
    return false;
  }

  void Report(const char16_t* id) {
    if (kind_.reports) FireReport(id);
  }

  /// The service's call and its report, in the page's order.
  template <class F>
  void Serve(const char16_t* report, F&& call) {
    if (kind_.report_before_call) Report(report);
    call();
    if (!kind_.report_before_call) Report(report);
  }

 protected:
  static constexpr int kLogLevel = 3;

 private:
  static constexpr DWORD kHeadTipMs = 200;
  static constexpr DWORD kHeadTipTimer = 1;
  static constexpr LONG kReplyOk = -2;

  enum Id : DWORD {
    kBroadCast,
    kReBroad,
    kComment,
    kOpenImage,
    kOpenVideo,
    kOpenLive,
    kOpenGuess,
    kOpenMsgPage,
    kGetIMVersion,
    kGetUserInfo,
    kShowHeadTip,
    kOpenGuestPage,
    kOpenTopic,
  };

  static bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

  void CloseHeadTip() {
    if (IsRectEmpty(head_tip_rect_)) return;
    if (auto tips = Util::Core::GetService<ISkribTipsMgr>()) {
      tips->OnAnchorLeave(head_tip_rect_);
      head_tip_rect_ = RECT{};
    }
  }

  // ReBroad, Comment, OpenImage and OpenMsgPage read the argument delivered first (the script's last).
  static bool LastText(const webbridge::ScriptArgs& args, std::u16string* out) {
    return args.count() > 0 && args.Text(args.count() - 1, out);
  }

  HRESULT RunShared(DWORD id, const webbridge::ScriptArgs& args, VARIANT* result) {
    auto js = Util::Core::GetService<ISkribJSMsgService>();
    std::u16string a, b, c;
    switch (id) {
      case kBroadCast:
        if (js) Serve(u"0x800236f", [&] { js->Broadcast(); });
        return S_OK;
      case kReBroad:
      case kComment:
      case kOpenImage: {
        if (!CountOk(id, 1, args) && kind_.strict_counts) return E_FAIL;
        if (!LastText(args, &a) || !js) return S_OK;
        if (id == kOpenImage) {
          Serve(u"0x800236d", [&] { js->OpenImage(a.c_str(), nullptr); });
          return S_OK;
        }
        UINT64 msg = 0;
        if (!Util::Convert::StrToUInt64(a, &msg)) return S_OK;
        if (id == kReBroad) {
          Serve(u"0x800236a", [&] { js->ReBroad(msg, nullptr, nullptr); });
        } else {
          Serve(u"0x800236b", [&] { js->Comment(msg, nullptr); });
        }
        return S_OK;
      }
      case kOpenVideo:
      case kOpenLive:
      case kOpenGuess: {
        if (!CountOk(id, 3, args)) return E_FAIL;
        if (!args.Text(0, &a) || !args.Text(1, &b) || !args.Text(2, &c) || !js) return S_OK;
        if (id == kOpenVideo) {
          Serve(u"0x800236c", [&] { js->OpenVideo(a.c_str(), b.c_str(), c.c_str()); });
        } else if (id == kOpenLive) {
          Serve(u"0x800236e", [&] { js->OpenLive(a.c_str(), b.c_str(), c.c_str()); });
        } else {
          DWORD number = 0;
          if (!Util::Convert::StrToUInt32(c, &number)) return S_OK;
          js->OpenGuess(a.c_str(), b.c_str(), number);
        }
        return S_OK;
      }
      case kOpenMsgPage: {
        if (kind_.strict_counts && !CountOk(id, 1, args)) return E_FAIL;
        UINT64 msg = 0;
        if (!LastText(args, &a) || !Util::Convert::StrToUInt64(a, &msg) || !js) return S_OK;
        js->OpenMsgPage(msg, nullptr);
        return S_OK;
      }
      case kGetIMVersion:
        if (result) {
          VariantClear(result);
          result->vt = VT_UI4;
          result->ulVal = GetIMVersionNumber();
        }
        return S_OK;
      case kGetUserInfo: {
        if (!result || !KeysAllowed()) return S_OK;
        CMVStringW text;
        text.Format(u"uin=%u&client_key=%s", static_cast<unsigned>(Util::Contact::GetSelfUin()),
                    Util::Misc::Get32ByteValueAddedSign().c_str());
        VariantClear(result);
        result->vt = VT_BSTR;
        result->bstrVal = CMVBSTR(text.c_str()).Detach();
        return S_OK;
      }
      case kShowHeadTip:
      case kOpenGuestPage:
        if (!CountOk(id, 1, args)) return E_FAIL;
        if (!args.Text(0, &a)) return S_OK;
        return AccountAction(a, id == kShowHeadTip ? kLookupHeadTip : kLookupGuestPage);
      case kOpenTopic:
        if (!CountOk(id, 1, args)) return E_FAIL;
        if (!args.Text(0, &a)) return S_OK;
        SKPage::API::OpenTopicMsgPage(a.data(), nullptr);
        return S_OK;
      default:
        return S_OK;
    }
  }

  bool KeysAllowed() {
    std::u16string caller;
    return webkit_ && SUCCEEDED(webkit_->GetCallerAddress(&caller)) && IsServiceOrigin(caller, start_address_);
  }

  void ActOn(DWORD uin, DWORD kind) {
    if (kind == kLookupGuestPage) {
      SKPage::API::OpenGuestPage(uin);
      return;
    }
    head_tip_uin_ = uin;
    MVTimer::SetTimeout(kHeadTipMs, this, kHeadTipTimer);
  }

  HRESULT AccountAction(const std::u16string& account, DWORD kind) {
    pending_account_ = account;
    DWORD uin = 0;
    if (SKUser::API::QueryUinBySKAccount(CMVStringW(account), &uin)) {
      ActOn(uin, kind);
      return S_OK;
    }
    auto records = Util::Core::GetService<IUserRecordService>();
    if (!records) return E_FAIL;
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    ids->Append(account);
    records->FetchAccountInfoByIds(nullptr, ids.get(), account_key_.get(), &lookup_cookie_, nullptr);
    pending_kind_ = kind;
    if (kind_.logs_account_request)
      SKLOG(kLogLevel, kind_.account_tag, u"the uin of account %s was asked for", account.c_str());
    return S_OK;
  }

  HRESULT OnUpdateAccountInfoCallback(LONG result, UINT_PTR cookie, IMVData*) {
    if (result != kReplyOk) return E_FAIL;
    if (cookie != lookup_cookie_) return S_OK;  // an earlier request's reply
    SKLOG(kLogLevel, kind_.account_tag, u"OnUpdateAccountInfoCallback %s", pending_account_.c_str());
    DWORD uin = 0;
    if (!SKUser::API::QueryUinBySKAccount(CMVStringW(pending_account_), &uin)) return S_OK;
    ActOn(uin, pending_kind_);
    return S_OK;
  }

  void ShowUserHeadTip(DWORD uin) {
    const POINT cursor = Util::LW::GetCursorPos();
    RECT page{};
    this->SelfFrame()->GetRect(&page);
    const RECT at{cursor.x, cursor.y, cursor.x + 5, cursor.y + 5};
    const RECT tip{page.left + 3, cursor.y - 6, page.right, cursor.y + 5};
    if (auto tips = Util::Core::GetService<ISkribTipsMgr>()) {
      tips->ShowHeadTips(uin, nullptr, kTipSourceMsgItem, tip, at, nullptr);
      head_tip_rect_ = tip;
    }
  }

  // The control's handler, alive while the page is.
  class Handler final : public com::Object<ILWWebKitHandler> {
   public:
    explicit Handler(CSkribExWebPage* owner) : owner_(owner) {}
    void Detach() { owner_ = nullptr; }
    HRESULT Invoke(std::u16string_view name, DISPPARAMS* params, VARIANT* result) override {
      return owner_ ? owner_->OnScriptCall(name, params, result) : E_UNEXPECTED;
    }

   private:
    CSkribExWebPage* owner_;
  };

  const ExPageKind& kind_;
  ComPtr<Handler> handler_ = com::Make<Handler>(this);
  ComPtr<ILWWebKit> webkit_;
  DWORD lookup_cookie_ = 0;
  std::u16string pending_account_;
  DWORD pending_kind_ = kLookupHeadTip;
  CCallbackSinkHolder<CallbackKeySink<CSkribExWebPage>> account_key_{this};
  DWORD head_tip_uin_ = 0;
  RECT head_tip_rect_{};
  std::u16string start_address_;
};

}  // namespace webpage
