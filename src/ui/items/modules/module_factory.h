#pragma once
// Which class stands behind a module id: the row's modules and the bottom bar's
// children. Null for an id outside the table.

#include "ui/items/api/msg_item_module.h"

ComPtr<IMsgItemModule> MakeRowModule(DWORD id);
ComPtr<IMsgItemModule> MakeBarChild(DWORD id);
