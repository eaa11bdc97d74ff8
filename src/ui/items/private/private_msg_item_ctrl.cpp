/*
 * Shows one private message as a row with head, nick, badges, time, text and buttons that appear
 * under the pointer. SetItemData binds the message and prepares nick and time; RefreshUI then sets
 * visibility, builds the text, and fits nick and time to the laid-out width. The item data points
 * back to the row through SetItemCtrl, so that link is cleared before the row lets go of the data.
 * A flag in the data, read by ReceiveBox, tells received from sent messages and decides which
 * buttons, menu entries and reports apply. Commands of the row's own menus arrive in
 * OnMenuCommand.
 */
#include "ui/items/private/private_msg_item_ctrl.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_jumps.h"
#include "core/openers/api/web_openers.h"
#include "data/api/account_query.h"
#include "data/api/msg_query.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_printf.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/os/mv_time.h"
#include "platform/services/contact.h"
#include "platform/services/host_buddy.h"
#include "platform/services/msg_operation_service.h"
#include "platform/services/url.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/base/api/short_url_tip.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/items/private/private_msg_item_data.h"
#include "ui/items/private/private_msg_text.h"
#include "ui/items/reader/api/msg_info_keys.h"
#include "ui/profile/api/tips_mgr.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribPrivateMsg.xml|PrivateMsgItem";
constexpr char16_t kLogTag[] = u"Skrib|PrivateDeleteMsg";
constexpr char16_t kButtonHidden[] = u"隐藏删除按钮";
constexpr char16_t kMenuItemClass[] = u"com.mirevo.skrib:SkribMenuItemEx";
constexpr char16_t kMoreNormal[] = u"Skrib\\RelationList\\MenuBtn_normal.gft";
constexpr char16_t kMoreHover[] = u"Skrib\\RelationList\\MenuBtn_mouseover.gft";
constexpr char16_t kDelKey[] = u"SkribItem_Del";
constexpr char16_t kCopyKey[] = u"SkribItem_Copy";
constexpr char16_t kReportKey[] = u"SkribItem_Jubao";
constexpr Key<std::u16string> kMenuName{u"name"};
constexpr Key<INT> kHeadX{u"nX"};
constexpr Key<INT> kHeadY{u"nY"};
constexpr Key<std::u16string> kBuddyNick{u"strNickName"};
constexpr Key<std::u16string> kBuddyAccount{u"strAccount"};
constexpr DWORD kUrlModifyLevel = 15;
constexpr LONG kInfoSpacing = 4;  // between the nick and the marks beside it

// Reports of the row's actions.
constexpr char16_t kCopyAfterMore[] = u"03FFB066-2C4F-40de-BA2E-AEEC18E5FD3B";
constexpr char16_t kCopyAfterRight[] = u"7FE6FC7F-3A5D-451f-BC39-000A555923EB";
constexpr char16_t kCopySentAfterRight[] = u"7A4BD035-72B2-43d2-8159-A0CD57D07091";
constexpr char16_t kDelAfterMore[] = u"03DBE54B-218D-4a55-8E43-6948544E5087";
constexpr char16_t kDelAfterRight[] = u"81E31E75-D4C5-47cf-83BD-F99C4C7F3A2F";
constexpr char16_t kDeleteButton[] = u"982CD236-4C73-40d1-8770-643E53E19A42";
constexpr char16_t kReplyReport[] = u"9DFEC703-96EA-4c1a-B687-82AFAFC1DEF9";
constexpr char16_t kAddBuddyReport[] = u"0x8001c3e";
constexpr char16_t kNumberLinkReport[] = u"0x8001c3d";
constexpr char16_t kTopicReport[] = u"0x8001884";
constexpr char16_t kMentionReport[] = u"0x8001883";

void HideHeadTips() {
  if (auto tips = Util::Core::GetService<ISkribTipsMgr>()) tips->HideTips(0);
}

// Gives an all-zero rectangle when the element is not a frame, so callers compute on without an
// error.
RECT RectOf(IUnknown* element) {
  RECT r{};
  if (auto frame = QueryAs<ILWFrame>(element)) frame->GetRect(&r);
  return r;
}

// Starts from hidden, so a null frame or a failed query counts as not shown.
bool Shown(ILWFrame* frame) {
  BOOL hidden = TRUE;
  return frame && SUCCEEDED(frame->GetHidden(&hidden)) && !hidden;
}

void SetShown(ILWFrame* frame, bool shown) {
  if (frame) frame->SetHidden(shown ? FALSE : TRUE);
}

LONG WidthOf(IUnknown* element) {
  SIZE size{};
  if (auto frame = QueryAs<ILWFrame>(element)) frame->GetSize(&size);
  return size.cx;
}

