// The hot-events page of the microblog tab: a web page of the service whose script
// acts on messages, pictures, videos, live events and accounts through the script
// message service, and shows a user's head tip.

#include "web/api/hot_events_page.h"

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/users/api/user_api.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/encode.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/wrapper.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "platform/services/login_key_service.h"
#include "platform/services/url.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/mv_timer.h"
#include "ui/base/api/layout_loading.h"
#include "ui/profile/api/tips_mgr.h"
#include "ui/shell/api/page_ctrl.h"
#include "web/api/js_msg_service.h"
#include "web/api/webkit_bridge.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|HotEventsPageEx";
constexpr int kLogLevel = 3;
constexpr char16_t kLayout[] = u"\\Skrib\\HotEventsPageEx.xml|HotEventsPageCtrl";
constexpr char16_t kWebKitName[] = u"SkribHotEventsMainWebkitCtrl";
// Refreshes closer together than this reload nothing.
constexpr DWORD kRefreshGapSeconds = 10;
constexpr DWORD kInitialLoadTime = 10;
constexpr DWORD kHeadTipMs = 200;
constexpr DWORD kHeadTipTimer = 1;
constexpr DWORD kLookupHeadTip = 0, kLookupGuestPage = 1;
constexpr LONG kReplyOk = -2;

const char16_t* const kNames[] = {u"BroadCast",   u"ReBroad",       u"Comment",     u"OpenImage",    u"OpenVideo",
                                  u"OpenLive",    u"OpenGuess",     u"OpenMsgPage", u"GetIMVersion", u"GetUserInfo",
                                  u"ShowHeadTip", u"OpenGuestPage", u"OpenTopic"};
constexpr DWORD kNameCount = sizeof(kNames) / sizeof(kNames[0]);

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

// Script argument `i` (0 = first) of a block that holds the last one first.
const VARIANT* Arg(DISPPARAMS* p, UINT i) { return p && i < p->cArgs ? &p->rgvarg[p->cArgs - 1 - i] : nullptr; }
bool Text(DISPPARAMS* p, UINT i, std::u16string* out) {
  const VARIANT* v = Arg(p, i);
  if (!v || v->vt != VT_BSTR) return false;
  *out = v->bstrVal ? std::u16string(v->bstrVal) : std::u16string();
  return true;
}
UINT Count(DISPPARAMS* p) { return p ? p->cArgs : 0; }

// The texts of a call for its log line, in script order; other values show as "?".
std::u16string ArgsText(DISPPARAMS* p) {
  std::u16string out;
  for (UINT i = 0; i < Count(p); ++i) {
    std::u16string t;
    if (i) out += u", ";
    out += Text(p, i, &t) ? t : std::u16string(u"?");
  }
  return out;
}

std::u16string Signature() {
  auto keys = Util::Core::GetService<IMVLoginKeyService>();
  MVBuffer bytes;
  if (!keys || FAILED(keys->GetKeyBuffer(kLoginKeyValueAdded, &bytes))) return {};
  return std::u16string(Util::Encode::Encode16(bytes.data(), bytes.size()).c_str());
}

}  // namespace

