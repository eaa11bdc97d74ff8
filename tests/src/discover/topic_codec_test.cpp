// The topic codec on bytes: the header with and without a scene, the topic list's
// items read field by field, and answers that go on after a refusal.

#include "discover/topics/topic_codec.h"

#include <gtest/gtest.h>

#include "core/api/scene_data.h"
#include "net/api/cmd_data.h"
#include "net/api/request_keys.h"

namespace {

// The checks are EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
// When coding fails, the test goes on with whatever is in out, and the comparison in the caller
// fails as well.
MVBuffer Coded(IMVData* request) {
  ComPtr<ICmdCodec> codec;
  EXPECT_EQ(CreateTopicCodec(codec.Put()), S_OK);
  MVBuffer out;
  EXPECT_EQ(codec->CodeMVData(request, &out), S_OK);
  return out;
}

// Decodes a body behind a header built here, with the sub command high byte first: 0xf743 becomes
// 0xf7, 0x43. The twelve bytes have the layout that the header test below expects of a request
// without a scene.
ComPtr<IMVData> Reply(WORD sub, const MVBuffer& body) {
  MVBuffer bytes = {static_cast<BYTE>(sub >> 8), static_cast<BYTE>(sub), 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  bytes.insert(bytes.end(), body.begin(), body.end());
  ComPtr<ICmdCodec> codec;
  EXPECT_EQ(CreateTopicCodec(codec.Put()), S_OK);
  ComPtr<IMVData> reply;
  EXPECT_EQ(codec->DecodeBuffer(bytes.data(), bytes.size(), reply.Put(), nullptr), S_OK);
  return reply;
}

void Add(MVBuffer& b, std::initializer_list<BYTE> bytes) { b.insert(b.end(), bytes); }

TEST(TopicCodec, TheHeaderCarriesAKnownSceneAndNoOtherKind) {
  ComPtr<IMVArray> asked = Util::Data::CreateMVArray();
  asked->Append(UINT64{7});
  // A two-byte count of 1, the eight-byte topic id 7 and the four bytes of dwReserved, all high
  // byte first.
  const MVBuffer body = {0, 1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0};
  // Both rounds fill in the same scene fields and differ in the kind alone. With 0x11 the request
  // is still coded, but none of the scene's values reach the bytes.
  for (BYTE kind : {kSceneFieldType, BYTE{0x11}}) {
    ComPtr<IMVData> scene = Util::Data::CreateMVData();
    scene->Set(SceneKey::kFieldType, kind);
    scene->Set(SceneKey::kPubFrom, DWORD{0x01020304});
    scene->Set(SceneKey::kLuerId, WORD{0x0506});
    scene->Set(SceneKey::kFakeAppId, DWORD{0x0708090A});
    ComPtr<IMVData> r;
    ASSERT_TRUE(Util::SkribCommon::CreateCmdData(0x165, TopicSub::kInfo, r.Put(), scene.get()));
    r->Set(Key<ComPtr<IMVArray>>(u"arrHtid"), asked);
    r->Set(Key<DWORD>(u"dwReserved"), DWORD{0});
    // The cookie is set but has no place in the expected bytes: it stays on this side and is not
    // sent.
    r->Set(CmdKey::kCookie, DWORD{99});
    MVBuffer want = {0xf7, 0x43, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    if (kind == kSceneFieldType) {
      // The scene's own values stand in the middle, high byte first: 0x01020304 as 1 to 4, 0x0506
      // as 5 and 6, 0x0708090A as 7 to 10.
      Add(want, {10, 0, 0x12, 0x10, 0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0});
    } else {
      Add(want, {0});
    }
    want.insert(want.end(), body.begin(), body.end());
    EXPECT_EQ(Coded(r.get()), want) << int{kind};
  }
}

TEST(TopicCodec, TopicListItemsAreReadByTypeAndAnUnknownOneIsPassedOverByItsLength) {
  MVBuffer body = {0, 0, 0, 0, 0, 1, 0, 0, 0, 15};  // result, query type, over, next position
  Add(body, {0, 1, 0, 4});                          // one topic of four items
  // An item is a two-byte type, a two-byte length and the value: type 2 with three bytes is read
  // into strDiscription.
  Add(body, {0, 2, 0, 3, 't', 'e', 'a'});
  // Type 9 is not known, so its length of 2 is what carries the reader past 0xAA, 0xBB to the next
  // item. Without that step the items behind it would be read from the wrong place.
  Add(body, {0, 9, 0, 2, 0xAA, 0xBB});
  // Of these eight bytes the first becomes cType and the second, 77, cHotValue.
  Add(body, {0, 1, 0, 8, 1, 77, 0, 0, 0, 0, 0, 0});
  // Six bytes of UTF-8 that make two characters of three bytes each.
  Add(body, {0, 3, 0, 6, 0xE7, 0xBB, 0xBF, 0xE8, 0x8C, 0xB6});
  body.insert(body.end(), 16, 0);
  Add(body, {0, 0});
  ComPtr<IMVData> reply = Reply(TopicSub::kList, body);
  EXPECT_EQ(reply->Value(CmdKey::kResult), 0);
  EXPECT_EQ(reply->Value(Key<BYTE>(u"cOver")), 1);
  EXPECT_EQ(reply->Value(Key<DWORD>(u"dwNextPos")), 15u);
  ComPtr<IMVArray> topics = reply->Value(Key<ComPtr<IMVArray>>(u"arrTopic"));
  ComPtr<IMVData> topic;
  ASSERT_TRUE(topics && topics->GetCount() == 1 && topics->GetAt(0, &topic));
  EXPECT_EQ(topic->Value(Key<std::u16string>(u"strDiscription")), u"tea");
  EXPECT_EQ(topic->Value(Key<BYTE>(u"cType")), 1);
  EXPECT_EQ(topic->Value(Key<BYTE>(u"cHotValue")), 77);
  EXPECT_EQ(topic->Value(Key<std::u16string>(u"strKeyWords")), u"绿茶");
  // The eighteen bytes behind the items are all zero, so this checks that the field is present,
  // not what it holds.
  EXPECT_TRUE(reply->HasField(u"wstrExt"));
}

TEST(TopicCodec, FieldsBeforeAPromptAreReadWhateverTheResult) {
  MVBuffer ids = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 4, 2, 0xAB, 0xCD};  // refused, end, finger, id 5, flag 4, page
  Add(ids, {2, 'n', 'o'});
  ComPtr<IMVData> refused = Reply(TopicSub::kTweetIds, ids);
  EXPECT_EQ(refused->Value(CmdKey::kResult), 1);
  EXPECT_EQ(refused->Value(Key<BYTE>(u"cEndFlag")), 1);
  EXPECT_EQ(refused->Value(Key<UINT64>(u"ddwTopicID")), 5u);
  // The page position has a length byte of 2 in front. The reader must take it in although the
  // result is a refusal, or the prompt behind it would start at the wrong byte.
  EXPECT_EQ(refused->Value(Key<MVBuffer>(u"sPageInfoBuf")), (MVBuffer{0xAB, 0xCD}));
  EXPECT_EQ(refused->Value(Key<std::u16string>(u"strPrompt")), u"no");

  // Topic information: 2 is a partial answer, 3 a refusal without a prompt.
  const MVBuffer entry = {0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 1, 'x', 0, 0, 0, 3, 0, 0, 0, 4};
  // The result byte 2 goes in front of an entry list with a count of 1: topic 9 with the
  // one-letter text "x" and two four-byte numbers, 3 and 4.
  MVBuffer partly = {2};
  partly.insert(partly.end(), entry.begin(), entry.end());
  ComPtr<IMVArray> info = Reply(TopicSub::kInfo, partly)->Value(Key<ComPtr<IMVArray>>(u"arrTopicInfo"));
  EXPECT_EQ(info ? info->GetCount() : 0u, 1u);
  ComPtr<IMVData> other = Reply(TopicSub::kInfo, {3});
  EXPECT_EQ(other->Value(CmdKey::kResult), 3);
  // Fields that were not read are absent, not empty, so HasField can tell a refusal from an answer
  // with no topics.
  EXPECT_FALSE(other->HasField(u"arrTopicInfo"));
  EXPECT_FALSE(other->HasField(u"strPrompt"));

  // A body that breaks off reaches the job as a refusal with no body fields.
  ComPtr<IMVData> cut = Reply(TopicSub::kCollectedList, {0, 0, 0});
  // Reply expects S_OK from DecodeBuffer even here, so the result value is the one sign of a cut
  // answer. Had the reader kept a zero from the body, this would pass for a success with an empty
  // list.
  EXPECT_EQ(cut->Value(CmdKey::kResult), kResultMissing);
  EXPECT_FALSE(cut->HasField(u"dwUin"));
}

}  // namespace
