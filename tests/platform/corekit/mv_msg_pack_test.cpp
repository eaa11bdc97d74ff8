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

std::u16string TextOf(IMVMsgPack* pack, DWORD index) {
  ComPtr<IMVMsgElement> el;
  if (FAILED(pack->GetElement(index, el.Put()))) return u"<none>";
  std::u16string s;
  el.As<IMVMsgTextElement>()->GetText(&s);
  return s;
}

// A pack made with its text answers as one built element by element: same elements,
// same saved form, and further elements follow the text.
TEST(MVMsgPack, APackMadeWithItsTextActsAsOneBuiltByHand) {
  const std::u16string text = u"see @bencole \u4E16\u754C";
  auto built = Util::Msg::CreateMsgPack();
  ComPtr<IMVMsgElement> el;
  ASSERT_EQ(built->AddElement(kMsgElementText, el.Put()), S_OK);
  el.As<IMVMsgTextElement>()->SetText(text);
  MVBuffer built_bytes;
  ASSERT_EQ(built->SaveToBuffer(&built_bytes), S_OK);

  auto made = Util::Msg::CreateTextMsgPack(text);
  EXPECT_EQ(made->GetElementCount(), 1u);
  EXPECT_EQ(made->GetElementKind(0), kMsgElementText);
  EXPECT_EQ(made->GetElementKind(1), 0u);
  MVBuffer made_bytes;
  ASSERT_EQ(made->SaveToBuffer(&made_bytes), S_OK);
  EXPECT_EQ(made_bytes, built_bytes);

  // The element handed out is the pack's own: a change to it is saved.
  ComPtr<IMVMsgElement> first, again;
  ASSERT_EQ(made->GetElement(0, first.Put()), S_OK);
  ASSERT_EQ(made->GetElement(0, again.Put()), S_OK);
  EXPECT_EQ(first.get(), again.get());
  first.As<IMVMsgTextElement>()->SetText(u"changed");
  auto back = Util::Msg::CreateMsgPack();
  ASSERT_EQ(made->SaveToBuffer(&made_bytes), S_OK);
  ASSERT_EQ(back->LoadFromBuffer(made_bytes.data(), made_bytes.size()), S_OK);
  EXPECT_EQ(TextOf(back.get(), 0), u"changed");

  // Before any element is asked for: an added element comes after the text.
  auto grown = Util::Msg::CreateTextMsgPack(text);
  ASSERT_EQ(grown->AddElement(kMsgElementText, nullptr), S_OK);
  EXPECT_EQ(grown->GetElementCount(), 2u);
  EXPECT_EQ(TextOf(grown.get(), 0), text);
  EXPECT_EQ(TextOf(grown.get(), 1), u"");

  // Emptied, or replaced by a saved form, the text is gone.
  auto emptied = Util::Msg::CreateTextMsgPack(text);
  emptied->RemoveAll();
  EXPECT_EQ(emptied->GetElementCount(), 0u);
  EXPECT_EQ(emptied->GetElementKind(0), 0u);
  EXPECT_EQ(emptied->GetElement(0, el.Put()), E_INVALIDARG);
  auto replaced = Util::Msg::CreateTextMsgPack(text);
  ASSERT_EQ(replaced->LoadFromBuffer(made_bytes.data(), made_bytes.size()), S_OK);
  EXPECT_EQ(replaced->GetElementCount(), 1u);
  EXPECT_EQ(TextOf(replaced.get(), 0), u"changed");
  EXPECT_EQ(replaced->LoadFromBuffer(made_bytes.data(), 3), E_INVALIDARG);
  EXPECT_EQ(TextOf(replaced.get(), 0), u"changed") << "a damaged form changes nothing";
}

}  // namespace
