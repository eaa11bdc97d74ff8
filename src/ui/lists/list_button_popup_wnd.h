#pragma once
// The add-to-lists popup of one user; only the popup manager makes it.

#include "ui/lists/api/list_btn_popup.h"

/// A new popup, not yet created; null when the framework could not make its window.
ComPtr<ISkribListButtonPopupWnd> MakeListButtonPopupWnd();
