/*
 * Builds and places the older bar and gives its buttons their actions. Init makes the children
 * that the mode calls for, so the bar's flags must be set before it; Layout then measures the
 * visible ones and places them under the row's content, and Paint decides whether the buttons
 * show. The buttons fill the bar from the right, and the source line takes what is left and
 * shrinks when room is short. Children stay in children_ once made and get the owner and a copy of
 * the bar's flags at that time.
 */
#include "ui/items/modules/old_bottom_bar_module.h"

#include <algorithm>

#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/msg/api/msg_api.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/items/api/share_resource_mgr.h"

namespace {
constexpr COLORREF kButtonColor = 0xFF868D97;
constexpr COLORREF kButtonHotColor = 0xFF0C5E9C;
// Runs from the right edge inwards: the option button is outermost and the read count nearest the
// source line.
constexpr DWORD kButtonOrder[] = {kModOption, kModComment, kModRebroadcast, kModReadCount};

RECT FirstNonEmpty(std::initializer_list<RECT> rects) {
  for (const RECT& r : rects) {
    if (r.right > r.left && r.bottom > r.top) return r;
  }
  return RECT{};
}

// Centres the size vertically at one side of the area: 16 by 16 at the right of 0,100 to 200,120
// gives 184,102 to 200,118.
RECT AtEdge(const RECT& area, SIZE size, bool right) {
  LONG top = area.top + (area.bottom - area.top - size.cy) / 2;
  LONG left = right ? area.right - size.cx : area.left;
  return RECT{left, top, left + size.cx, top + size.cy};
}

UINT64 MsgIdOf(ISkribMsgItemData* data) {
  UINT64 id = 0;
  if (data) data->GetMsgId(&id);
  return id;
}
}  // namespace

COldOptionBtnModuleImpl::COldOptionBtnModuleImpl()
    : CImagePartModule(SIZE{16, 16}, ShareRes::kOptionIconOld, ShareRes::kOptionIconHotOld,
                       ShareRes::kOptionIconPressedOld) {}

HRESULT COldOptionBtnModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  MsgItemMenu::ShowMsgOptionMenu(owner_, MsgIdOf(ItemData().get()), rect_);
  FireReport(u"0x8002202");
  return S_OK;
}

HRESULT COldOptionBtnModuleImpl::GetTooltip(DWORD, std::u16string* text) {
  if (!text) return E_INVALIDARG;
  *text = LoadPluginString(u"Skrib_OptionIcon_Tooltip");
  return S_OK;
}

HRESULT COldOptionBtnModuleImpl::OnSetCursor(DWORD, BOOL* handled) {
  Handle(handled);
  SetHandCursor();
  return S_OK;
}

COldTextBtnModuleImpl::COldTextBtnModuleImpl(DWORD id)
    : CTextPartModule(Look{u"small", kButtonColor, kButtonHotColor}), id_(id) {}

HRESULT COldTextBtnModuleImpl::Init(IMVData*) {
  return SetText(LoadPluginString(id_ == kModRebroadcast ? u"SkribItem_RT" : u"SkribItem_Comment"));
}

HRESULT COldTextBtnModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  UINT64 id = MsgIdOf(ItemData().get());
  // The flag came from the bar when the button was made; it changes only the report code, not what
  // opens.
  bool second = (flags_ & EDataFlag_Style4000) != 0;
  if (id_ == kModRebroadcast) {
    SKMsg::API::OpenInputWnd_RebroadMsg(id);
    FireReport(second ? u"0x8002412" : u"0x80021fe");
  } else {
    SKMsg::API::OpenInputWnd_CommentMsg(id, 0, nullptr);
    FireReport(second ? u"0x8002413" : u"0x80021ff");
  }
  return S_OK;
}

HRESULT COldTextBtnModuleImpl::OnDblClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  return S_OK;
}

HRESULT COldTextBtnModuleImpl::OnSetCursor(DWORD, BOOL* handled) {
  Handle(handled);
  SetHandCursor();
  return S_OK;
}

// Returns the child, making it on first request, or null for an id this bar does not have. The
// pointer is borrowed from children_.
IMsgItemModule* COldBottomBtnModuleImpl::GetChildModule(DWORD id) {
  if (IMsgItemModule* child = Child(id)) return child;
  ComPtr<IMsgItemModule> made;
  switch (id) {
    case kModOption:
      made = com::Make<COldOptionBtnModuleImpl>();
      break;
    case kModRebroadcast:
    case kModComment:
      made = com::Make<COldTextBtnModuleImpl>(id);
      break;
    case kModSource:
      made = com::Make<CSourceModuleImpl>();
      break;
    case kModReadCount:
      made = com::Make<CReadCountModuleImpl>();
      break;
    default:
      return nullptr;
  }
  made->SetOwner(owner_);
  children_[id] = made;
  // Copies the flags once; a later change to the bar's flags does not reach the child through
  // here.
  made->ModifyFlags(0, flags_);
  return made.get();
}

