/*
 * Checks how sinks that wait for a request are registered, called and released, first in a table
 * that groups them by wait key, then in a list for a single request. The test sink writes its
 * calls as text to a shared log and can run a function while it is being called, which lets a test
 * change the container in the middle of a Fire. Reference counts taken between the steps show when
 * the container lets go of a sink. In the table, firing and removing are separate steps: Fire
 * leaves the entries in place until Remove or Clear drops them.
 */
#include "net/api/callback_key_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "net/api/callback_key_list.h"
#include "platform/com/object.h"

namespace {

/// Notes each call as "name:result:key" and may act on its table while called.
class CKey final : public com::Object<IMVCallbackKey, ISkribReplyCallback> {
 public:
  CKey(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  HRESULT OnCallback(LONG result, UINT_PTR key, IMVData*) override {
    log_->push_back(name_ + ":" + std::to_string(result) + ":" + std::to_string(key));
    // Runs after the entry is logged, so the call is on record even if the function takes this
    // sink out of its container.
    if (on_call) on_call();
    return S_OK;
  }
  HRESULT OnReply(LONG result, IMVData* data) override {
    log_->push_back(name_ + ":" + std::to_string(result) + (data ? ":data" : ""));
    if (on_call) on_call();
    return S_OK;
  }
  std::function<void()> on_call;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

/// The references held on `p` besides the caller's.
template <class T>
ULONG Held(T* p) {
  // Release returns the count that remains, and that still includes the caller's own reference.
  // With one ComPtr and two table entries the count goes 3, 4, 3, and the result is 2. The caller
  // must hold a reference, or the subtraction wraps below zero.
  p->AddRef();
  return p->Release() - 1;
}

class CallbackKeyTableTest : public ::testing::Test {
 protected:
  ComPtr<CKey> Make(std::string name) { return com::Make<CKey>(std::move(name), &log_); }
  std::vector<std::string> log_;
  CCallbackKeyTable table_;
};

TEST_F(CallbackKeyTableTest, AKeyWaitsOncePerWaitKeyAndFiringRemovesNothing) {
  auto a = Make("a"), b = Make("b");
  table_.Add(7, a.get());
  table_.Add(7, b.get());
  table_.Add(7, a.get());
  table_.Add(8, a.get());
  // The second Add of a under 7 changed nothing, so a is held once for 7 and once for 8.
  EXPECT_EQ(Held(a.get()), 2u);  // once under each wait key
  table_.Fire(-2, 7, nullptr);
  table_.Fire(-3, 7, nullptr);
  table_.Fire(-5, 9, nullptr);  // nobody waits there
  EXPECT_EQ(log_, (std::vector<std::string>{"a:-2:7", "b:-2:7", "a:-3:7", "b:-3:7"}));
  table_.Remove(7);
  EXPECT_FALSE(table_.Has(7));
  EXPECT_TRUE(table_.Has(8));
  EXPECT_EQ(Held(a.get()), 1u);
  EXPECT_EQ(Held(b.get()), 0u);
  table_.Clear();
  EXPECT_FALSE(table_.Has(8));
  EXPECT_EQ(Held(a.get()), 0u);
}

TEST_F(CallbackKeyTableTest, NullKeysAndWithdrawnKeysLeaveTheWaitKeyInFlight) {
  // A null key still registers the wait key: Has reports it as in flight, while Fire finds nobody
  // to call.
  table_.Add(3, nullptr);
  EXPECT_TRUE(table_.Has(3));
  table_.Fire(-2, 3, nullptr);
  EXPECT_TRUE(log_.empty());
  table_.Remove(3);
  EXPECT_FALSE(table_.Has(3));

  auto a = Make("a");
  table_.Add(4, a.get());
  // Withdrawing the last sink releases it but keeps the wait key, so the request still counts as
  // in flight until Remove.
  table_.RemoveSink(4, a.get());
  EXPECT_TRUE(table_.Has(4));
  EXPECT_EQ(Held(a.get()), 0u);
  table_.Fire(-2, 4, nullptr);
  EXPECT_TRUE(log_.empty());
}

TEST_F(CallbackKeyTableTest, ACallbackMayRemoveItsOwnWaitKeyWhileFired) {
  auto a = Make("a"), b = Make("b");
  // Changes the table while Fire is still walking the sinks of the same wait key.
  a->on_call = [&] { table_.Remove(5); };
  table_.Add(5, a.get());
  table_.Add(5, b.get());
  table_.Fire(-2, 5, nullptr);
  // b was in the snapshot and is still called; nothing is released twice.
  EXPECT_EQ(log_, (std::vector<std::string>{"a:-2:5", "b:-2:5"}));
  EXPECT_EQ(Held(a.get()), 0u);
  EXPECT_EQ(Held(b.get()), 0u);
}

TEST(CallbackKeyList, SinksAreListedOnceAndTheBusyFlagLastsUntilClear) {
  std::vector<std::string> log;
  CCallbackKeyList list;
  EXPECT_FALSE(list.IsBusy());
  // Adding null marks the list busy without listing a sink, so a request without a listener is
  // still seen as running.
  list.Add(nullptr);
  EXPECT_TRUE(list.IsBusy());
  auto a = com::Make<CKey>("a", &log), b = com::Make<CKey>("b", &log);
  list.Add(a.get());
  list.Add(a.get());
  list.Add(b.get());
  EXPECT_EQ(Held(a.get()), 1u);
  // A sink that clears the list while fired: the others of the snapshot still hear.
  a->on_call = [&] { list.Clear(); };
  ComPtr<IMVData> data = Util::Data::CreateMVData();
  // The ":data" suffix in the log shows that the record reached both sinks, including b, which was
  // called after a had cleared the list.
  list.Fire(-2, data.get());
  EXPECT_EQ(log, (std::vector<std::string>{"a:-2:data", "b:-2:data"}));
  EXPECT_FALSE(list.IsBusy());
  EXPECT_EQ(Held(a.get()), 0u);
  EXPECT_EQ(Held(b.get()), 0u);
}

}  // namespace
