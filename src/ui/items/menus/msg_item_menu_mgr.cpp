#include "ui/items/api/msg_item_menu_mgr.h"

#include <memory>
#include <string>

#include "core/api/core.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/heads/api/src_head_viewer.h"
#include "core/lookups/api/lookups.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_openers.h"
#include "core/skchat/api/sk_chat.h"
#include "core/users/api/user_api.h"
#include "data/api/msg_query.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/mv_printf.h"
#include "platform/lw/api/clipboard.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/relays.h"
#include "platform/services/contact.h"
#include "platform/services/relation_service.h"
#include "platform/taskline/dead_queue.h"
#include "timeline/api/msg_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/menus/msg_delete_verifier.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/shell/api/page_mgr.h"

namespace MsgItemMenu {
namespace {

constexpr char16_t kItemClass[] = u"com.mirevo.skrib:SkribMenuItemEx";
// The host reads rich copies under this registered name, as zero-terminated UTF-8.
constexpr char kRichFormat[] = "Zimo_Unicode_RichEdit_Format";
constexpr DWORD kAggregatePage = 6;
constexpr Key<std::u16string> kName{u"name"};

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

Entry Favor(bool favour, const char16_t* report) {
  return favour ? Entry{u"RemoveFavorMsg", u"Skrib_FavorPage_RemoveFavor", report, kRemoveFavorIcon}
                : Entry{u"AddFavorMsg", u"Skrib_FavorPage_AddFavor", report, kAddFavorIcon};
}
Entry Copy(const char16_t* report) { return Entry{u"Copy", u"SkribItem_Copy", report, nullptr}; }

class CMsgItemMenuMgr {
 public:
  // Made on first use in a run; it goes before the host stops, with the row it
  // serves and its request sinks, and comes again in the next run.
  static CMsgItemMenuMgr& GetInstance() {
    static std::unique_ptr<CMsgItemMenuMgr> instance;
    if (!instance) {
      instance = std::make_unique<CMsgItemMenuMgr>();
      Util::Misc::AddToDeadQueue([] { instance.reset(); }, kDeadQueuePriority);
    }
    return *instance;
  }

  CMsgItemMenuMgr() {
    favors_->SetHandler(&CMsgItemMenuMgr::OnFavorResult);
    blocks_->SetHandler(&CMsgItemMenuMgr::OnBlockResult);
  }

  void Show(IUnknown* owner, UINT64 msg_id, bool option, POINT at, DWORD sender_hint);
  void ShowNick(IUnknown* owner, UINT64 msg_id, DWORD uin, POINT at);
  HRESULT OnMenuCommand(DWORD id, ILWElement* sender, IMVData* event);

 private:
  void Run(const std::u16string& command);
  ILWFrame* OwnerFrame() const { return owner_ ? lw::GetSelfFrame(owner_.get()) : nullptr; }
  void Freeze(BOOL on) {
    if (auto item = QueryAs<ISkribMsgItemCtrl>(owner_.get())) item->FreezeState(on);
  }
  void DeleteMsg();
  void BlockUser();
  void Track(ILWMenu* menu, POINT at);
  HRESULT OnFavorResult(LONG result, UINT_PTR, IMVData* reply);
  HRESULT OnBlockResult(LONG, UINT_PTR, IMVData*) { return S_OK; }

