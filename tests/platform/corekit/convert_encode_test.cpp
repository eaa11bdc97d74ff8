#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/corekit/convert.h"
#include "platform/corekit/encode.h"

namespace {

using namespace Util::Convert;
using namespace Util::Encode;

TEST(Convert, Utf8BothWaysWithStandInsForBrokenText) {
  // One character of each UTF-8 length, 1 to 4 bytes; the last takes two UTF-16 units.
  std::u16string text = u"a\u00E9\u4E2D\U0001F600";
  std::string utf8 = Utf8FromWS(text);
  EXPECT_EQ(utf8, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToWS(utf8), text);
  EXPECT_TRUE(IsTextUtf8(utf8));

  // Cut sequences, an overlong form, an encoded surrogate and a stray continuation byte.
  for (const char* bad : {"\xE4\xB8", "\xC0\xAF", "\xED\xA0\x80", "\x80", "a\xF0\x9F\x98"}) {
    EXPECT_FALSE(IsTextUtf8(bad)) << bad;
    EXPECT_NE(Utf8ToWS(bad).find(u'\uFFFD'), std::u16string::npos);
  }
  EXPECT_EQ(Utf8ToWS("\xE4\xB8z"), u"\uFFFDz") << "the byte after a cut sequence survives";
  // A lone surrogate becomes U+FFFD, since encoding it as it stands would give bytes that
  // IsTextUtf8 refuses.
  EXPECT_EQ(Utf8FromWS(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

// The text value form converts as the string form does, short texts and long ones alike.
TEST(Convert, Utf8ToTextGivesWhatTheStringFormGives) {
  // Ends at 667 characters, 2001 bytes.
  std::string wide;
  while (wide.size() < 2000) wide += "\xE4\xB8\xAD";
  std::string long_ascii(700, 'a');
  const std::string cases[] = {"",   "plain",    "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xE4\xB8z", "a\xF0\x9F\x98",
                               wide, long_ascii, long_ascii + "\xC0\xAF" + wide};
  for (const std::string& utf8 : cases) {
    const MVText text = Utf8ToText(utf8);
    EXPECT_EQ(text.view(), Utf8ToWS(utf8)) << utf8.size();
    EXPECT_EQ(text.c_str()[text.size()], u'\0');
  }
  // ASCII is read eight bytes at a time: a wide or a cut character at every place of a run.
  for (std::size_t at = 0; at <= 17; ++at) {
    // Both inserts are two bytes that decode to one unit, so moving them from place 0 to 17
    // crosses the eight-byte steps at 8 and 16.
    for (const auto& [inside, unit] : {std::pair{"\xC3\xA9", u'\u00E9'}, std::pair{"\xE4\xB8", u'\uFFFD'}}) {
      const std::string utf8 = std::string(at, 'a') + inside + std::string(17 - at, 'b');
      const std::u16string expected = std::u16string(at, u'a') + unit + std::u16string(17 - at, u'b');
      EXPECT_EQ(Utf8ToWS(utf8), expected) << at;
      EXPECT_EQ(Utf8ToText(utf8).view(), expected) << at;
    }
  }
}

TEST(Convert, GbkBothWays) {
  std::u16string text = u"\u4E2D\u6587 ok";
  std::string gbk = UnicodeToGBK(text);
  EXPECT_EQ(gbk, "\xD6\xD0\xCE\xC4 ok");
  EXPECT_EQ(GBKToUnicode(gbk), text);
  // The surrogate pair counts as one character and gives one question mark, not two.
  EXPECT_EQ(UnicodeToGBK(u"a\U0001F600b"), "a?b");  // no such character in GBK
  EXPECT_EQ(GBKToUnicode("x\xD6"), u"x\uFFFD");     // cut in the middle of a character
}

TEST(Encode, HexUrlAndChecksums) {
  const BYTE bytes[] = {0x00, 0xAB, 0xFF};
  EXPECT_EQ(Encode16(bytes, 3), u"00ABFF");
  std::string back;
  EXPECT_TRUE(Decode16(u"00abFF", &back));
  // The length is passed because the text starts with a zero byte, where a plain literal would
  // end.
  EXPECT_EQ(back, std::string("\x00\xAB\xFF", 3));
  EXPECT_FALSE(Decode16(u"0G", &back));
  EXPECT_FALSE(Decode16(u"ABC", &back));

  EXPECT_EQ(EncodeUrl(u"a b/c?\u4E2D~"), u"a%20b%2Fc%3F%E4%B8%AD~");
  // The second argument picks UTF-8 or, when false, GBK bytes; the third, when false, leaves the
  // slash and question mark as they are.
  EXPECT_EQ(EncodeUrl(u"a b/c?\u4E2D~", true, false), u"a%20b/c?%E4%B8%AD~");
  EXPECT_EQ(EncodeUrl(u"\u4E2D", false, true), u"%D6%D0");
  // The percent sign is itself escaped, so encoding twice differs from encoding once: # gives %23,
  // then %2523.
  EXPECT_EQ(EncodeUrl(EncodeUrl(u"#")), u"%2523");

  const std::string check = "123456789";
  auto data = reinterpret_cast<const BYTE*>(check.data());
  EXPECT_EQ(CRC32(0, data, check.size()), 0xCBF43926u);
  EXPECT_EQ(CRC32(CRC32(0, data, 4), data + 4, 5), 0xCBF43926u);  // continues a running sum
  EXPECT_EQ(CRC32(0, nullptr, 0), 0u);

  EXPECT_EQ(MD5Text(reinterpret_cast<const BYTE*>("abc"), 3), u"900150983CD24FB0D6963F7D28E17F72");
  auto path = std::filesystem::temp_directory_path() / "md5_probe.bin";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is hashed.
  std::ofstream(path, std::ios::binary) << "abc";
  std::string p = path.string();
  EXPECT_EQ(MD5FileText(std::u16string(p.begin(), p.end())), u"900150983CD24FB0D6963F7D28E17F72");
  std::filesystem::remove(path);
  EXPECT_EQ(MD5FileText(u"/nonexistent/file"), u"");
}

}  // namespace
