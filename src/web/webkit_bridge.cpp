// The bridge's named calls, relays and uploads.

#include "web/api/webkit_bridge.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <vector>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/log.h"
#include "core/api/main_panel_evt.h"
#include "core/api/main_panel_page.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/convert/api/record_convert.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_openers.h"
#include "core/roaming/api/roaming_items.h"
#include "core/users/api/user_api.h"
#include "media/api/image_helper.h"
#include "media/api/image_mgr.h"
#include "media/api/music_mgr.h"
#include "platform/com/guid.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/clipboard.h"
#include "platform/lw/api/file_dialog.h"
#include "platform/lw/api/window.h"
#include "platform/os/file_roots.h"
#include "platform/os/regulated_time.h"
#include "platform/os/sys_info.h"
#include "platform/services/chat_session.h"
#include "platform/services/contact.h"
#include "platform/services/contact_status_evt.h"
#include "platform/services/control_bits.h"
#include "platform/services/login_key_service.h"
#include "platform/services/main_panel_counters.h"
#include "platform/services/push_notify_evt.h"
#include "platform/services/screen_capture.h"
#include "platform/services/setting_page_service.h"
#include "platform/services/url.h"
#include "ui/base/api/layout_loading.h"
#include "ui/profile/api/tips_mgr.h"
#include "web/api/js_msg_service.h"
#include "web/api/script_args.h"
#include "web/api/webkit_call_evt.h"

namespace webbridge {
const char16_t* const kScriptNames[kScriptNameCount] = {
    u"BroadCast",     u"ReBroad",          u"Comment",
    u"OpenImage",     u"OpenVideo",        u"OpenLive",
    u"OpenGuess",     u"OpenMsgPage",      u"GetIMVersion",
    u"GetUserInfo",   u"ShowHeadTip",      u"OpenGuestPage",
    u"OpenTopic",     u"OpenInterest",     u"LogDev",
    u"OpenMusic",     u"LocalUploadImage", u"CtrlVUploadImage",
    u"ScreenCapture", u"GetSvrCtrlBit",    u"GetClientSkey",
    u"RefreshWebkit", u"DisableAutoHide",  u"EnableAutoHide",
    u"GetClientUin",  u"GetClientKey",     u"OpenPrivateWnd",
    u"OpenMySetting", u"ClearLocalCount",  u"OpenBlankPrivateMsgWnd",
    u"ShowHeadTips",  u"HideHeadTips",     u"SendCrossWebkitCall",
    u"GetURLSession", u"GetURLPubNo",
};
}  // namespace webbridge

namespace {

constexpr char16_t kTag[] = u"Skrib|Web";
constexpr char16_t kSettingTag[] = u"Skrib:Web";
constexpr char16_t kSquareTag[] = u"Skrib|SquareEx";
constexpr char16_t kPrivateTag[] = u"Skrib|Private";
constexpr char16_t kMusicTag[] = u"Skrib|Music";
constexpr int kLogLevel = 3;
constexpr int kAutoHideReason = 1;
constexpr WORD kOfflineStatus = 20;
constexpr DWORD kMaxImagePage = 4;
constexpr ESKPAGE_TYPE ESKPAGE_INTEREST_PERSON{28};
constexpr DWORD kUploadLocal = 1, kUploadClipboard = 2, kUploadCapture = 3;
constexpr BYTE kUploadRecordType = 2;
constexpr LONG kUploadRefused = -3;
// The open dialog's flags, as the page's picture button has always passed them.
constexpr DWORD kImageDialogFlags = 0x88102e;
constexpr size_t kMaxPath = 260;
// The counters a page may clear.
constexpr DWORD kClearableCounts[] = {2, 5, 6, 7, 8, 14, 16, 18, 1001, 1009};

inline constexpr Key<BYTE> kUploadType{u"cUploadType"};
inline constexpr Key<std::u16string> kImageFullPath{u"strImageFullPath"};
inline constexpr Key<ComPtr<IMVArray>> kUploadResult{u"arrUploadResult"};
inline constexpr Key<INT> kRetCode{u"iRetCode"};
inline constexpr Key<std::u16string> kRetUrl{u"strRetUrl"};
inline constexpr Key<std::u16string> kHeadTipsUrl{u"strHeadTipsURL"};

using Args = webbridge::ScriptArgs;

// Numbers come as decimal text; a text that is no number of the type reads as 0.
UINT64 U64(const std::u16string& t) {
  UINT64 v = 0;
  Util::Convert::StrToUInt64(t, &v);
  return v;
}
DWORD U32(const std::u16string& t) {
  DWORD v = 0;
  Util::Convert::StrToUInt32(t, &v);
  return v;
}
INT I32(const std::u16string& t) {
  INT v = 0;
  Util::Convert::StrToInt32(t, &v);
  return v;
}
bool IsU64(const std::u16string& t) {
  UINT64 v = 0;
  return Util::Convert::StrToUInt64(t, &v);
}
bool IsU32(const std::u16string& t) {
  DWORD v = 0;
  return Util::Convert::StrToUInt32(t, &v);
}
bool IsI32(const std::u16string& t) {
  INT v = 0;
  return Util::Convert::StrToInt32(t, &v);
}

void SetText(VARIANT* result, std::u16string_view text) {
  if (!result) return;
  VariantClear(result);
  result->vt = VT_BSTR;
  result->bstrVal = CMVBSTR(text).Detach();
}

std::u16string Decimal(UINT64 v) { return CMVStringW::FromUInt64(v).c_str(); }

// A key held as narrow text.
CMVStringW KeyText(std::u16string_view name) {
  auto keys = Util::Core::GetService<IMVLoginKeyService>();
  MVBuffer bytes;
  if (!keys || FAILED(keys->GetKeyBuffer(name, &bytes))) return {};
  return CMVStringW(std::u16string(bytes.begin(), bytes.end()));
}

std::u16string Lower(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out)
    if (c < 0x80) c = static_cast<char16_t>(std::towlower(c));
  return out;
}

