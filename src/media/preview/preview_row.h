#pragma once
// The base of the picture and video preview rows: the stack panel of the row's
// kind, the units in the order of adding with ids that are never reused, the
// owner's room and the size of the lines the units fill (the panel places them).
//
// `Own` is the final class. It names the unit's class id (`Own::kUnitClsid`), how to
// ask a unit for its id (`Own::kUnitIdOf`) and which event asks to delete it
// (`Own::kUnitDeleteEvent`), the layout of a kind (`Own::RowLayout`, null
// for an unknown kind), and what a removal tells the owner: the unit's text read by
// `Own::kRemovedText`, raised as `Own::kRemovedEvent` under `Own::kRemovedKey`.
// `Own::AfterRemoval` may lay the units out again. `Own` keeps the event sink
// (`events_`) through which the row hears its units.

#include <vector>

#include "core/api/strings.h"
#include "media/api/image_preview_container.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"

template <class Own, class I, class U, class... Extra>
class CPreviewRow : public lw::CLWControlImpl<I, Extra...> {
 public:
  using Base = lw::CLWControlImpl<I, Extra...>;
  using Unit = U;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!parent) return E_FAIL;
    Base::OnCreate(parent, init);
    return S_OK;
  }

  HRESULT SetContainerType(DWORD kind) override {
    const char16_t* layout = Own::RowLayout(kind);
    if (!layout) return E_FAIL;
    kind_ = kind;
    if (!panel_) {
      ILWElement* made = nullptr;
      if (SUCCEEDED(CreateLWElementByXtml(GetXtmlPathPrefix() + layout, &made, this->SelfFrame(), u"", 0))) {
        ComPtr<ILWElement> root = ComPtr<ILWElement>::Adopt(made);
        panel_ = root.template As<ILWPanel>();
      }
    }
    return S_OK;
  }

  HRESULT GetUnitCount(DWORD* out) override {
    if (!out) return E_FAIL;
    *out = static_cast<DWORD>(units_.size());
    return S_OK;
  }

  /// Raises nothing; ids go on counting.
  HRESULT RemoveAllUnits() override {
    for (auto& unit : units_) Drop(unit.get());
    units_.clear();
    tip_ = FALSE;
    return S_OK;
  }

  HRESULT RemoveUnitAt(DWORD index) override {
    if (index >= units_.size()) return E_FAIL;
    CMVBSTR text;
    (units_[index].get()->*Own::kRemovedText)(&text);
    Take(index);
    Self()->AfterRemoval();
    RaiseRemoved(text.Str());
    return S_OK;
  }

 protected:
  struct Cell {
    LONG cx, cy, left;
  };
  /// A unit's place in the row: its size with its margins, and its left margin.
  static Cell CellOf(Unit* unit) {
    RECT margin{};
    const SIZE size = lw::LaidOutSize(unit);
    unit->GetMargin(&margin);
    return {margin.left + margin.right + size.cx, margin.top + margin.bottom + size.cy, margin.left};
  }

  /// Makes a unit of the row's kind from `record` (given its id, the kind and the
  /// kind's unit size), listens to its delete request and appends it; null when no
  /// unit could be made. The caller lays the row out.
  ComPtr<Unit> AppendUnit(IMVData* record, int width, int height) {
    ComPtr<Unit> unit;
    if (!record || FAILED(Util::LW::CreateObject(Own::kUnitClsid, Unit::kIid, unit.PutVoid())) || !unit) return {};
    record->Set(kUnitId, next_id_);
    record->Set(kUnitType, kind_);
    record->Set(kUnitWidth, INT{width});
    record->Set(kUnitHeight, INT{height});
    unit->OnCreate(panel_ ? static_cast<ILWElement*>(panel_.get()) : this->SelfFrame(), record);
    Self()->events_.Connect(unit.get(), Own::kUnitDeleteEvent,
                            static_cast<void (Own::*)(IMVData*)>(&CPreviewRow::OnUnitDeleteRequest));
    units_.push_back(unit);
    ++next_id_;
    return unit;
  }

  /// Forwards to the unit at `index`, whose own result is not passed on.
  template <class... P, class... A>
  HRESULT ForwardAt(DWORD index, HRESULT (Unit::*method)(P...), A&&... args) {
    if (index >= units_.size()) return E_FAIL;
    (units_[index].get()->*method)(std::forward<A>(args)...);
    return S_OK;
  }
  /// The same, refusing an empty text.
  HRESULT SetTextAt(DWORD index, HRESULT (Unit::*method)(BSTR), BSTR text) {
    if (SysStringLen(text) == 0) return E_FAIL;
    return ForwardAt(index, method, text);
  }
  /// The same, refusing a null out pointer.
  template <class T>
  HRESULT GetAt(DWORD index, HRESULT (Unit::*method)(T*), T* out) {
    if (!out) return E_FAIL;
    return ForwardAt(index, method, out);
  }

  /// Gives every present unit the tip of `string_id` (none when off); E_FAIL when it is already as asked.
  HRESULT SetTip(BOOL on, const char16_t* string_id, HRESULT (Unit::*set)(BSTR)) {
    if ((on != FALSE) == (tip_ != FALSE)) return E_FAIL;
    const CMVStringW tip = on ? LoadPluginString(string_id) : CMVStringW();
    for (auto& unit : units_) (unit.get()->*set)(CMVBSTR(tip));
    tip_ = on;
    return S_OK;
  }

  /// Keeps the owner's room and lays the units out again when its width changed.
  void SetRoom(RECT rc) {
    if (rc.right - rc.left == rect_.right - rect_.left) return;
    rect_ = rc;
    LayoutUnits();
  }

  /// Sizes the row to the lines its units fill in the owner's room. Before the
  /// owner gives room, a row with `Own::kOneLineWithoutRoom` is one line; others keep their size.
  void LayoutUnits() {
    if (units_.empty()) return;
    RECT own{};
    this->GetMargin(&own);
    const Cell cell = CellOf(units_.front().get());
    const LONG n = static_cast<LONG>(units_.size());
    const LONG available = (rect_.right - rect_.left) - own.right - own.left - cell.left;
    const LONG total = n * cell.cx;
    if (available >= total || (Own::kOneLineWithoutRoom && rect_.right == rect_.left)) {
      this->SetSize(total, cell.cy);
      return;
    }
    if (cell.cx < 1) return;
    const LONG per_line = available / cell.cx;
    if (per_line < 1) return;
    const LONG lines = (n + per_line - 1) / per_line;
    this->SetSize(per_line * cell.cx, lines * cell.cy);
  }

  /// The present index of the unit with `id`, 0 when there is none.
  DWORD FindUnitIndexById(DWORD id) const {
    const std::size_t at = Find(id);
    return at < units_.size() ? static_cast<DWORD>(at) : 0;
  }

  /// The first unit's hook after a removal; the default leaves the size as it is.
  void AfterRemoval() {}

  DWORD kind_ = 0;
  ComPtr<ILWPanel> panel_;
  std::vector<ComPtr<Unit>> units_;
  DWORD next_id_ = 0;
  BOOL tip_ = FALSE;
  RECT rect_{};

 private:
  Own* Self() { return static_cast<Own*>(this); }

  std::size_t Find(DWORD id) const {
    for (std::size_t i = 0; i < units_.size(); ++i) {
      DWORD unit_id = 0;
      if (SUCCEEDED((units_[i].get()->*Own::kUnitIdOf)(&unit_id)) && unit_id == id) return i;
    }
    return units_.size();
  }

  void Drop(Unit* unit) {
    ComPtr<ILWFrame> parent;
    if (unit && SUCCEEDED(unit->GetParent(parent.Put())) && parent) parent->RemoveChild(unit);
  }
  void Take(std::size_t index) {
    ComPtr<Unit> unit = units_[index];
    Drop(unit.get());
    units_.erase(units_.begin() + static_cast<std::ptrdiff_t>(index));
  }

  void RaiseRemoved(const std::u16string& text) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(Own::kRemovedKey, text);
    this->RaiseEvent(Own::kRemovedEvent, record.get());
  }

  // A unit's own delete button: the record names it by id and carries the text to raise.
  void OnUnitDeleteRequest(IMVData* record) {
    DWORD id = 0;
    std::u16string text;
    if (!record || !record->Get(kUnitId, &id) || !record->Get(Own::kRemovedKey, &text)) return;
    const std::size_t at = Find(id);
    if (at >= units_.size()) return;
    Take(at);
    Self()->AfterRemoval();
    RaiseRemoved(text);
  }
};
