/*
 * Shows a window for each group with its members' names and icons, and offers the groups as menu
 * entries. GroupWindows keeps the windows by group id: a menu entry's name carries the id, Choose
 * reads it back, and Open raises the existing window or makes a new one. Inside a window the rows
 * are keyed by member number, and clicks, extension notices and late name answers look the row up
 * again by that number. These helpers point back to the window, so Close and the destructor cut
 * them off before it goes.
 */
#include "zimo/windows/group_window.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <string>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/account_store.h"
#include "platform/services/contact.h"
#include "platform/services/extension_point.h"
#include "platform/services/host_ext_mgr.h"
#include "platform/services/host_groups.h"
#include "platform/services/user_record_service.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/buddy_menu.h"

namespace zimo {

namespace {

constexpr char16_t kLayout[] = u"sysxtml:Zimo\\GroupWindow.xml|GroupWindow";
constexpr char16_t kRowLayout[] = u"sysxtml:Zimo\\GroupWindow.xml|MemberRow";
constexpr char16_t kDefaultKind[] = u"default";
constexpr char16_t kTimestampKind[] = u"timestamp";
constexpr char16_t kMenuPrefix[] = u"group:";
constexpr LONG kGap = 8;

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kGroupId{u"dwGroupId"};
inline constexpr Key<BOOL> kDiscuss{u"bDiscuss"};
inline constexpr Key<std::u16string> kTip{u"strTip"};
inline constexpr Key<std::u16string> kBigTexture{u"strBigTexture"};
inline constexpr Key<DWORD> kTimeStamp{u"dwTimeStamp"};

std::u16string Number(DWORD n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// "Name (code)"; a group without a name goes by its code alone. A name longer than `longest` characters is cut
// there, so that the code still shows.
std::u16string GroupTitle(IHostGroup* group, std::size_t longest = std::u16string::npos) {
  std::u16string name;
  group->GetName(&name);
  const std::u16string code = Number(group->GetCode());
  if (name.empty()) return u"Group " + code;
  if (name.size() > longest) {
    // With a limit of 32, a name of 40 characters keeps 31 and gets the ellipsis as its 32nd. If
    // the 31st is the first half of a surrogate pair, only 30 are kept.
    std::size_t cut = longest - 1;
    // Never between the two halves of a character outside the basic plane.
    if (cut > 0 && QChar::isHighSurrogate(name[cut - 1])) --cut;
    name = name.substr(0, cut) + u"\u2026";
  }
  // A name in a right-to-left script would take the code into its run and draw it before the name, or at the
  // line's start: a left-to-right mark on each side keeps the code after the name.
  const QString text = QString::fromStdU16String(name);
  if (std::any_of(text.begin(), text.end(),
                  [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; }))
    name = u"\u200e" + name + u"\u200e";
  return name + u" (" + code + u")";
}

// The menu grows with its widest entry: past this many characters a group's name is cut.
constexpr std::size_t kMenuNameChars = 32;

}  // namespace

class GroupWindow::Impl {
 public:
  // Notify gets a raw pointer back to this object, which the destructor has to clear.
  Impl(CHostCore* core, DWORD group_id) : group_id_(group_id), core_(core), notify_(com::Make<Notify>(this)) {}
  ~Impl() {
    Close();
    // Notify is reference counted and may outlive this object. While the core is stopping, Close
    // does not unregister it, so this is what keeps a late notice from reaching a destroyed Impl.
    notify_->Detach();
  }