// "scheme://host[:port]/..." split into its scheme and host (lower case).
bool SplitSite(std::u16string_view address, std::u16string* scheme, std::u16string* host) {
  const size_t colon = address.find(u"://");
  if (colon == std::u16string_view::npos) return false;
  *scheme = Lower(address.substr(0, colon));
  std::u16string_view rest = address.substr(colon + 3);
  rest = rest.substr(0, rest.find_first_of(u"/?#"));
  if (const size_t at = rest.rfind(u'@'); at != std::u16string_view::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest.front() == u'[') {
    *host = Lower(rest.substr(0, rest.find(u']') + 1));
  } else {
    *host = Lower(rest.substr(0, rest.find(u':')));
  }
  return !host->empty();
}

// "t.example" is under "example"; a leading dot in the domain is ignored.
bool HostUnder(const std::u16string& host, std::u16string domain) {
  domain = Lower(domain);
  while (!domain.empty() && domain.front() == u'.') domain.erase(0, 1);
  if (domain.empty()) return false;
  if (host == domain) return true;
  return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
         host[host.size() - domain.size() - 1] == u'.';
}

}  // namespace

bool IsServiceOrigin(std::u16string_view origin, std::u16string_view start_address) {
  std::u16string scheme, host;
  if (!SplitSite(origin, &scheme, &host) || (scheme != u"http" && scheme != u"https")) return false;
  for (const char16_t* key : webbridge::kSiteKeys) {
    CMVStringW domain = LoadPluginString(key);
    if (HostUnder(host, std::u16string(domain.c_str()))) return true;
  }
  std::u16string start_scheme, start_host;
  return SplitSite(start_address, &start_scheme, &start_host) && start_scheme == scheme && start_host == host;
}

namespace webbridge {

bool SameScriptName(std::u16string_view a, std::u16string_view b) {
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

CFmtString PageProperties() {
  CFmtString props;
  props.PropertyDWord(u"UIN", Util::Contact::GetSelfUin(), u"%lu");
  props.PropertyStr(u"KEY", Util::Misc::Get32ByteValueAddedSign());
  props.PropertyDWord(u"LANG", MVI18N::GetLCID(), u"%lu");
  return props;
}

std::u16string BundleAddress(const char16_t* key, const CFmtString* props) {
  CFmtString fmt;
  if (props) fmt = *props;
  fmt.PropertyStr(u"WebRoot", Util::URL::GetWebRoot());
  return std::u16string(fmt.DoFormat(std::u16string(LoadPluginString(key).c_str())).c_str());
}

}  // namespace webbridge

HRESULT CreateXtmlWebKitElement(std::u16string_view path, ILWWebKit** out, ILWElement* parent, IMVCore* core) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<ILWControl> control;
  if (FAILED(CreateLWControlByXtmlEx(path, control.Put(), parent, core)) || !control) return E_FAIL;
  ComPtr<ILWWebKit> web = QueryAs<ILWWebKit>(control.get());
  if (!web) {
    QueryAs<ILWElement>(control.get())->Destroy();
    return E_FAIL;
  }
  *out = web.Detach();
  return S_OK;
}

// The COM side of the bridge: the script handler and the listeners, each forwarding while the bridge lives.
class CSkribWebKitBridge::Listener final : public com::Object<ILWWebKitHandler, IContactStatusEvt, ISkribWebkitCallEvt,
                                                              SkribPushNotifyDefaults<ISkribPushNotifyEvt>> {
 public:
  explicit Listener(CSkribWebKitBridge* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }

  HRESULT Invoke(std::u16string_view name, DISPPARAMS* params, VARIANT* result) override {
    return owner_ ? owner_->DispatchScriptCall(name, params, result) : E_UNEXPECTED;
  }
  HRESULT OnStatusChanged(DWORD uin, IMVData* record) override {
    return owner_ ? owner_->OnStatusChange(1, uin, record) : S_OK;
  }
  HRESULT OnCrossWebkitCall(BSTR text) override { return owner_ ? owner_->OnRecvCrossWebkitCall(text) : S_OK; }
  HRESULT OnServerPush(IMVData* push) override { return owner_ ? owner_->OnServerPush(push) : S_OK; }

 private:
  CSkribWebKitBridge* owner_;
};