// Measuring overwrites the text of the control it is given. Pass one kept for measuring, such as
// time_measure_, not one the user reads.
LONG TextWidth(ILWStatic* measure, std::u16string_view text) {
  SIZE size{};
  measure->SetText(text);
  if (auto calc = QueryAs<ILWCalcSize>(measure)) calc->CalcSize(-1, -1, &size);
  return size.cx;
}

LONG SideMargins(ILWFrame* frame) {
  RECT m{};
  if (frame) frame->GetMargin(&m);
  return m.left + m.right;
}

}  // namespace

HRESULT CPrivateMsgItemCtrl::OnCreate(ILWElement* parent, IMVData*) {
  if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
  ILWFrame* self = SelfFrame();
  ComPtr<ILWElement> head;
  // The chain stops at the first child that is missing, and the row is then not created. The
  // handlers rely on this and use most of these pointers without a test.
  bool found = lw::FindChildAs(self, u"Container", &container_) &&
               lw::FindChildAs(self, u"ImagePanel", &image_panel_) && lw::FindChildAs(self, u"BtnPanel", &btn_panel_) &&
               lw::FindChildAs(self, u"MsgHeadImage", &head_) && lw::FindChildAs(self, u"MsgTextCtrl", &text_) &&
               lw::FindChildAs(self, u"Sendto", &send_to_) && lw::FindChildAs(self, u"Nick", &nick_) &&
               lw::FindChildAs(self, u"NickTmp", &nick_tmp_) && lw::FindChildAs(self, u"VipImage", &vip_) &&
               lw::FindChildAs(self, u"NewFlag", &new_flag_) && lw::FindChildAs(self, u"MsgTime", &time_) &&
               lw::FindChildAs(self, u"MsgTime2", &time_measure_) && lw::FindChildAs(self, u"ReplyBtn", &reply_btn_) &&
               lw::FindChildAs(self, u"MoreBtn", &more_btn_) && lw::FindChildAs(self, u"DeleteBtn", &delete_btn_) &&
               lw::FindChildAs(self, u"GapImage", &gap_image_) &&
               lw::FindChildAs(self, u"MsgAddZimoBuddy", &add_buddy_btn_) &&
               lw::FindChildAs(self, u"ImgStaticStar", &star_) && lw::FindChildAs(self, u"ImgStaticMember", &member_);
  if (!found) return E_FAIL;
  // Looked up outside the chain because the row works without it; SetShown accepts null.
  lw::FindChildAs(self, u"ImageBK", &image_bk_);

  events_.Connect(add_buddy_btn_.get(), ControlEvent::kClick, &CPrivateMsgItemCtrl::OnAddBuddyClick);
  events_.Connect(reply_btn_.get(), ControlEvent::kClick, &CPrivateMsgItemCtrl::OnReplyClick);
  events_.Connect(more_btn_.get(), ControlEvent::kClick, &CPrivateMsgItemCtrl::ShowMoreMenu);
  events_.Connect(delete_btn_.get(), ControlEvent::kClick, &CPrivateMsgItemCtrl::OnDeleteClick);
  events_.Connect(head_.get(), kHeadRightClickEvent, &CPrivateMsgItemCtrl::ShowHeadMenu);
  events_.Connect(head_.get(), kHeadClickEvent, &CPrivateMsgItemCtrl::OnGuestClick);
  events_.Connect(nick_.get(), ControlEvent::kClick, &CPrivateMsgItemCtrl::OnGuestClick);
  events_.Connect(vip_.get(), ControlEvent::kClick, &CPrivateMsgItemCtrl::OnFamousClick);
  events_.Connect(star_.get(), ControlEvent::kClick, &CPrivateMsgItemCtrl::OnStarClick);
  events_.Connect(member_.get(), ControlEvent::kClick, &CPrivateMsgItemCtrl::OnMemberClick);
  // One handler takes all three link events and tells them apart by id.
  for (ControlEvent id : {ControlEvent::kNodeClick, ControlEvent::kNodeEnter, ControlEvent::kNodeLeave}) {
    events_.ConnectEx(text_.get(), id, &CPrivateMsgItemCtrl::OnLinkEvent);
  }
  more_hover_.Attach(more_btn_.get());
  more_hover_.Connect(more_btn_.get(), FrameEvent::kMouseEnter, &CPrivateMsgItemCtrl::OnMoreEnter);
  more_hover_.Connect(more_btn_.get(), FrameEvent::kMouseLeave, &CPrivateMsgItemCtrl::OnMoreLeave);
  // The relay holds a plain this pointer, so Destroy has to reset it before the row goes away.
  menu_commands_ = lw::MakeControlEventRelay(
      [this](DWORD id, ILWElement* sender, IMVData* event) { return OnMenuCommand(id, sender, event); });
  return S_OK;
}

