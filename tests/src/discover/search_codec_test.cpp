// The search codec on bytes: request bodies as the server reads them, reply bodies
// with their extension items, and replies that break off.

#include "discover/api/search_codec.h"

#include <gtest/gtest.h>

#include "net/api/cmd_data.h"
#include "net/api/request_keys.h"

namespace {

// Checks the search codec byte by byte in both directions. For requests, a field record goes
// through CodeMVData and the bytes behind the 12-byte header are compared with a hand-written
// body. For replies, a hand-written body is put behind a header of the same length and the fields
// that DecodeBuffer yields are read back. Numbers of more than one byte stand high byte first and
// texts travel as UTF-8. The cases share no state, since every call makes its own codec.
constexpr std::size_t kHeader = 12;

ComPtr<IMVData> Request(WORD sub) {
  ComPtr<IMVData> r;
  EXPECT_TRUE(SKNetwork::API::CreateCmdData(0x165, sub, r.Put(), nullptr));
  return r;
}

// Codes the request and cuts off the first kHeader bytes, so the expected values list body bytes
// alone. Output shorter than a header gives an empty buffer, because begin() + kHeader would
// otherwise pass the end.
MVBuffer Body(IMVData* request) {
  ComPtr<ICmdCodec> codec;
  EXPECT_EQ(CreateSearchCodec(codec.Put()), S_OK);
  MVBuffer out;
  EXPECT_EQ(codec->CodeMVData(request, &out), S_OK);
  return out.size() >= kHeader ? MVBuffer(out.begin() + kHeader, out.end()) : MVBuffer();
}

ComPtr<IMVData> Reply(WORD sub, const MVBuffer& body, HRESULT expect = S_OK) {
  // These are 12 bytes, as many as kHeader, with the sub command in the first two, high byte
  // first. The codec picks the body layout from them, so the same body under another sub is read
  // differently.
  MVBuffer bytes = {static_cast<BYTE>(sub >> 8), static_cast<BYTE>(sub), 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  bytes.insert(bytes.end(), body.begin(), body.end());
  ComPtr<ICmdCodec> codec;
  EXPECT_EQ(CreateSearchCodec(codec.Put()), S_OK);
  ComPtr<IMVData> reply;
  EXPECT_EQ(codec->DecodeBuffer(bytes.data(), bytes.size(), reply.Put(), nullptr), expect);
  return reply;
}

void Add(MVBuffer& b, std::initializer_list<BYTE> bytes) { b.insert(b.end(), bytes); }
void AddText(MVBuffer& b, std::string_view utf8) { b.insert(b.end(), utf8.begin(), utf8.end()); }

// Returns an empty list when the key holds no array, so a missing list shows up as a failed
// comparison and not as a crash.
std::vector<std::u16string> Texts(IMVDataRead* r, const Key<ComPtr<IMVArray>>& key) {
  std::vector<std::u16string> out;
  ComPtr<IMVArray> a = r->Value(key);
  for (DWORD i = 0; a && i < a->GetCount(); ++i) {
    std::u16string s;
    a->GetAt(i, &s);
    out.push_back(s);
  }
  return out;
}

TEST(SearchCodec, AFullTextRequestCarriesEveryFieldInOrderAndItsTlvs) {
  ComPtr<IMVData> r = Request(SearchSub::kFullText);
  r->Set(SearchKey::kKeyword, std::u16string(u"中a"));
  r->Set(SearchKey::kNumPerPage, DWORD{20});
  r->Set(SearchKey::kPageId, DWORD{2});
  r->Set(Key<WORD>(u"wSearchType"), WORD{3});
  r->Set(Key<BYTE>(u"cSortType"), BYTE{4});
  r->Set(Key<DWORD>(u"dwOption"), DWORD{5});
  r->Set(Key<DWORD>(u"dwResultType"), DWORD{6});
  r->Set(Key<BYTE>(u"cContentType"), BYTE{7});
  r->Set(Key<DWORD>(u"dwMsgType"), DWORD{8});
  r->Set(Key<std::u16string>(u"cstrPosition"), std::u16string(u"p"));
  r->Set(Key<MVBuffer>(u"bufReserveSearch"), MVBuffer(kSearchReserveLong, 0));
  ComPtr<IMVArray> tlvs = Util::Data::CreateMVArray();
  ComPtr<IMVData> tlv = Util::Data::CreateMVData();
  tlv->Set(Key<WORD>(u"wTLVFieldID"), WORD{9});
  tlv->Set(Key<MVBuffer>(u"bufTLVValue"), MVBuffer{0xAB});
  tlvs->Append(tlv);
  r->Set(Key<ComPtr<IMVArray>>(u"arrTLVInfo"), tlvs);

  // The keyword's length counts UTF-8 bytes, not characters: 中 takes three and a takes one, which
  // makes 4.
  MVBuffer want = {0, 4};
  AddText(want, "中a");
  // After the two page numbers come 0, 3 for the WORD, 4 for the BYTE, and so on at each field's
  // own width. Of the closing 1, 1, 'p' the second 1 is the length of the position text; the first
  // comes from the codec, as no field set above holds it.
  Add(want, {0, 0, 0, 20, 0, 0, 0, 2, 0, 3, 4, 0, 0, 0, 5, 0, 0, 0, 6, 7, 0, 0, 0, 8, 1, 1, 'p'});
  want.insert(want.end(), kSearchReserveLong, 0);
  // The list opens with a two-byte count of 1, then the id 9, the value's length 1 and the value.
  Add(want, {0, 1, 0, 9, 0, 1, 0xAB});
  EXPECT_EQ(Body(r.get()), want);
}

TEST(SearchCodec, ARecordChangeWritesItsStringsWithoutACount) {
  ComPtr<IMVData> r = Request(SearchSub::kRecordChange);
  r->Set(Key<WORD>(u"wServiceType"), WORD{1});
  r->Set(Key<DWORD>(u"dwUserId"), DWORD{0x01020304});
  r->Set(Key<MVBuffer>(u"bufReserved1"), MVBuffer(4, 0));
  r->Set(Key<DWORD>(u"dwSeqId"), DWORD{1});
  r->Set(Key<BYTE>(u"cOpType"), BYTE{2});
  r->Set(Key<WORD>(u"wPos"), WORD{0xFFFF});
  r->Set(Key<WORD>(u"wNum"), WORD{2});
  ComPtr<IMVArray> texts = Util::Data::CreateMVArray();
  texts->Append(std::u16string(u"ab"));
  texts->Append(std::u16string(u"c"));
  r->Set(SearchKey::kRecords, texts);
  r->Set(Key<MVBuffer>(u"bufReserved2"), MVBuffer(8, 0));

  // The zero between the operation 2 and the position 0xFFFF is written by the codec itself. wNum
  // stands directly before the strings, so it alone says how many follow and has to match the
  // array. Each string has a two-byte length: 0, 2, 'a', 'b'.
  MVBuffer want = {0, 1, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0xFF, 0xFF, 0, 2, 0, 2, 'a', 'b', 0, 1, 'c'};
  want.insert(want.end(), 8, 0);
  Add(want, {0, 0});
  EXPECT_EQ(Body(r.get()), want);
}

TEST(SearchCodec, AFullTextReplyReadsIdsAndEveryKnownExtensionAndSkipsOthers) {
  // Result 0, total 42, a text with a one-byte length ("10"), page 3 and one more byte make up the
  // 13 bytes before the 16-byte block.
  MVBuffer b = {0, 0, 0, 0, 42, 2, '1', '0', 0, 0, 0, 3, 1};
  b.insert(b.end(), 16, 0);
  Add(b, {0, 2, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 9});
  // The count of 5 includes the unknown item 77. A decoder has to step over that one by its length
  // to find the three behind it.
  Add(b, {0, 5});
  Add(b, {0, 1, 0, 7});  // participle
  AddText(b, "中 文");
  Add(b, {0, 77, 0, 2, 0xEE, 0xEE});  // unknown: skipped
  // The length 11 covers the count (2), "abc" with its length byte (4), the empty entry (1) and 中
  // with its length byte (4). Three entries are announced, but the empty one is left out of the
  // result.
  Add(b, {0, 2, 0, 11, 0, 3, 3});     // related searches, one of them empty
  AddText(b, "abc");
  Add(b, {0, 3});
  AddText(b, "中");
  Add(b, {0, 3, 0, 2, 'q', 'c'});
  Add(b, {0, 10, 0, 8, 0, 0, 0, 0, 0, 0, 1, 0});

  ComPtr<IMVData> reply = Reply(SearchSub::kFullText, b);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Value(SearchKey::kTotal), 42u);
  EXPECT_EQ(reply->Value(SearchKey::kPageId), 3u);
  ComPtr<IMVArray> ids = reply->Value(SearchKey::kMsgIds);
  ASSERT_TRUE(ids && ids->GetCount() == 2);
  UINT64 second = 0;
  ids->GetAt(1, &second);
  EXPECT_EQ(second, 9u);
  EXPECT_EQ(reply->Value(SearchKey::kParticiple), u"中 文");
  EXPECT_EQ(Texts(reply.get(), SearchKey::kRelated), (std::vector<std::u16string>{u"abc", u"中"}));
  EXPECT_EQ(reply->Value(SearchKey::kQc), u"qc");
  EXPECT_EQ(reply->Value(SearchKey::kTotalBeforeDup), 256u);
}

TEST(SearchCodec, AUserSearchReplyReadsUinsAndItsOwnExtensionFormAndItsErrorCode) {
  MVBuffer b = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  b.insert(b.end(), 16, 0);
  Add(b, {0, 1, 0, 0, 0x27, 0x12});
  // Three items with the ids 1, 5 and 3. Id 5 is neither the participle nor the qc text, and the
  // reply is expected to have kOther set, where the full-text reply above merely skips its unknown
  // item.
  Add(b, {0, 3, 0, 1, 0, 1, 'p', 0, 5, 0, 1, 0xEE, 0, 3, 0, 2, 'q', 'c'});
  ComPtr<IMVData> reply = Reply(SearchSub::kUsers, b);
  ComPtr<IMVArray> uins = reply->Value(SearchKey::kUins);
  ASSERT_TRUE(uins && uins->GetCount() == 1);
  DWORD uin = 0;
  uins->GetAt(0, &uin);
  EXPECT_EQ(uin, 10002u);
  EXPECT_EQ(reply->Value(SearchKey::kParticiple), u"p");
  EXPECT_EQ(reply->Value(SearchKey::kQc), u"qc");
  EXPECT_TRUE(reply->Value(SearchKey::kOther));

  // With a result other than 0 the body is just a text with a one-byte length, which lands in
  // kErrorCode for this sub command.
  ComPtr<IMVData> refused = Reply(SearchSub::kUsers, {2, 2, 'e', '1'});
  EXPECT_EQ(refused->Value(CmdKey::kResult), 2);
  EXPECT_EQ(refused->Value(SearchKey::kErrorCode), u"e1");
}

TEST(SearchCodec, RepliesOfTheOtherLayoutsRead) {
  MVBuffer smart = {0, 1, 't'};
  smart.insert(smart.end(), 16, 0);
  // Prompts have one-byte lengths behind a two-byte count, unlike the strings of a record change,
  // whose lengths take two bytes.
  Add(smart, {0, 2, 1, 'a', 3});
  AddText(smart, "中");
  EXPECT_EQ(Texts(Reply(SearchSub::kSchoolCompany, smart).get(), SearchKey::kPrompts),
            (std::vector<std::u16string>{u"a", u"中"}));

  MVBuffer topics = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  topics.insert(topics.end(), 16, 0);
  // No ids, then one item: id 4, length 2 and the bytes 0xA and 0xB. Topic replies hand such items
  // on as records with their id and raw value.
  Add(topics, {0, 0, 0, 1, 0, 4, 0, 2, 0xA, 0xB});
  ComPtr<IMVArray> other = Reply(SearchSub::kTopics, topics)->Value(SearchKey::kOther);
  ComPtr<IMVData> item;
  ASSERT_TRUE(other && other->GetAt(0, &item));
  EXPECT_EQ(item->Value(Key<WORD>(u"wFieldID")), 4);
  EXPECT_EQ(item->Value(Key<MVBuffer>(u"buffFieldValue")), (MVBuffer{0xA, 0xB}));

  // The total of 2 is larger than the count of 1 that precedes the record: dwAllRecordNum is read
  // from its own field, not worked out from the records in this reply.
  MVBuffer fetched = {0, 0, 1, 0, 0, 0, 9, 1, 0, 0, 0, 2, 0, 1, 0, 2, 'h', 'i', 0, 0, 0, 5, 0, 0, 0, 0};
  fetched.insert(fetched.end(), 8, 0);
  Add(fetched, {0, 0});
  ComPtr<IMVData> reply = Reply(SearchSub::kRecordFetch, fetched);
  EXPECT_EQ(reply->Value(Key<DWORD>(u"dwAllRecordNum")), 2u);
  ComPtr<IMVArray> records = reply->Value(SearchKey::kRecords);
  ASSERT_TRUE(records && records->GetAt(0, &item));
  EXPECT_EQ(item->Value(Key<std::u16string>(u"wstrValue")), u"hi");
  EXPECT_EQ(item->Value(Key<DWORD>(u"dwUpdateTime")), 5u);

  EXPECT_EQ(Reply(SearchSub::kRecordChange, {1, 3, 'b', 'a', 'd'})->Value(SearchKey::kError), u"bad");
}

TEST(SearchCodec, AReplyThatBreaksOffReachesTheJobAsARefusalWithNoBodyFields) {
  MVBuffer whole = {0, 0, 0, 0, 42, 2, '1', '0', 0, 0, 0, 3, 1};
  whole.insert(whole.end(), 16, 0);
  // The participle announces 3 bytes and has 1. By then the total and the id 7 are complete, so
  // the last cut shows that fields read before the break are dropped as well.
  Add(whole, {0, 1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 1, 0, 1, 0, 3, 'a'});  // the participle is cut
  // The cuts fall on an empty body, inside the four bytes of the total, inside the 16-byte block
  // that starts at 13, and at the short participle. Reply expects S_OK for each, so a break is
  // told by kResult and not by the return value.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{20}, whole.size()}) {
    ComPtr<IMVData> reply = Reply(SearchSub::kFullText, MVBuffer(whole.begin(), whole.begin() + cut));
    ASSERT_TRUE(reply) << cut;
    EXPECT_EQ(reply->Value(CmdKey::kResult), kResultMissing) << cut;
    EXPECT_EQ(reply->Value(CmdKey::kSubCmd), SearchSub::kFullText) << cut;
    EXPECT_EQ(nullptr, reply->Find(SearchKey::kTotal.name)) << cut;
    EXPECT_FALSE(reply->Value(SearchKey::kMsgIds)) << cut;
  }
}

}  // namespace
