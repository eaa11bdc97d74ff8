/*
 * Supplies the defaults that row modules build on, the forwarding that lets a bar act as one
 * module, and the routing of a row's pointer events. A module reaches its row, data and sibling
 * modules through owner_, so SetOwner has to come before those helpers are of use. PointAtModules
 * turns an event into row coordinates and asks the modules in turn which one is hit; the resulting
 * ModulePointer then passes the click, cursor or tooltip request to that module. A composite
 * repeats the same step one level down, choosing the child by the id that HitTest gave.
 */
#include "ui/items/api/msg_item_module_impl.h"

#include "platform/lw/api/control.h"

HRESULT CMsgItemModuleImpl::GetSize(SIZE* out) {
  if (!out) return E_INVALIDARG;
  out->cx = rect_.right - rect_.left;
  out->cy = rect_.bottom - rect_.top;
  return S_OK;
}

HRESULT CMsgItemModuleImpl::GetRect(RECT* out) {
  if (!out) return E_INVALIDARG;
  *out = rect_;
  return S_OK;
}

// Copies the rect, so the caller may pass a temporary; this is how a bar places its children.
HRESULT CMsgItemModuleImpl::SetRect(const RECT* in) {
  if (!in) return E_INVALIDARG;
  rect_ = *in;
  return S_OK;
}

HRESULT CMsgItemModuleImpl::IsVisible(BOOL* out) {
  if (!out) return E_INVALIDARG;
  *out = visible() ? TRUE : FALSE;
  return S_OK;
}

HRESULT CMsgItemModuleImpl::SetVisible(BOOL visible) {
  flags_ = visible ? (flags_ | kModuleVisible) : (flags_ & ~DWORD{kModuleVisible});
  return S_OK;
}

HRESULT CMsgItemModuleImpl::SetOwner(IMsgItemModuleOwner* owner) {
  owner_ = owner;
  return S_OK;
}

// Answers with the module's own id, or 0 for a miss or a hidden module; callers read 0 as "not
// hit".
HRESULT CMsgItemModuleImpl::HitTest(int x, int y, DWORD* id) {
  if (!id) return E_INVALIDARG;
  *id = visible() && Inside(rect_, x, y) ? GetModuleId() : 0;
  return S_OK;
}

HRESULT CMsgItemModuleImpl::ModifyFlags(DWORD remove, DWORD add) {
  // Removal comes first, so a bit named in both masks ends up set: flags 6 with remove 2 and add 1
  // become 5.
  flags_ = (flags_ & ~remove) | add;
  return S_OK;
}

HRESULT CMsgItemModuleImpl::ModifyState(DWORD remove, DWORD add) {
  state_ = (state_ & ~remove) | add;
  return S_OK;
}

HRESULT CMsgItemModuleImpl::OnMouseEnter(DWORD id, int, int, BOOL*) { return id == GetModuleId() ? S_OK : E_FAIL; }

ComPtr<ISkribMsgItemCtrl> CMsgItemModuleImpl::Item() const { return QueryAs<ISkribMsgItemCtrl>(owner_); }

ComPtr<ISkribMsgItemData> CMsgItemModuleImpl::ItemData() const {
  ComPtr<ISkribMsgItemData> data;
  if (auto item = Item()) item->GetMsgItemData(data.Put());
  return data;
}

// For a module of the quoted message this is the quoted data, and it stays empty when there is
// none: it never falls back to the quoting message.
ComPtr<ISkribMsgItemData> CMsgItemModuleImpl::ShownData() const {
  ComPtr<ISkribMsgItemData> data = ItemData();
  if (!origin() || !data) return data;
  ComPtr<ISkribMsgItemData> quoted;
  data->GetOriginData(quoted.Put());
  return quoted;
}

ComPtr<IMVData> CMsgItemModuleImpl::ShownRecord() const {
  ComPtr<IMVData> record;
  if (auto data = ShownData()) data->GetMsgRecord(record.Put());
  return record;
}

ILWFrame* CMsgItemModuleImpl::ItemFrame() const { return owner_ ? lw::GetSelfFrame(owner_) : nullptr; }

ComPtr<IMsgItemModule> CMsgItemModuleImpl::OwnerModule(DWORD id) const {
  ComPtr<IMsgItemModule> module;
  if (owner_) owner_->QueryModule(id, module.Put());
  return module;
}

// A missing module gives an all-zero rect, so layout code can treat "not there" and "takes no
// room" alike.
RECT CMsgItemModuleImpl::ModuleRect(DWORD id) const {
  RECT r{};
  if (auto module = OwnerModule(id)) module->GetRect(&r);
  return r;
}

void CMsgItemModuleImpl::SetHandCursor() const {
  if (ILWFrame* frame = ItemFrame()) frame->SetCursor(u"hand");
}

void CMsgItemModuleImpl::RepaintItem() const {
  if (ILWFrame* frame = ItemFrame()) frame->Invalidate(FALSE);
}

