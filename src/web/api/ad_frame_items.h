#pragma once
// The rows of the second landing page's message list: a reduced message row (the
// head, the title line and the text, with a line below) that its factory makes
// for the page's item manager, and the line that stands above all messages.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_AdFrameMsgItemFactory = "52D3206C-5A08-4F07-B587-E25840F5F78A"_guid;
inline constexpr CLSID CLSID_SimpleMsgItemCtrl = "1BA2ECC5-9D1B-47D5-B755-396E8D1B6E3C"_guid;
/// An ISkribItemCtrl; its sort value places it above every message.
inline constexpr CLSID CLSID_CutLineItemCtrl = "00DF4F80-D049-4621-91EA-6E10CD3E918F"_guid;