// First cuts what could still call into the row: the timer, the menu relay and the data's pointer
// back to it. Only then are the references dropped and the base class destroyed.
HRESULT CPrivateMsgItemCtrl::Destroy() {
  timer_.Reset();
  if (menu_commands_) lw::ResetRelay(menu_commands_.get());
  if (data_) data_->SetItemCtrl(nullptr);
  data_.Reset();
  mentions_.clear();
  page_.Reset();
  return Base::Destroy();
}

// Without data the flags stay 0, so an unbound row counts as a received message.
bool CPrivateMsgItemCtrl::ReceiveBox() const {
  DWORD flags = 0;
  if (data_) data_->GetFlags(&flags);
  return !(flags & kPrivateSendBoxFlag);
}

// Returns 0 when no message is bound.
UINT64 CPrivateMsgItemCtrl::MsgId() const {
  UINT64 id = 0;
  if (data_) data_->GetMsgId(&id);
  return id;
}

// Can be called again to show another message in the same row. The sender number is read before
// ShowNick, which looks everything up by it, and the time text is ready before RefreshUI displays
// it.
HRESULT CPrivateMsgItemCtrl::SetItemData(IUnknown* data) {
  if (!data) return E_INVALIDARG;
  ComPtr<ISkribMsgItemData> msg = QueryAs<ISkribMsgItemData>(data);
  if (!msg) return E_FAIL;
  // The former message must no longer point to this row. When the same object is bound again, its
  // link is left in place.
  if (data_ && data_ != msg) data_->SetItemCtrl(nullptr);
  data_ = msg;
  Base::SetItemData(data);
  data_->SetItemCtrl(this);
  data_->GetSenderUin(&uin_);
  ShowNick();
  ComPtr<IMVData> record;
  data_->GetMsgRecord(record.Put());
  // Without a record the time is taken as 0.
  const CMVTime when(static_cast<INT64>(record ? record->Value(MsgInfoKey::kTime) : DWORD{0}));
  const CMVTime now(GetRegulatedTime());
  CFmtString fmt;
  // The year is shown when the calendar years differ, whatever the distance: on 1 January a
  // message from the day before gets its year, while in December one from 2 January goes without.
  // The YEAR property and the choice of format string must follow the same test.
  const bool other_year = when.GetYear() != now.GetYear();
  if (other_year) fmt.PropertyDWord(u"YEAR", static_cast<DWORD>(when.GetYear()));
  fmt.PropertyDWord(u"MONTH", static_cast<DWORD>(when.GetMonth()));
  fmt.PropertyDWord(u"DAY", static_cast<DWORD>(when.GetDay()));
  // Hours and minutes are padded to two digits, so 9:05 becomes 09:05.
  fmt.PropertyLong(u"HOUR", when.GetHour(), u"%02d");
  fmt.PropertyLong(u"MIN", when.GetMinute(), u"%02d");
  fmt.PropertyStr(u"EXT", u"  ");
  // The full text is kept in the member because FitTimeText shortens only what is displayed and
  // later restores it from here.
  time_text_ = fmt.DoFormat(
      LoadPluginString(other_year ? u"Skrib_PrivateMsg_TimeFormatWithYear" : u"Skrib_PrivateMsg_TimeFormat"));
  RefreshUI();
  return S_OK;
}

// Shows the nick alone and puts account and nick together in the tooltip. Both are looked up by
// uin_, which must be set before.
void CPrivateMsgItemCtrl::ShowNick() {
  CMVStringW account, nick;
  UtilSkrib::Account::QueryAccountId(uin_, account);
  UtilSkrib::Account::QueryAccountNick(uin_, nick);
  nick_text_ = WithoutDirectionSigns(nick);
  CMVBSTR combined;
  FormatAccountAndNick(account, nick, combined);
  combined_name_ = WithoutDirectionSigns(combined.Str());
  nick_->SetText(nick_text_);
  nick_->SetToolTip(combined_name_);
}

