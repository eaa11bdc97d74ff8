// A title too wide for the banner gives way in the nick it holds, so that what
// names the page stays whole.

#include "ui/shell/page_titles.h"

#include <gtest/gtest.h>

#include <QString>

#include "platform/corekit/mv_data.h"
#include "ui/shell/api/page_types.h"

namespace {

// Every unit of the text is ten pixels wide.
LONG Width(std::u16string_view text) { return static_cast<LONG>(text.size()) * 10; }

TEST(PageTitlesTest, ATitleTooWideCutsItsNickAndKeepsTheRest) {
  struct Case {
    std::u16string title, nick;
    LONG room;
    std::u16string shown;
  };
  const std::u16string face = u"\U0001F600";  // two units
  const Case cases[] = {
      {u"Mark Evans's followers", u"Mark Evans", 220, u"Mark Evans's followers"},  // fits
      {u"Mark Evans's followers", u"Mark Evans", 190, u"Mark E\u2026's followers"},
      {u"Mark Evans's followers", u"Mark Evans", 170, u"Mark\u2026's followers"},  // the blank before the cut goes
      {u"People Mark Evans follows", u"Mark Evans", 200, u"People Mark\u2026 follows"},
      {u"Mark Evans's followers", u"Mark Evans", 40, u"M\u2026's followers"},  // the title's ellipsis does the rest
      {u"Mark Evans's followers", u"", 100, u"Mark Evans's followers"},        // no nick
      {u"Your account's lists", u"Mark Evans", 100, u"Your account's lists"},  // the nick is not in it
      {u"A" + face + face + u"'s lists", u"A" + face + face, 120, u"A" + face + u"\u2026's lists"},
      {u"A" + face + face + u"'s lists", u"A" + face + face, 110, u"A\u2026's lists"},  // a face is not split
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shell::FitTitle(c.title, c.nick, c.room, Width), c.shown)
        << QString::fromStdU16String(c.title).toStdString() << " in " << c.room;
  }
}

TEST(PageTitlesTest, ATopicsTitleFramesItsNameWithOneBlankForEachRunOfBreaksAndBlanks) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"lead", u"#lead#"}, {u" lead", u"# lead#"}, {u"\r\n  lead", u"# lead#"}, {u"two\r\n words ", u"#two words#"},
      {u" \r\n ", u"##"},   {u"", u"##"},
  };
  for (const auto& [name, title] : cases) {
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    init->SetAs(u"TopicName", name);
    EXPECT_EQ(std::u16string(shell::PageTitle(ESKPAGE_TOPICMSG, 0, init.get())), title)
        << QString::fromStdU16String(name).toStdString();
  }
}

}  // namespace
