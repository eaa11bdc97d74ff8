/*
 * Shows one message as a row of modules, such as head, title, text, media and the quoted message,
 * each made when first needed and reused for the next message. SetItemData stores the message,
 * Bind sets up the modules, and CalcSize lays them out and paints them. SetNearView can make the
 * row drop its modules while it keeps message, width and height; Rebuild brings them back for a
 * pointer event, a new width or an update that may change the height. Mouse state, hovered module
 * and two timers drive the highlight and the sender's tip.
 */
#include "ui/items/row/msg_item_ctrl.h"

#include <vector>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/page_openers.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/window.h"
#include "platform/services/relation_service.h"
#include "ui/base/api/lw_class.h"
#include "ui/base/api/short_url_tip.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/items/api/msg_item_module_impl.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/modules/module_factory.h"
#include "ui/items/reader/api/msg_info_keys.h"
#include "ui/profile/api/tips_mgr.h"

namespace {

constexpr Key<DWORD> kFlags2{u"dwFlags2"};
constexpr Key<DWORD> kClickedModule{u"dwID"};
constexpr char16_t kClickReport[] = u"0x8002205";
constexpr char16_t kMenuReport[] = u"0x8002203";

enum MsgType : DWORD { kOriginal = 1, kRebroadcast = 2, kOwnQuote = 6 };

// SetHoverModule repaints only when the module left or entered has an odd id, so the lowest bit of
// an id decides whether hovering repaints the row. Choose new module ids with this in mind.
bool Odd(DWORD id) { return (id & 1) != 0; }

// What the pointer does to a row: a row that let its elements go builds them first.
bool PointerEvent(FrameEvent id) {
  switch (id) {
    case FrameEvent::kMouseMove:
    case FrameEvent::kMouseEnter:
    case FrameEvent::kLeftDown:
    case FrameEvent::kLeftUp:
    case FrameEvent::kRightDown:
    case FrameEvent::kRightUp:
    case FrameEvent::kClick:
    case FrameEvent::kRightClick:
    case FrameEvent::kDoubleClick:
    case FrameEvent::kSetCursor:
      return true;
    // kMouseLeave and kSizeChanged end up here too, so neither makes a released row build its
    // modules.
    default:
      return false;
  }
}

}  // namespace

HRESULT CMsgItemCtrl::OnCreate(ILWElement* parent, IMVData* init) {
  if (FAILED(Base::OnCreate(parent, init))) return E_FAIL;
  follow_->SetHandler(&CMsgItemCtrl::OnFollowReply);
  SetAnchor(u"TOPLEFT,RIGHT");
  SetMargin(RECT{0, 0, 0, 0});
  return S_OK;
}

HRESULT CMsgItemCtrl::Destroy() {
  timer_.Reset();
  // The request is cancelled while its reply object `follow_` still exists; the next line gives
  // that object up.
  AbandonFollow();
  follow_.Reset();
  // The data object may outlive the row, so its pointer back to the row is cleared.
  if (data_) data_->SetItemCtrl(nullptr);
  // A module that goes can lay the row out again, and the layout sends the row events that
  // look through its modules: they find none, rather than the map being taken apart.
  decltype(modules_) going;
  going.swap(modules_);
  going.clear();
  return Base::Destroy();
}

// Makes the module if the row has none. Code that only wants to look must search `modules_`
// itself, as Hide and QueryModule do. The result is null when the factory makes nothing, hence the
// tests at the callers.
ComPtr<IMsgItemModule> CMsgItemCtrl::GetMsgItemModule(DWORD id) {
  if (auto it = modules_.find(id); it != modules_.end()) return it->second;
  ComPtr<IMsgItemModule> module = MakeRowModule(id);
  if (!module) return {};
  // The quoted message has module ids of its own, and this flag tells those modules that they
  // belong to the quote.
  if (id == kModOriginTitle || id == kModOriginText || id == kModOriginMedia) module->ModifyFlags(0, kModuleOrigin);
  module->SetOwner(this);
  modules_[id] = module;
  return module;
}

