#pragma once
// The recommended-users item of the home page's operations content, which the
// square shows too: OnCreate(parent, {"XMLPATH": its layout}), SetData(null), a
// style and an order object. Made by its class id; fails softly while no class
// answers it.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_MVRecommendItemCtrl = "5B11EB65-595B-4562-B931-CF5B58D1BBC3"_guid;
