// The one-column list and the tree: rows drawn by the control itself, each with an
// image, a text and a record.

#include <QPainter>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/lw/api/input_state.h"
#include "platform/lw/api/item_rows.h"
#include "platform/lw/core/kind.h"
#include "platform/lw/core/values.h"
#include "platform/lw/rich/registrar.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/lw/skin/theme.h"

namespace lw {
namespace {

// Draws and drives rows kept as a tree of entries under a root that is not itself a row; the list
// uses just the first level, the tree nests freely. Painting, hit testing, range selection and
// scrolling each flatten the expanded part of that tree afresh and rely on one fixed row height,
// so they agree on which row is where. Input enters through DefaultEvent, mostly passes to
// TakeRowInput, alters the selection or scroll offset and is then raised as the kind's own events.
// Changes to the number of rows go through Changed, which also updates the layout, while changes
// of look just repaint.
constexpr int kRowHeight = 28;
constexpr int kImageSize = 20;
constexpr int kIndent = 18;
constexpr int kGap = 6;
constexpr int kWheelStep = 120;
constexpr DWORD kVkUp = 0x26, kVkDown = 0x28;
inline constexpr Key<DWORD> kListKey{u"key"};
inline constexpr Key<DWORD> kTreeKey{u"uKey"};
inline constexpr Key<int> kPointX{u"x"};
inline constexpr Key<int> kPointY{u"y"};

// Each entry owns its children through unique_ptr, so its address stays the same when siblings are
// inserted or sorted. The tree hands that address out as the item handle, and parent and anchor_
// point to entries without owning them.
struct Entry {
  QString text;
  QString image, selected_image;
  skin::SkinImage picture, selected_picture;
  // Set once loading was tried, whether or not it worked, so a missing image is not looked up
  // again at each paint. Clearing it makes the next paint load anew.
  bool loaded = false;
  ComPtr<IMVData> data;
  bool grey = false, expanded = false, selected = false;
  Entry* parent = nullptr;
  std::vector<std::unique_ptr<Entry>> children;
};

QImage Greyed(const QImage& image) {
  // The conversion gives 32-bit pixels that can be read as QRgb, with colour not multiplied by
  // alpha, so the grey value comes from the true colour and transparency is kept.
  QImage grey = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const int g = qGray(line[x]);
      line[x] = qRgba(g, g, g, qAlpha(line[x]));
    }
  }
  return grey;
}

// What both kinds share: the items, their painting, selection and input.
template <class I>
class RowsBase : public Kind<I> {
 public:
  RowsBase() {
    font_ = skin::Theme::Get().Font(QStringLiteral("body"));
    text_ = skin::Theme::Get().Color(QStringLiteral("@text"), Qt::black);
    selection_ = skin::Theme::Get().Color(QStringLiteral("@accentSoft"), QColor(0xD6, 0xE8, 0xFF));
    static_cast<Node*>(this)->SetTabStop(TRUE);
  }

  HRESULT SetMultiSelect(BOOL on) override {
    multi_ = on != FALSE;
    return S_OK;
  }

 protected:
  // The rows shown, in order, with their depth.
  struct Shown {
    Entry* entry;
    int depth;
  };
  std::vector<Shown> ShownRows() const {
    std::vector<Shown> out;
    Walk(root_, 0, &out);
    return out;
  }
  // Appends entries depth first, parents before children. A collapsed entry hides its whole
  // subtree, but the entries below keep their own expanded flags and show as before when it opens
  // again.
  static void Walk(const Entry& at, int depth, std::vector<Shown>* out) {
    for (const auto& child : at.children) {
      out->push_back({child.get(), depth});
      if (child->expanded) Walk(*child, depth + 1, out);
    }
  }

  Entry* EntryAt(const QPoint& p) const {
    // With scroll_ at 28, a point at y 40 gives 68 / 28, which is row 2. A point below the last
    // row finds no entry.
    const int index = (p.y() + scroll_) / kRowHeight;
    const auto rows = ShownRows();
    return index >= 0 && index < static_cast<int>(rows.size()) ? rows[index].entry : nullptr;
  }

