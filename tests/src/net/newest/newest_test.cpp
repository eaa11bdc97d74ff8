// The buddies' newest-message fetches end to end: the buddy update on the command
// channel and the newest ids over the big-data path, both fed by a buddies' manager.

#include <gtest/gtest.h>

#include "fake_buddies.h"
#include "net/api/newest/cs_0x13a.h"
#include "net/api/newest/cs_0x13eb.h"
#include "platform/services/cs_frame.h"
#include "src/net/sub_cmd_fixture.h"
#include "zimo/core/host_core.h"

namespace subcmd_test {
namespace {

using server::ControlAction;
using server::ControlRule;

DWORD Count(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key) {
  ComPtr<IMVArray> items;
  return record && record->Get(key, &items) && items ? items->GetCount() : 0;
}

class NewestTest : public SubCmdTest {
 protected:
  NewestTest() : buddies_(com::Make<CFakeBuddies>()) {
    ComPtr<CFakeBuddies> held = buddies_;
    world_.host().core()->AddHostService(
        ISkribForZimoMgr::kIid, [held] { return ComPtr<IUnknown>(static_cast<ISkribForZimoMgr*>(held.get())); });
  }

  /// Accounts from `first`, each with one message, and the manager's records of them.
  void AddBuddies(uint32_t first, int count) {
    server::Transaction batch(world_.server().db());
    for (uint32_t uin = first; uin < first + count; ++uin) {
      AddAccount(uin, QStringLiteral("b%1").arg(uin), QStringLiteral("Buddy %1").arg(uin));
      AddMessage({.sender_uin = uin, .time = 500});
      buddies_->Hold(uin, uin % 2 == 0 ? 1 : 0);
    }
    ASSERT_TRUE(batch.Commit());
  }

  std::vector<DWORD> SentCounts(WORD sub_command, const char16_t* key) {
    std::vector<DWORD> out;
    for (const auto& r : Requests(sub_command)) {
      ComPtr<IMVArray> items;
      r->GetAs(key, &items);
      out.push_back(items ? items->GetCount() : 0);
    }
    return out;
  }

  ComPtr<CFakeBuddies> buddies_;
};

TEST_F(NewestTest, TwoHundredBuddiesGoOverBigDataAs80_80_40AndAnswerOnce) {
  AddBuddies(40001, 200);
  HttpCs0x13eb::CHttpCsJob job(nullptr);
  auto key = Sink();
  ASSERT_EQ(job.FetchMsg(HttpCs0x13eb::kReasonHeld, HttpCs0x13eb::kSceneBuddies, key.get(), nullptr), S_OK);
  EXPECT_EQ(job.FetchMsg(HttpCs0x13eb::kReasonHeld, HttpCs0x13eb::kSceneBuddies, key.get(), nullptr), E_FAIL);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, 0);
  IMVData* context = log_[0].data.get();
  EXPECT_EQ(context->Value(HttpCs0x13eb::kReason), HttpCs0x13eb::kReasonHeld);
  EXPECT_EQ(context->Value(HttpCs0x13eb::kContextSceneFlag), 15);
  EXPECT_EQ(Count(context, HttpCs0x13eb::kUinInfo), 200u);
  EXPECT_EQ(SentCounts(HttpCs0x13eb::kSubCmd, u"arrReqInfo"), (std::vector<DWORD>{80, 80, 40}));
  const auto sent = Requests(HttpCs0x13eb::kSubCmd);
  ComPtr<IMVData> first;
  sent[1]->Value(Key<ComPtr<IMVArray>>{u"arrReqInfo"})->GetAt(0, &first);
  EXPECT_EQ(first->Value(SubKey::kUin), 40081u);

