// The fuzzy topic search and the typing prompt, sent by the search codec and answered by the server.

#include <gtest/gtest.h>

#include "discover/api/search_codec.h"
#include "net/api/cs_sub_job.h"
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

using TopicSearchTest = SubCmdTest;

TEST_F(TopicSearchTest, TopicsAndPromptsAreFoundByTheirTextAsText) {
  Exec("DELETE FROM topics");
  Exec("INSERT INTO topics (id, text, followers) VALUES (1, '50% tea', 5), (2, '5000 tea', 9), (3, '中文茶', 1)");
  CSearchJob job;
  auto key = Sink();
  ASSERT_EQ(job.Send(SearchSub::kTopics, key.get(),
                     [](IMVData* r) {
                       r->Set(SearchKey::kKeyword, std::u16string(u"tea"));
                       r->Set(SearchKey::kPageId, DWORD{1});
                       r->Set(SearchKey::kNumPerPage, DWORD{10});
                       r->Set(Key<MVBuffer>(u"bufReserveSearch"), MVBuffer(kSearchReserveShort, 0));
                     }),
            S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> ids = log_[0].data->Value(SearchKey::kMsgIds);
  UINT64 first = 0;
  ASSERT_TRUE(ids && ids->GetCount() == 2 && ids->GetAt(0, &first));
  EXPECT_EQ(first, 2u);

  ASSERT_EQ(job.Send(SearchSub::kSmartPrompt, key.get(),
                     [](IMVData* r) {
                       r->Set(SearchKey::kKeyword, std::u16string(u"50%"));
                       r->Set(Key<WORD>(u"wSmartNum"), WORD{5});
                       r->Set(Key<MVBuffer>(u"bufReserveSearch"), MVBuffer(kSearchReserveShort, 0));
                     }),
            S_OK);
  ASSERT_TRUE(Heard(2));
  ASSERT_EQ(log_[1].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> prompts = log_[1].data->Value(SearchKey::kPrompts);
  std::u16string prompt;
  ASSERT_TRUE(prompts && prompts->GetCount() == 1 && prompts->GetAt(0, &prompt));
  EXPECT_EQ(prompt, u"50% tea");
}

}  // namespace
}  // namespace subcmd_test