// Needs bound data. Visibility and text change inside one BeginUpdate and EndUpdate pair; layout
// and fitting come after it, because they work with the resulting positions.
void CPrivateMsgItemCtrl::RefreshUI() {
  const bool recv = ReceiveBox();
  BeginUpdate();
  SetShown(head_.get(), true);
  SetShown(image_panel_.get(), recv);
  // A sent message has its image panel hidden, so its head is given no user.
  if (recv) head_->SetInfo(uin_, 2);
  SetShown(send_to_.get(), !recv);
  SetShown(nick_.get(), true);
  int famous = 0, star = 0, member = 0;
  UtilSkrib::Account::QueryAccountIsFamous(uin_, &famous);
  UtilSkrib::Account::QueryAccountIsStar(uin_, &star);
  UtilSkrib::Account::QueryAccountIsMember(uin_, &member);
  DWORD flags = 0;
  data_->GetFlags(&flags);
  SetShown(vip_.get(), famous != 0);
  SetShown(new_flag_.get(), (flags & kPrivateUnreadFlag) != 0);
  time_->SetText(time_text_);
  SetShown(time_.get(), true);
  // A refresh hides the buttons even with the pointer on the row; the next mouse move brings them
  // back.
  ShowHoverButtons(false);
  SKLOG(3, kLogTag, u"RefreshUI %s", kButtonHidden);
  SetShown(star_.get(), star != 0);
  SetShown(member_.get(), member != 0);
  ComPtr<IMVData> record;
  data_->GetMsgRecord(record.Put());
  // The labels belong to the former text. Left in place, they could lead a click in the new text
  // to the wrong user.
  mentions_.clear();
  // A sent message passes 0 in place of the sender. The result is kept because it decides about
  // the add-buddy button here and about how OnLinkClick reads a label equal to the sender's
  // number.
  number_link_ = BuildPrivateMsgContent(text_.get(), record.get(), recv ? uin_ : 0, &mentions_);
  SetShown(add_buddy_btn_.get(), number_link_);
  EndUpdate();
  // Has to come before the two fitting steps, which read the children's rectangles.
  Relayout();
  FitNickWidth();
  FitTimeText();
}

// A received message offers reply and more, a sent one only delete. Callers run FitTimeText
// afterwards, because the reply button decides whether the time must be shortened.
void CPrivateMsgItemCtrl::ShowHoverButtons(bool shown) {
  const bool recv = ReceiveBox();
  if (!shown) {
    SetShown(reply_btn_.get(), false);
    SetShown(more_btn_.get(), false);
    SetShown(delete_btn_.get(), false);
    return;
  }
  SetShown(reply_btn_.get(), recv);
  SetShown(more_btn_.get(), recv);
  SetShown(gap_image_.get(), recv);
  SetShown(delete_btn_.get(), !recv);
}

void CPrivateMsgItemCtrl::Relayout() {
  ILWFrame* self = SelfFrame();
  for (const char16_t* name : {u"ImagePanel", u"MsgPanel", u"UserInfoPanel", u"MsgContentPanel", u"OperatorPanel",
                               u"Container", u"Container2"}) {
    ComPtr<ILWFrame> panel;
    // A name that the layout does not contain is skipped.
    if (lw::FindChildAs(self, name, &panel)) panel->UpdateLayout();
  }
}

// The nick may take the row's width from its left edge, less what stands beside it.
void CPrivateMsgItemCtrl::FitNickWidth() {
  const RECT row = RectOf(Identity());
  const RECT nick = RectOf(nick_.get());
  // For example, a row ending at 400 and a nick at 60 with 10 of margins leave 330. One visible
  // badge 16 wide with 2 of margins takes 16 + 2 + 4 = 22, so the limit is 308, and a nick that
  // wants 350 is cut to 308.
  LONG limit = row.right - nick.left - SideMargins(nick_.get());
  for (ILWFrame* beside : {new_flag_.get(), vip_.get(), star_.get(), member_.get()}) {
    if (Shown(beside)) limit -= WidthOf(beside) + SideMargins(beside) + kInfoSpacing;
  }
  // Clears the width set by an earlier call, so that the nick is measured at its natural size and
  // can grow again in a wider row.
  nick_->SetSize(-1, -1);
  SIZE wanted{};
  if (auto calc = QueryAs<ILWCalcSize>(nick_.get())) calc->CalcSize(-1, -1, &wanted);
  // In a very narrow row the limit can fall below zero. Clamping it to 0 keeps it from being taken
  // for the -1 that clears the width above.
  if (wanted.cx > limit) nick_->SetSize(std::max<LONG>(limit, 0), -1);
}

// Shortens the displayed time only while a received message shows its reply button; otherwise the
// full text returns. So it has to run after each change of the hover buttons or the row's size.
void CPrivateMsgItemCtrl::FitTimeText() {
  if (!ReceiveBox() || !Shown(reply_btn_.get())) {
    time_->SetText(time_text_);
    return;
  }
  // The time may reach from its own left edge to the left edge of the button panel.
  const LONG room = RectOf(btn_panel_.get()).left - RectOf(time_.get()).left;
  if (room <= 0) {
    time_->SetText(u"");
    return;
  }
  // Measured in a separate control, so the trial texts do not appear in the row.
  if (TextWidth(time_measure_.get(), time_text_) <= room) {
    time_->SetText(time_text_);
    return;
  }
  // Drops one character at a time until the rest fits together with the dots. With letters 10
  // wide, dots 5 wide and a room of 60, eight letters need 80; five with dots need 65, four need
  // 55, so four letters and the dots are shown.
  for (std::u16string candidate = time_text_; !candidate.empty();) {
    candidate.pop_back();
    if (candidate.empty()) break;
    if (TextWidth(time_measure_.get(), candidate + u"...") <= room) {
      time_->SetText(candidate + u"...");
      return;
    }
  }
}

