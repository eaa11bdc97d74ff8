#pragma once
// What the pump and logic tests share: a world with a few accounts, listeners that
// note the pump's and the page logics' events, a reply callback that notes its
// answers, and helpers for id arrays and records.

#include <set>
#include <string>
#include <vector>

#include "msg_events.h"
#include "net/api/reply_callback.h"
#include "server/store/message_tables.h"
#include "src/net/sub_cmd_fixture.h"
#include "timeline/api/msg_page_evt.h"
#include "timeline/api/msg_page_logic.h"
#include "timeline/api/msg_pump.h"

namespace timeline_test {

inline constexpr uint32_t kBob = 20002;
inline constexpr uint32_t kCarol = 20003;
inline constexpr uint32_t kNoAccount = 20009;

class CPumpEvents final : public com::Object<ISkribMsgPumpEvt> {
 public:
  struct Event {
    std::vector<UINT64> ids, failed;
    std::vector<ComPtr<IMVData>> records;
  };
  HRESULT OnRawMsgListUpdate(IMVArray* msgs, IMVArray* failed, IMVData*) override;
  HRESULT OnReadyMsgListUpdate(IMVArray* ready, IMVArray* failed, IMVData*) override;

  std::vector<Event> raw, ready;

 private:
  Subscription subscription_ = Listen<ISkribMsgPumpEvt>(this);
};

class CPageEvents final : public com::Object<ISkribMsgPageLogicEvt, ISkribMsgPageEvt> {
 public:
  struct NewMsgs {
    ESKPAGE_TYPE page;
    std::vector<UINT64> ids;
    DWORD block, fault_operation;
  };
  HRESULT OnDeleteFault(ESKPAGE_TYPE page, DWORD fault_id, BOOL) override {
    deleted_faults.push_back(fault_id);
    return S_OK;
  }
  HRESULT OnNewMsgUpdae(ESKPAGE_TYPE page, IMVArray* msgs, DWORD block, DWORD fault_operation) override;
  HRESULT OnScattedMsgUpdae(ESKPAGE_TYPE page, IMVArray* msgs) override;
  HRESULT OnReserved(ESKPAGE_TYPE) override { return S_OK; }
  HRESULT OnMsgsDropped(ESKPAGE_TYPE page, IMVArray* ids) override;
  HRESULT OnInitCompleted(ESKPAGE_TYPE page) override {
    init_completed.push_back(page);
    return S_OK;
  }
  HRESULT OnNewRecvMsgNotify(ESKPAGE_TYPE page, DWORD state, const std::set<UINT64>*) override {
    recv_states.push_back(state);
    return S_OK;
  }
  HRESULT OnUpdateMsgItem() override { return S_OK; }
  HRESULT OnQuickScrollToTop(ESKPAGE_TYPE) override { return S_OK; }

  std::vector<NewMsgs> news;
  std::vector<std::pair<ESKPAGE_TYPE, std::vector<UINT64>>> dropped;
  std::vector<std::vector<UINT64>> scattered;
  std::vector<DWORD> deleted_faults;
  std::vector<ESKPAGE_TYPE> init_completed;
  std::vector<DWORD> recv_states;

 private:
  Subscription logic_events_ = Listen<ISkribMsgPageLogicEvt>(this);
  Subscription page_events_ = Listen<ISkribMsgPageEvt>(this);
};

class CReplyLog final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData* data) override {
    answers.push_back({result, ComPtr<IMVData>(data)});
    return S_OK;
  }
  struct Answer {
    LONG result;
    ComPtr<IMVData> data;
  };
  std::vector<Answer> answers;
};

/// The "ddwTweetID" of each record, in order.
std::vector<UINT64> TweetIds(IMVArrayRead* records);
std::vector<UINT64> TweetIds(const std::vector<ComPtr<IMVData>>& records);
/// Records of "ddwTweetID" (and "buffMsgSig" for the pump, "dwTime" when given).
ComPtr<IMVArray> IdRecords(const std::vector<UINT64>& ids, bool with_sig = true);
/// `n` ids from `from` down, one apart.
std::vector<UINT64> Countdown(UINT64 from, std::size_t n);

class PumpTest : public subcmd_test::SubCmdTest {
 protected:
  PumpTest();
  /// A message of Bob's at `time`, with `text`.
  uint64_t Post(uint32_t time, const QString& text = QStringLiteral("hello"), uint32_t sender = kBob);
  /// Messages at the times given, by Bob; their ids.
  std::vector<UINT64> PostAt(const std::vector<uint32_t>& times);

  ComPtr<CPumpEvents> pump_events_ = com::Make<CPumpEvents>();
};

}  // namespace timeline_test
