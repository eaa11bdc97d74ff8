// Popup menus: a borderless window with one row an item, shown by TrackPopup in
// a loop of its own until an item is chosen or the menu is dismissed.

#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <memory>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/activity.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/wrapper.h"
#include "platform/lw/core/kind.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/popup/focus_return.h"
#include "platform/lw/rich/registrar.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/lw/skin/theme.h"

namespace lw {
namespace {

// Builds a popup menu from rows in a column panel and runs it as a blocking call. Callers append
// items first, then call TrackPopup, which measures the panel, places the window on the screen and
// spins a nested event loop. A click or Return ends up in Choose, which tells the sink and the
// event listeners while the loop still runs; Escape, deactivation and Close skip that step. All
// these ways meet in End, which hides the window and quits the loop, and TrackPopup then closes
// the window. The pointer loop_ marks a running menu, and a menu object can be tracked once.
inline constexpr Key<std::u16string> kName{lw::menu_event::kName};
constexpr DWORD kVkEscape = 27, kVkReturn = 13, kVkUp = 38, kVkDown = 40;
constexpr char16_t kMenuStyle[] = u"Menu";
constexpr int kTextInset = 30;  // room for the check mark or icon
constexpr int kSeparatorHeight = 9;
int open_menus = 0;  // menus whose loop runs now

// The values come from the theme's "Menu" style, read once when the menu is constructed. Without
// that style each lookup gives an empty string, and the fallbacks below stand in.
struct MenuLook {
  QFont font;
  QColor color, disabled, separator;
  skin::SkinImage hover, check, background;
  int item_height = 30, min_width = 140;
  QMargins padding{4, 4, 4, 4};

  MenuLook() {
    const auto& theme = skin::Theme::Get();
    const skin::Style* s = theme.FindStyle(QString::fromUtf16(kMenuStyle));
    auto value = [&](const char* key) { return s ? s->Value(key) : QString(); };
    font = theme.Font(value("font").isEmpty() ? "body" : value("font"));
    color = theme.Color(value("color"), Qt::black);
    disabled = theme.Color(value("disabledColor"), Qt::gray);
    separator = theme.Color(value("separatorColor"), Qt::lightGray);
    const qreal dpr = WindowNode::DevicePixelRatio();
    hover.Load(value("hoverImage"), dpr);
    check.Load(value("checkImage"), dpr);
    background.Load(value("backgroundImage"), dpr);
    bool ok = false;
    // Text that is no number, zero or a negative number keeps the default, so a row cannot get a
    // height of 0 from the style.
    if (int h = value("itemHeight").toInt(&ok); ok && h > 0) item_height = h;
    if (int w = value("minWidth").toInt(&ok); ok && w > 0) min_width = w;
    ParseMargins(value("padding"), &padding);
  }
};

// One row of the menu, either an entry or a separator, which is fixed at construction. It measures
// and paints from the menu's look and reports a click through on_choose, so it does nothing useful
// until AppendItem has set both.
class MenuItemNode final : public Kind<ILWMenuItem> {
 public:
  explicit MenuItemNode(bool separator = false) : separator_(separator) {}

  /// The menu that chose it; null while it is in none.
  std::function<void(MenuItemNode*)> on_choose;
  // Points into the owning menu's look_; null until the item is appended, and then the row
  // measures as 0 by 0 and paints nothing.
  const MenuLook* look = nullptr;

