// The site check that guards the login keys, over any caller address and start
// address a page may have: what it grants only ever goes to http or https, and
// neither a path after the site nor the letter case of the address changes it.

#include <string>

#include "fuzz/fuzz_targets.h"
#include "web/api/webkit_bridge.h"

namespace fuzz {
namespace {

std::u16string Upper(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

std::u16string Lower(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

}  // namespace

int PageOrigins(const uint8_t* data, std::size_t size) {
  QuietLogs();
  // The caller's address, the unit 0xFFFF, then the page's start address.
  std::u16string texts[2];
  int at = 0;
  for (std::size_t i = 0; i + 1 < size && at < 2; i += 2) {
    const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0xFFFF) {
      ++at;
    } else {
      texts[at].push_back(c);
    }
  }
  const std::u16string& origin = texts[0];
  const std::u16string& start = texts[1];

  const bool granted = IsServiceOrigin(origin, start);
  if (granted) {
    const std::u16string scheme = Lower(origin.substr(0, origin.find(u"://")));
    Expect(scheme == u"http" || scheme == u"https", "only http or https is granted");
  }
  // Only an address that names its site has a path after it: "http:/" and "/x" make the site "x".
  if (origin.find(u"://") != std::u16string::npos)
    Expect(IsServiceOrigin(origin + u"/x", start) == granted, "a path after the site changes nothing");
  Expect(IsServiceOrigin(Upper(origin), start) == granted, "the letter case of the caller changes nothing");
  Expect(IsServiceOrigin(origin, Upper(start)) == granted, "the letter case of the start changes nothing");
  return 0;
}

}  // namespace fuzz
