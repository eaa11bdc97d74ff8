#pragma once
// The Qt application that every test of windows and drawing runs in: offscreen,
// with the skin of the build.

namespace ui {

/// Makes the application once; later calls do nothing.
void EnsureApp();
/// The skin of the build folder (build/<preset>/bin/skin).
const char* SkinRoot();

}  // namespace ui
