/*
 * Places the bar under a message and draws the block behind a quoted one. The bar makes its
 * children on request, keeps them in children_ and arranges them from right to left, with the
 * source line underneath. Both modules take their place from the rectangles of other modules in
 * the row, so those must be laid out first. The frame's Paint also reads the count line and the
 * bar, and thus needs both placed.
 */
#include "ui/items/modules/bottom_bar_module.h"

#include <algorithm>

#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/modules/module_factory.h"
#include "ui/items/modules/row_element.h"

namespace {

// Order from the right edge inwards. Ids without a child are skipped and take no room.
constexpr DWORD kButtonOrder[] = {kModOption, kModComment, kModRebroadcast, kModReadCount, kModPraise};

RECT FirstNonEmpty(std::initializer_list<RECT> rects) {
  for (const RECT& r : rects) {
    if (r.right > r.left && r.bottom > r.top) return r;
  }
  return RECT{};
}

}  // namespace

// Returns the existing child or makes one. The result is a plain pointer; the reference in
// children_ keeps the child alive, so callers need not release it.
IMsgItemModule* CBottomBtnModuleImpl::GetChildModule(DWORD id) {
  if (IMsgItemModule* child = Child(id)) return child;
  ComPtr<IMsgItemModule> made = MakeBarChild(id);
  if (!made) return nullptr;
  made->SetOwner(owner_);
  children_[id] = made;
  made->ModifyFlags(0, flags_);
  return made.get();
}

// The read count is not made here. Update and Layout look it up with Child, so it takes part once
// GetChildModule has been asked for it.
HRESULT CBottomBtnModuleImpl::Init(IMVData* record) {
  if (!record) return E_INVALIDARG;
  for (DWORD id : {kModOption, kModRebroadcast, kModComment}) {
    if (IMsgItemModule* child = GetChildModule(id)) child->SetVisible(TRUE);
  }
  if (IMsgItemModule* praise = GetChildModule(kModPraise)) {
    praise->SetVisible(TRUE);
    praise->Init(record);
  }
  if (IMsgItemModule* source = GetChildModule(kModSource)) {
    source->Init(record);
    source->SetVisible(TRUE);
  }
  has_origin_ = !(flags_ & EDataFlag_NoOrigin);
  return S_OK;
}

HRESULT CBottomBtnModuleImpl::Update(DWORD mask) {
  if (mask & kUpdateReadCount) {
    if (IMsgItemModule* count = Child(kModReadCount)) count->Update(mask);
  }
  if (mask & kUpdatePraise) {
    if (IMsgItemModule* praise = Child(kModPraise)) praise->Update(kUpdatePraise);
  }
  return S_OK;
}

HRESULT CBottomBtnModuleImpl::Layout(RECT* io) {
  if (!io) return S_OK;
  if (!visible()) {
    rect_ = RECT{};
    // Children get the empty rectangle too, or they would keep the places from an earlier layout.
    for (auto& [id, child] : children_) child->SetRect(&rect_);
    return S_OK;
  }
  // The count line is the preferred anchor. If it is empty, the bar hangs under the first
  // non-empty part out of media, text and title, taken from the quoted message when there is one.
  RECT anchor = ModuleRect(kModCount);
  if (Empty(anchor)) {
    anchor = has_origin_
                 ? FirstNonEmpty({ModuleRect(kModOriginMedia), ModuleRect(kModOriginText), ModuleRect(kModOriginTitle)})
                 : FirstNonEmpty({ModuleRect(kModMedia), ModuleRect(kModText), ModuleRect(kModTitle)});
  }
  RECT title = ModuleRect(kModTitle);
  LONG height = 0;
  // The first pass only measures, because rect_ needs the full height. Buttons up to 24 high and a
  // source line of 16 give 24 + 5 + 16 = 45.
  for (DWORD id : kButtonOrder) {
    if (IMsgItemModule* child = Child(id)) {
      SIZE s{};
      child->GetSize(&s);
      height = std::max<LONG>(height, s.cy);
    }
  }
  IMsgItemModule* source = Child(kModSource);
  SIZE source_size{};
  if (source) {
    source->GetSize(&source_size);
    height += kGap + source_size.cy;
  }
  LONG top = anchor.bottom + (has_origin_ ? kGapUnderQuote : kGap);
  rect_ = RECT{title.left, top, title.right, top + height};

  LONG right = rect_.right;
  LONG last_bottom = 0;
  // With the right edge at 400 and two buttons 53 wide, the first spans 347 to 400 and the second
  // 294 to 347.
  for (DWORD id : kButtonOrder) {
    IMsgItemModule* child = Child(id);
    if (!child) continue;
    SIZE s{};
    child->GetSize(&s);
    RECT r{right - s.cx, rect_.top, right, rect_.top + s.cy};
    child->SetRect(&r);
    right -= s.cx;
    last_bottom = r.bottom;
  }
  if (source) {
    RECT r{rect_.left, last_bottom + kGap, rect_.right, last_bottom + kGap + source_size.cy};
    source->SetRect(&r);
  }
  io->bottom = std::max(io->bottom, rect_.bottom);
  return S_OK;
}

void COriginFrameModuleImpl::MakeBackground() {
  // Under every part of the row: the quoted block's count line may have been made first.
  if (background_ || !background_.Make(ItemFrame(), lw::kind::kImageStatic, u"OriginFrame", RowStack::kUnder)) {
    return;
  }
  background_.get()->SetStretch(TRUE);
  background_.get()->SetImage(CShareResourceMgr::GetInstance().GetImageRef(ShareRes::kRelativeMsgBG));
}

HRESULT COriginFrameModuleImpl::SetVisible(BOOL visible) {
  CMsgItemModuleImpl::SetVisible(visible);
  // Hiding is left to Paint, which switches the background off when the module is not visible.
  if (visible) MakeBackground();
  return S_OK;
}

HRESULT COriginFrameModuleImpl::CalcSize(int, int, SIZE* out) {
  if (!out) return E_INVALIDARG;
  *out = SIZE{110, 1};
  return S_OK;
}

HRESULT COriginFrameModuleImpl::Layout(RECT* io) {
  if (!io) return E_INVALIDARG;
  if (!visible()) {
    rect_ = RECT{};
    return S_OK;
  }
  RECT ref{};
  DWORD flags = 0;
  if (auto data = ItemData()) data->GetFlags(&flags);
  if (flags & EDataFlag_HasMedia) {
    ref = ModuleRect(kModMedia);
  } else if (OwnerModule(kModText)) {
    ref = ModuleRect(kModText);
    if (Empty(ref)) ref = ModuleRect(kModTitle);
  }
  // A strip one pixel high: content that ends at y = 100 gives 106 to 107. Paint uses its top to
  // find where the block starts.
  rect_ = RECT{ref.left, ref.bottom + 6, ref.right, ref.bottom + 7};
  return S_OK;
}

HRESULT COriginFrameModuleImpl::Paint(DWORD, DWORD, ILWCanvas*) {
  if (!background_) return S_OK;
  if (!visible()) {
    background_.Show(rect_, false);
    return S_OK;
  }
  // The block reaches 6 pixels below the count line and 7 beyond it on both sides. Without a count
  // line it takes the bar's width and stops 6 above it, so a bar at 213 ends the block at 207.
  RECT q = ModuleRect(kModCount);
  if (!Empty(q)) {
    q.left -= 7;
    q.right += 7;
    q.bottom += 6;
  } else {
    q = ModuleRect(kModBottomBar);
    q.bottom = q.top - 6;
  }
  q.top = rect_.top - 6;
  background_.Show(q, true);
  return S_OK;
}
