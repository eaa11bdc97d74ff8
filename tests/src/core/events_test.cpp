/*
 * Follows an event from its firing to the listeners, and checks what happens when no core is set.
 * A CTicker lists itself through its Subscription member; Fire and FireNamed collect what the core
 * has listed under the interface's id and call each listener found. The outcome is read from a
 * shared log of name plus tick number, or from the fake core's list and event names. Outside the
 * first test, a CoreScope must exist before the tickers are made, since a subscription without a
 * core comes out empty.
 */
#include "core/api/events.h"

#include <gtest/gtest.h>

#include "fake_core.h"

namespace {

using skrib_test::CoreScope;

struct ITickEvt : IUnknown {
  static constexpr GUID kIid = "7A000001-0000-0000-0000-0000000000E1"_guid;
  virtual HRESULT OnTick(int n) = 0;
};

struct IOtherEvt : IUnknown {
  static constexpr GUID kIid = "7A000001-0000-0000-0000-0000000000E2"_guid;
};

class CTicker final : public com::Object<ITickEvt> {
 public:
  CTicker(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  HRESULT OnTick(int n) override {
    // Logged before the hook runs, because the hook may drop the last outside reference to this
    // object.
    log_->push_back(name_ + std::to_string(n));
    // Calling an empty std::function would throw, and most tickers have no hook.
    if (on_tick) on_tick();
    return E_FAIL;  // a failing listener does not stop the others
  }
  std::function<void()> on_tick;
  Subscription ticks = Listen<ITickEvt>(this);

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

TEST(CoreAccess, WithoutACoreEverythingFailsSoftly) {
  // A non-null marker shows that the failing calls leave the output untouched; starting from null
  // could not tell that from clearing it.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_FALSE(QueryServiceByIid(ITickEvt::kIid, &out));
  EXPECT_FALSE(CreateObjectByIid(ITickEvt::kIid, ITickEvt::kIid, &out));
  EXPECT_EQ(out, reinterpret_cast<void*>(0x1));
  IMVCore* core = nullptr;
  EXPECT_FALSE(SKCommon::API::GetPluginCore(&core));
  EXPECT_TRUE(CollectExtensions<ITickEvt>().empty());
  EXPECT_EQ(GetPluginName(), u"");
  EXPECT_EQ(GetPluginTempDir(), u"GlobalSysTemp:\\");

  std::vector<std::string> log;
  auto ticker = com::Make<CTicker>(&log, "a");
  EXPECT_FALSE(ticker->ticks);
  Fire(&ITickEvt::OnTick, 1);
  EXPECT_TRUE(log.empty());
}

TEST(CoreAccess, NameAndTempFolderComeFromTheCore) {
  CoreScope scope;
  EXPECT_EQ(GetPluginName(), u"Skrib");
  // The plug-in's name stands between the prefix and the backslash, so the empty name in the test
  // above leaves just "GlobalSysTemp:\".
  EXPECT_EQ(GetPluginTempDir(), u"GlobalSysTemp:Skrib\\");
}

TEST(Events, FireCallsListenersInRegistrationOrderUntilTheyEnd) {
  CoreScope scope;
  std::vector<std::string> log;
  auto a = com::Make<CTicker>(&log, "a");
  auto b = com::Make<CTicker>(&log, "b");
  auto c = com::Make<CTicker>(&log, "c");
  EXPECT_EQ(scope.core->ListedCount(ITickEvt::kIid), 3u);
  Fire(&ITickEvt::OnTick, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c1"}));

  b.Reset();  // the subscription ends with its owner
  c->ticks.End();
  Fire(&ITickEvt::OnTick, 2);
  EXPECT_EQ(log.back(), "a2");
  // Three entries from the first firing plus "a2": neither b nor c was called again.
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(scope.core->ListedCount(ITickEvt::kIid), 1u);
}

TEST(Events, AListenerMayReleaseItselfWhileCalled) {
  CoreScope scope;
  std::vector<std::string> log;
  ComPtr<CTicker> a = com::Make<CTicker>(&log, "a");
  auto b = com::Make<CTicker>(&log, "b");
  // The firing itself has to keep the listener alive until OnTick returns, and then go on to b.
  a->on_tick = [&] { a.Reset(); };  // drops the last outside reference mid-firing
  Fire(&ITickEvt::OnTick, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
  EXPECT_EQ(scope.core->ListedCount(ITickEvt::kIid), 1u);
}

TEST(Events, SubscriptionOutlivesTheStopOfThePlugin) {
  auto scope = std::make_unique<CoreScope>();
  // A reference of its own keeps the core alive after the scope has gone, so its list can still be
  // read.
  ComPtr<skrib_test::FakeCore> core = scope->core;
  std::vector<std::string> log;
  auto a = com::Make<CTicker>(&log, "a");
  scope.reset();  // the slot is empty now
  a.Reset();
  // The subscription must be ended at the core it was made with; looking in the slot at this point
  // would find nothing and leave the listing behind.
  EXPECT_EQ(core->ListedCount(ITickEvt::kIid), 0u);
}

TEST(Events, CollectionStopsAtABrokenEntryAndSkipsOthersInterfaces) {
  CoreScope scope;
  std::vector<std::string> log;
  auto a = com::Make<CTicker>(&log, "a");
  // Listed under ITickEvt without answering it: skipped silently.
  class CNotATicker final : public com::Object<IOtherEvt> {};
  auto stranger = com::Make<CNotATicker>();
  Subscription odd(ITickEvt::kIid, stranger.get());
  auto b = com::Make<CTicker>(&log, "b");
  auto c = com::Make<CTicker>(&log, "c");

  Fire(&ITickEvt::OnTick, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c1"}));

  log.clear();
  // The index counts the stranger too: a is 0, the stranger 1, b 2 and c 3. A broken entry ends
  // the collection, so c is not reached either, whereas the stranger was merely passed over.
  scope.core->broken_entry_at = 2;  // b's entry
  Fire(&ITickEvt::OnTick, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"a2"}));
}

TEST(Events, CollectionsCarryTheEventName) {
  CoreScope scope;
  std::vector<std::string> log;
  auto a = com::Make<CTicker>(&log, "a");
  FireNamed(u"OnTick", &ITickEvt::OnTick, 3);
  auto listeners = CollectExtensions<ITickEvt>(u"Count");
  EXPECT_EQ(listeners.size(), 1u);
  EXPECT_EQ(scope.core->events, (std::vector<std::u16string>{u"OnTick", u"Count"}));
}

}  // namespace