HRESULT CMsgItemCtrl::QueryModule(DWORD id, IMsgItemModule** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto it = modules_.find(id);
  if (it == modules_.end()) return E_FAIL;
  return it->second.CopyTo(out);
}

void CMsgItemCtrl::Hide(DWORD id) {
  if (auto it = modules_.find(id); it != modules_.end()) it->second->SetVisible(FALSE);
}

HRESULT CMsgItemCtrl::GetItemData(ISkribItemData** out) { return Base::GetItemData(out); }

HRESULT CMsgItemCtrl::SetItemData(IUnknown* data) {
  if (!data) return E_INVALIDARG;
  ComPtr<ISkribMsgItemData> msg = QueryAs<ISkribMsgItemData>(data);
  if (!msg) return E_FAIL;
  // The earlier data must stop pointing at this row. When the same data is set again, its pointer
  // is left in place.
  if (data_ && data_ != msg) data_->SetItemCtrl(nullptr);
  data_ = msg;
  Base::SetItemData(data);
  // Holds even if LetGo emptied the map before, because Bind makes each missing module through
  // GetMsgItemModule.
  released_ = false;
  state_ = 0;
  height_ = 0;
  // Comes before Bind, so that the hover and tooltip of the earlier message are gone when the
  // modules take the new one.
  SetMouseState(kMouseOutside);
  Bind();
  UpdateParentLayout();
  return S_OK;
}

