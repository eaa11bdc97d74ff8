/*
 * Builds the popup menus for message rows, users and the own account, and carries out the chosen
 * entry. The free functions at the end turn their arguments into a call on one shared manager,
 * which stores the target ids and the owner, fills a menu and hands it to Track. A chosen entry
 * comes back through OnMenuCommand, which passes its name to Run. That name is the link between an
 * entry and its action, and Run works on the stored ids, so these must be set before Track and
 * last until the menu closes.
 */
#include "ui/items/api/msg_item_menu_mgr.h"

#include <memory>
#include <string>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/dialogs/api/host_dialogs.h"
#include "core/dialogs/api/message_box.h"
#include "core/heads/api/src_head_viewer.h"
#include "core/lookups/api/lookups.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_openers.h"
#include "core/skchat/api/sk_chat.h"
#include "core/users/api/permission_api.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "data/api/msg_query.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_printf.h"
#include "platform/lw/api/clipboard.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/relays.h"
#include "platform/services/contact.h"
#include "platform/services/relation_service.h"
#include "platform/services/url.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/dead_queue.h"
#include "timeline/api/msg_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/menu_temp_parent.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/menus/msg_delete_verifier.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/lists/api/list_btn_popup.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/shell/api/frames.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"

namespace MsgItemMenu {
namespace {

constexpr char16_t kItemClass[] = u"com.mirevo.skrib:SkribMenuItemEx";
// The host reads rich copies under this registered name, as zero-terminated UTF-8.
constexpr char kRichFormat[] = "Zimo_Unicode_RichEdit_Format";
// Compared with the page type from CurrentPageType; on this page Show leaves out the Detail entry.
constexpr DWORD kAggregatePage = 6;
constexpr Key<std::u16string> kName{u"name"};

// One menu line. The command is matched as text in Run, so a rename has to be made in both places.
// The label is a string id for LoadPluginString, not the text shown. The struct holds bare
// pointers, so the strings must outlive the AddEntry call.
struct Entry {
  const char16_t* command;
  const char16_t* label;
  const char16_t* report;  // null: none
  const char16_t* icon;    // under the plug-in's images, or null
};

constexpr Entry kDetail{u"Detail", u"Skrib_SeeDeatil", u"9B0DD201-5A5F-4ac9-9914-876A5A8942C2", nullptr};
constexpr Entry kDelete{u"DeleteMsg", u"SkribItem_Del", u"8CD1A24D-0716-4B29-920D-D50FE0FC6EC2", nullptr};
constexpr Entry kReply{u"ReplyMsg", u"SkribItem_Reply", u"7991AB1F-E2D8-47E3-836A-770D7CCD87B6", nullptr};
constexpr Entry kImpeach{u"ImpeachMsg", u"SkribItem_Jubao", u"6C734980-86FC-41D8-B2C2-4CD11DFA1FE4", nullptr};
constexpr Entry kAddress{u"SingleMsgAddress", u"Skrib_SingleMsgAddress", nullptr, nullptr};
constexpr Entry kRebroad{u"RebroadMsg", u"SkribItem_RT", u"DBCE82C6-48F9-49E9-AB48-80438FDA4C60", nullptr};
constexpr Entry kComment{u"CommentMsg", u"SkribItem_Comment", u"0x8001ef1", nullptr};
constexpr const char16_t* kAddFavorIcon = u"Skrib\\AddFavorMenuIcon.png";
constexpr const char16_t* kRemoveFavorIcon = u"Skrib\\RemoveFavorMenuIcon.png";

// Before the host's services stop.
constexpr DWORD kDeadQueuePriority = 50;

// The current state picks the entry: a message that is already a favourite gets the remove
// command, another one the add command. Both carry the caller's report id, so that id alone does
// not tell adding from removing.
Entry Favor(bool favour, const char16_t* report) {
  return favour ? Entry{u"RemoveFavorMsg", u"Skrib_FavorPage_RemoveFavor", report, kRemoveFavorIcon}
                : Entry{u"AddFavorMsg", u"Skrib_FavorPage_AddFavor", report, kAddFavorIcon};
}
Entry Copy(const char16_t* report) { return Entry{u"Copy", u"SkribItem_Copy", report, nullptr}; }

// The user menus that share one set of rules; each has its own report ids.
enum class UserMenu { kNick, kRelation, kUserItem, kGuest, kBlockList };

// Report ids of one user menu's entries; empty: none.
struct UserReports {
  // Used when the menu is about the user's own account; the next member serves the reply entry for
  // other users.
  const char16_t* own_reply;
  const char16_t* reply;
  const char16_t* private_msg;
  const char16_t* block;
  const char16_t* delete_idol;
  const char16_t* add_idol;
  const char16_t* impeach;
  const char16_t* guest_page;  // null: the menu has no such entry
};

constexpr UserReports kNickReports{u"8C3463B4-3C28-4618-A57B-5A17DC800FD6", u"701D749D-4C3B-4B31-85DA-213F7800E5CD",
                                   u"14E5D4EA-7EA7-4678-A7A8-1A2FF153D4D1", u"",
                                   u"E93219CD-1F5A-4D8F-BA16-AE22787C30A0", u"9688FCB4-A2A8-4A39-A227-BAA70230BE8B",
                                   u"B4F4D144-1E5B-493D-ADB7-BA800231B6A5", u"C523F2A9-456C-4050-A85A-05E9655CF599"};
constexpr UserReports kRelationReports{u"39F2FD22-EBC9-4B89-8D5E-A992BB6376D7", u"39F2FD22-EBC9-4B89-8D5E-A992BB6376D7",
                                       u"8FDC3285-0F62-4551-8B1F-9BA0BFE4114B", u"",
                                       u"18BB4A6C-7566-4E91-849B-B4EE274BCC5F", u"6CD85919-22AA-4DD6-B985-AE1E38B6114F",
                                       u"14A0E0EE-4742-462C-8FFB-DE4D4CA9DD51", nullptr};
// Variant 0 takes the first set and a nonzero variant the second, the reverse of the block list
// table below.
constexpr UserReports kUserItemReports[2] = {
    {u"EE43D012-FF85-4E84-A72B-F83A563E3A40", u"EE43D012-FF85-4E84-A72B-F83A563E3A40",
     u"C3A04A93-93DB-478C-BDA3-B3DC25020C9C", u"CBFF1033-D70B-41EA-B8E3-106324F8BBB3",
     u"82B69600-B247-466B-9A84-D8F352A19BC6", u"D137F9AC-5F4C-43F5-B97D-4BEB2A713CFA",
     u"C75022F3-D228-422B-8D62-6612DEF35D93", u"B5A4935A-8C0B-42A5-B307-BDAC42A0E5BF"},
    {u"3922B0AE-A4EF-4BC5-B400-0AD3318452BF", u"3922B0AE-A4EF-4BC5-B400-0AD3318452BF",
     u"982ADB3E-8A95-482E-A237-7933EB279F6E", u"338C8F94-A300-41B5-B5C5-D664B9281800",
     u"6D59EE03-0C1A-476D-9768-1E56B1DBE8D5", u"55E76CD6-7C23-4B5A-8D4D-979AE759FE0F",
     u"3243E58C-6CB9-4DEF-A698-97EDE251700F", u"885BC04D-8E60-45B1-8722-6E6C9B749B78"},
};
// The block list menu: the first set for report variant not 0, the second for 0.
constexpr UserReports kBlockListReports[2] = {
    {u"9F252C82-7161-4279-8733-B5E370236E0A", u"9F252C82-7161-4279-8733-B5E370236E0A",
     u"14AFB6AD-A63B-4CA0-B7AB-D22810B77A93", u"CF08EB44-B59A-4148-AFDB-EBD9AB409C42", u"", u"",
     u"98EB0021-B11F-410C-9C43-2BBA4671430F", u"A6749367-AF00-4035-96B5-9C3C9226179E"},
    {u"36D5F06B-E425-4D3B-AAF4-957398CE0B65", u"36D5F06B-E425-4D3B-AAF4-957398CE0B65",
     u"115F5F1C-B3C8-4BF9-B422-0922185CDE14", u"BC95CD59-DFB6-4E99-9A58-88C9A5E9281E", u"", u"",
     u"112F42B5-2145-4F69-A9B9-1FECE8BB318E", u"3883D206-5D26-4C62-8FA8-BB461C299AB6"},
};

// Holds the target of the open menu and the requests started from it. One instance serves the
// menus of this namespace's manager, so opening another menu overwrites the target; Track checks
// for that before it clears anything.
class CMsgItemMenuMgr {
 public:
  // Made on first use in a run; it goes before the host stops, with the row it
  // serves and its request sinks, and comes again in the next run.
  static CMsgItemMenuMgr& GetInstance() {
    static std::unique_ptr<CMsgItemMenuMgr> instance;
    if (!instance) {
      instance = std::make_unique<CMsgItemMenuMgr>();
      // Queued each time an instance is made, since the reset empties the pointer and the next
      // call builds a new manager. A reference from GetInstance must not be kept past that reset.
      Util::Misc::AddToDeadQueue([] { instance.reset(); }, kDeadQueuePriority);
    }
    return *instance;
  }