  HRESULT SetText(std::u16string_view text) override {
    text_ = ToQ(text);
    // The row's width depends on the text, so this reports changed content, while SetChecked only
    // repaints: the mark's room is reserved whether or not there is one.
    ContentChanged();
    return S_OK;
  }
  HRESULT GetText(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = ToU16(text_);
    return S_OK;
  }
  HRESULT SetChecked(BOOL checked) override {
    checked_ = checked;
    Repaint();
    return S_OK;
  }
  HRESULT GetChecked(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = checked_;
    return S_OK;
  }
  HRESULT SetIcon(std::u16string_view image) override {
    // The old icon goes first, so an empty name simply removes it and a failed load does not keep
    // it.
    icon_ = skin::SkinImage();
    if (!image.empty() && !icon_.Load(ToQ(image), WindowNode::DevicePixelRatio())) {
      Util::LW::Log(2, u"menu: image not found: " + std::u16string(image));
      return kErrImageMissing;
    }
    Repaint();
    return S_OK;
  }
  HRESULT IsSeparator(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = separator_;
    return S_OK;
  }
  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    bool b = false;
    if (key == u"text") return SetText(ToU16(v));
    // A value that does not parse as a boolean leaves the check mark as it was.
    if (key == u"checked") return ParseBool(v, &b) ? SetChecked(b) : E_INVALIDARG;
    if (key == u"icon") return SetIcon(ToU16(v));
    return Node::ApplyAttribute(key, v);
  }

 protected:
  SIZE MeasureContent(LONG, LONG) override {
    if (!look) return SIZE{0, 0};
    // The narrowest menu's row; the menu then widens every row to its widest one.
    const int least = look->min_width - look->padding.left() - look->padding.right();
    if (separator_) return SIZE{least, kSeparatorHeight};
    // The 24 is room to the right of the text. With the default look, a text 60 wide gives 30 + 60
    // + 24 = 114, less than the least width 140 - 4 - 4 = 132, so the row is 132; a text 150 wide
    // gives 204.
    const int w = kTextInset + QFontMetrics(look->font).horizontalAdvance(text_) + 24;
    return SIZE{std::max(least, w), look->item_height};
  }
  void PaintContent(QPainter& p, const QRect& r) override {
    if (!look) return;
    if (separator_) {
      // From edge to edge of the items, as far as their highlight reaches.
      p.fillRect(QRect(r.left(), r.center().y(), r.width(), 1), look->separator);
      return;
    }
    const bool enabled = EnabledInTree();
    // Bit 1 of the state is the hover mark, the same one that Step sets for the arrow keys and Hot
    // reads for Return, so mouse and keyboard share one highlight.
    if (enabled && (state_ & 1)) look->hover.Draw(&p, r);
    // The check mark and the icon share the same space, and a checked item shows the check mark in
    // place of its icon.
    const skin::SkinImage& mark = checked_ ? look->check : icon_;
    if (!mark.IsNull()) {
      const QSize s = mark.Size();
      // Centred on whole pixels, so that the mark stays sharp.
      const int x = r.left() + (kTextInset - s.width()) / 2;
      // Integer division keeps whole pixels: a mark 16 high in a row of 30 starts (30 - 16) / 2 =
      // 7 below the row's top.
      const int y = r.top() + (r.height() - s.height()) / 2;
      mark.Draw(&p, QRectF(x, y, s.width(), s.height()));
    }
    p.setFont(look->font);
    p.setPen(enabled ? look->color : look->disabled);
    p.drawText(r.adjusted(kTextInset, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text_);
  }
  void DefaultEvent(LWEvent* e, BOOL* handled, LRESULT*) override {
    // Clicks on separators and disabled rows are left unhandled here, so they do not close the
    // menu.
    if (e->id == FrameEvent::kClick && !separator_ && EnabledInTree() && on_choose) {
      *handled = TRUE;
      auto choose = on_choose;  // the handler may clear it
      choose(this);
    }
  }

 private:
  QString text_;
  BOOL checked_ = FALSE;
  bool separator_;
  skin::SkinImage icon_;
};

// The menu itself: it wraps an inner window, owns the rows and their shared look, and keeps the
// state of its one run.
class MenuWindow final : public CLWWindowImpl<ILWMenu> {
 public:
  MenuWindow() {
    panel_ = Util::LW::Create<ILWPanel>(kind::kPanel);
    if (panel_) {
      panel_->SetFlow(kFlowColumn);
      panel_->SetAnchor(u"FILL");
      if (Node* n = Node::From(panel_.get())) n->ApplyAttribute("padding", "4,4,4,4");
    }
  }

