// The named-list codec on its own: the bodies it writes and what it reads from
// replies, byte for byte.

#include <gtest/gtest.h>

#include "net/api/request_keys.h"
#include "social/api/lists/list_keys.h"
#include "social/lists/list_sender.h"

namespace {

using Lists::CSkribListCodec;

ComPtr<IMVData> Request(WORD sub) {
  ComPtr<IMVData> r = Lists::NewListRequest(sub);
  EXPECT_TRUE(r);
  return r;
}

// Codes the request and cuts off the 12 header bytes, so the tests compare only what follows. A
// missing codec, a failed call or a short result gives an empty buffer, which then fails the
// comparison.
MVBuffer Body(IMVData* request) {
  ComPtr<ICmdCodec> codec;
  CSkribListCodec::Create(codec.Put());
  MVBuffer bytes;
  if (!codec || FAILED(codec->CodeMVData(request, &bytes)) || bytes.size() < 12) return {};
  return MVBuffer(bytes.begin() + 12, bytes.end());
}

// Puts a 12-byte header before the body, with the sub command in the first two bytes, high byte
// first: 0x0126 becomes 01 26. Both helpers create a new codec each time, so no state passes
// between calls.
ComPtr<IMVData> Decode(WORD sub, MVBuffer body) {
  MVBuffer bytes = {static_cast<BYTE>(sub >> 8), static_cast<BYTE>(sub), 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  bytes.insert(bytes.end(), body.begin(), body.end());
  ComPtr<ICmdCodec> codec;
  CSkribListCodec::Create(codec.Put());
  ComPtr<IMVData> out;
  EXPECT_TRUE(codec && SUCCEEDED(codec->DecodeBuffer(bytes.data(), bytes.size(), out.Put(), nullptr)));
  return out;
}

// Gives a null pointer when the record, the array or the entry is absent, so a test can assert on
// one result.
ComPtr<IMVData> At(IMVData* record, const Key<ComPtr<IMVArray>>& key, DWORD index) {
  ComPtr<IMVArray> array;
  ComPtr<IMVData> item;
  if (record && record->Get(key, &array) && array) array->GetAt(index, &item);
  return item;
}

MVBuffer Concat(std::initializer_list<MVBuffer> parts) {
  MVBuffer out;
  for (const MVBuffer& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Both 32-bit halves are non-zero, so an id cut short or with its halves swapped shows up in the
// bytes.
const MVBuffer kListId = {0, 0, 0, 1, 0, 0, 0, 7};  // 0x100000007

TEST(ListCodec, CreateWritesOnlyThePresentFieldsInTheirFixedOrder) {
  ComPtr<IMVData> r = Request(Lists::kSubCreate);
  r->Set(ListKey::kListName, std::u16string(u"ab"));
  r->Set(ListKey::kStatus, DWORD{1});
  r->Set(ListKey::kPrivateList, BOOL{TRUE});  // not a wire field
  // After four zero bytes comes the count 2, then for each field a two-byte id, a two-byte length
  // and the text. The status (0x3a9f, 15007) comes before the name (0x61a9, 25001) although the
  // name was set first, and the private flag is not counted.
  EXPECT_EQ(Body(r.get()), (MVBuffer{0, 0, 0, 0, 2, 0x3a, 0x9f, 0, 1, '1', 0x61, 0xa9, 0, 2, 'a', 'b'}));
}

TEST(ListCodec, ModifyWritesTheListTwelveZerosAndTheStatusAsText) {
  ComPtr<IMVData> r = Request(Lists::kSubModify);
  r->Set(ListKey::kListId, UINT64{0x100000007});
  r->Set(ListKey::kStatus, DWORD{0});
  r->Set(ListKey::kListDesc, std::u16string(u"\u540d"));
  // A status of 0 is written as the text "0", since presence decides and not the value. The length
  // 3 of the description counts UTF-8 bytes: the single character U+540D becomes e5 90 8d.
  EXPECT_EQ(Body(r.get()),
            Concat({kListId, MVBuffer(12, 0), {2, 0x3a, 0x9f, 0, 1, '0', 0x61, 0xaa, 0, 3, 0xe5, 0x90, 0x8d}}));
}

TEST(ListCodec, AFieldChangeOf256EntriesWritesNoCountAndNoEntries) {
  // The count takes one byte. 1 gives the count, the id 15008 (0x3aa0) and the value 3 in four
  // bytes, with no length between them; 256 has a low byte of 0, and the body ends after the
  // option byte.
  for (DWORD n : {1u, 256u}) {
    ComPtr<IMVData> r = Request(Lists::kSubChangeField);
    r->Set(ListKey::kListId, UINT64{0x100000007});
    r->Set(ListKey::kOptType, BYTE{2});
    ComPtr<IMVArray> changes = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<IMVData> c = Util::Data::CreateMVData();
      c->Set(ListKey::kFieldId, WORD{15008});
      c->Set(ListKey::kFieldValue, DWORD{3});
      changes->Append(c);
    }
    r->Set(ListKey::kFieldInfo, changes);
    MVBuffer head = Concat({kListId, MVBuffer(12, 0), {2}});
    EXPECT_EQ(Body(r.get()), n == 1 ? Concat({head, {1, 0x3a, 0xa0, 0, 0, 0, 3}}) : head) << n;
  }
}

TEST(ListCodec, TheMessagesRequestCarriesEachListAsABlockAndNoCount) {
  ComPtr<IMVData> r = Request(Lists::kSubMessages);
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  ids->Append(UINT64{0x100000007});
  ids->Append(UINT64{9});
  r->Set(ListKey::kListIds, ids);
  r->Set(ListKey::kMsgPageFlag, BYTE{1});
  r->Set(ListKey::kItemCount, WORD{15});
  r->Set(ListKey::kMsgTime, DWORD{0x01020304});
  r->Set(ListKey::kMsgId, UINT64{5});
  const MVBuffer body = Body(r.get());
  // 8 bytes stand before the lists, each list takes 12 (a four-byte length of 8, then the id), and
  // 30 bytes follow: 62 in all for two lists.
  ASSERT_EQ(body.size(), 38u + 2 * 12);
  EXPECT_EQ(MVBuffer(body.begin() + 8, body.begin() + 32),
            Concat({{0, 0, 0, 8}, kListId, {0, 0, 0, 8}, {0, 0, 0, 0, 0, 0, 0, 9}}));
  // The tail holds four zeros, the page flag 1, the item count 15 in two bytes, the time, the
  // message id in eight bytes and eleven zeros.
  EXPECT_EQ(MVBuffer(body.begin() + 32, body.end()),
            Concat({{0, 0, 0, 0, 1, 0, 15, 1, 2, 3, 4}, {0, 0, 0, 0, 0, 0, 0, 5}, MVBuffer(11, 0)}));

  // Taking the lists away also drops the flag, count, time and message id from the body, though
  // they are still set in the request.
  r->Remove(ListKey::kListIds.name);
  EXPECT_EQ(Body(r.get()).size(), 8u) << "without lists only the uin and two words";
}

TEST(ListCodec, ListAttributesSkipUnknownIdsAndReadNumbersFromText) {
  // Each attribute carries its length, which is how the decoder steps over ids it does not know
  // and still finds the next one. The two skipped entries stand first, so a wrong step would spoil
  // all that follows.
  const MVBuffer body =
      Concat({{0, 0, 1}, kListId, MVBuffer(8, 0), {5,    0x3a, 0x9a, 0, 1,    '9',            // 15002: not a field
                                                   0x75, 0x30, 0,    2, 'x',  'y',            // 30000: not a field
                                                   0x3a, 0x9b, 0,    2, '4',  '2',            // members
                                                   0x3a, 0x9c, 0,    0,                       // followers, empty
                                                   0x61, 0xa9, 0,    3, 0xe5, 0x90, 0x8d}});  // name
  ComPtr<IMVData> reply = Decode(Lists::kSubListInfo, body);
  ComPtr<IMVData> list = At(reply.get(), ListKey::kListInfo, 0);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Value(ListKey::kListId), UINT64{0x100000007});
  EXPECT_EQ(list->Value(ListKey::kUserCount), 42u);
  // The fallback 7 tells an empty text that was read as 0 from a field that was never set.
  EXPECT_EQ(list->Value(ListKey::kFansCount, DWORD{7}), 0u);
  EXPECT_EQ(list->Value(ListKey::kListName), u"\u540d");
  // The four are the id, the two counts and the name: skipped attributes leave no trace in the
  // record.
  EXPECT_EQ(list->GetCount(), 4u);

  EXPECT_EQ(Decode(Lists::kSubListInfo, {0, 5})->Value(CmdKey::kResult), 5) << "the inner result stands";
}

TEST(ListCodec, UserCountsKeepTheLow32BitsOfTheUin) {
  // The eight uin bytes are 0x0000000100002711; dropping the upper half leaves 0x2711, which is
  // 10001.
  const MVBuffer body = Concat({{0, 0, 1},
                                {0, 0, 0, 1, 0, 0, 0x27, 0x11},
                                MVBuffer(8, 0),
                                {2, 0x2a, 0xfb, 0, 1, '3', 0x2a, 0xf9, 0, 2, '1', '0'}});
  ComPtr<IMVData> user = At(Decode(Lists::kSubUserCounts, body).get(), ListKey::kUsers, 0);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->Value(ListKey::kUin), 10001u);
  EXPECT_EQ(user->Value(ListKey::kUserInCount), 3u);
  EXPECT_EQ(user->Value(ListKey::kUserFollowCount), 10u);
  // A count the reply does not mention stays absent and is not set to 0.
  EXPECT_FALSE(user->HasField(ListKey::kUserCreateCount.name));
}

TEST(ListCodec, PagesAndFollowRepliesWithoutEntriesCarryNoArrayButMessagesDo) {
  ComPtr<IMVData> members = Decode(Lists::kSubMembers, Concat({{0}, kListId, {0, 0, 0, 0}}));
  EXPECT_EQ(members->Value(ListKey::kListId), UINT64{0x100000007});
  EXPECT_FALSE(members->HasField(ListKey::kUsers.name));
  EXPECT_FALSE(Decode(Lists::kSubFollow, {0, 0})->HasField(ListKey::kListIds.name));

  // The second byte is the state: 1 means more messages may follow and 2 that the data is over.
  // The array is there in both cases, so readers of a messages reply can count it without first
  // testing for it.
  for (BYTE state : {1, 2}) {
    ComPtr<IMVData> msgs = Decode(Lists::kSubMessages, {0, state, 0, 0});
    ComPtr<IMVArray> array;
    ASSERT_TRUE(msgs->Get(ListKey::kMsgInfo, &array) && array);
    EXPECT_EQ(array->GetCount(), 0u);
    EXPECT_EQ(msgs->Value(ListKey::kDataOver), state == 2 ? TRUE : FALSE);
  }
}

TEST(ListCodec, ARefusedCreateNamesTheFieldsAndOtherFailuresCarryNothing) {
  // The first byte is the result 93, then come a count of 2 and the two-byte field ids 25001 and
  // 25002.
  ComPtr<IMVData> refused = Decode(Lists::kSubCreate, {93, 2, 0x61, 0xa9, 0x61, 0xaa});
  ComPtr<IMVArray> fields;
  ASSERT_TRUE(refused->Get(ListKey::kFields, &fields) && fields);
  EXPECT_EQ(fields->GetCount(), 2u);
  WORD first = 0;
  fields->GetAt(0, &first);
  EXPECT_EQ(first, 25001);
  // The bytes after result 98 would make a list id of 1 if read like a success, so this shows they
  // are left alone.
  ComPtr<IMVData> too_many = Decode(Lists::kSubCreate, {98, 0, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_FALSE(too_many->HasField(ListKey::kFields.name));
  EXPECT_FALSE(too_many->HasField(ListKey::kListId.name));
  // With result 0 the list id is read and the two spare bytes behind it do no harm.
  EXPECT_EQ(Decode(Lists::kSubCreate, Concat({{0}, kListId, {9, 9}}))->Value(ListKey::kListId), UINT64{0x100000007});
}

}  // namespace
