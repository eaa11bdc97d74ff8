/*
 * Builds and lays out the title line of a message or, with the origin flag, of the message it
 * quotes. Init creates the parts it needs through MakeChild and sets their visibility from the
 * data; Layout then places nick, badges and type label from the left and the detail at the right,
 * shortening the nick when room runs out. Update asks the parts whether they changed and, if so,
 * repeats Layout from the bounds kept in laid_in_ and paints. Paint, HitTest and GetTooltip pass
 * through to the children.
 */
#include "ui/items/modules/title_module.h"

#include <algorithm>
#include <utility>

#include "core/msg/api/msg_api.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/modules/title_parts.h"

namespace {

constexpr LONG kGap = 7;
constexpr LONG kFavorRoom = 15;
constexpr LONG kLeastReserve = 18;
constexpr LONG kLineHeight = 16;

enum MsgType : DWORD { kOriginal = 1, kRebroadcast = 2, kReply = 4, kOwnReply = 5, kComment = 7, kPraise = 13 };

LONG Width(const SIZE& s) { return s.cx; }

// A child of `size` at the left or right edge of `area`, centred vertically.
RECT AtLeft(const RECT& area, SIZE size, LONG dx) {
  // With an area from 10 to 30 and a child 16 high, the top is 10 + (20 - 16) / 2 = 12.
  LONG top = area.top + (area.bottom - area.top - size.cy) / 2;
  return RECT{area.left + dx, top, area.left + dx + size.cx, top + size.cy};
}
// A negative dx moves the child inwards: at a right edge of 300, a width of 40 and dx of -15 give
// 245 to 285.
RECT AtRight(const RECT& area, SIZE size, LONG dx) {
  LONG top = area.top + (area.bottom - area.top - size.cy) / 2;
  return RECT{area.right + dx - size.cx, top, area.right + dx, top + size.cy};
}

}  // namespace

// Returns the child with this id, making it on first demand and keeping it in children_; an
// unknown id gives null. Flags and owner are set before the child is stored, so later callers find
// it complete.
IMsgItemModule* CTitleModuleImpl::MakeChild(DWORD id) {
  if (IMsgItemModule* child = Child(id)) return child;
  ComPtr<IMsgItemModule> made;
  switch (id) {
    case kModNick:
    case kModOriginNick:
      made = com::Make<CNickModuleImpl>();
      if (id == kModOriginNick) made->ModifyFlags(0, kModuleOrigin);
      break;
    case kModDetail:
    case kModOriginDetail:
      made = com::Make<CDetailModuleImpl>();
      if (id == kModOriginDetail) {
        // The quoted line's detail gets the aggregate mode from EDataFlag_SimpleMode alone, while
        // the main line's detail gets it from either flag.
        made->ModifyFlags(
            0, DWORD{kModuleOrigin} | ((flags_ & EDataFlag_SimpleMode) ? DWORD{EDataFlag_TotalAggregateMode} : 0u));
      } else if (flags_ & (EDataFlag_TotalAggregateMode | EDataFlag_SimpleMode)) {
        made->ModifyFlags(0, EDataFlag_TotalAggregateMode);
      }
      break;
    case kModTypeLabel:
      made = com::Make<CMsgTypeLabelModuleImpl>();
      break;
    case kModFamous:
      made = com::Make<CBadgeModuleImpl>(kModFamous, ShareRes::kFamousIcon, u"Skrib_Tip_FamousCertification");
      break;
    case kModStar:
      made = com::Make<CBadgeModuleImpl>(kModStar, ShareRes::kStarIcon, u"Skrib_Star");
      break;
    case kModMember:
      made = com::Make<CBadgeModuleImpl>(kModMember, ShareRes::kMemberIcon, u"Skrib_Member");
      break;
    case kModMobile:
      made = com::Make<CBadgeModuleImpl>(kModMobile, ShareRes::kMobileIcon, u"Skrib_Tip_MobileCertification");
      break;
    default:
      return nullptr;
  }
  if (id == kModNick || id == kModOriginNick || id == kModFamous) made->ModifyFlags(0, flags_ & kModuleWebLinks);
  made->SetOwner(owner_);
  children_[id] = made;
  return made.get();
}

// Hiding does not create a child, so badges that were never needed cost nothing.
void CTitleModuleImpl::ShowChild(DWORD id, bool show) {
  if (show) {
    if (IMsgItemModule* child = MakeChild(id)) child->SetVisible(TRUE);
  } else if (IMsgItemModule* child = Child(id)) {
    child->SetVisible(FALSE);
  }
}

