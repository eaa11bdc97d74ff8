/*
 * Runs CMVRegex over small fixed inputs and compares the positions it reports with ones counted by
 * hand. Search scans forward from a position, MatchAt accepts a match at the given position alone,
 * and MatchWhole wants the entire text consumed. A Match carries a half-open range of UTF-16 units
 * plus one entry for each parenthesised group.
 */
#include "platform/os/mv_regex.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

// The end is exclusive: the first row expects 1 to 14, with '<' at 1 and '>' at 13.
struct SearchCase {
  const char16_t* pattern;
  const char16_t* text;
  size_t from;
  int begin;  // -1: no match
  int end;
};

TEST(CMVRegexTest, SearchFindsTheFirstMatchFromAPosition) {
  const SearchCase cases[] = {
      {u"</?[a-zA-Z]+[^>]*>", u"a<b class=\"x\">c</b>", 0, 1, 14},
      {u"</?[a-zA-Z]+[^>]*>", u"a<b class=\"x\">c</b>", 2, 15, 19},
      {u"</?[a-zA-Z]+[^>]*>", u"1 < 2 > 0", 0, -1, 0},
      {u"<\\c\\a*[^>]*/>", u"x<br2 />y", 0, 1, 8},  // \c a letter, \a a letter or digit
      {u"<\\c\\a*", u"<1a><h1>", 0, 4, 7},
      {u"[\\a_]+", u"-ab_1-", 0, 1, 5},  // inside a class too
      {u"[^#＃]+#|＃", u"＃", 0, 0, 1},  // "|" binds loosest
      {u"[^#＃]+#|＃", u"话题#", 0, 0, 3},
      {u"a*ab", u"aaab", 0, 0, 4},  // backtracking
      {u"a\\.b", u"axb a.b", 0, 4, 7},
      {u"[\\-a-z]+", u"--x-y!", 0, 0, 5},
      {u"b", u"ab", 3, -1, 0},  // from past the end
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const SearchCase& c = cases[i];
    // Adds the row index to a failure message, as the rows carry no names.
    SCOPED_TRACE(i);
    CMVRegex re(c.pattern);
    ASSERT_TRUE(re.IsValid());
    CMVRegex::Match m;
    BOOL found = re.Search(c.text, c.from, &m);
    // The end of a row that expects no match is not compared.
    if (c.begin < 0) {
      EXPECT_FALSE(found);
    } else {
      ASSERT_TRUE(found);
      EXPECT_EQ(m.begin, static_cast<size_t>(c.begin));
      EXPECT_EQ(m.end, static_cast<size_t>(c.end));
    }
  }
}

TEST(CMVRegexTest, MatchAtCountsOnlyAMatchThatStartsThere) {
  CMVRegex mention(u"([a-zA-Z])([a-zA-Z0-9]|-|_)*");
  CMVRegex::Match m;
  ASSERT_TRUE(mention.MatchAt(u"@ab-c_9 x", 1, &m));
  EXPECT_EQ(m.end, 7u);
  EXPECT_FALSE(mention.MatchAt(u"@ab-c_9 x", 0, &m));
  // The x at 3 would match, so a search from 1 would succeed where MatchAt must not.
  EXPECT_FALSE(mention.MatchAt(u"@ 9x", 1, &m));  // a match further on does not count
  // Positions are UTF-16 units: the face before takes two.
  ASSERT_TRUE(mention.MatchAt(u"😀@ab", 3, &m));
  EXPECT_EQ(m.begin, 3u);
  EXPECT_EQ(m.end, 5u);
}

TEST(CMVRegexTest, CapturesReportGroupsThatTookNoPart) {
  CMVRegex re(u"([0-9]+)-(x)?");
  CMVRegex::Match m;
  ASSERT_TRUE(re.Search(u"ab12-", 0, &m));
  // The list leaves out the whole match, so index 0 is the first parenthesised group.
  ASSERT_EQ(m.groups.size(), 2u);
  EXPECT_TRUE(m.groups[0].matched);
  EXPECT_EQ(m.groups[0].begin, 2u);
  EXPECT_EQ(m.groups[0].end, 4u);
  EXPECT_FALSE(m.groups[1].matched);
}

TEST(CMVRegexTest, WholeTextAndCaseOptions) {
  CMVRegex alt(u"a|ab");
  // The first alternative takes "a" and leaves "b" over, so the matcher has to go back and try
  // "ab".
  EXPECT_TRUE(alt.MatchWhole(u"ab"));  // not just the first alternative
  EXPECT_FALSE(alt.MatchWhole(u"abc"));
  EXPECT_FALSE(CMVRegex(u"abc").MatchWhole(u"ABC"));
  EXPECT_TRUE(CMVRegex(u"abc", true).MatchWhole(u"ABC"));
}

TEST(CMVRegexTest, APatternThatDoesNotCompileFindsNothing) {
  CMVRegex re;
  EXPECT_FALSE(re.IsValid());
  EXPECT_FALSE(re.Search(u"abc", 0, nullptr));
  EXPECT_FALSE(re.Compile(u"(a"));
  // The text equals the broken pattern, which shows that it is not searched for literally either.
  EXPECT_FALSE(re.Search(u"(a", 0, nullptr));
  EXPECT_FALSE(re.MatchWhole(u"(a"));
  // A failed compile does not spoil the object: a later good pattern works.
  EXPECT_TRUE(re.Compile(u"a"));
  EXPECT_TRUE(re.Search(u"ba", 0, nullptr));
}

}  // namespace
