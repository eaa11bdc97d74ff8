// The yellow bar that announces new followers of the signed-in user: the nick of
// one, the number of several, and a link to the own followers list. The host
// creates it and hands it the relation pushes.

#include <set>

#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/service.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "data/api/account_query.h"
#include "platform/corekit/callback_key.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/contact.h"
#include "platform/services/main_panel_counters.h"
#include "platform/services/push_notify_evt.h"
#include "platform/services/route_service.h"
#include "platform/services/skrib_extension_provider.h"
#include "platform/services/user_record_service.h"
#include "ui/shell/api/shell_evt.h"
#include "ui/shell/api/tips.h"

namespace {

// One string serves as tip type, route filter, link URL and the label compared in OnRoute. These
// uses have to stay equal, or clicks and closes are no longer recognised as belonging to this tip.
constexpr char16_t kTipType[] = u"NewFans";
constexpr char16_t kRouteSource[] = u"SkribMainFrameTip";
constexpr char16_t kRouteLevel[] = u"10";
constexpr char16_t kShownReport[] = u"D1030B7F-00B5-49FF-A346-FFE06A5FBDFA";
constexpr char16_t kClosedReport[] = u"07BE4A1E-161F-48E6-B1C1-167289D6ADF9";
constexpr char16_t kLinkReport[] = u"A9F6617F-CCF9-4C29-AFD9-A518908E3B61";
constexpr WORD kTextNode = 2;
constexpr BYTE kFansList = 1;
constexpr DWORD kDestroyFirstValue = 8;

inline constexpr Key<std::u16string> kLabel{u"strLabel"};

}  // namespace

