#pragma once
// Turns any text (a URL, as a rule) into a file name.

#include <string>
#include <string_view>

/// `text` without the characters that a file name cannot hold (: / \ < > * ? | and
/// the double quote); nothing else changes.
std::u16string RemoveInvalidPathChars(std::u16string_view text);
