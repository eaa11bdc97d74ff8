#pragma once
// The Qt font behind a font element, for the elements that draw with one.

#include <QFont>

struct ILWFont;

namespace lw {

/// The font of a font element; null for null or another kind of element.
const QFont* FontOfObject(ILWFont* font);

}  // namespace lw
