/*
 * Builds the host's main panel: a header for the own account, a strip of tabs with a page behind
 * each, and the buddy list on the first page. OpenMainPanel shows the order of calls: Create, then
 * the own name and the buddies, then the panel service, the extensions' pages and Show. Select is
 * the one place that changes the page in front, for a click, a call or the last run's tab.
 * Callbacks registered with the core or a service hold a bare pointer to Impl, so Close cuts them
 * before the members go.
 */
#include "zimo/windows/main_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "core/api/main_panel_page.h"
#include "core/api/page_evt.h"
#include "platform/com/guid.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/full_screen.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/skin.h"
#include "platform/lw/api/snapshot.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/account_store.h"
#include "platform/services/buddy_groups.h"
#include "platform/services/contact.h"
#include "platform/services/extension_point.h"
#include "platform/services/host_download_service.h"
#include "platform/services/host_ext_mgr.h"
#include "platform/services/host_notify_hook.h"
#include "platform/services/host_value_service.h"
#include "platform/services/main_panel.h"
#include "platform/services/mv_core.h"
#include "platform/services/user_record_service.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/hall/api/hall_msg_pages.h"
#include "ui/shell/api/page_types.h"
#include "web/api/hot_events_page.h"
#include "zimo/core/host.h"
#include "zimo/core/host_core.h"
#include "zimo/services/host_panel_service.h"
#include "zimo/services/tip_switch.h"
#include "zimo/services/user_data_codec.h"
#include "zimo/windows/buddy_flags.h"
#include "zimo/windows/buddy_menu.h"
#include "zimo/windows/chat_window.h"
#include "zimo/windows/contact_card.h"
#include "zimo/windows/group_window.h"
#include "zimo/windows/mini_card.h"
#include "zimo/windows/music_place.h"
#include "zimo/windows/plugin_windows.h"
#include "zimo/windows/settings_window.h"

namespace zimo {
namespace {

constexpr char16_t kLayout[] = u"sysxtml:Zimo\\MainWindow.xml|MainWindow";
constexpr char16_t kRowLayout[] = u"sysxtml:Zimo\\MainWindow.xml|BuddyRow";
constexpr char16_t kGroupLayout[] = u"sysxtml:Zimo\\MainWindow.xml|BuddyGroup";
constexpr char16_t kTabPushed[] = u"sysres:Zimo\\Tab_Pushed.gft";
constexpr char16_t kBuddies[] = u"sysres:Zimo\\Tab_Buddies.png";
constexpr char16_t kBuddiesPushed[] = u"sysres:Zimo\\Tab_Buddies_Pushed.png";
constexpr char16_t kOnlineDot[] = u"sysres:Zimo\\Status_Online.png";
constexpr char16_t kOfflineDot[] = u"sysres:Zimo\\Status_Offline.png";
constexpr LONG kTabWidth = 40, kTabHeight = 32;
constexpr LONG kScreenX = 80, kScreenY = 60;
constexpr LONG kCascadeStep = 32;  // as far as the title bar is high, so that each title shows
constexpr LONG kTabTipGap = 4;
// The microblog plug-in's page, and the tip it has for putting its tab first.
constexpr GUID kMicroblogPage = "131ACFD0-56D6-4BEE-BC2E-56ED3FB8F03A"_guid;
constexpr CLSID kDragTabTip = "92A636F4-21F0-4C3F-AD72-200F9629CAAC"_guid;
constexpr DWORD kSettleMs = 3000;
// The host's own option that keeps the tab in front across runs: 0 for the contacts, else the first 32 bits of its
// page's id.
constexpr DWORD kLastTabOption = 0x10015;
// The host's own options that keep the panel's place across runs: its left and top edge on the screen, as 32 bits.
constexpr DWORD kPanelLeftOption = 0x10016, kPanelTopOption = 0x10017;
// A panel moved is kept where it came to rest this long after its last move, and at its close.
constexpr int kKeepPlaceMs = 1000;
// The part of the panel's top that must show on a screen for a kept place to be used again.
constexpr LONG kGrip = 32;
// A head's address names its picture of one size after it: this one is sharp in the header's 40 pixels.
constexpr char16_t kHeadSize[] = u"/100";
constexpr qint64 kPageWaitMs = 20000;  // a screenshot's page: how long its tab may take to come
constexpr int kPageStepMs = 50;

/// The More menu's switch of the remind tips.
constexpr char16_t kRemindTips[] = u"Remind tips";
// Stands in for the window system telling of another program's full-screen window.
constexpr char16_t kOtherFullScreen[] = u"Another program in full screen";

// Kind 0 is what is counted as another program. Since kind starts at -1, a full-screen state that
// leaves it unset gives false.
bool OtherProgramFullScreen() {
  int kind = -1;
  return Util::WinScreenStatus::IsInFullScreen(&kind, nullptr) && kind == 0;
}

/// The More menu's entry that shows the plug-in's hot topic list in its tab.
constexpr char16_t kHotTopics[] = u"Hot topics";

inline constexpr Key<std::u16string> kTexture{u"texture"};
inline constexpr Key<std::u16string> kToolTip{u"toolTip"};

std::u16string Text(const QString& s) { return s.toStdU16String(); }

}  // namespace

class MainWindow::Impl {
 public:
  explicit Impl(IMVCore* core) : core_(core) {}
  // Close runs while the members still exist; after an earlier Close it finds them empty, so both
  // ways of ending work.
  ~Impl() { Close(); }

  bool Create(int cascade);
  void KeptPlace(SIZE size, LONG* x, LONG* y);
  void KeepPlace();
  void SetSelf(std::u16string_view name, bool online);
  /// The server answered the ask for the own record, with `nick` or with nothing (empty).
  void SelfNameAnswered(std::u16string_view nick, std::u16string_view head, bool online);
  void FetchHead(std::u16string_view url);
  void ShowHead();
  void SetHeadFile(std::string path) {
    head_file_ = std::move(path);
    ShowHead();
  }
  void SetConnected(bool connected);
  void ShowStatusMenu();
  void OpenTagsWindow();
  void ShowMoreMenu();
  void OpenHotTopics();
  void OpenSettings() {
    // An earlier settings window is closed before its replacement is made, so that at most one is
    // open. The new one reports changes through RefreshPages, as they may make tabs come or go.
    if (settings_) settings_->Close();
    settings_ = std::make_unique<SettingsWindow>(core_.get(), [this] { RefreshPages(); });
    settings_->Open();
  }
  std::vector<DWORD> BuddyUins() const;
  GroupWindows* Groups() {
    // Made on first use, by the menu or by a caller from outside. A core that is no CHostCore is
    // passed on as null by the cast.
    if (!group_windows_) group_windows_ = std::make_unique<GroupWindows>(dynamic_cast<CHostCore*>(core_.get()));
    return group_windows_.get();
  }
  /// The first buddy with (or without) a microblog account; 0 when there is none.
  DWORD BuddyUin(bool with_account) const;
  void SetBuddies(const std::vector<Buddy>& buddies);
  void Show();
  void LoadPages();
  HRESULT AddPage(const GUID& page, IHostExtensionItem* item);
  void RemovePage(std::u16string_view page);
  void RefreshPages();
  HRESULT Select(std::u16string_view page, DWORD how);
  ILWWindow* ShowTabTip(std::u16string_view page, REFCLSID tip);
  bool CanShowTabTip(std::u16string_view page) const;
  void FetchSelfName(DWORD uin);
  void Close();

  // One tab with the page behind it. item stays null for the buddy page, which comes from the
  // layout; for an extension's page it keeps the extension object alive along with its content.
  struct Page {
    std::u16string id;
    ComPtr<ILWButton> tab;
    ComPtr<ILWFrame> content;
    ComPtr<IHostExtensionItem> item;
  };
  RECT TabTipPlace(const Page& shown, SIZE size) const;
  void FollowTabTip();
  // The pointer leads into pages_, so it must not be kept across a call that adds, removes or
  // moves a page.
  const Page* FindPage(std::u16string_view id) const {
    for (const Page& p : pages_)
      if (p.id == id) return &p;
    return nullptr;
  }
  // The page in front reports how it was chosen, another page in the strip is just shown, and an
  // unknown id is absent.
  DWORD StateOf(std::u16string_view id) const {
    if (!FindPage(id)) return kTabAbsent;
    return id == active_ ? active_how_ : DWORD{kTabShown};
  }
  HRESULT MoveFirst(std::u16string_view id);
  LONG IndexOf(std::u16string_view id) const {
    for (size_t i = 0; i < pages_.size(); ++i)
      if (pages_[i].id == id) return static_cast<LONG>(i);
    return -1;
  }

  ComPtr<ILWWindow> window_;
  // Stays set after the user has closed the tip, until Close. CanShowTabTip tests it, so a panel
  // shows at most one tip in its life.
  ComPtr<ILWWindow> tab_tip_;
  std::u16string tab_tip_page_;  // the page whose tab the tip points at
  std::u16string active_;
  DWORD active_how_ = kTabSelectedAtStart;
  std::optional<DWORD> kept_tab_;  // the tab that was in front when the last run ended, until its page comes

 private:
  void Notify(HRESULT (IActivePageEvt::*call)(BSTR), std::u16string_view page);
  ComPtr<ILWElement> Load(const char16_t* ref, ILWElement* parent);
  void Listen(IUnknown* control, std::function<void()> fn);
  void ListenRightClick(ILWFrame* row, DWORD uin, const std::u16string& name);
  void OpenChat(DWORD uin, const std::u16string& name);
  void ListenCard(ILWFrame* row, const Buddy& buddy);
  void NotifyPointerLeft();
  void BuildBuddyRows();
  void PostBuddyRows();

