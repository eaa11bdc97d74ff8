#include "core/api/callback_sink.h"

#include <gtest/gtest.h>

#include "platform/corekit/mv_data.h"

namespace {

struct IDoneCallback : IUnknown {
  static constexpr GUID kIid = "7A000004-0000-0000-0000-000000000001"_guid;
  virtual HRESULT OnDone(IMVData* reply) = 0;
  virtual HRESULT OnTimeOut() = 0;
};

class CDoneSink final : public CallbackSink<IDoneCallback> {
 public:
  Handler<IMVData*> on_done;
  Handler<> on_time_out;
  HRESULT OnDone(IMVData* reply) override { return Forward(on_done, reply); }
  HRESULT OnTimeOut() override { return Forward(on_time_out); }
};

class COwner {
 public:
  COwner() {
    sink_->on_done = [this](IMVData*) {
      ++done;
      return S_OK;
    };
  }
  IDoneCallback* sink() const { return sink_.get(); }
  int done = 0;

 private:
  CCallbackSinkHolder<CDoneSink> sink_;
};

TEST(CallbackSink, ForwardsWhileTheOwnerLivesAndRefusesLateCalls) {
  ComPtr<IDoneCallback> held_by_host;
  {
    COwner owner;
    held_by_host = owner.sink();
    EXPECT_EQ(held_by_host->OnDone(nullptr), S_OK);
    EXPECT_EQ(owner.done, 1);
    EXPECT_EQ(held_by_host->OnTimeOut(), E_NOTIMPL);  // no handler set
  }
  EXPECT_EQ(held_by_host->OnDone(nullptr), E_UNEXPECTED);
  EXPECT_EQ(held_by_host->OnTimeOut(), E_UNEXPECTED);
}

TEST(CallbackSink, ABindingThroughAWeakReferenceEndsWithIt) {
  struct Target {
    int calls = 0;
    Taskline::WeakPtrFactory<Target> weak{this};
  };
  auto target = std::make_unique<Target>();
  auto sink = com::Make<CDoneSink>();
  sink->BindWeak(target->weak.GetWeakPtr());
  Target* raw = target.get();
  sink->on_done = [raw](IMVData*) {
    ++raw->calls;
    return S_FALSE;
  };
  EXPECT_EQ(sink->OnDone(nullptr), S_FALSE);
  EXPECT_EQ(raw->calls, 1);
  target.reset();
  EXPECT_EQ(sink->OnDone(nullptr), E_UNEXPECTED);
}

}  // namespace
