#include "platform/corekit/codec/cmd_codec_base.h"

#include <gtest/gtest.h>

#include "platform/corekit/codec/codec_field.h"
#include "tests/platform/corekit/codec/table_codec.h"

namespace {

using codec::Head;
using codec_test::CTableCodec;
using Bytes = std::vector<BYTE>;

ComPtr<IMVArray> ArrayOf(std::initializer_list<MVValue> values) {
  ComPtr<IMVArray> a = Util::Data::CreateMVArray();
  for (const MVValue& v : values) a->AppendValue(v);
  return a;
}

constexpr codec::Field kTweet[] = {
    codec::Num(u"ddwTweetID", MVT_UINT64),
    codec::Num(u"dwTime", MVT_DWORD),
};
constexpr codec::Field kTlv[] = {
    codec::Num(u"wType", MVT_WORD),
    codec::Str(u"strValue", Head::kByte),
};

// One of every coding, in wire order.
constexpr codec::Field kAll[] = {
    codec::Num(u"wSubCmd", MVT_WORD),
    codec::Num(u"cFrom", MVT_BYTE),
    codec::Num(u"bVarified", MVT_BOOL),
    codec::Num(u"dwUin", MVT_DWORD),
    codec::Num(u"nDelta", MVT_INT),
    codec::Num(u"ddwTweetID", MVT_UINT64),
    codec::Zeros(3),
    codec::Const(MVT_WORD, 0x0012),
    codec::Str(u"cstrName", Head::kByte),
    codec::Str(u"wstrText", Head::kWord),
    codec::StrFixed(u"strCountry", 4),
    codec::Buf(u"cBuf", Head::kByte),
    codec::Buf(u"wBuf", Head::kWord),
    codec::BufFixed(u"bufReserve", 7),
    codec::Nums(u"arrUin", Head::kWord, MVT_DWORD),
    codec::Nums(u"arrType", Head::kByte, MVT_WORD),
    codec::Strs(u"arrTag", Head::kWord, Head::kByte),
    codec::Records(u"arrTweet", Head::kByte, kTweet),
    codec::Block(Head::kWord, kTlv),
    codec::Records(u"arrTail", Head::kNone, kTweet),
};

ComPtr<IMVData> FullRecord() {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->SetAs(u"wSubCmd", WORD{0xF7A0});
  r->SetAs(u"cFrom", BYTE{1});
  r->SetAs(u"bVarified", true);
  r->SetAs(u"dwUin", DWORD{10001});
  r->SetAs(u"nDelta", INT{-2});
  r->SetAs(u"ddwTweetID", UINT64{0x0102030405060708});
  r->SetAs(u"cstrName", std::u16string(u"é中"));
  r->SetAs(u"wstrText", std::u16string(u"hi"));
  r->SetAs(u"strCountry", std::u16string(u"CN"));
  r->SetAs(u"cBuf", MVBuffer{0xAA});
  r->SetAs(u"wBuf", MVBuffer{});
  r->SetAs(u"bufReserve", MVBuffer{1, 2});
  r->SetAs(u"arrUin", ArrayOf({mv::Pack(DWORD{7}), mv::Pack(DWORD{0x01020304})}));
  r->SetAs(u"arrType", ArrayOf({mv::Pack(WORD{4})}));
  r->SetAs(u"arrTag", ArrayOf({mv::Pack(std::u16string(u"ab")), mv::Pack(std::u16string())}));
  ComPtr<IMVData> tweet = Util::Data::CreateMVData();
  tweet->SetAs(u"ddwTweetID", UINT64{9});
  tweet->SetAs(u"dwTime", DWORD{0x11223344});
  r->SetAs(u"arrTweet", ArrayOf({mv::Pack(tweet)}));
  r->SetAs(u"wType", WORD{3});
  r->SetAs(u"strValue", std::u16string(u"q"));
  r->SetAs(u"arrTail", ArrayOf({mv::Pack(tweet), mv::Pack(tweet)}));
  return r;
}

// What FullRecord() looks like on the wire, with the offset each field starts at.
const Bytes kFullBytes = {
    0xF7, 0xA0,                                               // wSubCmd
    0x01,                                                     // cFrom
    0x01,                                                     // bVarified
    0x00, 0x00, 0x27, 0x11,                                   // dwUin
    0xFF, 0xFF, 0xFF, 0xFE,                                   // nDelta
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,           // ddwTweetID
    0x00, 0x00, 0x00,                                         // reserved
    0x00, 0x12,                                               // constant
    0x05, 0xC3, 0xA9, 0xE4, 0xB8, 0xAD,                       // cstrName: UTF-8 byte count, no terminator
    0x00, 0x02, 'h',  'i',                                    // wstrText
    'C',  'N',  0x00, 0x00,                                   // strCountry, padded
    0x01, 0xAA,                                               // cBuf
    0x00, 0x00,                                               // wBuf, empty
    0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,                 // bufReserve, padded
    0x00, 0x02, 0,    0,    0,    7,    1,    2,    3,    4,  // arrUin
    0x01, 0x00, 0x04,                                         // arrType
    0x00, 0x02, 0x02, 'a',  'b',  0x00,                       // arrTag
    0x01, 0,    0,    0,    0,    0,    0,    0,    9,    0x11, 0x22, 0x33, 0x44,  // arrTweet
    0x00, 0x04, 0x00, 0x03, 0x01, 'q',                                             // block: length, wType, strValue
    0,    0,    0,    0,    0,    0,    0,    9,    0x11, 0x22, 0x33, 0x44,        // arrTail: elements to the end
    0,    0,    0,    0,    0,    0,    0,    9,    0x11, 0x22, 0x33, 0x44,
};

TEST(CmdCodecBase, WritesEveryCodingAsItsTable) {
  auto codec = com::Make<CTableCodec>(kAll, kAll);
  MVBuffer out;
  ASSERT_EQ(codec->CodeMVData(FullRecord().get(), &out), S_OK)
      << std::string(codec->BrokenKey().begin(), codec->BrokenKey().end());
  EXPECT_EQ(out, kFullBytes);
}

TEST(CmdCodecBase, ReadsBackWhatItWrote) {
  auto codec = com::Make<CTableCodec>(kAll, kAll);
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  ComPtr<IMVData> reply;
  ASSERT_EQ(codec->DecodeBuffer(kFullBytes.data(), kFullBytes.size(), reply.Put(), request.get()), S_OK);
  EXPECT_EQ(codec->seen_request, request.get());
  ComPtr<IMVData> expect = FullRecord();
  // The fixed fields read back at their full width.
  expect->SetAs(u"bufReserve", MVBuffer{1, 2, 0, 0, 0, 0, 0});
  EXPECT_TRUE(reply->IsEqual(expect.get()));
  INT delta = 0;
  EXPECT_TRUE(reply->GetAs(u"nDelta", &delta));
  EXPECT_EQ(delta, -2);
}

TEST(CmdCodecBase, MissingRequestFieldsAreZerosAndEmpty) {
  auto codec = com::Make<CTableCodec>(kAll, kAll);
  MVBuffer out;
  ComPtr<IMVData> empty = Util::Data::CreateMVData();
  ASSERT_EQ(codec->CodeMVData(empty.get(), &out), S_OK);
  const Bytes expect = {
      0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // numbers
      0, 0, 0, 0x00, 0x12,                                               // reserved, constant
      0, 0, 0, 0,    0,    0, 0,                                         // strings: empty heads, zero padding
      0, 0, 0,                                                           // buffers: empty heads
      0, 0, 0, 0,    0,    0, 0,                                         // fixed buffer
      0, 0, 0, 0,    0,    0,                                            // array counts
      0, 3, 0, 0,    0,                                                  // block
  };
  EXPECT_EQ(out, expect);
}

// A flag that records hold as BOOL goes out in one byte and reads back as BOOL.
TEST(CmdCodecBase, AFlagIsABoolOfTheRecordInOneByte) {
  constexpr codec::Field kFlagged[] = {codec::Flag(u"bVarified"), codec::Num(u"cFrom", MVT_BYTE)};
  auto codec = com::Make<CTableCodec>(kFlagged, kFlagged);
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(Key<BOOL>(u"bVarified"), BOOL{TRUE});
  r->Set(Key<BYTE>(u"cFrom"), BYTE{2});
  MVBuffer out;
  ASSERT_EQ(codec->CodeMVData(r.get(), &out), S_OK);
  EXPECT_EQ(out, (Bytes{0x01, 0x02}));
  ComPtr<IMVData> reply;
  ASSERT_EQ(codec->DecodeBuffer(out.data(), out.size(), reply.Put(), r.get()), S_OK);
  EXPECT_EQ(reply->Value(Key<BOOL>(u"bVarified")), TRUE);
  // A bool in its place is a slip, refused like any other type.
  r->Set(Key<bool>(u"bVarified"), true);
  EXPECT_FALSE(SUCCEEDED(codec->CodeMVData(r.get(), &out)));
}

TEST(CmdCodecBase, RefusesToWriteWhatTheWireCannotCarry) {
  const struct {
    const char* what;
    const char16_t* key;
    MVValue value;
  } cases[] = {
      {"a number of another type", u"dwUin", mv::Pack(WORD{1})},
      {"a text over a one-byte head", u"cstrName", mv::Pack(std::u16string(256, u'x'))},
      {"a UTF-8 text over its head, though its units fit", u"cstrName", mv::Pack(std::u16string(128, u'é'))},
      {"a fixed string too long", u"strCountry", mv::Pack(std::u16string(u"CHINA"))},
      {"a fixed buffer too long", u"bufReserve", mv::Pack(MVBuffer(8, 1))},
      {"a buffer held as text", u"cBuf", mv::Pack(std::u16string(u"x"))},
      {"an array element of another type", u"arrUin", mv::Pack(ArrayOf({mv::Pack(INT{7})}))},
      {"a count over a one-byte head", u"arrType", mv::Pack([] {
         ComPtr<IMVArray> a = Util::Data::CreateMVArray();
         for (int i = 0; i < 256; ++i) a->Append(WORD{1});
         return a;
       }())},
      {"a record array holding a number", u"arrTweet", mv::Pack(ArrayOf({mv::Pack(DWORD{1})}))},
      {"a nested record field of another type", u"arrTweet",
       [] {
         ComPtr<IMVData> t = Util::Data::CreateMVData();
         t->SetAs(u"dwTime", UINT64{1});
         return mv::Pack(ArrayOf({mv::Pack(t)}));
       }()},
  };
  for (const auto& c : cases) {
    auto codec = com::Make<CTableCodec>(kAll, kAll);
    ComPtr<IMVData> r = FullRecord();
    r->SetValue(c.key, c.value);
    MVBuffer out{1, 2, 3};
    EXPECT_EQ(codec->CodeMVData(r.get(), &out), CODEC_E_BROKEN) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
    EXPECT_EQ(codec->BrokenKey(), c.key) << c.what;
  }
}

// Every cut of a whole reply keeps exactly the fields that lie before the cut,
// and names the first field that the cut reached.
TEST(CmdCodecBase, AReplyCutAnywhereKeepsTheFieldsBeforeTheCut) {
  constexpr codec::Field kReply[] = {
      codec::Num(u"wSubCmd", MVT_WORD),   codec::Num(u"cResult", MVT_BYTE),
      codec::Str(u"strMsg", Head::kWord), codec::Records(u"arrTweet", Head::kWord, kTweet),
      codec::BufFixed(u"bufTail", 2),
  };
  const Bytes whole = {0x01, 0x02, 0x00, 0x00, 0x02, 'o', 'k', 0x00, 0x01, 0,    0,   0,
                       0,    0,    0,    0,    5,    0,   0,   0,    6,    0xEE, 0xFF};
  const struct {
    std::size_t from;  // the first cut inside this field
    const char16_t* key;
    std::size_t fields_kept;
  } fields[] = {{0, u"wSubCmd", 0}, {2, u"cResult", 1}, {3, u"strMsg", 2}, {7, u"arrTweet", 3}, {21, u"bufTail", 4}};

  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    const auto* f = &fields[0];
    for (const auto& g : fields)
      if (cut >= g.from) f = &g;
    auto codec = com::Make<CTableCodec>(kReply, kReply);
    ComPtr<IMVData> reply;
    EXPECT_EQ(codec->DecodeBuffer(whole.data(), cut, reply.Put(), nullptr), CODEC_E_BROKEN) << cut;
    ASSERT_TRUE(reply) << cut;
    EXPECT_EQ(codec->BrokenKey(), f->key) << cut;
    // The array is kept from the moment its count was read, with its whole elements.
    std::size_t kept = f->fields_kept + (f->key == std::u16string_view(u"arrTweet") && cut >= 9 ? 1 : 0);
    EXPECT_EQ(reply->GetCount(), kept) << cut;
  }
  auto codec = com::Make<CTableCodec>(kReply, kReply);
  ComPtr<IMVData> reply;
  ASSERT_EQ(codec->DecodeBuffer(whole.data(), whole.size(), reply.Put(), nullptr), S_OK);
  EXPECT_EQ(reply->GetCount(), 5u);
  EXPECT_FALSE(codec->IsBroken());
}

