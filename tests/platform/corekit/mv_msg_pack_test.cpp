#include "platform/corekit/mv_msg_pack.h"

#include <gtest/gtest.h>

namespace {

TEST(MVMsgPack, HoldsTextElementsAndSavesThem) {
  auto pack = Util::Msg::CreateMsgPack();
  ComPtr<IMVMsgElement> el;
  ASSERT_EQ(pack->AddElement(kMsgElementText, el.Put()), S_OK);
  auto text = el.As<IMVMsgTextElement>();
  ASSERT_TRUE(text);
  text->SetText(u"hello \u4E16\u754C");
  EXPECT_EQ(pack->AddElement(77, nullptr), E_INVALIDARG);
  EXPECT_EQ(pack->GetElementCount(), 1u);
  EXPECT_EQ(pack->GetElementKind(0), kMsgElementText);
  EXPECT_EQ(pack->GetElementKind(1), 0u);

  MVBuffer bytes;
  ASSERT_EQ(pack->SaveToBuffer(&bytes), S_OK);
  auto back = Util::Msg::CreateMsgPack();
  ASSERT_EQ(back->LoadFromBuffer(bytes.data(), bytes.size()), S_OK);
  ComPtr<IMVMsgElement> got;
  ASSERT_EQ(back->GetElement(0, got.Put()), S_OK);
  std::u16string s;
  got.As<IMVMsgTextElement>()->GetText(&s);
  EXPECT_EQ(s, u"hello \u4E16\u754C");

  for (std::size_t n = 0; n < bytes.size(); ++n) EXPECT_EQ(back->LoadFromBuffer(bytes.data(), n), E_INVALIDARG);
  EXPECT_EQ(back->GetElementCount(), 1u);

  // A pack stored in a record under its id, as message records carry it.
  auto rec = Util::Data::CreateMVData();
  rec->SetObject<IMVMsgPack>(u"iMsgPack", pack.get());
  EXPECT_EQ(rec->GetObject<IMVMsgPack>(u"iMsgPack").get(), pack.get());
}

}  // namespace
