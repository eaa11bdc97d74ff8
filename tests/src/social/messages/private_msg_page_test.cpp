// The private-message boxes on the real server: pages of 30 by ascending id,
// the end of the box, the unread ones of the received box marked new, and pages
// that end at once when the ids cannot be had.

#include "../social_fixture.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/services/main_panel_counters.h"
#include "social/api/private_msg_page_mgr.h"
#include "timeline/api/msg_record_keys.h"

namespace social_test {
namespace {

constexpr DWORD kFriend = 40001;
// The sub-commands of the two boxes' id requests, by which the tests count, refuse or silence one
// box without touching the other.
constexpr WORD kReceivedSub = 0x22b;
constexpr WORD kSentSub = 0x22c;
namespace P = PrivateMsgPageKey;

struct Page {
  std::vector<UINT64> ids;
  // A subset of `ids`, in the same order.
  std::vector<UINT64> fresh;  // marked new
  bool over = false;
  bool received = false;
};

// The page's flags are BOOLs, the 32-bit kind: read here by their names as a page reads them.
constexpr Key<BOOL> kOverFlag{u"bOver"}, kReceivedFlag{u"bRecvMsgList"}, kNewFlag{u"bNew"};

// Turns a callback's data into plain values. Without data or a message list it gives a default
// page, so an empty `ids` can mean an empty box or a failure; the tests tell the two apart by the
// call's result.
Page Read(const CHeard::Call& call) {
  Page page;
  ComPtr<IMVArray> msgs;
  if (!call.data || !call.data->Get(P::kMsgList, &msgs)) return page;
  page.over = call.data->Value(kOverFlag);
  page.received = call.data->Value(kReceivedFlag);
  for (DWORD i = 0; i < msgs->GetCount(); ++i) {
    ComPtr<IMVData> msg;
    msgs->GetAt(i, &msg);
    const UINT64 id = msg->Value(MsgRecKey::kTweetId);
    page.ids.push_back(id);
    if (msg->Value(kNewFlag)) page.fresh.push_back(id);
  }
  return page;
}

// Both ends belong to the range: 1045 to 1074 are 30 ids.
std::vector<UINT64> Range(UINT64 first, UINT64 last) {
  std::vector<UINT64> out;
  for (UINT64 id = first; id <= last; ++id) out.push_back(id);
  return out;
}

class PrivateMsgPageTest : public SocialTest {
 protected:
  PrivateMsgPageTest() { AddAccounts(kFriend, 1); }

  // `count` private messages, ids first + i, each a second newer than the one before.
  void Messages(DWORD from, DWORD to, int count, int first = 1000) {
    for (int i = 0; i < count; ++i) {
      // Id and time rise together, so message 1045 of a batch from 1000 has the time 1700000045.
      // `first` keeps a second batch clear of the first in the same table, such as 2000 and 2001
      // beside 1000 to 1003.
      Exec("INSERT INTO messages (id, sender_uin, time, type, text, receiver_uin) VALUES (?1, ?2, ?3, 3, 'psst', ?4)",
           {first + i, from, 1700000000 + i, to});
    }
  }
  // The server holds only a number, not which messages are unread; the tests expect the newest
  // ones to be marked.
  void Unread(DWORD count) { Exec("INSERT INTO unread_counts (uin, kind, count) VALUES (?1, 7, ?2)", {kSelf, count}); }

