#pragma once
// The Qt application that every test of windows and drawing runs in: offscreen,
// with the skin of the build.

class QWindow;

namespace ui {

/// Makes the application once; later calls do nothing.
void EnsureApp();
/// Ends the application before the program's statics go, as the end of the tests does; for a program that
/// runs no tests (a child's mode). EnsureApp makes a new one after it.
void CloseApp();
/// The window that keys typed now go to: the last shown window that took the focus (a window that never takes
/// it never gets them); null when none shows.
QWindow* KeyboardWindow();
/// The skin of the build folder (build/<preset>/bin/skin).
const char* SkinRoot();

}  // namespace ui