  // Gathers selected entries in tree order, not in the order they were chosen, and includes those
  // hidden in collapsed branches.
  static void Collect(const Entry& at, std::vector<Entry*>* out) {
    for (const auto& child : at.children) {
      if (child->selected) out->push_back(child.get());
      Collect(*child, out);
    }
  }
  // Reaches collapsed branches too, so no hidden entry stays selected. The anchor is left for the
  // caller to handle.
  void ClearSelection(Entry& at) {
    for (auto& child : at.children) {
      child->selected = false;
      ClearSelection(*child);
    }
  }

  // Applies a press to the selection. Control toggles one row and leaves the anchor alone; Shift
  // selects from the anchor to the row; anything else, including Shift without an anchor, selects
  // the row alone and makes it the anchor. A null entry, as from a press below the rows, changes
  // nothing.
  void Select(Entry* e, DWORD modifiers) {
    if (!e) return;
    if (multi_ && (modifiers & kModControl)) {
      e->selected = !e->selected;
    } else if (multi_ && (modifiers & kModShift) && anchor_) {
      const auto rows = ShownRows();
      auto a = std::find_if(rows.begin(), rows.end(), [&](const Shown& s) { return s.entry == anchor_; });
      auto b = std::find_if(rows.begin(), rows.end(), [&](const Shown& s) { return s.entry == e; });
      // An anchor inside a collapsed branch is not among the shown rows; the selection then stays
      // as it was.
      if (a != rows.end() && b != rows.end()) {
        ClearSelection(root_);
        if (a > b) std::swap(a, b);
        // Both ends are included and the anchor does not move: with the anchor at row 2, Shift on
        // row 5 selects 2 to 5, and Shift on row 0 afterwards selects 0 to 2.
        for (auto it = a; it <= b; ++it) it->entry->selected = true;
      }
    } else {
      ClearSelection(root_);
      e->selected = true;
      anchor_ = e;
    }
    this->Repaint();
  }

  // Moves from the last selected entry in tree order and passes no modifiers, so several selected
  // rows shrink to one.
  void MoveSelection(int step) {
    const auto rows = ShownRows();
    if (rows.empty()) return;
    std::vector<Entry*> chosen;
    Collect(root_, &chosen);
    int at = -1;
    for (size_t i = 0; i < rows.size(); ++i)
      if (!chosen.empty() && rows[i].entry == chosen.back()) at = static_cast<int>(i);
    // With no visible selected row to start from, at is -1: down gives 0, and up gives -2, which
    // is clamped to 0. On the last of five rows, down gives 5 and is clamped back to 4.
    at = std::clamp(at + step, 0, static_cast<int>(rows.size()) - 1);
    Select(rows[at].entry, 0);
  }

  // Sorts the direct children only. Pointers are what move, so each child takes its subtree,
  // selection and handle with it.
  static void SortLevel(Entry& at, ILWItemComparer* comparer) {
    std::stable_sort(at.children.begin(), at.children.end(),
                     [comparer](const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b) {
                       int order = 0;
                       if (!a->data || !b->data || FAILED(comparer->Compare(a->data.get(), b->data.get(), &order)))
                         return false;
                       // A negative order puts the first entry ahead; on a zero the stable sort
                       // keeps the order the two already had.
                       return order < 0;
                     });
  }

  SIZE MeasureContent(LONG client_width, LONG) override {
    // A negative width means no width is given, and 160 is asked for instead. The height covers
    // the shown rows only, three rows giving 84, which is why expanding an entry has to update the
    // layout.
    return SIZE{client_width < 0 ? 160 : client_width, static_cast<LONG>(ShownRows().size() * kRowHeight)};
  }