  // A second fetch hands on its own entries only.
  ASSERT_EQ(job.FetchMsg(HttpCs0x13eb::kReasonHeld, HttpCs0x13eb::kSceneBuddies, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(Count(log_[1].data.get(), HttpCs0x13eb::kUinInfo), 200u);

  // The server's own result reaches the callers.
  world_.server().controls().Add(ControlRule{cs::kBigDataCmdNo, HttpCs0x13eb::kSubCmd, ControlAction::kRefuse, 3});
  ASSERT_EQ(job.FetchMsg(HttpCs0x13eb::kReasonHeld, HttpCs0x13eb::kSceneBuddies, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(log_[2].result, 3);
  EXPECT_FALSE(log_[2].data->HasField(HttpCs0x13eb::kUinInfo.name));
}

// Once a fetch has answered, the users it collected are the callers' alone: neither the job nor its channel keeps them,
// nor the replies they were read from.
TEST_F(NewestTest, AnAnsweredFetchLeavesItsUsersToTheCallers) {
  AddBuddies(40001, 3);
  HttpCs0x13eb::CHttpCsJob job(nullptr);
  auto key = Sink();
  ASSERT_EQ(job.FetchMsg(HttpCs0x13eb::kReasonHeld, HttpCs0x13eb::kSceneBuddies, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ComPtr<IMVArray> users = log_[0].data->Value(HttpCs0x13eb::kUinInfo);
  ASSERT_TRUE(users);
  EXPECT_EQ(users->GetCount(), 3u);
  log_.clear();
  users->AddRef();
  EXPECT_EQ(users->Release(), 1u) << "the job still holds the users it answered with";
  ComPtr<IMVData> first;
  ASSERT_TRUE(users->GetAt(0, &first) && first);
  first->AddRef();
  EXPECT_EQ(first->Release(), 2u) << "the reply the user came in is still held";  // by `users` and `first`
}

TEST_F(NewestTest, AReplyThatAnswersNobodyEndsTheFetchWithSuccess) {
  AddBuddies(40001, 3);
  for (DWORD uin : {50001u, 50002u}) buddies_->new_users[uin] = 0;  // unknown to the server
  HttpCs0x13eb::CHttpCsJob job(nullptr);
  auto key = Sink();
  ASSERT_EQ(job.FetchMsg(HttpCs0x13eb::kReasonNew, HttpCs0x13eb::kSceneBuddies, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, 0);
  EXPECT_EQ(Count(log_[0].data.get(), HttpCs0x13eb::kUinInfo), 0u);
  EXPECT_EQ(Requests(HttpCs0x13eb::kSubCmd).size(), 1u);
  EXPECT_EQ(job.FetchMsg(7, HttpCs0x13eb::kSceneBuddies, key.get(), nullptr), E_FAIL);
  EXPECT_EQ(job.FetchMsg(HttpCs0x13eb::kReasonHeld, HttpCs0x13eb::kSceneBuddies, nullptr, nullptr), E_INVALIDARG);
}

// Big-data requests have no time-out of their own: the host's object gives up, and the fetch ends with a failure.
TEST_F(NewestTest, ABigDataRequestThatIsNeverAnsweredEndsTheFetchAsFailed) {
  AddBuddies(40001, 3);
  world_.server().controls().Add(ControlRule{cs::kBigDataCmdNo, HttpCs0x13eb::kSubCmd, ControlAction::kSilent});
  HttpCs0x13eb::CHttpCsJob job(nullptr);
  auto key = Sink();
  ASSERT_EQ(job.FetchMsg(HttpCs0x13eb::kReasonHeld, HttpCs0x13eb::kSceneBuddies, key.get(), nullptr), S_OK);
  world_.Settle();
  EXPECT_TRUE(log_.empty());
  world_.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_FALSE(log_[0].data->HasField(HttpCs0x13eb::kUinInfo.name));
  EXPECT_FALSE(job.IsWorking());
}

TEST_F(NewestTest, TheBuddyUpdateResumesAtTheNextUinAndFillsTheManagersRecords) {
  AddBuddies(40001, 100);
  Cs0x13a::CCsJob job(nullptr);
  auto key = Sink();
  ASSERT_EQ(job.FetchUser(Cs0x13a::kReasonHeld, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Count(log_[0].data.get(), SubKey::kResultData), 100u);
  EXPECT_EQ(log_[0].data->Value(Cs0x13a::kReason), Cs0x13a::kReasonHeld);

  // The server answers 40 a reply and names the next: the second request starts at the 41st.
  EXPECT_EQ(SentCounts(Cs0x13a::kSubCmd, SubKey::kRequestData.name), (std::vector<DWORD>{70, 60, 20}));
  const auto sent = Requests(Cs0x13a::kSubCmd);
  ComPtr<IMVData> first;
  sent[1]->Value(SubKey::kRequestData)->GetAt(0, &first);
  EXPECT_EQ(first->Value(SubKey::kUin), 40041u);
  // The held buddies with even uins are flagged: 35 of the first 70.
  const MVBuffer flags = sent[0]->Value(Cs0x13a::kFlagBuffer);
  ASSERT_EQ(flags.size(), 4u + 35 * 5);
  EXPECT_EQ(flags[3], 35);
  EXPECT_EQ(flags[2], static_cast<BYTE>(1 + 35 * 5));

  ComPtr<IMVData> record = buddies_->Record(40077);
  EXPECT_EQ(record->Value(SubKey::kNick), u"Buddy 40077");
  EXPECT_EQ(record->Value(SubKey::kAccountId), u"b40077");
  EXPECT_EQ(record->Value(Cs0x13a::kReplyFlags), 0);

  // The records outlive the replies: what the update wrote into them shares no text and no list with the reply it
  // came in, so that the reply's memory goes with it.
  ComPtr<IMVArray> answered = log_[0].data->Value(SubKey::kResultData);  // the replies' own entries
  ASSERT_TRUE(answered);
  ASSERT_EQ(answered->GetCount(), 100u);
  for (DWORD i = 0; i < answered->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    ASSERT_TRUE(answered->GetAt(i, &entry) && entry);
    ComPtr<IMVData> held = buddies_->Record(entry->Value(SubKey::kUin));
    ASSERT_TRUE(held);
    for (const char16_t* text : {SubKey::kNick.name, SubKey::kAccountId.name}) {
      ASSERT_TRUE(held->Find(text) && entry->Find(text));
      EXPECT_EQ(held->Find(text)->str.view(), entry->Find(text)->str.view());
      EXPECT_NE(held->Find(text)->str.data(), entry->Find(text)->str.data()) << "shared with the reply";
    }
    ComPtr<IMVArray> newest = held->Value(SubKey::kMsgIdAndTime), listed = entry->Value(SubKey::kMsgIdAndTime);
    ASSERT_TRUE(newest && listed);
    EXPECT_NE(newest.get(), listed.get()) << "the reply's own list";
    EXPECT_TRUE(newest->IsEqual(listed.get()));
  }
}

// Seventy flagged buddies overflow the flag list's length byte; its count still tells them.
TEST_F(NewestTest, MoreThanFiftyFlaggedBuddiesStillGoThrough) {
  AddBuddies(40001, 70);
  for (DWORD uin = 40001; uin <= 40070; ++uin) buddies_->Hold(uin, 1);
  Cs0x13a::CCsJob job(nullptr);
  auto key = Sink();
  ASSERT_EQ(job.FetchUser(Cs0x13a::kReasonHeld, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Count(log_[0].data.get(), SubKey::kResultData), 70u);
  const MVBuffer flags = Requests(Cs0x13a::kSubCmd)[0]->Value(Cs0x13a::kFlagBuffer);
  EXPECT_EQ(flags[2], static_cast<BYTE>(1 + 70 * 5));
  EXPECT_EQ(flags[3], 70);
}

TEST_F(NewestTest, ANewBuddyGoesAsANewUserAndKeepsItsReason) {
  AddBuddies(40001, 2);
  buddies_->pending_new[40002] = 0;
  Cs0x13a::CCsJob job(nullptr);
  auto key = Sink();
  EXPECT_EQ(job.FetchUser(4, key.get(), nullptr), E_FAIL);
  EXPECT_EQ(job.FetchUser(Cs0x13a::kReasonNewBuddy, nullptr, nullptr), E_INVALIDARG);
  ASSERT_EQ(job.FetchUser(Cs0x13a::kReasonNewBuddy, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].data->Value(Cs0x13a::kReason), Cs0x13a::kReasonNewBuddy);
  const auto sent = Requests(Cs0x13a::kSubCmd);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->Value(Cs0x13a::kReason), Cs0x13a::kReasonNewUsers);
  EXPECT_TRUE(sent[0]->Value(Cs0x13a::kFlagBuffer).empty());
  EXPECT_EQ(Count(log_[0].data.get(), SubKey::kResultData), 1u);

  // Held buddies of which none is flagged send an empty flag list.
  buddies_->Hold(40001, 0);
  buddies_->Hold(40002, 0);
  ASSERT_EQ(job.FetchUser(Cs0x13a::kReasonHeld, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(Requests(Cs0x13a::kSubCmd)[1]->Value(Cs0x13a::kFlagBuffer), (MVBuffer{1, 1, 1, 0}));
}

// Messages reset an entry's reply flags: flags before them are lost, flags after them stay.
TEST(BuddyUpdateCodec, MessagesResetTheReplyFlagsReadBeforeThem) {
  auto entry = [](std::initializer_list<BYTE> tlvs) {
    MVBuffer reply = {0x01, 0x3a, 0, 1,    1,    0,    0, 0, 0, 0, 0, 0,  // header
                      0,    0,    0, 0x27, 0x11, 0,    1, 1, 0, 0, 0, 0,  // result, self, reply count, over, next
                      0,    1,    0, 0,    0x9c, 0x41, 0, 2};             // one entry of two TLVs
    reply.insert(reply.end(), tlvs);
    reply.insert(reply.end(), 8, 0);
    reply.insert(reply.end(), {0, 0});
    ComPtr<Cs0x13a::CCsCodec> codec = com::Make<Cs0x13a::CCsCodec>();
    ComPtr<IMVData> decoded;
    EXPECT_EQ(codec->DecodeBuffer(reply.data(), reply.size(), decoded.Put(), nullptr), S_OK);
    ComPtr<IMVArray> entries = decoded->Value(SubKey::kResultData);
    ComPtr<IMVData> first;
    if (entries) entries->GetAt(0, &first);
    return first ? first->Value(Cs0x13a::kReplyFlags, BYTE{0xEE}) : BYTE{0xEE};
  };
  EXPECT_EQ(entry({4, 0, 1, 5, 2, 0, 2, 0, 0}), 0);
  EXPECT_EQ(entry({2, 0, 2, 0, 0, 4, 0, 1, 5}), 5);
}

}  // namespace
}  // namespace subcmd_test
