#pragma once
// The messages with pictures around the one the host's picture viewer shows; the
// interface lies with the viewer's, which makes the object by its class id.

#include "platform/services/picture_viewer.h"
