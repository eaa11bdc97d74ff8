// The id manager against the server's lists: what each kind asks, how it pages and what its caller hears on
// success, refusal and time-out.

#include <gtest/gtest.h>

#include "core/api/singleton.h"
#include "net/api/request_keys.h"
#include "platform/services/user_count_store.h"
#include "server/store/database.h"
#include "src/net/sub_cmd_fixture.h"
#include "src/timeline/msg_events.h"
#include "timeline/api/id_mgr.h"
#include "timeline/api/msg_codec.h"

namespace subcmd_test {
namespace {

using namespace std::chrono_literals;
using timeline_test::CMsgEvents;
using timeline_test::RecordsOf;

constexpr uint32_t kBob = 10002;
constexpr uint32_t kCarol = 10003;

// Keeps the order of the record, so comparisons with the result also check the server's order. The
// key can be replaced because some answers list their messages under another field, such as
// kHotMsgs or kMsgInfo.
std::vector<UINT64> TweetIds(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key = IdKey::kTweets) {
  std::vector<UINT64> out;
  for (const ComPtr<IMVData>& t : RecordsOf(record, key)) out.push_back(t->Value(IdKey::kTweetId));
  return out;
}

// Collects the totals announced by event, in order, so that a test can tell how often one was
// announced and not just the latest value.
class CAboutMeLog final : public com::Object<ISkribAboutMeEvt> {
 public:
  HRESULT OnAboutMeTweetTotalNumUpdate(DWORD total) override {
    totals.push_back(total);
    return S_OK;
  }
  std::vector<DWORD> totals;

 private:
  // Declared after `totals`, so the list exists before events can arrive and is destroyed after
  // the subscription has ended.
  Subscription subscription_ = Listen<ISkribAboutMeEvt>(this);
};

// Receives answers of the one call here that takes an ISkribReplyCallback in place of Sink(). They
// land in `heard`, not in log_.
class CReplyLog final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData* data) override {
    heard.emplace_back(result, ComPtr<IMVData>(data));
    return S_OK;
  }
  std::vector<std::pair<LONG, ComPtr<IMVData>>> heard;
};

// Tests post messages straight into the server's store, ask through ids_ and wait with Heard(n)
// until log_ holds n answers. The log is not cleared within a test, so the n-th request is checked
// at log_[n - 1].
class IdMgrTest : public SubCmdTest {
 protected:
  IdMgrTest() {
    AddAccount(kBob, QStringLiteral("bob"), QStringLiteral("Bob"));
    AddAccount(kCarol, QStringLiteral("carol"), QStringLiteral("Carol"));
  }
  // Puts a message into the store and returns its id. Type 3 is addressed to kSelf; the other
  // types get receiver 0. `root` and `parent` place a message in a conversation, where `root` is
  // its first message and `parent` the one it answers.
  uint64_t Post(uint32_t sender, uint32_t time, uint8_t type = 1, uint64_t root = 0, uint64_t parent = 0) {
    return AddMessage({.sender_uin = sender,
                       .time = time,
                       .type = type,
                       .text = QStringLiteral("m"),
                       .root_id = root,
                       .parent_id = parent,
                       .receiver_uin = type == 3 ? kSelf : 0});
  }

  ComPtr<ISkribIdMgr> ids_ = GetIdMgr();
};