  void PaintContent(QPainter& p, const QRect& r) override {
    if (!redraw_) return;
    p.save();
    p.setClipRect(r);
    p.setFont(font_);
    const auto rows = ShownRows();
    int y = r.top() - scroll_;
    for (const Shown& row : rows) {
      // Rows out of view are skipped but still advance y. Since PaintRow does the loading, their
      // images are not loaded until they scroll into view.
      if (y + kRowHeight >= r.top() && y <= r.bottom()) PaintRow(p, QRect(r.left(), y, r.width(), kRowHeight), row);
      y += kRowHeight;
    }
    p.restore();
  }

  void PaintRow(QPainter& p, const QRect& box, const Shown& row) {
    Entry& e = *row.entry;
    if (e.selected) p.fillRect(box, selection_);
    // In the tree, a row at depth 2 starts 6 + 2 * 18 = 42 pixels in; with a picture, its text
    // starts at 42 + 20 + 6 = 68.
    int x = box.left() + kGap + row.depth * indent_;
    if (!e.loaded) {
      e.loaded = true;
      // Greying overwrites the loaded picture, so the colours can only come back by loading again.
      // The picture for the selected state is not greyed.
      if (!e.image.isEmpty() && e.picture.Load(e.image) && e.grey) e.picture.SetImage(Greyed(e.picture.Image()));
      if (!e.selected_image.isEmpty()) e.selected_picture.Load(e.selected_image);
    }
    // Without a loaded picture for the selected state, a selected row keeps its ordinary one.
    const skin::SkinImage& picture = e.selected && !e.selected_picture.IsNull() ? e.selected_picture : e.picture;
    if (!picture.IsNull()) {
      picture.Draw(&p, QRectF(x, box.top() + (kRowHeight - kImageSize) / 2.0, kImageSize, kImageSize));
      x += kImageSize + kGap;
    }
    p.setPen(text_);
    p.drawText(QRect(x, box.top(), box.right() - x - kGap, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(e.text, Qt::ElideRight, box.right() - x - kGap));
  }

  void Scroll(int delta) {
    // The furthest offset puts the last row at the bottom edge: ten rows in a height of 100 give
    // 280 - 100 = 180. When all rows fit it is 0 and nothing scrolls.
    const int most = std::max(0, static_cast<int>(ShownRows().size()) * kRowHeight - this->rect().height());
    // A positive delta moves towards the top: 120 takes off one row of 28 pixels, 60 takes off 14.
    scroll_ = std::clamp(scroll_ - delta * kRowHeight / kWheelStep, 0, most);
    this->Repaint();
  }

  void Changed() {
    this->ContentChanged();
    this->Repaint();
  }

  // What a kind raises for the input both kinds take, and the key's name in its record.
  struct RowEvents {
    ControlEvent select, double_click, key;
    Key<DWORD> key_name;
  };

  // A press selects, a double click on a row and the keys are told, the wheel scrolls
  // and the arrows move the selection.
  void TakeRowInput(LWEvent* e, BOOL* handled, const RowEvents& events) {
    switch (e->id) {
      case FrameEvent::kLeftDown:
        Select(EntryAt(QPoint(e->x, e->y)), e->modifiers);
        // Raised for a press below the last row as well, where the selection has not changed, so a
        // handler should read the selection rather than assume a new one.
        this->Raise(events.select);
        break;
      case FrameEvent::kDoubleClick:
        if (EntryAt(QPoint(e->x, e->y))) this->Raise(events.double_click);
        break;
      case FrameEvent::kWheel:
        // For wheel events x carries the wheel delta, not a position.
        Scroll(e->x);
        *handled = TRUE;
        break;
      case FrameEvent::kKeyDown: {
        // An arrow key is told twice, first as a selection and then as a key, so a key handler
        // already sees the new row selected.
        if (e->x == kVkDown || e->x == kVkUp) {
          MoveSelection(e->x == kVkDown ? 1 : -1);
          this->Raise(events.select);
        }
        ComPtr<IMVData> key = Util::Data::CreateMVData();
        key->Set(events.key_name, static_cast<DWORD>(e->x));
        this->Raise(events.key, key.get());
        *handled = TRUE;
        break;
      }
      default:
        break;
    }
  }

  // Parent of the top-level entries, so that every inserted entry has a non-null parent. It is
  // never drawn, selected or handed out as a handle.
  Entry root_;
  // Start of a Shift range. It does not own the entry, so whatever deletes that entry must clear
  // it.
  Entry* anchor_ = nullptr;
  bool multi_ = false;
  bool redraw_ = true;
  int scroll_ = 0;
  int indent_ = kIndent;
  QFont font_;
  QColor text_, selection_;
};

class ListNode final : public RowsBase<ILWListCtrl> {
 public:
  ListNode() { indent_ = 0; }

