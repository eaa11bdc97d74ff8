#pragma once
// A world with a signed-in user, accounts to open pages of, and an ear for the usage
// reports: what the web openers need to be watched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "core/users/api/user_api.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/account_store.h"
#include "platform/services/url.h"
#include "support/test_world.h"

namespace openers_test {

inline constexpr DWORD kAnn = 20001;     // has the account "ann"
inline constexpr DWORD kNobody = 20002;  // has none

class ReportEar final : public com::Object<ILWReportEvt> {
 public:
  explicit ReportEar(const support::TestWorld* world) : world_(world) {}
  HRESULT OnReport(LPCWSTR id) override {
    heard.push_back(id);
    opened_before.push_back(world_->opened_urls().size());
    return S_OK;
  }
  std::vector<std::u16string> heard;
  std::vector<std::size_t> opened_before;  // how many addresses were opened when each report came

 private:
  const support::TestWorld* world_;
  Subscription listening_ = Listen<ILWReportEvt>(this);
};

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveAccount(kAnn, u"ann");
    SaveAccount(world_.host().options().uin, u"me");
  }
  static void SaveAccount(DWORD uin, const char16_t* id) {
    ComPtr<IMVData> account = Util::Data::CreateMVData();
    account->Set(AccountKey::kAccountId, std::u16string(id));
    account->Set(AccountKey::kNick, std::u16string(id) + u" nick");
    account->Set(AccountKey::kFlag1, DWORD{0});
    account->Set(AccountKey::kFlag2, DWORD{0});
    ASSERT_TRUE(SKUser::API::SaveAccountInfo(uin, account.get(), 0));
  }
  /// The last address opened, without the host's sign part.
  std::u16string LastPage() const {
    if (world_.opened_urls().empty()) return {};
    std::u16string url = world_.opened_urls().back().url;
    const auto sign = url.find(u"uin=");
    if (sign != std::u16string::npos) url.erase(sign > 0 ? sign - 1 : sign);
    return url;
  }
  static std::u16string Root() { return Util::URL::GetWebRoot(); }

  support::TestWorld world_;
  ComPtr<ReportEar> ear_ = com::Make<ReportEar>(&world_);
};

}  // namespace openers_test