  CMsgItemMenuMgr() {
    favors_->SetHandler(&CMsgItemMenuMgr::OnFavorResult);
    blocks_->SetHandler(&CMsgItemMenuMgr::OnBlockResult);
  }

  void Show(IUnknown* owner, UINT64 msg_id, bool option, POINT at, DWORD sender_hint);
  void ShowUser(UserMenu kind, const UserReports& reports, IUnknown* owner, UINT64 msg_id, DWORD uin, POINT at,
                bool add_to_list = false);
  void ShowMyInfo(ILWFrame* owner);
  HRESULT OnMenuCommand(DWORD id, ILWElement* sender, IMVData* event);

 private:
  void Run(const std::u16string& command);
  // Worked out from owner_ on each call, so it is null again once Closed has run.
  ILWFrame* OwnerFrame() const { return owner_ ? lw::GetSelfFrame(owner_.get()) : nullptr; }
  // An owner that is not a message row fails the query and is left alone, which lets Track call
  // this for user menus too.
  void Freeze(BOOL on) {
    if (auto item = QueryAs<ISkribMsgItemCtrl>(owner_.get())) item->FreezeState(on);
  }
  void DeleteMsg();
  void BlockUser();
  void AddToList();
  void OpenOfficial();
  void OpenWebBlog();
  void OpenMobileBlog();
  void InviteBuddy();
  void Track(ILWMenu* menu, POINT at);
  void Closed();
  HRESULT OnFavorResult(LONG result, UINT_PTR, IMVData* reply);
  // The content of the answer is not looked at. Its arrival clears the request id, so Closed and
  // BlockUser have nothing left to cancel.
  HRESULT OnBlockResult(LONG, UINT_PTR, IMVData*) {
    pending_block_ = 0;
    return S_OK;
  }