CSkribWebKitBridge::CSkribWebKitBridge() : listener_(com::Make<Listener>(this)) {
  upload_key_->SetHandler(&CSkribWebKitBridge::OnUploadImageEnd);
  status_events_ = Subscription(IContactStatusEvt::kIid, static_cast<IContactStatusEvt*>(listener_.get()));
  cross_calls_ = Subscription(ISkribWebkitCallEvt::kIid, static_cast<ISkribWebkitCallEvt*>(listener_.get()));
  pushes_ = Subscription(ISkribPushNotifyEvt::kIid, static_cast<ISkribPushNotifyEvt*>(listener_.get()));
}

CSkribWebKitBridge::~CSkribWebKitBridge() {
  status_events_ = Subscription();
  cross_calls_ = Subscription();
  pushes_ = Subscription();
  listener_->Detach();
  upload_key_.Reset();
  webkit_.Reset();
}

ILWWebKitHandler* CSkribWebKitBridge::script_handler() const { return listener_.get(); }

HRESULT CSkribWebKitBridge::PrepareWebKit() {
  if (!webkit_) return E_FAIL;
  webkit_->RegisterScriptNames(webbridge::kScriptNames, webbridge::kScriptNameCount, lw::webkit::kNamesAllFrames);
  return webkit_->SetScriptHandler(script_handler());
}

ILWFrame* CSkribWebKitBridge::PageFrame() { return QueryAs<ILWFrame>(webkit_.get()).get(); }

bool CSkribWebKitBridge::KeysAllowed() {
  std::u16string caller;
  if (webkit_ && SUCCEEDED(webkit_->GetCallerAddress(&caller)) && IsServiceOrigin(caller, start_address_)) return true;
  if (!refusal_logged_) {
    refusal_logged_ = true;
    SKLOG(kLogLevel, kTag, u"login keys refused to a page of another site: %s", caller.c_str());
  }
  return false;
}

HRESULT CSkribWebKitBridge::CallPage(std::u16string_view function, std::initializer_list<std::u16string> args) {
  if (!webkit_) return E_FAIL;
  std::vector<CMVBSTR> texts;
  for (const auto& a : args) texts.emplace_back(a);
  std::vector<BSTR> raw;
  for (auto& t : texts) raw.push_back(t);
  return webkit_->InvokeScriptFunction(function, static_cast<DWORD>(raw.size()), raw.empty() ? nullptr : raw.data());
}

// ---- the named calls -----------------------------------------------------

using RowHandler = HRESULT (*)(CSkribWebKitBridge&, const Args&, VARIANT*);

struct BridgeRows {
  static ComPtr<ISkribJSMsgService> Js() { return Util::Core::GetService<ISkribJSMsgService>(); }

  // ReBroad, Comment and OpenMsgPage read the message id from the last argument.
  static bool LastId(const Args& a, UINT64* id) {
    std::u16string t;
    // A text that is no message id is treated as no argument.
    if (a.count() == 0 || !a.Text(a.count() - 1, &t) || !IsU64(t)) return false;
    *id = U64(t);
    return true;
  }

