// The address location: one request in the run, shared by the callers, whose
// answer can be read from inside the callbacks.

#include "../social_fixture.h"
#include "social/api/ip_location_mgr.h"

namespace social_test {
namespace {

constexpr WORD kLocation = 0x17f;

class IpLocationTest : public SocialTest {
 protected:
  ComPtr<ISkribIPToCountryMgr> mgr = world.Service<ISkribIPToCountryMgr>();
};

TEST_F(IpLocationTest, ThreeCallersShareOneRequestAndReadTheIdsInsideTheirCallback) {
  // The row the server answers from: country 1, province 11, city 0.
  Exec("INSERT INTO profiles (uin, country, province, city) VALUES (?1, 1, 11, 0)", {kSelf});
  auto first = com::Make<CReplies>(), second = com::Make<CReplies>(), third = com::Make<CReplies>();
  HRESULT again = E_FAIL;
  // 9 is in none of the row's fields, so the city's 0 proves that the callback wrote it.
  DWORD ids[3] = {9, 9, 9};
  // Runs inside the first caller's callback. It captures locals by reference, so they must live
  // until the answer has been heard.
  first->then = [&] {
    again = mgr->RequestIPLocation(nullptr);
    mgr->GetIPLocation(&ids[0], &ids[1], &ids[2]);
  };
  ASSERT_TRUE(mgr);
  EXPECT_EQ(mgr->GetIPLocation(&ids[0], &ids[1], &ids[2]), E_FAIL);
  ASSERT_EQ(mgr->RequestIPLocation(first.get()), S_OK);
  // E_PENDING isn't a refusal: the sink is kept and hears the shared answer, once.
  EXPECT_EQ(mgr->RequestIPLocation(second.get()), E_PENDING);
  EXPECT_EQ(mgr->RequestIPLocation(third.get()), E_PENDING);
  ASSERT_TRUE(Heard(first) && Heard(second) && Heard(third));
  EXPECT_EQ(Sent(0x165, kLocation), 1);
  EXPECT_EQ(first->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(again, S_FALSE) << "answered before the callers hear";
  EXPECT_EQ(ids[0], 1u);
  EXPECT_EQ(ids[1], 11u);
  EXPECT_EQ(ids[2], 0u);
  EXPECT_EQ(third->calls.size(), 1u);
  // A missing out pointer is an error even when the location is known.
  EXPECT_EQ(mgr->GetIPLocation(nullptr, &ids[1], &ids[2]), E_INVALIDARG);
}

// The time-out counts as the run's answer. Before it GetIPLocation would fail; afterwards it gives
// S_OK with three zeros, and a new request gets S_FALSE without going out.
TEST_F(IpLocationTest, ALostRequestIsAnsweredWithNoPlaceAndNeverAskedAgain) {
  world.server().controls().Add({0x165, kLocation, server::ControlAction::kSilent});
  auto sink = com::Make<CReplies>();
  ASSERT_EQ(mgr->RequestIPLocation(sink.get()), S_OK);
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_TIMEOUT);
  DWORD country = 9, province = 9, city = 9;
  EXPECT_EQ(mgr->GetIPLocation(&country, &province, &city), S_OK);
  EXPECT_EQ(country + province + city, 0u);
  EXPECT_EQ(mgr->RequestIPLocation(sink.get()), S_FALSE);
  EXPECT_EQ(Sent(0x165, kLocation), 1);
}

}  // namespace
}  // namespace social_test
