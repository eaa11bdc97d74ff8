// The user record service: records added, paged, compared, deleted and cleared on the server, through the codec.

#include <gtest/gtest.h>

#include <functional>

#include "discover/api/search_codec.h"
#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

constexpr WORD kService = 3;

class CRecordJob final : public CSKCsSubJob<CSearchCodec> {
 public:
  template <class Fill>
  HRESULT Send(WORD sub, IMVCallbackKey* callback, Fill&& fill) {
    return SendSubCmd(sub, callback, nullptr, std::forward<Fill>(fill));
  }
};

ComPtr<IMVArray> Strings(std::initializer_list<std::u16string> texts) {
  ComPtr<IMVArray> a = Util::Data::CreateMVArray();
  for (const auto& t : texts) a->Append(t);
  return a;
}

class UserRecordServiceTest : public SubCmdTest {
 protected:
  // Sends one request of `sub` for the own account and returns what the callback heard.
  net_test::Heard Run(WORD sub, const std::function<void(IMVData*)>& fill, DWORD user = kSelf) {
    auto key = Sink();
    EXPECT_EQ(job_.Send(sub, key.get(),
                        [&](IMVData* r) {
                          r->Set(Key<WORD>(u"wServiceType"), kService);
                          r->Set(Key<DWORD>(u"dwUserId"), user);
                          r->Set(Key<MVBuffer>(u"bufReserved1"), MVBuffer(4, 0));
                          fill(r);
                          r->Set(Key<MVBuffer>(u"bufReserved2"), MVBuffer(8, 0));
                        }),
              S_OK);
    EXPECT_TRUE(Heard(log_.size() + 1));
    return log_.back();
  }

  net_test::Heard Change(BYTE op, std::initializer_list<std::u16string> texts, DWORD user = kSelf) {
    return Run(
        SearchSub::kRecordChange,
        [&](IMVData* r) {
          r->Set(Key<DWORD>(u"dwSeqId"), ++seq_);
          r->Set(Key<BYTE>(u"cOpType"), op);
          r->Set(Key<WORD>(u"wPos"), WORD{0xFFFF});
          r->Set(Key<WORD>(u"wNum"), static_cast<WORD>(texts.size()));
          r->Set(SearchKey::kRecords, Strings(texts));
        },
        user);
  }

  std::vector<std::u16string> Fetch(DWORD* all = nullptr) {
    net_test::Heard h = Run(SearchSub::kRecordFetch, [](IMVData* r) {
      r->Set(Key<WORD>(u"wPos"), WORD{0});
      r->Set(Key<WORD>(u"wNum"), WORD{10});
    });
    std::vector<std::u16string> out;
    EXPECT_EQ(h.result, CALLBACK_RESULT_SUCCEED);
    if (!h.data) return out;
    if (all) *all = h.data->Value(Key<DWORD>(u"dwAllRecordNum"));
    ComPtr<IMVArray> records = h.data->Value(SearchKey::kRecords);
    for (DWORD i = 0; records && i < records->GetCount(); ++i) {
      ComPtr<IMVData> item;
      records->GetAt(i, &item);
      out.push_back(item->Value(Key<std::u16string>(u"wstrValue")));
    }
    return out;
  }

  CRecordJob job_;
  DWORD seq_ = 0;
};

TEST_F(UserRecordServiceTest, AddedRecordsAreFetchedComparedDeletedAndCleared) {
  net_test::Heard added = Change(2, {u"茶", u"tea 100%"});
  ASSERT_EQ(added.result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(added.data->Value(Key<DWORD>(u"dwSeqId")), 1u);
  EXPECT_NE(added.data->Value(Key<DWORD>(u"dwTime")), 0u);

  DWORD all = 0;
  EXPECT_EQ(Fetch(&all), (std::vector<std::u16string>{u"tea 100%", u"茶"}));
  EXPECT_EQ(all, 2u);

  net_test::Heard queried = Run(SearchSub::kRecordQuery, [](IMVData* r) {
    r->Set(SearchKey::kRecords, Strings({u"茶", u"coffee"}));
  });
  ASSERT_EQ(queried.result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> answers = queried.data->Value(SearchKey::kRecords);
  ComPtr<IMVData> first, second;
  ASSERT_TRUE(answers && answers->GetAt(0, &first) && answers->GetAt(1, &second));
  EXPECT_EQ(first->Value(Key<BYTE>(u"cQueryResult")), 1);
  EXPECT_EQ(second->Value(Key<BYTE>(u"cQueryResult")), 0);

  ASSERT_EQ(Change(4, {u"茶"}).result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Fetch(), (std::vector<std::u16string>{u"tea 100%"}));
  ASSERT_EQ(Change(5, {}).result, CALLBACK_RESULT_SUCCEED);
  EXPECT_TRUE(Fetch().empty());
}

TEST_F(UserRecordServiceTest, AnotherUsersListOrAnUnknownOperationIsRefused) {
  net_test::Heard other = Change(2, {u"x"}, 10002);
  EXPECT_EQ(other.result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(Change(3, {u"x"}).result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(Change(5, {u"x"}).result, CALLBACK_RESULT_FAILED);
  EXPECT_TRUE(Fetch().empty());
}

}  // namespace
}  // namespace subcmd_test