  void ShowStatus();

  ComPtr<IMVCore> core_;
  bool online_ = false;
  // Starts as true, so that the first SetConnected(true) is no change and does not by itself ask
  // for the own name.
  bool connected_ = true;
  std::u16string self_name_;
  ComPtr<ILWStatic> name_, status_;
  ComPtr<ILWButton> more_;
  ComPtr<ILWImageStatic> dot_;
  ComPtr<ILWPanel> strip_, list_;
  ComPtr<ILWFrame> pages_frame_;
  std::vector<Page> pages_;
  // Holds the items whose page is not wanted now too, so that RefreshPages can ask them again
  // later.
  std::vector<std::pair<GUID, ComPtr<IHostExtensionItem>>> items_;  // every page offered, shown or not
  std::vector<ComPtr<ILWControlEventListener>> relays_;
  std::vector<ComPtr<ILWFrameListener>> row_relays_, tab_relays_;
  std::vector<Buddy> buddies_;
  bool rows_owed_ = false;  // the buddies' rows wait for the first paint or for their page
  bool rows_posted_ = false;
  bool shown_ = false;
  QObject later_;       // what waits for the next turn of the loop goes with the window
  QTimer place_timer_;  // keeps the place the panel was moved to once it rests

 public:
  std::unique_ptr<BuddyFlags> flags_;
  std::unique_ptr<ChatWindows> chats_;

 private:
  ComPtr<ILWFrameListener> pointer_left_;
  ComPtr<IUnknown> tab_mgr_;
  ComPtr<IUnknown> page_notify_;
  ComPtr<IUnknown> self_name_sink_;
  ComPtr<ILWImageStatic> avatar_;
  std::string head_file_;
  ComPtr<IUnknown> head_sink_;  // the download of the own head under way
  DWORD self_uin_ = 0;
  bool self_name_open_ = false;  // the server has not answered the last ask for the own record
  bool self_named_ = false;      // the nick above the status is the server's

 public:
  std::unique_ptr<SettingsWindow> settings_;
  std::unique_ptr<PluginWindows> plugin_windows_;  // what the "More" menu and the header's tag open
  std::unique_ptr<MusicPlace> music_;              // the mini player when no page shows it
  std::unique_ptr<GroupWindows> group_windows_;    // the groups' windows, from the same menu
  std::unique_ptr<MiniCard> mini_card_;            // over the buddy the pointer rests on
  std::unique_ptr<ContactCard> contact_card_;      // opened from a mini card's name
  std::function<void(DWORD)> choose_status_;
  // Called at most once, from Close, which empties it before the call.
  std::function<void()> on_close_;
};

namespace {

class TabButton final : public com::Object<IMainPanelTabButton> {
 public:
  TabButton(MainWindow::Impl* owner, std::u16string page) : owner_(owner), page_(std::move(page)) {}
  HRESULT GetTabState(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = owner_ ? owner_->StateOf(page_) : DWORD{kTabAbsent};
    return S_OK;
  }

 private:
  MainWindow::Impl* owner_;
  std::u16string page_;
};

// Registered with the core while the window is open; Cut() when it closes.
class TabManager final : public com::Object<IMainPanelTabMgr> {
 public:
  explicit TabManager(MainWindow::Impl* owner) : owner_(owner) {}
  void Cut() { owner_ = nullptr; }

  HRESULT GetTabButton(BSTR page, IMainPanelTabButton** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const std::u16string id = page ? std::u16string(page, SysStringLen(page)) : std::u16string();
    // S_FALSE counts as success for SUCCEEDED, so a caller has to look at the pointer too: it is
    // null when the panel has no such tab or is closed.
    if (!owner_ || !owner_->FindPage(id)) return S_FALSE;
    *out = com::Make<TabButton>(owner_, id).Detach();
    return S_OK;
  }
  HRESULT GetTabIndex(BSTR page, LONG* out) override {
    // An unknown page, a null id and a closed panel alike give -1, and the call still succeeds.
    if (!out) return E_POINTER;
    *out = owner_ && page ? owner_->IndexOf(std::u16string(page, SysStringLen(page))) : -1;
    return S_OK;
  }
  HRESULT SelectTab(BSTR page) override {
    if (!owner_ || !page) return E_FAIL;
    return owner_->Select(std::u16string(page, SysStringLen(page)), kTabSelectedByCode);
  }
  HRESULT FirstTabButton(BSTR page) override {
    if (!owner_ || !page) return E_FAIL;
    return owner_->MoveFirst(std::u16string(page, SysStringLen(page)));
  }

 private:
  MainWindow::Impl* owner_;
};

// Hears an extension's notification that its page changed; Cut() when the window closes.
class PageNotify final : public com::Object<IHostExtensionNotify> {
 public:
  explicit PageNotify(MainWindow::Impl* owner) : owner_(owner) {}
  void Cut() { owner_ = nullptr; }
  HRESULT OnNotify(REFGUID, REFGUID, LPCWSTR, IMVData*) override {
    // The notification's arguments are not read: each known page is asked again, whichever of them
    // changed.
    if (owner_) owner_->RefreshPages();
    return S_OK;
  }

 private:
  MainWindow::Impl* owner_;
};

// The own account's record from the server: its nick becomes the name above the status.
class SelfNameSink final : public com::Object<IMVCallbackKey> {
 public:
  SelfNameSink(MainWindow::Impl* owner, DWORD uin) : owner_(owner), uin_(uin) {}
  void Cut() { owner_ = nullptr; }
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData* reply) override {
    std::u16string nick, head;
    ComPtr<IMVArray> accounts = reply ? reply->Value(kUinInfoList) : nullptr;
    // Records of other accounts are passed over. A matching record without a nick still gives its
    // head, and the search goes on in case a later one has a nick.
    for (DWORD i = 0; owner_ && result == CALLBACK_RESULT_SUCCEED && accounts && i < accounts->GetCount(); ++i) {
      ComPtr<IMVData> account;
      if (!accounts->GetAt(i, &account) || !account || account->Value(AccountKey::kUin) != uin_) continue;
      nick = account->Value(AccountKey::kNick);
      head = account->Value(HostUserKey::kHeadUrl);
      if (!nick.empty()) break;
    }
    // Called with empty texts for a failed answer too, because SelfNameAnswered must note that the
    // ask is over. Without that SetConnected would not ask again.
    if (owner_) owner_->SelfNameAnswered(nick, head, Util::Contact::IsOnline(uin_));
    return S_OK;
  }

 private:
  MainWindow::Impl* owner_;
  DWORD uin_;
};

// The download of the own head: it is shown once it is there whole.
class HeadSink final : public com::Object<IHostDownloadTaskCallback> {
 public:
  HeadSink(MainWindow::Impl* owner, std::string fetched, std::string kept)
      : owner_(owner), fetched_(std::move(fetched)), kept_(std::move(kept)) {}
  void Cut() { owner_ = nullptr; }
  HRESULT OnTaskCreated(UINT64) override { return S_OK; }
  HRESULT OnTaskStarted(UINT64) override { return S_OK; }
  HRESULT OnTaskProgress(UINT64, UINT64, UINT64) override { return S_OK; }
  // QFile::rename does not overwrite, so the kept head is removed just before the fetched one
  // takes its name. The removal comes after the tests for success and for the fetched file.
  HRESULT OnTaskComplete(UINT64, DWORD error) override {
    // The kept head is replaced whole, so that a failed download leaves the last one.
    const bool ok = error == kDownloadOk && QFile::exists(QString::fromStdString(fetched_)) &&
                    (!QFile::exists(QString::fromStdString(kept_)) || QFile::remove(QString::fromStdString(kept_))) &&
                    QFile::rename(QString::fromStdString(fetched_), QString::fromStdString(kept_));
    // Whatever step failed, the partly fetched file goes.
    if (!ok) QFile::remove(QString::fromStdString(fetched_));
    // The files are swapped even after Cut, so a download that ends late still serves the next
    // run; the panel is just not told.
    if (ok && owner_) owner_->ShowHead();
    return S_OK;
  }
  HRESULT OnTaskRemoved(UINT64) override { return S_OK; }

 private:
  MainWindow::Impl* owner_;
  std::string fetched_, kept_;
};

}  // namespace

ComPtr<ILWElement> MainWindow::Impl::Load(const char16_t* ref, ILWElement* parent) {
  ILWElement* made = nullptr;
  // On success the caller's pointer takes over the reference that the raw call returned, without
  // adding another.
  if (FAILED(Util::LW::RawCreateLWElementByXtml(ref, &made, parent, {}, 0))) return nullptr;
  return ComPtr<ILWElement>::Adopt(made);
}

// A buddy's row opens the chat with him on a double click, and offers the chat and
// the extensions' entries for him on a right click.
void MainWindow::Impl::ListenRightClick(ILWFrame* row, DWORD uin, const std::u16string& name) {
  auto host = QueryAs<ILWListenerHost>(row);
  if (!host) return;
  // The number and the name are copied into the relay, which is called long after the buddy passed
  // in may have gone.
  auto relay = lw::MakeFrameRelay([this, uin, name](ILWElement*, LWEvent* event, BOOL*, LRESULT*) {
    if (event && event->id == FrameEvent::kRightClick) {
      ShowBuddyMenu(dynamic_cast<CHostCore*>(core_.get()), window_.get(), uin,
                    [this, uin, name] { OpenChat(uin, name); });
    } else if (event && event->id == FrameEvent::kDoubleClick) {
      OpenChat(uin, name);
    }
    return S_OK;
  });
  host->AddListener(relay.get());
  // Kept so that BuildBuddyRows and Close can reset the relay before its row goes.
  row_relays_.push_back(relay);
}