// Builds or reuses the modules of the bound message; a module whose Init fails
// ends the build, and the rows's later modules keep what they showed.
HRESULT CMsgItemCtrl::Bind() {
  ComPtr<IMVData> record;
  data_->GetMsgRecord(record.Put());
  DWORD flags = 0, type = 0, flags2 = 0;
  data_->GetFlags(&flags);
  data_->GetType(&type);
  // Messages of type 1, 2 or 6 outside the aggregate mode become praisable; for others the second
  // flags stay as they came.
  if (!(flags & EDataFlag_TotalAggregateMode) && (type == kOriginal || type == kRebroadcast || type == kOwnQuote)) {
    data_->ModifyFlags2(0, EDataFlag2_Praisable);
  }
  // Read only now, so that the bit added above is seen further down.
  data_->GetFlags2(&flags2);
  if (!(flags & EDataFlag_SimpleMode)) {
    std::u16string background = CShareResourceMgr::GetInstance().GetImageRef(ShareRes::kMsgItemBG);
    if (!background.empty()) SetBackgroundImage(background);
  }
  // Keeps those of the listed bits that the message has. With the simple mode set and the
  // aggregate mode not, asking for both gives the simple bit alone.
  auto styles = [flags](std::initializer_list<DWORD> bits) {
    DWORD add = 0;
    for (DWORD bit : bits) add |= flags & bit;
    return add;
  };

  if (flags & EDataFlag_NoHead) {
    Hide(kModHead);
    Hide(kModAddIdol);
  } else {
    if (auto head = GetMsgItemModule(kModHead)) head->SetVisible(TRUE);
    if (!(flags & EDataFlag_AddIdol)) {
      Hide(kModAddIdol);
    } else if (auto idol = GetMsgItemModule(kModAddIdol); idol && FAILED(idol->Init(record.get()))) {
      return S_OK;
    }
  }
  if (auto title = GetMsgItemModule(kModTitle)) {
    title->ModifyFlags(0, styles({EDataFlag_TotalAggregateMode, EDataFlag_SimpleMode}));
    if (FAILED(title->Init(record.get()))) return S_OK;
    title->SetVisible(TRUE);
  }
  // One bar shows at a time. A reused row may own both kinds, so the other one is hidden before
  // this one is set up.
  DWORD bar_id = (flags & EDataFlag_TotalAggregateMode) ? kModOldBottomBar : kModBottomBar;
  Hide(bar_id == kModBottomBar ? kModOldBottomBar : kModBottomBar);
  if (auto bar = GetMsgItemModule(bar_id)) {
    // A reused row may carry the no-quote style of its earlier message.
    bar->ModifyFlags(
        (flags & EDataFlag_NoOrigin) ? 0 : DWORD{EDataFlag_NoOrigin},
        styles({EDataFlag_NoOrigin, EDataFlag_SimpleMode, EDataFlag_TotalAggregateMode, EDataFlag_Style4000}));
    if (flags2 & EDataFlag2_Praisable) {
      bar->ModifyState(0, 1);
      // Written before the bar's Init below receives the record, so the mark is already there when
      // Init reads it.
      if (record) record->Set(kFlags2, DWORD{1});
    }
    bar->Update(flags);
    if (FAILED(bar->Init(record.get()))) return S_OK;
    bar->SetVisible(TRUE);
  }
  if (auto text = GetMsgItemModule(kModText)) {
    text->ModifyFlags(0, styles({EDataFlag_Style2000}));
    if (FAILED(text->Init(record.get()))) return S_OK;
    text->SetVisible(TRUE);
  }
  if (auto count = GetMsgItemModule(kModCount)) {
    count->ModifyFlags(0, styles({EDataFlag_TotalAggregateMode, EDataFlag_SimpleMode}));
    // The result is not looked at: unlike title, bar and text, a count that fails does not end the
    // build. The same holds for both media modules.
    count->Init(record.get());
    count->Update(flags);
  }
  if (!(flags & EDataFlag_HasMedia)) {
    Hide(kModMedia);
  } else if (auto media = GetMsgItemModule(kModMedia)) {
    media->ModifyFlags(0, styles({EDataFlag_Style2000, EDataFlag_Style4000}));
    media->Init(record.get());
    media->SetVisible(TRUE);
  }
  ComPtr<ISkribMsgItemData> origin;
  if ((flags & EDataFlag_NoOrigin) || FAILED(data_->GetOriginData(origin.Put())) || !origin) {
    // A reused row may still own the quote's modules from its earlier message, so all four are
    // hidden, not merely left unmade.
    for (DWORD id : {kModOriginFrame, kModOriginTitle, kModOriginText, kModOriginMedia}) Hide(id);
  } else {
    if (auto frame = GetMsgItemModule(kModOriginFrame)) frame->SetVisible(TRUE);
    ComPtr<IMVData> quoted;
    origin->GetMsgRecord(quoted.Put());
    if (auto title = GetMsgItemModule(kModOriginTitle)) {
      title->ModifyFlags(0, styles({EDataFlag_TotalAggregateMode, EDataFlag_SimpleMode}));
      if (FAILED(title->Init(quoted.get()))) return S_OK;
      title->SetVisible(TRUE);
    }
    if (auto text = GetMsgItemModule(kModOriginText)) {
      if (FAILED(text->Init(quoted.get()))) return S_OK;
      text->SetVisible(TRUE);
    }
    DWORD origin_flags = 0;
    // The quoted message's own flags decide about its media, not those of the row's message.
    origin->GetFlags(&origin_flags);
    if (!(origin_flags & EDataFlag_HasMedia)) {
      Hide(kModOriginMedia);
    } else if (auto media = GetMsgItemModule(kModOriginMedia)) {
      media->Init(quoted.get());
      media->SetVisible(TRUE);
    }
  }
  UINT64 id = 0;
  data_->GetMsgId(&id);
  if (SKMsg::API::IsFavorMsg(id)) {
    // Made only for a favourite, so a row that never showed one has no such module.
    if (auto favor = GetMsgItemModule(kModFavor)) favor->SetVisible(TRUE);
  } else {
    Hide(kModFavor);
  }
  data_->SetItemCtrl(this);
  // Makes the next CalcSize lay the row out even when the width is the same as before.
  state_ |= kLayoutNeeded;
  return S_OK;
}

