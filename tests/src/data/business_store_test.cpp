// Operations content by page type: a reply's entries are kept under their type
// (and the types that share them), marked refreshed, and read back by type.

#include "data/api/business_data.h"

#include "data_world.h"

namespace data_test {
namespace {

ComPtr<IMVData> Entry(WORD type, const BYTE* value_flag, std::u16string_view element) {
  ComPtr<IMVData> entry = Util::Data::CreateMVData();
  entry->Set(BusinessKey::kDataType, type);
  if (value_flag) entry->Set(BusinessKey::kValueFlag, *value_flag);
  entry->Set(BusinessKey::kContentKey, MVBuffer{0xAB, BYTE(type)});
  ComPtr<IMVArray> elements = Util::Data::CreateMVArray();
  elements->Append(std::u16string(element));
  entry->Set(BusinessKey::kElements, elements);
  return entry;
}

class BusinessStoreTest : public DataWorldTest {
 protected:
  void Reply(DWORD flags, DWORD same, std::initializer_list<ComPtr<IMVData>> entries) {
    ComPtr<IMVData> reply = Util::Data::CreateMVData();
    reply->Set(BusinessKey::kFlags, flags);
    reply->Set(BusinessKey::kSameContent, same);
    ComPtr<IMVArray> arr = Util::Data::CreateMVArray();
    for (const auto& e : entries) arr->Append(e);
    reply->Set(BusinessKey::kEntries, arr);
    ASSERT_EQ(Center()->SetData(kStoreBusiness, kBusinessReply, reply.get()), S_OK);
  }
  std::u16string ElementOf(WORD type) {
    ComPtr<IMVData> element;
    if (FAILED(QueryBusinessDataElements(type, element.Put()))) return u"(none)";
    ComPtr<IMVArray> arr = element->Value(BusinessKey::kElements);
    std::u16string text;
    if (arr) arr->GetAt(0, &text);
    return text;
  }
};

constexpr BYTE kNew = kBusinessNewContent;
constexpr BYTE kGone = kBusinessContentGone;

TEST_F(BusinessStoreTest, ContentIsKeptUnderItsTypeAndTheTypesThatShareIt) {
  for (WORD t = kFirstBusinessPage; t <= kLastBusinessPage; ++t) EXPECT_TRUE(QueryBusinessDataFlag(t));
  // Outside 1 to 18 no type has a bit, even where the flags have every bit set.
  for (WORD t : {0, 19, 33, 0xFFFF}) EXPECT_FALSE(QueryBusinessDataFlag(t)) << t;
  Reply(0xFFFFFFFF, 0xA, {Entry(1, &kNew, u"banner")});  // bits 1 and 3: types 2 and 4
  for (WORD t : {1, 2, 4}) {
    EXPECT_EQ(ElementOf(t), u"banner") << t;
    EXPECT_TRUE(IsBusinessDataUpdated(t)) << t;
  }
  EXPECT_EQ(ElementOf(3), u"(none)");
  EXPECT_FALSE(IsBusinessDataUpdated(3));
  MVBuffer key;
  EXPECT_EQ(QueryBusinessDataKey(4, &key), S_OK);
  EXPECT_EQ(key, (MVBuffer{0xAB, 1}));

  Reply(0xFFFFFFFF, 0, {Entry(2, &kGone, u""), Entry(5, nullptr, u"ignored")});
  EXPECT_EQ(ElementOf(2), u"(none)");
  EXPECT_EQ(ElementOf(5), u"(none)");
  EXPECT_TRUE(IsBusinessDataUpdated(5));
  EXPECT_EQ(ElementOf(1), u"banner");
}

TEST_F(BusinessStoreTest, ATypeWithoutItsFlagHasNoContentEvenWhenStored) {
  Reply(0xFFFFFFFF, 0, {Entry(3, &kNew, u"tile")});
  ComPtr<IMVData> flags = Util::Data::CreateMVData();
  flags->Set(BusinessKey::kFlags, DWORD{0x1});
  Center()->SetData(kStoreBusiness, kBusinessFlags, flags.get());
  ComPtr<IMVData> element;
  EXPECT_EQ(QueryBusinessDataElements(3, element.Put()), kBusinessNotSupported);
  for (WORD t : {0, 19, 33}) EXPECT_EQ(QueryBusinessDataElements(t, element.Put()), E_INVALIDARG) << t;
  EXPECT_EQ(QueryBusinessDataElements(1, element.Put()), E_FAIL);
  ComPtr<IMVData> other;
  ASSERT_EQ(Center()->QueryData(kStoreBusiness, 7, other.Put()), S_OK);
  EXPECT_EQ(other->GetCount(), 0u);
}

TEST_F(BusinessStoreTest, StoredContentOutlivesARestart) {
  Reply(0xFFFFFFFF, 0, {Entry(6, &kNew, u"kept")});
  world_.Restart();
  EXPECT_EQ(ElementOf(6), u"kept");
  EXPECT_FALSE(IsBusinessDataUpdated(6));  // refreshed only since this start
}

}  // namespace
}  // namespace data_test
