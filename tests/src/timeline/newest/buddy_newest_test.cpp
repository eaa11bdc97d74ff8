// The host buddies' and groups' newest messages over the real host store, jobs, pump and server: the fetch chain
// of a refresh, the records per place of display, clearing, the cache across a restart, and a group's fetch.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "data/api/msg_query.h"
#include "platform/corekit/mv_arena.h"
#include "platform/services/push_notify_evt.h"
#include "src/timeline/pump_fixture.h"
#include "timeline/api/buddy_newest_evt.h"
#include "timeline/api/msg_pump.h"
#include "timeline/api/skrib_for_group_mgr.h"
#include "timeline/api/skrib_for_zimo_mgr.h"
#include "zimo/core/host_core.h"

namespace timeline_test {
namespace {

using subcmd_test::kSelf;

constexpr WORD kFlagsSub = 0x13a;
constexpr WORD kNewestIdsSub = 0x13eb;
constexpr WORD kBodiesSub = 0xf102;
constexpr uint32_t kFirstBuddy = 30001;
constexpr uint16_t kHostUserCommand = 0x0F10, kLoginDataSub = 0x0001;

class CNewestEvents final : public com::Object<ISkribBuddyNewestEvt, SkribPushNotifyDefaults<>> {
 public:
  HRESULT OnNewestMsgUpdate(IMVArray* uins, int) override {
    updates.push_back(Ids(uins));
    return S_OK;
  }
  HRESULT OnImagePreviewDownloadComplete(BYTE, BSTR, BSTR) override { return S_OK; }
  HRESULT OnSkribClicked(DWORD, DWORD) override { return S_OK; }
  HRESULT OnGroupMsgUpdate(IMVArray* uins, int, DWORD group) override {
    groups.push_back({group, Ids(uins)});
    return S_OK;
  }
  HRESULT OnNewestMsgPush(IMVArray* uins) override {
    pushes.push_back(Ids(uins));
    return S_OK;
  }
  static std::vector<DWORD> Ids(IMVArray* uins) {
    std::vector<DWORD> out;
    for (DWORD i = 0; uins && i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (uins->GetAt(i, &uin)) out.push_back(uin);
    }
    return out;
  }
  std::vector<std::vector<DWORD>> updates, pushes;
  std::vector<std::pair<DWORD, std::vector<DWORD>>> groups;

 private:
  Subscription newest_ = Listen<ISkribBuddyNewestEvt>(this);
  Subscription pushed_ = Listen<ISkribPushNotifyEvt>(this);
};

// The buddy-information manager of the host integration, which the chain only looks for.
struct IBuddyInfoMgr : IUnknown {
  static constexpr GUID kIid = "F0DA8040-3D60-4E78-83C2-4D1282040342"_guid;
};
class CBuddyInfoMgr final : public com::Object<IBuddyInfoMgr> {};

class BuddyNewestTest : public PumpTest {
 protected:
  /// `n` buddies from kFirstBuddy on, each with one message of `scenes`; then the host signs in again to learn them.
  std::vector<UINT64> Buddies(int n, uint16_t scenes = server::kAllScenes) {
    std::vector<UINT64> ids;
    for (int i = 0; i < n; ++i) {
      const uint32_t uin = kFirstBuddy + i;
      AddAccount(uin, QStringLiteral("b%1").arg(uin), QStringLiteral("Buddy %1").arg(uin));
      Exec("INSERT INTO buddies (uin, buddy_uin) VALUES (?1, ?2)", {kSelf, uin});
      ids.push_back(AddMessage({.sender_uin = uin, .time = 1000u + i, .text = QStringLiteral("hi"), .scenes = scenes}));
    }
    Restart();
    return ids;
  }
  void Restart() {
    world_.Restart();
    // The chain fetches bodies only while the buddy-information manager runs; it is only looked up.
    world_.host().core()->AddHostService(IBuddyInfoMgr::kIid,
                                         [] { return ComPtr<IUnknown>(com::Make<CBuddyInfoMgr>().get()); });
    events_ = com::Make<CNewestEvents>();  // the listeners of the new run
    buddies_ = world_.Service<ISkribForZimoMgr>();
    groups_mgr_ = world_.Service<ISkribForGroupMgr>();
    ASSERT_TRUE(buddies_ && groups_mgr_);
  }
  ComPtr<IMVData> Record(DWORD uin) {
    ComPtr<IMVData> record;
    buddies_->GetNewestMsg(uin, record.Put());
    return record;
  }
  /// The ids of one display list of a record; none without the list.
  static std::vector<UINT64> ListIds(IMVDataRead* record, const Key<ComPtr<IMVArray>>& list,
                                     const Key<UINT64>& id_key = NewestKey::kTweetId) {
    std::vector<UINT64> out;
    ComPtr<IMVArray> entries;
    if (!record || !record->Get(list, &entries) || !entries) return out;
    for (DWORD i = 0; i < entries->GetCount(); ++i) {
      ComPtr<IMVData> e;
      if (entries->GetAt(i, &e) && e) out.push_back(e->Value(id_key));
    }
    return out;
  }
  static bool HasList(IMVDataRead* record, const Key<ComPtr<IMVArray>>& list) {
    return record && record->HasField(list.name, MVT_ARRAY);
  }

