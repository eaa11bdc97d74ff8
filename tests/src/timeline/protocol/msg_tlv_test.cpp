// The message TLV form in both directions, on hand-made bytes.

#include <gtest/gtest.h>

#include <string>

#include "platform/corekit/codec/mv_comm_pack.h"
#include "platform/corekit/mv_msg_pack.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/api/msg_tlv.h"

namespace {

using namespace MsgRecKey;

ComPtr<IMVData> Read(WORD type, const MVBuffer& value) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  EXPECT_TRUE(MsgTlv::ReadTlv(type, value.data(), value.size(), r.get()));
  return r;
}

MVBuffer SourceValue(DWORD pub_from, const std::string& block) {
  CMVCommPack v;
  v.AddDWord(pub_from);
  v.AddZeros(12);
  v.AddByte(static_cast<BYTE>(block.size()));
  v.AddBuf(reinterpret_cast<const BYTE*>(block.data()), block.size());
  return v.TakeData();
}

TEST(MsgTlvTest, SourceBlockGivesTextAndLinkOnlyWhenItsLayoutHolds) {
  struct Case {
    std::string block;
    bool stored;
    std::u16string text, link;
  } cases[] = {
      {"src\x09\x0apage12", true, u"src", u"http://page12"},
      {"src\x09\x0apg12", true, u"src", u"pg12"},
      {"src\x09\x0a"
       "a.http:x",
       true, u"src", u"a.http:x"},
      {"src\x09\x0ahttps://a.b", true, u"src", u"https://a.b"},
      {"src\x09x\x0apage12", false, u"", u""},
      {"\xff\xfe\x09\x0apage12", false, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    ComPtr<IMVData> r = Read(MsgTlv::kTlvSource, SourceValue(77, c.block));
    EXPECT_EQ(r->Value(kPubFrom), 77u);
    EXPECT_EQ(r->HasField(kSourceText.name) != FALSE, c.stored);
    EXPECT_EQ(r->Value(kSourceText), c.text);
    EXPECT_EQ(r->Value(kSourceUrl), c.link);
  }
}

TEST(MsgTlvTest, ShortValuesLeaveZerosAndNestedPraisesTakeOnlyTheirType) {
  ComPtr<IMVData> head = Read(MsgTlv::kTlvHead, {0, 0, 0, 0, 0, 0, 1, 2});
  EXPECT_EQ(head->Value(kTweetId), 0x102u);
  EXPECT_TRUE(head->HasField(kAccessLevel.name) != FALSE);
  EXPECT_EQ(head->Value(kTime), 0u);
  EXPECT_EQ(head->Value(kSenderUin, DWORD{9}), 0u);

  // Nested type 5 holds 9, type 7 holds 4.
  ComPtr<IMVData> praises = Read(MsgTlv::kTlvPraises, {0, 2, 0, 5, 0, 4, 0, 0, 0, 9, 0, 7, 0, 4, 0, 0, 0, 4});
  EXPECT_EQ(praises->Value(kPraiseCount), 4u);
  EXPECT_EQ(praises->GetCount(), 1u);

  ComPtr<IMVData> pictures = Read(MsgTlv::kTlvPictures, {0});
  ComPtr<IMVArray> items;
  ASSERT_TRUE(pictures->Get(MsgRecKey::kPictures, &items) && items);
  EXPECT_EQ(items->GetCount(), 0u);

  ComPtr<IMVData> text = Read(MsgTlv::kTlvText, {'h', 'i', 0xc3, 0xa9});
  ComPtr<IMVMsgPack> pack = text->GetObject<IMVMsgPack>(kMsgPack);
  ASSERT_TRUE(pack);
  ComPtr<IMVMsgElement> element;
  ASSERT_EQ(pack->GetElement(0, element.Put()), S_OK);
  std::u16string got;
  element.As<IMVMsgTextElement>()->GetText(&got);
  EXPECT_EQ(got, u"hi\u00e9");

  EXPECT_FALSE(MsgTlv::ReadTlv(MsgTlv::kTlvHead, nullptr, 0, nullptr));
  ComPtr<IMVData> unknown = Read(2, {1, 2, 3, 4});
  EXPECT_EQ(unknown->GetCount(), 0u);
}

TEST(MsgTlvTest, PublishBodyHoldsOnlyTheTlvsWhoseFieldsAreThereInOrder) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(Key<DWORD>(u"dwSeq"), DWORD{0x01020304});
  r->Set(kType, BYTE{1});
  r->Set(kContentType, BYTE{4});
  r->Set(kFrom, BYTE{0});
  r->Set(kAccessLevel, BYTE{0});
  r->Set(kRootId, UINT64{5});  // the rest of the relation is missing: no TLV 10
  r->Set(kPictures, Util::Data::CreateMVArray());
  r->Set(kContent, std::u16string(u"\u00e9"));
  const MVBuffer body = MsgTlv::PublishBody(r.get());
  const MVBuffer want = {1,    2,    3, 4, 0,    3,           // seq, 3 TLVs
                         0,    2,    0, 4, 1,    4,    0, 0,  // head
                         0x4e, 0x21, 0, 2, 0xc3, 0xa9,        // text in UTF-8
                         0x4e, 0x25, 0, 1, 0};                // no pictures
  EXPECT_EQ(body, want);

  r->Remove(kContent.name);
  EXPECT_EQ(MsgTlv::WritePublishTlvs(r.get()).size(), 2u);
}

}  // namespace
