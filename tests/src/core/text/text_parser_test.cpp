#include "core/text/api/text_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include <QTemporaryDir>

#include "core/api/constants.h"
#include "core/openers/api/topic_limits.h"
#include "server/handlers/short_links.h"
#include "server/store/database.h"
#include "text_env.h"

namespace {

using SkribText::tagTextElement;
using Elements = std::vector<tagTextElement>;

struct Span {
  int type, start, end;
  friend bool operator==(const Span&, const Span&) = default;
};

std::ostream& operator<<(std::ostream& os, const Span& s) {
  return os << "{" << s.type << "," << s.start << "," << s.end << "}";
}

// Parses and checks that the elements tile the text and carry its units.
std::vector<Span> Parse(const std::u16string& text, int full_width, int short_url) {
  Elements elements;
  EXPECT_EQ(Util::Skrib::ParseSkribText(text, elements, full_width, short_url), 1);
  std::vector<Span> spans;
  int cursor = 0;
  for (const tagTextElement& e : elements) {
    EXPECT_EQ(e.start, cursor);
    EXPECT_LT(e.start, e.end);
    EXPECT_EQ(e.text, text.substr(e.start, e.end - e.start));
    cursor = e.end;
    spans.push_back({e.type, e.start, e.end});
  }
  EXPECT_EQ(cursor, static_cast<int>(text.size()));
  return spans;
}

constexpr int P = SkribText::kTextPlain, M = SkribText::kTextMention, T = SkribText::kTextTopic,
              U = SkribText::kTextUrl, F = SkribText::kTextFace;

struct Case {
  const char* what;
  std::u16string text;
  int full_width, short_url;
  std::vector<Span> want;
};

class ParseTest : public ::testing::Test {
 protected:
  skrib_test::TextEnv env_;
};

TEST_F(ParseTest, CutsTextsIntoElements) {
  const std::u16string twenty(20, u'a');
  // The topic limit is the process's, kept from its first use.
  const int limit = SKTopic::API::GetMaxLengthOfTopic();
  const std::u16string longest(static_cast<size_t>(limit), u'a');
  const Case cases[] = {
      {"no mark", u"hello world", 0, 0, {{P, 0, 11}}},
      {"topic then text", u"#abc# def", 0, 0, {{T, 0, 5}, {P, 5, 9}}},
      {"empty topics", u"## # \u3000#", 0, 0, {{P, 0, 7}}},
      {"topic at the limit", u"#" + longest + u"#", 0, 0, {{T, 0, limit + 2}}},
      {"topic over the limit", u"#" + longest + u"a#", 0, 0, {{P, 0, limit + 3}}},
      {"mention", u"hi @bob_1 there", 0, 0, {{P, 0, 3}, {M, 3, 9}, {P, 9, 15}}},
      {"mail address .com", u"@bob.com", 0, 0, {{P, 0, 8}}},
      {"mail address .NET", u"@bob.NET x", 0, 0, {{P, 0, 10}}},
      {"mention cut at twenty", u"@" + twenty + u"bcdef", 0, 0, {{M, 0, 21}, {P, 21, 26}}},
      {"full-width at", u"\uFF20bob", 0, 0, {{M, 0, 4}}},
      {"mention needs a letter", u"@1bob @ x", 0, 0, {{P, 0, 9}}},
      {"URL in capitals", u"go HTTP://Example.COM/x?a=1", 0, 0, {{P, 0, 3}, {U, 3, 27}}},
      {"every scheme", u"ftp://a.org telnet://1.2.3.4:23", 0, 0, {{U, 0, 11}, {P, 11, 12}, {U, 12, 31}}},
      // A host's last label is taken whole, however long, or not at all.
      {"long ending", u"http://nothing.example/z x", 0, 0, {{U, 0, 24}, {P, 24, 26}}},
      {"ending with a digit", u"http://a.co1/x", 0, 0, {{P, 0, 14}}},
      {"ending before a label", u"http://a.com.123/x", 0, 0, {{U, 0, 12}, {P, 12, 18}}},
      {"topic in a URL drops the URL", u"see http://a.com/#tag#/x", 0, 0, {{P, 0, 17}, {T, 17, 22}, {P, 22, 24}}},
      {"mention in a URL", u"http://a.com/@bob", 0, 0, {{U, 0, 17}}},
      {"no body after the scheme", u"http:// x", 0, 0, {{P, 0, 9}}},
      {"face", u"hi /smile there", 0, 0, {{P, 0, 3}, {F, 3, 9}, {P, 9, 15}}},
      {"longest face code", u"/smile/sad/", 0, 0, {{F, 0, 6}, {F, 6, 10}, {P, 10, 11}}},
      {"unknown face", u"/smil", 0, 0, {{P, 0, 5}}},
      {"face in a topic", u"#a/smile#", 0, 0, {{T, 0, 9}}},
      {"full-width topic", u"\uFF03abc# x", 1, 0, {{T, 0, 5}, {P, 5, 7}}},
      // A full-width mark after a word does not close the topic.
      {"full-width close", u"\uFF03abc\uFF03", 1, 0, {{P, 0, 5}}},
      {"lone full-width body", u"#\uFF03", 1, 0, {{T, 0, 2}}},
      {"full-width mark in half-width mode", u"\uFF03abc# x", 0, 0, {{P, 0, 7}}},
      {"short links only", u"http://a.com x", 0, 1, {{P, 0, 14}}},
      {"another link before a short one",
       u"http://a.com http://s.skrib.net/x1 http://b.com",
       0,
       1,
       {{U, 0, 12}, {P, 12, 13}, {U, 13, 34}, {P, 34, 47}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.text, c.full_width, c.short_url), c.want) << c.what;
  }
}

// The server turns into short links exactly the web addresses that the texts show as links, by the same rules.
TEST_F(ParseTest, TheServerShortensTheWebAddressesThatTheTextShowsAsLinks) {
  QTemporaryDir folder;
  server::Database db;
  ASSERT_TRUE(db.Open(folder.filePath(QStringLiteral("server.db")))) << db.error().toStdString();
  const std::u16string texts[] = {
      u"see http://a.com/#tag#/x and https://b.org/y",  // a topic in the path: the topic shows, no link
      u"http://a.co1/x http://a.com.123/x",             // a host ending in a digit, and a label after the name
      u"go HTTP://Example.COM:8080/x?a=1&b=@bob#top",
      u"ftp://f.org/http://g.org telnet://1.2.3.4:23 http://10.0.0.1/p",
      u"http://s.skrib.net/s1 http://nothing.example/z http:// x #a# http://c.net",
  };
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(QString::fromStdU16String(text).toStdString());
    QString shortened = QString::fromStdU16String(text);
    ASSERT_TRUE(server::ShortenWebAddresses(db, shortened));
    // What the server should have made of it: each web link the parser finds, unless short already, in its place.
    Elements elements;
    ASSERT_EQ(Util::Skrib::ParseSkribText(text, elements, 0, 0), 1);
    QString want;
    for (const tagTextElement& e : elements) {
      const QString part = QString::fromStdU16String(e.text);
      const bool web =
          part.startsWith(u"http://", Qt::CaseInsensitive) || part.startsWith(u"https://", Qt::CaseInsensitive);
      const QString prefix = QString::fromStdU16String(std::u16string(SkribText::kShortUrlPrefix));
      if (e.type != SkribText::kTextUrl || !web || part.startsWith(prefix, Qt::CaseInsensitive)) {
        want += part;
        continue;
      }
      const std::optional<QString> suffix = server::ShortLinkSuffix(db, part);
      ASSERT_TRUE(suffix);
      want += prefix + *suffix;
    }
    EXPECT_EQ(shortened.toStdString(), want.toStdString());
  }
}