  static HRESULT BroadCast(CSkribWebKitBridge&, const Args&, VARIANT*) {
    if (auto js = Js()) js->Broadcast();
    return S_OK;
  }
  static HRESULT ReBroad(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (a.count() != 1) SKLOG(kLogLevel, kTag, u"JS:ReBroad cArgs != 1");
    UINT64 id = 0;
    if (!LastId(a, &id)) return S_OK;
    if (auto js = Js()) js->ReBroad(id, nullptr, nullptr);
    return S_OK;
  }
  static HRESULT Comment(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (a.count() != 1) SKLOG(kLogLevel, kTag, u"JS:Comment cArgs != 1");
    UINT64 id = 0;
    if (!LastId(a, &id)) return S_OK;
    if (auto js = Js()) js->Comment(id, nullptr);
    return S_OK;
  }
  static HRESULT OpenImage(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (a.count() != 3) {
      SKLOG(kLogLevel, kSquareTag, u"JS:OpenImage cArgs != 3");
      return E_FAIL;
    }
    std::u16string page, picture, msg;
    if (!a.Text(0, &page) || !a.Text(1, &picture) || !a.Text(2, &msg)) return E_FAIL;
    if (!IsU32(page) || !IsI32(picture) || !IsU64(msg)) return E_FAIL;
    const UINT64 id = U64(msg);
    SKLOG(kLogLevel, kSquareTag, u"JS:OpenImage %I64u", id);
    const DWORD page_index = U32(page);
    SKCommon::API::SetTempDWord(u"strCurrentPage", page_index);
    if (page_index > kMaxImagePage) return E_FAIL;
    ShowImageViewerByMsgId(id, static_cast<DWORD>(std::max(0, I32(picture))));
    return S_OK;
  }
  static HRESULT OpenVideo(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (a.count() != 3) {
      SKLOG(kLogLevel, kSquareTag, u"JS:OpenVideo cArgs != 3");
      return E_FAIL;
    }
    std::u16string video, play, title;
    if (!a.Text(0, &video) || !a.Text(1, &play) || !a.Text(2, &title)) return E_FAIL;
    SKLOG(kLogLevel, kSquareTag, u"JS:OpenVideo title:%s videourl:%s playurl:%s", title.c_str(), video.c_str(),
          play.c_str());
    auto js = Js();
    if (js && FAILED(js->OpenVideo(title.c_str(), video.c_str(), play.c_str()))) return E_FAIL;
    return S_OK;
  }
  static HRESULT OpenLive(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (a.count() != 3) {
      SKLOG(kLogLevel, kTag, u"JS:OpenLive cArgs != 3");
      return E_FAIL;
    }
    std::u16string title, video, play;
    if (!a.Text(0, &title) || !a.Text(1, &video) || !a.Text(2, &play)) return E_FAIL;
    SKLOG(kLogLevel, kTag, u"JS:OpenLive title:%s videourl:%s playurl:%s", title.c_str(), video.c_str(), play.c_str());
    if (auto js = Js()) js->OpenLive(title.c_str(), video.c_str(), play.c_str());
    return S_OK;
  }
  static HRESULT OpenGuess(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (a.count() != 3) {
      SKLOG(kLogLevel, kTag, u"JS:OpenGuess cArgs != 3");
      return E_FAIL;
    }
    std::u16string title, url, number;
    if (!a.Text(0, &title) || !a.Text(1, &url) || !a.Text(2, &number) || !IsU32(number)) return E_FAIL;
    if (auto js = Js()) js->OpenGuess(title.c_str(), url.c_str(), U32(number));
    return S_OK;
  }
  static HRESULT OpenMsgPage(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    UINT64 id = 0;
    if (!LastId(a, &id)) return S_OK;
    if (auto js = Js()) js->OpenMsgPage(id, nullptr);
    return S_OK;
  }
  static HRESULT GetIMVersion(CSkribWebKitBridge&, const Args&, VARIANT* result) {
    if (result) {
      VariantClear(result);
      result->vt = VT_UI4;
      result->ulVal = GetIMVersionNumber();
    }
    return S_OK;
  }
  static HRESULT GetUserInfo(CSkribWebKitBridge& b, const Args&, VARIANT* result) {
    if (!result || !b.KeysAllowed()) return S_OK;
    CMVStringW text;
    text.Format(u"uin=%u&client_key=%s", static_cast<unsigned>(Util::Contact::GetSelfUin()),
                Util::Misc::Get32ByteValueAddedSign().c_str());
    SetText(result, text.c_str());
    return S_OK;
  }
  static HRESULT ShowHeadTip(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (a.count() != 1) {
      SKLOG(kLogLevel, kTag, u"JS:ShowHeadTip cArgs != 1");
      return E_FAIL;
    }
    return S_OK;
  }
  static HRESULT OpenGuestPage(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (a.count() != 1) {
      SKLOG(kLogLevel, kTag, u"JS:OpenGuestPage cArgs != 1");
      return E_FAIL;
    }
    return S_OK;
  }
  static HRESULT OpenTopic(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (a.count() != 1) {
      SKLOG(kLogLevel, kTag, u"JS:OpenTopic cArgs != 1");
      return E_FAIL;
    }
    std::u16string topic;
    if (!a.Text(0, &topic)) return S_OK;
    SKPage::API::OpenTopicMsgPage(topic.data(), nullptr);
    return S_OK;
  }
  static HRESULT OpenInterest(CSkribWebKitBridge&, const Args&, VARIANT*) {
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_INTEREST_PERSON, Skrib::PageCreator::GetDefaultPageKey(), TRUE,
         init.get());
    return S_OK;
  }
  static HRESULT LogDev(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (a.count() != 2 && a.count() != 3) {
      SKLOG(kLogLevel, kTag, u"JS:LogDev cArgs != 2||3");
      return E_FAIL;
    }
    if (!a.AllText()) return E_FAIL;
    std::u16string text, file, tag = kTag;
    a.Text(0, &text);
    a.Text(1, &file);
    if (a.count() == 3) a.Text(2, &tag);
    SKLOG(kLogLevel, tag.c_str(), u"<JSFileName>:%s, <Log>:%s", file.c_str(), text.c_str());
    return S_OK;
  }
  static HRESULT OpenMusic(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (a.count() != 8) {
      SKLOG(kLogLevel, kSquareTag, u"JS:OpenMusic cArgs != 8");
      return E_FAIL;
    }
    if (!a.AllText()) return E_FAIL;
    std::u16string short_url, source, author, name, url, source_id, music_id, msg_id;
    a.Text(0, &short_url);
    a.Text(1, &source);
    a.Text(2, &author);
    a.Text(3, &name);
    a.Text(4, &url);
    a.Text(5, &source_id);
    a.Text(6, &music_id);
    a.Text(7, &msg_id);
    if (!IsU32(source_id) || !IsU32(music_id) || !IsU64(msg_id)) return E_FAIL;
    ComPtr<IMVData> music = Util::Data::CreateMVData();
    music->Set(Key<DWORD>{u"dwMusicID"}, U32(music_id));
    music->Set(Key<DWORD>{u"dwMusicSourceID"}, U32(source_id));
    music->Set(Key<std::u16string>{u"strMusicUrl"}, url);
    music->Set(Key<std::u16string>{u"strMusicName"}, name);
    music->Set(Key<std::u16string>{u"strMusicAuthor"}, author);
    music->Set(Key<std::u16string>{u"strMusicSource"}, source);
    music->Set(Key<std::u16string>{u"strShortUrl"}, short_url);
    if (!SKUser::API::IsRegSkrib(0)) {
      Skrib::URL::OpenRegWebPage(CMVStringW(u"im.Skrib.MusicShare"));
      return S_OK;
    }
    if (GetRoamingValue(AdvConfig::EntryId::ShowSkribPanel, 1) == 0) {
      Util::URL::OpenUrlInIM(short_url.c_str(), Util::URL::kModifyNone, u"Skrib_MusicShare");
      return S_OK;
    }
    ::RaiseHostPanel();
    CMVBSTR page(com::GuidToString(MainPanelPage::ID::guidSkrib));
    FireNamed(u"ActivePage", &ISkribMainPanelEvt::ActivePage, page.get());
    SKLOG(kLogLevel, kMusicTag, u"music started from the timeline");
    auto player = Util::Core::GetService<ISkribMusicMgr>();
    if (!player || FAILED(player->PlayMusic(U64(msg_id), music.get()))) return E_FAIL;
    return S_OK;
  }
  static HRESULT LocalUploadImage(CSkribWebKitBridge& b, const Args&, VARIANT*) { return b.LocalUploadImage(); }
  static HRESULT CtrlVUploadImage(CSkribWebKitBridge& b, const Args&, VARIANT*) { return b.CtrlVUploadImage(); }
  static HRESULT ScreenCapture(CSkribWebKitBridge& b, const Args&, VARIANT*) { return b.ScreenCapture(); }
  static HRESULT GetSvrCtrlBit(CSkribWebKitBridge&, const Args& a, VARIANT* result) {
    std::u16string bit;
    if (a.count() != 1 || !a.Text(0, &bit) || !IsU32(bit)) return E_FAIL;
    if (result) {
      VariantClear(result);
      result->vt = VT_BOOL;
      result->boolVal = Util::Misc::IsServerControlBitOn(U32(bit)) ? 1 : 0;
    }
    return S_OK;
  }
  static HRESULT GetClientSkey(CSkribWebKitBridge& b, const Args&, VARIANT* result) {
    if (!result) return E_FAIL;
    if (b.KeysAllowed()) SetText(result, KeyText(kLoginKeyWeb).c_str());
    return S_OK;
  }
  static HRESULT RefreshWebkit(CSkribWebKitBridge& b, const Args&, VARIANT*) {
    if (b.webkit()) b.webkit()->Reload();
    return S_OK;
  }
  static HRESULT DisableAutoHide(CSkribWebKitBridge&, const Args&, VARIANT*) {
    Util::Misc::LockAutoHide(kAutoHideReason);
    return S_OK;
  }
  static HRESULT EnableAutoHide(CSkribWebKitBridge&, const Args&, VARIANT*) {
    Util::Misc::UnlockAutoHide(kAutoHideReason);
    return S_OK;
  }
  static HRESULT GetClientUin(CSkribWebKitBridge&, const Args&, VARIANT* result) {
    SetText(result, Decimal(Util::Contact::GetSelfUin()));
    return S_OK;
  }
  static HRESULT GetClientKey(CSkribWebKitBridge& b, const Args&, VARIANT* result) {
    if (result && b.KeysAllowed()) SetText(result, Util::Misc::Get32ByteValueAddedSign());
    return S_OK;
  }
  static HRESULT OpenPrivateWnd(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (!a.present()) return S_OK;
    if (a.count() != 1) {
      SKLOG(kLogLevel, kTag, u"JS:OpenPrivateWnd cArgs != 1");
      return E_FAIL;
    }
    std::u16string account;
    if (!a.Text(0, &account)) return S_OK;
    SKLOG(kLogLevel, kTag, u"OpenPrivateWnd account = %s", account.c_str());
    SKLOG(kLogLevel, kPrivateTag, u"Open Private wind account = %s", account.c_str());
    SKMsg::API::OpenInputWnd_PrivateWndByAccountId(account.c_str());
    return S_OK;
  }
  static HRESULT OpenMySetting(CSkribWebKitBridge&, const Args&, VARIANT*) {
    auto settings = Util::Core::GetService<ISettingPageService>();
    if (!settings) return E_FAIL;
    settings->OpenPage(nullptr);
    FireReport(u"0x8002233");
    return S_OK;
  }
  static HRESULT ClearLocalCount(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    auto panel = Util::Core::GetService<IHostMainPanelService>();
    ComPtr<IMVArray> kinds = Util::Data::CreateMVArray();
    if (!panel || !kinds) return E_FAIL;
    for (UINT i = 0; i < a.count(); ++i) {
      std::u16string t;
      if (!a.Text(i, &t) || !IsU32(t)) continue;
      const DWORD kind = U32(t);
      SKLOG(kLogLevel, kSettingTag, u"JS:ClearLocalCount type=%u", static_cast<unsigned>(kind));
      if (std::find(std::begin(kClearableCounts), std::end(kClearableCounts), kind) != std::end(kClearableCounts))
        kinds->Append(static_cast<WORD>(kind));
    }
    if (a.count() > 0) panel->ResetCounts(kinds.get());
    return S_OK;
  }
  static HRESULT OpenBlankPrivateMsgWnd(CSkribWebKitBridge&, const Args&, VARIANT*) {
    SKMsg::API::OpenInputWnd_PrivateMsg(0, nullptr);
    return S_OK;
  }
  static HRESULT ShowHeadTips(CSkribWebKitBridge& b, const Args& a, VARIANT*) {
    if (!a.present()) return S_OK;
    if (a.count() != 9) {
      SKLOG(kLogLevel, kTag, u"JS:ShowHeadTips cArgs != 9");
      return E_FAIL;
    }
    auto tips = Util::Core::GetService<ISkribTipsMgr>();
    if (!tips) return S_OK;
    auto num = [&](UINT i) {
      std::u16string t;
      a.Text(i, &t);
      return static_cast<LONG>(I32(t));
    };
    RECT head{};
    if (a.IsText(5) && a.IsText(6) && a.IsText(7) && a.IsText(8)) head = RECT{num(8), num(7), num(6), num(5)};
    SKLOG(kLogLevel, kTag, u"JS:ShowHeadTips Head Rectangle: l=%d, t=%d, r=%d, b=%d", head.left, head.top, head.right,
          head.bottom);
    LONG body_left = head.left, width = head.top, body_right = head.right, height = head.bottom;
    if (a.IsText(1) && a.IsText(2) && a.IsText(3) && a.IsText(4)) {
      body_left = num(4);
      width = num(3);
      body_right = num(2);
      height = num(1);
    }
    SKLOG(kLogLevel, kTag, u"JS:ShowHeadTips Message Body: l=%d, r=%d", body_left, body_right);
    SKLOG(kLogLevel, kTag, u"JS:ShowHeadTips Window: w=%d, h=%d", width, height);
    ComPtr<IMVData> record;
    std::u16string url;
    if (a.Text(0, &url)) {
      record = Util::Data::CreateMVData();
      record->Set(kHeadTipsUrl, url);
      SKLOG(kLogLevel, kTag, u"JS:ShowHeadTips URL=%s", url.c_str());
    }
    RECT page{};
    if (ILWFrame* frame = b.PageFrame()) frame->GetRect(&page);
    // The page's numbers are its own: far ones stop at the edge of what a LONG holds.
    auto onto_screen = [](LONG& v, LONG by) {
      v = static_cast<LONG>(
          std::clamp<LONGLONG>(LONGLONG{v} + by, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
    };
    onto_screen(head.left, page.left);
    onto_screen(head.right, page.left);
    onto_screen(body_left, page.left);
    onto_screen(body_right, page.left);
    onto_screen(head.top, page.top);
    onto_screen(head.bottom, page.top);
    SKLOG(kLogLevel, kTag, u"JS:ShowHeadTips after modification Head Rectangle: l=%d, t=%d, r=%d, b=%d", head.left,
          head.top, head.right, head.bottom);
    SKLOG(kLogLevel, kTag, u"JS:ShowHeadTips after modification Message Body: l=%d, r=%d", body_left, body_right);
    SKLOG(kLogLevel, kTag, u"JS:ShowHeadTips after modification Window: w=%d, h=%d", width, height);
    // The window's size rides in the bottom of the body rectangle.
    const LONG packed = static_cast<LONG>((static_cast<DWORD>(width & 0xFFFF) << 16) | (height & 0xFFFF));
    tips->ShowHeadTips(0, nullptr, kTipSourceWebPage, RECT{body_left, head.top, body_right, packed}, head,
                       record.get());
    return S_OK;
  }
  static HRESULT HideHeadTips(CSkribWebKitBridge&, const Args& a, VARIANT*) {
    if (!a.present()) return S_OK;
    if (a.count() != 4) SKLOG(kLogLevel, kTag, u"JS:HideHeadTips cArgs != 4");
    if (auto tips = Util::Core::GetService<ISkribTipsMgr>()) tips->OnAnchorLeave(RECT{});
    return S_OK;
  }
  static HRESULT SendCrossWebkitCall(CSkribWebKitBridge& b, const Args& a, VARIANT*) {
    if (!a.present()) return S_OK;
    if (a.count() != 1) {
      SKLOG(kLogLevel, kTag, u"JS:SendCrossWebkitCall cArgs != 1");
      return E_FAIL;
    }
    std::u16string text;
    if (!a.Text(0, &text)) return S_OK;
    b.cross_sender_ = TRUE;
    CMVBSTR call(text);
    Fire(&ISkribWebkitCallEvt::OnCrossWebkitCall, call.get());
    return S_OK;
  }
  static HRESULT GetURLSession(CSkribWebKitBridge&, const Args&, VARIANT* result) {
    CMVStringW text;
    text.Format(u"%d", static_cast<int>(Util::Time::GetLoginServerTime()));
    SKLOG(kLogLevel, kTag, u"JS:GetURLSession Session=%s", text.c_str());
    SetText(result, text.c_str());
    return S_OK;
  }
  static HRESULT GetURLPubNo(CSkribWebKitBridge&, const Args&, VARIANT* result) {
    CMVStringW text;
    text.Format(u"%lu", static_cast<unsigned long>(Version::GetPubNo()));
    SKLOG(kLogLevel, kTag, u"JS:GetURLPubNo PubNo=%s", text.c_str());
    SetText(result, text.c_str());
    return S_OK;
  }
};

struct BridgeRow {
  RowHandler run;
  bool bare_log;  // logged as the bare name, not "JS:" and the name
  const char16_t* log_tag;
};

namespace {
const BridgeRow* Rows() {
  using B = BridgeRows;
  static const BridgeRow rows[webbridge::kScriptNameCount] = {
      {B::BroadCast, false, kTag},
      {B::ReBroad, false, kTag},
      {B::Comment, false, kTag},
      {B::OpenImage, false, kTag},
      {B::OpenVideo, false, kTag},
      {B::OpenLive, false, kTag},
      {B::OpenGuess, false, kTag},
      {B::OpenMsgPage, false, kTag},
      {B::GetIMVersion, false, kTag},
      {B::GetUserInfo, false, kTag},
      {B::ShowHeadTip, false, kTag},
      {B::OpenGuestPage, false, kTag},
      {B::OpenTopic, false, kTag},
      {B::OpenInterest, false, kTag},
      {B::LogDev, false, kTag},
      {B::OpenMusic, false, kTag},
      {B::LocalUploadImage, false, kTag},
      {B::CtrlVUploadImage, false, kTag},
      {B::ScreenCapture, false, kTag},
      {B::GetSvrCtrlBit, true, kTag},
      {B::GetClientSkey, true, kTag},
      {B::RefreshWebkit, true, kTag},
      {B::DisableAutoHide, false, kTag},
      {B::EnableAutoHide, false, kTag},
      {B::GetClientUin, false, kTag},
      {B::GetClientKey, false, kTag},
      {B::OpenPrivateWnd, true, kTag},
      {B::OpenMySetting, true, kSettingTag},
      {B::ClearLocalCount, true, kSettingTag},
      {B::OpenBlankPrivateMsgWnd, true, kTag},
      {B::ShowHeadTips, true, kTag},
      {B::HideHeadTips, true, kTag},
      {B::SendCrossWebkitCall, true, kTag},
      {B::GetURLSession, true, kTag},
      {B::GetURLPubNo, true, kTag},
  };
  return rows;
}
}  // namespace

HRESULT CSkribWebKitBridge::DispatchScriptCall(std::u16string_view name, DISPPARAMS* params, VARIANT* result) {
  for (DWORD i = 0; i < webbridge::kScriptNameCount; ++i) {
    if (!webbridge::SameScriptName(name, webbridge::kScriptNames[i])) continue;
    const BridgeRow& row = Rows()[i];
    if (row.bare_log) {
      SKLOG(kLogLevel, row.log_tag, u"%s", webbridge::kScriptNames[i]);
    } else {
      SKLOG(kLogLevel, row.log_tag, u"JS:%s", webbridge::kScriptNames[i]);
    }
    return row.run(*this, Args(params), result);
  }
  return S_OK;
}

// ---- relays --------------------------------------------------------------

HRESULT CSkribWebKitBridge::OnServerPush(IMVData* push) {
  CMVStringW json;
  ConvertMVDataToJsonHr(push, &json);
  if (webkit_) {
    CMVBSTR text(std::u16string_view(json.c_str()));
    BSTR raw[] = {text};
    webkit_->CallScriptFunction(u"ServerPush", 1, raw, nullptr);
  }
  return S_OK;
}

HRESULT CSkribWebKitBridge::OnStatusChange(DWORD kind, DWORD uin, IMVData* record) {
  if (kind != 1 || uin != Util::Contact::GetSelfUin() || !record) return S_OK;
  const WORD now = record->Value(ContactStatusKey::kStatus, WORD{0});
  const WORD before = record->Value(ContactStatusKey::kPreviousStatus, WORD{0});
  if (now == kOfflineStatus && FAILED(CallPage(u"StatusChangeToOffline", {}))) return E_FAIL;
  if (before == kOfflineStatus && FAILED(CallPage(u"StatusChangeToOnline", {}))) return E_FAIL;
  return S_OK;
}

HRESULT CSkribWebKitBridge::OnRecvCrossWebkitCall(BSTR text) {
  if (cross_sender_) {
    cross_sender_ = FALSE;
    return S_OK;
  }
  return CallPage(u"RecvCrossWebkitCall", {text ? std::u16string(text) : std::u16string()});
}

// ---- uploads -------------------------------------------------------------

HRESULT CSkribWebKitBridge::LocalUploadImage() {
  upload_type_ = kUploadLocal;
  CMVFileDialog dialog(true, {}, {}, kImageDialogFlags,
                       std::u16string(LoadPluginString(u"Skrib_ImageSupport_ImageFilter").c_str()));
  dialog.SetInitialFolder(std::u16string(GetFavorImagePath().c_str()));
  ComPtr<ILWFrame> owner;
  if (ILWFrame* page = PageFrame()) {
    ComPtr<ILWWindow> window;
    page->GetOwnerWindow(window.Put());
    owner = QueryAs<ILWFrame>(window.get());
  }
  Util::Misc::LockAutoHide(kAutoHideReason);
  std::u16string path;
  if (dialog.DoModal(owner.get())) {
    path = dialog.GetPathName();
    SetFavorImagePath(CMVStringW(path));
  }
  const HRESULT hr = StartUploadImage(path);
  Util::Misc::UnlockAutoHide(kAutoHideReason);
  return hr;
}

HRESULT CSkribWebKitBridge::CtrlVUploadImage() {
  upload_type_ = kUploadClipboard;
  std::u16string path;
  std::vector<std::u16string> files;
  if (Util::Clipboard::GetFiles(&files) && !files.empty()) path = files.front().substr(0, kMaxPath);
  if (path.empty()) path = Util::Clipboard::SaveImage(GetPluginTempDir());
  return StartUploadImage(path);
}

HRESULT CSkribWebKitBridge::ScreenCapture() {
  upload_type_ = kUploadCapture;
  Util::Misc::LockAutoHide(kAutoHideReason);
  // Every way out gives the lock back: other holders count on the pairs.
  struct Unlock {
    ~Unlock() { Util::Misc::UnlockAutoHide(kAutoHideReason); }
  } unlock;
  if (auto capture = Util::Core::GetService<IHostScreenCapture>()) {
    if (FAILED(capture->StartCapture(0))) return E_FAIL;
  }
  return StartUploadImage(Util::Clipboard::SaveImage(GetPluginTempDir()));
}

HRESULT CSkribWebKitBridge::StartUploadImage(const std::u16string& path) {
  if (path.empty()) return S_FALSE;
  const auto judged = static_cast<DWORD>(SkribImageHelper::JudgeImage(CMVStringW(path)));
  if (FAILED(CallPage(u"StartUploadImage", {Decimal(judged), Decimal(upload_type_), path}))) return E_FAIL;
  if (judged != SkribImageHelper::EUploadOK) return E_FAIL;
  ComPtr<IMVData> image = Util::Data::CreateMVData();
  image->Set(kUploadType, kUploadRecordType);
  image->Set(kImageFullPath, path);
  ComPtr<IMVArray> request = Util::Data::CreateMVArray();
  request->Append(image);
  auto images = Util::Core::GetService<ISkribImageMgr>();
  if (!images) return S_OK;
  DWORD cookie = 0;
  if (SUCCEEDED(images->UploadImage(request.get(), upload_key_.get(), &cookie))) return S_OK;
  ComPtr<IMVData> refused = Util::Data::CreateMVData();
  refused->Set(kUploadResult, request);
  OnUploadImageEnd(kUploadRefused, cookie, refused.get());
  return E_FAIL;
}

HRESULT CSkribWebKitBridge::OnUploadImageEnd(LONG, UINT_PTR, IMVData* record) {
  if (!record) return E_FAIL;
  ComPtr<IMVArray> results;
  if (!record->Get(kUploadResult, &results) || !results || results->GetCount() == 0) return S_OK;
  ComPtr<IMVData> first;
  if (!results->GetAt(0, &first) || !first) return E_FAIL;
  const BYTE type = first->Value(kUploadType, BYTE{0});
  const INT code = first->Value(kRetCode, INT{-1});
  std::u16string path, url;
  first->Get(kImageFullPath, &path);
  first->Get(kRetUrl, &url);
  CMVStringW code_text;
  code_text.Format(u"%d", code);
  return CallPage(u"EndUploadImage", {Decimal(type), std::u16string(code_text.c_str()), path, url});
}