// Pushes change the set of fans, and Refresh turns the set into a tip, first fetching the account
// when a single fan's nick isn't known yet. Closing the tip or following its link comes back
// through the tip and route events. The set is the only state, and the tip is composed anew from
// it each time.
class CMyFansPromptLogic final : public Service<ISkribExtensionProvider, SkribPushNotifyDefaults<>, ISkribTipStateEvt,
                                                IHostRouteListener, ISkribFrameCreateEvt, IMVCallbackKey> {
 public:
  static constexpr CLSID kClsid = "D529FE23-AB2A-497F-B939-50B65496FAF6"_guid;

  HRESULT OnInit() override {
    tips_ = Listen<ISkribTipStateEvt>(this);
    // The filter limits the listener to routes with this source, type and level; without it no
    // route subscription is made, and the rest still works.
    if (ComPtr<IMVData> filter = Util::Data::CreateMVData()) {
      filter->SetAs(HostRoute::kSource, std::u16string(kRouteSource));
      filter->SetAs(HostRoute::kType, std::u16string(kTipType));
      filter->SetAs(HostRoute::kLevel, std::u16string(kRouteLevel));
      routes_ = Listen<IHostRouteListener>(this, GUID_NULL, reinterpret_cast<DWORD_PTR>(filter.get()));
    }
    frames_ = Listen<ISkribFrameCreateEvt>(this);
    return S_OK;
  }
  HRESULT OnExit() override {
    tips_.End();
    routes_.End();
    frames_.End();
    return S_OK;
  }
  /// The host hands the relation pushes to the push sink it gets here.
  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (point != ISkribPushNotifyEvt::kIid) return E_NOINTERFACE;
    *out = static_cast<ISkribPushNotifyEvt*>(this);
    // The caller gets a counted reference to this same object, so the sink shares the set of fans
    // with the other events.
    AddRef();
    return S_OK;
  }

  // ISkribPushNotifyEvt
  HRESULT OnNewFansPush(DWORD add, DWORD, DWORD actor, const std::set<DWORD>* targets) override {
    const DWORD self = Util::Contact::GetSelfUin();
    // Only others who follow the signed-in user count. With self 100, actor 200 and targets {100,
    // 300} the push is taken; with actor 100, or targets {300}, it is ignored.
    if (actor == self || !targets || !targets->count(self)) return S_OK;
    // True only if the set really changed: a repeated follow, or an unfollow by someone not in the
    // set, doesn't show the tip again.
    const bool changed = add ? fans_.insert(actor).second : fans_.erase(actor) > 0;
    if (changed) Refresh();
    return S_OK;
  }

  // ISkribTipStateEvt
  HRESULT OnClose(BSTR type, BOOL by_click, BOOL) override {
    if (CMVBSTR(type).View() != kTipType || fans_.empty()) return S_OK;
    if (by_click) FireReport(kClosedReport);
    // Closing by any means starts the count afresh: after a tip for three fans is closed, the next
    // follower is announced alone by nick, not as the fourth.
    fans_.clear();
    return S_OK;
  }
  HRESULT OnClickLink(BSTR) override { return S_OK; }
  HRESULT OnShow() override { return S_OK; }

  // IHostRouteListener
  HRESULT OnRoute(IMVData* route, DWORD_PTR cookie, IMVData* node) override {
    auto routes = Util::Core::GetService<IHostRouteService>();
    // With no fans pending there is no tip to answer for, so the route is neither passed on nor
    // finished here.
    if (!node || !routes || fans_.empty()) return S_OK;
    std::u16string label;
    node->Get(kLabel, &label);
    // A node with another label is passed on, so that other handlers of the route still get it.
    if (label != kTipType) return routes->RoutePass(route, cookie, node);
    FireReport(kLinkReport);
    DWORD destroy_first = 0;
    if (auto panel = Util::Core::GetService<IHostMainPanelService>())
      panel->GetValue(kDestroyFirstValue, &destroy_first);
    // The list opened is the signed-in user's own, not the page of the fan named in the tip.
    Util::Skrib::OpenRelationListPage(Util::Contact::GetSelfUin(), kFansList, destroy_first != 0);
    return routes->RouteDone(route, cookie, node);
  }

  // ISkribFrameCreateEvt: fans that came before the main frame are shown now.
  HRESULT OnCreate() override {
    // With an empty set this ends in CloseTip, not in a tip.
    Refresh();
    return S_OK;
  }

  // IMVCallbackKey: the account of the one new fan arrived.
  HRESULT OnCallback(LONG, UINT_PTR, IMVData*) override {
    // Still no usable nick, so nothing is shown; the next change of the set or a new main frame
    // makes Refresh ask again.
    if (NeedAccountInfo()) return E_FAIL;
    // The set may have changed while the fetch was running, so the tip follows its present
    // content: a second fan gives the count text, and an empty set closes the tip.
    ShowOrClose();
    return S_OK;
  }

 private:
  bool NeedAccountInfo() const {
    // Only the text for a single fan contains a nick; none or several need no account data.
    if (fans_.size() != 1) return false;
    CMVStringW account, nick;
    // An account that is found but has an empty nick or id still counts as missing.
    return !UtilSkrib::Account::QueryAccountIdAndNick(*fans_.begin(), account, nick) || nick.empty() || account.empty();
  }

  // Shows the tip at once when the data is there; otherwise it asks for the account and leaves the
  // showing to OnCallback.
  void Refresh() {
    if (!NeedAccountInfo()) {
      ShowOrClose();
      return;
    }
    auto records = Util::Core::GetService<IUserRecordService>();
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    if (!records || !uins) return;
    uins->Append(*fans_.begin());
    // Passing this as the callback key is what brings the answer to OnCallback.
    records->FetchAccountInfo(uins.get(), this, nullptr, nullptr);
  }

  void ShowOrClose() {
    const CMVBSTR type(kTipType);
    // Named so that the string lives through whichever event is fired below.
    ComPtr<IMVData> tip = fans_.empty() ? nullptr : Compose();
    // Reached with an empty set and also when Compose fails, so an outdated tip doesn't stay on
    // screen.
    if (!tip) {
      Fire(&ISkribMainFrameTipEvt::CloseTip, type.get());
      return;
    }
    Fire(&ISkribMainFrameTipEvt::ShowTip, type.get(), tip.get());
    // Sent at each showing, so a tip updated from one fan to two is reported twice.
    FireReport(kShownReport);
  }

  // Builds two text nodes, the message and then the link, and returns null if a part can't be
  // made. One fan gives the nick followed by a fixed text; three give the format string with Count
  // set to "3".
  ComPtr<IMVData> Compose() const {
    ComPtr<IMVData> tip = Util::Data::CreateMVData();
    ComPtr<IMVData> message = Util::Data::CreateMVData();
    ComPtr<IMVData> link = Util::Data::CreateMVData();
    ComPtr<IMVArray> nodes = Util::Data::CreateMVArray();
    if (!tip || !message || !link || !nodes) return nullptr;
    std::u16string text, link_text;
    if (fans_.size() == 1) {
      CMVStringW account, nick;
      if (!UtilSkrib::Account::QueryAccountIdAndNick(*fans_.begin(), account, nick)) return nullptr;
      text = nick + LoadPluginString(u"Skrib_NewFansPrompt_Text1");
      link_text = LoadPluginString(u"Skrib_NewFansPrompt_Link1");
    } else {
      CFmtString fmt;
      fmt.PropertyDWord(u"Count", static_cast<DWORD>(fans_.size()), u"%lu");
      text = fmt.DoFormat(LoadPluginString(u"Skrib_NewFansPrompt_TextFmt2"));
      link_text = LoadPluginString(u"Skrib_NewFansPrompt_Link2");
    }
    message->SetAs(u"wType", kTextNode);
    message->SetAs(u"strText", text);
    link->SetAs(u"wType", kTextNode);
    link->SetAs(u"strText", link_text);
    // The URL is no address but the tip type, which OnRoute expects to find as the label of the
    // clicked node.
    link->SetAs(u"strURL", std::u16string(kTipType));
    nodes->Append(message);
    nodes->Append(link);
    tip->SetObject<IMVArray>(u"arrNodeData", nodes.get());
    tip->SetAs(u"strRouteType", std::u16string(kTipType));
    return tip;
  }

  // Keyed by user number, so each follower counts once; it fills even before a main frame exists.
  std::set<DWORD> fans_;
  Subscription routes_;
  Subscription tips_, frames_;
};

SKRIB_OBJECT_ENTRY(CMyFansPromptLogic);
