/*
 * Exercises the wide string and byte buffer classes, from trimming and searching through strict
 * number parsing to storage in a data record. The edge cases matter most: empty input, limits of
 * the integer types, and positions or counts out of range.
 */
#include "platform/corekit/mv_string.h"

#include <gtest/gtest.h>

#include "platform/corekit/mv_buffer.h"
#include "platform/corekit/mv_data.h"

namespace {

TEST(MVString, TrimTokenizeAndCase) {
  // U+3000, the ideographic space, counts as white space for the default Trim.
  CMVStringW s(u" \t\u3000 word  \r\n");
  EXPECT_EQ(s.Trim(), u"word");
  CMVStringW dots(u"..a.b..");
  EXPECT_EQ(dots.Trim(u"."), u"a.b");
  EXPECT_EQ(CMVStringW(nullptr), u"");

  CMVStringW list(u",a,,bc;d,");
  std::u16string seen;
  int pos = 0;
  // Tokenize moves pos forward and makes it negative once no token is left, so pos is tested
  // before tok is used. Empty pieces between separators are skipped.
  for (CMVStringW tok = list.Tokenize(u",;", &pos); pos >= 0; tok = list.Tokenize(u",;", &pos)) seen += tok + u"|";
  EXPECT_EQ(seen, u"a|bc|d|");

  EXPECT_EQ(CMVStringW(u"Hello").CompareNoCase(u"hELLO"), 0);
  EXPECT_LT(CMVStringW(u"abc").CompareNoCase(u"ABD"), 0);
  EXPECT_GT(CMVStringW(u"abcd").CompareNoCase(u"ABC"), 0);
  // The sharp s has no single-character capital in the simple mapping and stays, while the
  // accented e is raised.
  EXPECT_EQ(CMVStringW(u"stra\u00DFe \u00E9").MakeUpper(), u"STRA\u00DFE \u00C9");

  CMVStringW r(u"a-b-c");
  // The search goes on after the inserted text; otherwise replacing "-" with "--" would find its
  // own output and never end.
  EXPECT_EQ(r.Replace(u"-", u"--"), 2);
  EXPECT_EQ(r, u"a--b--c");
  EXPECT_EQ(r.Replace(u"", u"x"), 0);
  EXPECT_EQ(r.Find(u"b"), 3);
  EXPECT_EQ(r.Find(u"b", 4), -1);
  EXPECT_EQ(r.Mid(1, 2), u"--");
  // Counts out of range are clamped: 99 gives the whole string and -1 gives none.
  EXPECT_EQ(r.Right(99), r);
  EXPECT_EQ(r.Left(-1), u"");
}

TEST(MVString, NumbersRoundTripAndRefuseWhatIsNotOne) {
  // Each row gives a text and whether it fits the four types. For example, 4294967295 fits UINT32
  // but not INT32, and one more fits only the 64-bit types. Outer blanks and a plus sign are
  // accepted; hex, inner blanks and trailing letters are not.
  struct Case {
    const char16_t* text;
    bool u32, i32, u64, i64;
  } cases[] = {
      {u"0", true, true, true, true},
      {u" 42 ", true, true, true, true},
      {u"+7", true, true, true, true},
      {u"-1", false, true, false, true},
      {u"4294967295", true, false, true, true},
      {u"4294967296", false, false, true, true},
      {u"-2147483648", false, true, false, true},
      {u"-2147483649", false, false, false, true},
      {u"18446744073709551615", false, false, true, false},
      {u"18446744073709551616", false, false, false, false},
      {u"-9223372036854775808", false, false, false, true},
      {u"", false, false, false, false},
      {u"-", false, false, false, false},
      {u"12a", false, false, false, false},
      {u"0x10", false, false, false, false},
      {u"1 2", false, false, false, false},
  };
  for (const auto& c : cases) {
    CMVStringW s(c.text);
    // 99 is a marker: still finding it after a refusal shows that the output was not touched.
    DWORD u32 = 99;
    INT i32 = 99;
    UINT64 u64 = 99;
    INT64 i64 = 99;
    EXPECT_EQ(s.ToUInt32(&u32), c.u32) << std::string(s.begin(), s.end());
    EXPECT_EQ(s.ToInt32(&i32), c.i32) << std::string(s.begin(), s.end());
    EXPECT_EQ(s.ToUInt64(&u64), c.u64) << std::string(s.begin(), s.end());
    EXPECT_EQ(s.ToInt64(&i64), c.i64) << std::string(s.begin(), s.end());
    if (!c.u32) {
      EXPECT_EQ(u32, 99u);
    }
    if (!c.i64) {
      EXPECT_EQ(i64, 99);
    }
  }
  // The lowest value is built by subtraction, as 9223372036854775808 does not fit INT64 before the
  // minus is applied.
  EXPECT_EQ(CMVStringW::FromInt64(INT64{-9223372036854775807} - 1), u"-9223372036854775808");
  EXPECT_EQ(CMVStringW::FromUInt64(~UINT64{0}), u"18446744073709551615");
  EXPECT_EQ(CMVStringW::FromInt32(-5), u"-5");
  EXPECT_EQ(CMVStringW::FromUInt32(0), u"0");
}

TEST(MVString, BuffersZeroFillAndRecordsTakeBoth) {
  CMVBuffer buf(4);
  EXPECT_EQ(buf.bytes(), MVBuffer(4, 0));
  buf.GetData()[0] = 7;
  // Growing keeps the old bytes and fills the rest with zeros; shrinking below cuts the end off.
  buf.Alloc(6);
  EXPECT_EQ(buf.bytes(), (MVBuffer{7, 0, 0, 0, 0, 0}));
  buf.Alloc(2);
  // The length is given because the second byte is zero and would end a plain literal.
  EXPECT_EQ(buf.ToStringA(), std::string("\x07\x00", 2));
  CMVBuffer none;
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.GetData(), nullptr);

  auto rec = Util::Data::CreateMVData();
  rec->SetAs(u"strNick", CMVStringW(u"nick"));
  rec->SetAs(u"bufRes", buf);
  CMVStringW nick;
  EXPECT_TRUE(rec->GetAs(u"strNick", &nick) && nick == u"nick");
  CMVBuffer back;
  EXPECT_TRUE(rec->GetAs(u"bufRes", &back) && back == buf);
}

}  // namespace