TEST_F(IdMgrTest, TheHomeTimelineHoldsTheUserAndIdolsNewestFirstAndPagesByTime) {
  // Bob is followed and Carol is not, which is what keeps her message at 300 out of the list.
  Exec("INSERT INTO follows (uin, idol_uin) VALUES (?1, ?2)", {kSelf, kBob});
  const uint64_t mine = Post(kSelf, 100);
  const uint64_t bobs = Post(kBob, 200);
  Post(kCarol, 300);   // a stranger's
  Post(kBob, 400, 3);  // private
  const uint64_t newest = Post(kBob, 500);
  ComPtr<IMVData> scene = Util::Data::CreateMVData();

  ASSERT_TRUE(ids_);
  // Asks for older messages but gives neither id nor time; the request then goes out as
  // kPageNewest. The limit of 2 leaves the message at 100 for the next page.
  ASSERT_EQ(ids_->UpdateTweetIdForHomePage(0, 0, kPageOlder, 2, Sink().get(), 0, 123, 0, scene.get()), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(Requests(MsgSub::kHomeIds).back()->Value(Key<BYTE>(u"cPageFlag")), kPageNewest);  // no position
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(TweetIds(log_[0].data.get()), (std::vector<UINT64>{newest, bobs}));
  EXPECT_EQ(log_[0].data->Value(IdKey::kStorageFlag), 0);
  EXPECT_EQ(log_[0].data->Value(IdKey::kScene), scene);

  // Goes on from the last entry received, giving both its id and its time. Just the user's own
  // message is older, so the page comes back short and carries the end flag.
  ASSERT_EQ(ids_->UpdateTweetIdForHomePage(bobs, 200, kPageOlder, 70, Sink().get(), 0, 123, 0, nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(TweetIds(log_[1].data.get()), std::vector<UINT64>{mine});
  EXPECT_EQ(log_[1].data->Value(IdKey::kStorageFlag), kMsgStorageEnd);

  const int sent = Sent(MsgSub::kHomeIds);
  // One more than the 70 ids a page may have: the call fails at once and sends nothing, as the
  // unchanged count shows.
  EXPECT_EQ(ids_->UpdateTweetIdForHomePage(0, 0, 0, 71, Sink().get(), 0, 123, 0, nullptr), E_FAIL);
  EXPECT_EQ(Sent(MsgSub::kHomeIds), sent);

  // A refusal and a time-out answer -2 too, without ids; only the refusal brings the scene back.
  world_.server().controls().Add({0x165, MsgSub::kHomeIds, server::ControlAction::kRefuse, 1});
  ASSERT_EQ(ids_->UpdateTweetIdForHomePage(0, 0, 0, 70, Sink().get(), 0, 123, 0, scene.get()), S_OK);
  ASSERT_TRUE(Heard(3));
  world_.server().controls().Add({0x165, MsgSub::kHomeIds, server::ControlAction::kSilent});
  ASSERT_EQ(ids_->UpdateTweetIdForHomePage(0, 0, 0, 70, Sink().get(), 0, 123, 0, scene.get()), S_OK);
  world_.Settle();
  // Settling first lets the request get under way; then the clock jumps far enough for its
  // time-out to be reported.
  world_.Advance(31s);
  ASSERT_TRUE(Heard(4));
  // Both failures arrive with the success result, so a caller has to look for the id field to tell
  // them from a page. The storage flag is 0, which keeps a failure from looking like the end of
  // the list.
  for (std::size_t i : {2u, 3u}) {
    EXPECT_EQ(log_[i].result, CALLBACK_RESULT_SUCCEED) << i;
    EXPECT_FALSE(log_[i].data->HasField(IdKey::kTweets.name)) << i;
    EXPECT_EQ(log_[i].data->Value(IdKey::kStorageFlag), 0) << i;
  }
  EXPECT_EQ(log_[2].data->Value(IdKey::kScene), scene);
  EXPECT_FALSE(log_[3].data->HasField(IdKey::kScene.name));
}

TEST_F(IdMgrTest, UsersNotAnsweredAtOnceAreAskedAgainUnderTheSameCookie) {
  // Has to exist before the fetch, or the event for the first reply would be missed.
  auto events = com::Make<CMsgEvents>();
  // User 2 posts nothing, to show what a user without messages gets in the answer.
  const uint64_t first = Post(1, 100);
  const uint64_t third = Post(3, 200);
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  for (DWORD uin : {1u, 2u, 3u}) uins->Append(uin);
  // Twenty ids for each: one reply holds two users.
  ASSERT_EQ(ids_->GetTweetIdXForUsers(uins.get(), 20, 1, Sink().get()), S_OK);
  ASSERT_TRUE(Heard(1));
  // Three users need two requests: the first reply covers users 1 and 2, the second user 3.
  EXPECT_EQ(Sent(MsgSub::kNewestIdsOfUsers), 2);
  ASSERT_EQ(events->users_ids.size(), 2u);
  EXPECT_EQ(events->users_ids[0].uins, (std::vector<DWORD>{1, 2}));
  EXPECT_EQ(events->users_ids[1].uins, std::vector<DWORD>{3});
  EXPECT_EQ(events->users_ids[1].per_user, 20);
  EXPECT_EQ(uins->GetCount(), 3u);  // the caller's list is left alone

  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  std::vector<ComPtr<IMVData>> users = RecordsOf(log_[0].data.get(), IdKey::kNewIdsOfUsers);
  // The caller hears one answer, joined from both replies in the order asked. User 2 has an entry
  // with an empty list.
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(TweetIds(users[0].get()), std::vector<UINT64>{first});
  EXPECT_TRUE(TweetIds(users[1].get()).empty());
  EXPECT_EQ(users[2]->Value(IdKey::kUin), 3u);
  EXPECT_EQ(TweetIds(users[2].get()), std::vector<UINT64>{third});

  // A failed follow-up ends the fetch without what the first reply brought.
  world_.server().controls().Add({0x165, MsgSub::kNewestIdsOfUsers, server::ControlAction::kDelay, 0});
  // Controls are used up in order: the delay of 0 goes to the first request and lets it through,
  // so the refusal meets the follow-up.
  world_.server().controls().Add({0x165, MsgSub::kNewestIdsOfUsers, server::ControlAction::kRefuse, 2});
  ASSERT_EQ(ids_->GetTweetIdXForUsers(uins.get(), 20, 1, Sink().get()), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_FAILED);
  EXPECT_FALSE(log_[1].data);
  // Zero ids per user and an empty user list are both turned down by the call itself, so no answer
  // follows.
  EXPECT_EQ(ids_->GetTweetIdXForUsers(uins.get(), 0, 1, Sink().get()), E_INVALIDARG);
  EXPECT_EQ(ids_->GetTweetIdXForUsers(Util::Data::CreateMVArray().get(), 1, 1, Sink().get()), E_INVALIDARG);
}

TEST_F(IdMgrTest, TheAtMeTotalIsToldWhenItChanges) {
  auto totals = com::Make<CAboutMeLog>();
  const auto mention = [&](int n) {
    // Each mention needs a message of its own, so n mentions also add n messages by Bob.
    for (int i = 0; i < n; ++i)
      Exec("INSERT INTO mentions (message_id, uin) VALUES (?1, ?2)", {static_cast<int64_t>(Post(kBob, 100)), kSelf});
  };
  const auto fetch = [&] {
    ASSERT_EQ(ids_->UpdateTweetIdForAboutMe(0, 0, 0, 70, Sink().get(), 0, 0, 0), S_OK);
    // Waits for one answer more than the log holds now, which lets the lambda run repeatedly
    // without a running number.
    ASSERT_TRUE(Heard(log_.size() + 1));
    EXPECT_EQ(Requests(MsgSub::kMentionIds).back()->Value(Key<DWORD>(u"dwType")), 4219u);
  };
  mention(5);
  fetch();
  fetch();
  mention(2);
  fetch();
  // Three fetches give two events: 5 is new, the second fetch finds 5 again and stays quiet, and
  // two more mentions make 7.
  EXPECT_EQ(totals->totals, (std::vector<DWORD>{5, 7}));
  EXPECT_EQ(log_.back().data->Value(IdKey::kValidNum), 7u);
  EXPECT_EQ(RecordsOf(log_.back().data.get(), IdKey::kTweets).size(), 7u);
}

TEST_F(IdMgrTest, AnotherUsersPageOfAllMessagesRecordsTheirPublishedCount) {
  for (uint32_t t : {100u, 200u, 300u}) Post(kBob, t);
  Post(kCarol, 100);
  Post(kSelf, 100);
  ComPtr<ISkribUserCountStore> store = Util::Core::GetSingleton<ISkribUserCountStore>();
  ASSERT_TRUE(store);
  const auto count_of = [&](DWORD uin) {
    // The preset 0xFFFF stands for "no count stored": it survives when the store has nothing to
    // write for this user.
    DWORD count = 0xFFFF;
    store->GetCount(uin, &count, nullptr);
    return count;
  };
  // The own count comes from elsewhere (the sign-in), and a page of some messages only counts nothing.
  struct Case {
    DWORD uin;
    BYTE content;
    DWORD count;
  } cases[] = {{kBob, 31, 3}, {kCarol, 0, 0xFFFF}, {kSelf, 31, count_of(kSelf)}};
  // The expected own count was read while the table was built, before any fetch, so the last case
  // checks that it stays as it was. Bob's page with content 31 stores 3; Carol's with content 0
  // stores nothing, although she has one message.
  for (const Case& c : cases) {
    ASSERT_EQ(ids_->UpdateTweetIdForUser(c.uin, 0, 0, 0, 70, Sink().get(), 0, 59, c.content), S_OK);
    ASSERT_TRUE(Heard(log_.size() + 1));
    EXPECT_EQ(log_.back().data->Value(IdKey::kSenderUin), c.uin);
    EXPECT_EQ(count_of(c.uin), c.count) << c.uin;
  }
  // A time-out answers -2 with the user and no ids.
  world_.server().controls().Add({0x165, MsgSub::kUserIds, server::ControlAction::kSilent});
  ASSERT_EQ(ids_->UpdateTweetIdForUser(kBob, 0, 0, 0, 70, Sink().get(), 0, 0, 0), S_OK);
  world_.Settle();
  world_.Advance(31s);
  // The three cases above account for three answers, so this is the fourth.
  ASSERT_TRUE(Heard(4));
  EXPECT_EQ(log_[3].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(log_[3].data->Value(IdKey::kSenderUin), kBob);
  EXPECT_FALSE(log_[3].data->HasField(IdKey::kTweets.name));
}

TEST_F(IdMgrTest, NewestAndAreaListsPageByPositionUntilOver) {
  // The codes pack the characters by byte: 49 is "1", and 12594 is 49 * 256 + 50, "1" followed by
  // "2".
  Exec("INSERT INTO profiles (uin, country, province) VALUES (?1, 49, 12594)", {kBob});    // "1", "12" as codes
  Exec("INSERT INTO profiles (uin, country, province) VALUES (?1, 49, 12595)", {kCarol});  // "1", "13"
  std::vector<uint64_t> all;
  // Even indexes go to Carol and odd ones to Bob, so of 75 messages she has 38 and he has 37.
  // Times rise with the index, which makes all.back() the newest.
  for (uint32_t i = 0; i < 75; ++i) all.push_back(Post(i % 2 ? kBob : kCarol, 1000 + i));
  ASSERT_EQ(ids_->UpdateTweetIdForNewest(0, 0, 0, Sink().get()), S_OK);
  ASSERT_TRUE(Heard(1));
  // Answers of this list wrap two records, the request under kSendData and the server's reply
  // under kReplyData; the ids are in the latter.
  ComPtr<IMVData> page = log_[0].data->Value(IdKey::kReplyData);
  ASSERT_TRUE(page);
  EXPECT_EQ(log_[0].data->Value(IdKey::kSendData)->Value(Key<WORD>(u"wCount")), kMaxIdsPerPage);
  std::vector<UINT64> first = TweetIds(page.get());
  ASSERT_EQ(first.size(), 70u);
  EXPECT_EQ(first[0], all.back());
  EXPECT_EQ(page->Value(IdKey::kOver), 0);
  // The position comes from the previous reply, not from an id or a time. The first page covered
  // all[74] down to all[5], so five messages are left.
  ASSERT_EQ(ids_->UpdateTweetIdForNewest(page->Value(IdKey::kLastPos), 0, 0, Sink().get()), S_OK);
  ASSERT_TRUE(Heard(2));
  ComPtr<IMVData> rest = log_[1].data->Value(IdKey::kReplyData);
  EXPECT_EQ(TweetIds(rest.get()), (std::vector<UINT64>{all[4], all[3], all[2], all[1], all[0]}));
  EXPECT_EQ(rest->Value(IdKey::kOver), 1);

  // Bob's province only: the odd messages.
  ASSERT_EQ(ids_->UpdateTweetIdForArea(0, u"1", u"12", u"", Sink().get(), 0, 0), S_OK);
  ASSERT_TRUE(Heard(3));
  std::vector<UINT64> area = TweetIds(log_[2].data->Value(IdKey::kReplyData).get());
  // Bob's 37 messages fit into one page, and the oldest of them is all[1], since all[0] is
  // Carol's.
  ASSERT_EQ(area.size(), 37u);
  EXPECT_EQ(area.back(), all[1]);
  // A refusal answers -3 with both records.
  world_.server().controls().Add({0x165, MsgSub::kAreaIds, server::ControlAction::kRefuse, 1});
  ASSERT_EQ(ids_->UpdateTweetIdForArea(0, u"1", u"", u"", Sink().get(), 0, 0), S_OK);
  ASSERT_TRUE(Heard(4));
  EXPECT_EQ(log_[3].result, CALLBACK_RESULT_FAILED);
  EXPECT_TRUE(log_[3].data->HasField(IdKey::kSendData.name));
}

TEST_F(IdMgrTest, AConversationAndTheHotListGatherUnderTheirRoot) {
  const uint64_t calm = Post(kBob, 100);
  const uint64_t root = Post(kBob, 110);
  // Two messages end up under `root`: this one answers it directly, the next answers this one but
  // names the same root. `calm` gets one and `quiet` none, which fixes the ranking checked below.
  const uint64_t again = Post(kCarol, 120, 2, root, root);
  const uint64_t comment = Post(kSelf, 130, 4, root, again);
  Post(kCarol, 140, 2, calm, calm);
  const uint64_t quiet = Post(kCarol, 150);
  ASSERT_EQ(ids_->UpdateTweetIdForAggregationAll(root, 0, 0, 0, Sink().get(), 0, 66), S_OK);
  ASSERT_TRUE(Heard(1));
  ComPtr<IMVData> under = log_[0].data->Value(IdKey::kReplyData);
  // The root itself is not in the list, and the comment on `again` counts though it is one level
  // deeper.
  EXPECT_EQ(TweetIds(under.get()), (std::vector<UINT64>{comment, again}));
  EXPECT_EQ(under->Value(IdKey::kValidNum), 2u);
  EXPECT_EQ(under->Value(IdKey::kStorageFlag), kMsgStorageEnd);

  // The root with two messages under it ranks first; the next page starts where this one ended.
  ASSERT_EQ(ids_->UpdateTweetIdForHotMsg(1, 0, 2, Sink().get()), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(TweetIds(log_[1].data.get(), IdKey::kHotMsgs), (std::vector<UINT64>{root, calm}));
  // The position is a rank: two entries from 0 lead to 2, which the next call passes on to get the
  // third and last root.
  EXPECT_EQ(log_[1].data->Value(IdKey::kNextTopPos), 2u);
  EXPECT_EQ(log_[1].data->Value(IdKey::kOver), 0);
  ASSERT_EQ(ids_->UpdateTweetIdForHotMsg(1, 2, 2, Sink().get()), S_OK);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(TweetIds(log_[2].data.get(), IdKey::kHotMsgs), std::vector<UINT64>{quiet});
  EXPECT_EQ(log_[2].data->Value(IdKey::kOver), 1);
  // A refused hot page is handed over as it came, with -2.
  world_.server().controls().Add({0x165, MsgSub::kHotIds, server::ControlAction::kRefuse, 3});
  ASSERT_EQ(ids_->UpdateTweetIdForHotMsg(1, 0, 2, Sink().get()), S_OK);
  ASSERT_TRUE(Heard(4));
  EXPECT_EQ(log_[3].result, CALLBACK_RESULT_SUCCEED);
  // The 3 is the code given to the refusal above. As the result says success, this field is what
  // tells the caller of the refusal.
  EXPECT_EQ(log_[3].data->Value(CmdKey::kResult), 3);
}

TEST_F(IdMgrTest, TheCollectionPagesNewestCollectedFirst) {
  const uint64_t a = Post(kBob, 100), b = Post(kBob, 200), gone = Post(kBob, 300);
  // The times are those of collecting, not of posting, and the pages go by them.
  Exec("INSERT INTO favourites (uin, message_id, time) VALUES (?1, ?2, 50), (?1, ?3, 70), (?1, ?4, 90)",
       {kSelf, static_cast<int64_t>(a), static_cast<int64_t>(b), static_cast<int64_t>(gone)});
  // The entry collected last loses its message, so the first page must begin with `b` and the
  // total must be 2, not 3.
  Exec("DELETE FROM messages WHERE id = ?1", {static_cast<int64_t>(gone)});
  ASSERT_EQ(ids_->FetchCollectedMsgList(kSelf, 0, 0, 0, 0, 1, Sink().get()), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(TweetIds(log_[0].data.get(), IdKey::kMsgInfo), std::vector<UINT64>{b});
  EXPECT_EQ(log_[0].data->Value(IdKey::kAllNum), 2u);
  EXPECT_EQ(log_[0].data->Value(IdKey::kOver), 0);
  // Goes on after `b` with its collecting time 70, not its posting time 200, together with its id.
  ASSERT_EQ(ids_->FetchCollectedMsgList(kSelf, 0, kPageOlder, 70, b, 15, Sink().get()), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(TweetIds(log_[1].data.get(), IdKey::kMsgInfo), std::vector<UINT64>{a});
  EXPECT_EQ(log_[1].data->Value(IdKey::kOver), 1);
  // Another account's collection is refused, and its caller hears -3 with the reply.
  ASSERT_EQ(ids_->FetchCollectedMsgList(kBob, 0, 0, 0, 0, 15, Sink().get()), S_OK);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(log_[2].result, CALLBACK_RESULT_FAILED);
  EXPECT_TRUE(log_[2].data->HasField(MsgReplyKey::kPrompt.name));
}

TEST_F(IdMgrTest, TwoUsersTalkAndAListOfUsersShareATimeline) {
  const uint64_t mine = Post(kSelf, 100);
  // Bob's and Carol's comments answer the same message, so the talk between the user and Bob has
  // to be told apart by author, not by root.
  const uint64_t reply = Post(kBob, 110, 4, mine, mine);
  Post(kCarol, 120, 4, mine, mine);
  DWORD cookie = 0;
  // The cookie handed back is the key under which the answer arrives, so a caller can match the
  // two.
  ASSERT_EQ(ids_->FetchTweetIdForUserPair(kSelf, kBob, 0, Sink().get(), &cookie), S_OK);
  EXPECT_EQ(cookie, 2u);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].key, 2u);
  ComPtr<IMVData> talk = log_[0].data->Value(IdKey::kReplyData);
  std::vector<ComPtr<IMVData>> said = RecordsOf(talk.get(), IdKey::kTweets);
  // The user's own message answers nobody and Carol's comment is not Bob's, so one entry is left.
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0]->Value(IdKey::kTweetId), reply);
  EXPECT_EQ(said[0]->Value(Key<DWORD>(u"dwParentUin")), kSelf);
  world_.server().controls().Add({0x165, 0x103, server::ControlAction::kSilent});
  ASSERT_EQ(ids_->FetchTweetIdForUserPair(kSelf, kBob, 0, Sink().get(), nullptr), S_OK);
  world_.Settle();
  world_.Advance(31s);
  ASSERT_TRUE(Heard(2));
  // Unlike the home list, this one reports a time-out as such, and it hands back the request. The
  // call used cookie 3 although the caller passed no place to store it.
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_TIMEOUT);
  EXPECT_EQ(log_[1].key, 3u);
  EXPECT_EQ(log_[1].data->Value(Key<DWORD>(u"dwUin2")), kBob);  // the request itself
  EXPECT_EQ(ids_->FetchTweetIdForUserPair(kSelf, kBob, 0, nullptr, nullptr), E_INVALIDARG);

  auto replies = com::Make<CReplyLog>();
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(DWORD{kCarol});
  // Answers through the reply callback, so the test waits on `heard` and not with Heard().
  ASSERT_EQ(ids_->UpdateTweetIdForUsers(uins.get(), 0, 0, 0, 70, replies.get()), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return !replies->heard.empty(); }));
  EXPECT_EQ(replies->heard[0].first, CALLBACK_RESULT_SUCCEED);
  // Carol's single message is a comment, so this list includes comments as well.
  EXPECT_EQ(TweetIds(replies->heard[0].second.get()).size(), 1u);
  EXPECT_EQ(ids_->UpdateTweetIdForUsers(nullptr, 0, 0, 0, 70, replies.get()), E_INVALIDARG);
}

}  // namespace
}  // namespace subcmd_test