  ComPtr<CNewestEvents> events_ = com::Make<CNewestEvents>();
  ComPtr<ISkribForZimoMgr> buddies_;
  ComPtr<ISkribForGroupMgr> groups_mgr_;
};

TEST_F(BuddyNewestTest, ARefreshOfNewBuddiesFetchesTheirBodiesInBatchesOf15AndNamesThem) {
  const std::vector<UINT64> ids = Buddies(31);
  ASSERT_EQ(buddies_->UpdateNewestMsgWithNewUser(nullptr), S_OK);
  EXPECT_EQ(buddies_->UpdateNewestMsgWithNewUser(nullptr), S_FALSE) << "one run at a time";
  ASSERT_TRUE(world_.RunUntil([&] { return events_->pushes.size() == 3; }));
  world_.Settle();
  EXPECT_EQ(Requests(kFlagsSub).size(), 1u);
  EXPECT_EQ(Requests(kNewestIdsSub).size(), 1u);
  EXPECT_EQ(Sent(kBodiesSub), 3);
  std::vector<std::size_t> sizes;
  std::set<DWORD> named;
  for (const auto& push : events_->pushes) {
    sizes.push_back(push.size());
    named.insert(push.begin(), push.end());
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 15, 15}));
  EXPECT_EQ(named.size(), 31u);
  EXPECT_EQ(*named.begin(), kFirstBuddy);

  // Every place shows the buddy's newest message; the group's record has it too.
  ComPtr<IMVData> first = Record(kFirstBuddy);
  EXPECT_EQ(ListIds(first.get(), NewestKey::kForBuddyList), std::vector<UINT64>{ids[0]});
  EXPECT_EQ(ListIds(first.get(), NewestKey::kForMiniCard), std::vector<UINT64>{ids[0]});
  EXPECT_EQ(ListIds(first.get(), NewestKey::kForChat), std::vector<UINT64>{ids[0]});
  ComPtr<IMVData> in_group;
  ASSERT_EQ(groups_mgr_->GetGroupNewestMsg(kFirstBuddy, in_group.Put()), S_OK);
  EXPECT_EQ(ListIds(in_group.get(), NewestKey::kMsgIdAndTime, NewestKey::kTweetID), std::vector<UINT64>{ids[0]});

  // A newly added buddy already held is not asked for twice.
  const int flags = static_cast<int>(Requests(kFlagsSub).size());
  EXPECT_EQ(buddies_->UpdateNewestMsgWithNewUser(kFirstBuddy + 40, nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return static_cast<int>(Requests(kFlagsSub).size()) == flags + 1; }));
  world_.Settle();
  EXPECT_EQ(buddies_->UpdateNewestMsgWithNewUser(kFirstBuddy + 40, nullptr), S_OK);
  world_.Settle();
  EXPECT_EQ(static_cast<int>(Requests(kFlagsSub).size()), flags + 1);
}

