/*
 * Checks the version number and the offline test for the self user. Host version and self uin
 * outlast a test, so each test sets its own back at the end.
 */
#include "core/api/environment.h"

#include <gtest/gtest.h>

#include "platform/os/sys_info.h"
#include "platform/services/contact.h"

namespace {

TEST(Environment, VersionNumberIsMajorTimesHundredPlusMinor) {
  // 20 * 100 + 28 = 2028; below, 21.3 gives 2103, not 213.
  EXPECT_EQ(GetIMVersionNumber(), 2028);
  Version::SetHostVersion(21, 3);
  EXPECT_EQ(GetIMVersionNumber(), 2103);
  Version::SetHostVersion(20, 28);
}

TEST(Environment, TheSelfUserIsOfflineUntilTheHostSaysOtherwise) {
  Util::Contact::SetSelfUin(0);
  EXPECT_TRUE(IsSelfOffline());
  Util::Contact::SetSelfUin(10001);
  // A user with no status set yet counts as offline.
  EXPECT_TRUE(IsSelfOffline());
  Util::Contact::SetStatus(10001, Util::Contact::kStatusOnline);
  EXPECT_FALSE(IsSelfOffline());
  Util::Contact::SetStatus(10001, 30);  // away is not offline
  EXPECT_FALSE(IsSelfOffline());
  Util::Contact::SetStatus(10001, Util::Contact::kStatusOffline);
  EXPECT_TRUE(IsSelfOffline());
  Util::Contact::SetSelfUin(0);
}

}  // namespace
