/*
 * Exercises the singleton service through GetSingletonObj, which creates an object on the first
 * request and shares it later, and QuerySingletonObj, which finds a kept object but creates none.
 * Both return 1 on success and 0 otherwise. The fixture's class factory counts its calls and can
 * be made to fail, which shows when a creation was tried. The service holds its own reference to a
 * kept object until OnExit.
 */
#include "core/services/singleton_service.h"

#include <gtest/gtest.h>

#include "core/api/core.h"
#include "core/api/singleton.h"
#include "fake_core.h"

namespace {

struct IThing : IUnknown {
  static constexpr GUID kIid = "7A000002-0000-0000-0000-000000000001"_guid;
  virtual int Id() = 0;
};
// A second interface on the same object, so that one singleton can be requested in two ways.
struct IThingName : IUnknown {
  static constexpr GUID kIid = "7A000002-0000-0000-0000-000000000002"_guid;
};
constexpr CLSID kThingClass = "7A000002-0000-0000-0000-0000000000C1"_guid;

class CThing final : public com::Object<IThing, IThingName> {
 public:
  explicit CThing(int id) : id_(id) {}
  int Id() override { return id_; }

 private:
  int id_;
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ComPtr<ISkribSingletonService> service;
    ASSERT_TRUE(CreateObjectByIid(CSKSingletonService::kClsid, ISkribSingletonService::kIid, service.PutVoid()));
    service_ = service;
    scope_.core->services[ISkribSingletonService::kIid] = ComPtr<IUnknown>(service.get());
    scope_.core->classes[kThingClass] = [this](REFIID iid, void** out) -> HRESULT {
      // Counted before the failure check, so failed attempts show in made_ too.
      ++made_;
      if (fail_) return E_OUTOFMEMORY;
      return com::Make<CThing>(made_)->QueryInterface(iid, out);
    };
  }

  skrib_test::CoreScope scope_;
  ComPtr<ISkribSingletonService> service_;
  int made_ = 0;
  bool fail_ = false;
};

TEST_F(SingletonTest, TheFirstRequestMakesTheObjectAndLaterOnesShareIt) {
  ComPtr<IThingName> name;
  // Querying first finds nothing, and made_ staying 0 shows that the factory was not called.
  EXPECT_EQ(SKCommon::API::QuerySingletonObj(kThingClass, IThing::kIid, name.PutVoid()), 0);
  EXPECT_EQ(made_, 0);

  ASSERT_EQ(SKCommon::API::GetSingletonObj(kThingClass, IThingName::kIid, name.PutVoid()), 1);
  ComPtr<IThing> thing;
  ASSERT_EQ(SKCommon::API::GetSingletonObj(kThingClass, IThing::kIid, thing.PutVoid()), 1);
  EXPECT_EQ(made_, 1);
  // Pointers to different interfaces of one object may differ, so identity is compared through
  // IUnknown, as COM prescribes.
  EXPECT_EQ(thing.As<IUnknown>(), name.As<IUnknown>());
  ComPtr<IThing> queried;
  ASSERT_EQ(SKCommon::API::QuerySingletonObj(kThingClass, IThing::kIid, queried.PutVoid()), 1);
  EXPECT_EQ(queried, thing);
  // An interface the kept object does not answer.
  ComPtr<IUnknown> other;
  EXPECT_EQ(SKCommon::API::GetSingletonObj(kThingClass, IMVData::kIid, other.PutVoid()), 0);
  // The refused interface must not lead to a second object being made.
  EXPECT_EQ(made_, 1);
}

TEST_F(SingletonTest, AFailedCreationKeepsNothingAndIsTriedAgain) {
  fail_ = true;
  ComPtr<IThing> thing;
  EXPECT_EQ(SKCommon::API::GetSingletonObj(kThingClass, IThing::kIid, thing.PutVoid()), 0);
  // Shows that the failed attempt left no entry behind.
  EXPECT_EQ(SKCommon::API::QuerySingletonObj(kThingClass, IThing::kIid, thing.PutVoid()), 0);
  fail_ = false;
  EXPECT_EQ(SKCommon::API::GetSingletonObj(kThingClass, IThing::kIid, thing.PutVoid()), 1);
  // One failed and one successful attempt; the query in between added none.
  EXPECT_EQ(made_, 2);
}

TEST_F(SingletonTest, ExitReleasesEverythingKept) {
  bool gone = false;
  // Sets the flag from its destructor, which makes the moment of the last release visible.
  class CWatched final : public com::Object<IThing> {
   public:
    explicit CWatched(bool* gone) : gone_(gone) {}
    ~CWatched() override { *gone_ = true; }
    int Id() override { return 0; }

   private:
    bool* gone_;
  };
  // Replaces the fixture's factory for this class, so made_ and fail_ play no part in this test.
  scope_.core->classes[kThingClass] = [&](REFIID iid, void** out) {
    return com::Make<CWatched>(&gone)->QueryInterface(iid, out);
  };
  {
    // The inner block drops the test's own reference, leaving the service's as the one that keeps
    // the object alive.
    ComPtr<IThing> thing;
    ASSERT_EQ(SKCommon::API::GetSingletonObj(kThingClass, IThing::kIid, thing.PutVoid()), 1);
  }
  EXPECT_FALSE(gone);
  EXPECT_EQ(service_->OnExit(), S_OK);
  EXPECT_TRUE(gone);
  ComPtr<IThing> thing;
  EXPECT_EQ(SKCommon::API::QuerySingletonObj(kThingClass, IThing::kIid, thing.PutVoid()), 0);
}

TEST(Singleton, WithoutTheServiceNothingIsWritten) {
  skrib_test::CoreScope scope;
  // A marker that is compared but never dereferenced. A plain void* is used because a ComPtr would
  // try to release it.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(SKCommon::API::GetSingletonObj(kThingClass, IThing::kIid, &out), 0);
  EXPECT_EQ(SKCommon::API::QuerySingletonObj(kThingClass, IThing::kIid, &out), 0);
  EXPECT_EQ(out, reinterpret_cast<void*>(0x1));
}

}  // namespace
