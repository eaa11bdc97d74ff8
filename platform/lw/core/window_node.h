#pragma once
// A top-level window: the root node of its tree and one QWidget that paints the
// tree and routes mouse, wheel, keys and input methods to its nodes.

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/lw/api/drop.h"
#include "platform/lw/api/export.h"
#include "platform/lw/api/window.h"
#include "platform/lw/core/node.h"

struct LWDropData;

namespace lw {

class WindowNode;

class LW_EXPORT HostWidget final : public QWidget {
 public:
  HostWidget(WindowNode* node, QWidget* parent, Qt::WindowFlags flags);
  ~HostWidget() override;
  void Detach() { node_ = nullptr; }
  bool busy() const { return busy_ > 0; }
  /// For a busy widget: deleted once its outermost event returns.
  void DeleteWhenDone() { doomed_ = true; }
  WindowNode* node() const { return node_; }

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override;
  void focusOutEvent(QFocusEvent* e) override;
  /// Tab belongs to the element tree, not to Qt's focus chain.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  bool Handle(QEvent* e);

  WindowNode* node_;
  int busy_ = 0;
  bool doomed_ = false;
};

class WindowNode final : public Node,
                         public ForwardControl<ILWWindow, ILWControl>,
                         public ILWWindowSideA,
                         public ILWWindowSideB,
                         public IDropTarget {
 public:
  WindowNode();

  HRESULT QueryInterface(REFIID iid, void** out) override { return Node::QueryInterface(iid, out); }
  ULONG AddRef() override { return Node::AddRef(); }
  ULONG Release() override { return Node::Release(); }

  // ILWWindowBase / ILWWindow
  HRESULT ShowWindow(int command) override;
  HRESULT CloseWindow(BOOL exit_program) override;
  HRESULT GetHWND(UINT_PTR* out) override;
  HRESULT SetTitle(std::u16string_view title) override;
  HRESULT GetTitle(std::u16string* out) override;
  HRESULT CenterWindow(ILWWindowBase* over) override;
  HRESULT MoveWindow(const RECT& screen) override;
  HRESULT GetWindowRect(RECT* out) override;
  HRESULT SetTopMost(BOOL on) override;
  HRESULT BringToFront() override;
  HRESULT IsWindowVisible(BOOL* out) override;
  HRESULT IsActive(BOOL* out) override;
  HRESULT GetFocusElement(ILWElement** out) override;
  HRESULT SetOwnerWindow(ILWWindowBase* owner) override;
  HRESULT Create(ILWWindowBase* owner, const RECT& screen, DWORD style) override;
  HRESULT GetStyle(DWORD* out) override;
  HRESULT IsClosed(BOOL* out) override;
  // ILWWindowSideA / B
  HRESULT SetCaptionHeight(LONG height) override;
  HRESULT SetMinSize(SIZE size) override;
  HRESULT SetWindowAlpha(BYTE alpha) override;
  HRESULT GetWindowAlpha(BYTE* out) override;
  // IDropTarget
  HRESULT DragEnter(const LWDropData* data, DWORD keys, POINT screen, DWORD* effect) override;
  HRESULT DragOver(DWORD keys, POINT screen, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(const LWDropData* data, DWORD keys, POINT screen, DWORD* effect) override;

  // Node
  HRESULT SetOuter(IUnknown* outer) override;
  HRESULT CloseFrame(LRESULT* result) override;
  HRESULT SetHidden(BOOL hide) override;
  /// A window's show commands keep their meaning (4 and 8 show without activating).
  HRESULT Show(int command) override { return ShowWindow(command); }
  WindowNode* AsWindow() override { return this; }
  HRESULT ApplyAttribute(const QString& key, const QString& value) override;

  // For the nodes of the tree.
  Node* focus() const { return focus_; }
  void SetFocusNode(Node* n);
  /// Clears focus, hover and capture that point into `n`'s subtree.
  void ForgetSubtree(Node* n, bool keep_capture);
  void RepaintRect(const QRect& r);
  /// Moves the pixels shown in `r` by (dx, dy) and marks for painting only what that
  /// leaves uncovered (with what was waiting to be painted, at its new place). False
  /// when the window shows nothing now.
  bool ScrollRect(const QRect& r, int dx, int dy);
  void NotePainted(Node* n);
  QPoint ScreenOrigin() const;
  HostWidget* widget() const { return widget_; }
  static qreal DevicePixelRatio();

  // From the widget.
  void Paint(QPaintEvent* e);
  void Resized(const QSize& size);
  void MouseMove(const QPoint& pos, DWORD mods);
  void MousePress(Qt::MouseButton b, const QPoint& pos, DWORD mods, bool twice);
  void MouseRelease(Qt::MouseButton b, const QPoint& pos, DWORD mods);
  void Wheel(const QPoint& pos, int delta, DWORD mods);
  void PointerEntered(const QPoint& pos, DWORD mods);
  void PointerLeft();
  void Key(QKeyEvent* e, bool down);
  void InputMethodEvent(QInputMethodEvent* e);
  /// Tab and Shift+Tab: the next or previous element that takes the focus.
  void MoveFocus(bool forward);
  /// A popup's way to go when Escape reaches its owner window: what a click outside it does.
  void SetDismiss(std::function<void()> dismiss);
  QVariant InputQuery(Qt::InputMethodQuery q) const;
  void Deactivated();
  void Activated();
  void Moved();
  void Shown();
  bool UserClose();
  bool ShowToolTip(const QPoint& pos, const QPoint& global);

  /// Counts native windows alive (tests: closed windows leave none behind).
  LW_EXPORT static int LiveWidgets();

 protected:
  ~WindowNode() override;
  bool QueryExtra(REFIID iid, void** out) override;
  void OnDestroying() override;

 private:
  void ReleaseWidget();
  Node* HitAt(const QPoint& pos);
  /// True when an element at a point of the window took the drop.
  bool DropAt(const QPoint& pos, const LWDropData& data, DWORD keys);
  LWEvent MouseEvent(FrameEvent id, Node* target, const QPoint& pos, DWORD mods);
  void UpdateHover(Node* hit, const QPoint& pos, DWORD mods);
  bool WindowKey(DWORD vk);
  bool OfferToPopup(LWEvent ev);
  bool PressNamed(const std::u16string& name);
  bool DismissPopup();

  QPointer<HostWidget> widget_;
  ComPtr<IUnknown> self_hold_;  // the window lives while its native window does
  DWORD style_ = 0;
  std::u16string title_;
  bool created_ = false, closed_ = false, suppress_click_ = false;
  int caption_height_ = 0;
  SIZE min_size_{};
  BYTE alpha_ = 255;
  LWDropData dragged_;  // what the drag under way carries
  Node* focus_ = nullptr;
  Node* pressed_ = nullptr;
  Node* right_pressed_ = nullptr;
  std::vector<Node*> hover_;  // deepest first
  std::vector<ComPtr<IUnknown>> painted_;
  int in_paint_ = 0;
  QRegion unpainted_;  // marked for painting since the last paint
  QPoint drag_from_;
  bool dragging_ = false;
  bool pointer_left_ = false;  // the pointer left for another window and has not moved here since
  // Enter presses the default button, Escape the cancel one or, without one, closes the window when asked to.
  std::u16string default_button_, cancel_button_;
  bool escape_closes_ = false;
  bool owner_keys_ = false;  // "ownerKeys": shown over its owner window, it hears that window's keys first
  std::function<void()> dismiss_;
};

/// Windows virtual key codes of Qt keys (0 when there is none), and back.
DWORD VirtualKeyOf(int qt_key);
int QtKeyOf(DWORD virtual_key);

}  // namespace lw