  POINT menu_point_{0, 0};  // where the last guest or block list menu opened
  // Set by Show and ShowUser and put back to 0 by Closed. User menus that belong to no message
  // pass 0.
  UINT64 msg_id_ = 0;
  DWORD uin_ = 0;
  ComPtr<IUnknown> owner_;
  // One relay, made with the manager, is the command sink of each menu that Track shows.
  ComPtr<ILWControlEventListener> commands_ = lw::MakeControlEventRelay(
      [this](DWORD id, ILWElement* sender, IMVData* event) { return OnMenuCommand(id, sender, event); });
  CCallbackSinkHolder<CallbackKeySink<CMsgItemMenuMgr>> favors_{this};
  CCallbackSinkHolder<CallbackKeySink<CMsgItemMenuMgr>> blocks_{this};
  // Id of the block request in flight, 0 for none. BlockUser sets it; the answer, a closing menu
  // or a newer block clears it.
  DWORD pending_block_ = 0;
  // Keeps its own copy of the message id and frame, so a delete that needs verification can go on
  // after Closed has cleared the fields above.
  CMsgDeleteHelper deleter_;
  friend class CallbackKeySink<CMsgItemMenuMgr>;
};

// Returns false when the item cannot be created or appended. Show and ShowUser ignore the result,
// so one failed entry is missing from the menu and the others still appear.
bool AddEntry(ILWMenu* menu, const Entry& entry) {
  ComPtr<ILWMenuItem> item;
  if (FAILED(menu->CreateItem(item.Put())) || !item) return false;
  item->SetName(entry.command);
  item->SetClass(kItemClass);
  item->SetText(LoadPluginString(entry.label));
  // The icon is a path relative to the resource prefix, so it is joined to that prefix here.
  if (entry.icon) item->SetIcon(GetResPathPrefix() + entry.icon);
  if (entry.report) item->SetUserString(entry.report);
  return SUCCEEDED(menu->AppendItem(item.get()));
}

// AddEntry does not hand back the item it made, so this fetches it again as the last one in the
// menu: with a count of 4, the new entry is at index 3. The test for a nonzero count matters
// because count - 1 on an unsigned 0 would wrap to a huge index.
bool AddCheckEntry(ILWMenu* menu, const Entry& entry, bool checked) {
  if (!AddEntry(menu, entry)) return false;
  DWORD count = 0;
  ComPtr<ILWMenuItem> item;
  if (SUCCEEDED(menu->GetItemCount(&count)) && count && SUCCEEDED(menu->GetItemAt(count - 1, item.Put())) && item) {
    item->SetChecked(checked ? TRUE : FALSE);
  }
  // True means the entry was added, even if its check mark could not be set.
  return true;
}

// Returns 0 when there is no page manager or no current page. Show compares the result with 6, so
// a failed lookup counts as being on another page and Detail is still offered.
DWORD CurrentPageType() {
  auto pages = Util::Core::GetService<ISkribPageMgr>();
  SkribPageKey page{};
  if (!pages || FAILED(pages->GetCurPageKey(&page))) return 0;
  return static_cast<DWORD>(page.type);
}

// Rebroadcasts and comments started from the hall's micro channel are counted apart.
void FireHallReport(const char16_t* report) {
  // The page type alone does not settle it: the hall has several tabs, so the page object is
  // fetched and asked which one is open. A failed lookup at any step drops the report quietly, and
  // the command in Run goes on regardless.
  auto pages = Util::Core::GetService<ISkribPageMgr>();
  SkribPageKey current{};
  if (!pages || FAILED(pages->GetCurPageKey(&current)) || current.type != ESKPAGE_MSGHALL_FRAME) return;
  ComPtr<IUnknown> page;
  if (FAILED(pages->GetPage(ESKPAGE_MSGHALL_FRAME, Skrib::PageCreator::GetDefaultPageKey(), page.Put())) || !page)
    return;
  BYTE tab = 0;
  auto hall = QueryAs<ISkribBroadcastHallPage>(page.get());
  if (hall && SUCCEEDED(hall->GetHallPageType(&tab)) && tab == SkribBroadCastHall::kTabMicroChannel) {
    FireReport(report);
  }
}

// Opens one of two menus for a message. With option true it is the option menu, which reads the
// sender from the stored record; with option false it is the more menu, which adds rebroadcast and
// comment and takes the sender from the caller.
void CMsgItemMenuMgr::Show(IUnknown* owner, UINT64 msg_id, bool option, POINT at, DWORD sender_hint) {
  ComPtr<IMVData> record;
  // Checked before any field is set, so a message without a record opens no menu and leaves the
  // manager's state as it was.
  if (!UtilSkrib::Msg::QueryMsgUnAddRef(msg_id, 0, record.Put()) || !record) return;
  auto menu = Util::LW::Create<ILWMenu>();
  if (!menu) return;
  msg_id_ = msg_id;
  // For the more menu the hint decides both uin_ and whether Delete is offered; it is not compared
  // with the record.
  DWORD sender = option ? CSKMsgInfoRead(record.get()).GetSenderUin() : sender_hint;
  uin_ = sender;
  owner_ = owner;
  bool mine = sender == Util::Contact::GetSelfUin();
  bool favour = SKMsg::API::IsFavorMsg(msg_id) != 0;
  bool on_its_page = CurrentPageType() == kAggregatePage;
  if (option) {
    if (!on_its_page) {
      AddEntry(menu.get(), kDetail);
      menu->AppendSeparator();
    }
    // Delete and Reply share one place: Delete appears for the user's own message, Reply for
    // someone else's. Impeach follows the same test below.
    AddEntry(menu.get(), mine ? kDelete : kReply);
    AddEntry(menu.get(), Favor(favour, u"4658CEFF-BA54-4285-A4BA-BFC0B6671DAD"));
    AddEntry(menu.get(), Copy(u"89F781E2-56ED-41BD-8B3E-B3CDD11E20F0"));
    if (!mine) AddEntry(menu.get(), kImpeach);
    menu->AppendSeparator();
    AddEntry(menu.get(), kAddress);
  } else {
    AddEntry(menu.get(), kRebroad);
    AddEntry(menu.get(), kComment);
    if (mine) AddEntry(menu.get(), kDelete);
    AddEntry(menu.get(), Favor(favour, u"47856E68-6B82-403B-8B52-19EF27E7FB12"));
    AddEntry(menu.get(), Copy(u"C1B0960B-B0F9-418D-9B80-6C295B481FEA"));
    menu->AppendSeparator();
    if (!on_its_page) AddEntry(menu.get(), kDetail);
    AddEntry(menu.get(), kAddress);
  }
  Track(menu.get(), at);
}

// Shows a filled menu and does the work common to all of them: it connects the command sink,
// freezes the row and clears the target afterwards. The caller must have set owner_ and the ids
// first. Since Closed wipes the ids, a command has to reach Run before the popup call returns.
void CMsgItemMenuMgr::Track(ILWMenu* menu, POINT at) {
  menu->SetCommandSink(commands_.get(), ToId(ControlEvent::kMenuCommand));
  Freeze(TRUE);
  // Keeps the owner alive through the popup call and remembers whose menu this is, as owner_ may
  // change in the meantime.
  ComPtr<IUnknown> hold = owner_;
  Util::Misc::TrackPopupMenuForAppbar(menu, OwnerFrame(), at.x, at.y, 1);
  // Closed: the row shows the pointer again.
  if (auto item = QueryAs<ISkribMsgItemCtrl>(hold.get())) item->FreezeState(FALSE);
  // If another menu was opened during the call, owner_ is already that menu's owner and its ids
  // must stay. For example, when the menu of row A returns while owner_ is row B, A is unfrozen
  // but B's target is not cleared.
  if (owner_ == hold) Closed();
}

// The block asked for from this menu still goes on; only its answer is not awaited.
void CMsgItemMenuMgr::Closed() {
  owner_.Reset();
  if (pending_block_) {
    if (auto relations = Util::Core::GetService<IUserRelationService>()) relations->CancelRequest(pending_block_);
    pending_block_ = 0;
  }
  msg_id_ = 0;
  uin_ = 0;
}

// Builds the menu about one user. The user's own account gets a short menu and an early return.
// For others, the fan, idol, block and buddy flags choose the entries: the guest and block list
// menus have layouts of their own, while the nick, relation and user item menus share the last
// one, split by whether the user is followed.
void CMsgItemMenuMgr::ShowUser(UserMenu kind, const UserReports& reports, IUnknown* owner, UINT64 msg_id, DWORD uin,
                               POINT at, bool add_to_list) {
  // Except for the user item menu, a user whose account cannot be looked up gets no menu, and the
  // stored target is left untouched.
  if (kind != UserMenu::kUserItem) {
    CMVBSTR account;
    if (!SKUser::API::QuerySkribAccountByUin(uin, account)) return;
  }
  auto menu = Util::LW::Create<ILWMenu>();
  if (!menu) return;
  msg_id_ = msg_id;
  uin_ = uin;
  owner_ = owner;
  const bool guest = kind == UserMenu::kGuest;
  const bool block_list = kind == UserMenu::kBlockList;
  // AddToList opens its popup here. Only the guest and block list layouts offer that entry, so the
  // other menus need not store their point.
  if (guest || block_list) menu_point_ = at;
  const Entry view_head{u"ViewSrcHead", u"Skrib_Head_ViewSrcHead", u"01B3EDCB-D984-4E67-A028-0F959C7F5BA6", nullptr};
  const Entry view_info{u"ViewUserInfo", u"SkribItem_UserInfo", u"", nullptr};
  const Entry add_list{u"ADDList", u"Skrib_GuestMenu_AddList", u"", nullptr};
  const Entry impeach{u"ImpeachImage", u"SkribItem_Jubao", reports.impeach, nullptr};
  const Entry private_msg{u"PrivateMsg", u"Skrib_SendPrivateLetter", reports.private_msg, nullptr};
  const Entry block{u"BlockUser", u"Skrib_BlockUser_MenuName", reports.block, nullptr};
  auto add = [&](const Entry& entry) { AddEntry(menu.get(), entry); };
  // The host counts how often the entry was offered as well as chosen.
  auto add_buddy = [&] {
    // The offer is reported at once, the choice through the entry's own report id. Guest and block
    // list menus use 0x8001ca9 and 0x8001caa for the pair, the other menus 0x8001ca7 and
    // 0x8001ca8.
    FireReport(guest || block_list ? u"0x8001ca9" : u"0x8001ca7");
    add({u"AddZimoBuddy", u"SkribItem_AddZimoBuddy", guest || block_list ? u"0x8001caa" : u"0x8001ca8", nullptr});
  };
  auto add_chat = [&] {
    FireReport(u"0x8001f0b");
    add({u"SkribChat", u"SKChat_SkribTempChat", u"0x8001f0c", nullptr});
  };

  // Following, blocking, private messages and reporting make no sense towards oneself, so the menu
  // ends here. In the guest menu Reply is the only entry.
  if (uin == Util::Contact::GetSelfUin()) {
    add({u"EmptyReply", u"SkribItem_Reply", reports.own_reply, nullptr});
    if (!guest) {
      add(view_head);
      add(view_info);
    }
    Track(menu.get(), at);
    return;
  }
  // Read once, while the menu is built. BlockUser asks for the block state again when it runs, so
  // a change made while the menu is open alters the action but not the check mark.
  const bool fan = SKUser::API::IsMyFans(uin, nullptr) != 0;
  const bool idol = SKUser::API::IsMyIdol(uin) != 0;
  const bool blocked = SKUser::API::IsMyBlock(uin) != 0;
  const bool buddy = Util::Contact::IsBuddy(uin) != 0;
  const Entry reply{u"EmptyReply", u"SkribItem_Reply", reports.reply, nullptr};
  if (guest) {
    // Offered to a fan who is neither followed nor a buddy yet; the block state plays no part in
    // this layout.
    if (fan && !idol && !buddy) add_buddy();
    add(view_info);
    menu->AppendSeparator();
    AddCheckEntry(menu.get(), {u"BlockUser", u"Skrib_BlockUser_MenuName", u"", nullptr}, blocked);
    if (add_to_list) add(add_list);
    add({u"ViewList", u"Skrib_GuestMenu_ViewList", u"", nullptr});
    menu->AppendSeparator();
    add({u"ImpeachImage", u"SkribItem_Jubao", u"7A6E60FF-A057-4501-AD01-487A486F384F", nullptr});
  } else if (block_list) {
    add(reply);
    // For example, a fan who is followed, not blocked and no buddy gets both the buddy and the
    // chat entry. The same user once blocked gets neither.
    if (fan && !blocked) {
      if (!buddy) add_buddy();
      if (idol) add_chat();
    }
    add(private_msg);
    add(add_list);
    AddCheckEntry(menu.get(), block, blocked);
    add(impeach);
    add({u"GuestPage", u"SkribBlog_GotoHomePage", reports.guest_page, nullptr});
    add(view_head);
    add(view_info);
  } else {
    if (idol) {
      add(reply);
      // The user is followed in this branch, so being a fan makes it mutual, and chat needs no
      // further test than the block state.
      if (fan && !blocked) {
        if (!buddy) add_buddy();
        add_chat();
      }
      add(private_msg);
      AddCheckEntry(menu.get(), block, blocked);
      // A blocked user is offered neither following nor unfollowing: this entry and its
      // counterpart in the other branch both wait until the block is lifted.
      if (!blocked) add({u"DeleteIdol", u"SkribBlog_NotFocus", reports.delete_idol, nullptr});
    } else {
      if (!blocked) add({u"AddIdol", u"SkribBlog_Focus", reports.add_idol, nullptr});
      add(reply);
      // The relation menu makes this offer to a blocked fan too. For a blocked fan who is no
      // buddy, kRelation adds the entry, while kNick and kUserItem leave it out.
      if (fan && !buddy && (kind == UserMenu::kRelation || !blocked)) add_buddy();
      add(private_msg);
      AddCheckEntry(menu.get(), block, blocked);
    }
    add(impeach);
    // The relation menu's set has null here, so that menu shows no home page entry.
    if (reports.guest_page) add({u"GuestPage", u"SkribBlog_GotoHomePage", reports.guest_page, nullptr});
    add(view_head);
    add(view_info);
  }
  Track(menu.get(), at);
}

// The owner must not be null, as its rectangle places the menu; ShowMyInfoMenu checks this. No
// message id is set because none of these entries works on a message.
void CMsgItemMenuMgr::ShowMyInfo(ILWFrame* owner) {
  auto menu = Util::LW::Create<ILWMenu>();
  if (!menu) return;
  owner_ = owner;
  uin_ = Util::Contact::GetSelfUin();
  AddEntry(menu.get(), {u"Suggest", u"Skrib_MyInfoMenu_Suggest", nullptr, nullptr});
  AddEntry(menu.get(), {u"Official", u"Skrib_MyInfoMenu_Official", nullptr, nullptr});
  menu->AppendSeparator();
  AddEntry(menu.get(), {u"WebBlog", u"Skrib_MyInfoMenu_WebBlog", nullptr, nullptr});
  AddEntry(menu.get(), {u"MobileBlog", u"Skrib_MyInfoMenu_MobileBlog", nullptr, nullptr});
  if (SKPermission::API::IsAllowInviteZimoBuddy()) {
    menu->AppendSeparator();
    AddEntry(menu.get(), {u"InviteBuddy", u"Skrib_MyInfoMenu_InviteBuddy", nullptr, nullptr});
  }
  RECT r{};
  owner->GetRect(&r);
  // The menu hangs from the owner's lower left corner: a rectangle with left 100 and bottom 40
  // gives the point (100, 40).
  Track(menu.get(), POINT{r.left, r.bottom});
}

HRESULT CMsgItemMenuMgr::OnMenuCommand(DWORD id, ILWElement* sender, IMVData* event) {
  // Other control events are refused, and so is a command without a sender, since the report and
  // the fallback name are both taken from it.
  if (id != ToId(ControlEvent::kMenuCommand) || !sender) return E_INVALIDARG;
  std::u16string name;
  if (event) event->Get(kName, &name);
  // The name in the event wins. Without an event, or when it carries no name, the item's own name
  // is used, which AddEntry set to the command.
  if (name.empty()) sender->GetName(&name);
  // Comes before Run, so the report does not wait for a dialog such as the delete confirmation.
  ReportChosenMenuEntry(sender);
  Run(name);
  return S_OK;
}

void CMsgItemMenuMgr::DeleteMsg() {
  if (ConfirmDeleteMsg(OwnerFrame())) deleter_.DeleteMsg(msg_id_, OwnerFrame());
}

// A second block while one runs: the first one's answer is no longer awaited.
void CMsgItemMenuMgr::BlockUser() {
  auto relations = Util::Core::GetService<IUserRelationService>();
  if (!relations) return;
  // The entry works as a toggle. Lifting a block passes no sink and keeps no request id; only a
  // new block is tracked in pending_block_.
  if (SKUser::API::IsMyBlock(uin_)) {
    relations->Unblock(uin_, nullptr, nullptr);
    return;
  }
  // The exchange sets the field to 0 before CancelRequest is entered, so the old id is already
  // gone while the cancel runs.
  if (pending_block_) relations->CancelRequest(std::exchange(pending_block_, 0));
  // On failure the field is forced back to 0, whatever the call wrote there, so that Closed does
  // not try to cancel a request that never started.
  if (FAILED(relations->Block(uin_, blocks_.get(), &pending_block_))) pending_block_ = 0;
}

void CMsgItemMenuMgr::AddToList() {
  // When offline nothing happens at all, not even the report.
  if (IsSelfOffline()) return;
  ComPtr<ISkribListButtonPopupWnd> popup;
  if (auto popups = GetListBtnPopupWndMgr(); popups && SUCCEEDED(popups->GetPopupWnd(uin_, popup.Put())) && popup) {
    popup->ShowAt(menu_point_.x, menu_point_.y);
  }
  // Fired even when no popup could be obtained, so it counts choices, not opened popups.
  FireReport(u"0x8002237");
}

// The official account's page, once its uin is known; until then only its record is asked for.
void CMsgItemMenuMgr::OpenOfficial() {
  const CMVStringW account = LoadPluginString(u"Skrib_ZimoSkribAccout");
  DWORD uin = 0;
  // A lookup that succeeds with uin 0 still counts as unknown and goes on to the fetch below.
  if (SKUser::API::QueryUinBySKAccount(account, &uin) && uin) {
    SKPage::API::OpenGuestPage(uin);
    return;
  }
  auto records = Util::Core::GetService<IUserRecordService>();
  if (!records) return;
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  ids->Append(std::u16string(account));
  records->FetchAccountInfoByIds(nullptr, ids.get(), nullptr, nullptr, nullptr);
}

void CMsgItemMenuMgr::OpenWebBlog() {
  const DWORD self = Util::Contact::GetSelfUin();
  CMVStringW account;
  // The page address needs the account id. Without one, the user's own record is requested, with
  // no sink for its answer, and this choice opens no page and fires no report; a later choice
  // looks the id up again.
  if (!UtilSkrib::Account::QueryAccountId(self, account) || account.empty()) {
    if (auto records = Util::Core::GetService<IUserRecordService>()) {
      ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
      uins->Append(self);
      records->FetchUserRecords(uins.get(), nullptr, nullptr, 0);
    }
    return;
  }
  CFmtString fmt;
  Util::URL::GetSignFmt(fmt);
  // Both values have to be in the formatter before DoFormat applies them to the loaded address
  // text.
  fmt.PropertyStr(u"TargetAccount", account);
  fmt.PropertyStr(u"FROM", u"im.Skrib.home");
  Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(u"SkribHomePage_More")).c_str(), 0, u"");
  FireReport(u"0x80024cc");
}