  bool Open(ILWWindow* owner) {
    // A window that is still held is not rebuilt, even if it has closed meanwhile.
    // GroupWindows::Open checks IsOpen first and replaces such an entry.
    if (window_) return true;
    ComPtr<IHostGroups> groups;
    ComPtr<IHostGroup> group;
    ComPtr<IMVArray> members;
    // The group and its members are fetched before anything is built, so a group the host cannot
    // supply leaves no window behind.
    if (!core_ || FAILED(core_->QueryService(IHostGroups::kIid, groups.PutVoid())) || !groups ||
        FAILED(groups->GetGroupObject(group_id_, group.Put())) || !group ||
        FAILED(groups->GetGroupMembers(group_id_, members.Put())) || !members)
      return false;
    window_ = Util::LW::Create<ILWWindow>();
    ILWElement* target = window_.get();
    if (!window_ || FAILED(Util::LW::RawCreateLWElementByXtml(kLayout, &target, nullptr, {}, 0))) {
      window_.Reset();
      return false;
    }
    ILWFrame* self = window_.get();
    ComPtr<ILWStatic> title, count;
    if (!lw::FindChildAs(self, u"GroupTitle", &title) || !lw::FindChildAs(self, u"GroupCount", &count) ||
        !lw::FindChildAs(self, u"MemberList", &list_)) {
      window_.Reset();
      return false;
    }
    const std::u16string name = GroupTitle(group.get());
    title->SetText(name);
    count->SetText(Number(members->GetCount()) + (members->GetCount() == 1 ? u" member" : u" members"));
    SIZE size{};
    window_->GetSize(&size);
    RECT at{kGap, kGap, 0, 0};
    if (owner) owner->GetWindowRect(&at);
    // An owner whose right edge is at 400 puts this window at 408, level with the owner's top.
    // Without an owner it goes to 8,8.
    const LONG left = owner ? at.right + kGap : at.left;
    if (FAILED(window_->Create(nullptr, RECT{left, at.top, left + size.cx, at.top + size.cy}, kWindowNormal))) {
      window_.Reset();
      return false;
    }
    window_->SetTitle(name);
    // Registered before the rows are added. A notice about a member who has no row yet does no
    // harm, as Refresh ignores unknown numbers and AddRow asks for the icon itself.
    core_->RegisterExtension(HostExtPoint::kGroupMemberIcon, HostExtPoint::kGroupMemberIconConsumer, 0,
                             static_cast<IHostExtensionNotify*>(notify_.get()));
    auto panel = QueryAs<ILWFrame>(list_.get());
    panel->BeginUpdate();
    for (DWORD i = 0; i < members->GetCount(); ++i) {
      ComPtr<IMVData> member;
      if (members->GetAt(i, &member) && member) AddRow(panel.get(), member->Value(kUin));
    }
    panel->EndUpdate();
    // Comes after all the rows: AddRow collects the numbers without a name, and an answer can only
    // be shown on a row that is already in rows_.
    FetchNames();
    window_->ShowWindow(kShowNormal);
    // The members are there: the listeners may ask for what they show of them.
    core_->extensions().Fire<IHostGroupEvt>(
        [this](IHostGroupEvt* sink) { sink->OnGroupEvent(HostGroupEvent::kGroupMembersLoaded, group_id_, 0); });
    return true;
  }

  // Can run more than once, as CloseAll and then the destructor do. The relays are reset before
  // the rows and the window are released, because their handlers capture this.
  void Close() {
    if (core_ && !core_->stopping())
      core_->UnregisterExtension(HostExtPoint::kGroupMemberIcon, static_cast<IHostExtensionNotify*>(notify_.get()));
    for (auto& relay : relays_) lw::ResetRelay(relay.get());
    relays_.clear();
    for (auto& relay : frame_relays_) lw::ResetRelay(relay.get());
    frame_relays_.clear();
    rows_.clear();
    unnamed_.clear();
    // The service may still hold the sink when its answer comes. Once cut, the sink drops that
    // answer instead of using this object.
    if (name_sink_) name_sink_->Cut();
    name_sink_.Reset();
    list_.Reset();
    if (window_) {
      BOOL closed = TRUE;
      if (SUCCEEDED(window_->IsClosed(&closed)) && !closed) window_->CloseWindow(FALSE);
      window_.Reset();
    }
  }

  // Asks the extensions again for one member's data. The kind "timestamp" updates only the stored
  // time; any other kind, even an empty one, updates the icon.
  void Refresh(DWORD uin, std::u16string_view kind) {
    auto found = rows_.find(uin);
    if (found == rows_.end() || !core_) return;
    Row& row = found->second;
    const bool timestamp = kind == kTimestampKind;
    ComPtr<IMVData> context = Context(uin);
    CMVBSTR asked(timestamp ? kTimestampKind : kDefaultKind);
    ComPtr<IMVData> icon;
    ComPtr<IHostExtensionItem> giver;
    core_->managers().Each<IHostExtensionItem>(HostExtPoint::kGroupMemberIcon, [&](IHostExtensionItem* point) {
      ComPtr<IMVData> given;
      // The first extension that returns data wins, and later ones are not asked. It is also
      // remembered as the giver.
      if (icon || FAILED(point->GetData(0, asked, context.get(), given.Put())) || !given) return;
      icon = given;
      giver = point;
    });
    if (timestamp) {
      // When no extension gives a time stamp, the old one is cleared to 0.
      row.time_stamp = icon ? icon->Value(kTimeStamp) : 0;
      return;
    }
    // Stored even when null, so that a click cannot go to an extension that no longer supplies the
    // icon.
    row.giver = giver;
    row.picture = icon ? icon->Value(kBigTexture) : std::u16string();
    auto frame = QueryAs<ILWFrame>(row.icon.get());
    // Covers both no data and data without a picture. Past this point icon is known to be set,
    // which the tooltip line relies on.
    if (row.picture.empty()) {
      frame->SetHidden(TRUE);
      return;
    }
    row.icon->SetImage(row.picture);
    frame->SetToolTip(icon->Value(kTip));
    frame->SetHidden(FALSE);
  }

