// The list fetcher and the list logic: records at once when held, answers through the key otherwise, and a
// refusing pump that leaves the caller with what was held.

#include <gtest/gtest.h>

#include "core/api/service.h"
#include "data/api/data_center.h"
#include "data/api/msg_keys.h"
#include "data/api/msg_query.h"
#include "src/timeline/pump_fixture.h"
#include "timeline/api/msg_list_updating_logic.h"
#include "timeline/api/msg_record_keys.h"
#include "zimo/core/host_core.h"

namespace timeline_test {
namespace {

class MsgFetcherTest : public PumpTest {
 protected:
  /// Has the pump bring the messages into the store.
  void Hold(const std::vector<UINT64>& ids) {
    ComPtr<IMVArray> msgs;
    // S_FALSE says that something had to be fetched, so the wait covers the ids asked for. No key
    // is passed, which keeps this preparation out of log_.
    if (fetcher_->GetMsgList(IdRecords(ids).get(), msgs.Put(), nullptr, nullptr) == S_FALSE) {
      ASSERT_TRUE(world_.RunUntil([&] {
        for (UINT64 id : ids)
          if (!UtilSkrib::Msg::HasThisMsg(id)) return false;
        return true;
      }));
    }
    world_.Settle();
  }
  ComPtr<ISkribMsgPumpEx> fetcher_ = GetMsgPumpExMgr();
};

TEST_F(MsgFetcherTest, HeldMessagesComeAtOnceAndOthersThroughTheKey) {
  const std::vector<UINT64> held = PostAt({100, 101}), later = PostAt({102});
  Hold(held);
  ComPtr<IMVArray> msgs;
  EXPECT_EQ(fetcher_->GetMsgList(IdRecords({held[1], held[0]}).get(), msgs.Put(), Sink().get(), nullptr), S_OK);
  EXPECT_EQ(TweetIds(msgs.get()), held) << "ascending ids";
  // An empty request fails but still hands back an array, which the next line dereferences,
  // whereas a null request is rejected as an invalid argument.
  EXPECT_EQ(fetcher_->GetMsgList(IdRecords({}).get(), msgs.Put(), Sink().get(), nullptr), E_FAIL);
  EXPECT_EQ(msgs->GetCount(), 0u);
  EXPECT_EQ(fetcher_->GetMsgList(nullptr, msgs.Put(), nullptr, nullptr), E_INVALIDARG);

  // Two callers of one id hear the same events.
  DWORD first = 0, second = 0;
  // One held and one absent id make the whole request wait: S_FALSE now, and both records together
  // in one callback. The second caller asks for the same absent id and still gets a key of its
  // own.
  EXPECT_EQ(fetcher_->GetMsgList(IdRecords({later[0], held[0]}).get(), msgs.Put(), Sink("a").get(), &first), S_FALSE);
  EXPECT_EQ(fetcher_->GetMsgList(IdRecords({later[0]}).get(), msgs.Put(), Sink("b").get(), &second), S_FALSE);
  EXPECT_NE(first, second);
  ASSERT_TRUE(Heard(2));
  for (const auto& heard : log_) {
    EXPECT_EQ(heard.result, CALLBACK_RESULT_SUCCEED);
    const std::vector<UINT64> got = TweetIds(RecordsOf(heard.data.get(), PumpKey::kMsgList));
    EXPECT_EQ(got, heard.who == "a" ? (std::vector<UINT64>{held[0], later[0]}) : later);
    EXPECT_EQ(heard.key, heard.who == "a" ? first : second);
  }
}

TEST_F(MsgFetcherTest, TheListLogicTakesAReferenceOnEveryMessageItHandsOut) {
  const std::vector<UINT64> ids = PostAt({100, 101});
  Hold(ids);
  // Reads the reference count without raising it, which the exact before + 2 further down relies
  // on; -1 stands for a message that is not in the store.
  auto refs = [](UINT64 id) {
    ComPtr<IMVData> rec;
    UtilSkrib::Msg::QueryMsgUnAddRef(id, 0, rec.Put());
    return rec ? rec->Value(MsgKey::kRefCount) : -1;
  };
  const INT before = refs(ids[0]);
  ComPtr<IMVArray> asked = Util::Data::CreateMVArray();
  // ids[0] is asked for twice: the repeat stays in the result as its own entry and takes its own
  // reference, so the count rises by 2, not 1.
  for (UINT64 id : {ids[0], ids[1], ids[0]}) {
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(MsgRecKey::kTweetId, id);
    rec->Set(MsgRecKey::kTime, DWORD{7});
    asked->Append(rec);
  }
  // A record without kTime is passed over, so id 55 is absent from the result and does not turn
  // the S_OK into a fetch.
  ComPtr<IMVData> untimed = Util::Data::CreateMVData();
  untimed->Set(MsgRecKey::kTweetId, UINT64{55});
  asked->Append(untimed);
  CMsgListUpdatingLogic list;
  ComPtr<IMVData> result;
  EXPECT_EQ(list.UpdateMsgList(asked.get(), Sink().get(), result.Put(), nullptr), S_OK);
  ASSERT_TRUE(result);
  EXPECT_EQ(TweetIds(RecordsOf(result.get(), PumpKey::kMsgList)), (std::vector<UINT64>{ids[0], ids[1], ids[0]}));
  EXPECT_EQ(refs(ids[0]), before + 2);
  world_.Settle();
  EXPECT_TRUE(log_.empty());

  // Records without a time give nothing to fetch: the request ends unanswered and the logic is free again.
  ComPtr<IMVArray> only_untimed = Util::Data::CreateMVArray();
  only_untimed->Append(untimed);
  // Cleared so that the check below speaks of this call and not of the records left by the one
  // before.
  result.Reset();
  EXPECT_EQ(list.UpdateMsgList(only_untimed.get(), Sink().get(), result.Put(), nullptr), S_OK);
  EXPECT_FALSE(result);
  EXPECT_FALSE(list.IsUpdating());
}

// Refuses every fetch, reporting the batch as failed from inside the call as the pump does.
class CRefusingPump final : public Service<ISkribMsgPump> {
 public:
  HRESULT UpdateMsg(IMVArray* ids, BOOL, int, IMVData* scene) override {
    if (!ids) return E_INVALIDARG;
    // The ids come back as the failed array with no messages, before E_FAIL is returned. A caller
    // therefore hears of the failure while still inside its own UpdateMsg call, and then again
    // through the result.
    Fire(&ISkribMsgPumpEvt::OnRawMsgListUpdate, static_cast<IMVArray*>(nullptr), ids, scene);
    return E_FAIL;
  }
};

class RefusingPumpTest : public ::testing::Test {
 protected:
  RefusingPumpTest() {
    // The pump is swapped in while the core gets ready, so the hook has to be set before
    // StartHost; that is why the world is created with start = false.
    world_.host().SetOnCoreReady([](zimo::CHostCore& core) {
      core.AddHostService(ISkribMsgPump::kIid, [] { return ComPtr<IUnknown>(com::Make<CRefusingPump>()->Identity()); });
    });
    world_.StartHost();
    // This pump delivers nothing, so the one held message is written straight into the store.
    // kMissing stays absent and forces a fetch.
    ComPtr<IMVData> msg = Util::Data::CreateMVData();
    msg->Set(MsgRecKey::kTweetId, kHeld);
    msg->Set(MsgRecKey::kTime, DWORD{5});
    ComPtr<IMVArray> msgs = Util::Data::CreateMVArray();
    msgs->Append(msg);
    ComPtr<IMVDataCenterMgr> center;
    EXPECT_TRUE(QueryDataCenterMgr(center.Put()));
    center->SetArray(kStoreMsg, msgs.get(), FALSE);
  }
  static constexpr UINT64 kHeld = 71, kMissing = 72;
  support::TestWorld world_{{.start = false}};
  std::vector<net_test::Heard> log_;
};

TEST_F(RefusingPumpTest, TheFetcherAnswersARefusalWithTheHeldRecordsAndNoCallback) {
  ComPtr<IMVArray> msgs;
  auto key = com::Make<net_test::CKeyLog>("fetcher", &log_);
  // The refusal is told by the return value alone: msgs still carries the held 71, and the key
  // hears nothing although the pump fired its failure event during the call.
  EXPECT_EQ(GetMsgPumpExMgr()->GetMsgList(IdRecords({kHeld, kMissing}).get(), msgs.Put(), key.get(), nullptr), E_FAIL);
  EXPECT_EQ(TweetIds(msgs.get()), std::vector<UINT64>{kHeld});
  world_.Settle();
  EXPECT_TRUE(log_.empty());
}

TEST_F(RefusingPumpTest, TheListLogicAnswersARefusalOnceWithTheHeldRecords) {
  ComPtr<IMVArray> asked = Util::Data::CreateMVArray();
  for (UINT64 id : {kHeld, kMissing}) {
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(MsgRecKey::kTweetId, id);
    rec->Set(MsgRecKey::kTime, DWORD{5});
    asked->Append(rec);
  }
  CMsgListUpdatingLogic list;
  ComPtr<IMVData> result;
  auto key = com::Make<net_test::CKeyLog>("list", &log_);
  // Unlike the fetcher, the list logic returns E_FAIL and also answers the key, as a success with
  // the held 71. The event and the return value report the same refusal, and exactly one answer
  // may come of the two.
  EXPECT_EQ(list.UpdateMsgList(asked.get(), key.get(), result.Put(), nullptr), E_FAIL);
  world_.Settle();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(TweetIds(RecordsOf(log_[0].data.get(), PumpKey::kMsgList)), std::vector<UINT64>{kHeld});
  EXPECT_FALSE(list.IsUpdating());
}

// Takes the first fetch and refuses every later one, reporting it from inside the call.
class CFirstOnlyPump final : public Service<ISkribMsgPump> {
 public:
  HRESULT UpdateMsg(IMVArray* ids, BOOL, int, IMVData* scene) override {
    // The first call is accepted without an event, so its request stays open until the test fires
    // the raw event itself. From the second call on, the failure is fired before the return.
    if (calls_++ == 0) return S_OK;
    Fire(&ISkribMsgPumpEvt::OnRawMsgListUpdate, static_cast<IMVArray*>(nullptr), ids, scene);
    return E_FAIL;
  }