void CMsgItemMenuMgr::OpenMobileBlog() {
  CFmtString fmt;
  Util::URL::GetSignFmt(fmt);
  Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(u"Skrib_URL_Mobile")).c_str(), 0, u"");
}

void CMsgItemMenuMgr::InviteBuddy() {
  FireReport(u"C3787ED7-71F9-4809-8336-CA9A1BB19F86");
  // The menu already asked this when it was built. Asking again covers a permission lost since
  // then, in which case a dialog takes the place of the invite window.
  if (SKPermission::API::IsAllowInviteZimoBuddy()) {
    SKCommon::API::ShowInviteWin(nullptr, SkribSelectBuddyWin::SkribSelectBuddyWinType{0}, nullptr);
  } else {
    Util::Skrib::ShowInviteResDlg(nullptr, 2, SkribSelectBuddyWin::SkribSelectBuddyWinType{0});
  }
}

// Carries out a command by its name. A name without a branch here does nothing, so a new entry
// needs both an Entry and a branch. The targets are msg_id_ and uin_, not parameters. Reports
// fired here come on top of the one the entry itself carries, which OnMenuCommand has already
// handled.
void CMsgItemMenuMgr::Run(const std::u16string& command) {
  if (command == u"AddIdol" || command == u"DeleteIdol") {
    if (auto relations = Util::Core::GetService<IUserRelationService>()) {
      command == u"AddIdol" ? relations->Follow(uin_, nullptr, nullptr) : relations->Unfollow(uin_, nullptr, nullptr);
    }
  } else if (command == u"Copy") {
    CopyMsgToClipboard(msg_id_);
  } else if (command == u"BlockUser") {
    BlockUser();
  } else if (command == u"DeleteMsg") {
    DeleteMsg();
  } else if (command == u"Detail") {
    ComPtr<IMVData> record;
    UtilSkrib::Msg::QueryMsgUnAddRef(msg_id_, 0, record.Put());
    SKPage::API::OpenTotalAggregatePage(record.get());
    FireReport(u"0x8002235");
  } else if (command == u"SingleMsgAddress") {
    // The id is added in decimal to the address from the string table, so message 12345 gives that
    // address followed by 12345. The id is 64 bits wide, hence I64u; a plain u would not match the
    // argument.
    std::u16string text = MVFormat(u"%s%I64u", LoadPluginString(u"Skrib_URL_SingleMsgAddress").c_str(), msg_id_);
    Util::Clipboard::SetText(text);
    FireReport(u"DAA43A04-3904-4EE7-A098-1D028BB5DA1D");
  } else if (command == u"EmptyReply") {
    SkribInputMgr::EmptyReply(uin_);
  } else if (command == u"GuestPage") {
    SKPage::API::OpenGuestPage(uin_);
  } else if (command == u"ImpeachImage") {
    Skrib::URL::OpenReportUserWebPage(uin_);
  } else if (command == u"ImpeachMsg") {
    Skrib::URL::OpenReportMsgWebPage(msg_id_);
  } else if (command == u"PrivateMsg") {
    SKMsg::API::OpenInputWnd_PrivateMsg(uin_, nullptr);
  } else if (command == u"RebroadMsg") {
    // Asked before the input window opens, since the report depends on which page and tab are
    // current at this moment.
    FireHallReport(u"0x8002415");
    SKMsg::API::OpenInputWnd_RebroadMsg(msg_id_);
  } else if (command == u"ReplyMsg") {
    SkribInputMgr::Reply(msg_id_);
  } else if (command == u"CommentMsg") {
    FireHallReport(u"0x8002414");
    SKMsg::API::OpenInputWnd_CommentMsg(msg_id_, 0, nullptr);
  } else if (command == u"AddFavorMsg") {
    // Adding passes the sink because its answer can call for a message box in OnFavorResult.
    // Removing passes none.
    SKMsg::API::AddFavorMsg(msg_id_, favors_.get());
  } else if (command == u"RemoveFavorMsg") {
    SKMsg::API::RemoveFavorMsg(msg_id_, nullptr);
  } else if (command == u"ViewSrcHead") {
    SrcHeadViewer::Show(uin_, TRUE);
  } else if (command == u"ViewUserInfo") {
    FireReport(u"1F0C7A37-56D8-48b7-B1DD-0943953C9BC0");
    SKUser::API::OpenUserInfoPage(uin_);
  } else if (command == u"AddZimoBuddy") {
    SKMsg::API::AddBuddyPrivateMsg(uin_);
    FireReport(u"0x8002236");
  } else if (command == u"SkribChat") {
    SKCommon::API::OpenSKChatFrame(uin_);
  } else if (command == u"ADDList") {
    AddToList();
  } else if (command == u"ViewList") {
    OpenListArrayPage(uin_, 0);
    FireReport(u"0x8002238");
  } else if (command == u"Suggest") {
    SkribInputMgr::Broadcast(LoadPluginString(u"Skrib_FeedBack_Body").c_str(), nullptr, nullptr);
    FireReport(u"5D69B7AC-2CF3-4E31-A978-64935E56B874");
  } else if (command == u"Official") {
    OpenOfficial();
    FireReport(u"5B54ED56-11C3-45A4-BD78-96F392E84A65");
  } else if (command == u"WebBlog") {
    OpenWebBlog();
  } else if (command == u"MobileBlog") {
    OpenMobileBlog();
    FireReport(u"95F71979-B8BB-45C9-A06B-2C9AF90136B0");
  } else if (command == u"InviteBuddy") {
    InviteBuddy();
  }
}