  ComPtr<IRecvPrivateMsgLogicMgr> received = world.Service<IRecvPrivateMsgLogicMgr>();
  ComPtr<ISendPrivateMsgLogicMgr> sent = world.Service<ISendPrivateMsgLogicMgr>();
};

// 75 messages have the ids 1000 to 1074 and split from the newest down: 1045 to 1074, 1015 to
// 1044, and the last 15, 1000 to 1014. The 3 unread are used up by the first page.
TEST_F(PrivateMsgPageTest, SeventyFiveReceivedComeAsThreePagesAndTheThreeNewestAreNew) {
  Messages(kFriend, kSelf, 75);
  Unread(3);
  ASSERT_TRUE(received);
  auto heard = com::Make<CHeard>();
  // The received box answers a load it has started with S_FALSE, where the sent box gives S_OK.
  // Both are successes, and the page comes through the sink.
  ASSERT_EQ(received->LoadMsgList(heard.get()), S_FALSE);
  ASSERT_TRUE(Heard(heard));
  Page first = Read(heard->calls[0]);
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(first.ids, Range(1045, 1074)) << "the newest 30, by ascending id";
  EXPECT_EQ(first.fresh, (std::vector<UINT64>{1072, 1073, 1074}));
  EXPECT_TRUE(first.received);
  EXPECT_FALSE(first.over);
  // Starts at 9, so a GetCount that writes nothing fails the check for 0.
  DWORD left = 9;
  world.Service<IHostMainPanelService>()->GetCount(kCountPrivateUnread, &left);
  EXPECT_EQ(left, 0u) << "the host's count was cleared";

  ASSERT_EQ(received->LoadMoreMsgList(heard.get()), S_FALSE);
  // Called before the world runs on, so the page just asked for is still open.
  EXPECT_EQ(received->LoadMoreMsgList(heard.get()), E_FAIL) << "a page is being made";
  ASSERT_TRUE(Heard(heard, 2));
  const Page second = Read(heard->calls[1]);
  EXPECT_EQ(second.ids, Range(1015, 1044));
  EXPECT_TRUE(second.fresh.empty());
  ASSERT_EQ(received->LoadMoreMsgList(heard.get()), S_FALSE);
  ASSERT_TRUE(Heard(heard, 3));
  const Page third = Read(heard->calls[2]);
  EXPECT_EQ(third.ids, Range(1000, 1014));
  EXPECT_TRUE(third.over);
  EXPECT_EQ(received->LoadMoreMsgList(heard.get()), E_FAIL) << "nothing more";
  // Lets a stray answer arrive before the count: the two refused calls must not have reached the
  // sink.
  world.Settle();
  EXPECT_EQ(heard->calls.size(), 3u);

  // Later pages go on from the oldest id of the one before.
  const auto asked = Requests(kCsCmdMicroblog, kReceivedSub);
  ASSERT_EQ(asked.size(), 3u);
  // The first request has page type 0, the later ones 1 with the id and time to go on from.
  // Message 1045 is the oldest of the first page, and its time is 1700000000 + 45.
  EXPECT_EQ(asked[0]->Value(SubKey::kPageType), 0);
  EXPECT_EQ(asked[1]->Value(SubKey::kPageType), 1);
  EXPECT_EQ(asked[1]->Value(SubKey::kTweetId), 1045u);
  EXPECT_EQ(asked[1]->Value(SubKey::kTime), 1700000045u);
}

// Ids run from 1000 to 1059. The first page takes 30 of the 40 marks, and the 10 left go to the
// newest of the second page, 1020 to 1029. That page is full and still the last, so a full page
// doesn't mean that more follows.
TEST_F(PrivateMsgPageTest, FortyUnreadMarkTheWholeFirstPageAndTheTenNewestOfTheSecond) {
  Messages(kFriend, kSelf, 60);
  Unread(40);
  auto heard = com::Make<CHeard>();
  ASSERT_EQ(received->LoadMsgList(heard.get()), S_FALSE);
  ASSERT_TRUE(Heard(heard));
  EXPECT_EQ(Read(heard->calls[0]).fresh, Range(1030, 1059));
  ASSERT_EQ(received->LoadMoreMsgList(heard.get()), S_FALSE);
  ASSERT_TRUE(Heard(heard, 2));
  EXPECT_EQ(Read(heard->calls[1]).fresh, Range(1020, 1029));
  EXPECT_TRUE(Read(heard->calls[1]).over);
}

// Four messages fit in one page, so it's the last at once and takes one request. They go from the
// own account to the friend, which leaves the received box empty: it must answer with success and
// no ids.
TEST_F(PrivateMsgPageTest, TheSentBoxPagesWithoutMarksAndAnEmptyBoxAnswersAnEmptyPage) {
  Messages(kSelf, kFriend, 4);
  auto heard = com::Make<CHeard>();
  ASSERT_EQ(sent->LoadMsgList(heard.get()), S_OK);
  ASSERT_TRUE(Heard(heard));
  const Page page = Read(heard->calls[0]);
  EXPECT_EQ(page.ids, Range(1000, 1003));
  EXPECT_TRUE(page.over);
  EXPECT_FALSE(page.received);
  EXPECT_EQ(Requests(kCsCmdMicroblog, kSentSub).size(), 1u);

  auto empty = com::Make<CHeard>();
  ASSERT_EQ(received->LoadMsgList(empty.get()), S_FALSE);
  ASSERT_TRUE(Heard(empty));
  EXPECT_TRUE(Read(empty->calls[0]).ids.empty());
  EXPECT_EQ(empty->calls[0].result, CALLBACK_RESULT_SUCCEED);
}

// The failure reaches the page as one: an empty page would tell it that the box is empty.
TEST_F(PrivateMsgPageTest, ARefusedOrLostIdRequestEndsThePageAtOnce) {
  Messages(kSelf, kFriend, 4);
  // A control is used up by one request: the refusal here and the silence below meet one load
  // each, and the third load is answered though nothing was removed.
  world.server().controls().Add({kCsCmdMicroblog, kSentSub, server::ControlAction::kRefuse, 2});
  auto heard = com::Make<CHeard>();
  ASSERT_EQ(sent->LoadMsgList(heard.get()), S_OK);
  ASSERT_TRUE(Heard(heard));
  EXPECT_TRUE(Read(heard->calls[0]).ids.empty());
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_FAILED);