TEST(CmdCodecBase, HeadsThatClaimMoreThanIsThereBreakWithoutReadingIt) {
  constexpr codec::Field kUncounted[] = {codec::Records(u"arrTweet", Head::kNone, kTweet)};
  static constexpr codec::Field kNothing[] = {codec::Const(MVT_BYTE, 0)};
  constexpr codec::Field kEmptyItems[] = {codec::Records(u"arrEmpty", Head::kNone, {})};
  constexpr codec::Field kLongCount[] = {codec::Nums(u"arrUin", Head::kWord, MVT_DWORD)};
  constexpr codec::Field kLongText[] = {codec::Str(u"wstr", Head::kWord)};
  static constexpr codec::Field kLongBlock[] = {codec::Block(Head::kByte, kNothing)};
  constexpr codec::Field kHeld[] = {codec::BufHeld(u"bufExt")};

  const struct {
    const char* what;
    codec::Fields table;
    Bytes bytes;
    HRESULT hr;
    const char16_t* key;
  } cases[] = {
      {"count 65535 of a few bytes", kLongCount, {0xFF, 0xFF, 0, 0, 0, 1}, CODEC_E_BROKEN, u"arrUin"},
      {"text longer than the body", kLongText, {0xFF, 0xFF, 'a'}, CODEC_E_BROKEN, u"wstr"},
      {"block longer than the body", kLongBlock, {0x09, 0x00}, CODEC_E_BROKEN, u""},
      {"uncounted records stop at the end", kUncounted, Bytes(24, 1), S_OK, u""},
      {"uncounted records cut inside one", kUncounted, Bytes(13, 1), CODEC_E_BROKEN, u"arrTweet"},
      {"records that read nothing do not repeat", kEmptyItems, Bytes{1, 2}, S_OK, u""},
      {"a held buffer cannot be read", kHeld, Bytes{1, 2}, CODEC_E_BROKEN, u"bufExt"},
  };
  for (const auto& c : cases) {
    auto codec = com::Make<CTableCodec>(c.table, c.table);
    ComPtr<IMVData> reply;
    EXPECT_EQ(codec->DecodeBuffer(c.bytes.data(), c.bytes.size(), reply.Put(), nullptr), c.hr) << c.what;
    EXPECT_EQ(codec->BrokenKey(), c.key) << c.what;
  }

  auto codec = com::Make<CTableCodec>(kUncounted, kUncounted);
  ComPtr<IMVData> reply;
  Bytes two(24, 1);
  ASSERT_EQ(codec->DecodeBuffer(two.data(), two.size(), reply.Put(), nullptr), S_OK);
  ComPtr<IMVArray> tweets;
  ASSERT_TRUE(reply->GetAs(u"arrTweet", &tweets));
  EXPECT_EQ(tweets->GetCount(), 2u);
}

