/*
 * Checks the text clean-up, cutting, formatting and list functions of SKCommon::API, mostly
 * through tables of inputs and exact results. The number and time tests first build a TextEnv,
 * since their unit words come from the skin's strings. The time test also needs a manual clock in
 * place before the call, because the function under test takes no current time.
 */
#include "core/text/api/common_text.h"

#include <gtest/gtest.h>

#include "platform/taskline/manual_clock.h"
#include "text_env.h"

namespace {

using namespace SKCommon::API;

TEST(CommonText, CleansServerTexts) {
  // A run of line breaks in whatever order, or of blanks, shrinks to one blank.
  EXPECT_EQ(TranslateString(u"a\r\n\r\nb  c\n\rd"), u"a b c d");
  // Two &nbsp; in a row make one tab.
  EXPECT_EQ(UrlDecode(u"&apos;&quot;&nbsp;&nbsp;&lt;b&gt;&amp;"), u"'\"\t<b>&");
  EXPECT_EQ(UrlDecode(u"&amp;gt;"), u"&gt;");  // decoded once, the ampersand last
}

TEST(CommonText, CountCutMarksTheCut) {
  // The width is in full-width characters, so the budget is twice that in halves: width 2 holds
  // four ASCII letters or two Chinese ones. The three dots come on top of the budget and appear
  // only if something was dropped.
  struct {
    std::u16string text;
    int width;
    std::u16string want;
  } cases[] = {
      {u"abcd", 2, u"abcd"},
      {u"abcde", 2, u"abcd..."},
      {u"", 0, u""},
      {u"a", 0, u"..."},
      {u"中文字", 2, u"中文..."},
      {u"\u00E9\u00E9", 1, u"\u00E9\u00E9"},  // up to U+00FF counts one
  };
  for (const auto& c : cases) EXPECT_EQ(GetCountWStr(c.text, c.width), c.want);
}

TEST(CommonText, ContentCutKeepsTokensWhole) {
  const std::u16string ascii(300, u'a');
  const std::u16string wide(150, u'中');
  // The budget is 280 halves, with ASCII counting one and wide characters two. A mention, topic or
  // link still open at the end is cut back to its first character even in a short text: "hi @bob"
  // becomes "hi @". In the cut before a link, 270 + 1 + 22 = 293 units exceed 280, and 272 remain.
  struct {
    const char* what;
    std::u16string text;
    std::u16string want;
  } cases[] = {
      {"plain ASCII", ascii, ascii.substr(0, 280)},
      {"wide characters count two", wide, wide.substr(0, 140)},
      {"empty", u"", u""},
      {"fits", u"hello world", u"hello world"},
      {"unfinished mention at the end", u"hi @bob", u"hi @"},
      {"finished mention", u"hi @bob ok", u"hi @bob ok"},
      {"unfinished topic", u"x #topic", u"x #"},
      {"closed topic", u"x #topic#", u"x #topic#"},
      {"link at the end", u"see http://a.com/x", u"see h"},
      {"cut before a link", std::u16string(270, u'a') + u" http://example.com/xyz", std::u16string(270, u'a') + u" h"},
      {"long topic is no topic", u"#" + std::u16string(25, u'b'), u"#" + std::u16string(25, u'b')},
  };
  for (const auto& c : cases) EXPECT_EQ(ContentCut(c.text), c.want) << c.what;
}

TEST(CommonText, RemoveRepeatUinAppendsNewOnes) {
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  for (DWORD uin : {5u, 7u, 5u, 9u, 7u}) uins->Append(uin);
  // An entry of another type is skipped and does not make the call fail.
  uins->Append(std::u16string(u"not a uin"));
  ComPtr<IMVArray> out;
  ASSERT_EQ(RemoveRepeatUin(uins.get(), out.Put()), 1);
  ASSERT_TRUE(out);
  std::vector<DWORD> got;
  for (DWORD i = 0; i < out->GetCount(); ++i) {
    DWORD v = 0;
    out->GetAt(i, &v);
    got.push_back(v);
  }
  EXPECT_EQ(got, (std::vector<DWORD>{5, 7, 9}));

  ComPtr<IMVArray> more = Util::Data::CreateMVArray();
  more->Append(DWORD{9});
  more->Append(DWORD{11});
  // A borrowed pointer: the reference stays with out.
  IMVArray* given = out.get();
  ASSERT_EQ(RemoveRepeatUin(more.get(), &given), 1);
  EXPECT_EQ(given, out.get());     // a given array is filled, not replaced
  EXPECT_EQ(out->GetCount(), 4u);  // 9 was there already
  EXPECT_EQ(RemoveRepeatUin(nullptr, &given), 0);
  EXPECT_EQ(RemoveRepeatUin(uins.get(), nullptr), 0);
}

TEST(CommonText, EmailFormat) {
  // The part before the @ may hold dots, dashes and underscores but not start with an underscore;
  // after the @ an underscore fails. The tested dot needs a character on both sides.
  struct {
    std::u16string text;
    int want;
  } cases[] = {
      {u"a@b.c", 1}, {u"A.b-c_d@x-y.com", 1}, {u"ab@cd.ef.", 1},  // only the first dot is tested
      {u"ab@c.", 0}, {u"ab@.cd", 0},          {u"ab@c..d", 0},   {u"a@b@c.d", 0}, {u"abc@def", 0}, {u"ab@c_d.e", 0},
      {u"a@b", 0},   {u"_a@b.cd", 0},         {u"ab.c@", 0},     {u"a b@c.d", 0}, {u"@abc.de", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IsEmailFormat(c.text), c.want) << std::string(c.text.begin(), c.text.end());
}

TEST(CommonText, NumbersWithUnits) {
  skrib_test::TextEnv env;
  // The tenth is truncated, not rounded: 99999 gives 9.9, not 10.0. From ten units up it is
  // dropped, so 100000 gives 10.
  struct {
    DWORD n;
    std::u16string want;
  } cases[] = {
      {0, u"0"},
      {9999, u"9999"},
      {12345, u"1.2 ×10K"},
      {99999, u"9.9 ×10K"},
      {100000, u"10 ×10K"},
      {99999999, u"9999 ×10K"},
      {123456789, u"1.2 ×100M"},
      {4294967295u, u"42 ×100M"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumToString(c.n), c.want) << c.n;
}

TEST(CommonText, TimeTextAgainstTheRegulatedTime) {
  skrib_test::TextEnv env;
  Taskline::ManualClock clock;
  CMVBSTR text;
  // The wall time that a default ManualClock starts with, in seconds; 300 seconds before it must
  // read as 5 minutes.
  DWORD now = static_cast<DWORD>(Taskline::ManualClock::kDefaultWallMs / 1000);
  EXPECT_EQ(ConverTimeToString(now - 300, text), S_OK);
  EXPECT_EQ(text.Str(), u"5 min ago");
}

}  // namespace