  // A member without a row gives the same empty string as a member without an icon.
  std::u16string IconOf(DWORD uin) const {
    auto found = rows_.find(uin);
    return found == rows_.end() ? std::u16string() : found->second.picture;
  }
  DWORD TimeStampOf(DWORD uin) const {
    auto found = rows_.find(uin);
    return found == rows_.end() ? 0 : found->second.time_stamp;
  }

  // Public within Impl because GroupWindow reads the window and the id directly.
  ComPtr<ILWWindow> window_;
  const DWORD group_id_;

 private:
  struct Row {
    ComPtr<ILWFrame> frame;
    ComPtr<ILWStatic> name;
    ComPtr<ILWImageStatic> icon;
    // The extension that supplied the picture and receives the click on it; null while there is
    // none.
    ComPtr<IHostExtensionItem> giver;
    std::u16string picture;
    DWORD time_stamp = 0;
  };

  /// Hears the accounts of the members whose names were not known.
  class NameSink final : public com::Object<IMVCallbackKey> {
   public:
    explicit NameSink(Impl* owner) : owner_(owner) {}
    void Cut() { owner_ = nullptr; }
    HRESULT OnCallback(LONG result, UINT_PTR, IMVData* reply) override {
      ComPtr<IMVArray> accounts = reply ? reply->Value(kUinInfoList) : nullptr;
      // owner_ is tested on every turn, so cutting the sink also ends a loop in progress. A failed
      // result or a missing list shows nothing, and the member numbers stay.
      for (DWORD i = 0; owner_ && result == CALLBACK_RESULT_SUCCEED && accounts && i < accounts->GetCount(); ++i) {
        ComPtr<IMVData> account;
        if (accounts->GetAt(i, &account) && account)
          owner_->ShowName(account->Value(AccountKey::kUin), account->Value(AccountKey::kNick));
      }
      return S_OK;
    }

   private:
    Impl* owner_;
  };

  /// Hears the plug-in ask for a member's icon again.
  class Notify final : public com::Object<IHostExtensionNotify> {
   public:
    explicit Notify(Impl* owner) : owner_(owner) {}
    void Detach() { owner_ = nullptr; }
    HRESULT OnNotify(REFGUID, REFGUID, LPCWSTR name, IMVData* data) override {
      // Another group's member is not listed here; group 0 stands for any group.
      const DWORD group = data ? data->Value(kGroupId) : 0;
      if (!owner_ || !data || (group != 0 && group != owner_->group_id_)) return S_OK;
      // A notice without a name becomes an empty kind, which Refresh treats as a request for the
      // icon.
      owner_->Refresh(data->Value(kUin), name ? std::u16string_view(name) : std::u16string_view());
      return S_OK;
    }

   private:
    Impl* owner_;
  };

  // Names the member and the group for an extension. GetData and OnCommand are given the same
  // fields, so a click describes the member just as the request for the icon did.
  ComPtr<IMVData> Context(DWORD uin) const {
    ComPtr<IMVData> context = Util::Data::CreateMVData();
    context->Set(kUin, uin);
    context->Set(kGroupId, group_id_);
    context->Set(kDiscuss, FALSE);
    return context;
  }

