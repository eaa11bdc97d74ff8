/*
 * Pins the small string helpers one by one: blanks and line breaks, display width, short links,
 * account characters, tag lists, packed codes, the topic hash and page names. Output strings start
 * with old content where it matters whether a call replaces it or leaves it alone.
 */
#include "core/text/api/string_helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(StringHelpers, LineBreaksAndBlanks) {
  // Only the \n is replaced; the \r before it stays.
  EXPECT_EQ(Util::Skrib::StrReturnToSpace(u"a\r\nb\nc"), u"a\r b c");
  EXPECT_EQ(Util::Skrib::StrReturnToSpace(u""), u"");
  // Breaks merge with the blanks around them into one blank, and the ends are trimmed, but a tab
  // inside a line survives.
  EXPECT_EQ(CollapseLineBreaks(u" \r\n a \n\n b\t c \r"), u"a b\t c");
  EXPECT_EQ(CollapseLineBreaks(u" \r\n "), u"");
  EXPECT_EQ(TrimBlankCopy(u"\t\r\n a b \n\t"), u"a b");
  EXPECT_EQ(TrimBlankCopy(u"\u3000a\u3000"), u"\u3000a\u3000");  // only the four trim characters
}

TEST(StringHelpers, WidthCountsHalfUnitsRoundedUp) {
  EXPECT_EQ(GetTextByteWidth(u""), 0);
  // Three halves round up to 2.
  EXPECT_EQ(GetTextByteWidth(u"abc"), 2);
  EXPECT_EQ(GetTextByteWidth(u"中a"), 2);
  EXPECT_EQ(GetTextByteWidth(u"中文"), 2);
  EXPECT_EQ(GetTextByteWidth(u"\u00E9"), 1);  // é counts two halves
}

TEST(StringHelpers, ShortLinksAndAccountCharacters) {
  // The prefix is found anywhere in the text and in any case.
  EXPECT_EQ(Util::Skrib::IsShortUrl(u"see HTTP://S.Skrib.NET/abc"), 1);
  EXPECT_EQ(Util::Skrib::IsShortUrl(u"http://skrib.net/abc"), 0);
  // U+4E00 and U+9FFF are the two ends of the accepted Chinese range; the next line tries the
  // neighbours just outside it.
  for (char16_t c : std::u16string_view(u"aZ09_-\u4E00\u9FFF")) EXPECT_TRUE(IsAccountChar(c)) << int(c);
  for (char16_t c : std::u16string_view(u" .@#\u4DFF\uA000\u00E9")) EXPECT_FALSE(IsAccountChar(c)) << int(c);
}

TEST(StringHelpers, ListTags) {
  // The split replaces the list, so the stale word must be gone.
  std::vector<CMVStringW> words{u"stale"};
  SplitWordList(u"  a;;b  c; ", words);
  EXPECT_EQ(words, (std::vector<CMVStringW>{u"a", u"b", u"c"}));

  // A refused list leaves the output as it was, while an empty one is accepted and clears it.
  // Eleven words are too many. Eight wide characters pass and nine fail; 17 letters fail too, as
  // their halves round up to 9.
  struct {
    std::u16string text;
    int ok;
    std::u16string want;
  } cases[] = {
      {u"", 1, u""},
      {u"  \t ", 1, u""},
      {u"a b;c", 1, u"a;b;c"},
      {u"abcdefgh 八个字八个字八个", 1, u"abcdefgh;八个字八个字八个"},
      {u"a b c d e f g h i j k", 0, u"kept"},
      {u"九个字九个字九个字", 0, u"kept"},
      {u"abcdefghijklmnopq", 0, u"kept"},
  };
  for (const auto& c : cases) {
    CMVStringW out(u"kept");
    EXPECT_EQ(NormalizeListTags(c.text, out), c.ok) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(out, c.want);
  }
}

TEST(StringHelpers, PackedCharactersRoundTrip) {
  EXPECT_EQ(PackChars(u""), 0u);
  // One byte per character, the first one highest: 0x41 * 256 + 0x42 = 16706.
  EXPECT_EQ(PackChars(u"AB"), 16706u);
  EXPECT_EQ(PackChars(u"CHNBJ"), PackChars(u"HNBJ"));  // the fifth pushes the first out
  // Unpacking goes from the highest byte down and skips the zero bytes in front, so 0x00414243
  // gives "ABC".
  struct {
    DWORD packed;
    std::u16string want;
  } cases[] = {{16706, u"AB"}, {0, u""}, {0x41, u"A"}, {0x434E, u"CN"}, {0x43484E42, u"CHNB"}, {0x00414243, u"ABC"}};
  for (const auto& c : cases) {
    CMVStringW out(u"old");
    FormatPackedChars(out, c.packed);
    EXPECT_EQ(out, c.want) << c.packed;
  }
}

TEST(StringHelpers, TopicHashRotatesAndAdds) {
  EXPECT_EQ(HashTopicText(u""), 0u);
  EXPECT_EQ(HashTopicText(nullptr), 0u);
  // The rotation comes before the addition, and rotating the initial 0 changes nothing.
  EXPECT_EQ(HashTopicText(u"a"), 0x61u);
  // h = ror(0x61, 13) + 0x62
  EXPECT_EQ(HashTopicText(u"ab"), ((0x61u >> 13) | (0x61u << 19)) + 0x62u);
  EXPECT_NE(HashTopicText(u"ab"), HashTopicText(u"ba"));
}

TEST(StringHelpers, ReportPageNames) {
  // Page numbers without a name of their own fall back to "other".
  struct {
    DWORD page;
    std::u16string want;
  } cases[] = {{1, u"homepage"},   {3, u"at"},        {4, u"user"},  {7, u"topic"}, {20, u"search"},
               {16, u"following"}, {17, u"follower"}, {2, u"other"}, {0, u"other"}};
  for (const auto& c : cases) {
    CMVStringW out;
    Util::Skrib::GetReportPageName(out, static_cast<ESKPAGE_TYPE>(c.page));
    EXPECT_EQ(out, c.want) << c.page;
  }
}

}  // namespace
