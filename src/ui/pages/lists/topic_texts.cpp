/*
 * Prepares topic names and counts for display and compares topic names, using the plugin's
 * localized strings for the words around the counts.
 */
#include "ui/pages/lists/topic_texts.h"

#include "core/api/strings.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_string.h"

namespace pages {

std::u16string CollapseBlanks(std::u16string_view text) {
  std::u16string out;
  bool blank = false;
  for (char16_t c : text) {
    if (c == u' ' || c == u'\r' || c == u'\n') {
      blank = true;
      continue;
    }
    // A blank is written only when a further character follows, and not before the first one, so
    // both ends stay clean: " a  b " becomes "a b".
    if (blank && !out.empty()) out += u' ';
    blank = false;
    out += c;
  }
  return out;
}

std::u16string FormatTopicInfo(DWORD followers, DWORD messages) {
  CFmtString fmt;
  fmt.PropertyDWord(u"FANS", followers);
  fmt.PropertyDWord(u"MSGS", messages);
  fmt.PropertyStr(u"FOLLOWERS", LoadPluginString(followers == 1 ? u"Skrib_Topic_Follower" : u"Skrib_Topic_Followers"));
  fmt.PropertyStr(u"MESSAGES", LoadPluginString(messages == 1 ? u"Skrib_Topic_Message" : u"Skrib_Topic_Messages"));
  return std::u16string(fmt.DoFormat(
      LoadPluginString(followers < kTenMillion ? u"Skrib_TopicItem_Info" : u"Skrib_TopicItem_Info_TenMillion")));
}

// "News" and "news" are the same topic.
bool SameTopic(std::u16string_view a, std::u16string_view b) { return CMVStringW(a).CompareNoCase(b) == 0; }

}  // namespace pages
