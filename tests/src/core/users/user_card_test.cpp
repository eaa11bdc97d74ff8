// Opening a user's card: nothing while the own user is offline; otherwise the
// information-page event goes out first and the card manager shows the card.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/users/api/user_api.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/services/contact.h"
#include "support/test_world.h"
#include "ui/profile/api/user_info_mgr.h"
#include "zimo/core/host_core.h"

namespace {

std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// Stands in for the card manager, which lives with the profile pages.
class CCards final : public com::Object<com::Dispatch<ISkribUserInfoMgr>> {
 public:
  HRESULT OnInit() override { return S_OK; }
  HRESULT OnExit() override { return S_OK; }
  HRESULT ShowUserInfo(DWORD uin) override {
    Heard().push_back("card " + std::to_string(uin));
    return S_OK;
  }
};

class CGuidEar final : public com::Object<ISkribGuidEvt> {
 public:
  HRESULT FireEvent(REFGUID event, DWORD a, DWORD b) override {
    if (event == "8424218C-D57A-4557-B00B-B7FE4F86569B"_guid) {
      Heard().push_back("page event " + std::to_string(a) + "," + std::to_string(b));
    }
    return S_OK;
  }
  Subscription listening = Listen<ISkribGuidEvt>(this);
};

TEST(UserCard, OpensOnlyWhileTheOwnUserIsOnline) {
  Heard().clear();
  support::TestWorld::Options options;
  options.start = false;
  support::TestWorld world(options);
  world.host().SetOnCoreReady([](zimo::CHostCore& core) {
    core.AddHostService(ISkribUserInfoMgr::kIid, [] { return ComPtr<IUnknown>(com::Make<CCards>()->Identity()); });
  });
  world.StartHost();
  auto ear = com::Make<CGuidEar>();

  SKUser::API::OpenUserInfoPage(20001);
  SKUser::API::ShowUserInfoWnd(20002);
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  SKUser::API::OpenUserInfoPage(20003);
  SKUser::API::ShowUserInfoWnd(20004);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"page event 0,1", "card 20001", "card 20002"}));
}

}  // namespace