HRESULT CMsgItemMenuMgr::OnFavorResult(LONG, UINT_PTR, IMVData* reply) {
  // Stays 0xFF when there is no reply or no such field. Only the value 2 brings up a message, so
  // that case and all other codes end silently.
  BYTE result = 0xFF;
  if (reply) reply->GetAs(u"cResult", &result);
  if (result == 2) {
    Util::Skrib::MessageBoxExW(GetTabFrame().get(), LoadPluginString(u"Skrib_FavorPage_AddFavorBeyond").c_str(),
                               LoadPluginString(u"Skrib_FavorPage_AddFavorTipTitle").c_str(), 0x30, nullptr, nullptr);
  }
  return S_OK;
}

}  // namespace

// The rectangle is relative to the owner's frame, so the frame's origin is added to it. For
// example, {10, 20, 50, 40} in a frame at (100, 200) becomes {110, 220, 150, 240}, and the menu
// opens at (110, 240). Without a frame the rectangle is used as given.
void ShowMsgOptionMenu(IUnknown* owner, UINT64 msg_id, const RECT& rect) {
  RECT at = rect;
  if (ILWFrame* frame = owner ? lw::GetSelfFrame(owner) : nullptr) {
    RECT r{};
    frame->GetRect(&r);
    at = RECT{rect.left + r.left, rect.top + r.top, rect.right + r.left, rect.bottom + r.top};
  }
  CMsgItemMenuMgr::GetInstance().Show(owner, msg_id, true, POINT{at.left, at.bottom}, 0);
}

