#pragma once
// The framework's element: one object per element of a tree. It keeps the tree,
// the geometry and the layout properties, runs the layout, paints itself and its
// children, and dispatches frame and control events. Kinds derive from it.

#include <QPoint>
#include <QRect>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"
#include "platform/lw/api/export.h"
#include "platform/lw/api/forward.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/core/anchor.h"

class QPainter;
class QVariant;

namespace lw {

class WindowNode;
namespace skin {
class SkinImage;
}

/// Answered by every Node: the way from any of its interfaces back to the object.
struct INodeAccess : IUnknown {
  static constexpr GUID kIid = "6E1F0C52-7A43-4B9D-8C21-5D0E3F9A7B18"_guid;
  virtual class Node* GetNode() = 0;

 protected:
  ~INodeAccess() = default;
};

class Node : public com::Object<ILWControl, ILWListenerHost, ILWEventHandler, ILWControlEvents, ILWCalcSize,
                                INodeAccess, com::Dispatch<IDispatch>, com::NoClassInfo> {
 public:
  Node();

  /// The node behind any interface of the element or of an object that wraps it.
  LW_EXPORT static Node* From(IUnknown* any);

  // ILWElement
  HRESULT OnCreate(ILWElement* parent, IMVData* init) override;
  HRESULT Close() override;
  HRESULT Destroy() override;
  HRESULT CancelCreate() override;
  HRESULT SetOuter(IUnknown* outer) override;
  HRESULT GetOuter(IUnknown** out) override;
  HRESULT GetFrame(ILWFrame** out) override;
  HRESULT SetMetadata(ILWMetadata* metadata) override;
  HRESULT BeginUpdate() override;
  HRESULT EndUpdate() override;
  HRESULT IsInUpdate(BOOL* out) override;
  HRESULT FindChild(std::u16string_view name, ILWElement** out) override;
  HRESULT AddDestroyListener(ILWDestroyListener* listener) override;
  HRESULT RemoveDestroyListener(ILWDestroyListener* listener) override;
  HRESULT SetName(std::u16string_view name) override;
  HRESULT GetName(std::u16string* out) override;
  HRESULT SetClass(std::u16string_view style) override;
  HRESULT GetClass(std::u16string* out) override;
  HRESULT SetAttribute(std::u16string_view name, std::u16string_view value) override;
  HRESULT SetUserData(IMVData* data) override;
  HRESULT GetUserData(IMVData** out) override;

  // ILWFrame
  HRESULT CloseFrame(LRESULT* result) override;
  HRESULT Show(int command) override;
  HRESULT Invalidate(BOOL erase) override;
  HRESULT GetRootFrame(ILWFrame** out) override;
  HRESULT GetChildAt(DWORD index, ILWElement** out) override;
  HRESULT GetChildCount(DWORD* out) override;
  HRESULT GetParent(ILWFrame** out) override;
  HRESULT GetClientRect(RECT* out) override;
  HRESULT UpdateParentLayout() override;
  HRESULT UpdateLayout() override;
  HRESULT GetHidden(BOOL* out) override;
  HRESULT SetHidden(BOOL hide) override;
  HRESULT IsVisible(BOOL* out) override;
  HRESULT Enable(BOOL enable) override;
  HRESULT IsEnabled(BOOL* out) override;
  HRESULT SetAutoWidth(BOOL on) override;
  HRESULT SetAutoHeight(BOOL on) override;
  HRESULT SetToolTip(std::u16string_view text) override;
  HRESULT GetToolTip(std::u16string* out) override;
  HRESULT SetUserString(std::u16string_view text) override;
  HRESULT GetUserString(std::u16string* out) override;
  HRESULT GetWindowPos(RECT* out) override;
  HRESULT SetWindowPos(LONG left, LONG top, LONG right, LONG bottom) override;
  HRESULT GetSize(SIZE* out) override;
  HRESULT SetSize(LONG cx, LONG cy) override;
  HRESULT GetMargin(RECT* out) override;
  HRESULT SetMargin(const RECT& margin) override;
  HRESULT SetAnchor(std::u16string_view anchor) override;
  HRESULT GetAnchor(std::u16string* out) override;
  HRESULT GetRect(RECT* out) override;
  HRESULT SetOrderValue(int value) override;
  HRESULT GetOrderValue(int* out) override;
  HRESULT SetCursor(std::u16string_view cursor) override;
  HRESULT MoveTo(LONG left, LONG top) override;
  HRESULT GetOwnerWindow(ILWWindow** out) override;
  HRESULT SetBackgroundImage(std::u16string_view image) override;
  HRESULT GetBackgroundImage(std::u16string* out) override;
  HRESULT SetBackgroundColor(COLORREF argb) override;
  HRESULT SetBackground(ILWElement* look) override;
  HRESULT SetFrameText(std::u16string_view text) override;
  HRESULT GetFrameText(std::u16string* out) override;
  HRESULT SetAlpha(BYTE alpha) override;
  HRESULT GetAlpha(BYTE* out) override;
  HRESULT AddChild(ILWElement* child) override;
  HRESULT InsertChild(ILWElement* child, DWORD index) override;
  HRESULT RemoveChild(ILWElement* child) override;
  HRESULT HitTest(POINT point, ILWElement** out) override;

  // ILWControl
  HRESULT GetState(DWORD* out) override;
  HRESULT SetState(DWORD state) override;
  HRESULT SetTabStop(BOOL on) override;
  HRESULT KillFocus() override;
  HRESULT SetFocus() override;
  HRESULT HasFocus(BOOL* out) override;

  // ILWListenerHost
  HRESULT AddListener(ILWFrameListener* listener) override;
  HRESULT RemoveListener(ILWFrameListener* listener) override;

  // ILWEventHandler: the default handling, reached after the outer objects.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override;
  HRESULT OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override;

  // ILWControlEvents
  HRESULT AdviseEvent(DWORD id, ILWControlEventListener* listener) override;
  HRESULT RemoveEventListener(ILWControlEventListener* listener) override;
  HRESULT RaiseEvent(DWORD id, IMVData* params) override;
  HRESULT RaiseNamedEvent(std::u16string_view name, IMVData* params) override;

  // ILWCalcSize: the size the node wants, its fixed components included.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override;

  Node* GetNode() override { return this; }

  // ---- For the framework ----------------------------------------------------

  /// The outermost object (this node's identity when nothing wraps it).
  IUnknown* Outer() { return outer_ ? outer_ : SelfIdentity(); }
  IUnknown* SelfIdentity() { return static_cast<IUnknown*>(static_cast<ILWControl*>(this)); }
  ComPtr<ILWElement> OuterElement();
  Node* parent() const { return parent_; }
  const std::vector<Node*>& children() const { return children_; }
  const std::u16string& name() const { return name_; }
  bool destroyed() const { return destroyed_; }
  bool hidden() const { return hidden_; }
  bool enabled() const { return enabled_; }
  /// Shown and all ancestors shown.
  LW_EXPORT bool Visible() const;
  bool EnabledInTree() const;
  /// False while it or an ancestor below the root is hidden: the layout then gives it no place, and what it holds
  /// is the size it last had, or none. A root is laid out hidden or shown.
  bool LaidOut() const;

  /// The rectangle in the parent's client coordinates (scrolling not applied).
  const QRect& rect() const { return rect_; }
  /// Top-left in the window's coordinates, scrolling applied.
  LW_EXPORT QPoint WindowOrigin() const;
  /// The window the node's tree is shown in, or null.
  LW_EXPORT WindowNode* Window() const;
  Node* Root();

  /// Sends a frame event to this node: filters from the root down, then the
  /// listeners and handlers of the node and its ancestors. Returns the result.
  LW_EXPORT LRESULT SendEvent(LWEvent event, BOOL* handled_out = nullptr);
  /// Raises a control event with this node's outermost object as the sender.
  void Raise(ControlEvent id, IMVData* params = nullptr) { RaiseEvent(ToId(id), params); }

  // Layout. Anything that changes sizes calls InvalidateLayout; it lays out at once
  // unless an update bracket is open.
  void InvalidateLayout();
  /// The size the outermost object asks for at a width (its ILWCalcSize when it answers one).
  LW_EXPORT SIZE Measure(LONG width, LONG height);
  /// Places the children in the current rectangle.
  virtual void LayoutChildren();
  /// The children's bounding size for a client width (-1 = unlimited) without moving them.
  SIZE MeasureChildren(LONG client_width, LONG client_height);
  /// Scroll offset that shifts the children (scroll views).
  virtual QPoint ContentOffset() const { return {}; }
  /// Where the children go, in the node's own coordinates.
  virtual QRect ClientArea() const;
  void SetGeometry(const QRect& r);
  LONG fixed_width() const { return fixed_w_; }
  bool fixed_position() const { return fixed_pos_; }
  /// Sized by its content, it takes the width its content asks for even past its parent's, which clips it
  /// (the "overrun" attribute).
  bool overruns() const { return overrun_; }
  LONG Spacing() const { return spacing_; }
  bool ContentSized() const;
  void ResolveRootSize();
  /// Told the children's bounding size after each layout of the children.
  virtual void LaidOutContent(SIZE content) {}
  /// Sends an event once the layout in progress is done (at once outside one).
  void QueueEvent(const LWEvent& e);
  virtual WindowNode* AsWindow() { return nullptr; }
  LONG fixed_height() const { return fixed_h_; }
  const Anchor& anchor() const { return anchor_; }
  const QMargins& margin() const { return margin_; }
  DWORD flow() const { return flow_; }
  /// True when the children may run on past the node's height (a scroll view's content).
  virtual bool UnboundedContent() const { return false; }
  int order() const { return order_; }

  // Painting.
  void PaintTree(QPainter& p, const QRect& clip, const QPoint& origin);
  /// Elements that draw themselves hear kCanvasPaint while they are painted.
  void SetOwnerDraw(bool on) { owner_draw_ = on; }
  void Repaint();
  /// Whether the pixels of this node's content may be moved when it scrolls: it and its
  /// ancestors are opaque, and what lies behind the content, up to the first backdrop of
  /// one opaque colour (the window's white when there is none), is no picture or drawing.
  bool MovablePixels() const;
  /// Marks for painting, within `area` (window coordinates), whatever is drawn over this
  /// node (the later siblings of it and of its ancestors), where it stands and where its
  /// pixels were moved to by (dx, dy).
  void RepaintCovering(const QRect& area, int dx, int dy) const;
  /// The part of `r` (window coordinates) that the ancestors let show.
  QRect ClipToAncestors(QRect r) const;

  /// A raised node (attribute "raised") stands over the rest of its window: it is painted after the window's
  /// tree and hit first, clipped only by the scroll views it lies in and by the window, so that it may reach
  /// past its parent (a box that opens over what lies below it).
  bool raised() const { return raised_; }
  void SetRaised(bool on);
  /// Where a raised node may show, in window coordinates.
  QRect RaisedClip() const;
  /// The shown raised nodes of the tree under this node, in painting order; none at all while no node is raised.
  void CollectRaised(std::vector<Node*>* out);

  // Tree changes from the framework (layouts, kinds).
  HRESULT AttachChild(Node* child, size_t index);
  HRESULT DetachChild(Node* child);

  /// Applies one attribute (name in lower case); S_FALSE when the kind does not
  /// know it, a failure for a bad value (with LastAttributeError()).
  virtual HRESULT ApplyAttribute(const QString& name, const QString& value);
  HRESULT ApplyAttributes(const std::vector<std::pair<QString, QString>>& attributes);

  // Input, from the window.
  virtual bool AcceptsFocus() const { return tab_stop_; }
  /// Whether a press on it gives it the focus; a button is reached by Tab and leaves the focus where it is.
  virtual bool FocusOnPress() const { return AcceptsFocus(); }
  /// A view that takes the focus only from a press on its content, not from one on a button in it (which leaves
  /// the focus in the edit beside the button).
  virtual bool FocusFromContentOnly() const { return false; }
  /// A press on it leaves the focus where it is, when nothing between it and the view around it takes the focus.
  virtual bool KeepsFocusOnPress() const { return false; }
  bool tab_stop() const { return tab_stop_; }  // Tab and Shift+Tab stop here (when it accepts the focus)
  virtual void FocusChanged(bool focused) {}
  virtual bool WantsInputMethod() const { return false; }
  virtual void InputMethod(const QString& commit, const QString& preedit) {}
  virtual QVariant InputMethodQuery(int query) const;
  const QString& cursor() const;
  const std::u16string& tooltip() const;
  /// The deepest visible node at a point of this node's own coordinates.
  virtual Node* HitTestNode(const QPoint& p);
  /// A link of the node's own content (a rich text's): its text and where its first row lies in the node.
  struct ShownLink {
    QString label, text;
    QRect rect;
  };
  /// The links of the node's content that show; none for kinds without links.
  virtual std::vector<ShownLink> ShownLinks() { return {}; }
  /// What Space or Enter does to a button: the click a pointer would give at its centre, which its owners hear as
  /// they hear a pointer's.
  void ClickFromKeyboard();
  /// Button states the window sets while the pointer is over or pressing.
  void SetHoverState(bool hover);
  void SetPressedState(bool pressed);

 protected:
  ~Node() override;
  bool QueryExtra(REFIID iid, void** out) override;

  /// The kind's content size at a client width (-1 = unlimited); default: its children.
  virtual SIZE MeasureContent(LONG client_width, LONG client_height);
  /// Draws the kind's content into `r` (the node's rectangle in painter coordinates).
  virtual void PaintContent(QPainter& p, const QRect& r) {}
  /// The kind's own handling of an event sent to it (sender is this node).
  virtual void DefaultEvent(LWEvent* event, BOOL* handled, LRESULT* result);
  /// The kind's handling of an event of a descendant.
  virtual void DefaultChildEvent(Node* sender, LWEvent* event, BOOL* handled, LRESULT* result) {}
  /// Layout-relevant content changed: drop measure caches and lay out again.
  void ContentChanged();
  virtual void DropMeasureCache() {}
  virtual void StateChanged() { Repaint(); }
  /// Called after the children were sorted or changed (sorted panels re-sort).
  virtual void ChildrenChanged() {}
  /// The node's own outermost update bracket closed (before its one layout).
  virtual void UpdateEnded() {}
  bool InOwnUpdate() const { return update_depth_ > 0; }
  virtual void OnDestroying() {}
  /// Drawn over the children (a scroll view's bar).
  virtual void PaintOverlay(QPainter& p, const QRect& r, const QRect& clip) {}
  std::vector<Node*>& mutable_children() { return children_; }
  /// Makes `part` a piece of this node that is not one of its children (a bar):
  /// its events reach this node, and it is drawn and hit by this node's kind.
  /// A part stays where it is when this node's content scrolls.
  void AdoptPart(Node* part) {
    part->parent_ = this;
    part->is_part_ = true;
  }
  void ReleasePart(Node* part) {
    part->parent_ = nullptr;
    part->is_part_ = false;
  }
  /// Sets the hidden flag without telling anyone (constructors).
  void SetHiddenQuietly(bool h) { hidden_ = h; }

  DWORD state_ = 0;
  DWORD flow_ = 0;  // LWFlow
  LONG spacing_ = 0;
  QMargins padding_;

 private:
  friend class WindowNode;
  void Unparent();
  void ForgetInWindow();
  void UpdateHold();
  void SendVisibilityChanged(bool was_visible);
  /// The size wanted at a width, computed (CalcSize answers it once a pass).
  void CalcOwnSize(LONG width, LONG height, SIZE* out);
  void PaintOwnContent(QPainter& p, const QRect& r);

  IUnknown* outer_ = nullptr;
  ComPtr<IUnknown> hold_;  // the outermost object, while the node has a parent
  Node* parent_ = nullptr;
  // What few elements are given: kept apart, so that the many without stay small.
  struct Rare {
    std::u16string tooltip, user_string, frame_text, background_image_ref, anchor_text;
    QString cursor;
  };
  /// The rare texts, made when the first is set.
  Rare& rare();

  std::vector<Node*> children_;
  std::u16string name_, class_;
  std::unique_ptr<Rare> rare_;
  ComPtr<IMVData> user_data_;
  QRect rect_;
  LONG fixed_w_ = -1, fixed_h_ = -1;
  bool fixed_pos_ = false, overrun_ = false;
  Anchor anchor_;
  QMargins margin_;
  int order_ = 0;
  bool hidden_ = false, enabled_ = true, tab_stop_ = false, destroyed_ = false, cancelled_ = false;
  bool is_part_ = false;
  bool owner_draw_ = false;
  bool raised_ = false;
  BYTE alpha_ = 255;
  COLORREF background_ = 0;
  std::shared_ptr<skin::SkinImage> background_image_;
  ComPtr<IUnknown> background_look_;
  int update_depth_ = 0;
  bool layout_pending_ = false;
  std::vector<ComPtr<ILWFrameListener>> listeners_;
  std::vector<ComPtr<ILWDestroyListener>> destroy_listeners_;
  std::map<DWORD, std::vector<ComPtr<ILWControlEventListener>>> event_listeners_;
};

/// Why the last attribute failed, for the loader's log line.
QString& LastAttributeError();
/// Loads `image` for the screen into `*slot`, which is emptied first; an empty name
/// loads nothing. False when the image is not found, the reason in LastAttributeError().
bool LoadSkinImage(skin::SkinImage* slot, const QString& image);

/// Counts layout passes (for tests of update brackets).
LW_EXPORT long LayoutPassCount();
/// Forgets the sizes that `n` and its ancestors answered in the pass now running (it changed or goes).
void ForgetSizeAnswers(const Node* n);

}  // namespace lw