  // Skips number 0 and rows whose layout lacks the name or the icon. The other members are still
  // listed.
  void AddRow(ILWFrame* panel, DWORD uin) {
    ILWElement* made = nullptr;
    if (!uin || FAILED(Util::LW::RawCreateLWElementByXtml(kRowLayout, &made, QueryAs<ILWElement>(panel).get(), {}, 0)))
      return;
    // Adopt takes over the reference the call returned in `made` without adding another, so it is
    // released exactly once.
    auto row = QueryAs<ILWFrame>(ComPtr<ILWElement>::Adopt(made).get());
    ComPtr<ILWStatic> name;
    Row held;
    if (!row || !lw::FindChildAs(row.get(), u"MemberName", &name) ||
        !lw::FindChildAs(row.get(), u"MemberIcon", &held.icon))
      return;
    held.name = name;
    held.frame = row;
    if (auto events = QueryAs<ILWControlEvents>(held.icon.get())) {
      // Captures the number and not the Row, because the row is moved into the map below and may
      // be gone when the click comes.
      auto relay = lw::MakeControlEventRelay([this, uin](DWORD, ILWElement*, IMVData*) {
        OnIconClick(uin);
        return S_OK;
      });
      events->AdviseEvent(ToId(ControlEvent::kClick), relay.get());
      // Kept so that Close can reset it; the handler uses this and must not run afterwards.
      relays_.push_back(relay);
    }
    if (auto host = QueryAs<ILWListenerHost>(row.get())) {
      auto relay = lw::MakeFrameRelay([this, uin](ILWElement*, LWEvent* event, BOOL*, LRESULT*) {
        if (event && event->id == FrameEvent::kRightClick) ShowGroupMemberMenu(core_, window_.get(), uin, group_id_);
        return S_OK;
      });
      host->AddListener(relay.get());
      frame_relays_.push_back(relay);
    }
    // The row has to be in the map before ShowName and Refresh run, since both find it by number.
    // If a number came twice, the later row would be the one updated.
    rows_[uin] = std::move(held);
    const std::u16string known = KnownName(uin);
    // The number stands in for an unknown name until FetchNames brings an answer.
    ShowName(uin, known.empty() ? Number(uin) : known);
    if (known.empty()) unnamed_.push_back(uin);
    Refresh(uin, kDefaultKind);
    Refresh(uin, kTimestampKind);
  }

  // A buddy's name or the user's own as the main panel shows it, else the nick of the
  // account the host keeps; empty when neither is known.
  std::u16string KnownName(DWORD uin) const {
    const std::u16string named = Util::Contact::GetPublicName(uin);
    // A public name that is just the number counts as no name, so the account record is tried
    // next.
    if (named != Number(uin)) return named;
    ComPtr<IHostAccountStore> accounts;
    ComPtr<IMVData> kept;
    if (core_ &&
        SUCCEEDED(core_->CreateInstance(IHostAccountStore::kIid, IHostAccountStore::kIid, accounts.PutVoid())) &&
        accounts && SUCCEEDED(accounts->QueryRecord(uin, kAccountRecord, kept.Put())) && kept)
      return kept->Value(AccountKey::kNick);
    return {};
  }

  void ShowName(DWORD uin, const std::u16string& shown) {
    auto found = rows_.find(uin);
    // An empty name is ignored, so an account without a nick leaves the number on its row.
    if (found == rows_.end() || shown.empty()) return;
    found->second.name->SetText(shown);
    found->second.frame->SetToolTip(shown);
  }

  // The members the host knows no name of are asked for; their number stands until the answer.
  void FetchNames() {
    ComPtr<IUserRecordService> records;
    if (unnamed_.empty() || !core_ || FAILED(core_->QueryService(IUserRecordService::kIid, records.PutVoid())) ||
        !records)
      return;
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    for (DWORD uin : unnamed_) uins->Append(uin);
    // The list is emptied once it has been copied into the request, so the same numbers are not
    // asked for again.
    unnamed_.clear();
    if (name_sink_) name_sink_->Cut();
    // A new sink is made for each request and the previous one is cut, so only the latest request
    // can still change the rows. It is stored before the call, so Close can cut it at any time.
    name_sink_ = com::Make<NameSink>(this);
    if (FAILED(records->FetchAccountInfo(uins.get(), name_sink_.get(), nullptr, nullptr))) name_sink_.Reset();
  }

  void OnIconClick(DWORD uin) {
    auto found = rows_.find(uin);
    if (found == rows_.end() || !found->second.giver) return;
    // A reference of its own, because the command may lead to a Refresh that replaces the giver in
    // the row.
    ComPtr<IHostExtensionItem> giver = found->second.giver;
    giver->OnCommand(0, 0, 0, Context(uin).get());
  }

