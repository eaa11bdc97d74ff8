// The host's routing of clicks: listeners registered with the core by source,
// route type and level, and the plug-in's page item agent from the manifest that
// ends every click that the filtered listeners leave.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/core.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/route_service.h"
#include "platform/services/skrib_extension_provider.h"
#include "support/test_world.h"

namespace {

constexpr CLSID kAgentClsid = "2AF5B99C-C20E-4F3F-9942-941FF023A44D"_guid;

class CRouteTap final : public com::Object<IHostRouteListener> {
 public:
  CRouteTap(std::vector<std::string>* heard, std::string name, bool pass)
      : heard_(heard), name_(std::move(name)), pass_(pass) {}

  HRESULT OnRoute(IMVData* route, DWORD_PTR cookie, IMVData* node) override {
    heard_->push_back(name_);
    auto routes = Util::Core::GetService<IHostRouteService>();
    if (!routes) return E_FAIL;
    if (!pass_) return routes->RouteDone(route, cookie, node);
    pass_result = routes->RoutePass(route, cookie, node);
    return S_OK;
  }
  HRESULT pass_result = E_PENDING;

 private:
  std::vector<std::string>* heard_;
  std::string name_;
  bool pass_;
};

class RouteServiceTest : public ::testing::Test {
 protected:
  ComPtr<CRouteTap> Listen(const char16_t* source, const char16_t* type, const char16_t* level, std::string name,
                           bool pass) {
    auto tap = com::Make<CRouteTap>(&heard, std::move(name), pass);
    ComPtr<IMVData> filter = Util::Data::CreateMVData();
    filter->SetAs(HostRoute::kSource, std::u16string(source));
    filter->SetAs(HostRoute::kType, std::u16string(type));
    filter->SetAs(HostRoute::kLevel, std::u16string(level));
    EXPECT_EQ(world.core()->RegisterExtension(IHostRouteListener::kIid, GUID_NULL,
                                              reinterpret_cast<DWORD_PTR>(filter.get()), tap.get()),
              S_OK);
    taps.push_back(tap);
    return tap;
  }
  HRESULT Route(const char16_t* source, const char16_t* type) {
    ComPtr<IMVData> params = Util::Data::CreateMVData();
    params->SetAs(HostRoute::kType, std::u16string(type));
    ComPtr<IMVData> node = Util::Data::CreateMVData();
    node->SetAs(u"strLabel", std::u16string(u"Link"));
    return world.Service<IHostRouteService>()->Route(source, params.get(), node.get(), 0);
  }
  ~RouteServiceTest() override {
    for (auto& tap : taps) world.core()->UnregisterExtension(IHostRouteListener::kIid, tap.get());
  }

  support::TestWorld world;
  std::vector<std::string> heard;
  std::vector<ComPtr<CRouteTap>> taps;
};

TEST_F(RouteServiceTest, ClicksGoToTheirPairHighestLevelFirstAndTheAgentEndsWhatIsPassed) {
  auto low = Listen(u"Tip", u"Fans", u"5", "low", true);
  auto high = Listen(u"Tip", u"Fans", u"10", "high", true);
  Listen(u"Tip", u"Other", u"20", "other type", true);
  Listen(u"Bar", u"Fans", u"20", "other source", true);

  EXPECT_EQ(Route(u"Tip", u"Fans"), S_OK);
  EXPECT_EQ(heard, (std::vector<std::string>{"high", "low"}));
  // The last pass reached the page item agent, which answered for the click.
  EXPECT_EQ(low->pass_result, S_OK);
  EXPECT_EQ(high->pass_result, S_OK);

  // Nobody listens for this pair: only the agent hears it.
  heard.clear();
  EXPECT_EQ(Route(u"Nowhere", u"Fans"), S_OK);
  EXPECT_TRUE(heard.empty());
}

TEST_F(RouteServiceTest, ADoneClickGoesNoFurtherAndAnUnlistedListenerHearsNothing) {
  auto first = Listen(u"Tip", u"Fans", u"10", "first", false);
  Listen(u"Tip", u"Fans", u"1", "second", true);
  EXPECT_EQ(Route(u"Tip", u"Fans"), S_OK);
  EXPECT_EQ(heard, (std::vector<std::string>{"first"}));

  heard.clear();
  EXPECT_EQ(world.core()->UnregisterExtension(IHostRouteListener::kIid, first.get()), S_OK);
  EXPECT_EQ(Route(u"Tip", u"Fans"), S_OK);
  EXPECT_EQ(heard, (std::vector<std::string>{"second"}));
}

TEST_F(RouteServiceTest, TheAgentHandsOutOnlyItsRouteListener) {
  auto agent = world.Create<ISkribExtensionProvider>(kAgentClsid);
  ASSERT_TRUE(agent);
  ASSERT_EQ(agent->OnInit(), S_OK);
  ComPtr<IUnknown> other;
  EXPECT_EQ(agent->GetExtension(ISkribService::kIid, kAgentClsid, 0, other.PutVoid()), E_NOINTERFACE);
  ComPtr<IHostRouteListener> listener;
  ASSERT_EQ(agent->GetExtension(IHostRouteListener::kIid, kAgentClsid, 0, listener.PutVoid()), S_OK);
  ASSERT_TRUE(listener);
  ComPtr<IMVData> route = Util::Data::CreateMVData();
  EXPECT_EQ(listener->OnRoute(route.get(), 0, nullptr), S_OK);
}

}  // namespace