TEST(CmdCodecBase, StringsToTheEndAndEndedByLineFeeds) {
  constexpr codec::Field kTable[] = {
      codec::Num(u"cCount", MVT_BYTE),
      codec::Strs(u"arrUrl", Head::kNone, Head::kWord),
      codec::Lines(u"arrName"),
  };
  // Decoding: the uncounted strings run to the end, so nothing is left for the lines.
  constexpr codec::Field kLinesOnly[] = {codec::Lines(u"arrName")};
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->SetAs(u"arrUrl", ArrayOf({mv::Pack(std::u16string(u"a")), mv::Pack(std::u16string(u"bc"))}));
  r->SetAs(u"arrName", ArrayOf({mv::Pack(std::u16string(u"1#x")), mv::Pack(std::u16string())}));
  auto codec = com::Make<CTableCodec>(kTable, kLinesOnly);
  MVBuffer out;
  ASSERT_EQ(codec->CodeMVData(r.get(), &out), S_OK);
  EXPECT_EQ(out, (Bytes{0, 0, 1, 'a', 0, 2, 'b', 'c', '1', '#', 'x', 0x0A, 0x0A}));

  // A last line without its line feed is still read.
  const Bytes lines = {'a', 0x0A, 0x0A, 'b', 'c'};
  ComPtr<IMVData> reply;
  ASSERT_EQ(codec->DecodeBuffer(lines.data(), lines.size(), reply.Put(), nullptr), S_OK);
  ComPtr<IMVArray> names;
  ASSERT_TRUE(reply->GetAs(u"arrName", &names));
  ASSERT_EQ(names->GetCount(), 3u);
  std::u16string s;
  names->GetAt(0, &s);
  EXPECT_EQ(s, u"a");
  names->GetAt(1, &s);
  EXPECT_EQ(s, u"");
  names->GetAt(2, &s);
  EXPECT_EQ(s, u"bc");

  r->SetAs(u"arrName", ArrayOf({mv::Pack(std::u16string(u"a\nb"))}));
  EXPECT_EQ(codec->CodeMVData(r.get(), &out), CODEC_E_BROKEN);
  EXPECT_EQ(codec->BrokenKey(), u"arrName");
}