// Resting on a buddy's row opens his mini card beside the panel; leaving it lets the card go.
void MainWindow::Impl::ListenCard(ILWFrame* row, const Buddy& buddy) {
  auto host = QueryAs<ILWListenerHost>(row);
  if (!host) return;
  // The bare row pointer stays good because BuildBuddyRows resets these relays before it destroys
  // the rows. Keep that order.
  auto relay = lw::MakeFrameRelay([this, row, buddy](ILWElement* sender, LWEvent* event, BOOL*, LRESULT*) {
    if (!event) return S_OK;
    if (event->id == FrameEvent::kPointerRest) {
      RECT at{}, panel{};
      row->GetWindowPos(&at);
      window_->GetWindowRect(&panel);
      // One card serves all rows: it is made at the first rest and opened anew for each buddy. The
      // contact card behind its name is made in the same way, at its first use.
      if (!mini_card_) {
        auto* core = dynamic_cast<CHostCore*>(core_.get());
        mini_card_ = std::make_unique<MiniCard>(
            core, [this, core](DWORD uin, const std::u16string& name, const std::u16string& signature) {
              if (!contact_card_) contact_card_ = std::make_unique<ContactCard>(core);
              contact_card_->Open(uin, name, signature);
            });
      }
      // The row's top is added to the panel's top, and the card stands 4 pixels off the right
      // edge. A panel with its right at 380 and its top at 60, and a row at 200, give the point
      // 384, 260.
      mini_card_->Open(buddy.uin, buddy.name, buddy.signature, POINT{panel.right + 4, panel.top + at.top});
    } else if (event->id == FrameEvent::kMouseLeave && mini_card_ && sender == QueryAs<ILWElement>(row).get()) {
      // The test of the sender lets the card go when the row itself is left; a leave event from
      // another element is ignored.
      mini_card_->RowLeft();
    }
    return S_OK;
  });
  host->AddListener(relay.get());
  row_relays_.push_back(relay);
}

void MainWindow::Impl::OpenChat(DWORD uin, const std::u16string& name) {
  if (!chats_) chats_ = std::make_unique<ChatWindows>(dynamic_cast<CHostCore*>(core_.get()));
  chats_->Open(uin, name);
}

void MainWindow::Impl::Listen(IUnknown* control, std::function<void()> fn) {
  auto events = QueryAs<ILWControlEvents>(control);
  // A control without events is passed over, so its click simply does nothing.
  if (!events) return;
  auto relay = lw::MakeControlEventRelay([fn = std::move(fn)](DWORD, ILWElement*, IMVData*) {
    fn();
    return S_OK;
  });
  events->AdviseEvent(ToId(ControlEvent::kClick), relay.get());
  relays_.push_back(relay);
}

bool MainWindow::Impl::Create(int cascade) {
  window_ = Util::LW::Create<ILWWindow>();
  if (!window_) return false;
  // Points at the window made above, so that the layout is built into it. The parts are then
  // looked up in that same window.
  ILWElement* target = window_.get();
  if (FAILED(Util::LW::RawCreateLWElementByXtml(kLayout, &target, nullptr, {}, 0))) return false;
  ILWFrame* self = window_.get();
  ComPtr<ILWButton> buddies_tab;
  ComPtr<ILWFrame> buddy_page;
  lw::FindChildAs(self, u"SelfName", &name_);
  lw::FindChildAs(self, u"SelfStatus", &status_);
  lw::FindChildAs(self, u"SelfAvatar", &avatar_);
  lw::FindChildAs(self, u"SelfStatusDot", &dot_);
  lw::FindChildAs(self, u"TabStrip", &strip_);
  lw::FindChildAs(self, u"BuddyList", &list_);
  lw::FindChildAs(self, u"Pages", &pages_frame_);
  lw::FindChildAs(self, u"TabBuddies", &buddies_tab);
  lw::FindChildAs(self, u"BuddyPage", &buddy_page);
  // These parts are required, as later code uses some of them without a test. The avatar and the
  // settings, tags and More buttons may be missing, and are tested before use.
  if (!name_ || !status_ || !dot_ || !strip_ || !list_ || !pages_frame_ || !buddies_tab || !buddy_page) {
    Util::LW::Log(1, u"main window: the layout lacks a part");
    return false;
  }
  SIZE size{};
  window_->GetSize(&size);
  // Panel 2 of a cascade starts at 80 + 2 * 32 = 144 across and 60 + 2 * 32 = 124 down.
  LONG x = kScreenX + cascade * kCascadeStep, y = kScreenY + cascade * kCascadeStep;
  place_timer_.setSingleShot(true);
  // Connected before the window exists, as its first moves may already start the timer. later_ as
  // the context ends the connection when it is destroyed.
  QObject::connect(&place_timer_, &QTimer::timeout, &later_, [this] { KeepPlace(); });
  // The first host's panel comes back where it stood at the end of the last run; a second one cascades from it.
  if (cascade == 0) KeptPlace(size, &x, &y);
  if (FAILED(window_->Create(nullptr, RECT{x, y, x + size.cx, y + size.cy}, kWindowNormal))) return false;
  window_->SetTitle(u"Zimo");
  pointer_left_ = lw::MakeFrameRelay([this](ILWElement* sender, LWEvent* e, BOOL*, LRESULT*) {
    // The comparison keeps events of other elements from being taken for the window's own: a
    // pointer leaving a child has not left the panel.
    if (!e || sender != QueryAs<ILWElement>(window_.get()).get()) return S_OK;
    if (e->id == FrameEvent::kMouseLeave) NotifyPointerLeft();
    if (e->id == FrameEvent::kWindowMoved) {
      FollowTabTip();
      // Each move starts the wait anew, so a drag is written once after it rests and not at each
      // step.
      place_timer_.start(kKeepPlaceMs);
    }
    // Posted rather than built here, so that the element tree does not change in the middle of a
    // paint.
    if (e->id == FrameEvent::kPaint && rows_owed_) PostBuddyRows();
    return S_OK;
  });
  if (auto host = QueryAs<ILWListenerHost>(window_.get())) host->AddListener(pointer_left_.get());
  // Goes in before Select is called below, which would otherwise not find it. RemovePage refuses
  // this page, so there is one to fall back to when another goes.
  pages_.push_back(Page{kBuddyPage, buddies_tab, buddy_page, nullptr});
  Listen(buddies_tab.get(), [this] { Select(kBuddyPage, kTabSelected); });
  ComPtr<ILWButton> settings;
  if (lw::FindChildAs(self, u"SettingsBtn", &settings)) {
    Listen(settings.get(), [this] { OpenSettings(); });
  }
  ComPtr<ILWButton> tags;
  if (lw::FindChildAs(self, u"TagsBtn", &tags)) Listen(tags.get(), [this] { OpenTagsWindow(); });
  if (lw::FindChildAs(self, u"MoreBtn", &more_)) Listen(more_.get(), [this] { ShowMoreMenu(); });
  Listen(status_.get(), [this] { ShowStatusMenu(); });
  // Chosen as at the start, so that Select does not write the contacts over the kept tab, which is
  // read just after this.
  Select(kBuddyPage, kTabSelectedAtStart);
  ComPtr<IHostValueService> options;
  DWORD kept = 0;
  if (core_ && SUCCEEDED(core_->QueryService(IHostValueService::kIid, options.PutVoid())) && options &&
      SUCCEEDED(options->QueryValue(kLastTabOption, 0, &kept)) && kept != 0) {
    // Waits here until AddPage meets the page with these bits, or until another tab is chosen.
    kept_tab_ = kept;
  }
  if (core_) {
    auto mgr = com::Make<TabManager>(this);
    // Stored by way of the interface it is registered for. Close casts back along the same path
    // and hands the core this same pointer to unregister.
    tab_mgr_ = ComPtr<IUnknown>(static_cast<IMainPanelTabMgr*>(mgr.get()));
    core_->RegisterExtension(IMainPanelTabMgr::kIid, GUID_NULL, 0, tab_mgr_.get());
    auto notify = com::Make<PageNotify>(this);
    page_notify_ = ComPtr<IUnknown>(static_cast<IHostExtensionNotify*>(notify.get()));
    core_->RegisterExtension(kMainPanelPagePoint, GUID_NULL, 0, page_notify_.get());
    music_ = std::make_unique<MusicPlace>(core_.get(), window_.get());
    // Chats that the plug-in opens show in the panel's chat windows too.
    chats_ = std::make_unique<ChatWindows>(dynamic_cast<CHostCore*>(core_.get()));
  }
  return true;
}

void MainWindow::Impl::SetSelf(std::u16string_view name, bool online) {
  // Without a built window the call is dropped, name and status included, so Create has to come
  // first.
  if (!name_) return;
  self_name_ = std::u16string(name);  // `name` may be a view of the name kept before
  name_->SetText(self_name_);
  online_ = online;
  ShowStatus();
}

void MainWindow::Impl::SetConnected(bool connected) {
  // A panel opened before the server was there asks for the own name again when it comes.
  const bool came = connected && !connected_;
  connected_ = connected;
  // Asks when the server has just come, an account is known, no nick has come from the server and
  // no ask is open. A connection that drops and returns after the nick was set therefore asks
  // nothing.
  if (came && self_uin_ && !self_named_ && !self_name_open_) FetchSelfName(self_uin_);
  if (name_) ShowStatus();
}