TEST_F(BuddyNewestTest, ScenesChooseThePlacesAndAClearEmptiesEveryListTheBuddyHas) {
  Buddies(1, 6);  // buddy list and chat window
  AddAccount(kFirstBuddy + 1, QStringLiteral("b2"), QStringLiteral("Buddy 2"));
  Exec("INSERT INTO buddies (uin, buddy_uin) VALUES (?1, ?2)", {kSelf, kFirstBuddy + 1});
  const uint64_t chat_only = AddMessage(
      {.sender_uin = kFirstBuddy + 1, .time = 2000, .text = QStringLiteral("c"), .scenes = NewestKey::kSceneChat});
  Restart();
  ASSERT_EQ(buddies_->UpdateNewestMsgWithNewUser(nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return !events_->pushes.empty(); }));
  world_.Settle();
  ComPtr<IMVData> both = Record(kFirstBuddy);
  EXPECT_EQ(ListIds(both.get(), NewestKey::kForBuddyList).size(), 1u);
  EXPECT_EQ(ListIds(both.get(), NewestKey::kForChat).size(), 1u);
  EXPECT_FALSE(HasList(both.get(), NewestKey::kForMiniCard));
  ComPtr<IMVData> in_group;
  groups_mgr_->GetGroupNewestMsg(kFirstBuddy, in_group.Put());
  EXPECT_FALSE(HasList(in_group.get(), NewestKey::kMsgIdAndTime)) << "not meant for groups";
  ComPtr<IMVData> chat = Record(kFirstBuddy + 1);
  EXPECT_EQ(ListIds(chat.get(), NewestKey::kForChat), std::vector<UINT64>{chat_only});
  EXPECT_FALSE(HasList(chat.get(), NewestKey::kForBuddyList));

  // The second buddy withdraws his message: the server says to clear him, also the lists after a missing one.
  Exec("DELETE FROM messages WHERE sender_uin = ?1", {kFirstBuddy + 1});
  const std::size_t runs = Requests(kNewestIdsSub).size();
  ASSERT_EQ(buddies_->UpdateNewestMsgWithLocalUser(nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return Requests(kNewestIdsSub).size() > runs; }));
  ASSERT_TRUE(world_.RunUntil([&] { return ListIds(Record(kFirstBuddy + 1).get(), NewestKey::kForChat).empty(); }));
  EXPECT_EQ(ListIds(Record(kFirstBuddy).get(), NewestKey::kForChat).size(), 1u);

  // Clearing one place by id: only when it is the place's newest entry; a missing list ends the walk.
  const UINT64 shown = ListIds(Record(kFirstBuddy).get(), NewestKey::kForChat)[0];
  EXPECT_EQ(buddies_->ClearNewestMsg(kFirstBuddy, shown + 1, 0, NewestKey::kSceneChat), S_OK);
  EXPECT_EQ(ListIds(Record(kFirstBuddy).get(), NewestKey::kForChat).size(), 1u);
  EXPECT_EQ(buddies_->ClearNewestMsg(kFirstBuddy, shown, 0, NewestKey::kSceneChat), S_OK);
  EXPECT_TRUE(ListIds(Record(kFirstBuddy).get(), NewestKey::kForChat).empty());
}

// A buddy's newest message stays in his record for as long as he is listed, long after the reply it came in: the
// record keeps a copy of its own, and the reply's memory goes with the reply.
TEST_F(BuddyNewestTest, ANewestMessageIsKeptAsACopyOfItsOwnAndTheReplyCanGo) {
  const std::vector<UINT64> ids = Buddies(1);
  ComPtr<IMVData> reply;
  MVArena* arena = nullptr;
  {
    MVArena::Scope scope(256);  // as the reply is decoded
    arena = MVArena::Current();
    ComPtr<IMVData> msg = Util::Data::CreateMVData(), user = Util::Data::CreateMVData();
    msg->Set(NewestKey::kTweetId, ids[0]);
    msg->Set(NewestKey::kTime, DWORD{1000});
    msg->Set(NewestKey::kSceneFlag,
             WORD{NewestKey::kSceneBuddyList | NewestKey::kSceneMiniCard | NewestKey::kSceneChat});
    ComPtr<IMVArray> msgs = Util::Data::CreateMVArray(), users = Util::Data::CreateMVArray();
    msgs->Append(msg);
    user->Set(NewestKey::kUin, kFirstBuddy);
    user->SetAs(u"arrMsgInfo", msgs);
    users->Append(user);
    reply = Util::Data::CreateMVData();
    reply->SetAs(u"arrUinInfo", users);
  }
  ASSERT_EQ(buddies_->RecordNewestMsgInfo(reply.get()), S_OK);
  for (const auto* list : {&NewestKey::kForBuddyList, &NewestKey::kForMiniCard, &NewestKey::kForChat}) {
    ComPtr<IMVArray> kept;
    ComPtr<IMVData> first;
    ASSERT_TRUE(Record(kFirstBuddy)->Get(*list, &kept) && kept && kept->GetAt(0, &first) && first);
    EXPECT_FALSE(arena->Owns(first.get())) << "the reply's own message";
  }
  reply.Reset();
  world_.Settle();
  EXPECT_EQ(ListIds(Record(kFirstBuddy).get(), NewestKey::kForBuddyList), std::vector<UINT64>{ids[0]});
  EXPECT_EQ(ListIds(Record(kFirstBuddy).get(), NewestKey::kForChat), std::vector<UINT64>{ids[0]});
}