  // ILWElement: a menu without a parent has nothing to load.
  HRESULT OnCreate(ILWElement*, IMVData*) override { return S_OK; }
  HRESULT Close() override {
    // While the loop runs, closing only ends it; TrackPopup then closes the real window once exec
    // has returned, so the window is not torn down under the running loop.
    if (loop_) {
      End();
      return S_OK;
    }
    return inner() ? inner()->Close() : E_FAIL;
  }

  HRESULT CreateItem(ILWMenuItem** out) override {
    if (!out) return E_POINTER;
    ComPtr<MenuItemNode> item = com::Make<MenuItemNode>();
    // QueryInterface takes the caller's reference, so the item outlives the local pointer. It is
    // not in the menu until AppendItem is called with it.
    return item->QueryInterface(ILWMenuItem::kIid, reinterpret_cast<void**>(out));
  }
  HRESULT AppendItem(ILWMenuItem* item) override {
    // Only rows made by this class can be appended, since the menu needs their look and on_choose
    // fields; another implementation of the interface is refused.
    auto* node = dynamic_cast<MenuItemNode*>(Node::From(item));
    if (!node || !panel_) return E_INVALIDARG;
    node->look = &look_;
    // Every row spans the menu, so that a separator and a short entry's highlight reach as far as the widest entry.
    node->Node::SetAnchor(u"TOPLEFT,RIGHT");
    node->on_choose = [this](MenuItemNode* chosen) { Choose(chosen); };
    // Kept in the order of appending, separators included, so the count and the indexes of
    // GetItemAt take in separators too.
    items_.push_back(item);
    return panel_->AddChild(item);
  }
  HRESULT AppendSeparator() override {
    ComPtr<MenuItemNode> sep = com::Make<MenuItemNode>(true);
    return AppendItem(sep.get());
  }
  HRESULT GetItemCount(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = static_cast<DWORD>(items_.size());
    return S_OK;
  }
  HRESULT GetItemAt(DWORD index, ILWMenuItem** out) override {
    if (!out) return E_POINTER;
    if (index >= items_.size()) return E_INVALIDARG;
    return items_[index].CopyTo(out);
  }
  // Matches without regard to case and gives the first of several equal names. Unnamed items are
  // passed over, so an empty name finds nothing. A miss returns S_FALSE, which counts as success,
  // so callers must look at the pointer.
  HRESULT FindItem(std::u16string_view name, ILWMenuItem** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (const auto& item : items_) {
      std::u16string n;
      item->GetName(&n);
      if (!n.empty() && ToQ(n).compare(ToQ(name), Qt::CaseInsensitive) == 0) return item.CopyTo(out);
    }
    return S_FALSE;
  }
  HRESULT SetCommandSink(ILWControlEventListener* sink, DWORD id) override {
    sink_ = sink;
    sink_id_ = id;
    return S_OK;
  }
  HRESULT IsTracking(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = loop_ != nullptr;
    return S_OK;
  }