TEST_F(ParseTest, EmptyTextLeavesTheElements) {
  Elements elements{{SkribText::kTextUrl, u"x", 0, 1}};
  EXPECT_EQ(Util::Skrib::ParseSkribText(u"", elements, 1, 0), 0);
  ASSERT_EQ(elements.size(), 1u);
  Util::Skrib::ParseSkribText(u"abc", elements, 1, 0);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].type, P);
}

// A list that held the elements of another text holds those of the new one only, each
// with its own units, whether it had more elements before or fewer.
TEST_F(ParseTest, AListParsedIntoAgainHoldsOnlyTheNewText) {
  const std::u16string texts[] = {u"@bob #a# http://a.com/x /smile and a longer plain end", u"#topic# x", u"plain",
                                  u"x @someone_else y http://example.org/a/long/path z"};
  Elements kept;
  for (const std::u16string& text : texts) {
    Util::Skrib::ParseSkribText(text, kept, 1, 0);
    Elements fresh;
    Util::Skrib::ParseSkribText(text, fresh, 1, 0);
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].type, fresh[i].type);
      EXPECT_EQ(kept[i].text, fresh[i].text);
      EXPECT_EQ(kept[i].start, fresh[i].start);
      EXPECT_EQ(kept[i].end, fresh[i].end);
    }
  }
}