HRESULT CTitleModuleImpl::Init(IMVData* record) {
  if (!record) return E_INVALIDARG;
  // A title whose links lead to the web passes that on to the nick and the famous badge.
  for (DWORD id : {nick_id(), DWORD{kModFamous}}) {
    if (IMsgItemModule* child = Child(id)) child->ModifyFlags(kModuleWebLinks, flags_ & kModuleWebLinks);
  }
  if (IMsgItemModule* nick = MakeChild(nick_id())) {
    nick->Init(record);
    nick->SetVisible(TRUE);
  }
  if (IMsgItemModule* detail = MakeChild(detail_id())) detail->Init(record);
  ShowMarks();
  auto data = ShownData();
  DWORD a = 0, type = 0;
  if (data) data->GetFlags(&a);
  if (!(flags_ & kTitleNoMobile)) ShowChild(kModMobile, a & EDataFlag_KnownSource);
  // A quoted message has no type label, so its type is not even read.
  if (origin() || (flags_ & kTitleNoTypeLabel)) return S_OK;
  if (auto item = ItemData()) item->GetType(&type);
  switch (type) {
    case kOriginal:
    case kRebroadcast:
      ShowChild(kModTypeLabel, false);
      return S_OK;
    case kReply:
    case kOwnReply:
    case kComment:
    case kPraise:
      if (IMsgItemModule* label = MakeChild(kModTypeLabel)) label->Init(record);
      return S_OK;
    default:
      // An unknown type fails only here, after nick, detail and badges have been set up.
      return E_FAIL;
  }
}

bool CTitleModuleImpl::ShowMarks() {
  auto data = ShownData();
  DWORD a = 0, b = 0;
  // Without data both flag words stay 0, so all three badges are hidden.
  if (data) {
    data->GetFlags(&a);
    data->GetFlags2(&b);
  }
  const std::pair<DWORD, bool> marks[] = {{kModFamous, (a & EDataFlag_Famous) != 0},
                                          {kModStar, (a & EDataFlag_Star) != 0},
                                          {kModMember, (b & EDataFlag2_Member) != 0}};
  bool changed = false;
  for (const auto& [id, show] : marks) {
    BOOL shown = FALSE;
    if (IMsgItemModule* child = Child(id)) child->IsVisible(&shown);
    // The old visibility must be read before ShowChild changes it; a badge not yet made counts as
    // hidden.
    changed |= (shown != FALSE) != show;
    ShowChild(id, show);
  }
  return changed;
}

HRESULT CTitleModuleImpl::Update(DWORD mask) {
  bool relayout = false;
  if (mask & kUpdateNick) {
    // Only S_OK asks for a new layout; any other result, such as 1 for an unchanged text, leaves
    // the line where it is.
    if (IMsgItemModule* nick = Child(nick_id())) relayout |= nick->Update(mask) == S_OK;
    // The sender's account may have come after the row, with the marks the row could not know.
    relayout |= ShowMarks();
  }
  if (mask & kUpdateTime) {
    if (IMsgItemModule* detail = Child(detail_id())) relayout |= detail->Update(mask) == S_OK;
  }
  // The favourite state changes the room that Layout keeps at the right, though no part has a new
  // size.
  if ((mask & kUpdateFavor) && Child(detail_id())) relayout = true;
  if (relayout) {
    // Layout may lower the bottom of the rectangle it is given, so it works on a copy and laid_in_
    // keeps the bounds as they came in.
    RECT io = laid_in_;
    Layout(&io);
    Paint(kMouseOutside, 0, nullptr);
  }
  return S_OK;
}