// Online as chosen is only true while the server is there; until then the host is connecting.
void MainWindow::Impl::ShowStatus() {
  // The chosen status goes first: offline reads "Offline" with or without a server. Online without
  // a server reads "Connecting…" and keeps the offline dot.
  status_->SetText(!online_ ? u"Offline" : connected_ ? u"Online" : u"Connecting…");
  dot_->SetImage(online_ && connected_ ? kOnlineDot : kOfflineDot);
}

void MainWindow::Impl::SelfNameAnswered(std::u16string_view nick, std::u16string_view head, bool online) {
  // Cleared before the early return below, so that an answer without a nick can be followed by
  // another ask at the next connection.
  self_name_open_ = false;
  if (!head.empty()) FetchHead(head);
  if (nick.empty()) return;
  Util::Contact::SetPublicName(Util::Contact::GetSelfUin(), std::u16string(nick));
  // Set for a nick from the server, not for one kept from the last run, so a kept name does not
  // stop SetConnected from asking.
  self_named_ = true;
  SetSelf(nick, online);
}

void MainWindow::Impl::FetchHead(std::u16string_view url) {
  ComPtr<IHostDownloadService> downloads;
  // Without a path to keep the head under, nothing is fetched, so SetHeadFile has to be called
  // before FetchSelfName.
  if (head_file_.empty() || !core_ || FAILED(core_->QueryService(IHostDownloadService::kIid, downloads.PutVoid())) ||
      !downloads) {
    return;
  }
  // Fetched beside the kept head under its own name: own_head comes in as own_head.part, and
  // HeadSink renames it when it is complete. The old head stays usable during the download.
  const std::string fetched = head_file_ + ".part";
  ComPtr<IMVData> params = Util::Data::CreateMVData();
  params->Set(kDownloadUrl, std::u16string(url) + kHeadSize);
  params->Set(kDownloadFileName, QString::fromStdString(fetched).toStdU16String());
  auto sink = com::Make<HeadSink>(this, fetched, head_file_);
  UINT64 task = 0;
  if (FAILED(downloads->StartDownloadEx(0, 0, params.get(), sink.get(), &task))) return;
  // The earlier sink is cut after the new download has started; if the start fails, the earlier
  // download can still show its head.
  if (head_sink_) static_cast<HeadSink*>(static_cast<IHostDownloadTaskCallback*>(head_sink_.get()))->Cut();
  head_sink_ = ComPtr<IUnknown>(static_cast<IHostDownloadTaskCallback*>(sink.get()));
}

void MainWindow::Impl::ShowHead() {
  // Reached from SetHeadFile, where the file is the head of an earlier run and may not exist yet,
  // and from HeadSink after a new one has arrived.
  if (!avatar_ || head_file_.empty() || !QFile::exists(QString::fromStdString(head_file_))) return;
  avatar_->SetStretch(TRUE);
  avatar_->SetImage(QString::fromStdString(head_file_).toStdU16String());
}

void MainWindow::Impl::FetchSelfName(DWORD uin) {
  // Kept before anything can fail, so that SetConnected can ask again for this account once the
  // server is there.
  self_uin_ = uin;
  // The name the host already knows (e.g. kept from the last run) stands until the server answers.
  ComPtr<IHostAccountStore> accounts;
  ComPtr<IMVData> kept;
  if (core_ && uin &&
      SUCCEEDED(core_->CreateInstance(IHostAccountStore::kIid, IHostAccountStore::kIid, accounts.PutVoid())) &&
      accounts && SUCCEEDED(accounts->QueryRecord(uin, kAccountRecord, kept.Put())) && kept) {
    const std::u16string nick = kept->Value(AccountKey::kNick);
    // Sets the name without setting self_named_: the server is still asked and its nick replaces
    // this one.
    if (!nick.empty()) SetSelf(nick, online_);
  }
  ComPtr<IUserRecordService> records;
  if (!core_ || !uin || FAILED(core_->QueryService(IUserRecordService::kIid, records.PutVoid())) || !records) return;
  auto sink = com::Make<SelfNameSink>(this, uin);
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(uin);
  if (FAILED(records->FetchAccountInfo(uins.get(), sink.get(), nullptr, nullptr))) return;
  self_name_open_ = true;
  // The earlier ask is cut, so that a late answer to it cannot overwrite the answer to this one.
  if (self_name_sink_) static_cast<SelfNameSink*>(static_cast<IMVCallbackKey*>(self_name_sink_.get()))->Cut();
  self_name_sink_ = ComPtr<IUnknown>(static_cast<IMVCallbackKey*>(sink.get()));
}

void MainWindow::Impl::OpenTagsWindow() {
  if (!plugin_windows_) plugin_windows_ = std::make_unique<PluginWindows>(core_.get());
  plugin_windows_->OpenMyTags(window_.get());
}

// The plug-in's windows that only the host opens.
void MainWindow::Impl::ShowMoreMenu() {
  auto menu = Util::LW::Create<ILWMenu>();
  if (!menu || !more_) return;
  for (const char16_t* text :
       {PluginWindows::kLanding, PluginWindows::kLandingMessages, PluginWindows::kPeople, PluginWindows::kPersonHall,
        PluginWindows::kJustLooking, PluginWindows::kHotEventsFirst, PluginWindows::kAreaService, PluginWindows::kLists,
        PluginWindows::kListMembers, kHotTopics, PluginWindows::kInviteFrame, PluginWindows::kFoundUser,
        PluginWindows::kFellowUsers, kRemindTips, kOtherFullScreen}) {
    ComPtr<ILWMenuItem> item;
    if (FAILED(menu->CreateItem(item.Put())) || !item) continue;
    // The text is the item's name as well, and the chosen name is what the handler below gets. Two
    // entries with the same text could therefore not be told apart.
    item->SetName(text);
    item->SetText(text);
    // Compares addresses, which works because the loop runs over the constants themselves. In the
    // handler below `chosen` is a string, so there the contents are compared.
    if (text == kRemindTips) {
      auto* core = dynamic_cast<CHostCore*>(core_.get());
      item->SetChecked(core && core->tips_on() ? TRUE : FALSE);
    }
    if (text == kOtherFullScreen) item->SetChecked(OtherProgramFullScreen() ? TRUE : FALSE);
    menu->AppendItem(item.get());
  }
  // Also makes group_windows_, which the handler then uses directly.
  Groups()->AppendMenuItems(menu.get());
  auto relay = lw::MakeControlEventRelay([this](DWORD, ILWElement*, IMVData* record) {
    const std::u16string chosen = record ? record->Value(Key<std::u16string>{lw::menu_event::kName}) : u"";
    // Groups are tried first. When one takes the entry the handler ends here, so a group's entry
    // opens no plug-in window.
    if (group_windows_ && group_windows_->Choose(chosen, window_.get())) return S_OK;
    if (!plugin_windows_) plugin_windows_ = std::make_unique<PluginWindows>(core_.get());
    if (chosen == PluginWindows::kLanding) plugin_windows_->OpenLanding(window_.get());
    if (chosen == PluginWindows::kLandingMessages) plugin_windows_->OpenLandingMessages(window_.get());
    if (chosen == PluginWindows::kPeople) plugin_windows_->OpenPeople(window_.get(), BuddyUins());
    if (chosen == PluginWindows::kPersonHall)
      plugin_windows_->OpenPage(window_.get(), CLSID_SkribPersonHallPageCtrl, PluginWindows::kPersonHall);
    if (chosen == PluginWindows::kJustLooking)
      plugin_windows_->OpenPage(window_.get(), CLSID_JustLookingPageCtrl, PluginWindows::kJustLooking);
    if (chosen == PluginWindows::kHotEventsFirst)
      plugin_windows_->OpenPage(window_.get(), CLSID_SkribHotEventsPageCtrl, PluginWindows::kHotEventsFirst);
    if (chosen == PluginWindows::kAreaService) plugin_windows_->OpenAreaService(window_.get());
    if (chosen == PluginWindows::kLists) {
      RECT at{};
      QueryAs<ILWFrame>(more_.get())->GetRect(&at);
      plugin_windows_->ShowListEntry(at.right, at.bottom);
    }
    if (chosen == PluginWindows::kListMembers) plugin_windows_->OpenListMembers(window_.get());
    if (chosen == kHotTopics) OpenHotTopics();
    // The new state is the opposite of what is asked at this moment, the same question that set
    // the entry's check mark.
    if (chosen == kOtherFullScreen) Util::WinScreenStatus::SetOtherProgramFullScreen(!OtherProgramFullScreen());
    if (chosen == kRemindTips) {
      if (auto* core = dynamic_cast<CHostCore*>(core_.get())) NotifyTipSwitch(*core, !core->tips_on());
    }
    if (chosen == PluginWindows::kInviteFrame) plugin_windows_->OpenInviteFrame(window_.get(), BuddyUin(false));
    if (chosen == PluginWindows::kFoundUser) plugin_windows_->OpenFoundUser(window_.get(), BuddyUin(true));
    if (chosen == PluginWindows::kFellowUsers) plugin_windows_->OpenFellowUsers(window_.get(), BuddyUins());
    return S_OK;
  });
  menu->SetCommandSink(relay.get(), ToId(ControlEvent::kMenuCommand));
  RECT r{};
  QueryAs<ILWFrame>(more_.get())->GetRect(&r);
  menu->TrackPopup(window_.get(), r.left, r.bottom, 0, nullptr);
  // The command has to arrive while TrackPopup runs, as the relay is reset as soon as that call
  // returns. The relay itself is local and is not kept in relays_.
  lw::ResetRelay(relay.get());
}