HRESULT COldBottomBtnModuleImpl::Init(IMVData* record) {
  if (!record) return E_INVALIDARG;
  // Simple mode swaps the three buttons for the read count; the source line is there in both
  // modes.
  if (!(flags_ & EDataFlag_SimpleMode)) {
    for (DWORD id : {kModOption, kModRebroadcast, kModComment}) {
      if (IMsgItemModule* child = GetChildModule(id)) {
        child->Init(record);
        child->SetVisible(TRUE);
      }
    }
  } else if (IMsgItemModule* count = GetChildModule(kModReadCount)) {
    count->Init(record);
    count->SetVisible(TRUE);
  }
  if (IMsgItemModule* source = GetChildModule(kModSource)) {
    source->Init(record);
    source->SetVisible(TRUE);
  }
  has_origin_ = !(flags_ & EDataFlag_NoOrigin);
  return S_OK;
}

HRESULT COldBottomBtnModuleImpl::Update(DWORD mask) {
  if (mask & kUpdateReadCount) {
    // Child() rather than GetChildModule(), so an update never creates a read count the mode left
    // out.
    if (IMsgItemModule* count = Child(kModReadCount)) count->Update(mask);
  }
  return S_OK;
}

HRESULT COldBottomBtnModuleImpl::Layout(RECT* io) {
  if (!io) return E_INVALIDARG;
  if (!visible()) {
    rect_ = RECT{};
    // The children get the empty rect as well, so none keeps its place from an earlier layout.
    for (auto& [id, child] : children_) child->SetRect(&rect_);
    return S_OK;
  }
  // Hangs below the count line if that takes room, else below the last content there is: media,
  // then text, then title, of the quoted message if there is one. Those modules must be laid out
  // before the bar.
  RECT anchor = ModuleRect(kModCount);
  if (Empty(anchor)) {
    anchor = has_origin_
                 ? FirstNonEmpty({ModuleRect(kModOriginMedia), ModuleRect(kModOriginText), ModuleRect(kModOriginTitle)})
                 : FirstNonEmpty({ModuleRect(kModMedia), ModuleRect(kModText), ModuleRect(kModTitle)});
  }
  LONG height = 0, total = 0;
  bool first = true;
  // The first pass only measures: the greatest height and the total width with gaps. Widths of 16,
  // 30, 30 and a source of 100 make 16 + 37 + 37 + 107 = 197.
  for (DWORD id : {kModOption, kModRebroadcast, kModComment, kModReadCount, kModSource}) {
    IMsgItemModule* child = Child(id);
    BOOL shown = FALSE;
    // The comma makes IsVisible fill `shown` before it is tested.
    if (!child || (child->IsVisible(&shown), !shown)) continue;
    SIZE s{};
    child->GetSize(&s);
    height = std::max<LONG>(height, s.cy);
    total += s.cx + (first ? 0 : kGap);
    first = false;
  }
  RECT title = ModuleRect(kModTitle);
  // A content bottom of 100 puts the bar at 105, or at 113 under a quoted message.
  LONG top = anchor.bottom + 5 + (has_origin_ ? 8 : 0);
  rect_ = RECT{title.left, top, title.right, top + height};
  RECT area = rect_;
  for (DWORD id : kButtonOrder) {
    IMsgItemModule* child = Child(id);
    BOOL shown = FALSE;
    if (!child || (child->IsVisible(&shown), !shown)) continue;
    SIZE s{};
    child->GetSize(&s);
    RECT r = AtEdge(area, s, true);
    child->SetRect(&r);
    // Each button takes its width and a gap off the right, so the next one lands to its left and
    // the source gets the rest.
    area.right -= s.cx + kGap;
  }
  if (IMsgItemModule* source = Child(kModSource)) {
    SIZE s{};
    source->GetSize(&s);
    LONG excess = total - (rect_.right - rect_.left);
    // Only the source line gives way. A total of 197 in a bar 180 wide is 17 too much, so a source
    // of 100 becomes 83, just what the buttons left free; it never goes below 0.
    if (excess > 0) s.cx = std::max<LONG>(0, s.cx - excess);
    RECT r = AtEdge(area, s, false);
    source->SetRect(&r);
  }
  io->bottom = std::max(io->bottom, rect_.bottom);
  return S_OK;
}

// On the page of the message the buttons show only while the pointer is over the row.
HRESULT COldBottomBtnModuleImpl::Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) {
  if (visible()) {
    SKLOG(3, u"Skrib|Bottom", u"%s", u"COldBottomBtnModuleImpl::Paint");
    if (flags_ & EDataFlag_TotalAggregateMode) {
      SKLOG(3, u"Skrib|Bottom", u"SkribMsgPage::MsgItem::EDataFlag_TotalAggregateMode,eState = %lu", mouse_state);
      if (mouse_state == kMouseOutside) SKLOG(3, u"Skrib|Bottom", u"%s", u"return s_ok");
    }
  }
  // Outside TotalAggregateMode the pointer does not matter, and the buttons show whenever the bar
  // does.
  bool buttons = visible() && !((flags_ & EDataFlag_TotalAggregateMode) && mouse_state == kMouseOutside);
  for (auto& [id, child] : children_) {
    if (id != kModSource && !buttons) {
      // The button is painted with an empty rect instead of being skipped, so it still hears of
      // the change. Its real rect is put back afterwards, and the next paint with the pointer over
      // the row needs no new Layout.
      RECT keep{};
      child->GetRect(&keep);
      RECT none{};
      child->SetRect(&none);
      child->Paint(mouse_state, hovered_id, canvas);
      child->SetRect(&keep);
      continue;
    }
    child->Paint(mouse_state, hovered_id, canvas);
  }
  return S_OK;
}
