#pragma once
// The context menu of an edit: Cut, Copy, Paste and Select all, each named by its
// command number in decimal and enabled by the edit's state; a read-only edit offers
// only Copy and Select all. UI thread only.

#include "platform/lw/api/geometry.h"

struct ILWRichEdit;

/// Shows the menu at a screen point and runs the chosen command on the edit; returns
/// once the menu has closed. `has_text` enables Select all.
void TrackEditMenu(ILWRichEdit* edit, POINT at, bool has_text);