// The plug-in's tab in front, and its page event asks for the hot topic list there.
void MainWindow::Impl::OpenHotTopics() {
  auto* core = dynamic_cast<CHostCore*>(core_.get());
  // The tab comes to the front first. When the plug-in has no tab now, Select fails and no event
  // is sent.
  if (!core || FAILED(Select(com::GuidToString(kMicroblogPage), kTabSelectedByCode))) return;
  core->extensions().Fire<ISkribPageEvt>(
      [](ISkribPageEvt* pages) { pages->UpdateSkribPage(ESKPAGE_HOTTOPIC, 0, TRUE, nullptr); });
}

// The mask word and bit of a contact who has opened the microblog.
constexpr DWORD kHostMicroblogMaskType = 2, kHostMicroblogMaskBit = 18;

DWORD MainWindow::Impl::BuddyUin(bool with_account) const {
  for (DWORD uin : Util::Contact::UinsOfRType(Util::Contact::kRelationBuddy)) {
    // Starts at 0 for each contact, so a call that leaves it alone counts the contact as one
    // without an account.
    int on = 0;
    Util::Contact::IsMaskFlagValid(uin, kHostMicroblogMaskType, kHostMicroblogMaskBit, &on);
    if ((on != 0) == with_account) return uin;
  }
  return 0;
}

// The signed-in user's host contacts, group by group.
std::vector<DWORD> MainWindow::Impl::BuddyUins() const {
  std::vector<DWORD> out;
  ComPtr<IHostBuddyGroups> groups;
  ComPtr<IHostBuddyList> buddies;
  ComPtr<IMVArray> ids;
  // A missing service or a failed question gives an empty list, so the callers cannot tell that
  // apart from having no contacts.
  if (!core_ || FAILED(core_->QueryService(IHostBuddyGroups::kIid, groups.PutVoid())) || !groups ||
      FAILED(core_->QueryService(IHostBuddyList::kIid, buddies.PutVoid())) || !buddies ||
      FAILED(groups->GetGroupIds(1, ids.Put())) || !ids)
    return out;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    BYTE group = 0;
    ComPtr<IMVArray> uins;
    // A group that cannot be read is skipped and the others still count.
    if (!ids->GetAt(i, &group) || FAILED(buddies->GetBuddiesOfGroup(group, uins.Put())) || !uins) continue;
    for (DWORD j = 0; j < uins->GetCount(); ++j) {
      DWORD uin = 0;
      // A number of 0 is left out, as 0 stands for no contact elsewhere in this class.
      if (uins->GetAt(j, &uin) && uin) out.push_back(uin);
    }
  }
  return out;
}

// The menu's entries are named by the status they choose; the current one is checked.
void MainWindow::Impl::ShowStatusMenu() {
  auto menu = Util::LW::Create<ILWMenu>();
  // Without a chooser a choice would have no effect, so no menu is shown.
  if (!menu || !choose_status_) return;
  const std::pair<const char16_t*, DWORD> entries[] = {{u"Online", Util::Contact::kStatusOnline},
                                                       {u"Offline", Util::Contact::kStatusOffline}};
  for (const auto& [text, status] : entries) {
    ComPtr<ILWMenuItem> item;
    if (FAILED(menu->CreateItem(item.Put())) || !item) continue;
    item->SetName(text);
    item->SetText(text);
    // True for the entry in force. Online: "Online" gives false != true, checked, and "Offline"
    // gives true != true, not checked. Offline, the two results swap.
    item->SetChecked((status == Util::Contact::kStatusOffline) != online_ ? TRUE : FALSE);
    menu->AppendItem(item.get());
  }
  auto relay = lw::MakeControlEventRelay([this, entries](DWORD, ILWElement*, IMVData* record) {
    const std::u16string chosen = record ? record->Value(Key<std::u16string>{lw::menu_event::kName}) : u"";
    for (const auto& [text, status] : entries) {
      if (chosen != text || !choose_status_) continue;
      choose_status_(status);
      // The chooser is told first, then the panel shows the new status. SetSelf sets name and
      // status together, so the present name is passed back in.
      SetSelf(self_name_, status != Util::Contact::kStatusOffline);
    }
    return S_OK;
  });
  menu->SetCommandSink(relay.get(), ToId(ControlEvent::kMenuCommand));
  RECT r{};
  status_->GetRect(&r);
  menu->TrackPopup(window_.get(), r.left, r.bottom, 0, nullptr);
  // As with the More menu, the command is handled inside TrackPopup, and the relay ends here.
  lw::ResetRelay(relay.get());
}

// The buddies' names are known at once. Their rows are made before the window shows with their page in front;
// behind another page (the last run's tab) they are made once the window has painted, or when their page comes.
void MainWindow::Impl::SetBuddies(const std::vector<Buddy>& buddies) {
  if (!list_) return;
  // BuildBuddyRows needs flags_ and does nothing without it, so rows can be made after the first
  // SetBuddies call.
  if (!flags_) flags_ = std::make_unique<BuddyFlags>(dynamic_cast<CHostCore*>(core_.get()));
  buddies_ = buddies;
  for (const Buddy& b : buddies_)
    if (b.uin) Util::Contact::SetPublicName(b.uin, b.name);
  // Marks a debt that one of four places settles: the next line, Show, a paint of the window, or
  // Select when it brings the buddy page to the front. Setting new buddies before then just
  // replaces the list to be built.
  rows_owed_ = true;
  if (shown_ && active_ == kBuddyPage) BuildBuddyRows();
}

void MainWindow::Impl::Show() {
  if (!window_) return;
  // Built before the window appears, so that its first picture already has the rows.
  if (rows_owed_ && active_ == kBuddyPage) BuildBuddyRows();
  shown_ = true;
  window_->ShowWindow(kShowNormal);
}

void MainWindow::Impl::PostBuddyRows() {
  // Several paints can come before the posted call runs; this lets them share one.
  if (rows_posted_) return;
  rows_posted_ = true;
  // later_ as the context drops the call when the panel is destroyed first. The debt is tested
  // again inside, since Select may have built the rows in the meantime.
  QTimer::singleShot(0, &later_, [this] {
    rows_posted_ = false;
    if (rows_owed_) BuildBuddyRows();
  });
}

void MainWindow::Impl::BuildBuddyRows() {
  // Cleared at the start, so that a paint during the build does not post a second one.
  rows_owed_ = false;
  if (!list_ || !flags_) return;
  const std::vector<Buddy>& buddies = buddies_;
  auto panel = QueryAs<ILWFrame>(list_.get());
  // The flags and the relays were given the old rows, so both let go before the rows are destroyed
  // below.
  flags_->Clear();
  for (auto& r : row_relays_) lw::ResetRelay(r.get());
  row_relays_.clear();
  panel->BeginUpdate();
  DWORD count = 0;
  // Takes away the first child until none is left, and asks the count anew each time because
  // Destroy shortens the list. A child that cannot be had ends the loop, which would otherwise not
  // stop.
  while (SUCCEEDED(panel->GetChildCount(&count)) && count > 0) {
    ComPtr<ILWElement> child;
    if (FAILED(panel->GetChildAt(0, child.Put())) || !child) break;
    child->Destroy();
  }
  // Groups in the order they first appear; online buddies first within each.
  std::vector<std::u16string> groups;
  // Buddies of the groups Work, Home, Work give Work, Home.
  for (const Buddy& b : buddies)
    if (std::find(groups.begin(), groups.end(), b.group) == groups.end()) groups.push_back(b.group);
  for (const std::u16string& group : groups) {
    // Buddies without a group get their rows but no header above them.
    if (!group.empty()) {
      if (auto header = Load(kGroupLayout, panel.get())) {
        ComPtr<ILWStatic> title;
        lw::FindChildAs(QueryAs<ILWFrame>(header.get()).get(), u"GroupName", &title);
        if (title) title->SetText(group);
      }
    }
    // Pass 0 takes the online buddies and pass 1 the others, each in the order given. Ann offline,
    // Bob online, Cid offline become Bob, Ann, Cid.
    for (int pass = 0; pass < 2; ++pass) {
      for (const Buddy& b : buddies) {
        if (b.group != group || b.online != (pass == 0)) continue;
        auto row = Load(kRowLayout, panel.get());
        if (!row) continue;
        ILWFrame* r = QueryAs<ILWFrame>(row.get()).get();
        ComPtr<ILWStatic> name, sign;
        ComPtr<ILWImageStatic> dot;
        lw::FindChildAs(r, u"BuddyName", &name);
        lw::FindChildAs(r, u"BuddySignature", &sign);
        lw::FindChildAs(r, u"BuddyStatus", &dot);
        if (name) name->SetText(b.name);
        if (sign) sign->SetText(b.signature);
        if (dot) dot->SetImage(b.online ? kOnlineDot : kOfflineDot);
        r->SetToolTip(b.name);
        flags_->Attach(b.uin, r, b.signature);
        // A buddy without a number is shown, but has no menu, chat or card, as these go by the
        // number.
        if (b.uin) ListenRightClick(r, b.uin, b.name);
        if (b.uin) ListenCard(r, b);
      }
    }
  }
  // No return stands between this and BeginUpdate, which keeps the two calls paired.
  panel->EndUpdate();
}

