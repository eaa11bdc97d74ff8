/*
 * Checks the formatter's output against literal strings: argument widths, padding, text encodings,
 * malformed formats, and the variant that accepts a format only if it takes exactly one number.
 */
#include "platform/corekit/mv_printf.h"

#include <gtest/gtest.h>

#include "platform/com/types.h"

namespace {

TEST(MVPrintf, WideStringsAndFixedWidthNumbers) {
  // The typed pointer makes this a null string argument, which prints as (null).
  const char16_t* null_text = nullptr;
  EXPECT_EQ(MVFormat(u"[%s|%s]", u"\u4E2D\u6587", null_text), u"[\u4E2D\u6587|(null)]");
  EXPECT_EQ(MVFormat(u"%-5s|%5s|%.2s", u"ab", u"cd", u"xyz"), u"ab   |   cd|xy");
  EXPECT_EQ(MVFormat(u"%hs %S", "utf8 \xE4\xB8\xAD", "x"), u"utf8 \u4E2D x");

  // %lu reads 32 bits; %I64u and %llu read 64.
  EXPECT_EQ(MVFormat(u"%lu %I64u %llu %lu", DWORD{4000000000u}, UINT64{1} << 40, ~UINT64{0}, DWORD{7}),
            u"4000000000 1099511627776 18446744073709551615 7");
  EXPECT_EQ(MVFormat(u"%d %i %I64d %u", -1, INT{-2}, INT64{-3}, 3u), u"-1 -2 -3 3");
  EXPECT_EQ(MVFormat(u"%x %X %08x %#x %o", 255u, 255u, 0xABu, 16u, 8u), u"ff FF 000000ab 0x10 10");
  // The star takes its width from the arguments, so 3 and 9 give "  9".
  EXPECT_EQ(MVFormat(u"%5d|%-5d|%05d|%+d|%*d", 42, 42, -42, 1, 3, 9), u"   42|42   |-0042|+1|  9");
  EXPECT_EQ(MVFormat(u"%c%c%%", u'A', 0x4E2D), u"A\u4E2D%");
  EXPECT_EQ(MVFormat(u"%.2f", 3.14159), u"3.14");
  // Short sizes keep the low bits: 70000 - 65536 = 4464 and 300 - 256 = 44.
  EXPECT_EQ(MVFormat(u"%hu %hhu %zu", 70000, 300, std::size_t{5}), u"4464 44 5");
  EXPECT_EQ(MVFormat(u"%p", nullptr).substr(0, 1), u"0");
}

TEST(MVPrintf, OddFormatsPrintAsTheyStand) {
  EXPECT_EQ(MVFormat(u"100%"), u"100%");
  EXPECT_EQ(MVFormat(u"%q"), u"%q");
  // An unknown conversion is copied and uses up no argument, so 5 still reaches %d.
  EXPECT_EQ(MVFormat(u"%y|%d", 5), u"%y|5");
  EXPECT_EQ(MVFormat(nullptr), u"");
  int written = 0;
  // %n prints nothing and stores nothing through its pointer.
  EXPECT_EQ(MVFormat(u"a%nb", &written), u"ab");
  EXPECT_EQ(written, 0);
}

TEST(MVPrintf, OneNumberFormats) {
  std::u16string out;
  EXPECT_TRUE(MVFormatNumber(u"%lu", 4000000000u, &out));
  EXPECT_EQ(out, u"4000000000");
  EXPECT_TRUE(MVFormatNumber(u"(%03d)", 7, &out));
  EXPECT_EQ(out, u"(007)");
  EXPECT_TRUE(MVFormatNumber(u"%I64u", UINT64{1} << 40, &out));
  EXPECT_EQ(out, u"1099511627776");
  out = u"kept";
  // A refused format leaves the output as it was, hence "kept" below.
  for (const char16_t* bad : {u"%s", u"%d %d", u"no number", u"%*d", u"%f"}) EXPECT_FALSE(MVFormatNumber(bad, 1, &out));
  EXPECT_EQ(out, u"kept");
}

}  // namespace