TEST_F(BuddyNewestTest, BothRefreshesOfTheHostsMinuteNameABuddyOnceForHisNewMessage) {
  Buddies(1);
  ASSERT_EQ(buddies_->UpdateNewestMsgWithNewUser(nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return !events_->pushes.empty(); }));
  world_.Settle();
  AddMessage({.sender_uin = kFirstBuddy, .time = 5000, .text = QStringLiteral("later")});
  events_->pushes.clear();
  const std::size_t asked = Requests(kNewestIdsSub).size();
  // The host's refresh: the cached buddies and the new ones, at once; both answers carry the new message.
  ASSERT_EQ(buddies_->UpdateNewestMsgWithNewUser(nullptr), S_OK);
  ASSERT_EQ(buddies_->UpdateNewestMsgWithLocalUser(nullptr), S_OK);
  auto named = [&] {
    int n = 0;
    for (const auto& push : events_->pushes) n += static_cast<int>(std::count(push.begin(), push.end(), kFirstBuddy));
    return n;
  };
  ASSERT_TRUE(world_.RunUntil([&] { return Requests(kNewestIdsSub).size() == asked + 2 && named() > 0; }));
  world_.Settle();
  EXPECT_EQ(named(), 1) << "each new message names its sender once";
  EXPECT_EQ(ListIds(Record(kFirstBuddy).get(), NewestKey::kForBuddyList).size(), 1u);
}

TEST_F(BuddyNewestTest, ANewMessageWhoseBodyATimelineBroughtFirstNamesItsSenderOnce) {
  Buddies(1);
  ASSERT_EQ(buddies_->UpdateNewestMsgWithNewUser(nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return !events_->pushes.empty(); }));
  world_.Settle();
  const UINT64 later = AddMessage({.sender_uin = kFirstBuddy, .time = 5000, .text = QStringLiteral("later")});
  // The user's timeline fetches the new message before the host's refresh does.
  ComPtr<IMVArray> asked = Util::Data::CreateMVArray();
  ComPtr<IMVData> id = Util::Data::CreateMVData();
  id->Set(NewestKey::kTweetID, later);
  asked->Append(id);
  ComPtr<IMVArray> got;
  DWORD cookie = 0;
  ASSERT_TRUE(GetMsgPumpExMgr());
  GetMsgPumpExMgr()->GetMsgList(asked.get(), got.Put(), nullptr, &cookie);
  ASSERT_TRUE(world_.RunUntil([&] { return UtilSkrib::Msg::HasThisMsg(later) != 0; }));
  world_.Settle();
  events_->pushes.clear();
  const int bodies = Sent(kBodiesSub);
  ASSERT_EQ(buddies_->UpdateNewestMsgWithLocalUser(nullptr), S_OK);
  ASSERT_EQ(buddies_->UpdateNewestMsgWithNewUser(nullptr), S_OK);
  auto named = [&] {
    int n = 0;
    for (const auto& push : events_->pushes) n += static_cast<int>(std::count(push.begin(), push.end(), kFirstBuddy));
    return n;
  };
  ASSERT_TRUE(world_.RunUntil([&] { return named() > 0; }));
  world_.Settle();
  EXPECT_EQ(named(), 1) << "both refreshes carry it; the second finds nothing new";
  EXPECT_EQ(Sent(kBodiesSub), bodies) << "the held body is not fetched again";
  EXPECT_EQ(ListIds(Record(kFirstBuddy).get(), NewestKey::kForBuddyList), std::vector<UINT64>{later});

  // The next minute's refresh brings the same newest message: nobody is named.
  events_->pushes.clear();
  const std::size_t refreshes = Requests(kNewestIdsSub).size();
  ASSERT_EQ(buddies_->UpdateNewestMsgWithLocalUser(nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return Requests(kNewestIdsSub).size() == refreshes + 1; }));
  world_.Settle();
  EXPECT_EQ(named(), 0);
}