// The point is passed on without the frame shift that the option menu applies, so the caller must
// give it in the coordinates the popup uses.
void ShowMsgMoreMenu(IUnknown* owner, UINT64 msg_id, DWORD sender, int x, int y) {
  CMsgItemMenuMgr::GetInstance().Show(owner, msg_id, false, POINT{x, y}, sender);
}

void ShowNickMenu(IUnknown* owner, UINT64 msg_id, DWORD uin, int x, int y) {
  CMsgItemMenuMgr::GetInstance().ShowUser(UserMenu::kNick, kNickReports, owner, msg_id, uin, POINT{x, y});
}

void ShowRelationUserMenu(IUnknown* owner, DWORD uin, int x, int y) {
  CMsgItemMenuMgr::GetInstance().ShowUser(UserMenu::kRelation, kRelationReports, owner, 0, uin, POINT{x, y});
}

void ShowUserItemMenu(IUnknown* owner, DWORD uin, int x, int y, BYTE variant) {
  CMsgItemMenuMgr::GetInstance().ShowUser(UserMenu::kUserItem, kUserItemReports[variant ? 1 : 0], owner, 0, uin,
                                          POINT{x, y});
}

void ShowGuestUserMenu(IUnknown* owner, DWORD uin, BOOL add_to_list, int x, int y) {
  // Only own_reply is set and the other members are null. That is enough, because the guest layout
  // in ShowUser writes the report ids of its other entries itself.
  static constexpr UserReports kGuest{u"C9BF2CA0-E015-464A-AED8-44ED26CEFC4B"};
  CMsgItemMenuMgr::GetInstance().ShowUser(UserMenu::kGuest, kGuest, owner, 0, uin, POINT{x, y}, add_to_list != 0);
}

