// The host's relation service against the real server: the server's follows and
// blocks, the host's lists, counts and block-count setting, and the notice; the
// refresh of other users' accounts and relations.

#include <gtest/gtest.h>

#include <QString>
#include <set>

#include "platform/com/object.h"
#include "platform/services/account_store.h"
#include "platform/services/block_list.h"
#include "platform/services/fans_list.h"
#include "platform/services/idol_count_store.h"
#include "platform/services/idol_list.h"
#include "platform/services/relation_service.h"
#include "platform/services/setting_store.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "src/core/users/api/user_info_evt.h"
#include "src/social/api/relation_mgr.h"
#include "support/test_world.h"

namespace {

constexpr DWORD kSelf = 10001;
constexpr DWORD kOther = 20001;
constexpr DWORD kFan = 20002;  // starts following after the sign-in

class CHeard final : public com::Object<IMVCallbackKey> {
 public:
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData*) override {
    results.push_back(result);
    return S_OK;
  }
  std::vector<LONG> results;
};

class CChanges final : public com::Object<ISkribUserInfoEvt> {
 public:
  HRESULT OnBlockCountUpdate(DWORD count) override {
    block_counts.push_back(count);
    return S_OK;
  }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
    heard.push_back(changes);
    return S_OK;
  }
  HRESULT OnAccountInfoChanged(const AccountInfoMap& came) override {
    for (const auto& [uin, record] : came) accounts.push_back(uin);
    return S_OK;
  }
  std::vector<UserInfoChangeMap> heard;
  std::vector<DWORD> accounts;
  std::vector<DWORD> block_counts;
};

std::vector<DWORD> Uins(IUnknown* list) {
  std::vector<DWORD> out;
  ComPtr<IMVArray> uins = QueryAs<IMVArray>(list);
  for (DWORD i = 0; uins && i < uins->GetCount(); ++i) {
    DWORD uin = 0;
    uins->GetAt(i, &uin);
    out.push_back(uin);
  }
  return out;
}

// The relation events, each as its name and the users it carried.
class CRelationHeard final : public com::Object<ISkribRelationEvt> {
 public:
  HRESULT OnRelationCountUpdated(IMVArray* uins) override { return Heard("counts", uins); }
  HRESULT OnRelationChanged(const std::map<DWORD, DWORD>&) override { return S_OK; }
  HRESULT OnUpdateMyIdolsFinish(DWORD, IMVArray*) override { return S_OK; }
  HRESULT OnIdolsAdded(IUnknown* uins) override { return Heard("added", uins); }
  HRESULT OnIdolsRemoved(IUnknown* uins) override { return Heard("removed", uins); }
  std::vector<std::pair<std::string, std::vector<DWORD>>> heard;

 private:
  HRESULT Heard(const char* what, IUnknown* uins) {
    heard.emplace_back(what, Uins(uins));
    return S_OK;
  }
};

class RelationServiceTest : public ::testing::Test {
 protected:
  RelationServiceTest() {
    for (DWORD uin : {kSelf, kOther, kFan}) {
      server::Statement s =
          world.server().db().Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?2)");
      s.Bind(1, uin).Bind(2, QString::number(uin));
      EXPECT_TRUE(s.Run());
    }
    world.StartHost();
    world.core()->RegisterExtension(ISkribUserInfoEvt::kIid, GUID_NULL, 0, changes.get());
    world.core()->RegisterExtension(ISkribRelationEvt::kIid, GUID_NULL, 0, relation_events.get());
  }
  ~RelationServiceTest() override {
    if (!world.core()) return;
    world.core()->UnregisterExtension(ISkribUserInfoEvt::kIid, changes.get());
    world.core()->UnregisterExtension(ISkribRelationEvt::kIid, relation_events.get());
  }

  template <class I>
  ComPtr<I> Host() {
    return world.Create<I>(I::kIid);
  }
  LONG Run(HRESULT (IUserRelationService::*op)(DWORD, IMVCallbackKey*, DWORD*), DWORD uin) {
    auto heard = com::Make<CHeard>();
    EXPECT_EQ(((*relations).*op)(uin, heard.get(), nullptr), S_OK);
    EXPECT_TRUE(world.RunUntil([&] { return !heard->results.empty(); }));
    return heard->results.empty() ? 0 : heard->results[0];
  }
  int64_t Count(const char* sql) {
    server::Statement s = world.server().db().Prepare(sql);
    return s.Step() ? s.ColumnInt(0) : -1;
  }
  BOOL IsIdol(DWORD uin) {
    BOOL out = FALSE;
    Host<IIdolList>()->IsIdol(uin, &out);
    return out;
  }

  support::TestWorld world{{.start = false}};
  ComPtr<CChanges> changes = com::Make<CChanges>();
  ComPtr<CRelationHeard> relation_events = com::Make<CRelationHeard>();
  ComPtr<IUserRelationService> relations;
};

