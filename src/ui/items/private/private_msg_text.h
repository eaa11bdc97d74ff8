#pragma once
// The text of a private message as the nodes of its rich static. A received text
// that holds the sender's own number turns that number into a link.

#include <string_view>

#include "ui/items/data/content_nodes.h"

struct ILWRichStatic;

/// True when the first occurrence of `number` in `text` has no digit right before
/// or right after it; later occurrences are not looked at.
bool ContainsWholeNumber(std::u16string_view text, std::u16string_view number);

/// Fills `text` from the record's runs; `sender` is the receive-box row's other
/// party (0 in a send-box row: no number link). Mentions go into `mentions` by
/// their combined name. True when the sender's number became a link.
bool BuildPrivateMsgContent(ILWRichStatic* text, IMVData* record, DWORD sender, MentionMap* mentions);
