// The panel of account rows: the row under the pointer is lit; a click selects one
// row, Ctrl toggles one, Shift selects the range from the anchor; Up and Down move
// the anchor; a double click and Enter tell the owner to act on the selection.

#include <algorithm>
#include <vector>

#include "core/api/object_entry.h"
#include "platform/lw/api/wrapper.h"
#include "ui/lists/members/account_items.h"

namespace {

// Compared with the x field of a key-down event, which OnEvent passes on as the key code.
constexpr LONG kVkEnter = 13, kVkUp = 38, kVkDown = 40;

}  // namespace

// The panel stores no list of rows: Rows reads the children anew for each action, so rows added or
// removed by the owner need no notice here. Selection lives in the rows themselves, and the panel
// adds only anchor_, the row that Shift ranges, the arrows and Enter start from.
class CDefaultLayout final : public lw::Wrapper<IDefaultLayout, ILWPanel, lw::FwdFrameListener, lw::FwdListenerHost,
                                                lw::FwdEventHandler, lw::FwdControlEvents> {
 public:
  using Base = lw::Wrapper<IDefaultLayout, ILWPanel, lw::FwdFrameListener, lw::FwdListenerHost, lw::FwdEventHandler,
                           lw::FwdControlEvents>;
  static constexpr CLSID kClsid = "B46D2F93-3C43-4E59-912A-0EF8558F6C73"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    const HRESULT hr = Base::OnCreate(parent, init);
    if (FAILED(hr)) return hr;
    // This has to follow the base creation, because SetFlow fails while there is no inner panel to
    // forward to.
    SetFlow(kFlowColumn);
    // Makes the list reachable by keyboard; OnKey handles the case where it gets focus with no row
    // chosen.
    SetTabStop(TRUE);
    return S_OK;
  }

  // These four only forward to the inner panel and answer E_FAIL as long as there is none.
  HRESULT SetFlow(DWORD flow) override { return inner() ? inner()->SetFlow(flow) : E_FAIL; }
  HRESULT GetFlow(DWORD* out) override { return inner() ? inner()->GetFlow(out) : E_FAIL; }
  HRESULT SetSpacing(LONG spacing) override { return inner() ? inner()->SetSpacing(spacing) : E_FAIL; }
  HRESULT EnsureVisible(ILWElement* child) override { return inner() ? inner()->EnsureVisible(child) : E_FAIL; }

  HRESULT GetSelectedKeys(IMVArray** out) override {
    if (!out) return E_POINTER;
    ComPtr<IMVArray> keys = Util::Data::CreateMVArray();
    if (!keys) return E_OUTOFMEMORY;
    for (auto& row : Rows()) {
      BOOL selected = FALSE;
      row->IsSelected(&selected);
      UINT64 key = 0;
      // A row that cannot give its key is left out. With nothing selected the caller still gets an
      // array, an empty one.
      if (selected && SUCCEEDED(row->GetKey(&key))) keys->Append(key);
    }
    *out = keys.Detach();
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event) {
      // Handlers of the events raised below may release the panel, and the base still has to run
      // after the switch.
      ComPtr<IUnknown> hold(Identity());
      switch (event->id) {
        case FrameEvent::kMouseMove:
          // Over a gap between rows RowOf gives null, which unlights the row that was lit.
          OnPointer(RowOf(sender));
          break;
        case FrameEvent::kMouseLeave:
          // Leaving a child is not leaving the panel, so only the panel's own leave clears the
          // hover.
          if (IsSelf(sender)) OnPointer(nullptr);
          break;
        case FrameEvent::kLeftDown:
          // Focus is taken on the press so that the arrows and Enter work straight after a click.
          SetFocus();
          OnButton(RowOf(sender), event->modifiers, false);
          break;
        case FrameEvent::kDoubleClick:
          OnButton(RowOf(sender), event->modifiers, true);
          break;
        case FrameEvent::kKeyDown:
          OnKey(event->x);
          break;
        default:
          break;
      }
    }
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  // Compares COM identities, since the sender may arrive through another interface pointer of the
  // same object.
  bool IsSelf(ILWElement* e) { return e && QueryAs<IUnknown>(e) == QueryAs<IUnknown>(Identity()); }

  // The rows in order. An anchor that left the panel (removed, or its page filled
  // anew) is forgotten, so that Shift and the arrows start from no row rather than a gone one.
  std::vector<ComPtr<IAccountItem>> Rows() {
    std::vector<ComPtr<IAccountItem>> rows;
    DWORD n = 0;
    GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      GetChildAt(i, child.Put());
      // Children that are not rows are skipped, so positions in the result may differ from child
      // indexes.
      if (auto row = QueryAs<IAccountItem>(child.get())) rows.push_back(row);
    }
    if (anchor_ && std::find(rows.begin(), rows.end(), anchor_) == rows.end()) anchor_.Reset();
    return rows;
  }

  // The row that holds the element the pointer is over, or null.
  ComPtr<IAccountItem> RowOf(ILWElement* sender) {
    ComPtr<ILWFrame> at = QueryAs<ILWFrame>(sender);
    // Climbs from the element that got the event, such as the nick or head inside a row, until a
    // row is found. It stops at the panel itself, so a click on empty space gives null.
    while (at && !IsSelf(at.get())) {
      if (auto row = QueryAs<IAccountItem>(at.get())) return row;
      ComPtr<ILWFrame> up;
      if (FAILED(at->GetParent(up.Put()))) break;
      at = up;
    }
    return nullptr;
  }

  void OnPointer(const ComPtr<IAccountItem>& over) {
    // The whole list is told, not just the old and new rows; SetHover ignores a row whose state
    // stays the same.
    for (auto& row : Rows()) row->SetHover(row == over ? TRUE : FALSE);
    hovered_ = over;
  }

  static bool Selected(IAccountItem* row) {
    BOOL on = FALSE;
    row->IsSelected(&on);
    return on != FALSE;
  }

  void Changed() { RaiseEvent(AccountEvent::kChanged, nullptr); }

  void OnButton(const ComPtr<IAccountItem>& hit, DWORD modifiers, bool double_click) {
    Rows();  // forgets an anchor that is gone
    if (hit) Select(hit, modifiers, double_click);
    // anchor_ is read again because Select may have moved or cleared it. A click that hits no row
    // still scrolls to the existing anchor.
    if (anchor_) EnsureVisible(QueryAs<ILWElement>(anchor_.get()).get());
  }

  void Select(const ComPtr<IAccountItem>& hit, DWORD modifiers, bool double_click) {
    // The vector holds references, so the rows stay alive through the loops below.
    auto rows = Rows();
    // A double click ignores Ctrl and Shift and leaves exactly the hit row selected. The selection
    // change is announced first, so the owner acts on an up-to-date selection when the double
    // click arrives.
    if (double_click) {
      for (auto& row : rows) row->SetSelected(row == hit ? TRUE : FALSE);
      anchor_ = hit;
      Changed();
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      if (record) record->SetObject(AccountEvent::kEventSource, QueryAs<IUnknown>(hit.get()).get());
      RaiseEvent(AccountEvent::kDoubleClick, record.get());
      return;
    }
    if (modifiers & kModControl) {
      const bool now = !Selected(hit.get());
      hit->SetSelected(now ? TRUE : FALSE);
      // Toggling a row off also clears the anchor, so a following Shift click starts a new range
      // instead of extending from an unselected row.
      anchor_ = now ? hit : nullptr;
      Changed();
      return;
    }
    if (modifiers & kModShift) {
      if (hit == anchor_) return;
      if (anchor_) {
        bool inside = false;
        for (auto& row : rows) {
          const bool edge = row == anchor_ || row == hit;
          // Each of the two ends flips the flag, which makes the direction irrelevant. With rows A
          // B C D, anchor B and hit D: B turns it on, C is inside, D turns it off but counts as an
          // edge, so B, C and D are selected and A is cleared. The anchor stays at B for the next
          // Shift click.
          if (edge) inside = !inside;
          row->SetSelected(inside || edge ? TRUE : FALSE);
        }
      } else {
        hit->SetSelected(TRUE);
        anchor_ = hit;
      }
      Changed();
      return;
    }
    for (auto& row : rows) row->SetSelected(row == hit ? TRUE : FALSE);
    anchor_ = hit;
    Changed();
  }

  void OnKey(LONG key) {
    // Besides listing the rows, this drops an anchor that has left the panel, so the checks of
    // anchor_ below can rely on it.
    auto rows = Rows();
    if (key == kVkEnter) {
      if (anchor_) RaiseEvent(AccountEvent::kEnter, nullptr);
      return;
    }
    if (key != kVkUp && key != kVkDown) return;
    if (rows.empty()) return;
    // Reached with Tab, the list has no row chosen yet: Down starts at the first, Up at the last.
    if (!anchor_) {
      anchor_ = key == kVkDown ? rows.front() : rows.back();
      anchor_->SetSelected(TRUE);
      EnsureVisible(QueryAs<ILWElement>(anchor_.get()).get());
      Changed();
      return;
    }
    auto it = std::find(rows.begin(), rows.end(), anchor_);
    if (it == rows.end()) return;
    // The selection stops at both ends and does not wrap around.
    if (key == kVkUp && it == rows.begin()) return;
    if (key == kVkDown && it + 1 == rows.end()) return;
    auto next = key == kVkUp ? it - 1 : it + 1;
    // Only the anchor and its neighbour change state, and the anchor then moves to the neighbour.
    anchor_->SetSelected(FALSE);
    (*next)->SetSelected(TRUE);
    anchor_ = *next;
    EnsureVisible(QueryAs<ILWElement>(anchor_.get()).get());
    Changed();
  }

  ComPtr<IAccountItem> anchor_, hovered_;
};

SKRIB_OBJECT_ENTRY(CDefaultLayout);

namespace lists_ui {

// Gives null when memory runs out, so the caller must check the result.
ComPtr<IDefaultLayout> MakeDefaultLayout() {
  try {
    return com::Make<CDefaultLayout>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace lists_ui