TEST_F(RelationServiceTest, FollowAndUnfollowReachTheServerTheIdolListAndTheListeners) {
  relations = world.Service<IUserRelationService>();
  ASSERT_TRUE(relations);
  EXPECT_EQ(Run(&IUserRelationService::Follow, kOther), CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM follows WHERE uin = 10001 AND idol_uin = 20001"), 1);
  EXPECT_TRUE(IsIdol(kOther));
  DWORD idols = 0;
  Host<IIdolCountStore>()->GetCount(kSelf, &idols);
  EXPECT_EQ(idols, 1u);
  ASSERT_EQ(changes->heard.size(), 1u);
  EXPECT_EQ(changes->heard[0].at(kOther), 0x400u);
  EXPECT_EQ(Run(&IUserRelationService::Unfollow, kOther), CALLBACK_RESULT_SUCCEED);
  EXPECT_FALSE(IsIdol(kOther));
  EXPECT_EQ(relations->Follow(kSelf, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(relations->Follow(0, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(Run(&IUserRelationService::Follow, 99999), CALLBACK_RESULT_FAILED) << "nobody to follow";
}

TEST_F(RelationServiceTest, ABlockEndsTheFollowsKeepsTheCountAndRefusesAFollow) {
  relations = world.Service<IUserRelationService>();
  ASSERT_EQ(Run(&IUserRelationService::Follow, kOther), CALLBACK_RESULT_SUCCEED);
  ASSERT_EQ(Run(&IUserRelationService::Block, kOther), CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM follows"), 0);
  EXPECT_FALSE(IsIdol(kOther));
  BOOL blocked = FALSE;
  Host<IBlockList>()->IsBlocked(kOther, &blocked);
  EXPECT_TRUE(blocked);
  ComPtr<ISkribSettings> settings;
  ASSERT_EQ(Host<ISkribSettingStore>()->GetSettings(settings.Put()), S_OK);
  DWORD count = 0;
  ASSERT_EQ(settings->GetDWord(kBlockCountSetting, &count), S_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(Run(&IUserRelationService::Follow, kOther), CALLBACK_RESULT_FAILED);
  ASSERT_EQ(Run(&IUserRelationService::Unblock, kOther), CALLBACK_RESULT_SUCCEED);
  ASSERT_EQ(settings->GetDWord(kBlockCountSetting, &count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(changes->heard.back().at(kOther), 0x1000u);
  // The own page's count of blocked users hears both moves; a follow moves nothing.
  EXPECT_EQ(changes->block_counts, (std::vector<DWORD>{1, 0}));
}

// The one service under its id also refreshes what other users' rows show: the accounts, and the relation of a
// user the host has not heard of, from the server as it stands now.
// Who shows a followed user's head (at every size) hears each user that the own idols gain or lose, and the users
// whose relation counts moved; an unblock moves neither.
TEST_F(RelationServiceTest, TheOwnIdolsGainingOrLosingAUserIsTold) {
  relations = world.Service<IUserRelationService>();
  using Heard = std::vector<std::pair<std::string, std::vector<DWORD>>>;
  const std::vector<DWORD> both{kSelf, kOther};
  ASSERT_EQ(Run(&IUserRelationService::Follow, kOther), CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(relation_events->heard, (Heard{{"added", {kOther}}, {"counts", both}}));
  ASSERT_EQ(Run(&IUserRelationService::Unfollow, kOther), CALLBACK_RESULT_SUCCEED);
  ASSERT_EQ(Run(&IUserRelationService::Follow, kOther), CALLBACK_RESULT_SUCCEED);
  ASSERT_EQ(Run(&IUserRelationService::Block, kOther), CALLBACK_RESULT_SUCCEED);
  ASSERT_EQ(Run(&IUserRelationService::Unblock, kOther), CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(relation_events->heard, (Heard{{"added", {kOther}},
                                           {"counts", both},
                                           {"removed", {kOther}},
                                           {"counts", both},
                                           {"added", {kOther}},
                                           {"counts", both},
                                           {"removed", {kOther}},
                                           {"counts", both}}));
}

TEST_F(RelationServiceTest, FetchUserInfoKeepsTheAccountsAndTheRelationsAsTheServerHasThem) {
  relations = world.Service<IUserRelationService>();
  ASSERT_TRUE(relations);
  ASSERT_TRUE(world.server().db().Prepare("INSERT INTO follows (uin, idol_uin, since) VALUES (20002, 10001, 1)").Run());
  ASSERT_TRUE(world.server().db().Prepare("UPDATE accounts SET nick = 'Renamed' WHERE uin = 20001").Run());
  BOOL fan = FALSE;
  int known = TRUE;
  ComPtr<IFansList> fans = Host<IFansList>();
  fans->IsFan(kFan, &fan, &known);
  ASSERT_FALSE(known) << "the sign-in's fans did not hold the new fan";

  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  for (DWORD uin : {kOther, 0u, kFan, kOther, 99999u}) uins->Append(uin);
  ASSERT_EQ(relations->FetchUserInfo(uins.get(), 1, 0, nullptr), S_OK);
  ComPtr<IHostAccountStore> store = Host<IHostAccountStore>();
  auto nick = [&](DWORD uin) {
    ComPtr<IMVData> record;
    std::u16string out;
    if (SUCCEEDED(store->QueryRecord(uin, kAccountRecord, record.Put())) && record)
      record->Get(Key<std::u16string>{u"strNick"}, &out);
    return out;
  };
  ASSERT_TRUE(world.RunUntil([&] {
    fans->IsFan(kFan, &fan, &known);
    return nick(kOther) == u"Renamed" && known;
  }));
  EXPECT_TRUE(fan);
  fans->IsFan(kOther, &fan, &known);
  EXPECT_TRUE(known);
  EXPECT_FALSE(fan);
  EXPECT_EQ(nick(kFan), u"20002");
  EXPECT_EQ((std::set<DWORD>(changes->accounts.begin(), changes->accounts.end())), (std::set<DWORD>{kOther, kFan}));

  // Asked again with nothing changed on the server, the pages hear of no relation change.
  const std::size_t heard = changes->heard.size();
  const std::size_t accounts = changes->accounts.size();
  ASSERT_EQ(relations->FetchUserInfo(uins.get(), 1, 0, nullptr), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return changes->accounts.size() > accounts; }));
  world.Settle();
  EXPECT_EQ(changes->heard.size(), heard);

  ComPtr<IMVArray> none = Util::Data::CreateMVArray();
  none->Append(DWORD{0});
  EXPECT_EQ(relations->FetchUserInfo(none.get(), 0, 0, nullptr), S_FALSE);
  EXPECT_EQ(relations->FetchUserInfo(nullptr, 0, 0, nullptr), E_INVALIDARG);
}

}  // namespace
