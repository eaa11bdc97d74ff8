// The main frame's extension manager: the flag behind a buddy's name in the buddy
// list while he has a newest message the user has not seen, animated once for each
// new message, and kept fresh when newest messages are pushed.

#include <chrono>
#include <set>
#include <utility>

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/singleton.h"
#include "core/api/strings.h"
#include "core/notify/api/host_notify.h"
#include "core/openers/api/web_jumps.h"
#include "core/openers/api/web_openers.h"
#include "core/users/api/permission_api.h"
#include "core/users/api/user_api.h"
#include "host/api/buddy_skrib_info_mgr.h"
#include "host/api/newest_texts.h"
#include "host/api/ui_extension.h"
#include "host/mainframe/apply_queue.h"
#include "host/mainframe/entry_rules.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/os/clock.h"
#include "platform/services/contact.h"
#include "platform/services/host_value_service.h"
#include "platform/services/newest_msg_recorder.h"
#include "platform/services/push_notify_evt.h"
#include "timeline/api/msg_pump.h"
#include "ui/base/api/layout_loading.h"
#include "ui/shell/api/data_report.h"

namespace host {

namespace {

constexpr char16_t kFlagTag[] = u"CSkribMainFrameExtMgr::GetForwardFlagPropertiesInternal";
constexpr DWORD kTypeRebroadcast = 2, kTypePraise = 13;
constexpr DWORD kFlagDataReport = 0x80032B3;
constexpr char16_t kTimestampKind[] = u"timestamp";
constexpr char16_t kDefaultKind[] = u"default";

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<ComPtr<IMVArray>> kIcons{u"arIcons"};
inline constexpr Key<std::u16string> kToolTip{u"toolTip"};
inline constexpr Key<std::u16string> kText{u"text"};
inline constexpr Key<std::u16string> kTextToolTip{u"textToolTip"};
inline constexpr Key<std::u16string> kBizReportId{u"bizReportID"};
inline constexpr Key<bool> kNotice{u"bNotice"};
inline constexpr Key<bool> kForwardFlag{u"bForwardFlag"};
inline constexpr Key<DWORD> kTimeStamp{u"dwTimeStamp"};

constexpr DWORD kFeatureMicroblogPage = 66;
constexpr char16_t kHidePage[] = u"strHidePage";
constexpr char16_t kOpenUIMgr[] = u"strOpenUIMgr";

/// The frames of the flag's animation: up to the sixth picture and back.
constexpr int kFlashFrames[] = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};

// n must be a single digit, since it is turned into one character: 3 gives flash03.png. The frame
// table uses 1 to 6.
std::u16string FlashPicture(int n) {
  return GetResPathPrefix() + u"Skrib\\flash\\flash0" + std::u16string(1, static_cast<char16_t>(u'0' + n)) + u".png";
}

// Unlike ReadContextUin, this takes a stored 0 as found. A missing uin also returns 0, so a caller
// that must tell the two apart passes found.
DWORD ContextUin(IMVData* context, bool* found = nullptr) {
  DWORD uin = 0;
  const bool read = context && context->Get(kUin, &uin);
  if (found) *found = read;
  return uin == SkribNewest::kSelfPlaceholder ? Util::Contact::GetSelfUin() : uin;
}

/// Has the host ask the buddy's flag again, both kinds.
void RefreshFlag(DWORD uin) {
  // One record serves both notices. The kind strings are the ones GetForwardFlagProperties tells
  // apart: the timestamp kind is answered with the time, the default kind with pictures and texts.
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(kUin, uin);
  NotifyPluginCoreExtension(&HostExtPoint::kBuddyFlag, &HostExtPoint::kBuddyFlagConsumer, kDefaultKind, record.get());
  NotifyPluginCoreExtension(&HostExtPoint::kBuddyFlag, &HostExtPoint::kBuddyFlagConsumer, kTimestampKind, record.get());
}

}  // namespace

