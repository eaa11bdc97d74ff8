#pragma once
// Topic names and counts as the topic pages show and compare them.

#include <string>
#include <string_view>

#include "platform/com/types.h"

namespace pages {

/// From this many followers on a topic shows no exact count.
inline constexpr DWORD kTenMillion = 10000000;

/// A topic's counts as its head and its row show them: "1 follower, 5 messages", a word for one and another for
/// more; from ten million followers on, no exact count of them.
std::u16string FormatTopicInfo(DWORD followers, DWORD messages);
/// Every run of carriage returns, line feeds and spaces becomes one space; none at the ends.
std::u16string CollapseBlanks(std::u16string_view text);
/// Two topic texts alike without regard to case.
bool SameTopic(std::u16string_view a, std::u16string_view b);

}  // namespace pages
