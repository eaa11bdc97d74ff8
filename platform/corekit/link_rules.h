#pragma once
// What makes a web address and a topic in a message's text. The plug-in's parser shows them by these rules, and the
// server turns the addresses of a published text into short links by the same ones, so that a link is shortened
// exactly where the text shows one. Letters are matched without regard to case (the Kelvin sign is the "k" it
// lower-cases to); everything here reads the text as it stands, unit by unit.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace LinkRules {

/// Tried in this order: "http://" comes before "https://".
inline constexpr std::array<std::u16string_view, 7> kSchemes{u"http://", u"https://", u"news://",  u"nttp://",
                                                             u"ftp://",  u"file://",  u"telnet://"};
inline constexpr std::u16string_view kSchemeEnd = u"://";
/// Links of the short-link service start so, lower case.
inline constexpr std::u16string_view kShortLinkPrefix = u"http://s.skrib.net/";

/// "#" opens and closes a topic; where the input asks for it a full-width "＃" opens one too.
inline constexpr char16_t kTopicMark = u'#', kTopicMarkFullWidth = u'＃';
/// The longest topic body while the service has configured no other.
inline constexpr size_t kDefaultTopicLength = 20;
/// A topic of only these is empty.
inline constexpr std::u16string_view kTopicBlanks = u"#\r\n\t \u3000";

inline constexpr char16_t kKelvinSign = u'\u212A';
/// Besides letters and digits, a host name holds these, and a link's path these.
inline constexpr std::u16string_view kHostPunctuation = u"-_.";
inline constexpr std::u16string_view kPathPunctuation = u"-_.:/$+!*(),;@&=?~#%'";

/// A unit as letters are compared: ASCII capitals as small letters, the Kelvin sign as "k".
constexpr char16_t Folded(char16_t c) {
  if (c == kKelvinSign) return u'k';
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

constexpr bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == kKelvinSign;
}
constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

namespace detail {
enum : unsigned char { kHost = 1, kPath = 2 };
// What each ASCII unit may be part of; past ASCII only the Kelvin sign, a letter.
inline constexpr std::array<unsigned char, 128> kUnitUses = [] {
  std::array<unsigned char, 128> uses{};
  for (char16_t c = 0; c < uses.size(); ++c) {
    const bool alnum = IsAsciiLetter(c) || IsDigit(c);
    uses[c] = static_cast<unsigned char>((alnum || kHostPunctuation.find(c) != std::u16string_view::npos ? kHost : 0) |
                                         (alnum || kPathPunctuation.find(c) != std::u16string_view::npos ? kPath : 0));
  }
  return uses;
}();
constexpr bool Uses(char16_t c, unsigned char use) {
  return c < kUnitUses.size() ? (kUnitUses[c] & use) != 0 : c == kKelvinSign;
}
}  // namespace detail

constexpr bool IsHostChar(char16_t c) { return detail::Uses(c, detail::kHost); }
constexpr bool IsPathChar(char16_t c) { return detail::Uses(c, detail::kPath); }
/// A host name ends in a label of at least two of these.
constexpr bool IsEndingChar(char16_t c) { return IsAsciiLetter(c) || c == u'-'; }
inline constexpr size_t kMinEnding = 2;

/// The length of a host name at the start of `host` (host characters only): labels parted by dots, ending in a
/// label of two or more letters or hyphens. Of the labels after the first, the last that is made so ends the name;
/// a label is taken whole, never cut short (a ".example" ending is not read as ".examp" followed by other text).
/// 0 when there is none.
constexpr size_t HostNameLength(std::u16string_view host) {
  size_t at = host.find(u'.');
  if (at == 0) return 0;
  size_t end = 0;
  while (at < host.size() && at + 1 < host.size() && host[at + 1] != u'.') {
    size_t letters = 0;
    while (at + 1 + letters < host.size() && IsEndingChar(host[at + 1 + letters])) ++letters;
    const size_t after = at + 1 + letters;
    if (letters >= kMinEnding && (after == host.size() || host[after] == u'.')) end = after;
    at = host.find(u'.', at + 1);
  }
  return end;
}

/// The length of an address at the start of `host`: four groups of one to three digits parted by dots, the last
/// group taking at most three. 0 when there is none.
constexpr size_t HostAddressLength(std::u16string_view host) {
  constexpr int kGroups = 4;
  constexpr size_t kMaxGroupDigits = 3;
  size_t at = 0;
  for (int group = 0; group < kGroups; ++group) {
    size_t digits = 0;
    while (at + digits < host.size() && IsDigit(host[at + digits])) ++digits;
    if (digits == 0) return 0;
    if (group == kGroups - 1) return at + std::min(digits, kMaxGroupDigits);
    if (digits > kMaxGroupDigits || at + digits >= host.size() || host[at + digits] != u'.') return 0;
    at += digits + 1;
  }
  return 0;
}

/// Units from `from` up to the first one that `holds` does not take.
template <class Holds>
constexpr size_t RunEnd(std::u16string_view text, size_t from, Holds holds) {
  while (from < text.size() && holds(text[from])) ++from;
  return from;
}

/// Where a link whose host starts at `host` (just after its "://") ends: the host name or address, a port (a colon
/// and any digits), then a path when a "/" follows. `host` itself when no host stands there.
constexpr size_t LinkEnd(std::u16string_view text, size_t host) {
  const std::u16string_view run = text.substr(host, RunEnd(text, host, IsHostChar) - host);
  size_t length = HostNameLength(run);
  if (length == 0) length = HostAddressLength(run);
  if (length == 0) return host;
  size_t end = host + length;
  if (end < text.size() && text[end] == u':') end = RunEnd(text, end + 1, IsDigit);
  if (end < text.size() && text[end] == u'/') end = RunEnd(text, end, IsPathChar);
  return end;
}

/// The length of a topic's body and closing mark at the start of `window`; 0 when there is none. Half width:
/// `[^#]+#`; full width: `[^#＃]+#|＃` (a full-width mark closes only a topic that it follows at once).
constexpr size_t TopicBodyLength(std::u16string_view window, bool full_width) {
  size_t close = 0;
  while (close < window.size() && window[close] != kTopicMark && !(full_width && window[close] == kTopicMarkFullWidth))
    ++close;
  if (close == window.size()) return 0;
  if (close > 0 && window[close] == kTopicMark) return close + 1;
  return close == 0 && window[0] == kTopicMarkFullWidth ? 1 : 0;
}

/// True when a topic body (with its closing mark) holds nothing but marks and blanks.
constexpr bool IsBlankTopic(std::u16string_view body) {
  return body.find_first_not_of(kTopicBlanks) == std::u16string_view::npos;
}

}  // namespace LinkRules