bool CMsgItemCtrl::CanLetGo() {
  // Refuses while something still needs the modules: a layout that is due, the highlight, a frozen
  // state, the pointer on the row or a follow request without a reply. A row never laid out is
  // refused too, as it has no size to answer with once the modules are gone.
  if (!data_ || released_ || laid_width_ <= 0 || (state_ & (kLayoutNeeded | kHot)) || frozen_ ||
      mouse_ != kMouseOutside || hover_ || follow_request_)
    return false;
  for (auto& [id, module] : modules_) {
    if (!module->CanRebuild()) return false;
  }
  return true;
}

void CMsgItemCtrl::LetGo() {
  // `data_`, `height_` and `laid_width_` are kept, which lets CalcSize answer for the same width
  // without any module.
  decltype(modules_) going;
  going.swap(modules_);
  going.clear();
  // The modules' elements are the row's children; the row keeps its own size.
  std::vector<ComPtr<ILWElement>> children;
  DWORD count = 0;
  GetChildCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<ILWElement> child;
    if (SUCCEEDED(GetChildAt(i, child.Put())) && child) children.push_back(child);
  }
  for (auto& child : children) child->Destroy();
  released_ = true;
}

// As a row that takes a message: the list lays the new modules out.
void CMsgItemCtrl::Rebuild() {
  released_ = false;
  Bind();
  UpdateParentLayout();
}

HRESULT CMsgItemCtrl::SetNearView(BOOL near) {
  // S_OK means the row is now in the wanted state through this call or, for FALSE, was released
  // already. S_FALSE means a built row was asked to be built, or that CanLetGo refused.
  if (near) {
    if (!released_) return S_FALSE;
    Rebuild();
    return S_OK;
  }
  if (released_) return S_OK;
  if (!CanLetGo()) return S_FALSE;
  LetGo();
  return S_OK;
}

HRESULT CMsgItemCtrl::DetachItemData(ISkribItemData** out) {
  timer_.Erase(kHoverTimer);
  AbandonFollow();
  state_ &= ~DWORD{kHot};
  FreezeState(FALSE);
  // Has to come before `data_` is reset: the change to kMouseOutside takes the message id from it
  // to hide the short-link tip.
  SetMouseState(kMouseOutside);
  for (DWORD id : {kModMedia, kModOriginMedia}) {
    // Only media modules that exist are told; looking them up in the map keeps a row on its way
    // out from making new ones.
    if (auto it = modules_.find(id); it != modules_.end()) it->second->Update(kUpdateDetach);
  }
  if (data_) data_->SetItemCtrl(nullptr);
  data_.Reset();
  return Base::DetachItemData(out);
}

void CMsgItemCtrl::LayoutModules(LONG width) {
  if (!data_ || width <= 0) return;
  // One rectangle is handed from module to module. Its bottom starts at 0, and where the modules
  // leave it decides the height: a bottom of 120 gives 120 plus kBottomMargin.
  RECT bounds{0, 0, width, 0};
  for (auto& [id, module] : modules_) module->Layout(&bounds);
  height_ = bounds.bottom + kBottomMargin;
  laid_width_ = width;
  state_ &= ~DWORD{kLayoutNeeded};
  PaintModules();
}

void CMsgItemCtrl::PaintModules() {
  for (auto& [id, module] : modules_) module->Paint(GetMouseState(), GetHoverModuleId(), nullptr);
}

HRESULT CMsgItemCtrl::CalcSize(LONG width, LONG height, SIZE* out) {
  if (!out) return E_FAIL;
  if (width <= 0) {
    // Asked for its natural size: the width it is laid out at, or while hidden the one the list last gave it.
    SIZE size{laid_width_, 0};
    if (lw::IsLaidOut(SelfFrame())) GetSize(&size);
    width = size.cx;
  }
  // A released row laid out at 300 answers a request for 300 with its kept height and builds
  // nothing. A request for 320 builds the modules here and lays them out on the next line.
  if (released_ && ((state_ & kLayoutNeeded) || width != laid_width_)) Rebuild();
  if ((state_ & kLayoutNeeded) || width != laid_width_) LayoutModules(width);
  out->cx = width;
  out->cy = height_;
  return S_OK;
}

