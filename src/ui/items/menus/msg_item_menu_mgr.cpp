#include "ui/items/api/msg_item_menu_mgr.h"

#include <string>

#include "core/api/core.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_openers.h"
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
#include "timeline/api/msg_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/api/msg_item_ctrl.h"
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

Entry Favor(bool favour, const char16_t* report) {
  return favour ? Entry{u"RemoveFavorMsg", u"Skrib_FavorPage_RemoveFavor", report, kRemoveFavorIcon}
                : Entry{u"AddFavorMsg", u"Skrib_FavorPage_AddFavor", report, kAddFavorIcon};
}
Entry Copy(const char16_t* report) { return Entry{u"Copy", u"SkribItem_Copy", report, nullptr}; }

class CMsgItemMenuMgr {
 public:
  static CMsgItemMenuMgr& GetInstance() {
    static CMsgItemMenuMgr instance;
    return instance;
  }

  CMsgItemMenuMgr() { favors_->SetHandler(&CMsgItemMenuMgr::OnFavorResult); }

  void Show(IUnknown* owner, UINT64 msg_id, bool option, POINT at, DWORD sender_hint);
  HRESULT OnMenuCommand(DWORD id, ILWElement* sender, IMVData* event);

 private:
  void Run(const std::u16string& command);
  ILWFrame* OwnerFrame() const { return owner_ ? lw::GetSelfFrame(owner_.get()) : nullptr; }
  void Freeze(BOOL on) {
    if (auto item = QueryAs<ISkribMsgItemCtrl>(owner_.get())) item->FreezeState(on);
  }
  void DeleteMsg();
  HRESULT OnFavorResult(LONG result, UINT_PTR, IMVData* reply);

  UINT64 msg_id_ = 0;
  DWORD uin_ = 0;
  ComPtr<IUnknown> owner_;
  ComPtr<ILWControlEventListener> commands_ = lw::MakeControlEventRelay(
      [this](DWORD id, ILWElement* sender, IMVData* event) { return OnMenuCommand(id, sender, event); });
  CCallbackSinkHolder<CallbackKeySink<CMsgItemMenuMgr>> favors_{this};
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
  menu->SetCommandSink(commands_.get(), ToId(ControlEvent::kMenuCommand));
  Freeze(TRUE);
  ComPtr<IUnknown> hold = owner_;
  Util::Misc::TrackPopupMenuForAppbar(menu.get(), OwnerFrame(), at.x, at.y, 1);
  // Closed: the row shows the pointer again.
  if (auto item = QueryAs<ISkribMsgItemCtrl>(hold.get())) item->FreezeState(FALSE);
  if (owner_ == hold) {
    owner_.Reset();
    msg_id_ = 0;
    uin_ = 0;
  }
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
  int answer = Util::Skrib::MessageBoxW(OwnerFrame(), LoadPluginString(u"SkribItem_DelConfirm"),
                                        LoadPluginString(u"SkribItem_Del"), kMbYesNo | kMbIconQuestion);
  if (answer != kIdYes) return;
  auto msgs = Util::Core::GetService<ISkribMsgMgr>();
  if (!msgs) return;
  ComPtr<IMVData> verify = Util::Data::CreateMVData();
  msgs->DeleteMsg(verify.get(), msg_id_, nullptr);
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
