#pragma once
// Drives framework windows as a person would, with real Qt input events sent to
// their native windows: find, click, hover, type, scroll, choose from a menu,
// answer a dialog, read what is shown and save what is seen. Works offscreen.
//
//   ui::Click(ui::Find(window, u"SendBtn"));
//   ui::Later([] { ui::ChooseMenuItem(u"Delete"); });   // before the call that blocks
//   menu->TrackPopup(...);

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

namespace ui {

/// A descendant of `root` by name (dotted paths walk down), or null.
ComPtr<ILWElement> Find(IUnknown* root, std::u16string_view name);
/// The first descendant (breadth first) whose shown text is `text`, or null.
ComPtr<ILWElement> FindByText(IUnknown* root, std::u16string_view text);
/// What an element shows as text: statics, buttons, edits, rich texts, menu items.
std::u16string ShownText(IUnknown* element);
/// What a frame shows, to compare one moment with another: its size, then a line for each shown child (its name,
/// place in the frame, size and text), sorted.
std::vector<std::string> ShownParts(IUnknown* frame);
/// True when the element and all its ancestors show and it has room.
bool IsShown(IUnknown* element);
/// Where the element's native window stands on the screen now; empty without one.
QRect NativeGeometry(IUnknown* element);
/// The pointer's shape over the native window of the element.
Qt::CursorShape ShownCursor(IUnknown* element);

/// A press and release of `button` at a point of the element (its centre by default).
/// False when the element is not shown in a window.
bool Click(IUnknown* element, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = Qt::NoModifier);
bool RightClick(IUnknown* element);
/// A point of a rich text over its node labelled `label` (over any node when `label` is empty), found by asking
/// the text what lies at points a few pixels apart; (-1, -1) when there is none.
QPoint NodePoint(IUnknown* text, std::u16string_view label = {});
/// Clicks a rich text's node there; false when the text has no such node.
bool ClickNode(IUnknown* text, std::u16string_view label = {});
bool DoubleClick(IUnknown* element, QPoint at = QPoint(-1, -1));
/// A pointer move to a point of the element.
bool Hover(IUnknown* element, QPoint at = QPoint(-1, -1));
/// The pointer leaves the native window of the element.
bool Leave(IUnknown* element);
/// What the title bar's close button does: the element's window is asked to close,
/// as by the user. False when it has no native window.
bool CloseByUser(IUnknown* element);
/// A pointer press at `from`, moves and a release at `to` (points of the element);
/// `held` runs after the last move, before the release.
bool Drag(IUnknown* element, QPoint from, QPoint to, const std::function<void()>& held = {});
/// Drags local files (or, with no files, `text`) over the element and drops them
/// there: a drag enter, a move and the drop, as from another program.
/// True when the window took the drop.
bool Drop(IUnknown* element, const QStringList& files, const QString& text = {}, QPoint at = QPoint(-1, -1));
/// Lets the pointer rest on the element, as when a tooltip is due.
bool Rest(IUnknown* element, QPoint at = QPoint(-1, -1));
/// Clicks the element to focus it, then types each character as a key press and release.
bool Type(IUnknown* element, const QString& text);
/// One key press and release to the element's window.
bool Key(IUnknown* element, int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
/// A key press and release, and typed characters, as a keyboard sends them: to the window that has the focus,
/// wherever that is. False when no window has it.
bool KeyToFocus(int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
bool TypeToFocus(const QString& text);
/// Input-method text for the focused element: a preedit, then the commit.
bool InputMethod(IUnknown* element, const QString& commit, const QString& preedit = {});
/// Input-method text that is still being composed (a preedit alone) for the focused element.
bool Compose(IUnknown* element, const QString& preedit);
/// A wheel turn over a point of the element (its centre by default); positive moves
/// the content down (towards the top).
bool Scroll(IUnknown* element, int delta, QPoint at = QPoint(-1, -1), Qt::KeyboardModifiers mods = Qt::NoModifier);

/// Runs `step` from the event loop, also from inside a menu's or a modal box's loop.
void Later(std::function<void()> step);
/// As Later, run again on each turn of the loop until `step` returns true: for a box or a dialog that comes after
/// some work. Past a bound the test fails and the modal window open then is closed, so that its caller returns.
void LaterUntil(std::function<bool()> step);
/// Lets queued events and deferred deletions run.
void Idle();

/// The last shown, still open window that answers `iid` (a menu, a message box ...).
ComPtr<ILWWindow> TopWindow(REFIID iid);
/// Every visible top-level window that answers `iid`.
std::vector<ComPtr<ILWWindow>> TopWindows(REFIID iid);
/// The last shown, still open window with an element whose text is `text`.
ComPtr<ILWWindow> WindowShowing(std::u16string_view text);
/// The last shown, still open window with an element named `name`.
ComPtr<ILWWindow> WindowWith(std::u16string_view name);
/// Every shown window with an element named `name`, in no particular order.
std::vector<ComPtr<ILWWindow>> WindowsWith(std::u16string_view name);
/// Clicks the item of the open menu whose name or text is `item`.
bool ChooseMenuItem(std::u16string_view item);
/// Clicks the button of the open message box whose text is `button`.
bool AnswerDialog(std::u16string_view button);

/// Types `path` into the open file dialog's name field and clicks Open or Save; an empty
/// path presses Escape (cancel).
bool AnswerFileDialog(const QString& path);

/// Saves what a window shows to build/screenshots/<name>.png; the path, or empty.
QString Screenshot(IUnknown* window, const QString& name);
/// Counts native windows of the framework that are still alive.
int LiveWindows();

}  // namespace ui