void MainWindow::Impl::LoadPages() {
  if (!core_) return;
  ComPtr<IHostExtensionPoint> point;
  if (FAILED(core_->GetExtensionPoint(kMainPanelPagePoint, point.Put())) || !point) return;
  ComPtr<IMVArray> entries;
  if (FAILED(point->GetExtensions(nullptr, u"MainPanelPages", entries.Put())) || !entries) return;
  for (DWORD i = 0; i < entries->GetCount(); ++i) {
    // A value that is missing or holds no extension entry is skipped, so one bad entry does not
    // keep the other pages out.
    const MVValue* v = entries->At(i);
    auto entry = v ? QueryAs<IHostExtensionEntry>(v->object.get()) : nullptr;
    if (!entry) continue;
    GUID page{};
    DWORD flags = 0;
    entry->GetRegistration(&page, &flags);
    ComPtr<IHostExtensionItem> item;
    if (SUCCEEDED(entry->GetExtensionObject(IHostExtensionItem::kIid, item.PutVoid())) && item) {
      // Remembered before AddPage, whose result is not looked at: an item that wants no tab yet is
      // asked again by RefreshPages.
      items_.emplace_back(page, item);
      AddPage(page, item.get());
    }
  }
}

void MainWindow::Impl::RefreshPages() {
  // Goes over a copy, because the loop calls extensions and page listeners, and a Close from one
  // of them would clear items_ under it.
  for (auto [page, item] : std::vector<std::pair<GUID, ComPtr<IHostExtensionItem>>>(items_)) {
    const std::u16string id = com::GuidToString(page);
    ComPtr<IMVData> info;
    // A failed call says nothing about the page and leaves its tab as it is. A call that succeeds
    // without data means that the extension wants no tab now.
    if (FAILED(item->GetData(0, nullptr, nullptr, info.Put()))) continue;
    const Page* shown = FindPage(id);
    if (!info) {
      if (shown) RemovePage(id);
    } else if (!shown) {
      AddPage(page, item.get());
    } else {
      QueryAs<ILWFrame>(shown->tab.get())->SetToolTip(info->Value(kToolTip, std::u16string()));
    }
  }
}

HRESULT MainWindow::Impl::MoveFirst(std::u16string_view id) {
  auto it = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.id == id; });
  if (it == pages_.end()) return E_INVALIDARG;
  // Already in front: a success that changed nothing, so the strip is left alone.
  if (it == pages_.begin()) return S_FALSE;
  auto tab = QueryAs<ILWElement>(it->tab.get());
  if (!tab || FAILED(strip_->RemoveChild(tab.get())) || FAILED(strip_->InsertChild(tab.get(), 0))) return E_FAIL;
  // Moves the found page to the front and the ones before it back by one: A, B, C with C found
  // becomes C, A, B. IndexOf gives the place in pages_ as the tab's index, so both must have the
  // same order.
  std::rotate(pages_.begin(), it, it + 1);
  FollowTabTip();
  return S_OK;
}

void MainWindow::Impl::RemovePage(std::u16string_view id) {
  auto it = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.id == id; });
  // The buddy page cannot be removed; it is what takes over when the page in front goes.
  if (it == pages_.end() || it->id == kBuddyPage) return;
  const bool front = active_ == id;
  if (it->content) it->content->SetHidden(TRUE);
  if (auto tab = QueryAs<ILWElement>(it->tab.get())) tab->Destroy();
  // Copied before the erase, which destroys the page's own text, because the event below still
  // needs it.
  const std::u16string gone = it->id;
  pages_.erase(it);
  FollowTabTip();
  Notify(&IActivePageEvt::OnPageRemoved, gone);
  // Comes last, so that listeners hear of the removal before they hear of the new page in front.
  // As a choice by code it also drops a tab still waited for and keeps the contacts for the next
  // run.
  if (front) Select(kBuddyPage, kTabSelectedByCode);
}

HRESULT MainWindow::Impl::AddPage(const GUID& page, IHostExtensionItem* item) {
  if (!item || !strip_ || !pages_frame_) return E_INVALIDARG;
  const std::u16string id = com::GuidToString(page);
  if (FindPage(id)) return S_FALSE;
  ComPtr<IMVData> info;
  if (FAILED(item->GetData(0, nullptr, nullptr, info.Put()))) return E_FAIL;
  if (!info) return S_FALSE;  // the extension shows no tab now
  ComPtr<IUnknown> made;
  // Asked after GetData has confirmed that a tab is wanted, so an extension without one does not
  // have to build its page.
  if (FAILED(item->GetControl(0, 0, nullptr, pages_frame_.get(), made.Put())) || !made) return E_FAIL;
  auto content = QueryAs<ILWFrame>(made.get());
  if (!content) return E_FAIL;
  ComPtr<ILWFrame> parent;
  content->GetParent(parent.Put());
  // The control got the frame as its parent and may already be in it; one without a parent is
  // added here.
  if (!parent) pages_frame_->AddChild(QueryAs<ILWElement>(content.get()).get());
  content->SetAnchor(u"FILL");
  // Hidden until Select brings it forward; it fills the same frame as the page in front and would
  // otherwise cover it.
  content->SetHidden(TRUE);

  auto tab = Util::LW::Create<ILWButton>();
  if (!tab) return E_FAIL;
  strip_->AddChild(QueryAs<ILWElement>(tab.get()).get());
  QueryAs<ILWElement>(tab.get())->SetName(u"Tab" + id);
  const std::u16string texture = info->Value(kTexture, std::u16string());
  for (DWORD look : {kLookNormal, kLookHover, kLookPressed}) tab->SetImage(look, texture);
  QueryAs<ILWFrame>(tab.get())->SetSize(kTabWidth, kTabHeight);
  QueryAs<ILWFrame>(tab.get())->SetToolTip(info->Value(kToolTip, std::u16string()));
  QueryAs<ILWFrame>(tab.get())->SetCursor(u"hand");
  // Stored before the event and the choice below, since both can lead to a search for the page by
  // its id.
  pages_.push_back(Page{id, tab, content, item});
  Listen(tab.get(), [this, id] { Select(id, kTabSelected); });
  // A right click on an extension's tab goes to the managers of the tab point.
  if (auto host = QueryAs<ILWListenerHost>(tab.get())) {
    auto relay = lw::MakeFrameRelay([this](ILWElement*, LWEvent* event, BOOL*, LRESULT*) {
      auto* core = dynamic_cast<CHostCore*>(core_.get());
      if (!event || event->id != FrameEvent::kRightClick || !core) return S_OK;
      core->managers().Each<IHostTabExtension>(kMainPanelTabPoint,
                                               [](IHostTabExtension* tab) { tab->OnTabRightClick(0, 0); });
      return S_OK;
    });
    host->AddListener(relay.get());
    // Kept apart from row_relays_, which is emptied each time the buddy rows are rebuilt.
    tab_relays_.push_back(relay);
  }
  // Sent before the kept tab is chosen, so that listeners know the page before it becomes the
  // active one.
  Notify(&IActivePageEvt::OnPageAdded, id);
  // The option keeps the first 32 bits of the id, so Data1 is compared: 0x131ACFD0 for the
  // microblog page. Chosen as at the start, it does not write the option again.
  if (kept_tab_ && *kept_tab_ == page.Data1) Select(id, kTabSelectedAtStart);
  return S_OK;
}

namespace {

// The key under which the tab of `page` is kept across runs.
DWORD TabKey(std::u16string_view page) {
  GUID id{};
  // Gives 0 for the buddy page and also for an id that is no GUID; Create takes a kept 0 as having
  // no tab to wait for.
  return page != kBuddyPage && com::GuidFromString(page, &id) ? id.Data1 : 0;
}

}  // namespace

HRESULT MainWindow::Impl::Select(std::u16string_view page, DWORD how) {
  if (!FindPage(page)) return E_INVALIDARG;
  // Choosing the page in front again still updates how it was chosen and what is kept, but sends
  // no event.
  const bool changed = active_ != page;
  active_ = page;
  active_how_ = how;
  // Chosen now: the kept one is no longer waited for, and this one is kept for the next run.
  if (how != kTabSelectedAtStart) {
    kept_tab_.reset();
    ComPtr<IHostValueService> options;
    const DWORD key = TabKey(page);
    if (core_ && SUCCEEDED(core_->QueryService(IHostValueService::kIid, options.PutVoid())) && options)
      options->SetValue(kLastTabOption, 0, &key);
  }
  // Rows that were put off are made before their page is uncovered below, so that it does not
  // appear empty.
  if (rows_owed_ && page == kBuddyPage) BuildBuddyRows();
  for (const Page& p : pages_) {
    const bool front = p.id == page;
    // One pass hides the other pages and shows the chosen one, so no record is needed of which
    // page was in front before.
    if (p.content) p.content->SetHidden(!front);
    QueryAs<ILWFrame>(p.tab.get())->SetBackgroundImage(front ? kTabPushed : u"");
    if (p.id == kBuddyPage) p.tab->SetImage(kLookNormal, front ? kBuddiesPushed : kBuddies);
  }
  // Sent when tabs and pages already show the new state, so a listener that asks for the active
  // page gets this one.
  if (changed) Notify(&IActivePageEvt::OnActivePageChanged, active_);
  return S_OK;
}

void MainWindow::Impl::Notify(HRESULT (IActivePageEvt::*call)(BSTR), std::u16string_view page) {
  if (!core_) return;
  ComPtr<IHostExtensionPoint> point;
  ComPtr<IMVArray> entries;
  if (FAILED(core_->GetExtensionPoint(IActivePageEvt::kIid, point.Put())) || !point) return;
  if (FAILED(point->GetExtensions(nullptr, u"ActivePage", entries.Put())) || !entries) return;
  // Copied before the first listener runs: `page` may be a view of active_, which changes if a
  // listener selects another tab.
  CMVBSTR text(page);
  for (DWORD i = 0; i < entries->GetCount(); ++i) {
    const MVValue* v = entries->At(i);
    auto entry = v ? QueryAs<IHostExtensionEntry>(v->object.get()) : nullptr;
    ComPtr<IActivePageEvt> sink;
    // One listener that lacks the interface is skipped, and what a listener returns does not stop
    // the round.
    if (entry && SUCCEEDED(entry->GetExtensionObject(IActivePageEvt::kIid, sink.PutVoid())) && sink)
      (sink.get()->*call)(text);
  }
}

