// Whether the user may do things: control bits, the login permission record of
// the data center and the own permission records.

#include "core/users/api/permission_api.h"

#include <gtest/gtest.h>

#include "core/users/api/user_api.h"
#include "data/api/data_center.h"
#include "data/api/permission_info.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"
#include "support/test_world.h"

namespace {

using namespace SKPermission::API;

class PermissionApiTest : public ::testing::Test {
 protected:
  void TearDown() override { Util::Contact::ForgetContacts(); }
  void Login(BYTE type, BYTE reason, const char16_t* error) {
    ComPtr<IMVData> login = Util::Data::CreateMVData();
    login->Set(PermissionKey::kDataType, kPermissionDataLogin);
    login->Set(LoginPermissionKey::kPermissionType, type);
    login->Set(LoginPermissionKey::kLimitReason, reason);
    if (error) login->Set(LoginPermissionKey::kError, std::u16string(error));
    ComPtr<IMVDataCenterMgr> center;
    QueryDataCenterMgr(center.Put());
    center->SetData(kStorePermission, Util::Contact::GetSelfUin(), login.get());
  }
  support::TestWorld world_;
};

TEST_F(PermissionApiTest, ALimitedLoginGivesItsReasonAndForSomeReasonsItsText) {
  Util::Contact::SetMaskWord(Util::Contact::GetSelfUin(), 2, 1u << 18);
  EXPECT_FALSE(IsLimitUserRight(nullptr, nullptr, 0));
  EXPECT_TRUE(IsAllowWriteMsg());

  const struct {
    BYTE type, reason;
    const char16_t* error;
    int limited;
    const char16_t* text;
  } cases[] = {
      {2, 4, u"ignored", 0, nullptr},
      {1, 4, u"Your account is under review.", 1, u"Your account is under review."},
      {1, 2, u"not handed out", 1, nullptr},
  };
  for (const auto& c : cases) {
    Login(c.type, c.reason, c.error);
    Cs0xf760::ELIMIT_REASON reason{0xEE};
    BSTR text = nullptr;
    ASSERT_EQ(IsLimitUserRight(&reason, &text, 0), c.limited);
    EXPECT_EQ(IsAllowWriteMsg(), c.limited ? 0 : 1);
    if (!c.limited) {
      EXPECT_EQ(reason, 0xEE);
      continue;
    }
    EXPECT_EQ(reason, c.reason);
    if (c.text) {
      ASSERT_TRUE(text);
      EXPECT_EQ(std::u16string(text), c.text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
    SysFreeString(text);
  }
}

TEST_F(PermissionApiTest, PicturesNeedTheControlBitOrTheGrayPermission) {
  auto bits = world_.Service<IHostControlBits>();
  ASSERT_TRUE(bits);
  bits->SetBit(116, FALSE);
  EXPECT_FALSE(IsAllowSendPic());
  ComPtr<IMVData> gray = Util::Data::CreateMVData();
  gray->Set(PermissionKey::kHasImagePermission, false);
  ComPtr<IMVData> self = Util::Data::CreateMVData();
  self->Set(PermissionKey::kDataType, kPermissionDataSelf);
  self->Set(PermissionKey::kGray, gray);
  ComPtr<IMVDataCenterMgr> center;
  QueryDataCenterMgr(center.Put());
  center->SetData(kStorePermission, 1, self.get());
  EXPECT_FALSE(IsAllowSendPic());
  bits->SetBit(116, TRUE);
  EXPECT_TRUE(IsAllowSendPic());
  EXPECT_TRUE(IsADFlagOpen());
  Util::Contact::SetMaskWord(Util::Contact::GetSelfUin(), 2, 0);
  EXPECT_FALSE(IsAllowWriteMsg());  // the microblog is not opened
}

}  // namespace