// A reply read partly by table and partly by hand on the same packet, choosing
// its way by a field it has just decoded.
TEST(CmdCodecBase, HandReadsShareTheCursorWithDeclaredFields) {
  constexpr codec::Field kHead[] = {codec::Num(u"wSubCmd", MVT_WORD), codec::Num(u"cResult", MVT_BYTE)};
  constexpr codec::Field kTail[] = {codec::Num(u"dwSeq", MVT_DWORD)};
  constexpr Key<BYTE> kResult{u"cResult"};
  auto codec = com::Make<CTableCodec>(kHead, kHead);
  codec->after_decode = [&](CTableCodec& c) {
    if (c.Decoded(kResult, BYTE{0xFF}) != 0) return c.DecodeSkipAll();
    // A TLV list read by hand: u16 count, then (u16 type, u16 length, value).
    WORD count = 0;
    if (!c.Pack().GetWord(&count)) return (void)c.BrokenCodec(u"arrTlv");
    for (WORD i = 0; i < count; ++i) {
      WORD type = 0, length = 0;
      CMVCommPack value;
      if (!c.Pack().GetWord(&type) || !c.Pack().GetWord(&length) || !c.Pack().GetPack(&value, length))
        return (void)c.BrokenCodec(u"arrTlv");
      std::string text;
      value.GetStrA(&text, value.Remaining());
      c.DecodeRecord()->SetAs(type == 1 ? u"strFirst" : u"strOther", std::u16string(text.begin(), text.end()));
    }
    c.Decode(kTail);
  };
  const Bytes ok = {0, 7, 0, 0, 2, 0, 1, 0, 2, 'h', 'i', 0, 9, 0, 0, 0, 1, 2, 3};
  ComPtr<IMVData> reply;
  ASSERT_EQ(codec->DecodeBuffer(ok.data(), ok.size(), reply.Put(), nullptr), S_OK);
  EXPECT_EQ(reply->Value(Key<std::u16string>{u"strFirst"}), u"hi");
  EXPECT_EQ(reply->Value(Key<std::u16string>{u"strOther"}), u"");
  EXPECT_EQ(reply->Value(Key<DWORD>{u"dwSeq"}), 0x00010203u);

  const Bytes failed = {0, 7, 5, 1, 2, 3, 4, 5};
  ASSERT_EQ(codec->DecodeBuffer(failed.data(), failed.size(), reply.Put(), nullptr), S_OK);
  EXPECT_EQ(reply->GetCount(), 2u);

  const Bytes cut = {0, 7, 0, 0, 1, 0, 1, 0, 9, 'h'};
  ASSERT_EQ(codec->DecodeBuffer(cut.data(), cut.size(), reply.Put(), nullptr), CODEC_E_BROKEN);
  EXPECT_EQ(codec->BrokenKey(), u"arrTlv");
  EXPECT_EQ(reply->GetCount(), 2u);
}