  // A raw pointer that this class does not own. Close calls stopping() on it even from the
  // destructor, so the core has to outlive the window.
  CHostCore* core_;
  ComPtr<Notify> notify_;
  ComPtr<ILWPanel> list_;
  std::map<DWORD, Row> rows_;
  std::vector<DWORD> unnamed_;
  ComPtr<NameSink> name_sink_;
  std::vector<ComPtr<ILWControlEventListener>> relays_;
  std::vector<ComPtr<ILWFrameListener>> frame_relays_;
};

GroupWindow::GroupWindow(CHostCore* core, DWORD group_id) : impl_(std::make_unique<Impl>(core, group_id)) {}
GroupWindow::~GroupWindow() = default;
bool GroupWindow::Open(ILWWindow* owner) { return impl_->Open(owner); }
void GroupWindow::Close() { impl_->Close(); }
bool GroupWindow::IsOpen() const {
  BOOL closed = TRUE;
  return impl_->window_ && SUCCEEDED(impl_->window_->IsClosed(&closed)) && !closed;
}
ILWWindow* GroupWindow::window() const { return impl_->window_.get(); }
DWORD GroupWindow::group_id() const { return impl_->group_id_; }
void GroupWindow::Refresh(DWORD uin, std::u16string_view kind) { impl_->Refresh(uin, kind); }
std::u16string GroupWindow::IconOf(DWORD uin) const { return impl_->IconOf(uin); }
DWORD GroupWindow::TimeStampOf(DWORD uin) const { return impl_->TimeStampOf(uin); }

GroupWindows::~GroupWindows() { CloseAll(); }

void GroupWindows::AppendMenuItems(ILWMenu* menu) {
  ComPtr<IHostGroups> groups;
  ComPtr<IMVArray> ids;
  if (!menu || !core_ || FAILED(core_->QueryService(IHostGroups::kIid, groups.PutVoid())) || !groups ||
      FAILED(groups->GetGroupIds(ids.Put())) || !ids)
    return;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    DWORD id = 0;
    ComPtr<IHostGroup> group;
    ComPtr<ILWMenuItem> item;
    // A group that cannot be read or given an item is skipped, and the others still get their
    // entries.
    if (!ids->GetAt(i, &id) || FAILED(groups->GetGroupObject(id, group.Put())) || !group ||
        FAILED(menu->CreateItem(item.Put())) || !item)
      continue;
    if (i == 0) menu->AppendSeparator();
    // The name carries the id for Choose: group 42 becomes "group:42". The prefix has to stay the
    // same in both places.
    item->SetName(kMenuPrefix + Number(id));
    item->SetText(GroupTitle(group.get(), kMenuNameChars));
    menu->AppendItem(item.get());
  }
}

// True means that the entry named a group, even if its window could not be opened; false means
// that the entry is not a group's.
bool GroupWindows::Choose(std::u16string_view entry, ILWWindow* owner) {
  const std::u16string_view prefix(kMenuPrefix);
  if (entry.substr(0, prefix.size()) != prefix) return false;
  DWORD id = 0;
  for (char16_t c : entry.substr(prefix.size())) {
    if (c < u'0' || c > u'9') return false;
    // Builds the id digit by digit: "42" gives 4, then 4 * 10 + 2 = 42.
    id = id * 10 + static_cast<DWORD>(c - u'0');
  }
  Open(id, owner);
  return true;
}

GroupWindow* GroupWindows::Open(DWORD group_id, ILWWindow* owner) {
  // Makes an empty entry for a new id. This is a reference into the map, so it must not be used
  // after the erase below.
  std::unique_ptr<GroupWindow>& held = windows_[group_id];
  if (held && held->IsOpen()) {
    held->window()->BringToFront();
    return held.get();
  }
  // Also replaces an entry whose window has closed; the old GroupWindow is destroyed by the
  // assignment, which runs its Close.
  held = std::make_unique<GroupWindow>(core_, group_id);
  if (!held->Open(owner)) {
    // Removes the entry of a failed window, so that CloseAll finds no leftover.
    windows_.erase(group_id);
    return nullptr;
  }
  return held.get();
}

void GroupWindows::CloseAll() {
  for (auto& [id, window] : windows_) window->Close();
  windows_.clear();
}

}  // namespace zimo