void CMsgItemCtrl::SetMouseState(DWORD state) {
  if (state == mouse_) return;
  DWORD old = mouse_;
  mouse_ = state;
  if (state == kMouseOutside) {
    // Clearing the hover also stops the sender's tip and its timer if the pointer was on the head.
    SetHoverModule(0);
    SetToolTip(u"");
  }
  bool repaint = false;
  UINT64 id = 0;
  if (data_) data_->GetMsgId(&id);
  if (state == kMouseOutside) {
    CShortUrlTipMgr::GetInstance()->HideTipIfOwner(id);
    repaint = ((state_ & kHot) || Odd(hover_));
    state_ &= ~DWORD{kHot};
    timer_.Erase(kHoverTimer);
  } else if (state == kMouseOver) {
    RECT r{};
    GetRect(&r);
    CShortUrlTipMgr::GetInstance()->SetHoverLink(id, &r);
    // Hot at once; the timer ends it unless the pointer rests over the row.
    state_ |= kHot;
    // The old timer is removed first, so the delay counts from this entry and not from an earlier
    // one.
    timer_.Erase(kHoverTimer);
    timer_.SetTimeout(kHoverDelay, kHoverTimer);
  }
  if (repaint || old != state) PaintModules();
}

// Entering the head starts the delay for the sender's tip; leaving it stops the timer and closes a
// tip already shown. In a frozen row the id still changes, but nothing is painted from here.
void CMsgItemCtrl::SetHoverModule(DWORD id) {
  if (id == hover_) return;
  DWORD old = hover_;
  hover_ = id;
  if (old == kModHead && id != kModHead) {
    timer_.Erase(kSenderTipTimer);
    HideSenderTip();
  }
  if (id == kModHead) {
    timer_.Erase(kSenderTipTimer);
    timer_.SetTimeout(kHoverDelay, kSenderTipTimer);
  }
  if (!frozen_ && (Odd(id) || Odd(old))) PaintModules();
}

// The module's rectangle is relative to the row, so the row's corner is added: a row at 100, 200
// and a head from 10, 5 to 50, 45 give 110, 205 to 150, 245. Callers first check that the head
// exists, since the lookup here would make one.
RECT CMsgItemCtrl::HeadOnScreen() {
  RECT head{}, frame{};
  if (auto module = GetMsgItemModule(kModHead)) module->GetRect(&head);
  GetRect(&frame);
  return RECT{frame.left + head.left, frame.top + head.top, frame.left + head.right, frame.top + head.bottom};
}

void CMsgItemCtrl::ShowSenderTip() {
  auto tips = Util::Core::GetService<ISkribTipsMgr>();
  if (!tips || !data_ || !modules_.count(kModHead)) return;
  DWORD sender = 0;
  data_->GetSenderUin(&sender);
  RECT frame{};
  GetRect(&frame);
  const RECT head = HeadOnScreen();
  // With a row from 100 to 500 across and a head from 205 to 245 down, the range is 103, 199, 510,
  // 245: it begins a little above the head and reaches past the row's right edge.
  const RECT range{frame.left + 3, head.top - 6, frame.right + 10, head.bottom};
  tips->ShowHeadTips(sender, nullptr, kTipSourceMsgItem, range, head, nullptr);
}

void CMsgItemCtrl::HideSenderTip() {
  auto tips = Util::Core::GetService<ISkribTipsMgr>();
  if (tips && modules_.count(kModHead)) tips->OnAnchorLeave(HeadOnScreen());
}

void CMsgItemCtrl::OnTimer(DWORD id) {
  if (id == kSenderTipTimer) {
    ShowSenderTip();
    return;
  }
  if (id != kHoverTimer) return;
  // The highlight ends here and is set again only if the state is still kMouseOver, which also
  // repaints the row. In another state it stays off.
  state_ &= ~DWORD{kHot};
  if (mouse_ == kMouseOver) {
    state_ |= kHot;
    PaintModules();
  }
}

