// User searches sent by the search codec and answered by the server over real account tables.

#include <gtest/gtest.h>

#include "discover/api/search_codec.h"
#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

class CSearchJob final : public CSKCsSubJob<CSearchCodec> {
 public:
  template <class Fill>
  HRESULT Send(WORD sub, IMVCallbackKey* callback, Fill&& fill) {
    return SendSubCmd(sub, callback, nullptr, std::forward<Fill>(fill));
  }
};

struct Item {
  WORD id;
  MVBuffer value;
};

std::vector<DWORD> Uins(IMVDataRead* reply) {
  std::vector<DWORD> out;
  ComPtr<IMVArray> uins = reply->Value(SearchKey::kUins);
  for (DWORD i = 0; uins && i < uins->GetCount(); ++i) {
    DWORD uin = 0;
    uins->GetAt(i, &uin);
    out.push_back(uin);
  }
  return out;
}

class UserSearchTest : public SubCmdTest {
 protected:
  UserSearchTest() {
    AddAccount(10002, QStringLiteral("ben_cole"), QStringLiteral("Ben 100%"));
    AddAccount(10003, QStringLiteral("li_ming"), QStringLiteral("李明"));
    AddAccount(10004, QStringLiteral("benny"), QStringLiteral("Benny"));
    Exec(
        "INSERT INTO profiles (uin, gender, country, province) VALUES (10002, 1, 86, 11), (10003, 2, 86, 11), "
        "(10004, 1, 86, 12)");
    Exec("INSERT INTO user_facts (uin, school_id, academy_id) VALUES (10003, 9, 3), (10004, 9, 4)");
  }

  // One search; the reply record, or null when the callback did not say `result`.
  ComPtr<IMVData> Search(const std::u16string& keyword, std::initializer_list<Item> items, LONG result) {
    auto key = Sink();
    const HRESULT hr = job_.Send(SearchSub::kUsers, key.get(), [&](IMVData* r) {
      r->Set(SearchKey::kKeyword, keyword);
      r->Set(SearchKey::kPageId, DWORD{1});
      r->Set(SearchKey::kNumPerPage, DWORD{15});
      r->Set(Key<MVBuffer>(u"bufReserveSearch"), MVBuffer(kSearchReserveLong, 0));
      ComPtr<IMVArray> tlvs = Util::Data::CreateMVArray();
      for (const Item& i : items) {
        ComPtr<IMVData> tlv = Util::Data::CreateMVData();
        tlv->Set(Key<WORD>(u"wTLVFieldID"), i.id);
        tlv->Set(Key<MVBuffer>(u"bufTLVValue"), i.value);
        tlvs->Append(tlv);
      }
      r->Set(Key<ComPtr<IMVArray>>(u"arrTLVInfo"), tlvs);
    });
    if (hr != S_OK || !Heard(log_.size() + 1)) return nullptr;
    EXPECT_EQ(log_.back().result, result);
    return log_.back().result == result ? log_.back().data : nullptr;
  }

  CSearchJob job_;
};

TEST_F(UserSearchTest, AKeywordFindsNicksAndAccountIdsAsText) {
  const struct {
    std::u16string keyword;
    std::vector<DWORD> uins;
  } cases[] = {
      {u"ben", {10002, 10004}}, {u"100%", {10002}}, {u"_", {10002, 10003, 10005}}, {u"李", {10003}}, {u"x", {}}};
  for (const auto& c : cases) {
    ComPtr<IMVData> reply = Search(c.keyword, {}, CALLBACK_RESULT_SUCCEED);
    ASSERT_TRUE(reply);
    EXPECT_EQ(Uins(reply.get()), c.uins);
    EXPECT_EQ(reply->Value(SearchKey::kTotal), c.uins.size());
    EXPECT_EQ(reply->Value(SearchKey::kParticiple), c.keyword);
  }
}

TEST_F(UserSearchTest, ConditionsWithoutAKeywordNarrowTheSearch) {
  const MVBuffer stamp = {0x5B, 0xC0, 0, 0, 0, 0, 0, 1};
  const MVBuffer school_9_academy_4 = {0, 1, 0, 0, 0, 9, 0, 0, 0, 4};
  const MVBuffer school_9 = {0, 1, 0, 0, 0, 9, 0, 0, 0, 0};
  const MVBuffer male = {0, 0, 0, 1};
  const MVBuffer area_86_11 = {0, 0, 0, 86, 0, 0, 0, 11};
  const struct {
    const char* what;
    std::vector<Item> items;
    std::vector<DWORD> uins;
  } cases[] = {
      {"school and academy", {{5, school_9_academy_4}, {16, stamp}}, {10004}},
      {"school", {{5, school_9}, {16, stamp}}, {10003, 10004}},
      {"gender and area", {{9, male}, {10, area_86_11}, {16, stamp}}, {10002}},
  };
  for (const auto& c : cases) {
    auto key = Sink();
    ComPtr<IMVData> reply;
    ASSERT_EQ(job_.Send(SearchSub::kUsers, key.get(),
                        [&](IMVData* r) {
                          r->Set(SearchKey::kPageId, DWORD{1});
                          r->Set(SearchKey::kNumPerPage, DWORD{40});
                          r->Set(Key<MVBuffer>(u"bufReserveSearch"), MVBuffer(kSearchReserveLong, 0));
                          ComPtr<IMVArray> tlvs = Util::Data::CreateMVArray();
                          for (const Item& i : c.items) {
                            ComPtr<IMVData> tlv = Util::Data::CreateMVData();
                            tlv->Set(Key<WORD>(u"wTLVFieldID"), i.id);
                            tlv->Set(Key<MVBuffer>(u"bufTLVValue"), i.value);
                            tlvs->Append(tlv);
                          }
                          r->Set(Key<ComPtr<IMVArray>>(u"arrTLVInfo"), tlvs);
                        }),
              S_OK);
    ASSERT_TRUE(Heard(log_.size() + 1)) << c.what;
    ASSERT_EQ(log_.back().result, CALLBACK_RESULT_SUCCEED) << c.what;
    EXPECT_EQ(Uins(log_.back().data.get()), c.uins) << c.what;
  }
}

TEST_F(UserSearchTest, AMisplacedByteInAConditionItemIsRefused) {
  const MVBuffer stamp = {0x5B, 0xC0, 0, 0, 0, 0, 0, 1};
  const struct {
    const char* what;
    Item item;
  } cases[] = {
      {"school item one byte short", {5, {0, 1, 0, 0, 0, 9, 0, 0, 0}}},
      {"constellation 13", {4, {0, 0, 0, 13}}},
      {"company without its zero", {7, {'a', 'b'}}},
      {"relation for another uin", {15, {1, 0, 0, 0x27, 0x12}}},
      {"an unknown item", {99, {0}}},
  };
  for (const auto& c : cases) {
    ComPtr<IMVData> reply = Search(u"ben", {c.item, {16, stamp}}, CALLBACK_RESULT_FAILED);
    ASSERT_TRUE(reply) << c.what;
    EXPECT_TRUE(Uins(reply.get()).empty()) << c.what;
  }
  EXPECT_TRUE(Search(u"", {}, CALLBACK_RESULT_FAILED)) << "neither keyword nor condition";
}

}  // namespace
}  // namespace subcmd_test