HRESULT CTitleModuleImpl::Layout(RECT* io) {
  if (!io) return E_INVALIDARG;
  laid_in_ = *io;
  // A hidden title empties its own and its children's rectangles and leaves io alone, so it takes
  // no height.
  if (!visible()) {
    rect_ = RECT{};
    for (auto& [id, child] : children_) child->SetRect(&rect_);
    return S_OK;
  }
  auto data = ItemData();
  if (!data) return S_OK;
  UINT64 id = 0;
  data->GetMsgId(&id);
  bool favor = !origin() && SKMsg::API::IsFavorMsg(id);
  BOOL head_shown = FALSE;
  RECT head{};
  if (auto module = OwnerModule(kModHead)) {
    module->IsVisible(&head_shown);
    module->GetRect(&head);
  }
  LONG indent = origin() ? 2 * kGap : kGap;
  // The line starts beside the head picture when that is shown and has a size, else at the row's
  // left edge.
  LONG left = (head_shown && !Empty(head)) ? head.right + indent : io->left + indent;
  LONG right = io->right - indent;
  LONG width = right - left;

  LONG height = kLineHeight;
  IMsgItemModule* nick = Child(nick_id());
  SIZE nick_size{};
  if (nick) nick->GetSize(&nick_size);
  height = std::max<LONG>(height, nick_size.cy);
  // x adds up what the left-hand parts want: the full nick, then each visible badge with a gap
  // before it.
  LONG x = nick_size.cx;
  auto shown = [this](DWORD id) -> IMsgItemModule* {
    IMsgItemModule* child = Child(id);
    BOOL on = FALSE;
    if (child) child->IsVisible(&on);
    return on ? child : nullptr;
  };
  for (DWORD badge : {kModFamous, kModStar, kModMember, kModMobile, kModTypeLabel}) {
    if (IMsgItemModule* child = shown(badge)) {
      SIZE s{};
      child->GetSize(&s);
      x += s.cx + kGap;
      height = std::max<LONG>(height, s.cy);
    }
  }
  IMsgItemModule* detail = Child(detail_id());
  SIZE detail_size{};
  if (detail) detail->GetSize(&detail_size);
  LONG reserve = detail_size.cx + kGap + (favor ? kFavorRoom : 0);
  height = std::max<LONG>(height, detail_size.cy);

  // The line is never lower than one whose parts all show.
  height = std::max<LONG>(height, static_cast<LONG>(CShareResourceMgr::GetInstance().GetTitleLineHeight()));

  // A quoted title hangs below the bottom of the origin frame module, so that module needs its
  // rectangle before this runs.
  LONG top = origin() ? ModuleRect(kModOriginFrame).bottom + 6 : io->top + 5;
  rect_ = RECT{left, top, right, top + height};
  // Only the nick gives way. With width 300, x 280 and a detail of 40, the reserve is 47 and the
  // overflow 47 + 280 - 300 = 27, so the nick loses 27, but never goes below 0. A favourite
  // reserves 15 more.
  LONG overflow = std::max((flags_ & kTitleNoRightReserve) ? 0 : kLeastReserve, reserve) + x - width;
  if (overflow > 0) nick_size.cx = std::max<LONG>(0, nick_size.cx - overflow);

  RECT area = rect_;
  if (nick) {
    RECT r = AtLeft(area, nick_size, 0);
    nick->SetRect(&r);
    area.left += Width(nick_size);
  }
  // The order must match the measuring loop above only in its set of badges; here it also fixes
  // their places from left to right.
  for (DWORD badge : {kModFamous, kModStar, kModMember, kModMobile, kModTypeLabel}) {
    IMsgItemModule* child = shown(badge);
    if (!child) continue;
    SIZE s{};
    child->GetSize(&s);
    RECT r = AtLeft(area, s, kGap);
    child->SetRect(&r);
    area.left += s.cx + kGap;
  }
  if (detail) {
    RECT r = AtRight(rect_, detail_size, favor ? -kFavorRoom : 0);
    detail->SetRect(&r);
  }
  // The row's bottom only grows, so a taller neighbour already laid out keeps its room.
  io->bottom = std::max(io->bottom, rect_.bottom);
  return S_OK;
}

HRESULT CTitleModuleImpl::CalcSize(int width, int height, SIZE* out) {
  if (!out) return E_INVALIDARG;
  LONG line = kLineHeight;
  for (DWORD id : {nick_id(), DWORD{kModFamous}, DWORD{kModStar}, DWORD{kModMember}, DWORD{kModMobile},
                   DWORD{kModTypeLabel}, detail_id()}) {
    // Parts are created if missing, so the height can be asked before Init; they stay for later
    // use.
    IMsgItemModule* child = MakeChild(id);
    if (!child) continue;
    SIZE size{};
    if (FAILED(child->CalcSize(width, height, &size))) return E_FAIL;
    line = std::max<LONG>(line, size.cy);
  }
  out->cy = line;
  return S_OK;
}

HRESULT CTitleModuleImpl::HitTest(int x, int y, DWORD* id) {
  if (!id) return E_INVALIDARG;
  *id = 0;
  if (!visible() || !Inside(rect_, x, y)) return S_OK;
  // The first child that claims the point wins; a point inside the line but on no child belongs to
  // the title itself.
  for (auto& [key, child] : children_) {
    child->HitTest(x, y, id);
    if (*id) return S_OK;
  }
  *id = kModTitle;
  return S_OK;
}

HRESULT CTitleModuleImpl::Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) {
  if (visible() && (flags_ & kModuleRefreshTime)) {
    // Cleared before Update, which may call Paint again; with the flag still set the two would
    // call each other without end.
    flags_ &= ~DWORD{kModuleRefreshTime};
    Update(kUpdateTime);
  }
  for (auto& [key, child] : children_) {
    if (!visible()) {
      RECT none{};
      // An empty rectangle makes a part that shows itself through RowElement hide its element when
      // it paints.
      child->SetRect(&none);
    }
    child->Paint(mouse_state, hovered_id, canvas);
  }
  return S_OK;
}

HRESULT CTitleModuleImpl::GetTooltip(DWORD id, std::u16string* text) {
  if (!text) return E_INVALIDARG;
  // An id with no child leaves the text untouched and still returns S_OK.
  if (IMsgItemModule* child = Child(id)) child->GetTooltip(id, text);
  return S_OK;
}