HRESULT CMsgItemCtrl::OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) {
  if (!event || !data_) return Base::OnEvent(sender, event, handled, result);
  // Has to precede PointAtModules, which searches `modules_` for the one under the pointer.
  if (released_ && PointerEvent(event->id)) Rebuild();
  const ModulePointer p = PointAtModules(modules_, SelfFrame(), sender, *event);
  switch (event->id) {
    case FrameEvent::kMouseMove:
      SetToolTip(p.Tip());
      SetHoverModule(p.hit);
      break;
    case FrameEvent::kMouseEnter:
      SetMouseState(kMouseOver);
      SetMouseState(kMousePressed);
      if (p.module) {
        BOOL done = FALSE;
        p.module->OnMouseEnter(p.hit, p.at.x, p.at.y, &done);
      }
      break;
    case FrameEvent::kMouseLeave: {
      RECT r{};
      GetRect(&r);
      POINT p = Util::LW::GetCursorPos();
      BOOL shown = FALSE;
      IsVisible(&shown);
      // The event alone is not enough: the state changes only if the row is hidden or the cursor
      // lies outside its rectangle. The right and bottom edges already count as outside.
      if (!shown || p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) SetMouseState(kMouseOutside);
      break;
    }
    case FrameEvent::kLeftDown:
      timer_.Erase(kSenderTipTimer);  // the sender's card does not open over what the click opens
      SetMouseState(kMousePressed);
      if (Odd(hover_)) PaintModules();
      return S_OK;
    case FrameEvent::kClick: {
      SetMouseState(kMousePressed);
      p.Answer(event->id);
      // The event goes out whatever the module answered, with the hit id under kClickedModule. A
      // click that meets no module raises nothing.
      if (p.module) {
        ComPtr<IMVData> record = Util::Data::CreateMVData();
        record->Set(kClickedModule, p.hit);
        RaiseEvent(kMsgItemClickEvent, record.get());
      }
      if (Odd(hover_)) PaintModules();
      return S_OK;
    }
    case FrameEvent::kRightClick:
      timer_.Erase(kSenderTipTimer);
      SetMouseState(kMouseOver);
      SetToolTip(u"");
      // The row's own menu opens only if no module answers the click; an answered one goes on to
      // the base class.
      if (!p.Answer(event->id)) {
        OnItemMenu(p.hit, p.at.x, p.at.y);
        return S_OK;
      }
      break;
    case FrameEvent::kSetCursor:
      if (!p.Answer(event->id)) SetCursor(u"arrow");
      break;
    case FrameEvent::kDoubleClick:
      SetMouseState(kMousePressed);
      if (!p.Answer(event->id)) {
        RaiseEvent(kMsgItemDblClickEvent, nullptr);
        OnItemClick();
      }
      return S_OK;
    case FrameEvent::kSizeChanged:
      // Only a difference between x and x2 asks for a new layout. A change of height alone must
      // not, since the height is itself a result of the layout.
      if (event->x != event->x2) {
        state_ |= kLayoutNeeded;
        UpdateParentLayout();
      }
      return S_OK;
    default:
      break;
  }
  return Base::OnEvent(sender, event, handled, result);
}

void CMsgItemCtrl::OnItemClick() {
  ComPtr<IMVData> record;
  if (data_ && SUCCEEDED(data_->GetMsgRecord(record.Put())) && record) {
    CShareResourceMgr::GetInstance().SetCurrentMsgRecord(record.get());
    DWORD flags = 0;
    data_->GetFlags(&flags);
    // In the aggregate and simple modes no page opens, but the report below is still sent, as it
    // is for a row without a record.
    if (!(flags & (EDataFlag_TotalAggregateMode | EDataFlag_SimpleMode)))
      SKPage::API::OpenTotalAggregatePage(record.get());
  }
  FireReport(kClickReport);
}

