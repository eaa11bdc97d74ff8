#include "net/api/record_helpers.h"

#include <gtest/gtest.h>

namespace {

ComPtr<IMVArray> Updated(std::initializer_list<std::pair<WORD, MVBuffer>> fields) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  out->Append(WORD{7});  // not a record: passed over
  for (const auto& [id, value] : fields) {
    ComPtr<IMVData> f = Util::Data::CreateMVData();
    f->Set(UpdatedKey::kFieldId, id);
    f->Set(UpdatedKey::kValue, value);
    out->Append(f);
  }
  return out;
}

TEST(RecordHelpers, UpdatedValuesAreReadFromTheFirstFieldOfTheirId) {
  ComPtr<IMVArray> fields = Updated({{1, {'h', 0xC3, 0xA9}}, {2, {0x12, 0x34}}, {1, {'x'}}, {3, {0, 0, 1, 2, 9}}});
  CMVBuffer buf;
  CMVBSTR str;
  DWORD num = 0;
  ASSERT_TRUE(Util::SkribCommon::GetUpdatedValue_Buf(fields.get(), 1, buf));
  EXPECT_EQ(buf.bytes(), (MVBuffer{'h', 0xC3, 0xA9}));
  ASSERT_TRUE(Util::SkribCommon::GetUpdatedValue_Str(fields.get(), 1, str));
  EXPECT_EQ(str.View(), u"hé");
  // A two-byte value reads as four with zeros added.
  ASSERT_TRUE(Util::SkribCommon::GetUpdatedValue_DWord(fields.get(), 2, num));
  EXPECT_EQ(num, 0x12340000u);
  ASSERT_TRUE(Util::SkribCommon::GetUpdatedValue_DWord(fields.get(), 3, num));
  EXPECT_EQ(num, 0x102u);
  EXPECT_FALSE(Util::SkribCommon::GetUpdatedValue_Buf(fields.get(), 9, buf));
  EXPECT_FALSE(Util::SkribCommon::GetUpdatedValue_DWord(nullptr, 1, num));
  EXPECT_EQ(num, 0x102u);
}

TEST(RecordHelpers, BirthDatesInEitherByteOrder) {
  const DWORD birth = 2012u << 16 | 10u << 8 | 31u;
  for (auto [value, network] : {std::pair{birth, FALSE}, std::pair{__builtin_bswap32(birth), TRUE}}) {
    ComPtr<IMVData> r = Util::Data::CreateMVData();
    SKNetwork::API::DeodeBirth(value, r.get(), network);
    EXPECT_EQ(r->Value(BirthKey::kYear), 2012);
    EXPECT_EQ(r->Value(BirthKey::kMonth), 10);
    EXPECT_EQ(r->Value(BirthKey::kDay), 31);
  }
  SKNetwork::API::DeodeBirth(birth, nullptr, FALSE);
}

TEST(RecordHelpers, ArrayEdits) {
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  for (const char16_t* id : {u"Ann", u"bob", u"ANN", u"Cy"}) ids->Append(std::u16string(id));
  IMVArray* raw = nullptr;
  ASSERT_TRUE(Util::SkribCommon::RemoveRepeatAccountID(ids.get(), &raw));
  ComPtr<IMVArray> unique = ComPtr<IMVArray>::Adopt(raw);
  ASSERT_EQ(unique->GetCount(), 3u);
  std::u16string third;
  unique->GetAt(2, &third);
  EXPECT_EQ(third, u"Cy");
  EXPECT_FALSE(Util::SkribCommon::RemoveRepeatAccountID(nullptr, &raw));

  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  for (DWORD u : {1u, 2u, 1u, 3u}) uins->Append(u);
  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  for (DWORD u : {1u, 3u}) {
    ComPtr<IMVData> r = Util::Data::CreateMVData();
    r->Set(Key<DWORD>{u"dwUin"}, u);
    records->Append(r);
  }
  records->Append(Util::Data::CreateMVData());  // no uin: removes nothing
  ASSERT_TRUE(Util::SkribCommon::RemoveArrayDataFromOldArray(uins.get(), records.get()));
  ASSERT_EQ(uins->GetCount(), 2u);
  DWORD a = 0, b = 0;
  uins->GetAt(0, &a);
  uins->GetAt(1, &b);
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(b, 1u);

  ComPtr<IMVArray> values = Util::Data::CreateMVArray();
  values->Append(DWORD{1});
  values->Append(DWORD{9});
  ASSERT_TRUE(RemoveDWordValues(uins.get(), values.get()));
  EXPECT_EQ(uins->GetCount(), 1u);
  EXPECT_FALSE(RemoveDWordValues(nullptr, values.get()));
}

}  // namespace
