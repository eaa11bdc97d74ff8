#pragma once
// Why a private message cannot go to its receiver, shown in the result area of the
// private-message windows in place of the counter.

#include "platform/com/types.h"

namespace publish {

class CPublishingWnd;

/// Writes the text for the server's check result into `window`'s result area;
/// false when the result has no text (allowed, or a value without one) while the
/// user is online; offline every result says so.
bool ShowPrivateResult(CPublishingWnd* window, BYTE check);

}  // namespace publish
