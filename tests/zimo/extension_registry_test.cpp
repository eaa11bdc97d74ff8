/*
 * Checks the two ways the registry reaches its listeners: Fire calls those registered for an
 * interface, and Point gives out entries that the caller walks and turns into listeners. The CSink
 * objects of a test append their letters to one shared string, so comparing that string checks who
 * was called, how often and in which order. CAcceptFlags stands in for a caller's matcher that
 * narrows a point by the flags given at registration.
 */
#include "zimo/core/extension_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/data_report_evt.h"

namespace {

// A listener with two interfaces, so that one object can be registered through two different
// pointers.
class CSink final : public com::Object<IMVDataReportEvt, IHostExtensionNotify> {
 public:
  CSink(std::string* heard, char name) : heard_(heard), name_(name) {}
  HRESULT OnDataReport() override {
    *heard_ += name_;
    // Runs after the letter is written, so a listener that unregisters itself here is still
    // counted for this call. Most sinks leave it empty, and calling an empty std::function would
    // throw.
    if (on_call) on_call();
    return S_OK;
  }
  HRESULT OnNotify(REFGUID, REFGUID, LPCWSTR, IMVData*) override {
    *heard_ += name_;
    return S_OK;
  }
  std::function<void()> on_call;

 private:
  // Borrowed from the test: the string must outlive the last call to the sink.
  std::string* heard_;
  char name_;
};

// Wants the flags equal, not overlapping: 66 and 81 share the bit 64, so a bit test for 81 would
// let both listeners through.
class CAcceptFlags final : public com::Object<IHostExtensionMatch> {
 public:
  explicit CAcceptFlags(DWORD flags) : flags_(flags) {}
  BOOL Accepts(REFGUID, DWORD flags) override { return flags == flags_; }

 private:
  DWORD flags_;
};

void Fire(zimo::ExtensionRegistry& reg) {
  reg.Fire<IMVDataReportEvt>([](IMVDataReportEvt* s) { s->OnDataReport(); });
}

TEST(ExtensionRegistry, KeepsRegistrationOrderOnceEachAndFiresOnASnapshot) {
  zimo::ExtensionRegistry reg;
  std::string heard;
  auto a = com::Make<CSink>(&heard, 'a');
  auto b = com::Make<CSink>(&heard, 'b');
  auto c = com::Make<CSink>(&heard, 'c');
  EXPECT_EQ(reg.Register(IMVDataReportEvt::kIid, GUID_NULL, 0, static_cast<IMVDataReportEvt*>(a.get())), S_OK);
  EXPECT_EQ(reg.Register(IMVDataReportEvt::kIid, GUID_NULL, 0, static_cast<IMVDataReportEvt*>(b.get())), S_OK);
  // The same object through another of its interfaces is still the same listener.
  EXPECT_EQ(reg.Register(IMVDataReportEvt::kIid, GUID_NULL, 0, static_cast<IHostExtensionNotify*>(a.get())), S_FALSE);
  reg.Register(IMVDataReportEvt::kIid, GUID_NULL, 0, static_cast<IMVDataReportEvt*>(c.get()));

  // a drops b and itself while being called: this firing still reaches everybody.
  a->on_call = [&] {
    reg.Unregister(IMVDataReportEvt::kIid, static_cast<IMVDataReportEvt*>(b.get()));
    reg.Unregister(IMVDataReportEvt::kIid, static_cast<IMVDataReportEvt*>(a.get()));
  };
  Fire(reg);
  EXPECT_EQ(heard, "abc");
  heard.clear();
  // The second firing shows that the removals did take effect: only c is left.
  Fire(reg);
  EXPECT_EQ(heard, "c");
  EXPECT_EQ(reg.Unregister(IMVDataReportEvt::kIid, static_cast<IMVDataReportEvt*>(b.get())), S_FALSE);
}

TEST(ExtensionRegistry, PointHandsOutEntriesAndAMatcherFilters) {
  zimo::ExtensionRegistry reg;
  std::string heard;
  auto a = com::Make<CSink>(&heard, 'a');
  auto b = com::Make<CSink>(&heard, 'b');
  reg.Register(IMVDataReportEvt::kIid, GUID_NULL, 66, static_cast<IMVDataReportEvt*>(a.get()));
  reg.Register(IMVDataReportEvt::kIid, GUID_NULL, 81, static_cast<IMVDataReportEvt*>(b.get()));
  ComPtr<IHostExtensionPoint> point = reg.Point(IMVDataReportEvt::kIid, nullptr);

  // A null matcher filters nothing, 81 picks b alone, and 5 fits neither, which gives an empty
  // array and still S_OK.
  struct Case {
    ComPtr<IUnknown> match;
    std::string expect;
  } cases[] = {
      {nullptr, "ab"},
      {ComPtr<IUnknown>(com::Make<CAcceptFlags>(81).get()), "b"},
      {ComPtr<IUnknown>(com::Make<CAcceptFlags>(5).get()), ""},
  };
  for (const Case& c : cases) {
    heard.clear();
    ComPtr<IMVArray> items;
    ASSERT_EQ(point->GetExtensions(c.match.get(), u"OnDataReport", items.Put()), S_OK);
    for (DWORD i = 0; i < items->GetCount(); ++i) {
      // What a point lists is an entry, not the listener; the listener comes from
      // GetExtensionObject, asked for by interface.
      ComPtr<IHostExtensionEntry> entry = QueryAs<IHostExtensionEntry>(items->At(i)->object.get());
      ASSERT_TRUE(entry);
      ComPtr<IMVDataReportEvt> sink;
      ASSERT_EQ(entry->GetExtensionObject(IMVDataReportEvt::kIid, sink.PutVoid()), S_OK);
      sink->OnDataReport();
    }
    EXPECT_EQ(heard, c.expect);
  }
  // An unknown point has no entries, and an empty point is still a point.
  ComPtr<IMVArray> none;
  reg.Point("0F00FFFF-0000-0000-0000-000000000000"_guid, nullptr)->GetExtensions(nullptr, u"", none.Put());
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetCount(), 0u);
}

}  // namespace
