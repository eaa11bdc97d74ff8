// The praised messages: marked one at a time, and from the server's list of the user's praises.

#include <gtest/gtest.h>

#include "platform/services/cs_cmd_service.h"
#include "src/net/sub_cmd_fixture.h"
#include "timeline/api/praise_msg_mgr.h"
#include "zimo/core/host_core.h"

namespace subcmd_test {
namespace {

class CReplyLog final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData* data) override {
    results.push_back(result);
    return S_OK;
  }
  std::vector<LONG> results;
};

// A channel that refuses every request while `refuse` is set and otherwise keeps it unanswered.
class CRefusingChannel final : public com::Object<ICsCmdService> {
 public:
  HRESULT SendCmd(IMVData*, ICmdCodec*, ICsCmdCallback*) override {
    ++asked;
    return refuse ? E_FAIL : S_OK;
  }
  HRESULT CancelCmd(ICsCmdCallback*) override { return S_FALSE; }
  bool refuse = true;
  int asked = 0;
};

using PraiseMsgMgrTest = SubCmdTest;

TEST_F(PraiseMsgMgrTest, AMessageMarkedTwiceKeepsItsFirstTime) {
  ComPtr<ISkribPraiseMsgUpdatingMgr> praise = world_.Service<ISkribPraiseMsgUpdatingMgr>();
  ASSERT_TRUE(praise);
  EXPECT_EQ(praise->AddPraisedMsg(42, 100), S_OK);
  EXPECT_EQ(praise->AddPraisedMsg(42, 200), S_FALSE);
  EXPECT_TRUE(praise->IsPraisedMsg(42));
  EXPECT_EQ(praise->RemovePraisedMsg(42), S_OK);
  EXPECT_FALSE(praise->IsPraisedMsg(42));
  EXPECT_EQ(praise->RemovePraisedMsg(42), S_FALSE);
}

TEST_F(PraiseMsgMgrTest, ThePraiseListMarksEachPraisedMessageAndItsRoot) {
  // Two praises of the user in one conversation (root 3): of message 5, then of the root itself.
  AddMessage(
      {.id = 900, .sender_uin = kSelf, .time = 77, .type = server::kMessagePraise, .root_id = 3, .parent_id = 5});
  AddMessage(
      {.id = 901, .sender_uin = kSelf, .time = 90, .type = server::kMessagePraise, .root_id = 3, .parent_id = 3});
  Exec("INSERT INTO praises (uin, message_id, praise_id, time) VALUES (?1, 5, 900, 77), (?1, 3, 901, 90)", {kSelf});
  ComPtr<ISkribPraiseMsgUpdatingMgr> praise = world_.Service<ISkribPraiseMsgUpdatingMgr>();
  auto callback = com::Make<CReplyLog>();
  ASSERT_EQ(praise->UpdatePraiseMsg(0, 0, 0, callback.get()), S_FALSE);
  EXPECT_EQ(praise->UpdatePraiseMsg(0, 0, 0, callback.get()), E_FAIL);
  ASSERT_TRUE(world_.RunUntil([&] { return !callback->results.empty(); }));
  EXPECT_EQ(callback->results, std::vector<LONG>{CALLBACK_RESULT_SUCCEED});
  EXPECT_TRUE(praise->IsPraisedMsg(5));
  EXPECT_TRUE(praise->IsPraisedMsg(3));
  EXPECT_FALSE(praise->IsPraisedMsg(900));
  // The root was marked with the time of the praise listed first; marking it again changes nothing.
  EXPECT_EQ(praise->AddPraisedMsg(3, 1), S_FALSE);

  // Once answered, the list may be asked for again; a failed fetch marks nothing and is answered too.
  world_.server().controls().Add({0x165, 0x105c, server::ControlAction::kRefuse, 1});
  ASSERT_EQ(praise->UpdatePraiseMsg(0, 0, 0, callback.get()), S_FALSE);
  ASSERT_TRUE(world_.RunUntil([&] { return callback->results.size() == 2; }));
  EXPECT_EQ(callback->results[1], CALLBACK_RESULT_FAILED);
}

TEST_F(PraiseMsgMgrTest, AFetchThatCouldNotBeSentIsRefusedAndLeavesTheNextOneFree) {
  ComPtr<CRefusingChannel> channel = com::Make<CRefusingChannel>();
  world_.host().core()->AddHostService(ICsCmdService::kIid, [channel] { return ComPtr<IUnknown>(channel.get()); });
  ComPtr<ISkribPraiseMsgUpdatingMgr> praise = world_.Service<ISkribPraiseMsgUpdatingMgr>();
  auto callback = com::Make<CReplyLog>();
  EXPECT_EQ(praise->UpdatePraiseMsg(0, 0, 0, callback.get()), E_FAIL);
  EXPECT_EQ(channel->asked, 1);
  // The refused request holds nothing: the next one is sent, and only then is a third one refused.
  channel->refuse = false;
  EXPECT_EQ(praise->UpdatePraiseMsg(0, 0, 0, callback.get()), S_FALSE);
  EXPECT_EQ(praise->UpdatePraiseMsg(0, 0, 0, callback.get()), E_FAIL);
  EXPECT_EQ(channel->asked, 2);
  EXPECT_TRUE(callback->results.empty());
}

}  // namespace
}  // namespace subcmd_test
