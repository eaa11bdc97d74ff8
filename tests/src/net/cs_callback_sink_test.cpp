/*
 * Checks the sinks that pass a channel's answers on to member functions of an owner. A holder owns
 * the sink on the owner's behalf, while a channel may keep its own reference for longer. Once the
 * holder is destroyed or reset, the sink is cut off from the owner, and later calls return
 * E_UNEXPECTED without touching it.
 */
#include "net/api/cs_callback_sink.h"

#include <gtest/gtest.h>

namespace {

struct CJob {
  HRESULT OnReply(IMVData* reply, IMVData* request) {
    ++replies;
    return S_OK;
  }
  HRESULT OnOtherReply(IMVData*, IMVData*) {
    ++other;
    // Differs from the S_OK of OnReply, so the sink's return value shows which handler ran.
    return S_FALSE;
  }
  HRESULT OnTimeOut(IMVData*) {
    ++timeouts;
    return S_OK;
  }
  HRESULT OnBigReply(IMVData*, IMVData*, HRESULT result) {
    last_result = result;
    return S_OK;
  }
  int replies = 0, other = 0, timeouts = 0;
  HRESULT last_result = S_OK;
};

TEST(CsCallbackSink, ForwardsToTheOwnerUntilItsHolderLetsGo) {
  CJob job;
  ComPtr<ICsCmdCallback> held_by_channel;
  {
    CCallbackSinkHolder<CsCmdCallback<CJob>> holder(&job);
    held_by_channel = holder.get();
    // Attached, but without handlers yet.
    EXPECT_EQ(held_by_channel->OnRecvReply(nullptr, nullptr), E_NOTIMPL);
    holder->SetReplyHandler(&CJob::OnReply);
    // Setting a handler again replaces the earlier one, which is why replies stays 0 and other
    // becomes 1.
    holder->SetReplyHandler(&CJob::OnOtherReply);
    holder->SetTimeOutHandler(&CJob::OnTimeOut);
    EXPECT_EQ(held_by_channel->OnRecvReply(nullptr, nullptr), S_FALSE);
    EXPECT_EQ(held_by_channel->OnTimeOut(nullptr), S_OK);
  }
  // The owner is gone: a late answer reaches nobody.
  EXPECT_EQ(held_by_channel->OnRecvReply(nullptr, nullptr), E_UNEXPECTED);
  EXPECT_EQ(held_by_channel->OnTimeOut(nullptr), E_UNEXPECTED);
  EXPECT_EQ(job.replies, 0);
  EXPECT_EQ(job.other, 1);
  EXPECT_EQ(job.timeouts, 1);
}

TEST(CsCallbackSink, BigDataRepliesCarryTheirResult) {
  CJob job;
  CCallbackSinkHolder<BigDataCallback<CJob>> holder(&job);
  holder->SetReplyHandler(&CJob::OnBigReply);
  ComPtr<IBigDataCallback> sink(holder.get());
  EXPECT_EQ(sink->OnRecvReply(nullptr, nullptr, E_FAIL), S_OK);
  EXPECT_EQ(job.last_result, E_FAIL);
  // Resetting detaches the sink even though the ComPtr still keeps it alive. The late S_OK below
  // therefore cannot overwrite last_result.
  holder.Reset();
  EXPECT_EQ(holder.get(), nullptr);
  EXPECT_EQ(sink->OnRecvReply(nullptr, nullptr, S_OK), E_UNEXPECTED);
  EXPECT_EQ(job.last_result, E_FAIL);
}

}  // namespace