  world.server().controls().Add({kCsCmdMicroblog, kSentSub, server::ControlAction::kSilent});
  ASSERT_EQ(sent->LoadMsgList(heard.get()), S_OK);
  // Moves the clock past the request's time-out. The result is then TIMEOUT, so the page can tell
  // a lost request from a refused one.
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(heard, 2)) << "answered at the time-out, not by the watchdog";
  EXPECT_TRUE(Read(heard->calls[1]).ids.empty());
  EXPECT_EQ(heard->calls[1].result, CALLBACK_RESULT_TIMEOUT);
  // The box works again afterwards.
  ASSERT_EQ(sent->LoadMsgList(heard.get()), S_OK);
  ASSERT_TRUE(Heard(heard, 3));
  EXPECT_EQ(Read(heard->calls[2]).ids.size(), 4u);
  EXPECT_EQ(heard->calls[2].result, CALLBACK_RESULT_SUCCEED);

  // The received box fails the same way and says which box failed.
  Messages(kFriend, kSelf, 2, 2000);
  world.server().controls().Add({kCsCmdMicroblog, kReceivedSub, server::ControlAction::kRefuse, 1});
  auto box = com::Make<CHeard>();
  ASSERT_EQ(received->LoadMsgList(box.get()), S_FALSE);
  ASSERT_TRUE(Heard(box));
  EXPECT_EQ(box->calls[0].result, CALLBACK_RESULT_FAILED);
  ASSERT_TRUE(box->calls[0].data);
  // Taken straight from the data, because Read fills `received` only when there is a message list.
  EXPECT_TRUE(box->calls[0].data->Value(P::kRecvMsgList));
  ASSERT_EQ(received->LoadMsgList(box.get()), S_FALSE);
  ASSERT_TRUE(Heard(box, 2));
  EXPECT_EQ(box->calls[1].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Read(box->calls[1]).ids.size(), 2u);
}

TEST_F(PrivateMsgPageTest, APageHeldForACountThatNeverComesGoesOutUnmarked) {
  Messages(kFriend, kSelf, 5);
  Unread(2);
  // Silences the request for the unread count, while the page's own id request is still answered.
  world.server().controls().Add({0x0F10, 0x0011, server::ControlAction::kSilent});
  auto heard = com::Make<CHeard>();
  ASSERT_EQ(received->LoadMsgList(heard.get()), S_FALSE);
  world.Settle();
  EXPECT_TRUE(heard->calls.empty()) << "held for the count";
  // The wait for the count has an end: after it the five messages go out as a page, and the two
  // unread are simply not marked.
  world.Advance(std::chrono::seconds(41));
  ASSERT_TRUE(Heard(heard));
  const Page page = Read(heard->calls[0]);
  EXPECT_EQ(page.ids.size(), 5u);
  EXPECT_TRUE(page.fresh.empty());
}

}  // namespace
}  // namespace social_test