TEST(CmdCodecBase, OneCodecServesSeveralRunsAndMeasuresWithoutChangingTheRecord) {
  constexpr codec::Field kTable[] = {codec::Num(u"dwSeq", MVT_DWORD), codec::Str(u"strText", Head::kByte)};
  auto codec = com::Make<CTableCodec>(kTable, kTable);
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->SetAs(u"strText", std::u16string(256, u'x'));
  MVBuffer out;
  ASSERT_EQ(codec->CodeMVData(r.get(), &out), CODEC_E_BROKEN);

  r->SetAs(u"strText", std::u16string(u"abc"));
  ComPtr<IMVData> before;
  ASSERT_EQ(r->Clone(before.Put()), S_OK);
  ASSERT_EQ(codec->CodeMVData(r.get(), &out), S_OK);
  EXPECT_FALSE(codec->IsBroken());
  EXPECT_EQ(out.size(), 8u);
  EXPECT_TRUE(r->IsEqual(before.get()));
  r->SetAs(u"dwSeq", DWORD{2});
  ASSERT_EQ(codec->CodeMVData(r.get(), &out), S_OK);
  EXPECT_EQ(out, (Bytes{0, 0, 0, 2, 3, 'a', 'b', 'c'}));
}

TEST(CmdCodecBase, UnicodeModeDecidesTheTextBytes) {
  constexpr codec::Field kTable[] = {codec::Str(u"str", Head::kByte)};
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->SetAs(u"str", std::u16string(u"é中"));
  MVBuffer out;
  auto utf8 = com::Make<CTableCodec>(kTable, kTable, true);
  ASSERT_EQ(utf8->CodeMVData(r.get(), &out), S_OK);
  EXPECT_EQ(out, (Bytes{5, 0xC3, 0xA9, 0xE4, 0xB8, 0xAD}));
  auto narrow = com::Make<CTableCodec>(kTable, kTable, false);
  ASSERT_EQ(narrow->CodeMVData(r.get(), &out), S_OK);
  EXPECT_EQ(out, (Bytes{2, 0xE9, '?'}));
  ComPtr<IMVData> reply;
  ASSERT_EQ(narrow->DecodeBuffer(out.data(), out.size(), reply.Put(), nullptr), S_OK);
  EXPECT_EQ(reply->Value(Key<std::u16string>{u"str"}), u"é?");
  // Bytes that are not UTF-8 still give a text, never a failure.
  const Bytes bad = {2, 0xFF, 'a'};
  ASSERT_EQ(utf8->DecodeBuffer(bad.data(), bad.size(), reply.Put(), nullptr), S_OK);
  EXPECT_EQ(reply->Value(Key<std::u16string>{u"str"}), u"\uFFFDa");
}

}  // namespace

namespace {

// Damaged replies: every result is a whole decode or a clean break, never a read
// outside the bytes (the sanitizer build watches that).
TEST(CmdCodecBase, DamagedRepliesBreakCleanly) {
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  auto codec = com::Make<CTableCodec>(kAll, kAll);
  int broken = 0;
  for (int round = 0; round < 500; ++round) {
    Bytes bytes = kFullBytes;
    for (int flips = next() % 4; flips >= 0; --flips) bytes[next() % bytes.size()] = static_cast<BYTE>(next());
    bytes.resize(next() % (bytes.size() + 8), 0xFF);
    ComPtr<IMVData> reply;
    HRESULT hr = codec->DecodeBuffer(bytes.data(), bytes.size(), reply.Put(), nullptr);
    ASSERT_TRUE(hr == S_OK || hr == CODEC_E_BROKEN) << round;
    ASSERT_TRUE(reply) << round;
    broken += hr == CODEC_E_BROKEN;
  }
  EXPECT_GT(broken, 0);
}

}  // namespace
