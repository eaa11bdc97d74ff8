// The host's counts service against the real server: each refresh asks for one count of the user's own lists and
// tells it by its own notification; the block count's asker hears how its request ended.

#include <gtest/gtest.h>

#include <QString>

#include "platform/com/object.h"
#include "platform/services/host_counts_service.h"
#include "platform/services/relation_service.h"
#include "platform/services/setting_store.h"
#include "server/store/database.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "src/core/users/api/user_info_evt.h"
#include "support/callback_log.h"
#include "support/test_world.h"

namespace {

constexpr DWORD kSelf = 10001;

class CCountsHeard final : public com::Object<ISkribUserInfoEvt> {
 public:
  HRESULT OnUserInfoChanged(const UserInfoChangeMap&) override { return S_OK; }
  HRESULT OnBlockCountUpdate(DWORD count) override { return Heard(u"blocked", count); }
  HRESULT OnFavorMsgCountUpdate(DWORD count) override { return Heard(u"messages", count); }
  HRESULT OnFavorTopicCountUpdate(DWORD count) override { return Heard(u"topics", count); }
  std::map<std::u16string, std::vector<DWORD>> heard;
  std::size_t total = 0;

 private:
  HRESULT Heard(const std::u16string& kind, DWORD count) {
    heard[kind].push_back(count);
    ++total;
    return S_OK;
  }
};

class HostCountsTest : public ::testing::Test {
 protected:
  HostCountsTest() {
    Exec("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (10001, 'self', 'self')");
    Exec("INSERT INTO blocks (uin, blocked_uin) VALUES (10001, 20001), (10001, 20002), (20001, 10001)");
    Exec("INSERT INTO favourites (uin, message_id, time) VALUES (10001, 1, 5), (10001, 2, 6), (10001, 3, 7)");
    Exec("INSERT INTO topic_collections (uin, topic_id, action_time) VALUES (10001, 9, 1), (20001, 9, 1)");
    world.StartHost();
    world.core()->RegisterExtension(ISkribUserInfoEvt::kIid, GUID_NULL, 0, heard.get());
  }
  ~HostCountsTest() override {
    if (world.core()) world.core()->UnregisterExtension(ISkribUserInfoEvt::kIid, heard.get());
  }
  void Exec(const char* sql) {
    server::Statement s = world.server().db().Prepare(sql);
    EXPECT_TRUE(s.Run()) << sql;
  }
  bool HeardAll(std::size_t n) {
    return world.RunUntil([&] { return heard->total >= n; });
  }

  support::TestWorld world{{.start = false}};
  ComPtr<CCountsHeard> heard = com::Make<CCountsHeard>();
};

TEST_F(HostCountsTest, EachRefreshTellsItsOwnCountOfTheUsersLists) {
  ComPtr<IHostCountsService> counts = world.Service<IHostCountsService>();
  ASSERT_TRUE(counts);
  ASSERT_EQ(counts->StartupRequest(0, 0, nullptr), S_OK);
  ASSERT_TRUE(HeardAll(3));
  using Heard = std::map<std::u16string, std::vector<DWORD>>;
  EXPECT_EQ(heard->heard, (Heard{{u"blocked", {2}}, {u"messages", {3}}, {u"topics", {1}}}));

  Exec("INSERT INTO blocks (uin, blocked_uin) VALUES (10001, 20003)");
  Exec("DELETE FROM favourites WHERE message_id = 1");
  ASSERT_EQ(counts->RefreshBlockCount(0), S_OK);
  ASSERT_EQ(counts->RefreshFavorMsgCount(0), S_OK);
  ASSERT_TRUE(HeardAll(5));
  ASSERT_EQ(counts->RefreshFavorTopicCount(0), S_OK);
  ASSERT_TRUE(HeardAll(6));
  EXPECT_EQ(heard->heard, (Heard{{u"blocked", {2, 3}}, {u"messages", {3, 2}}, {u"topics", {1, 1}}}));

  // The last counts stay in the settings for the next start.
  ComPtr<ISkribSettings> settings;
  ASSERT_EQ(world.Create<ISkribSettingStore>()->GetSettings(settings.Put()), S_OK);
  std::map<std::u16string, DWORD> kept;
  for (const char16_t* key : {kBlockCountSetting, kFavorMsgCountSetting, kFavorTopicCountSetting}) {
    DWORD value = 99;
    EXPECT_EQ(settings->GetDWord(key, &value), S_OK);
    kept[key] = value;
  }
  EXPECT_EQ(kept,
            (std::map<std::u16string, DWORD>{{u"dwBlockCount", 3}, {u"dwFavorMsgCnt", 2}, {u"dwFavorTopicCnt", 1}}));
}

TEST_F(HostCountsTest, TheBlockCountsAskerHearsItsAnswerAfterTheListenersAndItsFailureToo) {
  ComPtr<IHostCountsService> counts = world.Service<IHostCountsService>();
  ASSERT_TRUE(counts);
  auto asker = com::Make<support::CCallbackLog>();
  std::size_t told_before = 0;
  asker->then = [&] { told_before = heard->total; };
  ASSERT_EQ(counts->RefreshBlockCount(asker.get()), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return !asker->calls.empty(); }));
  EXPECT_EQ(asker->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(told_before, 1u) << "the count is told first";

  world.server().controls().Add({0x0F10, 0x0012, server::ControlAction::kRefuse, 1});
  ASSERT_EQ(counts->RefreshBlockCount(asker.get()), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return asker->calls.size() == 2; }));
  EXPECT_EQ(asker->calls[1].result, CALLBACK_RESULT_FAILED);
  world.server().controls().Add({0x0F10, 0x0012, server::ControlAction::kSilent});
  ASSERT_EQ(counts->RefreshBlockCount(asker.get()), S_OK);
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(world.RunUntil([&] { return asker->calls.size() == 3; }));
  EXPECT_EQ(asker->calls[2].result, CALLBACK_RESULT_TIMEOUT);
  EXPECT_EQ(heard->heard[u"blocked"], std::vector<DWORD>{2}) << "a count that did not come is not told";
}

}  // namespace