HRESULT CPrivateMsgItemCtrl::CalcSize(LONG width, LONG height, SIZE* out) {
  // Before the layout is loaded there is nothing to measure; out stays untouched and the call
  // succeeds.
  if (!container_) return S_OK;
  // The panels lay themselves out while they are measured.
  if (auto calc = QueryAs<ILWCalcSize>(container_.get())) calc->CalcSize(width, height, out);
  return S_OK;
}

HRESULT CPrivateMsgItemCtrl::OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) {
  // Before a message is bound the children may not even be found yet.
  if (!event || !data_) return Base::OnEvent(sender, event, handled, result);
  const bool from_self = sender == Identity();
  switch (event->id) {
    // Moves count from any child, since the sender decides whether the head is under the pointer.
    case FrameEvent::kMouseMove:
      OnMouseMove(sender);
      break;
    case FrameEvent::kMouseLeave:
      // A leave event from a child does not mean that the pointer left the row, so only the row's
      // own event hides the buttons.
      if (from_self) OnMouseLeave();
      break;
    case FrameEvent::kLeftDown:
      // A press anywhere in the row marks the message as read, in the data and on screen. Changing
      // only the screen would bring the mark back at the next RefreshUI.
      if (data_) data_->ModifyFlags(kPrivateUnreadFlag, 0);
      SetShown(new_flag_.get(), false);
      break;
    case FrameEvent::kRightClick:
      OnRightClick(sender, *event);
      break;
    case FrameEvent::kSizeChanged:
      // Only the row's own width matters for fitting; size changes of its children are ignored.
      if (from_self) {
        FitTimeText();
        FitNickWidth();
      }
      break;
    case FrameEvent::kRefresh:
      SetFocus();
      break;
    default:
      break;
  }
  return Base::OnEvent(sender, event, handled, result);
}

void CPrivateMsgItemCtrl::OnMouseMove(ILWElement* sender) {
  if (!data_) return;
  // The head is held through another interface, so it is queried for ILWElement before the
  // pointers are compared.
  if (sender && sender == QueryAs<ILWElement>(head_.get()).get()) {
    head_hover_pending_ = true;
    SetShown(image_bk_.get(), true);
    // Each move over the head restarts the delay, so the tip appears only once the pointer has
    // rested there.
    timer_.Erase(kHeadHoverTimer);
    timer_.SetTimeout(kHeadHoverDelay, kHeadHoverTimer);
  } else {
    SetShown(image_bk_.get(), false);
  }
  ShowHoverButtons(true);
  if (ReceiveBox()) SKLOG(3, kLogTag, u"OnMouseMove %s", kButtonHidden);
  // The buttons just shown may take room from the time text.
  FitTimeText();
}

void CPrivateMsgItemCtrl::OnMouseLeave() {
  SetShown(image_bk_.get(), false);
  // While a menu is open the pointer may leave the row without the buttons vanishing. The menu
  // code hides them once the menu has closed.
  if (menu_open_ == kNoMenu) {
    ShowHoverButtons(false);
    SKLOG(3, kLogTag, u"OnMouseLeave %s", kButtonHidden);
    FitTimeText();
  }
  // The timer handler does not clear this flag, so the tips manager hears of the leave both when
  // the tip is still waiting and when it was already requested.
  if (head_hover_pending_) {
    head_hover_pending_ = false;
    timer_.Erase(kHeadHoverTimer);
    if (auto tips = Util::Core::GetService<ISkribTipsMgr>()) tips->OnAnchorLeave(RectOf(head_.get()));
  }
}

void CPrivateMsgItemCtrl::OnHeadHoverTimer(DWORD id) {
  // The row may have lost its message since the timer was set.
  if (id != kHeadHoverTimer || !data_) return;
  auto tips = Util::Core::GetService<ISkribTipsMgr>();
  if (!tips) return;
  const RECT head = RectOf(head_.get());
  const RECT row = RectOf(Identity());
  // The anchor spans the row's width but only the head's height. A row from 0 to 300 with a head
  // from 50 to 90 gives left 3, top 44, right 310 and bottom 90.
  const RECT anchor{row.left + 3, head.top - 6, row.right + 10, head.bottom};
  tips->ShowHeadTips(uin_, nullptr, kTipSourceMsgItem, anchor, head, nullptr);
}

void CPrivateMsgItemCtrl::OnRightClick(ILWElement* sender, const LWEvent& event) {
  // The waiting tip is cancelled and a visible one hidden first, so that neither competes with the
  // menu.
  timer_.Erase(kHeadHoverTimer);
  HideHeadTips();
  if (!data_) return;
  // A right click on these children does not open the row's menu. The head has its own, opened
  // through kHeadRightClickEvent.
  for (IUnknown* excluded : std::initializer_list<IUnknown*>{head_.get(), nick_.get(), new_flag_.get(),
                                                             reply_btn_.get(), more_btn_.get(), delete_btn_.get()}) {
    if (sender && sender == QueryAs<ILWElement>(excluded).get()) return;
  }
  // The event's position is taken as relative to its sender: a sender at 100, 40 with an event at
  // 5, 6 puts the menu at 105, 46.
  const RECT from = sender ? RectOf(sender) : RectOf(Identity());
  ShowRightMenu(from.left + event.x, from.top + event.y);
}

