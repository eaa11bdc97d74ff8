// The drop-down list: a box with the chosen text and an arrow, and a popup list
// of its items that scrolls when they are many.

#include <algorithm>
#include <vector>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/combo_box.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/lw/rich/registrar.h"

namespace lw {
namespace {

constexpr char16_t kLayout[] = u"sysxtml:Common\\ComboBox.xml|ComboBox";
constexpr char16_t kListLayout[] = u"sysxtml:Common\\ComboBox.xml|ComboList";
constexpr char16_t kItemStyle[] = u"ComboItem";
constexpr char16_t kSelectedStyle[] = u"ComboItemSelected";
constexpr LONG kRowHeight = 26;
// Caps the popup's height, not its items: longer lists still get a row for each item and scroll.
constexpr LONG kShownRows = 10;
constexpr LONG kListChrome = 8;  // the list's inner margins, top and bottom together
inline constexpr Key<DWORD> kIndex{kComboIndexKey};

// An empty string gives no items. Inner gaps count and a trailing separator does not: "a;;b" gives
// "a", "" and "b", while "a;" gives just "a".
std::vector<std::u16string> SplitItems(std::u16string_view items) {
  std::vector<std::u16string> out;
  while (!items.empty()) {
    const std::size_t end = items.find(u';');
    out.emplace_back(items.substr(0, end));
    // The last item has no separator. Without this break, npos + 1 would wrap to 0, remove_prefix
    // would drop nothing and the loop would never end.
    if (end == std::u16string_view::npos) break;
    items.remove_prefix(end + 1);
  }
  return out;
}

// The popup exists only while list_ is set: OpenList builds it afresh from items_ and CloseList
// drops it. Clicks on the box and keys from either route end in those two, and a pick goes through
// SelectItem, which alone raises the select event. marked_ is the row under the keyboard;
// selected_ changes only on a pick or when the items or text are replaced.
class ComboBox final : public CLWControlImpl<ILWComboBox> {
 public:
  ~ComboBox() override { CloseList(); }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(kLayout, parent))) return E_FAIL;
    if (!FindChildControl(SelfFrame(), u"ComboBtn", &button_) || !FindChildControl(SelfFrame(), u"ComboArrow", &arrow_))
      return E_FAIL;
    events_.Connect(button_.get(), ControlEvent::kClick, &ComboBox::OnBoxClick);
    events_.Connect(arrow_.get(), ControlEvent::kClick, &ComboBox::OnBoxClick);
    return S_OK;
  }

  HRESULT Clear() override {
    items_.clear();
    selected_ = kComboNoSelection;
    return ShowText({});
  }
  // Drops the selection but leaves the shown text as it was; Clear empties both.
  HRESULT SetItems(std::u16string_view items) override {
    items_ = SplitItems(items);
    selected_ = kComboNoSelection;
    return S_OK;
  }
  HRESULT GetItemCount(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = static_cast<DWORD>(items_.size());
    return S_OK;
  }
  HRESULT GetItemText(DWORD index, std::u16string* out) override {
    if (!out) return E_POINTER;
    if (index >= items_.size()) return E_INVALIDARG;
    *out = items_[index];
    return S_OK;
  }
  // Index, text and event go in that order, so a handler that asks for the index or the text
  // already gets the new ones. The event is raised even when the same item is picked again.
  HRESULT SelectItem(DWORD index) override {
    if (index >= items_.size()) return E_INVALIDARG;
    // A handler of the event may release the last outside reference to this control; this one
    // keeps it alive until the method returns.
    ComPtr<IUnknown> hold(Identity());
    selected_ = index;
    ShowText(items_[index]);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kIndex, index);
    RaiseEvent(ToId(ControlEvent::kComboSelect), record.get());
    return S_OK;
  }
  HRESULT GetSelectedIndex(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = selected_;
    return S_OK;
  }
  // Free text belongs to no item, so the selection is dropped even if the text equals one. No
  // event is raised.
  HRESULT SetText(std::u16string_view text) override {
    selected_ = kComboNoSelection;
    return ShowText(text);
  }
  HRESULT GetText(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = text_;
    return S_OK;
  }
  HRESULT ShowList(BOOL show) override {
    if (!show) {
      CloseList();
      return S_OK;
    }
    return OpenList();
  }

  // The keys of the focused box, before its button's own: Down opens the list; while it shows (the list hears them
  // first then, wherever the focus is), Up and Down move the marked row, Enter (or Space) picks it and Escape closes
  // it.
  HRESULT OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kKeyDown && !(event->modifiers & kModControl) && ListKey(event->x)) {
      if (handled) *handled = TRUE;
      return S_OK;
    }
    return CLWControlImpl<ILWComboBox>::OnFilterEvent(sender, event, handled, result);
  }

 private:
  // Works before OnCreate too: with no button yet, the text is just kept for GetText.
  HRESULT ShowText(std::u16string_view text) {
    text_ = std::u16string(text);
    return button_ ? button_->SetText(text_) : S_OK;
  }

  bool Enabled() {
    BOOL on = FALSE;
    return SelfFrame() && SUCCEEDED(SelfFrame()->IsEnabled(&on)) && on;
  }

  void OnBoxClick(IMVData*) {
    if (list_) {
      CloseList();
    } else if (Enabled()) {
      OpenList();
    }
  }

  // Opening again rebuilds the list. S_FALSE means there was nothing to show or the box is
  // disabled, which FAILED does not count as an error.
  HRESULT OpenList() {
    CloseList();
    if (items_.empty() || !Enabled()) return S_FALSE;
    ILWElement* made = nullptr;
    if (FAILED(Util::LW::RawCreateLWElementByXtml(kListLayout, &made, nullptr, {}, 0))) return E_FAIL;
    ComPtr<ILWElement> root = ComPtr<ILWElement>::Adopt(made);
    list_ = root.As<ILWPopupWindow>();
    ComPtr<ILWPanel> rows;
    // list_ is already set here, so a failure must go through CloseList or the box would count as
    // open.
    if (!list_ || !FindChildControl(list_.get(), u"ComboItems", &rows) ||
        !FindChildControl(list_.get(), u"ComboView", &view_)) {
      CloseList();
      return E_FAIL;
    }
    ComPtr<ILWElement> chosen;
    for (DWORD i = 0; i < items_.size(); ++i) {
      auto row = Util::LW::Create<ILWButton>();
      if (!row) continue;
      auto element = QueryAs<ILWElement>(row.get());
      rows->AddChild(element.get());
      row->SetClass(i == selected_ ? kSelectedStyle : kItemStyle);
      row->SetText(items_[i]);
      QueryAs<ILWFrame>(row.get())->SetSize(lw::kNoLimit, kRowHeight);
      QueryAs<ILWFrame>(row.get())->SetAnchor(u"TOPLEFT,RIGHT");
      // One handler serves the rows, so it needs the sender to tell which was clicked.
      row_events_.ConnectEx(row.get(), ControlEvent::kClick, &ComboBox::OnRowClick);
      rows_.push_back(element);
      if (i == selected_) chosen = element;
    }
    marked_ = selected_;
    RECT box{};
    SelfFrame()->GetRect(&box);
    const LONG shown = std::min<LONG>(static_cast<LONG>(items_.size()), kShownRows);
    // The list hangs under the box at the same width. Three items make it 3 * 26 + 8 = 86 high; 25
    // items stop at 10 rows, 10 * 26 + 8 = 268.
    const RECT place{box.left, box.bottom, box.right, box.bottom + shown * kRowHeight + kListChrome};
    ComPtr<ILWWindow> owner;
    SelfFrame()->GetOwnerWindow(owner.Put());
    if (FAILED(list_->Create(owner.get(), place, 0))) {
      CloseList();
      return E_FAIL;
    }
    list_events_.Attach(list_.get());
    list_events_.Connect(list_.get(), FrameEvent::kWindowDeactivated, &ComboBox::OnListDeactivated);
    list_events_.Connect(list_.get(), FrameEvent::kKeyDown, &ComboBox::OnListKey);
    list_->ShowWindow(kShowNA);
    if (chosen) view_->ScrollIntoView(chosen.get());
    return S_OK;
  }

  // Returns true when the key was used, which the callers turn into "handled". With the list
  // closed, Down is the one key taken, and only by an enabled box.
  bool ListKey(LONG vk) {
    const bool step = vk == kVkUp || vk == kVkDown;
    if (!list_) {
      if (vk != kVkDown || !Enabled()) return false;
      OpenList();
      return true;
    }
    if (step && !rows_.empty()) {
      const DWORD count = static_cast<DWORD>(rows_.size());
      // With no row marked, the start is chosen so that the step lands on an end: of 4 rows, Down
      // goes (3 + 1) % 4 = 0 and Up goes (0 + 4 - 1) % 4 = 3. Adding count before taking 1 keeps
      // the unsigned value from wrapping below zero.
      const DWORD from = marked_ < count ? marked_ : vk == kVkDown ? count - 1 : 0;
      Mark(vk == kVkDown ? (from + 1) % count : (from + count - 1) % count);
      return true;
    }
    if (vk == kVkReturn || vk == kVkSpace) {
      const DWORD index = marked_;
      ComPtr<IUnknown> hold(Identity());
      // The list is closed before SelectItem raises its event, so a handler finds it gone. With no
      // row marked, Enter just closes.
      CloseList();
      if (index < items_.size()) SelectItem(index);
      return true;
    }
    if (vk == kVkEscape) {
      CloseList();
      return true;
    }
    return false;
  }

  void Mark(DWORD index) {
    marked_ = index;
    for (DWORD i = 0; i < rows_.size(); ++i) rows_[i]->SetClass(i == marked_ ? kSelectedStyle : kItemStyle);
    if (view_ && marked_ < rows_.size()) view_->ScrollIntoView(rows_[marked_].get());
  }

  // Does nothing when no list shows, so any path may call it. list_ is emptied and the sinks are
  // disconnected before CloseWindow, so a deactivation caused by the closing does not come back
  // here. The local pointer keeps the popup alive through the call.
  void CloseList() {
    if (!list_) return;
    ComPtr<ILWPopupWindow> list = std::move(list_);
    list_events_.DisconnectAll();
    row_events_.DisconnectAll();
    rows_.clear();
    view_.Reset();
    list->CloseWindow(FALSE);
  }

  void OnRowClick(DWORD, ILWElement* sender, IMVData*) {
    const auto at = std::find_if(rows_.begin(), rows_.end(), [&](const ComPtr<ILWElement>& r) {
      return r.get() == QueryAs<ILWElement>(sender).get();
    });
    if (at == rows_.end()) return;
    // The position must be taken before CloseList, which clears rows_.
    const DWORD index = static_cast<DWORD>(at - rows_.begin());
    ComPtr<IUnknown> hold(Identity());
    CloseList();
    SelectItem(index);
  }

  // The owner window's keys while the list shows, also when a click opened it and the focus stayed elsewhere.
  LRESULT OnListKey(LWEvent* event, BOOL* handled) {
    if (event && !(event->modifiers & kModControl) && ListKey(event->x) && handled) *handled = TRUE;
    return 0;
  }

  LRESULT OnListDeactivated(LWEvent*, BOOL*) {
    CloseList();
    return 0;
  }

  std::vector<std::u16string> items_;
  DWORD selected_ = kComboNoSelection;
  DWORD marked_ = kComboNoSelection;  // the row Enter picks while the list shows
  std::u16string text_;
  ComPtr<ILWButton> button_;
  ComPtr<ILWImageStatic> arrow_;
  ComPtr<ILWPopupWindow> list_;
  ComPtr<ILWScrollView> view_;
  std::vector<ComPtr<ILWElement>> rows_;
  // This sink lasts as long as the control; the two below are emptied each time the list closes.
  CControlEventSink<ComboBox> events_{this};
  CControlEventSink<ComboBox> row_events_{this};
  CFrameEventSink<ComboBox> list_events_{this};
};

// Ties the interface id and the name "combobox" to a factory that makes a new ComboBox on each
// call.
const KindRegistrar kComboBox{ILWComboBox::kIid, u"combobox",
                              [] { return ComPtr<IUnknown>(com::Make<ComboBox>()->Identity()); }};

}  // namespace
}  // namespace lw
