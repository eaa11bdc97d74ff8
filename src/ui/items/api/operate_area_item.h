#pragma once
// The item at the head of the home timeline that shows the server's operations
// content: the home page makes it from the operations reply, keeps it hidden and
// hands it the whole reply (ISkribItemCtrl::SetData); it shows itself once a member
// has content.

#include "ui/base/api/item_ctrl.h"

inline constexpr CLSID CLSID_OperateAreaItemCtrl = "03B69A8F-E734-4E9A-B5A7-74550AE39F3D"_guid;