LRESULT CPrivateMsgItemCtrl::OnMoreEnter(LWEvent*, BOOL*) {
  more_btn_->SetImage(0, GetResPathPrefix() + kMoreHover);
  return 0;
}

LRESULT CPrivateMsgItemCtrl::OnMoreLeave(LWEvent*, BOOL*) {
  more_btn_->SetImage(0, GetResPathPrefix() + kMoreNormal);
  return 0;
}

// Builds a menu with one entry for each string key, in the order given. An entry that cannot be
// created is left out; if the menu itself cannot be created the result is null, which TrackMenu
// accepts.
ComPtr<ILWMenu> CPrivateMsgItemCtrl::MakeMenu(std::initializer_list<const char16_t*> keys) {
  auto menu = Util::LW::Create<ILWMenu>();
  if (!menu) return {};
  for (const char16_t* key : keys) {
    ComPtr<ILWMenuItem> item;
    if (FAILED(menu->CreateItem(item.Put())) || !item) continue;
    const std::u16string text = LoadPluginString(key);
    // The loaded text also serves as the entry's name, and OnMenuCommand recognizes the command by
    // loading the same key again. A key added here needs a matching branch there.
    item->SetName(text);
    item->SetClass(kMenuItemClass);
    item->SetText(text);
    menu->AppendItem(item.get());
  }
  menu->SetCommandSink(menu_commands_.get(), ToId(ControlEvent::kMenuCommand));
  return menu;
}

void CPrivateMsgItemCtrl::TrackMenu(ILWMenu* menu, Menu kind, POINT at, const char16_t* name) {
  ILWFrame* owner = SelfFrame();
  if (!menu || !owner) return;
  // A command such as delete may cause the row to be released while the menu is up; this reference
  // keeps it valid for the lines after the call.
  ComPtr<IUnknown> hold(Identity());
  // menu_open_ holds only while the menu is up and keeps OnMouseLeave from hiding the buttons.
  // last_menu_ stays set afterwards, so a command can still be matched to its menu for the
  // reports.
  menu_open_ = last_menu_ = kind;
  Util::Misc::TrackPopupMenuForAppbar(menu, owner, at.x, at.y, 1);
  menu_open_ = kNoMenu;
  ShowHoverButtons(false);
  SKLOG(3, kLogTag, u"%s %s", name, kButtonHidden);
  FitTimeText();
}

void CPrivateMsgItemCtrl::ShowMoreMenu(IMVData*) {
  const RECT more = RectOf(more_btn_.get());
  // No test for the box is needed, because ShowHoverButtons shows this button only on received
  // messages.
  auto menu = MakeMenu({kDelKey, kCopyKey, kReportKey});
  TrackMenu(menu.get(), kMoreMenu, POINT{more.left, more.bottom}, u"ShowMoreMenu");
}

void CPrivateMsgItemCtrl::ShowRightMenu(int x, int y) {
  // A sent message can only be copied from here; it is deleted with its own button.
  auto menu = ReceiveBox() ? MakeMenu({kDelKey, kCopyKey, kReportKey}) : MakeMenu({kCopyKey});
  TrackMenu(menu.get(), kRightMenu, POINT{x, y}, u"ShowRightMenu");
}

void CPrivateMsgItemCtrl::ShowHeadMenu(IMVData* click) {
  const RECT head = RectOf(head_.get());
  // The click gives its position within the head. Without click data the menu opens at the head's
  // upper left corner.
  const int x = head.left + (click ? click->Value(kHeadX) : 0);
  const int y = head.top + (click ? click->Value(kHeadY) : 0);
  ComPtr<IUnknown> hold(Identity());
  // Repeats the state handling of TrackMenu, because ShowNickMenu builds and shows this menu
  // itself.
  menu_open_ = last_menu_ = kHeadMenu;
  MsgItemMenu::ShowNickMenu(static_cast<ISkribMsgItemCtrl*>(this), MsgId(), uin_, x, y);
  menu_open_ = kNoMenu;
  ShowHoverButtons(false);
  SKLOG(3, kLogTag, u"ShowHeadMenu %s", kButtonHidden);
  FitTimeText();
}