// Opens the guest menu from the frame's lower left corner. The frame also serves as the owner, so
// it must not be null.
void ShowGuestUserMenuBelow(ILWFrame* frame, DWORD uin, BOOL add_to_list) {
  if (!frame) return;
  RECT r{};
  frame->GetRect(&r);
  ShowGuestUserMenu(frame, uin, add_to_list, r.left, r.bottom);
}

void ShowBlockListUserMenu(IUnknown* owner, DWORD uin, int x, int y, int variant) {
  CMsgItemMenuMgr::GetInstance().ShowUser(UserMenu::kBlockList, kBlockListReports[variant ? 0 : 1], owner, 0, uin,
                                          POINT{x, y});
}

void ShowMyInfoMenu(ILWFrame* owner) {
  if (owner) CMsgItemMenuMgr::GetInstance().ShowMyInfo(owner);
}

// Any answer other than Yes counts as a refusal.
bool ConfirmDeleteMsg(ILWFrame* owner) {
  return Util::Skrib::MessageBoxW(owner, LoadPluginString(u"SkribItem_DelConfirm"), LoadPluginString(u"SkribItem_Del"),
                                  kMbYesNo | kMbIconQuestion) == kIdYes;
}

// Copies a message as plain text, with a rich form beside it when there is one. Returns false and
// leaves the clipboard alone when the message has no record or no text to copy.
bool CopyMsgToClipboard(UINT64 msg_id) {
  ComPtr<IMVData> record;
  if (!UtilSkrib::Msg::QueryMsgUnAddRef(msg_id, 0, record.Put()) || !record) return false;
  CSKMsgInfoRead reader(record.get());
  CMVStringW text;
  if (!reader.GetCopyText(text)) return false;
  CMVStringW xml;
  // The rich form is optional: without it the plain text still goes to the clipboard and the
  // result is that of the plain copy.
  if (!reader.GetRichEditXml(xml)) return Util::Clipboard::SetText(text);
  std::string utf8 = Util::Convert::Utf8FromWS(xml);
  std::vector<BYTE> block(utf8.begin(), utf8.end());
  // The string's range leaves out its terminator, which readers of this format need, so it is
  // added by hand: "abc" becomes 4 bytes.
  block.push_back(0);
  return Util::Clipboard::SetTextAndData(text, kRichFormat, block);
}

}  // namespace MsgItemMenu