void CMsgItemCtrl::OnItemMenu(DWORD, int x, int y) {
  ComPtr<IMVData> record;
  if (!data_ || FAILED(data_->GetMsgRecord(record.Put())) || !record) return;
  CShareResourceMgr::GetInstance().SetCurrentMsgRecord(record.get());
  UINT64 id = 0;
  DWORD sender = 0;
  data_->GetMsgId(&id);
  data_->GetSenderUin(&sender);
  RECT r{};
  GetRect(&r);
  // The position comes relative to the row, so the row's corner is added: a left edge of 100 and
  // an x of 20 give 120.
  MsgItemMenu::ShowMsgMoreMenu(static_cast<ISkribMsgItemCtrl*>(this), id, sender, r.left + x, r.top + y);
  FireReport(kMenuReport);
}

HRESULT CMsgItemCtrl::OnUserInfoChanged(DWORD uin) {
  if (uin == 0) return E_INVALIDARG;
  if (!data_) return S_OK;
  // Done before the test for a released row, because these marks are kept by the data and not by
  // the modules.
  data_->ReadSenderMarks(uin);
  if (released_) return S_OK;  // the nicks are read when the row is built again
  DWORD sender = 0, flags = 0;
  data_->GetSenderUin(&sender);
  data_->GetFlags(&flags);
  // The sender and the quoted sender are compared separately; if both are the same user, both
  // titles take the new nick.
  if (uin == sender) {
    if (auto it = modules_.find(kModTitle); it != modules_.end()) it->second->Update(kUpdateNick);
  }
  ComPtr<ISkribMsgItemData> origin;
  if (!(flags & EDataFlag_NoOrigin) && SUCCEEDED(data_->GetOriginData(origin.Put())) && origin) {
    DWORD origin_sender = 0;
    origin->GetSenderUin(&origin_sender);
    if (uin == origin_sender) {
      if (auto it = modules_.find(kModOriginTitle); it != modules_.end()) it->second->Update(kUpdateNick);
    }
  }
  return S_OK;
}

HRESULT CMsgItemCtrl::UpdateItem(DWORD mask) {
  // The clock's text, the counts and the praise are read anew when the row is built again; any other change may move
  // its height.
  if (released_) {
    // A mask of kUpdateTime alone ends here. With kUpdateFavor added, the row is built and the
    // update goes on below.
    if (!(mask & ~DWORD{kUpdateTime | kUpdateCount | kUpdateReadCount | kUpdatePraise})) return S_OK;
    Rebuild();
  }
  // Finds a module without making one, so that an update never adds a module the row does not
  // have.
  auto existing = [this](DWORD id) -> IMsgItemModule* {
    auto it = modules_.find(id);
    return it == modules_.end() ? nullptr : it->second.get();
  };
  if (mask & kUpdateFavor) {
    UINT64 id = 0;
    if (data_) data_->GetMsgId(&id);
    if (data_ && SKMsg::API::IsFavorMsg(id)) {
      if (auto favor = GetMsgItemModule(kModFavor)) {
        favor->Update(mask);
        favor->SetVisible(TRUE);
      }
    } else {
      Hide(kModFavor);
    }
    if (auto title = GetMsgItemModule(kModTitle)) title->Update(mask);
  }
  if (mask & kUpdateLayout) {
    state_ |= kLayoutNeeded;
    // A hidden row keeps the width the list last gave it, which the list gives again when it shows unless it was
    // resized meanwhile (and then lays the row out anew); a row never laid out waits for its first width.
    SIZE size{laid_width_, 0};
    if (lw::IsLaidOut(SelfFrame())) GetSize(&size);
    // A width of 0 makes LayoutModules return at once, so a row without a width keeps
    // kLayoutNeeded for its first CalcSize.
    LayoutModules(size.cx);
    UpdateParentLayout();
  }
  if (mask & kUpdateCount) {
    if (auto* count = existing(kModCount)) count->Update(kUpdateCount);
  }
  if (mask & kUpdateReadCount) {
    if (auto* bar = existing(kModBottomBar)) bar->Update(kUpdateReadCount);
  }
  if (mask & kUpdateTime) {
    for (DWORD id : {kModTitle, kModOriginTitle}) {
      // The flag is set before the PaintModules at the end of this method, so that painting
      // already finds it.
      if (auto* title = existing(id)) title->ModifyFlags(0, kModuleRefreshTime);
    }
  }
  if (mask & kUpdatePraise) {
    if (auto* bar = existing(kModBottomBar)) bar->Update(kUpdatePraise);
  }
  PaintModules();
  return S_OK;
}

