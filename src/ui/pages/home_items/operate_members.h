#pragma once
// The members the operations area makes directly, by kind (operate::EOperateKind).

#include "ui/base/api/item_ctrl.h"

/// A new member of `kind`, not yet created in a parent; null for an unknown kind.
ComPtr<ISkribItemCtrl> MakeOperateMember(BYTE kind);
