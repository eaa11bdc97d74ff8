#include "core/api/path_text.h"

namespace {

constexpr std::u16string_view kInvalid = u":/\\<>*?|\"";

}  // namespace

std::u16string RemoveInvalidPathChars(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (kInvalid.find(c) == std::u16string_view::npos) out.push_back(c);
  }
  return out;
}
