// The operations content on the real server: each page fetched once into the
// data center's store, pages that share the content filled with it, refusals and
// lost requests leaving the page to be asked again.

#include "data/api/business_data.h"
#include "../social_fixture.h"
#include "net/api/cmd_data.h"
#include "net/api/request_keys.h"
#include "social/api/business_data_mgr.h"
#include "social/discovery/business_data_codec.h"

namespace social_test {
namespace {

constexpr WORD kBusiness = 0x13e;

class BusinessDataTest : public SocialTest {
 protected:
  BusinessDataTest() {
    // Page 3's content, shared by pages 1 and 5 (bits 0 and 4).
    server::Statement s = world.server().db().Prepare(
        "INSERT INTO business_content (data_type, content_key, message, link_text, default_url, message_color, "
        "shared_pages) VALUES (3, X'0A0B', ?1, 'more', 'http://127.0.0.1/ops', 255, 17)");
    s.Bind(1, QStringLiteral("Neu: Listen für alle"));
    EXPECT_TRUE(s.Run());
  }

  CHeard::Call Fetch(WORD type, HRESULT expected = S_OK) {
    auto heard = com::Make<CHeard>();
    EXPECT_EQ(mgr->FetchBusinessData(type, heard.get(), nullptr), expected);
    if (expected != S_OK) return {};
    EXPECT_TRUE(Heard(heard));
    return heard->calls.empty() ? CHeard::Call{} : heard->calls[0];
  }

  static std::u16string Message(WORD type) {
    ComPtr<IMVData> page;
    ComPtr<IMVArray> elements;
    if (FAILED(QueryBusinessDataElements(type, page.Put())) || !page->Get(BusinessKey::kElements, &elements))
      return u"?";
    for (DWORD i = 0; i < elements->GetCount(); ++i) {
      ComPtr<IMVData> e;
      elements->GetAt(i, &e);
      if (e->Value(Key<WORD>{u"wType"}) == 1) return e->Value(Key<std::u16string>{u"strMsgContent"});
    }
    return u"";
  }

  ComPtr<ISkribBusinessDataMgr> mgr = world.Service<ISkribBusinessDataMgr>();
};

TEST_F(BusinessDataTest, APageIsFetchedOnceAndThePagesSharingItsContentWithIt) {
  ASSERT_TRUE(mgr);
  DWORD cookie = 0;
  auto heard = com::Make<CHeard>();
  ASSERT_EQ(mgr->FetchBusinessData(3, heard.get(), &cookie), S_OK);
  EXPECT_EQ(cookie, 2u);
  ASSERT_TRUE(Heard(heard));
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVData> sent, reply;
  ASSERT_TRUE(heard->calls[0].data->Get(BusinessDataKey::kSendData, &sent));
  ASSERT_TRUE(heard->calls[0].data->Get(BusinessDataKey::kReplyData, &reply));
  EXPECT_EQ(Message(3), u"Neu: Listen für alle");
  EXPECT_TRUE(IsBusinessDataUpdated(3));
  MVBuffer key;
  ASSERT_EQ(QueryBusinessDataKey(3, &key), S_OK);
  EXPECT_EQ(key, (MVBuffer{0x0A, 0x0B}));
  ComPtr<IMVData> page;
  ASSERT_EQ(QueryBusinessDataElements(3, page.Put()), S_OK);
  ComPtr<IMVArray> elements;
  ASSERT_TRUE(page->Get(BusinessKey::kElements, &elements));
  EXPECT_EQ(elements->GetCount(), 5u);

  for (WORD shared : {WORD{1}, WORD{5}}) {
    EXPECT_EQ(Message(shared), u"Neu: Listen für alle") << shared;
    Fetch(shared, S_FALSE);
  }
  Fetch(3, S_FALSE);
  EXPECT_EQ(Sent(kCsCmdMicroblog, kBusiness), 1);
  // The first request had nothing kept for the page.
  ComPtr<IMVArray> queries;
  ComPtr<IMVData> query;
  ASSERT_TRUE(Requests(kCsCmdMicroblog, kBusiness)[0]->Get(Business::kQueryInfo, &queries));
  queries->GetAt(0, &query);
  EXPECT_TRUE(query->Value(BusinessKey::kContentKey).empty());
}

TEST_F(BusinessDataTest, APageWithoutContentIsMarkedAndShowsNothing) {
  EXPECT_EQ(Fetch(7).result, CALLBACK_RESULT_SUCCEED);
  EXPECT_TRUE(IsBusinessDataUpdated(7));
  ComPtr<IMVData> page;
  EXPECT_EQ(QueryBusinessDataElements(7, page.Put()), kBusinessNotSupported);
  Fetch(7, S_FALSE);
}

TEST_F(BusinessDataTest, RefusedAndLostRequestsLeaveThePageToBeAskedAgain) {
  world.server().controls().Add({kCsCmdMicroblog, kBusiness, server::ControlAction::kRefuse, 1});
  EXPECT_EQ(Fetch(3).result, CALLBACK_RESULT_FAILED);
  EXPECT_FALSE(IsBusinessDataUpdated(3));

  world.server().controls().Add({kCsCmdMicroblog, kBusiness, server::ControlAction::kSilent});
  auto heard = com::Make<CHeard>();
  ASSERT_EQ(mgr->FetchBusinessData(3, heard.get(), nullptr), S_OK);
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(heard));
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_TIMEOUT);
  EXPECT_FALSE(heard->calls[0].data);
  EXPECT_EQ(Fetch(3).result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Sent(kCsCmdMicroblog, kBusiness), 3);
}

}  // namespace
}  // namespace social_test