class CSkribHotEventsPageCtrlEx final
    : public lw::CLWControlImpl<ISkribHotEventsPageCtrlEx, ISkribPageCtrl, IMVTimerCallback> {
 public:
  static constexpr CLSID kClsid = "F3B25DBE-A7EA-4709-B4B1-65EE77430AB8"_guid;

  CSkribHotEventsPageCtrlEx() { account_key_->SetHandler(&CSkribHotEventsPageCtrlEx::OnUpdateAccountInfoCallback); }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (!parent) return E_FAIL;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), kWebKitName, &webkit_)) return S_OK;
    webkit_->RegisterScriptNames(kNames, kNameCount, lw::webkit::kNamesAllFrames);
    webkit_->SetScriptHandler(handler_.get());
    Navigate();
    return S_OK;
  }
  HRESULT Destroy() override {
    MVTimer::EraseTimerCallback(this, kHeadTipTimer);
    if (webkit_) webkit_->SetScriptHandler(nullptr);
    handler_->Detach();
    webkit_.Reset();
    account_key_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // ISkribPageCtrl
  HRESULT GetPageType(ESKPAGE_TYPE* out) override { return Out(type_, out); }
  HRESULT SetPageType(ESKPAGE_TYPE type) override {
    type_ = type;
    return S_OK;
  }
  HRESULT GetPageKey(UINT64* out) override { return Out(key_, out); }
  HRESULT SetPageKey(UINT64 key) override {
    key_ = key;
    return S_OK;
  }
  HRESULT GetPageTitle(BSTR* out) override {
    if (!out) return E_POINTER;
    *out = CMVBSTR(title_).Detach();
    return S_OK;
  }
  HRESULT SetPageTitle(LPCWSTR title) override {
    title_ = title ? title : u"";
    return S_OK;
  }

  HRESULT RefreshHotEventsPage(DWORD) override {
    const auto now = static_cast<DWORD>(GetRegulatedTime());
    if (now - last_load_ < kRefreshGapSeconds) {
      SKLOG(kLogLevel, kTag, u"refreshed %lu s after the last load: nothing to do",
            static_cast<unsigned long>(now - last_load_));
      return S_OK;
    }
    last_load_ = now;
    Navigate();
    return S_OK;
  }

  HRESULT OnTimer(DWORD id) override {
    MVTimer::EraseTimerCallback(this, id);
    if (id == kHeadTipTimer) ShowUserHeadTip(head_tip_uin_);
    return S_OK;
  }

  HRESULT OnScriptCallEx(std::u16string_view name, DISPPARAMS* params, VARIANT* result) {
    if (!Util::Contact::IsOnline(Util::Contact::GetSelfUin())) return S_OK;
    if (!IsRectEmpty(head_tip_rect_)) {
      if (auto tips = Util::Core::GetService<ISkribTipsMgr>()) {
        tips->OnAnchorLeave(head_tip_rect_);
        head_tip_rect_ = RECT{};
      }
    }
    for (DWORD i = 0; i < kNameCount; ++i) {
      if (!SameName(name, kNames[i])) continue;
      SKLOG(kLogLevel, kTag, u"JS:%s %s", kNames[i], ArgsText(params).c_str());
      return Run(i, params, result);
    }
    return S_OK;
  }

 protected:
  ~CSkribHotEventsPageCtrlEx() override = default;

 private:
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

  template <class T>
  static HRESULT Out(const T& v, T* out) {
    if (!out) return E_POINTER;
    *out = v;
    return S_OK;
  }
  static bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

  // A wrong count is logged; the calls that fall back on the last argument go on with it.
  bool CountOk(DWORD id, UINT wanted, DISPPARAMS* params) {
    if (Count(params) == wanted) return true;
    SKLOG(kLogLevel, kTag, u"JS:%s cArgs != %u", kNames[id], wanted);
    return false;
  }

  HRESULT Run(DWORD id, DISPPARAMS* params, VARIANT* result) {
    auto js = Util::Core::GetService<ISkribJSMsgService>();
    std::u16string a, b, c;
    switch (id) {
      case kBroadCast:
        if (js) {
          js->Broadcast();
          FireReport(u"0x800236f");
        }
        return S_OK;
      case kReBroad:
      case kComment:
      case kOpenImage: {
        CountOk(id, 1, params);
        // With any count the argument delivered first (the script's last) is read.
        if (Count(params) == 0 || !Text(params, Count(params) - 1, &a) || !js) return S_OK;
        if (id == kOpenImage) {
          js->OpenImage(a.c_str(), nullptr);
          FireReport(u"0x800236d");
          return S_OK;
        }
        UINT64 msg = 0;
        if (!Util::Convert::StrToUInt64(a, &msg)) return S_OK;
        if (id == kReBroad) {
          js->ReBroad(msg, nullptr, nullptr);
          FireReport(u"0x800236a");
        } else {
          js->Comment(msg, nullptr);
          FireReport(u"0x800236b");
        }
        return S_OK;
      }
      case kOpenVideo:
      case kOpenLive:
      case kOpenGuess: {
        if (!CountOk(id, 3, params)) return E_FAIL;
        if (!Text(params, 0, &a) || !Text(params, 1, &b) || !Text(params, 2, &c) || !js) return S_OK;
        if (id == kOpenVideo) {
          js->OpenVideo(a.c_str(), b.c_str(), c.c_str());
          FireReport(u"0x800236c");
        } else if (id == kOpenLive) {
          js->OpenLive(a.c_str(), b.c_str(), c.c_str());
          FireReport(u"0x800236e");
        } else {
          DWORD number = 0;
          if (!Util::Convert::StrToUInt32(c, &number)) return S_OK;
          js->OpenGuess(a.c_str(), b.c_str(), number);
        }
        return S_OK;
      }
      case kOpenMsgPage: {
        UINT64 msg = 0;
        if (Count(params) == 0 || !Text(params, Count(params) - 1, &a) || !Util::Convert::StrToUInt64(a, &msg) || !js)
          return S_OK;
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
        text.Format(u"uin=%u&client_key=%s", static_cast<unsigned>(Util::Contact::GetSelfUin()), Signature().c_str());
        VariantClear(result);
        result->vt = VT_BSTR;
        result->bstrVal = CMVBSTR(text.c_str()).Detach();
        return S_OK;
      }
      case kShowHeadTip:
      case kOpenGuestPage:
        if (!CountOk(id, 1, params)) return E_FAIL;
        if (!Text(params, 0, &a)) return S_OK;
        return AccountAction(a, id == kShowHeadTip ? kLookupHeadTip : kLookupGuestPage);
      case kOpenTopic:
        if (!CountOk(id, 1, params)) return E_FAIL;
        if (!Text(params, 0, &a)) return S_OK;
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

  HRESULT AccountAction(const std::u16string& account, DWORD kind) {
    pending_account_ = account;
    DWORD uin = 0;
    if (SKUser::API::QueryUinBySKAccount(CMVStringW(account), &uin)) {
      if (kind == kLookupGuestPage) {
        SKPage::API::OpenGuestPage(uin);
      } else {
        head_tip_uin_ = uin;
        MVTimer::SetTimeout(kHeadTipMs, this, kHeadTipTimer);
      }
      return S_OK;
    }
    auto records = Util::Core::GetService<IUserRecordService>();
    if (!records) return E_FAIL;
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    ids->Append(account);
    records->FetchAccountInfoByIds(nullptr, ids.get(), account_key_.get(), &lookup_cookie_, nullptr);
    pending_kind_ = kind;
    return S_OK;
  }

  HRESULT OnUpdateAccountInfoCallback(LONG result, UINT_PTR cookie, IMVData*) {
    if (result != kReplyOk) return E_FAIL;
    if (cookie != lookup_cookie_) return S_OK;  // an earlier request's reply
    SKLOG(kLogLevel, kTag, u"OnUpdateAccountInfoCallback %s", pending_account_.c_str());
    DWORD uin = 0;
    if (!SKUser::API::QueryUinBySKAccount(CMVStringW(pending_account_), &uin)) return S_OK;
    if (pending_kind_ == kLookupGuestPage) {
      SKPage::API::OpenGuestPage(uin);
    } else {
      head_tip_uin_ = uin;
      MVTimer::SetTimeout(kHeadTipMs, this, kHeadTipTimer);
    }
    return S_OK;
  }

  void ShowUserHeadTip(DWORD uin) {
    const POINT cursor = Util::LW::GetCursorPos();
    RECT page{};
    SelfFrame()->GetRect(&page);
    const RECT at{cursor.x, cursor.y, cursor.x + 5, cursor.y + 5};
    const RECT tip{page.left + 3, cursor.y - 6, page.right, cursor.y + 5};
    if (auto tips = Util::Core::GetService<ISkribTipsMgr>()) {
      tips->ShowHeadTips(uin, nullptr, kTipSourceMsgItem, tip, at, nullptr);
      head_tip_rect_ = tip;
    }
  }

  void Navigate() {
    if (!webkit_) return;
    CFmtString fmt;
    fmt.PropertyStr(u"WebRoot", Util::URL::GetWebRoot());
    fmt.PropertyDWord(u"UIN", Util::Contact::GetSelfUin(), u"%lu");
    fmt.PropertyStr(u"KEY", Signature());
    fmt.PropertyDWord(u"LANG", MVI18N::GetLCID(), u"%lu");
    start_address_ =
        std::u16string(fmt.DoFormat(std::u16string(LoadPluginString(u"SkribHotEventUrl").c_str())).c_str());
    webkit_->Navigate(start_address_);
  }

  // The control's handler, alive while the page is.
  class Handler final : public com::Object<ILWWebKitHandler> {
   public:
    explicit Handler(CSkribHotEventsPageCtrlEx* owner) : owner_(owner) {}
    void Detach() { owner_ = nullptr; }
    HRESULT Invoke(std::u16string_view name, DISPPARAMS* params, VARIANT* result) override {
      return owner_ ? owner_->OnScriptCallEx(name, params, result) : E_UNEXPECTED;
    }

   private:
    CSkribHotEventsPageCtrlEx* owner_;
  };

  ESKPAGE_TYPE type_{};
  UINT64 key_ = 0;
  std::u16string title_;
  ComPtr<Handler> handler_ = com::Make<Handler>(this);
  ComPtr<ILWWebKit> webkit_;
  DWORD last_load_ = kInitialLoadTime;
  DWORD lookup_cookie_ = 0;
  std::u16string pending_account_;
  DWORD pending_kind_ = kLookupHeadTip;
  CCallbackSinkHolder<CallbackKeySink<CSkribHotEventsPageCtrlEx>> account_key_{this};
  DWORD head_tip_uin_ = 0;
  RECT head_tip_rect_{};
  std::u16string start_address_;
};

SKRIB_OBJECT_ALIAS(CSkribHotEventsPageCtrlEx, ISkribHotEventsPageCtrlEx::kIid);
