#pragma once
// Texts and marks that several areas read; each reader's own rules say
// how they are used.

#include <array>
#include <string_view>

#include "platform/com/types.h"
#include "platform/corekit/link_rules.h"

namespace SkribText {

/// Tried in this order: "http://" comes before "https://".
inline constexpr const auto& kUrlSchemes = LinkRules::kSchemes;
/// The units marks start with; the full-width topic mark only where it is asked for.
inline constexpr char16_t kMentionMark = u'@', kMentionMarkFullWidth = u'＠';
inline constexpr char16_t kTopicMark = LinkRules::kTopicMark, kTopicMarkFullWidth = LinkRules::kTopicMarkFullWidth;
inline constexpr char16_t kFaceMark = u'/';
/// Links of the short-link service start so, lower case; matched on lower-cased text.
inline constexpr std::u16string_view kShortUrlPrefix = LinkRules::kShortLinkPrefix;

}  // namespace SkribText

namespace ControlName {

/// The relation-list pages.
inline constexpr char16_t kLoadFailInfo[] = u"LoadFailInfo";
inline constexpr char16_t kRefresh[] = u"Refresh";
/// The timeline list pages.
inline constexpr char16_t kFetchFail[] = u"FetchFail";
inline constexpr char16_t kRetry[] = u"Retry";

}  // namespace ControlName

/// The message items' text and link colours, as ARGB.
inline constexpr DWORD kItemTextColor = 0xFF000000;
inline constexpr DWORD kItemLinkColor = 0xFF808080;