  HRESULT InsertRow(DWORD index, std::u16string_view text, std::u16string_view image, IMVData* data,
                    DWORD* out) override {
    auto e = std::make_unique<Entry>();
    e->text = ToQ(text);
    e->image = ToQ(image);
    e->data = ComPtr<IMVData>(data);
    e->parent = &root_;
    // An index past the end appends: 10 in a list of three rows becomes 3, and the caller is told
    // the position really used.
    const DWORD at = std::min<DWORD>(index, static_cast<DWORD>(root_.children.size()));
    root_.children.insert(root_.children.begin() + at, std::move(e));
    if (out) *out = at;
    Changed();
    return S_OK;
  }
  HRESULT DeleteRow(DWORD index) override {
    if (index >= root_.children.size()) return E_INVALIDARG;
    // Must come before the erase, which destroys the entry the anchor may point to.
    if (anchor_ == root_.children[index].get()) anchor_ = nullptr;
    root_.children.erase(root_.children.begin() + index);
    Changed();
    return S_OK;
  }
  HRESULT DeleteAllRows() override {
    root_.children.clear();
    anchor_ = nullptr;
    scroll_ = 0;
    Changed();
    return S_OK;
  }
  HRESULT GetRowCount(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = static_cast<DWORD>(root_.children.size());
    return S_OK;
  }
  HRESULT GetRowData(DWORD index, IMVData** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The result is cleared before the index is checked, so a failed call leaves null behind. On
    // success the caller receives a reference of its own, and a row without data gives S_FALSE
    // with null.
    if (index >= root_.children.size()) return E_INVALIDARG;
    *out = ComPtr<IMVData>(root_.children[index]->data).Detach();
    return *out ? S_OK : S_FALSE;
  }
  HRESULT GetRowText(DWORD index, std::u16string* out) override {
    if (!out) return E_POINTER;
    if (index >= root_.children.size()) return E_INVALIDARG;
    *out = ToU16(root_.children[index]->text);
    return S_OK;
  }
  HRESULT SetRowGrey(DWORD index, BOOL grey) override {
    if (index >= root_.children.size()) return E_INVALIDARG;
    Entry& e = *root_.children[index];
    if (e.grey == (grey != FALSE)) return S_OK;
    e.grey = grey != FALSE;
    // Makes the next paint load the picture from its name again, which applies the grey or brings
    // the colours back.
    e.loaded = false;
    Repaint();
    return S_OK;
  }
  HRESULT SelectRow(DWORD index, BOOL selected) override {
    if (index >= root_.children.size()) return E_INVALIDARG;
    // Without multiple selection a newly selected row replaces the old one. Deselecting touches
    // just the given row and leaves the anchor. No event is raised for selection made from code.
    if (selected && !multi_) ClearSelection(root_);
    root_.children[index]->selected = selected != FALSE;
    if (selected) anchor_ = root_.children[index].get();
    Repaint();
    return S_OK;
  }
  HRESULT GetSelectedRows(std::vector<DWORD>* out) override {
    if (!out) return E_POINTER;
    out->clear();
    for (size_t i = 0; i < root_.children.size(); ++i)
      if (root_.children[i]->selected) out->push_back(static_cast<DWORD>(i));
    return S_OK;
  }
  HRESULT SortRows(ILWItemComparer* comparer) override {
    if (!comparer) return E_INVALIDARG;
    // Selection and anchor follow their entries, so row indexes a caller kept from before may now
    // name other rows.
    SortLevel(root_, comparer);
    Repaint();
    return S_OK;
  }

