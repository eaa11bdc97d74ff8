// The users' newest messages: one message a user, repeated and missing ones left out, fifteen a cycle.

#include <gtest/gtest.h>

#include <algorithm>

#include "src/net/sub_cmd_fixture.h"
#include "src/timeline/msg_events.h"
#include "timeline/api/msg_codec.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/api/user_newest_msg_logic.h"

namespace subcmd_test {
namespace {

using timeline_test::RecordsOf;

// Keeps the replies in order of arrival, so a test can tell a new one by the growth of `answers`
// and read it with back().
class CAnswerLog final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData* data) override {
    answers.emplace_back(result, ComPtr<IMVData>(data));
    return S_OK;
  }
  std::vector<std::pair<LONG, ComPtr<IMVData>>> answers;
};

class UserNewestMsgTest : public SubCmdTest {
 protected:
  /// `n` users with one message each, from uin 20001 on.
  std::vector<DWORD> Users(int n) {
    std::vector<DWORD> uins;
    for (int i = 0; i < n; ++i) {
      const DWORD uin = 20001 + i;
      AddAccount(uin, QStringLiteral("u%1").arg(uin), QStringLiteral("User %1").arg(uin));
      // ids_[i] belongs to uin 20001 + i. Numbering restarts at 20001 on each call, so a second
      // call in one test would add the same accounts again.
      ids_.push_back(AddMessage({.sender_uin = uin, .time = 100u + i, .text = QStringLiteral("newest")}));
      uins.push_back(uin);
    }
    return uins;
  }
  static ComPtr<IMVArray> Array(const std::vector<DWORD>& uins) {
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (DWORD uin : uins) out->Append(uin);
    return out;
  }
  /// One cycle: the ids of the records it gave, sorted.
  std::vector<UINT64> Cycle(const std::vector<DWORD>& uins) {
    ComPtr<IMVArray> now;
    // Counted before the call, so that a reply left from an earlier cycle is not taken for this
    // one's.
    const std::size_t before = answers_->answers.size();
    const HRESULT hr = logic_->UpdateMsg(Array(uins).get(), 1, now.Put(), answers_.get());
    std::vector<ComPtr<IMVData>> msgs;
    // S_FALSE means the messages come later through the callback. Otherwise they are read from
    // `now`; a failing call that leaves it null ends as an empty result.
    if (hr == S_FALSE) {
      EXPECT_TRUE(world_.RunUntil([&] { return answers_->answers.size() > before; }));
      // EXPECT_TRUE does not stop the function, and back() on an empty vector would be undefined.
      if (answers_->answers.size() == before) return {};
      EXPECT_EQ(answers_->answers.back().first, CALLBACK_RESULT_SUCCEED);
      msgs = RecordsOf(answers_->answers.back().second.get(), kUserNewestMsgs);
    } else {
      for (DWORD i = 0; now && i < now->GetCount(); ++i) {
        ComPtr<IMVData> msg;
        now->GetAt(i, &msg);
        msgs.push_back(msg);
      }
    }
    std::vector<UINT64> out;
    for (const ComPtr<IMVData>& m : msgs) out.push_back(m->Value(MsgRecKey::kTweetId));
    std::sort(out.begin(), out.end());
    return out;
  }

  // Not owned here. It is fetched after the SubCmdTest base has been constructed.
  CUserNewestMsgLogic* logic_ = GetUserNewestMsgLogic();
  ComPtr<CAnswerLog> answers_ = com::Make<CAnswerLog>();
  std::vector<UINT64> ids_;
};

TEST_F(UserNewestMsgTest, ARepeatedUserAndOneWithoutMessagesGiveOneMessage) {
  ASSERT_TRUE(logic_);
  const std::vector<DWORD> users = Users(1);
  AddAccount(29999, QStringLiteral("quiet"), QStringLiteral("Quiet"));
  // Three entries go in and one id comes out: the repeat adds no second message, and 29999 has an
  // account but no message.
  EXPECT_EQ(Cycle({users[0], 29999, users[0]}), std::vector<UINT64>{ids_[0]});
}

TEST_F(UserNewestMsgTest, TwentyUsersAreHandedOutFifteenAndThenFiveWithoutAskingAgain) {
  const std::vector<DWORD> users = Users(20);
  EXPECT_EQ(Cycle(users).size(), 15u);
  EXPECT_EQ(Sent(MsgSub::kNewestIdsOfUsers), 1);
  // Of the 20 messages, 15 went out in the first cycle, so 5 remain. The request count staying at
  // 1 shows they were held locally.
  EXPECT_EQ(Cycle({}).size(), 5u);  // left over from the earlier reply, whoever is asked for
  EXPECT_EQ(Sent(MsgSub::kNewestIdsOfUsers), 1);
}

TEST_F(UserNewestMsgTest, ACallWhileOneRunsIsRefusedAndAFailedReplyAnswersEmpty) {
  const std::vector<DWORD> users = Users(2);
  world_.server().controls().Add({0x165, MsgSub::kNewestIdsOfUsers, server::ControlAction::kRefuse, 1});
  ComPtr<IMVArray> now;
  ASSERT_EQ(logic_->UpdateMsg(Array(users).get(), 1, now.Put(), answers_.get()), S_FALSE);
  // The world has not run since the first call, so that one is still pending.
  EXPECT_EQ(logic_->UpdateMsg(Array(users).get(), 1, now.Put(), answers_.get()), E_FAIL);
  ASSERT_TRUE(world_.RunUntil([&] { return !answers_->answers.empty(); }));
  // A refused request still reports success; only the empty record list shows that nothing came.
  EXPECT_EQ(answers_->answers[0].first, CALLBACK_RESULT_SUCCEED);
  EXPECT_TRUE(RecordsOf(answers_->answers[0].second.get(), kUserNewestMsgs).empty());
  // The failed run has ended and does not block the next, which gets both users' messages.
  EXPECT_EQ(Cycle(users).size(), 2u);
  EXPECT_EQ(logic_->UpdateMsg(Array(users).get(), 1, nullptr, answers_.get()), E_INVALIDARG);
}

}  // namespace
}  // namespace subcmd_test