TEST_F(ParseTest, FacesNeedTheFaceService) {
  skrib_test::TextEnv without_faces(false);
  EXPECT_EQ(Parse(u"a /smile", 0, 0), (std::vector<Span>{{P, 0, 8}}));
}

TEST_F(ParseTest, PositionInUrl) {
  const std::u16string text = u"x http://a.com y";  // the URL is [2, 14)
  EXPECT_EQ(IsPosInUrlElement(2, text), 0);
  EXPECT_EQ(IsPosInUrlElement(3, text), 1);
  EXPECT_EQ(IsPosInUrlElement(14, text), 1);
  EXPECT_EQ(IsPosInUrlElement(15, text), 0);
}

TEST_F(ParseTest, LoneSurrogatesAreText) {
  const std::u16string text = u"\xD800@bob\xDC00 #a\xD83D# http://a.com/\xDFFF \xD83D\xDE00@x";
  std::vector<Span> spans = Parse(text, 1, 0);
  EXPECT_EQ(spans,
            (std::vector<Span>{
                {P, 0, 1}, {M, 1, 5}, {P, 5, 7}, {T, 7, 11}, {P, 11, 12}, {U, 12, 25}, {P, 25, 29}, {M, 29, 31}}));
}

// A long text works in memory of its own that later long texts reuse, and past its size
// in memory from the heap: each line of it parses as the line alone does, every time.
TEST_F(ParseTest, LongTextsParseAsTheirLinesDo) {
  const std::u16string line =
      u"@Marta_Silva \u770B #\u6625\u5929# HTTP://Example.com/p/1?a=B /smile and @tom: "
      u"\uFF03Cycling\uFF03 www.example.org \xD800\u212Aelvin@x.com ";
  const std::vector<Span> one = Parse(line, 1, 0);
  for (int copies : {40, 400, 40}) {
    std::u16string text;
    for (int i = 0; i < copies; ++i) text += line;
    std::vector<Span> want;
    for (int i = 0; i < copies; ++i) {
      const int shift = i * static_cast<int>(line.size());
      for (const Span& s : one) want.push_back({s.type, s.start + shift, s.end + shift});
    }
    // Plain stretches of neighbouring lines are one element.
    std::vector<Span> merged;
    for (const Span& s : want) {
      if (!merged.empty() && merged.back().type == P && s.type == P) {
        merged.back().end = s.end;
      } else {
        merged.push_back(s);
      }
    }
    EXPECT_EQ(Parse(text, 1, 0), merged) << copies << " lines";
  }
}

std::u16string MarksOnly(size_t length) {
  std::u16string text;
  const std::u16string_view pieces[] = {u"@", u"#", u"http://", u"@#", u"http://@", u"##http://"};
  for (size_t i = 0; text.size() < length; ++i) text += pieces[i % std::size(pieces)];
  return text;
}

// Seconds of processor time this thread has used: what other programs of a busy machine run meanwhile does not count.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Both parse modes over the text, in seconds of processor time.
double TimeToParse(const std::u16string& text) {
  Elements elements;
  const double begin = ThreadSeconds();
  Util::Skrib::ParseSkribText(text, elements, 1, 0);
  Util::Skrib::ParseSkribText(text, elements, 0, 1);
  return ThreadSeconds() - begin;
}

// A text of nothing but marks must not cost the square of its length: four times
// the text takes about four times as long, far from sixteen. Each size keeps its
// quickest run, and the sizes take turns, so that a slow spell meets both.
TEST_F(ParseTest, LongTextOfMarksParsesInLinearTime) {
  constexpr int kRuns = 5;
  const std::u16string small = MarksOnly(50000), large = MarksOnly(200000);
  Parse(large, 1, 0);
  Parse(large, 0, 1);
  double small_time = 1e9, large_time = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    small_time = std::min(small_time, TimeToParse(small));
    large_time = std::min(large_time, TimeToParse(large));
  }
  EXPECT_LT(large_time, 10.0);
  EXPECT_LT(large_time, 9 * small_time) << small_time << " s, then " << large_time;
}

}  // namespace
