#include <gtest/gtest.h>

#include "platform/com/class_factory.h"
#include "platform/com/dispatch.h"

namespace {

struct IGreeter : IDispatch {
  using Parent = IDispatch;
  static constexpr GUID kIid = "C0000001-0000-0000-0000-000000000001"_guid;
  virtual int Greet() = 0;
};

struct ICounter : IUnknown {
  static constexpr GUID kIid = "C0000001-0000-0000-0000-000000000002"_guid;
  virtual int Count() = 0;
};

class CGreeter final : public com::Object<com::Dispatch<IGreeter>, com::NoClassInfo> {
 public:
  int Greet() override { return 1; }
};

class CCounter final : public com::Aggregable<ICounter> {
 public:
  explicit CCounter(IUnknown* outer) : Aggregable(outer) { ++alive; }
  ~CCounter() override { --alive; }
  int Count() override { return 5; }
  static inline int alive = 0;
};

// An outer object that exposes the inner counter as its own interface.
class COuter final : public com::Object<IGreeter> {
 public:
  COuter() { inner_ = com::MakeAggregate<CCounter>(Identity()); }
  int Greet() override { return 2; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPCWSTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

 protected:
  bool QueryExtra(REFIID iid, void** out) override {
    if (iid != ICounter::kIid) return false;
    // The inner query counts on us; the caller adds the reference it hands out.
    if (FAILED(inner_->QueryInterface(iid, out))) return false;
    static_cast<IUnknown*>(*out)->Release();
    return true;
  }

 private:
  ComPtr<IUnknown> inner_;
};

TEST(ClassFactory, PlainClassesRefuseAnOuterObject) {
  auto factory = com::MakeFactory<CGreeter>();
  ComPtr<IGreeter> g;
  ASSERT_EQ(factory->CreateInstance(nullptr, IGreeter::kIid, g.PutVoid()), S_OK);
  EXPECT_EQ(g->Greet(), 1);

  ComPtr<IUnknown> outer = com::Make<CGreeter>().As<IUnknown>();
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(outer.get(), IUnknown::kIid, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(factory->CreateInstance(nullptr, ICounter::kIid, &out), E_NOINTERFACE);
}

TEST(ClassFactory, LockServerHoldsTheModuleAndRefusesAnUnmatchedUnlock) {
  auto factory = com::MakeFactory<CGreeter>();
  long before = com::ModuleLockCount().load();
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(com::ModuleLockCount().load(), before + 1);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(com::ModuleLockCount().load(), before);
  EXPECT_EQ(factory->LockServer(FALSE), E_UNEXPECTED);
  EXPECT_EQ(com::ModuleLockCount().load(), before);
}

TEST(Dispatch, IsAnsweredAndDoesNothing) {
  ComPtr<CGreeter> g = com::Make<CGreeter>();
  auto dispatch = g.As<IDispatch>();
  ASSERT_TRUE(dispatch);
  UINT count = 9;
  EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(dispatch->Invoke(1, GUID_NULL, 0, 0, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
  auto info = g.As<IProvideClassInfo>();
  ASSERT_TRUE(info);
  ITypeInfo* type = nullptr;
  EXPECT_EQ(info->GetClassInfo(&type), E_NOTIMPL);
  EXPECT_EQ(dispatch.As<IUnknown>().get(), info.As<IUnknown>().get());
}

TEST(Aggregation, InnerInterfacesShareTheOuterIdentityAndLifetime) {
  {
    ComPtr<IGreeter> outer = com::Make<COuter>();
    EXPECT_EQ(CCounter::alive, 1);
    auto counter = outer.As<ICounter>();
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->Count(), 5);
    // Back from the inner interface to the outer one, and one identity.
    auto greeter = counter.As<IGreeter>();
    ASSERT_TRUE(greeter);
    EXPECT_EQ(greeter->Greet(), 2);
    EXPECT_EQ(counter.As<IUnknown>().get(), outer.As<IUnknown>().get());
    outer.Reset();
    greeter.Reset();
    EXPECT_EQ(CCounter::alive, 1);  // the counter's reference holds the outer
  }
  EXPECT_EQ(CCounter::alive, 0);
}

TEST(Aggregation, FactoryMakesAggregablesAloneOrInsideAndOnlyForIUnknown) {
  auto factory = com::MakeFactory<CCounter>();
  ComPtr<ICounter> alone;
  ASSERT_EQ(factory->CreateInstance(nullptr, ICounter::kIid, alone.PutVoid()), S_OK);
  EXPECT_EQ(alone->Count(), 5);
  EXPECT_EQ(alone.As<IUnknown>().get(), alone.As<IUnknown>().As<IUnknown>().get());
  alone.Reset();
  EXPECT_EQ(CCounter::alive, 0);

  ComPtr<IUnknown> outer = com::Make<CGreeter>().As<IUnknown>();
  void* out = nullptr;
  EXPECT_EQ(factory->CreateInstance(outer.get(), ICounter::kIid, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(CCounter::alive, 0);
  ComPtr<IUnknown> inner;
  ASSERT_EQ(factory->CreateInstance(outer.get(), IUnknown::kIid, inner.PutVoid()), S_OK);
  EXPECT_NE(inner.get(), outer.get());
  inner.Reset();
  EXPECT_EQ(CCounter::alive, 0);
}

}  // namespace
