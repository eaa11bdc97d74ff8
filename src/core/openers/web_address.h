#pragma once
// An address of the web site from a bundle template: the host's sign properties
// (or, unsigned, only the site's root), then the opener's own, expanded in one pass.

#include <initializer_list>
#include <utility>

#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_string.h"

namespace openers {

/// The common report of a jump to the web.
inline constexpr char16_t kWebJumpReport[] = u"5D69B7AC-2CF3-4E31-A978-64935E56B874";

using Properties = std::initializer_list<std::pair<const char16_t*, CMVStringW>>;

class WebAddress {
 public:
  enum class Sign { kSigned, kUnsigned };
  explicit WebAddress(Sign sign = Sign::kSigned);

  WebAddress& Add(const char16_t* name, const CMVStringW& value);
  WebAddress& Add(Properties properties);
  /// The template of `id` expanded.
  CMVStringW Expand(const char16_t* id) const;

 private:
  CFmtString fmt_;
};

/// Hands `url` to the host's opener.
void OpenAddress(const CMVStringW& url, DWORD level, const char16_t* tag);

}  // namespace openers