 protected:
  void DefaultEvent(LWEvent* e, BOOL* handled, LRESULT*) override {
    // Handlers of the raised events may release the control; this keeps it alive until input
    // handling is done.
    ComPtr<IUnknown> hold(Outer());
    TakeRowInput(e, handled,
                 {ControlEvent::kListSelect, ControlEvent::kListDoubleClick, ControlEvent::kListKey, kListKey});
  }
};

class TreeNode final : public RowsBase<ILWTreeCtrl> {
 public:
  HRESULT InsertItem(LWTreeItem parent, std::u16string_view text, std::u16string_view image,
                     std::u16string_view selected_image, IMVData* data, LWTreeItem* out) override {
    // A zero parent means the top level. Other handles are used as entry addresses without a
    // check, so they must come from this control and predate no DeleteAllItems call.
    Entry* under = parent ? reinterpret_cast<Entry*>(parent) : &root_;
    auto e = std::make_unique<Entry>();
    e->text = ToQ(text);
    e->image = ToQ(image);
    e->selected_image = ToQ(selected_image);
    e->data = ComPtr<IMVData>(data);
    e->parent = under;
    // The handle has to be read before the move below, which leaves e empty.
    if (out) *out = reinterpret_cast<LWTreeItem>(e.get());
    under->children.push_back(std::move(e));
    Changed();
    return S_OK;
  }
  HRESULT DeleteAllItems() override {
    root_.children.clear();
    anchor_ = nullptr;
    scroll_ = 0;
    Changed();
    return S_OK;
  }
  HRESULT GetChildItem(LWTreeItem item, LWTreeItem* out) override {
    if (!out) return E_POINTER;
    Entry* e = item ? reinterpret_cast<Entry*>(item) : &root_;
    *out = e->children.empty() ? 0 : reinterpret_cast<LWTreeItem>(e->children.front().get());
    return S_OK;
  }
  HRESULT GetNextSibling(LWTreeItem item, LWTreeItem* out) override {
    if (!out || !item) return E_INVALIDARG;
    Entry* e = reinterpret_cast<Entry*>(item);
    // Relies on the parent set at insertion, which for top-level items is the root. The position
    // is searched for each time, so walking a long level costs a scan per step.
    auto& siblings = e->parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == e; });
    *out = it == siblings.end() || it + 1 == siblings.end() ? 0 : reinterpret_cast<LWTreeItem>((it + 1)->get());
    return S_OK;
  }
  HRESULT GetItemData(LWTreeItem item, IMVData** out) override {
    if (!out || !item) return E_INVALIDARG;
    *out = ComPtr<IMVData>(reinterpret_cast<Entry*>(item)->data).Detach();
    return *out ? S_OK : S_FALSE;
  }
  HRESULT GetItemText(LWTreeItem item, std::u16string* out) override {
    if (!out || !item) return E_INVALIDARG;
    *out = ToU16(reinterpret_cast<Entry*>(item)->text);
    return S_OK;
  }
  HRESULT GetItemState(LWTreeItem item, DWORD* out) override {
    if (!out || !item) return E_INVALIDARG;
    *out = reinterpret_cast<Entry*>(item)->expanded ? kTreeItemExpanded : 0;
    return S_OK;
  }
  HRESULT Expand(LWTreeItem item, BOOL expand) override {
    if (!item) return E_INVALIDARG;
    Entry* e = reinterpret_cast<Entry*>(item);
    // S_FALSE tells that nothing changed, and no event is raised in that case.
    if (e->expanded == (expand != FALSE)) return S_FALSE;
    e->expanded = expand != FALSE;
    Changed();
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kTreeItemNew, item);
    record->Set(kTreeItemNewState, expand ? TRUE : FALSE);
    // Raised after the flag and layout are updated, so a handler that asks for the item's state
    // gets the new one.
    Raise(ControlEvent::kTreeExpand, record.get());
    return S_OK;
  }
  HRESULT SetItemImage(LWTreeItem item, std::u16string_view image, std::u16string_view selected_image) override {
    if (!item) return E_INVALIDARG;
    Entry* e = reinterpret_cast<Entry*>(item);
    e->image = ToQ(image);
    e->selected_image = ToQ(selected_image);
    e->loaded = false;
    // PaintRow does not load an empty name, so without dropping the pictures here an item whose
    // image was removed would go on showing the old one.
    e->picture = {};
    e->selected_picture = {};
    Repaint();
    return S_OK;
  }
  HRESULT SetItemGrey(LWTreeItem item, BOOL grey) override {
    if (!item) return E_INVALIDARG;
    Entry* e = reinterpret_cast<Entry*>(item);
    e->grey = grey != FALSE;
    e->loaded = false;
    e->picture = {};
    Repaint();
    return S_OK;
  }
  HRESULT SelectItem(LWTreeItem item, BOOL add) override {
    if (!item) return E_INVALIDARG;
    // Adding to the selection works only when multiple selection is on; otherwise the item
    // replaces what was selected.
    if (!add || !multi_) ClearSelection(root_);
    reinterpret_cast<Entry*>(item)->selected = true;
    anchor_ = reinterpret_cast<Entry*>(item);
    Repaint();
    return S_OK;
  }
  HRESULT GetSelectedItems(std::vector<LWTreeItem>* out) override {
    if (!out) return E_POINTER;
    std::vector<Entry*> chosen;
    Collect(root_, &chosen);
    out->clear();
    for (Entry* e : chosen) out->push_back(reinterpret_cast<LWTreeItem>(e));
    return S_OK;
  }
  HRESULT HitTest(POINT at, LWTreeItem* out) override {
    // A point below the last row gives a handle of 0 and still returns S_OK.
    if (!out) return E_POINTER;
    *out = reinterpret_cast<LWTreeItem>(EntryAt(QPoint(at.x, at.y)));
    return S_OK;
  }
  HRESULT SortChildren(LWTreeItem item, ILWItemComparer* comparer) override {
    if (!comparer) return E_INVALIDARG;
    // Item 0 sorts the top level; deeper levels need a call of their own.
    SortLevel(item ? *reinterpret_cast<Entry*>(item) : root_, comparer);
    Repaint();
    return S_OK;
  }
  HRESULT SetRedraw(BOOL on) override {
    redraw_ = on != FALSE;
    // While drawing is off the entries still change but nothing is painted; turning it on
    // refreshes layout and picture together, which suits filling a tree with many items.
    if (redraw_) Changed();
    return S_OK;
  }

 protected:
  void DefaultEvent(LWEvent* e, BOOL* handled, LRESULT*) override {
    ComPtr<IUnknown> hold(Outer());
    // All events but the click go to the shared handling, where a press has already selected the
    // row by the time the click is told.
    if (e->id != FrameEvent::kClick) {
      TakeRowInput(e, handled,
                   {ControlEvent::kTreeSelect, ControlEvent::kTreeDoubleClick, ControlEvent::kTreeKey, kTreeKey});
      return;
    }
    // A click tells where it fell, on a row or not.
    ComPtr<IMVData> point = Util::Data::CreateMVData();
    point->Set(kPointX, static_cast<int>(e->x));
    point->Set(kPointY, static_cast<int>(e->y));
    Raise(ControlEvent::kTreeClick, point.get());
  }
};

const KindRegistrar kList{ILWListCtrl::kIid, u"listctrl",
                          [] { return ComPtr<IUnknown>(com::Make<ListNode>()->SelfIdentity()); }};
const KindRegistrar kTree{ILWTreeCtrl::kIid, u"treectrl",
                          [] { return ComPtr<IUnknown>(com::Make<TreeNode>()->SelfIdentity()); }};

}  // namespace
}  // namespace lw