// Whatever hangs on the pointer, such as a link's tip, goes when the pointer leaves the panel.
void MainWindow::Impl::NotifyPointerLeft() {
  if (!core_) return;
  ComPtr<IHostExtensionPoint> point;
  ComPtr<IMVArray> entries;
  if (FAILED(core_->GetExtensionPoint(ITipHookEvt::kIid, point.Put())) || !point) return;
  if (FAILED(point->GetExtensions(nullptr, u"OnHostNotify", entries.Put())) || !entries) return;
  for (DWORD i = 0; i < entries->GetCount(); ++i) {
    const MVValue* v = entries->At(i);
    auto entry = v ? QueryAs<IHostExtensionEntry>(v->object.get()) : nullptr;
    GUID filter{};
    ComPtr<ITipHookEvt> sink;
    // Listeners on this point register for one notification by its id. Those with another id are
    // passed over, as OnHostNotify itself gets no id that would tell them apart.
    if (!entry || FAILED(entry->GetRegistration(&filter, nullptr)) || filter != kHostNotifyPointerLeft) continue;
    if (SUCCEEDED(entry->GetExtensionObject(ITipHookEvt::kIid, sink.PutVoid())) && sink) sink->OnHostNotify(0, 0);
  }
}

bool MainWindow::Impl::CanShowTabTip(std::u16string_view page) const {
  // An index of 0 means that the tab is already first and the tip has nothing to teach; -1 is an
  // unknown page. A tip shown before rules out another.
  return !tab_tip_ && core_ && FindPage(page) && IndexOf(page) > 0;
}

ILWWindow* MainWindow::Impl::ShowTabTip(std::u16string_view page, REFCLSID tip) {
  const Page* shown = FindPage(page);
  // Confirms that `shown` is not null before it is used for the place below.
  if (!CanShowTabTip(page)) return nullptr;
  ComPtr<ILWWindow> made;
  if (FAILED(core_->CreateInstance(tip, ILWWindow::kIid, made.PutVoid())) || !made ||
      FAILED(made->OnCreate(nullptr, nullptr))) {
    return nullptr;
  }
  SIZE size{};
  made->GetSize(&size);
  if (FAILED(
          made->Create(window_.get(), TabTipPlace(*shown, size), kWindowBorderless | kWindowTool | kWindowNoActivate)))
    return nullptr;
  // Shown without being activated, so that the keyboard stays where it was.
  made->ShowWindow(kShowNA);
  // Stored after each step has worked, so a tip that failed leaves CanShowTabTip as it was and can
  // be tried again.
  tab_tip_ = made;
  tab_tip_page_ = std::u16string(page);
  return tab_tip_.get();
}

// Beside the tab, centred on it, so that it covers neither the page's title and tool bar nor the header; below
// the tab when the window leaves no room at its side, or when other tabs follow it there and would be hidden.
RECT MainWindow::Impl::TabTipPlace(const Page& shown, SIZE size) const {
  RECT tab{}, strip{};
  QueryAs<ILWFrame>(shown.tab.get())->GetRect(&tab);
  QueryAs<ILWFrame>(strip_.get())->GetRect(&strip);
  const LONG left = tab.right + kTabTipGap, right = left + size.cx;
  // Two spans overlap when each begins before the other ends. Heights are not compared, as the
  // tabs stand in one strip.
  const bool covers_a_tab = std::any_of(pages_.begin(), pages_.end(), [&](const Page& other) {
    RECT r{};
    return other.tab != shown.tab && SUCCEEDED(QueryAs<ILWFrame>(other.tab.get())->GetRect(&r)) && r.right > left &&
           r.left < right;
  });
  // For a tab from 40, 50 to 80, 82 and a tip of 200 by 60, left is 84 and top is (50 + 82 - 60) /
  // 2 = 36. When the right edge, 284, passes the strip's or another tab is in the way, the tip
  // goes to 40, 86 instead.
  RECT place{left, (tab.top + tab.bottom - size.cy) / 2, 0, 0};
  if (right > strip.right || covers_a_tab) place = RECT{tab.left, tab.bottom + kTabTipGap, 0, 0};
  place.right = place.left + size.cx;
  place.bottom = place.top + size.cy;
  return place;
}

// The tip goes along with the tab it points at, when the window moves or the tab's place in the strip changes.
void MainWindow::Impl::FollowTabTip() {
  BOOL closed = TRUE;
  const Page* shown = FindPage(tab_tip_page_);
  // Called on window moves and tab changes whether or not a tip is there, so it has to do nothing
  // without a tip, after its page has gone or once the user has closed it.
  if (!tab_tip_ || !shown || FAILED(tab_tip_->IsClosed(&closed)) || closed) return;
  SIZE size{};
  tab_tip_->GetSize(&size);
  tab_tip_->MoveWindow(TabTipPlace(*shown, size));
}

// A place off every screen (a screen taken away since) is not used again.
void MainWindow::Impl::KeptPlace(SIZE size, LONG* x, LONG* y) {
  ComPtr<IHostValueService> options;
  DWORD left = 0, top = 0;
  // Both edges have to be there; a place with just one of them is not used.
  if (!core_ || FAILED(core_->QueryService(IHostValueService::kIid, options.PutVoid())) || !options ||
      FAILED(options->QueryValue(kPanelLeftOption, 0, &left)) || FAILED(options->QueryValue(kPanelTopOption, 0, &top)))
    return;
  // The casts bring back the sign that was stored as plain bits: 0xFFFFFFF6 becomes -10, an edge
  // left of the main screen's origin.
  const LONG kept_x = static_cast<LONG>(left), kept_y = static_cast<LONG>(top);
  const RECT screen = Util::LW::GetVirtualScreen();
  // Tests one point, halfway across the panel and 16 pixels below its top. A panel 300 wide kept
  // at -100, 40 gives 50, 56, so it comes back although part of it lies left of a screen that
  // begins at 0.
  const POINT grip{kept_x + size.cx / 2, kept_y + kGrip / 2};
  if (grip.x < screen.left || grip.x >= screen.right || grip.y < screen.top || grip.y >= screen.bottom) return;
  *x = kept_x;
  *y = kept_y;
}

void MainWindow::Impl::KeepPlace() {
  // Close calls this too, and a wait still running would otherwise fire for a place already
  // written.
  place_timer_.stop();
  BOOL closed = TRUE;
  ComPtr<IHostValueService> options;
  RECT at{};
  // A closed window is not asked for its place, so the last place written stays.
  if (!window_ || FAILED(window_->IsClosed(&closed)) || closed || FAILED(window_->GetWindowRect(&at)) || !core_ ||
      FAILED(core_->QueryService(IHostValueService::kIid, options.PutVoid())) || !options)
    return;
  const DWORD left = static_cast<DWORD>(at.left), top = static_cast<DWORD>(at.top);
  options->SetValue(kPanelLeftOption, 0, &left);
  options->SetValue(kPanelTopOption, 0, &top);
}

void MainWindow::Impl::Close() {
  // Must come first, while the window is still open and can be asked for its rectangle.
  KeepPlace();
  // Emptied before the call, so that neither a second Close nor one made from inside the callback
  // calls it again. With OpenMainPanel's callback the panel service is detached before anything
  // here is taken apart.
  if (auto on_close = std::exchange(on_close_, nullptr)) on_close();
  if (tab_tip_) {
    BOOL closed = TRUE;
    if (SUCCEEDED(tab_tip_->IsClosed(&closed)) && !closed) tab_tip_->CloseWindow(FALSE);
    tab_tip_.Reset();
  }
  if (page_notify_) {
    // Cut before it is unregistered, so that a reference held elsewhere can no longer reach this
    // panel. The other sinks below are treated the same way.
    static_cast<PageNotify*>(static_cast<IHostExtensionNotify*>(page_notify_.get()))->Cut();
    if (core_) core_->UnregisterExtension(kMainPanelPagePoint, page_notify_.get());
    page_notify_.Reset();
  }
  if (self_name_sink_) {
    static_cast<SelfNameSink*>(static_cast<IMVCallbackKey*>(self_name_sink_.get()))->Cut();
    self_name_sink_.Reset();
  }
  if (head_sink_) {
    static_cast<HeadSink*>(static_cast<IHostDownloadTaskCallback*>(head_sink_.get()))->Cut();
    head_sink_.Reset();
  }
  items_.clear();
  // The windows opened from the panel go while its own window still exists, as some of them were
  // given it.
  settings_.reset();
  plugin_windows_.reset();
  music_.reset();
  group_windows_.reset();
  mini_card_.reset();
  contact_card_.reset();
  if (tab_mgr_) {
    static_cast<TabManager*>(static_cast<IMainPanelTabMgr*>(tab_mgr_.get()))->Cut();
    if (core_) core_->UnregisterExtension(IMainPanelTabMgr::kIid, tab_mgr_.get());
    tab_mgr_.Reset();
  }
  // The relays are reset before the window closes at the end, so that events sent while it closes
  // do not call into a half emptied panel.
  for (auto& r : relays_) lw::ResetRelay(r.get());
  relays_.clear();
  chats_.reset();
  flags_.reset();
  for (auto& r : row_relays_) lw::ResetRelay(r.get());
  row_relays_.clear();
  for (auto& r : tab_relays_) lw::ResetRelay(r.get());
  tab_relays_.clear();
  if (pointer_left_) {
    if (auto host = QueryAs<ILWListenerHost>(window_.get())) host->RemoveListener(pointer_left_.get());
    lw::ResetRelay(pointer_left_.get());
    pointer_left_.Reset();
  }
  pages_.clear();
  name_.Reset();
  status_.Reset();
  dot_.Reset();
  avatar_.Reset();
  strip_.Reset();
  list_.Reset();
  pages_frame_.Reset();
  if (window_) {
    // The window may have been closed already, by the user for one, and is then just let go.
    BOOL closed = TRUE;
    if (SUCCEEDED(window_->IsClosed(&closed)) && !closed) window_->CloseWindow(TRUE);
    window_.Reset();
  }
}