  // Blocks until the menu is gone. `chosen` receives 1 if an item was chosen and 0 otherwise, not
  // which item; that is told by the sink and the kMenuCommand event.
  HRESULT TrackPopup(ILWFrame* owner, LONG x, LONG y, DWORD flags, LRESULT* chosen) override {
    if (chosen) *chosen = 0;
    if (loop_ || !inner() || !panel_ || shown_once_) return E_UNEXPECTED;
    // Set before the window is created, so a failed creation also uses up the menu's one run.
    shown_once_ = true;
    // Handlers run inside the loop and may drop the last outside reference; this one keeps the
    // menu alive until the function returns.
    ComPtr<IUnknown> hold(Identity());
    ComPtr<ILWWindow> owner_window;
    if (owner) owner->GetOwnerWindow(owner_window.Put());
    SIZE want{};
    QueryAs<ILWCalcSize>(panel_.get())->CalcSize(lw::kNoLimit, lw::kNoLimit, &want);
    const LONG w = std::max<LONG>(look_.min_width, want.cx), h = std::max<LONG>(1, want.cy);
    // With these flags the point names the right or bottom edge: x = 500 and a width of 140 put
    // the left edge at 360.
    if (flags & kMenuRightAlign) x -= w;
    if (flags & kMenuBottomAlign) y -= h;
    // An empty work area skips the clamping. In an area from 0 to 1920, a menu 200 wide at x =
    // 1800 moves to 1720. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp requires; a menu wider than the area starts at its left edge.
    if (const RECT avail = Util::LW::GetWorkArea(POINT{x, y}); avail.Width() > 0) {
      x = std::clamp<LONG>(x, avail.left, std::max<LONG>(avail.left, avail.right - w));
      y = std::clamp<LONG>(y, avail.top, std::max<LONG>(avail.top, avail.bottom - h));
    }
    HRESULT hr = inner()->Create(nullptr, RECT{x, y, x + w, y + h}, kWindowBorderless | kWindowTopMost | kWindowTool);
    if (FAILED(hr)) return hr;
    if (Node* n = Node::From(inner())) n->ApplyAttribute("backgroundimage", "sysres:Common\\Menu_Bg.gft");
    inner()->AddChild(panel_.get());
    // The menu takes the keys while it shows; closed, it gives them back to the window that had them.
    QWidget* before = QApplication::activeWindow();
    inner()->ShowWindow(kShowNormal);
    // Must live past the loop: it acts on the hide that End causes while the loop is still
    // running. It is not made when no window was active before or when that window is the menu
    // itself.
    std::unique_ptr<FocusReturn> back;
    if (Node* n = Node::From(inner());
        n && n->AsWindow() && n->AsWindow()->widget() && before && before != n->AsWindow()->widget())
      back = std::make_unique<FocusReturn>(n->AsWindow()->widget(), before);
    QEventLoop loop;
    // Set only after the window is shown, so key presses and deactivation before this point do not
    // end the menu. It points to a local object and has to be null again before this function
    // returns.
    loop_ = &loop;
    ++open_menus;
    loop.exec();
    --open_menus;
    loop_ = nullptr;
    if (chosen) *chosen = chose_ ? 1 : 0;
    // The command has run to its end; now the menu goes, raising kDestroyed.
    for (const auto& item : items_)
      if (auto* node = dynamic_cast<MenuItemNode*>(Node::From(item.get()))) node->on_choose = nullptr;
    inner()->CloseWindow(FALSE);
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (loop_ && event) {
      // Stays 0 for events other than a key press, which matches none of the keys tested below.
      const DWORD vk = event->id == FrameEvent::kKeyDown ? static_cast<DWORD>(event->x) : 0;
      if (event->id == FrameEvent::kWindowDeactivated || vk == kVkEscape) {
        if (handled) *handled = TRUE;
        End();
        return S_OK;
      }
      if (vk == kVkUp || vk == kVkDown || vk == kVkReturn) {
        if (handled) *handled = TRUE;
        if (vk == kVkReturn) {
          if (MenuItemNode* item = Hot()) Choose(item);
        } else {
          Step(vk == kVkDown ? 1 : -1);
        }
        return S_OK;
      }
    }
    return FwdEventHandler::OnEvent(sender, event, handled, result);
  }