HRESULT CMsgItemCtrl::FreezeState(BOOL freeze) {
  // Freezing twice changes nothing, so the hover and mouse state of the first call are the ones
  // kept.
  if (!frozen_ && freeze) {
    frozen_ = true;
    frozen_hover_ = hover_;
    frozen_mouse_ = mouse_;
  } else if (frozen_ && !freeze) {
    RECT r{};
    GetRect(&r);
    POINT p = Util::LW::GetCursorPos();
    // Lifted before SetMouseState, because SetHoverModule paints nothing while the row is frozen.
    frozen_ = false;
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) SetMouseState(kMouseOutside);
    PaintModules();
  }
  return S_OK;
}

HRESULT CMsgItemCtrl::GetMsgItemData(ISkribMsgItemData** out) {
  if (!out) return E_INVALIDARG;
  if (!data_) return E_FAIL;
  return data_.CopyTo(out);
}

HRESULT CMsgItemCtrl::IsHot(BOOL* out) {
  if (!out) return E_INVALIDARG;
  *out = (state_ & kHot) ? TRUE : FALSE;
  return S_OK;
}

// Returns 0 once the request is under way, 1 if one is already waiting or the service or message
// is missing, and otherwise the failing HRESULT as a number. One request at a time, since
// `follow_request_` holds a single handle.
DWORD CMsgItemCtrl::AddSenderAsIdol() {
  auto relations = Util::Core::GetService<IUserRelationService>();
  if (follow_request_ || !relations || !data_) return 1;
  DWORD sender = 0, handle = 0;
  data_->GetSenderUin(&sender);
  const HRESULT hr = relations->Follow(sender, follow_.get(), &handle);
  if (FAILED(hr)) return static_cast<DWORD>(hr);
  follow_request_ = handle;
  return 0;
}

HRESULT CMsgItemCtrl::OnFollowReply(LONG, UINT_PTR cookie, IMVData*) {
  // A late reply to an abandoned request carries another cookie and must not end the wait for the
  // present one.
  if (cookie == follow_request_) follow_request_ = 0;
  return S_OK;
}

// A row that shows another message no longer waits for its earlier sender.
void CMsgItemCtrl::AbandonFollow() {
  if (!follow_request_) return;
  if (auto relations = Util::Core::GetService<IUserRelationService>()) relations->CancelRequest(follow_request_);
  // Cleared even when the service is gone and nothing could be cancelled, so that a new request
  // can be made.
  follow_request_ = 0;
}

HRESULT CMsgItemCtrl::GetRelativeMsgCount(DWORD* out) {
  if (!out || !data_) return E_FAIL;
  UINT64 id = 0;
  ComPtr<ISkribMsgItemData> origin;
  // A message with a quote is counted under the quoted message's id, one without under its own.
  if (SUCCEEDED(data_->GetOriginData(origin.Put())) && origin) {
    origin->GetMsgId(&id);
  } else {
    data_->GetMsgId(&id);
  }
  return SKMsg::API::QueryRelativeMsgCount(id, out) ? S_OK : E_FAIL;
}

HRESULT CMsgItemCtrl::SetPageData(IMVData* page) {
  // Null is accepted and drops the page data; GetPageData then fails until new data is set.
  page_ = page;
  return S_OK;
}

HRESULT CMsgItemCtrl::GetPageData(IMVData** out) {
  if (!out || !page_) return E_FAIL;
  return page_.CopyTo(out);
}

SKRIB_OBJECT_ENTRY(CMsgItemCtrl);
SKRIB_LW_CLASS(CMsgItemCtrl, u"SkribMsgItemCtrl");