// The pointer is borrowed: children_ holds the reference, and it is good only while the entry
// stays.
IMsgItemModule* CCompositeModuleImpl::Child(DWORD id) const {
  auto it = children_.find(id);
  return it == children_.end() ? nullptr : it->second.get();
}

HRESULT CCompositeModuleImpl::HitTest(int x, int y, DWORD* id) {
  if (!id) return E_INVALIDARG;
  *id = 0;
  // A point inside the bar but between its children leaves the id at 0, so the bar itself never
  // claims the pointer.
  if (!visible() || !Inside(rect_, x, y)) return S_OK;
  for (auto& [key, child] : children_) {
    child->HitTest(x, y, id);
    if (*id) break;
  }
  return S_OK;
}

// Children always hear the paint: a hidden bar's children hide their elements.
HRESULT CCompositeModuleImpl::Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) {
  for (auto& [key, child] : children_) child->Paint(mouse_state, hovered_id, canvas);
  return S_OK;
}

HRESULT CCompositeModuleImpl::OnClick(DWORD id, int x, int y, BOOL* handled) {
  IMsgItemModule* child = Child(id);
  // An id without a child is no error: S_OK comes back and handled keeps the caller's value.
  return child ? child->OnClick(id, x, y, handled) : S_OK;
}

HRESULT CCompositeModuleImpl::OnDblClick(DWORD id, int x, int y, BOOL* handled) {
  IMsgItemModule* child = Child(id);
  return child ? child->OnDblClick(id, x, y, handled) : S_OK;
}

HRESULT CCompositeModuleImpl::OnRClick(DWORD id, int x, int y, BOOL* handled) {
  IMsgItemModule* child = Child(id);
  return child ? child->OnRClick(id, x, y, handled) : S_OK;
}

HRESULT CCompositeModuleImpl::GetTooltip(DWORD id, std::u16string* text) {
  if (!text) return E_INVALIDARG;
  IMsgItemModule* child = Child(id);
  return child ? child->GetTooltip(id, text) : S_OK;
}

HRESULT CCompositeModuleImpl::OnSetCursor(DWORD id, BOOL* handled) {
  IMsgItemModule* child = Child(id);
  return child ? child->OnSetCursor(id, handled) : S_OK;
}

HRESULT CCompositeModuleImpl::GetChild(DWORD id, IMsgItemModule** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  IMsgItemModule* child = Child(id);
  if (!child) return E_FAIL;
  // The caller gets a reference of its own and must release it, unlike with Child().
  child->AddRef();
  *out = child;
  return S_OK;
}

HRESULT CCompositeModuleImpl::CalcSize(int, int, SIZE* out) { return GetSize(out); }

// One child that refuses is enough to hold back the whole bar.
BOOL CCompositeModuleImpl::CanRebuild() {
  for (auto& [key, child] : children_) {
    if (!child->CanRebuild()) return FALSE;
  }
  return TRUE;
}

ModulePointer PointAtModules(const std::map<DWORD, ComPtr<IMsgItemModule>>& modules, ILWFrame* row, ILWElement* sender,
                             const LWEvent& event) {
  ModulePointer p;
  // Size and paint events are not pointer events, so they leave with no module and Answer returns
  // FALSE for them.
  if (event.id == FrameEvent::kSizeChanged || event.id == FrameEvent::kPaint) return p;
  RECT own{}, from{};
  if (row) row->GetRect(&own);
  auto frame = QueryAs<ILWFrame>(sender);
  // A sender without a rect of its own is taken to be the row, which leaves the event's x and y
  // unchanged.
  if (!frame || FAILED(frame->GetRect(&from))) from = own;
  // Shifts the point from the sender's corner to the row's: a sender at 140,230 in a row at
  // 100,200 with an event at 5,6 gives 45,36.
  p.at = POINT{from.left + event.x - own.left, from.top + event.y - own.top};
  for (const auto& [id, module] : modules) {
    DWORD hit = 0;
    module->HitTest(p.at.x, p.at.y, &hit);
    if (hit) {
      // The first hit in ascending id order wins where rects overlap. The module pointer is
      // borrowed from the map.
      p.hit = hit;
      p.module = module.get();
      break;
    }
  }
  return p;
}

std::u16string ModulePointer::Tip() const {
  std::u16string tip;
  if (module) module->GetTooltip(hit, &tip);
  return tip;
}

BOOL ModulePointer::Answer(FrameEvent id) const {
  // Stays FALSE unless the module sets it, so an event nobody takes is reported as unhandled.
  BOOL done = FALSE;
  if (!module) return done;
  switch (id) {
    case FrameEvent::kClick:
      module->OnClick(hit, at.x, at.y, &done);
      break;
    case FrameEvent::kDoubleClick:
      module->OnDblClick(hit, at.x, at.y, &done);
      break;
    case FrameEvent::kRightClick:
      module->OnRClick(hit, at.x, at.y, &done);
      break;
    case FrameEvent::kSetCursor:
      module->OnSetCursor(hit, &done);
      break;
    default:
      break;
  }
  return done;
}