// Takes the entry's name from the event, or from the sender when the event has none. The report
// depends on the box and the last menu; the action depends only on the name. An unknown name does
// nothing and still returns S_OK.
HRESULT CPrivateMsgItemCtrl::OnMenuCommand(DWORD id, ILWElement* sender, IMVData* event) {
  if (id != ToId(ControlEvent::kMenuCommand) || (!event && !sender)) return E_INVALIDARG;
  std::u16string name;
  if (event) event->Get(kMenuName, &name);
  if (name.empty() && sender) sender->GetName(&name);
  const bool recv = ReceiveBox();
  if (name == LoadPluginString(kCopyKey)) {
    if (recv && last_menu_ == kMoreMenu) FireReport(kCopyAfterMore);
    if (recv && last_menu_ == kRightMenu) FireReport(kCopyAfterRight);
    if (!recv && last_menu_ == kRightMenu) FireReport(kCopySentAfterRight);
    MsgItemMenu::CopyMsgToClipboard(MsgId());
  } else if (name == LoadPluginString(kDelKey)) {
    if (recv && last_menu_ == kMoreMenu) FireReport(kDelAfterMore);
    if (recv && last_menu_ == kRightMenu) FireReport(kDelAfterRight);
    DeleteMsg();
  } else if (name == LoadPluginString(kReportKey)) {
    Skrib::URL::OpenReportMsgWebPage(MsgId());
  }
  return S_OK;
}

void CPrivateMsgItemCtrl::OnDeleteClick(IMVData*) {
  SKLOG(3, kLogTag, u"开始删除私信 %I64u", MsgId());
  FireReport(kDeleteButton);
  DeleteMsg();
}

void CPrivateMsgItemCtrl::DeleteMsg() {
  // The id is read before the question is asked, since the row may be bound to another message or
  // to none by the time the user answers.
  const UINT64 id = MsgId();
  // Keeps the row alive while the confirmation is open.
  ComPtr<IUnknown> hold(Identity());
  if (!MsgItemMenu::ConfirmDeleteMsg(SelfFrame())) return;
  // Only asks the service to delete the message; the row does not remove itself.
  if (auto ops = Util::Core::GetService<IHostMsgOperationService>()) ops->DeletePrivateMsg(id);
}

void CPrivateMsgItemCtrl::OnReplyClick(IMVData*) {
  // Replying applies to received messages only, whatever state the button is in.
  if (!ReceiveBox()) return;
  FireReport(kReplyReport);
  SKMsg::API::OpenInputWnd_PrivateWnd(MsgId(), nullptr);
}

void CPrivateMsgItemCtrl::OnAddBuddyClick(IMVData*) {
  if (!ReceiveBox()) return;
  // Reported before the service is looked up, so the click counts even if no buddy can be added.
  FireReport(kAddBuddyReport);
  CMVStringW account, nick;
  UtilSkrib::Account::QueryAccountId(uin_, account);
  UtilSkrib::Account::QueryAccountNick(uin_, nick);
  auto buddies = Util::Core::GetService<IHostBuddyService>();
  if (!buddies) return;
  // Nick and account travel in a property bag under the keys defined at the top.
  ComPtr<IMVData> info = Util::Data::CreateMVData();
  info->Set(kBuddyNick, std::u16string(nick));
  info->Set(kBuddyAccount, std::u16string(account));
  buddies->AddBuddy(uin_, info.get());
}

void CPrivateMsgItemCtrl::OnNumberLink() {
  if (!ReceiveBox()) return;
  FireReport(kNumberLinkReport);
  if (auto contacts = Util::Core::GetService<IHostContactService>()) contacts->OpenContact(uin_, 0, 0, 0);
}

void CPrivateMsgItemCtrl::OnGuestClick(IMVData*) { SKPage::API::OpenGuestPage(uin_); }
void CPrivateMsgItemCtrl::OnFamousClick(IMVData*) { SKWeb::API::JumpFamousUrl(); }
void CPrivateMsgItemCtrl::OnStarClick(IMVData*) { OpenStarPage(); }
void CPrivateMsgItemCtrl::OnMemberClick(IMVData*) { OpenMemberPage(); }

void CPrivateMsgItemCtrl::OnLinkEvent(DWORD id, ILWElement* sender, IMVData* link) {
  if (id == ToId(ControlEvent::kNodeClick)) {
    OnLinkClick(link);
  } else if (id == ToId(ControlEvent::kNodeEnter)) {
    OnLinkHover(sender, link);
  } else if (id == ToId(ControlEvent::kNodeLeave)) {
    OnLinkLeave(link);
  }
}