TEST_F(BuddyNewestTest, TheCacheComesBackAfterARestartLessTheBuddiesRemoved) {
  const std::vector<UINT64> ids = Buddies(3);
  ASSERT_EQ(buddies_->UpdateNewestMsgWithNewUser(nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return !events_->pushes.empty(); }));
  world_.Settle();
  Exec("DELETE FROM buddies WHERE uin = ?1 AND buddy_uin = ?2", {kSelf, kFirstBuddy});
  // The host starts with the buddies its last sign-in named; this run's sign-in tells it he is gone.
  const int sign_ins = world_.server().commands().RequestCount(kHostUserCommand, kLoginDataSub);
  Restart();
  EXPECT_TRUE(Record(kFirstBuddy)) << "still a buddy as far as the host knows";
  ASSERT_TRUE(world_.RunUntil(
      [&] { return world_.server().commands().RequestCount(kHostUserCommand, kLoginDataSub) > sign_ins; }));
  world_.Settle();
  Restart();
  EXPECT_FALSE(Record(kFirstBuddy)) << "no longer a buddy";
  EXPECT_EQ(ListIds(Record(kFirstBuddy + 1).get(), NewestKey::kForBuddyList), std::vector<UINT64>{ids[1]});
  EXPECT_EQ(ListIds(Record(kFirstBuddy + 2).get(), NewestKey::kForChat), std::vector<UINT64>{ids[2]});
  UinTimeMap flags;
  ASSERT_EQ(buddies_->GetReplyFlagMap(&flags), S_OK);
  EXPECT_EQ(flags.count(kFirstBuddy), 0u);
}

TEST_F(BuddyNewestTest, AGroupIsAskedForOnceAndItsMembersAreAnnounced) {
  Buddies(4, NewestKey::kSceneGroup | NewestKey::kSceneChat);
  // The host's chat groups: group 7 has the first three buddies.
  std::ofstream(world_.host().user_dir() + "/groups.txt")
      << "7|" << kFirstBuddy << "," << kFirstBuddy + 1 << "," << kFirstBuddy + 2 << "\n"
      << "9|" << kFirstBuddy << "," << kFirstBuddy + 1 << "\n";
  EXPECT_EQ(groups_mgr_->RequestGroupNewestMsg(7, 0), S_OK);
  EXPECT_EQ(groups_mgr_->RequestGroupNewestMsg(7, 0), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return !events_->groups.empty(); }));
  world_.Settle();
  EXPECT_EQ(Requests(kNewestIdsSub).size(), 1u);
  ASSERT_EQ(events_->groups.size(), 1u);
  EXPECT_EQ(events_->groups[0].first, 7u) << "the announcement names its group";
  std::vector<DWORD> members = events_->groups[0].second;
  std::sort(members.begin(), members.end());
  EXPECT_EQ(members, (std::vector<DWORD>{kFirstBuddy, kFirstBuddy + 1, kFirstBuddy + 2}));
  ComPtr<IMVData> record;
  ASSERT_EQ(groups_mgr_->GetGroupNewestMsg(kFirstBuddy + 2, record.Put()), S_OK);
  EXPECT_EQ(ListIds(record.get(), NewestKey::kMsgIdAndTime, NewestKey::kTweetID).size(), 1u);
  EXPECT_EQ(groups_mgr_->RequestGroupNewestMsg(8, 0), E_INVALIDARG) << "a group the host does not know";

  // Members whose bodies are held already are announced at once, for their own group too.
  EXPECT_EQ(groups_mgr_->RequestGroupNewestMsg(9, 0), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return events_->groups.size() == 2; }));
  EXPECT_EQ(events_->groups[1].first, 9u);
}

}  // namespace
}  // namespace timeline_test