 private:
  int calls_ = 0;
};

TEST(FetcherNestedRefusalTest, ARefusedOriginFetchAnswersTheRequestOnce) {
  support::TestWorld world{{.start = false}};
  world.host().SetOnCoreReady([](zimo::CHostCore& core) {
    core.AddHostService(ISkribMsgPump::kIid, [] { return ComPtr<IUnknown>(com::Make<CFirstOnlyPump>()->Identity()); });
  });
  world.StartHost();
  std::vector<net_test::Heard> log;
  ComPtr<IMVArray> msgs;
  ASSERT_EQ(GetMsgPumpExMgr()->GetMsgList(IdRecords({81}).get(), msgs.Put(),
                                          com::Make<net_test::CKeyLog>("fetcher", &log).get(), nullptr),
            S_FALSE);
  // The rebroadcast arrives raw; the fetch of its root is refused inside the same event.
  ComPtr<IMVData> rebroadcast = Util::Data::CreateMVData();
  rebroadcast->Set(MsgRecKey::kTweetId, UINT64{81});
  rebroadcast->Set(MsgRecKey::kType, BYTE{2});
  rebroadcast->Set(MsgRecKey::kRootId, UINT64{80});
  ComPtr<IMVArray> raw = Util::Data::CreateMVArray();
  raw->Append(rebroadcast);
  // Delivers 81 in the pump's place. Handling it starts the fetch of root 80, the pump's second
  // call, whose refusal fires a nested event while this one is still being handled.
  Fire(&ISkribMsgPumpEvt::OnRawMsgListUpdate, raw.get(), static_cast<IMVArray*>(nullptr),
       static_cast<IMVData*>(nullptr));
  world.Settle();
  // Both events touch the request for 81, yet it is answered once, as a success with an empty
  // list: 81 is left out when its root cannot be fetched.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_TRUE(RecordsOf(log[0].data.get(), PumpKey::kMsgList).empty());
}

}  // namespace
}  // namespace timeline_test