 private:
  void Choose(MenuItemNode* item) {
    // A command handler may run a loop of its own, so another choice can arrive before the first
    // is done. Marking the choice before calling out lets only the first through.
    if (!loop_ || chose_) return;
    chose_ = true;
    ComPtr<IUnknown> hold(Identity());
    ComPtr<IUnknown> hold_item(item->Outer());
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    std::u16string name;
    item->Node::GetName(&name);
    rec->Set(kName, name);
    rec->SetInterface(lw::menu_event::kFrame, ILWMenuItem::kIid, item->Outer());
    ComPtr<ILWElement> sender = QueryAs<ILWElement>(item->Outer());
    // The local copy keeps the sink alive even if its handler sets another one on the menu.
    if (ComPtr<ILWControlEventListener> sink = sink_) sink->OnEvent(sink_id_, sender.get(), rec.get());
    RaiseEvent(ToId(ControlEvent::kMenuCommand), rec.get());
    // Ends the menu last, so TrackPopup returns only after the sink and the listeners have run.
    End();
  }
  MenuItemNode* ItemAt(size_t i) const { return dynamic_cast<MenuItemNode*>(Node::From(items_[i].get())); }
  bool Choosable(size_t i) const {
    MenuItemNode* n = ItemAt(i);
    BOOL sep = TRUE;
    return n && SUCCEEDED(n->IsSeparator(&sep)) && !sep && n->EnabledInTree();
  }
  // The item under the pointer or moved to with the keys.
  MenuItemNode* Hot() const {
    for (size_t i = 0; i < items_.size(); ++i) {
      MenuItemNode* n = ItemAt(i);
      DWORD state = 0;
      if (n && SUCCEEDED(n->Node::GetState(&state)) && (state & 1) && Choosable(i)) return n;
    }
    return nullptr;
  }
  // Moves the highlight to the next choosable row in direction `by`, wrapping at the ends and
  // skipping separators and disabled rows.
  void Step(int by) {
    if (items_.empty()) return;
    const int count = static_cast<int>(items_.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
      if (ItemAt(static_cast<size_t>(i)) == Hot()) at = i;
    for (int n = 0; n < count; ++n) {
      // With 5 rows, down from row 4 gives (4 + 1 + 5) % 5 = 0 and up from row 0 gives 4. With no
      // row hot, `at` is -1: down gives 0 by the same formula, but up would give 3, hence the
      // separate case for the last row.
      at = at < 0 && by < 0 ? count - 1 : (at + by + count) % count;
      if (Choosable(static_cast<size_t>(at))) break;
    }
    // Clears the mark on the other rows too, so a row under a resting pointer does not stay lit
    // beside the new one. If no row is choosable, the mark lands on one that Hot ignores.
    for (int i = 0; i < count; ++i)
      if (MenuItemNode* node = ItemAt(static_cast<size_t>(i))) node->SetHoverState(i == at);
  }
  void End() {
    // The loop stays set until exec returns, so a second call in between, as when a sink closes
    // the menu itself, just repeats the hide and the quit.
    if (!loop_) return;
    if (inner()) inner()->ShowWindow(kShowHide);
    loop_->quit();
  }

  MenuLook look_;
  ComPtr<ILWPanel> panel_;
  std::vector<ComPtr<ILWMenuItem>> items_;
  ComPtr<ILWControlEventListener> sink_;
  DWORD sink_id_ = ToId(ControlEvent::kMenuCommand);
  QEventLoop* loop_ = nullptr;
  bool chose_ = false, shown_once_ = false;
};

// Each call of the factory makes a new menu, as TrackPopup works once for each object.
const KindRegistrar kMenu{ILWMenu::kIid, u"menu", [] { return ComPtr<IUnknown>(com::Make<MenuWindow>()->Identity()); }};
const KindRegistrar kMenuItem{ILWMenuItem::kIid, u"menuitem",
                              [] { return ComPtr<IUnknown>(com::Make<MenuItemNode>()->SelfIdentity()); }};

}  // namespace
}  // namespace lw

namespace Util::LW {

// Still true while a command handler runs, because Choose is called from inside the menu's loop.
bool IsMenuOpen() { return lw::open_menus > 0; }

}  // namespace Util::LW

namespace Util::Misc {

// Passes no alignment flags, so the point is the menu's top left corner before it is fitted to the
// screen. The choice is not returned; it reaches the caller through the menu's sink or event.
HRESULT TrackPopupMenuForAppbar(ILWMenu* menu, ILWFrame* parent, int x, int y, int flag) {
  if (!menu) return E_INVALIDARG;
  return menu->TrackPopup(parent, x, y, 0, nullptr);
}

}  // namespace Util::Misc
