#pragma once
// Anchors: which edges of its parent's client area an element keeps its place to.

#include <string_view>

namespace lw {

struct Anchor {
  bool left = false, top = false, right = false, bottom = false;
  bool hcenter = false, vcenter = false;

  bool StretchesX() const { return left && right; }
  bool StretchesY() const { return top && bottom; }
};

/// Reads "TOPLEFT", "TOPLEFT,RIGHT", "TOPLEFT, RIGHT", "CENTER", "LEFTCENTER" ...
/// (case ignored). False for an unknown token; an empty text is TOPLEFT.
bool ParseAnchor(std::u16string_view text, Anchor* out);

}  // namespace lw