  UINT64 msg_id_ = 0;
  DWORD uin_ = 0;
  ComPtr<IUnknown> owner_;
  ComPtr<ILWControlEventListener> commands_ = lw::MakeControlEventRelay(
      [this](DWORD id, ILWElement* sender, IMVData* event) { return OnMenuCommand(id, sender, event); });
  CCallbackSinkHolder<CallbackKeySink<CMsgItemMenuMgr>> favors_{this};
  CCallbackSinkHolder<CallbackKeySink<CMsgItemMenuMgr>> blocks_{this};
  CMsgDeleteVerifier deleter_;
  friend class CallbackKeySink<CMsgItemMenuMgr>;
};

bool AddEntry(ILWMenu* menu, const Entry& entry) {
  ComPtr<ILWMenuItem> item;
  if (FAILED(menu->CreateItem(item.Put())) || !item) return false;
  item->SetName(entry.command);
  item->SetClass(kItemClass);
  item->SetText(LoadPluginString(entry.label));
  if (entry.icon) item->SetIcon(GetResPathPrefix() + entry.icon);
  if (entry.report) item->SetAttribute(u"reportId", entry.report);
  return SUCCEEDED(menu->AppendItem(item.get()));
}

bool AddCheckEntry(ILWMenu* menu, const Entry& entry, bool checked) {
  if (!AddEntry(menu, entry)) return false;
  DWORD count = 0;
  ComPtr<ILWMenuItem> item;
  if (SUCCEEDED(menu->GetItemCount(&count)) && count && SUCCEEDED(menu->GetItemAt(count - 1, item.Put())) && item) {
    item->SetChecked(checked ? TRUE : FALSE);
  }
  return true;
}

DWORD CurrentPageType() {
  auto pages = Util::Core::GetService<ISkribPageMgr>();
  SkribPageKey page{};
  if (!pages || FAILED(pages->GetCurPageKey(&page))) return 0;
  return static_cast<DWORD>(page.type);
}

void CMsgItemMenuMgr::Show(IUnknown* owner, UINT64 msg_id, bool option, POINT at, DWORD sender_hint) {
  ComPtr<IMVData> record;
  if (!UtilSkrib::Msg::QueryMsgUnAddRef(msg_id, 0, record.Put()) || !record) return;
  auto menu = Util::LW::Create<ILWMenu>();
  if (!menu) return;
  msg_id_ = msg_id;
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

void CMsgItemMenuMgr::Track(ILWMenu* menu, POINT at) {
  menu->SetCommandSink(commands_.get(), ToId(ControlEvent::kMenuCommand));
  Freeze(TRUE);
  ComPtr<IUnknown> hold = owner_;
  Util::Misc::TrackPopupMenuForAppbar(menu, OwnerFrame(), at.x, at.y, 1);
  // Closed: the row shows the pointer again.
  if (auto item = QueryAs<ISkribMsgItemCtrl>(hold.get())) item->FreezeState(FALSE);
  if (owner_ == hold) {
    owner_.Reset();
    msg_id_ = 0;
    uin_ = 0;
  }
}

void CMsgItemMenuMgr::ShowNick(IUnknown* owner, UINT64 msg_id, DWORD uin, POINT at) {
  CMVBSTR account;
  if (!SKUser::API::QuerySkribAccountByUin(uin, account)) return;
  auto menu = Util::LW::Create<ILWMenu>();
  if (!menu) return;
  msg_id_ = msg_id;
  uin_ = uin;
  owner_ = owner;
  const Entry view_head{u"ViewSrcHead", u"Skrib_Head_ViewSrcHead", u"01B3EDCB-D984-4E67-A028-0F959C7F5BA6", nullptr};
  const Entry view_info{u"ViewUserInfo", u"SkribItem_UserInfo", nullptr, nullptr};
  if (uin == Util::Contact::GetSelfUin()) {
    AddEntry(menu.get(), {u"EmptyReply", u"SkribItem_Reply", u"8C3463B4-3C28-4618-A57B-5A17DC800FD6", nullptr});
    AddEntry(menu.get(), view_head);
    AddEntry(menu.get(), view_info);
    Track(menu.get(), at);
    return;
  }
  int known = 0;
  const bool fan = SKUser::API::IsMyFans(uin, &known) != 0;
  const bool idol = SKUser::API::IsMyIdol(uin) != 0;
  const bool blocked = SKUser::API::IsMyBlock(uin) != 0;
  const bool buddy = Util::Contact::IsBuddy(uin) != 0;
  const Entry reply{u"EmptyReply", u"SkribItem_Reply", u"701D749D-4C3B-4B31-85DA-213F7800E5CD", nullptr};
  const Entry add_buddy{u"AddZimoBuddy", u"SkribItem_AddZimoBuddy", u"0x8001ca8", nullptr};
  const Entry private_msg{u"PrivateMsg", u"Skrib_SendPrivateLetter", u"14E5D4EA-7EA7-4678-A7A8-1A2FF153D4D1", nullptr};
  auto add_buddy_entry = [&] {
    FireReport(u"0x8001ca7");
    AddEntry(menu.get(), add_buddy);
  };
  if (idol) {
    AddEntry(menu.get(), reply);
    if (fan && !blocked) {
      if (!buddy) add_buddy_entry();
      FireReport(u"0x8001f0b");
      AddEntry(menu.get(), {u"SkribChat", u"SKChat_SkribTempChat", u"0x8001f0c", nullptr});
    }
    AddEntry(menu.get(), private_msg);
    AddCheckEntry(menu.get(), {u"BlockUser", u"Skrib_BlockUser_MenuName", nullptr, nullptr}, blocked);
    if (!blocked)
      AddEntry(menu.get(), {u"DeleteIdol", u"SkribBlog_NotFocus", u"E93219CD-1F5A-4D8F-BA16-AE22787C30A0", nullptr});
  } else {
    if (!blocked)
      AddEntry(menu.get(), {u"AddIdol", u"SkribBlog_Focus", u"9688FCB4-A2A8-4A39-A227-BAA70230BE8B", nullptr});
    AddEntry(menu.get(), reply);
    if (fan && !buddy && !blocked) add_buddy_entry();
    AddEntry(menu.get(), private_msg);
    AddCheckEntry(menu.get(), {u"BlockUser", u"Skrib_BlockUser_MenuName", nullptr, nullptr}, blocked);
  }
  AddEntry(menu.get(), {u"ImpeachImage", u"SkribItem_Jubao", u"B4F4D144-1E5B-493D-ADB7-BA800231B6A5", nullptr});
  AddEntry(menu.get(), {u"GuestPage", u"SkribBlog_GotoHomePage", u"C523F2A9-456C-4050-A85A-05E9655CF599", nullptr});
  AddEntry(menu.get(), view_head);
  AddEntry(menu.get(), view_info);
  Track(menu.get(), at);
}

HRESULT CMsgItemMenuMgr::OnMenuCommand(DWORD id, ILWElement* sender, IMVData* event) {
  if (id != ToId(ControlEvent::kMenuCommand)) return E_INVALIDARG;
  std::u16string name;
  if (event) event->Get(kName, &name);
  if (name.empty() && sender) sender->GetName(&name);
  if (name.empty()) return E_INVALIDARG;
  Run(name);
  return S_OK;
}

void CMsgItemMenuMgr::DeleteMsg() {
  if (ConfirmDeleteMsg(OwnerFrame())) deleter_.DeleteMsg(msg_id_, OwnerFrame());
}

// A second block while one runs replaces it; the relation service answers each once.
void CMsgItemMenuMgr::BlockUser() {
  auto relations = Util::Core::GetService<IHostRelationService>();
  if (!relations) return;
  DWORD cookie = 0;
  if (SKUser::API::IsMyBlock(uin_)) {
    relations->Unblock(uin_, nullptr, &cookie);
  } else {
    relations->Block(uin_, blocks_.get(), &cookie);
  }
}

void CMsgItemMenuMgr::Run(const std::u16string& command) {
  if (command == u"Copy") {
    CopyMsgToClipboard(msg_id_);
  } else if (command == u"DeleteMsg") {
    DeleteMsg();
  } else if (command == u"Detail") {
    ComPtr<IMVData> record;
    UtilSkrib::Msg::QueryMsgUnAddRef(msg_id_, 0, record.Put());
    SKPage::API::OpenTotalAggregatePage(record.get());
    FireReport(u"0x8002235");
  } else if (command == u"SingleMsgAddress") {
    std::u16string text = MVFormat(u"%s%I64u", LoadPluginString(u"Skrib_URL_SingleMsgAddress").c_str(), msg_id_);
    Util::Clipboard::SetText(text);
    FireReport(u"DAA43A04-3904-4EE7-A098-1D028BB5DA1D");
  } else if (command == u"ImpeachMsg") {
    Skrib::URL::OpenReportMsgWebPage(msg_id_);
  } else if (command == u"RebroadMsg") {
    SKMsg::API::OpenInputWnd_RebroadMsg(msg_id_);
  } else if (command == u"ReplyMsg") {
    if (auto input = Util::Core::GetService<ISkribInputMgr>()) input->Reply(msg_id_);
  } else if (command == u"CommentMsg") {
    SKMsg::API::OpenInputWnd_CommentMsg(msg_id_, 0, nullptr);
  } else if (command == u"AddFavorMsg") {
    SKMsg::API::AddFavorMsg(msg_id_, favors_.get());
  } else if (command == u"RemoveFavorMsg") {
    SKMsg::API::RemoveFavorMsg(msg_id_, nullptr);
  } else if (command == u"AddIdol" || command == u"DeleteIdol") {
    DWORD cookie = 0;
    if (auto relations = Util::Core::GetService<IHostRelationService>()) {
      if (command == u"AddIdol") {
        relations->Follow(uin_, nullptr, &cookie);
      } else {
        relations->Unfollow(uin_, nullptr, &cookie);
      }
    }
  } else if (command == u"BlockUser") {
    BlockUser();
  } else if (command == u"EmptyReply") {
    if (auto input = Util::Core::GetService<ISkribInputMgr>()) input->EmptyReply(uin_);
  } else if (command == u"GuestPage") {
    SKPage::API::OpenGuestPage(uin_);
  } else if (command == u"ImpeachImage") {
    Skrib::URL::OpenReportUserWebPage(uin_);
  } else if (command == u"PrivateMsg") {
    SKMsg::API::OpenInputWnd_PrivateMsg(uin_, nullptr);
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
  }
}

HRESULT CMsgItemMenuMgr::OnFavorResult(LONG, UINT_PTR, IMVData* reply) {
  BYTE result = 0xFF;
  if (reply) reply->GetAs(u"cResult", &result);
  if (result == 2) {
    Util::Skrib::MessageBoxExW(nullptr, LoadPluginString(u"Skrib_FavorPage_AddFavorBeyond").c_str(),
                               LoadPluginString(u"Skrib_FavorPage_AddFavorTipTitle").c_str(), 0x30, nullptr, nullptr);
  }
  return S_OK;
}

}  // namespace

void ShowMsgOptionMenu(IUnknown* owner, UINT64 msg_id, const RECT& rect) {
  RECT at = rect;
  if (ILWFrame* frame = owner ? lw::GetSelfFrame(owner) : nullptr) {
    RECT r{};
    frame->GetRect(&r);
    at = RECT{rect.left + r.left, rect.top + r.top, rect.right + r.left, rect.bottom + r.top};
  }
  CMsgItemMenuMgr::GetInstance().Show(owner, msg_id, true, POINT{at.left, at.bottom}, 0);
}

void ShowMsgMoreMenu(IUnknown* owner, UINT64 msg_id, DWORD sender, int x, int y) {
  CMsgItemMenuMgr::GetInstance().Show(owner, msg_id, false, POINT{x, y}, sender);
}

void ShowNickMenu(IUnknown* owner, UINT64 msg_id, DWORD uin, int x, int y) {
  CMsgItemMenuMgr::GetInstance().ShowNick(owner, msg_id, uin, POINT{x, y});
}

bool ConfirmDeleteMsg(ILWFrame* owner) {
  return Util::Skrib::MessageBoxW(owner, LoadPluginString(u"SkribItem_DelConfirm"), LoadPluginString(u"SkribItem_Del"),
                                  kMbYesNo | kMbIconQuestion) == kIdYes;
}

bool CopyMsgToClipboard(UINT64 msg_id) {
  ComPtr<IMVData> record;
  if (!UtilSkrib::Msg::QueryMsgUnAddRef(msg_id, 0, record.Put()) || !record) return false;
  CSKMsgInfoRead reader(record.get());
  CMVStringW text;
  if (!reader.GetCopyText(text)) return false;
  CMVStringW xml;
  if (!reader.GetRichEditXml(xml)) return Util::Clipboard::SetText(text);
  std::string utf8 = Util::Convert::Utf8FromWS(xml);
  std::vector<BYTE> block(utf8.begin(), utf8.end());
  block.push_back(0);
  return Util::Clipboard::SetTextAndData(text, kRichFormat, block);
}

}  // namespace MsgItemMenu