// Flag queries from the host arrive through flag_ and end in GetForwardFlagPropertiesInternal.
// Pushes, arriving messages and clicks never change the flag directly; they call RefreshFlag, and
// the host's next query works out the new state. The nested helper objects hold raw pointers into
// this object, which the destructor cuts.
class CSkribMainFrameExtMgr final : public CHostExtMgrBase<SkribPushNotifyDefaults<>> {
 public:
  static constexpr CLSID kClsid = "B22057B6-3DFD-4718-A069-66347D488A23"_guid;

  CSkribMainFrameExtMgr() {
    // These callbacks capture this, so they must be unbound before the manager goes; the host may
    // still hold the extension object.
    flag_->Bind({.data = [this](BSTR kind, IMVData* context,
                                IMVData** out) { return GetForwardFlagProperties(kind, context, out); },
                 .command = [this](int action, IMVData* context) { return OnBuddyListIconClick(action, context); }});
    // Both menus offer the same entry. Its callbacks are static and need no manager.
    for (CUIExtension* entry : {contact_list_.get(), buddy_menu_.get()}) {
      entry->Bind({.data = [](BSTR, IMVData* context, IMVData** out) { return GetEnterEntry(context, out); },
                   .command = [](int action, IMVData* context) { return OnEnterEntryClick(action, context); }});
    }
    SKLOG(3, u"COUNT_TIME", u"CSkribMainFrameExtMgr created:%lu", GetTickCount());
  }
  ~CSkribMainFrameExtMgr() override {
    // The subscriptions end first, so that no event reaches a manager that is being taken down.
    // The helpers are cut next, because others may hold references to them for longer than the
    // manager lives.
    pushes_.End();
    arrivals_events_.End();
    arrivals_->Cut();
    flag_->Unbind();
    contact_list_->Unbind();
    buddy_menu_->Unbind();
    tab_->Cut();
    apply_->Cut();
  }

