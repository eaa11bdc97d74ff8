/*
 * Tests that the extension provider creates one object per class id, keeps it until OnExit and
 * forwards requests to it. The fixture gives the fake core a creator for kItemClass that counts
 * its runs and can be told to fail or to wait at a barrier, so caching shows in made_. CItem
 * answers with itself, so comparing returned pointers compares the objects behind them.
 */
#include "core/services/extension_provider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "core/api/core.h"
#include "fake_core.h"

namespace {

constexpr CLSID kItemClass = "7A000003-0000-0000-0000-0000000000C1"_guid;
constexpr IID kPoint = "7A000003-0000-0000-0000-0000000000D1"_guid;

class CItem final : public com::Object<ISkribExtensionItem> {
 public:
  HRESULT GetExtension(REFIID point, REFCLSID clsid, DWORD_PTR extra, void** out) override {
    ++calls;
    if (point != kPoint) return E_NOINTERFACE;
    // Stored only for a point that is accepted, so the refused request with 0 in the first test
    // leaves the earlier 8 in place.
    last_extra = extra;
    return QueryInterface(IUnknown::kIid, out);
  }
  std::atomic<int> calls{0};
  DWORD_PTR last_extra = 0;
};

class ProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This class has no creator in the fake core, so it is made by the plug-in's own class
    // factory.
    ASSERT_TRUE(CreateObjectByIid(CSKExtensionProvider::kClsid, ISkribExtensionProvider::kIid, provider_.PutVoid()));
    scope_.core->classes[kItemClass] = [this](REFIID iid, void** out) -> HRESULT {
      // Counted before any failure or wait, so failed and losing attempts are included; atomic
      // because two threads may be here at once.
      ++made_;
      if (fail_) return E_FAIL;
      if (wait_) wait_->arrive_and_wait();
      return com::Make<CItem>()->QueryInterface(iid, out);
    };
  }

  // Declared first and so destroyed last: the provider is released while the core is still in its
  // slot.
  skrib_test::CoreScope scope_;
  ComPtr<ISkribExtensionProvider> provider_;
  std::atomic<int> made_{0};
  bool fail_ = false;
  std::barrier<>* wait_ = nullptr;
};

TEST_F(ProviderTest, MakesEachExtensionObjectOnceAndForwardsToIt) {
  ComPtr<IUnknown> a, b;
  ASSERT_EQ(provider_->GetExtension(kPoint, kItemClass, 7, a.PutVoid()), S_OK);
  ASSERT_EQ(provider_->GetExtension(kPoint, kItemClass, 8, b.PutVoid()), S_OK);
  EXPECT_EQ(made_, 1);
  EXPECT_EQ(a, b);
  ComPtr<IUnknown> none;
  EXPECT_EQ(provider_->GetExtension(IMVData::kIid, kItemClass, 0, none.PutVoid()), E_NOINTERFACE);  // passed on as is
  ComPtr<ISkribExtensionItem> item = a.As<ISkribExtensionItem>();
  EXPECT_EQ(static_cast<CItem*>(item.get())->last_extra, 8u);

  EXPECT_EQ(provider_->OnExit(), S_OK);
  ASSERT_EQ(provider_->GetExtension(kPoint, kItemClass, 0, b.PutVoid()), S_OK);
  EXPECT_EQ(made_, 2);
  // `a` still holds the first object, so the new one cannot have reused its address.
  EXPECT_NE(a, b);
}

TEST_F(ProviderTest, AFailedCreationStoresNothing) {
  fail_ = true;
  ComPtr<IUnknown> out;
  EXPECT_EQ(provider_->GetExtension(kPoint, kItemClass, 0, out.PutVoid()), E_FAIL);
  fail_ = false;
  EXPECT_EQ(provider_->GetExtension(kPoint, kItemClass, 0, out.PutVoid()), S_OK);
  EXPECT_EQ(made_, 2);
}

TEST_F(ProviderTest, TwoThreadsRacingForANewClassEndWithOneStoredObject) {
  // Each creator waits until the other has started too, so neither thread can find a stored object
  // first. A provider that held a lock while creating would hang here.
  std::barrier<> both_creating(2);
  wait_ = &both_creating;
  ComPtr<IUnknown> a, b;
  std::thread t1([&] { provider_->GetExtension(kPoint, kItemClass, 0, a.PutVoid()); });
  std::thread t2([&] { provider_->GetExtension(kPoint, kItemClass, 0, b.PutVoid()); });
  t1.join();
  t2.join();
  // Cleared before the next request, because a lone creator would wait at the barrier for ever.
  wait_ = nullptr;
  EXPECT_EQ(made_, 2);
  EXPECT_EQ(a, b);  // both are served by the one that was stored
  ComPtr<IUnknown> c;
  ASSERT_EQ(provider_->GetExtension(kPoint, kItemClass, 0, c.PutVoid()), S_OK);
  EXPECT_EQ(c, a);
  EXPECT_EQ(made_, 2);
}

}  // namespace
