// The tag codec on bytes: request bodies as the server reads them, reply bodies
// with their detail levels and content TLVs, and replies that break off.

#include "discover/api/tag_codec.h"

#include <gtest/gtest.h>

#include "net/api/cmd_data.h"
#include "net/api/request_keys.h"

namespace {

constexpr std::size_t kHeader = 12;

ComPtr<IMVData> Request(WORD sub) {
  ComPtr<IMVData> r;
  EXPECT_TRUE(Util::SkribCommon::CreateCmdData(0x165, sub, r.Put(), nullptr));
  return r;
}

MVBuffer Coded(IMVData* request) {
  ComPtr<ICmdCodec> codec;
  EXPECT_EQ(CreateTagCodec(codec.Put()), S_OK);
  MVBuffer out;
  EXPECT_EQ(codec->CodeMVData(request, &out), S_OK);
  return out;
}

MVBuffer Body(IMVData* request) {
  MVBuffer out = Coded(request);
  return out.size() >= kHeader ? MVBuffer(out.begin() + kHeader, out.end()) : MVBuffer();
}

ComPtr<IMVData> Reply(WORD sub, const MVBuffer& body) {
  MVBuffer bytes = {static_cast<BYTE>(sub >> 8), static_cast<BYTE>(sub), 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  bytes.insert(bytes.end(), body.begin(), body.end());
  ComPtr<ICmdCodec> codec;
  EXPECT_EQ(CreateTagCodec(codec.Put()), S_OK);
  ComPtr<IMVData> reply;
  EXPECT_EQ(codec->DecodeBuffer(bytes.data(), bytes.size(), reply.Put(), nullptr), S_OK);
  return reply;
}

void Add(MVBuffer& b, std::initializer_list<BYTE> bytes) { b.insert(b.end(), bytes); }
void AddText(MVBuffer& b, std::string_view utf8) { b.insert(b.end(), utf8.begin(), utf8.end()); }
void AddZeros(MVBuffer& b, std::size_t n) { b.insert(b.end(), n, 0); }

ComPtr<IMVData> At(IMVDataRead* r, const Key<ComPtr<IMVArray>>& key, DWORD i) {
  ComPtr<IMVArray> a = r->Value(key);
  ComPtr<IMVData> item;
  if (a) a->GetAt(i, &item);
  return item;
}

DWORD CountOf(IMVDataRead* r, const Key<ComPtr<IMVArray>>& key) {
  ComPtr<IMVArray> a = r->Value(key);
  return a ? a->GetCount() : 0;
}

// The TLVs after the fixed part of an add request: the body by the tag text, the
// others by their own fields.
TEST(TagCodec, AnAddRequestCarriesOnlyTheTlvsWhoseFieldsAreThere) {
  ComPtr<IMVData> r = Request(TagSub::kAdd);
  r->Set(TagKey::kFromUin, DWORD{7});
  r->Set(TagKey::kToUin, DWORD{7});
  r->Set(TagKey::kReserved, MVBuffer(kTagReserveBytes, 0));
  r->Set(TagKey::kFlag, DWORD{1});
  r->Set(TagKey::kReserveTlv, MVBuffer(kTagBodyReserveBytes, 0));
  r->Set(TagKey::kContent, std::u16string(u"茶"));
  r->Set(TagKey::kJumpUrl, std::u16string(u"j"));

  MVBuffer want = {0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 0};
  AddZeros(want, kTagReserveBytes);
  Add(want, {0, 2, 0, 2, 0, 53});
  Add(want, {0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 1, 0});
  AddZeros(want, kTagBodyReserveBytes);
  Add(want, {3});
  AddText(want, "茶");
  Add(want, {0, 103, 0, 1, 'j'});
  EXPECT_EQ(Body(r.get()), want);

  // Without the text there is no body; an empty text is a body that ends with its zero length.
  ComPtr<IMVData> described = Request(TagSub::kAdd);
  described->Set(TagKey::kDescription, std::u16string(u"d"));
  MVBuffer tail = Body(described.get());
  ASSERT_GE(tail.size(), 7u);
  EXPECT_EQ(MVBuffer(tail.end() - 7, tail.end()), (MVBuffer{0, 1, 0, 101, 0, 1, 'd'}));

  ComPtr<IMVData> empty = Request(TagSub::kAdd);
  empty->Set(TagKey::kContent, std::u16string());
  MVBuffer body = Body(empty.get());
  ASSERT_FALSE(body.empty());
  EXPECT_EQ(body.back(), 0);
  EXPECT_EQ(body[12], 0);
  EXPECT_EQ(body[13], 1);  // one TLV
}

TEST(TagCodec, ListAndContentRequestsCarryEveryFieldInOrder) {
  ComPtr<IMVData> list = Request(TagSub::kTagList);
  list->Set(TagKey::kToUin, DWORD{0x01020304});
  list->Set(TagKey::kFromIndex, WORD{20});
  list->Set(TagKey::kDetailLevel, BYTE{1});
  list->Set(TagKey::kReserveGetReceive, MVBuffer(kTagListReserveBytes, 0));
  list->Set(TagKey::kReserved, MVBuffer(kTagReserveBytes, 0));
  list->Set(TagKey::kReserveAuto, MVBuffer());
  MVBuffer want = {1, 2, 3, 4, 0, 20, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  AddZeros(want, kTagListReserveBytes + kTagReserveBytes);
  Add(want, {0, 0});
  EXPECT_EQ(Body(list.get()), want);

  ComPtr<IMVData> users = Request(TagSub::kUsersTagLists);
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(DWORD{5});
  uins->Append(DWORD{7});
  users->Set(TagKey::kUins, uins);
  users->Set(TagKey::kCountPerUin, WORD{3});
  users->Set(TagKey::kDetailLevel, BYTE{1});
  users->Set(TagKey::kReserve8, MVBuffer(kTagListReserveBytes, 0));
  users->Set(TagKey::kReserved, MVBuffer(kTagReserveBytes, 0));
  want = {0, 2, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  AddZeros(want, kTagListReserveBytes + kTagReserveBytes);
  Add(want, {0, 0});
  EXPECT_EQ(Body(users.get()), want);

  ComPtr<IMVData> contents = Request(TagSub::kContents);
  contents->Set(TagKey::kReserved, MVBuffer(kTagReserveBytes, 0));
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  ComPtr<IMVData> item = Util::Data::CreateMVData();
  item->Set(TagKey::kTagUin, DWORD{0});
  item->Set(TagKey::kTagId, UINT64{0x0102030405060708});
  items->Append(item);
  contents->Set(TagKey::kTagInfo, items);
  ComPtr<IMVArray> fields = Util::Data::CreateMVArray();
  fields->Append(WORD{1});
  contents->Set(TagKey::kFieldIds, fields);
  want.clear();
  AddZeros(want, kTagReserveBytes);
  Add(want, {0, 1, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 0, 1});
  EXPECT_EQ(Body(contents.get()), want);

  // A sub-command the codec does not know goes out as the header alone.
  EXPECT_EQ(Coded(Request(0xf7ff).get()).size(), kHeader);
}

TEST(TagCodec, ListRepliesAreReadByTheirDetailLevel) {
  ComPtr<IMVData> unknown_level = Reply(TagSub::kTagList, {0, 1, 3, 0, 20, 0, 9});
  EXPECT_EQ(unknown_level->Value(TagKey::kIsOver), 1);
  EXPECT_EQ(unknown_level->Value(TagKey::kDetailLevel), 3);
  EXPECT_EQ(unknown_level->Value(TagKey::kFromIndex), 20);
  EXPECT_FALSE(unknown_level->HasField(TagKey::kListItems.name));

  // Two users: level 1 with two items of 12 bytes, level 2 with one of 28.
  MVBuffer body = {0, 0, 2};
  Add(body, {0, 0, 0, 5, 1, 1, 0, 0, 0, 2});
  Add(body, {0, 0, 0, 0, 0, 0, 0, 11, 0, 0, 0, 1});
  Add(body, {0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 2});
  Add(body, {0, 0, 0, 7, 0, 2, 0, 0, 0, 1});
  Add(body, {0, 0, 0, 0, 0, 0, 0, 13, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7});
  ComPtr<IMVData> reply = Reply(TagSub::kUsersTagLists, body);
  ASSERT_EQ(reply->Value(CmdKey::kResult), 0);
  ASSERT_EQ(CountOf(reply.get(), TagKey::kUsers), 2u);
  ComPtr<IMVData> first = At(reply.get(), TagKey::kUsers, 0);
  ComPtr<IMVData> second = At(reply.get(), TagKey::kUsers, 1);
  EXPECT_EQ(first->Value(TagKey::kTagUin), 5u);
  ASSERT_EQ(CountOf(first.get(), TagKey::kListItems), 2u);
  EXPECT_EQ(At(first.get(), TagKey::kListItems, 1)->Value(TagKey::kTagId), 12u);
  EXPECT_EQ(second->Value(TagKey::kTagUin), 7u);
  ComPtr<IMVData> full = At(second.get(), TagKey::kListItems, 0);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->Value(TagKey::kTagId), 13u);
  EXPECT_EQ(full->Value(Key<DWORD>(u"dwAllCommentNum")), 7u);

  // A user at a level of no known form: each counted item is an empty record, while the bytes left could hold
  // that many; a count they could not hold even in the smallest form is a malformed reply, not 65,535 records.
  MVBuffer odd = {0, 0, 1};
  Add(odd, {0, 0, 0, 8, 1, 3, 0, 0, 0, 2});
  AddZeros(odd, 24);
  ComPtr<IMVData> kept = Reply(TagSub::kUsersTagLists, odd);
  ASSERT_EQ(CountOf(kept.get(), TagKey::kUsers), 1u);
  EXPECT_EQ(CountOf(At(kept.get(), TagKey::kUsers, 0).get(), TagKey::kListItems), 2u);
  odd[11] = 0xFF;  // the item count
  odd[12] = 0xFF;
  ComPtr<IMVData> flood = Reply(TagSub::kUsersTagLists, odd);
  EXPECT_EQ(flood->Value(CmdKey::kResult), kResultMissing);
  EXPECT_FALSE(flood->HasField(TagKey::kUsers.name));

  // A refusal carries nothing but its result.
  ComPtr<IMVData> refused = Reply(TagSub::kDelete, {5});
  EXPECT_EQ(refused->Value(CmdKey::kResult), 5);
  EXPECT_EQ(refused->GetCount(), 5u);  // the four header fields and the result
}

TEST(TagCodec, ContentRecordsPassOverUnknownTlvsByTheirLength) {
  MVBuffer content;
  Add(content, {0, 0, 0, 0, 0, 0, 0, 77, 0, 0, 0, 1, 0, 0, 0, 2, 1, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5});
  Add(content, {0, 0, 0, 9, 0, 0, 0, 6});
  AddZeros(content, kTagBodyReserveBytes);
  Add(content, {3});
  AddText(content, "茶");
  MVBuffer body = {0, 0, 1, 0, 3};
  Add(body, {0, 7, 0, 2, 0xAA, 0xBB});
  Add(body, {0, 1, 0, static_cast<BYTE>(content.size())});
  body.insert(body.end(), content.begin(), content.end());
  Add(body, {0, 101, 0, 1, 'd'});
  ComPtr<IMVData> reply = Reply(TagSub::kContents, body);
  ASSERT_EQ(CountOf(reply.get(), TagKey::kContents), 1u);
  ComPtr<IMVData> tag = At(reply.get(), TagKey::kContents, 0);
  EXPECT_EQ(tag->Value(TagKey::kTagId), 77u);
  EXPECT_EQ(tag->Value(TagKey::kStatus), 1);
  EXPECT_EQ(tag->Value(TagKey::kRefCounter), 9u);
  EXPECT_EQ(tag->Value(TagKey::kContent), u"茶");
  EXPECT_EQ(tag->Value(TagKey::kDescription), u"d");

  // Cut inside the record: the request's refusal path, not half a record.
  body.resize(body.size() - 3);
  ComPtr<IMVData> cut = Reply(TagSub::kContents, body);
  EXPECT_EQ(cut->Value(CmdKey::kResult), kResultMissing);
  EXPECT_FALSE(cut->HasField(TagKey::kContents.name));
  EXPECT_EQ(cut->Value(CmdKey::kSubCmd), TagSub::kContents);
}

}  // namespace