  HRESULT OnExit() override {
    // The queue is stopped at exit, while apply_ keeps pointing to it until the destructor cuts
    // it.
    applies_.Stop();
    return S_OK;
  }

  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (point == HostExtPoint::kBuddyFlag) {
      // Tracing is optional: without the recorder the flag is handed out all the same.
      if (auto trace = Util::Core::GetSingleton<INewestMsgRecorder>()) trace->TraceFlagQuery();
      return Answer(static_cast<IHostExtensionItem*>(flag_.get()), out);
    }
    if (point == kMainPanelTabPoint) return Answer(static_cast<IHostTabExtension*>(tab_.get()), out);
    if (point == kApplyPoint) return Answer(static_cast<IHostApplyExtension*>(apply_.get()), out);
    if (point == HostExtPoint::kContactListMenu)
      return Answer(static_cast<IHostExtensionItem*>(contact_list_.get()), out);
    if (point == HostExtPoint::kBuddyMenu) return Answer(static_cast<IHostExtensionItem*>(buddy_menu_.get()), out);
    return E_NOINTERFACE;
  }

  HRESULT OnNewestMsgPush(IMVArray* uins) override {
    if (!uins) return S_OK;
    SKLOG(3, u"Skrib|notify", u"newest messages pushed for %lu buddies", uins->GetCount());
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      // An element that cannot be read as a uin is skipped and the rest are still refreshed.
      if (!uins->GetAt(i, &uin)) continue;
      SKLOG(3, u"Skrib|notify", u"buddy %lu", uin);
      RefreshFlag(uin);
    }
    return S_OK;
  }

 private:
  HRESULT GetForwardFlagProperties(BSTR kind, IMVData* context, IMVData** out) {
    if (!context) return E_INVALIDARG;
    const DWORD uin = ContextUin(context);
    // A null BSTR is a legal empty string, so it becomes an empty view here. Anything but the
    // exact word "timestamp", the empty kind included, is treated as the default kind.
    const std::u16string_view asked = kind ? std::u16string_view(kind, SysStringLen(kind)) : std::u16string_view();
    const BOOL timestamp = asked == kTimestampKind ? TRUE : FALSE;
    const HRESULT hr = GetForwardFlagPropertiesInternal(timestamp, uin, out);
    // Failed queries are traced as well, and out may be null among them, hence the test before it
    // is read.
    if (auto trace = Util::Core::GetSingleton<INewestMsgRecorder>())
      trace->TraceFlagResult(uin, timestamp, out ? *out : nullptr);
    return hr;
  }

  // Three outcomes matter to the host: S_OK with a record shows the flag, S_OK with a null *out
  // means there is none, and a failure code means that the query was refused. A record is built
  // only when the manager says to show, the tip text is held locally and the type is not
  // kTypePraise.
  HRESULT GetForwardFlagPropertiesInternal(BOOL timestamp, DWORD uin, IMVData** out) {
    if (!out) return E_INVALIDARG;
    SKLOG(3, kFlagTag, u"begin uin %lu", uin);
    const DWORD begin = GetTickCount();
    ComPtr<IBuddySkribInfoMgr> mgr;
    if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr) {
      SKLOG(3, kFlagTag, u"Util::Core::GetService(&pBuddySkribMgr) FAIL UIN DWUIN:%lu", uin);
      return E_FAIL;
    }
    BOOL show = FALSE;
    mgr->IsShowNewestMsgInBuddyList(uin, &show, TRUE);
    *out = nullptr;
    // Done before the early return below, because it is the buddies without a flag that may have
    // to wait for their message.
    NoteUnstored(mgr.get(), uin, show != FALSE);
    if (!show) return S_OK;
    CMVStringW tip;
    SkribNewest::GetNewestMsgTipText(uin, tip, nullptr, NewestPlace::kBuddyList);
    if (tip.empty()) {
      SKLOG(3, u"SKMsg|ZimoNewest", u"the newest message of %lu is not held locally", uin);
      return S_OK;
    }
    DWORD type = 0;
    SkribNewest::GetNewestMsgType(uin, &type, NewestPlace::kBuddyList);
    // *out is already null here, so this refusal differs from the "no flag" answers above only in
    // its result code.
    if (type == kTypePraise) return E_FAIL;

    ComPtr<IMVData> record = Util::Data::CreateMVData();
    DWORD newest = 0;
    // A failed read counts as time 0, whatever the call may have written.
    if (FAILED(mgr->GetNewestMsgTime(uin, &newest, NewestPlace::kBuddyList))) newest = 0;
    if (timestamp) {
      record->Set(kTimeStamp, newest);
      SKLOG(3, u"COUNT_TIME_SHOW", u"uin %lu time stamp %lu", uin, newest);
    } else {
      DWORD last = 0;
      // 0 stands for "never shown", which makes the test below animate the flag.
      if (FAILED(mgr->GetLastShowInBuddyTime(uin, &last))) last = 0;
      // The flag animates once for each new newest message and stays still afterwards.
      ComPtr<IMVArray> icons = Util::Data::CreateMVArray();
      // For example, with newest 1700 and last 1500 the eleven frames are sent and 1700 is stored.
      // The next query compares 1700 with 1700 and gets the single still picture.
      if (last == 0 || newest > last) {
        for (int frame : kFlashFrames) icons->Append(FlashPicture(frame));
        // Stored only after the comparison, and only for the default kind: a timestamp query
        // carries no pictures and must not use up the animation.
        mgr->SetLastShowInBuddyTime(uin, newest);
      } else {
        icons->Append(FlashPicture(1));
      }
      record->Set(kIcons, icons);
      record->Set(kToolTip, std::u16string(LoadPluginString(u"SkribUpdateTipInfo")));
      FireReport(u"73055B0C-E00D-4e24-86E7-70857EA48EEE");
      // Type 2 gets a lead text of its own, every other type that comes this far the public one.
      const char16_t* lead = type == kTypeRebroadcast ? u"Skrib_BuddylistTransshipmentl" : u"Skrib_BuddylistPublic";
      record->Set(kText, std::u16string(LoadPluginString(lead) + tip));
      record->Set(kTextToolTip, std::u16string(LoadPluginString(u"SkribUpdateTip_Title") + u"\n" + tip));
    }
    // A timestamp record has no icons, so it skips these three keys. The notice key follows from
    // the picture count: true for the eleven frames, false for the single still one.
    ComPtr<IMVArray> icons;
    if (record->Get(kIcons, &icons) && icons) {
      record->Set(kBizReportId, std::u16string(u"4005"));
      record->Set(kNotice, icons->GetCount() >= 2);
      record->Set(kForwardFlag, true);
    }
    *out = record.Detach();
    SKLOG(3, u"COUNT_TIME_FORTEST", u"flag of %lu took %lu ms", uin, GetTickCount() - begin);
    return S_OK;
  }

  // A buddy whose record names a newest message that the store lacks, or lacks what it quotes, waits for it: it may
  // come another way (a timeline's fetch), and no newest-message event names him then.
  void NoteUnstored(IBuddySkribInfoMgr* mgr, DWORD uin, bool shown) {
    // The buddy waits only when all of this holds: no flag is shown, a time could be read and is
    // not 0, and the message cannot be peeked. In every other case he is taken off the list, so
    // each flag query brings his entry up to date; repeated queries do no harm, as a set keeps him
    // once.
    DWORD time = 0;
    ComPtr<IMVData> msg;
    if (!shown && SUCCEEDED(mgr->GetNewestMsgTime(uin, &time, NewestPlace::kBuddyList)) && time != 0 &&
        !PeekNewestMsg(uin, NewestPlace::kBuddyList, msg.Put())) {
      unstored_.insert(uin);
    } else {
      unstored_.erase(uin);
    }
  }
  // Messages came into the store: the buddies waiting for theirs are asked again once it is there.
  void AskUnstoredAgain() {
    // The set is emptied and walked as a copy, because RefreshFlag can make the host query the
    // flag at once, and NoteUnstored then changes unstored_. Walking the member itself could leave
    // the loop with a dead iterator.
    const std::set<DWORD> waiting = std::exchange(unstored_, {});
    for (DWORD uin : waiting) {
      ComPtr<IMVData> msg;
      if (PeekNewestMsg(uin, NewestPlace::kBuddyList, msg.Put())) {
        RefreshFlag(uin);
      } else {
        // Still missing, so he waits for the next arrival.
        unstored_.insert(uin);
      }
    }
  }

  HRESULT OnBuddyListIconClick(int action, IMVData* context) {
    bool found = false;
    // The uin alone cannot show that the context was empty, since a missing one reads as 0; found
    // tells.
    const DWORD uin = ContextUin(context, &found);
    if (action != 0 || !found) return S_OK;
    shell::SendRBDataReport(kFlagDataReport, u"4005", 6, 4, 0, 0, 0, 0, 1);
    FireReport(u"7771F4EF-9709-4ee3-9824-8632822961B8");
    SkribNewest::OpenUserWebHomePage(uin, SkribNewest::kUserHomePage, u"im.buddylist.icon", TRUE, FALSE,
                                     NewestPlace::kBuddyList);
    // Comes after the page is opened, so that the host asks for the flag again once the visit has
    // been made.
    RefreshFlag(uin);
    return S_OK;
  }

  // The entry of a buddy: his microblog, an invitation when he has none, one's own for the user.
  static bool ShouldShowBuddyEntry(DWORD uin) {
    // A contact flag, the account's limit or the permission each hides the entry before any
    // registration is looked up.
    if (HostHidesEntriesOf(uin) || LimitedForReason1() || !SKPermission::API::IsShowSkribInZimo()) return false;
    const bool has = SKUser::API::IsRegSkrib(uin) != 0;
    // One of the two accounts is enough. With only the buddy registered the entry leads to his
    // page, with only the user registered it becomes an invitation, and with neither there is no
    // entry.
    if (!SKUser::API::IsRegSkrib(0) && !has) return false;
    BOOL show = TRUE;
    ComPtr<IBuddySkribInfoMgr> mgr;
    // Asked only for a registered buddy. show starts as TRUE, so a missing manager does not hide
    // the entry.
    if (has && GetBuddySkribInfoMgr(mgr.Put()) && mgr) mgr->IsNeedShowSkribInMiniCard(uin, &show);
    return show != FALSE;
  }
  static HRESULT GetEnterEntry(IMVData* context, IMVData** out) {
    if (!context || !out) return E_FAIL;
    *out = nullptr;
    DWORD uin = 0;
    if (!ReadContextUin(context, &uin) || !ShouldShowBuddyEntry(uin)) return S_OK;
    // Registration is tested first, so the user's own title appears only when his uin is
    // registered.
    const char16_t* key = !SKUser::API::IsRegSkrib(uin)        ? u"Skrib_InviteWin_TitleText"
                          : uin == Util::Contact::GetSelfUin() ? u"SkribOfficeName"
                                                               : u"SKRIB_ENTER_SKRIB";
    *out = MakeEntry(LoadPluginString(key)).Detach();
    return S_OK;
  }
  // A click without a buddy does nothing, as the buddy menu's does.
  static HRESULT OnEnterEntryClick(int action, IMVData* context) {
    if (action != 0) return S_OK;
    DWORD uin = 0;
    if (!ReadContextUin(context, &uin)) return E_FAIL;
    // Registration is asked again at the click instead of being remembered from the menu, so the
    // action fits the account's state at that moment.
    if (SKUser::API::IsRegSkrib(uin)) {
      FireReport(u"0x80022da");
      SKWeb::API::JumpUserSKHomePageUrl(uin, u"im.Skrib.board.people");
    } else {
      FireReport(u"54C4B43A-F6BF-46b9-B47B-ADDD9C01BF65");
      Skrib::URL::OpenInviteWebPage(u"im.Skrib.board.people");
    }
    return S_OK;
  }

  /// The main panel's tab: its right click opens the tab's menu.
  class CTab final : public com::Object<IHostTabExtension> {
   public:
    explicit CTab(CSkribMainFrameExtMgr* owner) : owner_(owner) {}
    // The host may keep the tab after the manager is gone. Once cut, a right click returns
    // E_UNEXPECTED instead of following a dangling pointer.
    void Cut() { owner_ = nullptr; }
    HRESULT OnTabCreated(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT OnTabSelected(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT OnTabLeft(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT OnTabRightClick(DWORD, DWORD) override { return owner_ ? owner_->OnTabRightClick() : E_UNEXPECTED; }

   private:
    CSkribMainFrameExtMgr* owner_;
  };

  HRESULT OnTabRightClick() {
    FireReport(u"0x8001ff1");
    auto menu = Util::LW::Create<ILWMenu>();
    if (!menu) return S_OK;
    // An empty icon means that the item is shown without one, as for hiding the page. The name is
    // what OnTabMenuCommand later compares.
    struct Item {
      const char16_t* name;
      const char16_t* text;
      std::u16string icon;
    };
    const Item items[] = {{kHidePage, u"MainPanel_TabButton_RClick_Menu_HidePage", {}},
                          {kOpenUIMgr, u"MainPanel_TabButton_RClick_Menu_OpenUIMgr",
                           GetResPathPrefix() + u"Skrib\\AreaPresentMgr_RBMenu.png"}};
    for (const Item& i : items) {
      ComPtr<ILWMenuItem> item;
      // An item that cannot be made is left out, and the menu still opens with the others.
      if (FAILED(menu->CreateItem(item.Put())) || !item) continue;
      item->SetName(i.name);
      item->SetText(LoadPluginString(i.text));
      if (!i.icon.empty()) item->SetIcon(i.icon);
      menu->AppendItem(item.get());
    }
    // The relay's callback captures this, so it is reset as soon as TrackPopup returns. A chosen
    // command therefore has to arrive while the popup is running.
    auto relay =
        lw::MakeControlEventRelay([this](DWORD, ILWElement*, IMVData* event) { return OnTabMenuCommand(event); });
    menu->SetCommandSink(relay.get(), ToId(ControlEvent::kMenuCommand));
    const POINT at = Util::LW::GetCursorPos();
    menu->TrackPopup(nullptr, at.x, at.y, 0, nullptr);
    lw::ResetRelay(relay.get());
    return S_OK;
  }

  HRESULT OnTabMenuCommand(IMVData* event) {
    // Without an event the name is empty and matches neither command.
    const std::u16string name = event ? event->Value(Key<std::u16string>{lw::menu_event::kName}) : u"";
    if (name == kHidePage) {
      // Feature 66 is the microblog's page in the host's main panel; 0 hides it.
      const DWORD off = 0;
      // MicroblogPageShown reads this same feature, so turning it off also removes the listen
      // entry from the buddy and contact-list menus. The entry made by GetEnterEntry does not
      // depend on it.
      if (auto features = Util::Core::GetService<IHostValueService>())
        features->SetValue(kFeatureMicroblogPage, 0, &off);
      FireReport(u"0x8001ff6");
      FireReport(u"0x800234d");
    } else if (name == kOpenUIMgr) {
      if (auto panels = Util::Core::GetService<IHostPanelManager>()) panels->OpenPanelManager(CMVBSTR(u"strKindOther"));
      FireReport(u"0x8001ff4");
    }
    return S_OK;
  }

  ComPtr<CUIExtension> flag_ = com::Make<CUIExtension>();
  ComPtr<CTab> tab_ = com::Make<CTab>(this);

  /// Hears messages come into the store.
  class CArrivals final : public com::Object<ISkribMsgPumpEvt> {
   public:
    explicit CArrivals(CSkribMainFrameExtMgr* owner) : owner_(owner) {}
    // Same rule as for the tab: a late event finds no owner and is ignored.
    void Cut() { owner_ = nullptr; }
    HRESULT OnRawMsgListUpdate(IMVArray*, IMVArray*, IMVData*) override { return S_OK; }
    HRESULT OnReadyMsgListUpdate(IMVArray* ready, IMVArray*, IMVData*) override {
      // An empty list brings nothing new, so the waiting buddies are not peeked again.
      if (owner_ && ready && ready->GetCount() > 0) owner_->AskUnstoredAgain();
      return S_OK;
    }

   private:
    CSkribMainFrameExtMgr* owner_;
  };
  // Declared ahead of the subscription that leads to it: members are built in order, so the set
  // exists before the first event can come in, and it is destroyed after the subscription.
  std::set<DWORD> unstored_;
  ComPtr<CArrivals> arrivals_ = com::Make<CArrivals>(this);
  Subscription arrivals_events_ = Listen<ISkribMsgPumpEvt>(arrivals_.get());

  /// The apply point's object: the protocol's requests go to the queue.
  class CApply final : public com::Object<IHostApplyExtension> {
   public:
    explicit CApply(CApplyQueue* queue) : queue_(queue) {}
    // After this a request is answered with E_UNEXPECTED, and the queue, a plain member of the
    // manager, is no longer touched.
    void Cut() { queue_ = nullptr; }
    HRESULT OnApply(BSTR app, BSTR kind, IMVData* params) override {
      return queue_ ? queue_->OnApply(app, kind, params) : E_UNEXPECTED;
    }

   private:
    CApplyQueue* queue_;
  };
  // Must stay above apply_, which takes its address and is released before it.
  CApplyQueue applies_;
  ComPtr<CApply> apply_ = com::Make<CApply>(&applies_);
  ComPtr<CUIExtension> contact_list_ = com::Make<CUIExtension>();
  ComPtr<CUIExtension> buddy_menu_ = com::Make<CUIExtension>();
  // Last on purpose in this order: a push can arrive as soon as it exists, and by then every other
  // member is built.
  Subscription pushes_ = Listen<ISkribPushNotifyEvt>(this);
};

}  // namespace host

using host::CSkribMainFrameExtMgr;
SKRIB_OBJECT_ENTRY(CSkribMainFrameExtMgr);