MainWindow::MainWindow(IMVCore* core) : impl_(std::make_unique<Impl>(core)) {}
// Defaulted here, where Impl is complete; unique_ptr needs that to delete it.
MainWindow::~MainWindow() = default;

bool MainWindow::Create(int cascade) { return impl_->Create(cascade); }
void MainWindow::SetSelf(std::u16string_view name, bool online) { impl_->SetSelf(name, online); }
void MainWindow::SetConnected(bool connected) { impl_->SetConnected(connected); }
void MainWindow::SetOnClose(std::function<void()> on_close) { impl_->on_close_ = std::move(on_close); }
void MainWindow::FetchSelfName(DWORD uin) { impl_->FetchSelfName(uin); }
void MainWindow::SetHeadFile(std::string path) { impl_->SetHeadFile(std::move(path)); }
void MainWindow::SetStatusChooser(std::function<void(DWORD)> choose) { impl_->choose_status_ = std::move(choose); }
void MainWindow::SetBuddies(const std::vector<Buddy>& buddies) { impl_->SetBuddies(buddies); }
void MainWindow::LoadPages() { impl_->LoadPages(); }
HRESULT MainWindow::AddPage(const GUID& page, IHostExtensionItem* item) { return impl_->AddPage(page, item); }
void MainWindow::RefreshPages() { impl_->RefreshPages(); }
HRESULT MainWindow::SelectPage(std::u16string_view page) { return impl_->Select(page, kTabSelectedByCode); }
std::u16string MainWindow::ActivePage() const { return impl_->active_; }
ILWWindow* MainWindow::ShowTabTip(std::u16string_view page, REFCLSID tip) { return impl_->ShowTabTip(page, tip); }
bool MainWindow::CanShowTabTip(std::u16string_view page) const { return impl_->CanShowTabTip(page); }
void MainWindow::Show() { impl_->Show(); }
void MainWindow::Close() { impl_->Close(); }
void MainWindow::OpenSettings() {
  if (impl_->window_) impl_->OpenSettings();
}
bool MainWindow::IsOpen() const {
  // Starts as TRUE, so a failed question counts as not open.
  BOOL closed = TRUE;
  return impl_->window_ && SUCCEEDED(impl_->window_->IsClosed(&closed)) && !closed;
}
ILWWindow* MainWindow::window() const { return impl_->window_.get(); }
BuddyFlags* MainWindow::buddy_flags() const { return impl_->flags_.get(); }
GroupWindows* MainWindow::group_windows() { return impl_->Groups(); }
MiniCard* MainWindow::mini_card() const { return impl_->mini_card_.get(); }
ContactCard* MainWindow::contact_card() const { return impl_->contact_card_.get(); }
ChatWindows* MainWindow::chat_windows() const { return impl_->chats_.get(); }
ILWWindow* MainWindow::settings_window() const { return impl_->settings_ ? impl_->settings_->window() : nullptr; }

bool MainWindow::SaveScreenshot(const std::string& file, std::string* error) {
  if (!IsOpen()) {
    if (error) *error = "the main window is not open";
    return false;
  }
  // Gives pending layout and pictures up to kSettleMs, 3 seconds, before the image is taken.
  Util::LW::WaitUntilIdle(kSettleMs);
  if (FAILED(Util::LW::SaveWindowImage(impl_->window_.get(), QString::fromStdString(file).toStdU16String()))) {
    if (error) *error = "cannot write " + file;
    return false;
  }
  return true;
}

std::vector<Buddy> ReadBuddyFile(const std::string& path) {
  std::vector<Buddy> out;
  QFile f(QString::fromStdString(path));
  // A file that cannot be opened gives an empty list, the same as a file without buddies.
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList parts = line.split('|');
    // A line is group|name|signature|online|uin, and what follows the name may be left out.
    // "Work|Ann|Busy|1|12345" is Ann online with a number; "Work|Ann" is Ann offline with the
    // number 0.
    if (parts.size() < 2) continue;
    Buddy b;
    b.group = Text(parts[0].trimmed());
    b.name = Text(parts[1].trimmed());
    b.signature = parts.size() > 2 ? Text(parts[2].trimmed()) : std::u16string();
    b.online = parts.size() > 3 && parts[3].trimmed() == "1";
    // Text that is no number gives 0 as well, and BuildBuddyRows then shows the buddy without
    // menu, chat or card.
    b.uin = parts.size() > 4 ? parts[4].trimmed().toUInt() : 0;
    if (!b.name.empty()) out.push_back(std::move(b));
  }
  return out;
}

void UseOffscreenWithoutDisplay() {
  // Has to run before the Qt application is created, which is when Qt picks its platform. A
  // platform already named, or a display that is there, is left as it is.
  if (std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

std::unique_ptr<MainWindow> OpenMainPanel(ZimoHost& host, int cascade) {
  auto panel = std::make_unique<MainWindow>(host.core());
  if (!panel->Create(cascade)) {
    std::fprintf(stderr, "zimo: the main window cannot be built\n");
    return nullptr;
  }
  // Before an account is known to the contact service, the number from the host's options is used.
  const DWORD self = Util::Contact::GetSelfUin() ? Util::Contact::GetSelfUin() : host.options().uin;
  // "User 12345" stands in until FetchSelfName finds a kept nick or the server sends one.
  panel->SetSelf(u"User " + QString::number(self).toStdU16String(), Util::Contact::IsOnline(self));
  panel->SetConnected(host.panel()->connected());
  // Set before FetchSelfName, whose answer can start a download that needs this path.
  panel->SetHeadFile(host.user_dir() + "/own_head");
  panel->FetchSelfName(self);
  panel->SetBuddies(ReadBuddyFile(host.user_dir() + "/buddies.txt"));
  panel->SetStatusChooser([&host](DWORD status) { host.SetOwnStatus(status); });
  // The host's panel service drives this window while it lives; the host detaches it at stop.
  // It is attached before the pages load, so that a page that asks for the window finds it.
  MainWindow* window = panel.get();
  // These functions hold the bare window pointer and test IsOpen first, as the service may call
  // them after the user has closed the panel. The pointer itself stays good until the callback set
  // below detaches it.
  host.panel()->Attach(
      {[window](bool show) {
         if (!window->IsOpen()) return;
         if (show) {
           window->Show();
           window->window()->BringToFront();
         } else {
           window->window()->ShowWindow(kShowHide);
         }
       },
       [window]() -> ComPtr<ILWFrame> { return window->IsOpen() ? ComPtr<ILWFrame>(window->window()) : nullptr; },
       [window](bool connected) {
         if (window->IsOpen()) window->SetConnected(connected);
       },
       [window](std::u16string_view) {
         if (window->IsOpen()) window->OpenSettings();
       },
       window});
  // Holds its own reference to the service, so that Detach has an object to call whenever Close
  // runs, even from the destructor.
  panel->SetOnClose([service = ComPtr<CHostPanelService>(host.panel()), window] { service->Detach(window); });
  panel->LoadPages();
  panel->Show();
  // The tip teaches once a profile: it is not back on the next start, whatever the user did with it.
  const std::u16string page = com::GuidToString(kMicroblogPage);
  // The order of the tests matters: FirstTime is not asked while the tip cannot be shown, so a
  // start without the microblog's tab does not use up the one showing.
  if (panel->CanShowTabTip(page) && host.FirstTime(u"drag_tab_tip")) panel->ShowTabTip(page, kDragTabTip);
  return panel;
}

int RunScreenshot(ZimoHost& host, const std::string& file, const std::string& page) {
  auto panel = OpenMainPanel(host);
  if (!panel) return 1;
  if (!page.empty()) {
    // "microblog" is a short name for the plug-in's page; other text is taken as a page id as it
    // stands.
    const std::u16string id = page == "microblog" ? com::GuidToString(MainPanelPage::ID::guidSkrib)
                                                  : QString::fromStdString(page).toStdU16String();
    // An extension's tab comes once its page shows, which can wait for the sign-in data.
    QElapsedTimer waited;
    waited.start();
    // The test is also the choice: the first call that succeeds has brought the page to the front.
    // Until then each turn runs the event loop, through which the page can arrive; after
    // kPageWaitMs, 20 seconds, the run gives up with 1.
    while (FAILED(panel->SelectPage(id))) {
      if (waited.elapsed() > kPageWaitMs) {
        std::fprintf(stderr, "zimo: the main window has no page %s\n", page.c_str());
        panel->Close();
        return 1;
      }
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kPageStepMs);
    }
  }
  std::string error;
  const bool saved = panel->SaveScreenshot(file, &error);
  // Closed after a failed save too, so that the panel's place is kept and its service detached
  // before the result is reported.
  panel->Close();
  if (!saved) {
    std::fprintf(stderr, "zimo: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace zimo