// The label decides what the link is: URL, Talk, the sender's own number, plain Text, which does
// nothing, or else a key in mentions_. The number is tested before the mentions, and only if the
// text was built with a number link.
void CPrivateMsgItemCtrl::OnLinkClick(IMVData* link) {
  if (!link) return;
  const std::u16string label = link->Value(Key<std::u16string>{lw::node_event::kLabel});
  std::u16string text = link->Value(Key<std::u16string>{lw::node_event::kText});
  const UINT64 id = MsgId();
  if (label == u"URL") {
    ComPtr<IMVData> record;
    // The address is extended only if the message can be looked up by its id; otherwise it opens
    // as it stands in the text.
    if (id != 0 && uin_ != 0 && UtilSkrib::Msg::QueryMsgUnAddRef(id, 0, record.Put()) && record) {
      CMVStringW self;
      UtilSkrib::Account::QueryAccountId(Util::Contact::GetSelfUin(), self);
      // With account abc and a source value of 7, the address gets ?type=1&from=19&u=abc&s=7&f=3
      // at its end.
      text = MVFormat(u"%s%s%s%s%lu%s", text.c_str(), u"?type=1&from=19&u=", self.c_str(), u"&s=",
                      record->Value(MsgInfoKey::kPubFrom), u"&f=3");
    }
    Util::URL::OpenUrlInIM(text.c_str(), kUrlModifyLevel, u"0");
  } else if (label == u"Talk") {
    SKPage::API::OpenTopicMsgPage(text.data(), nullptr);
    FireReport(kTopicReport);
  } else if (number_link_ && label == MVFormat(u"%lu", uin_)) {
    OnNumberLink();
  } else if (label != u"Text") {
    auto it = mentions_.find(label);
    // A label without an entry belongs to no known user, so nothing is opened or reported.
    if (it == mentions_.end()) return;
    SKPage::API::OpenGuestPage(it->second);
    FireReport(kMentionReport);
  }
}

void CPrivateMsgItemCtrl::OnLinkHover(ILWElement* sender, IMVData* link) {
  if (!link || link->Value(Key<std::u16string>{lw::node_event::kLabel}) != u"URL") return;
  // The tip is placed by the text control, or by the whole row if the sender is not a frame.
  RECT at = QueryAs<ILWFrame>(sender) ? RectOf(sender) : RectOf(Identity());
  CShortUrlTipMgr* tips = CShortUrlTipMgr::GetInstance();
  // The message and place are set before the query is sent, so they are known when an answer
  // comes.
  tips->SetHoverLink(MsgId(), &at);
  tips->SendShortUrlQuery(link->Value(Key<std::u16string>{lw::node_event::kText}));
}

void CPrivateMsgItemCtrl::OnLinkLeave(IMVData* link) {
  // Only URL links show a tip, so leaving another kind of link hides nothing.
  if (!link || link->Value(Key<std::u16string>{lw::node_event::kLabel}) != u"URL") return;
  CShortUrlTipMgr::GetInstance()->HideTip();
}

// Unbinds the message but leaves the children in place, so SetItemData can fill the row again. The
// hover timer is stopped, or its tip could appear for the next message.
HRESULT CPrivateMsgItemCtrl::DetachItemData(ISkribItemData** out) {
  timer_.Erase(kHeadHoverTimer);
  head_hover_pending_ = false;
  if (data_) data_->SetItemCtrl(nullptr);
  data_.Reset();
  return Base::DetachItemData(out);
}

HRESULT CPrivateMsgItemCtrl::OnUserInfoChanged(DWORD uin) {
  // Changes of other users, or while no message is bound, are ignored with success.
  if (!data_ || uin != uin_) return S_OK;
  ShowNick();
  // The new nick may be longer or shorter, so its width is worked out again.
  FitNickWidth();
  return S_OK;
}

HRESULT CPrivateMsgItemCtrl::UpdateItem(DWORD) { return E_NOTIMPL; }
HRESULT CPrivateMsgItemCtrl::FreezeState(BOOL) { return S_OK; }

HRESULT CPrivateMsgItemCtrl::GetMsgItemData(ISkribMsgItemData** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // out is already null here, so a caller that ignores the error finds no stale pointer.
  if (!data_) return E_FAIL;
  return data_.CopyTo(out);
}

HRESULT CPrivateMsgItemCtrl::IsHot(BOOL*) { return E_NOTIMPL; }
// The error code travels as an unsigned number, so it cannot be recognized by a negative value.
DWORD CPrivateMsgItemCtrl::AddSenderAsIdol() { return static_cast<DWORD>(E_NOTIMPL); }
HRESULT CPrivateMsgItemCtrl::GetRelativeMsgCount(DWORD*) { return E_NOTIMPL; }

HRESULT CPrivateMsgItemCtrl::SetPageData(IMVData* page) {
  page_ = page;
  return S_OK;
}

HRESULT CPrivateMsgItemCtrl::GetPageData(IMVData** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Fails until SetPageData has stored a page, and again after Destroy has released it.
  if (!page_) return E_FAIL;
  return page_.CopyTo(out);
}

SKRIB_OBJECT_ENTRY(CPrivateMsgItemCtrl);
SKRIB_LW_CLASS(CPrivateMsgItemCtrl, u"SkribPrivateMsgItemCtrl");
