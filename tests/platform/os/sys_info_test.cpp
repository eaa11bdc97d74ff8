/*
 * Checks the host queries against fixed values where they are known and against loose bounds where
 * they depend on the machine. The host version and the random seed are state shared by later
 * calls, so the tests set them explicitly.
 */
#include "platform/os/sys_info.h"

#include <gtest/gtest.h>

namespace {

TEST(SysInfo, AddressesReadAsDottedText) {
  // The highest byte comes first: C0, A8, 00, 02 read as 192, 168, 0, 2.
  EXPECT_EQ(Util::Network::IPToString(0xC0A80002), u"192.168.0.2");
  EXPECT_EQ(Util::Network::IPToString(0), u"0.0.0.0");
  EXPECT_EQ(Util::Network::IPToString(0xFFFFFFFF), u"255.255.255.255");
  DWORD ip = 0;
  std::u16string text = Util::Network::GetLocalIP(&ip, 0);
  EXPECT_NE(ip, 0u);
  EXPECT_EQ(text, Util::Network::IPToString(ip));
  EXPECT_EQ(Util::Network::GetLocalIP(&ip, 1000), u"127.0.0.1");  // no such address
}

TEST(SysInfo, HostVersionAndLanguage) {
  EXPECT_EQ(Version::GetMajorVer(), 20);
  EXPECT_EQ(Version::GetMinorVer(), 28);
  Version::SetHostVersion(21, 3);
  // Folds both parts into one number: 21 * 100 + 3 = 2103.
  EXPECT_EQ(Version::GetMajorVer() * 100 + Version::GetMinorVer(), 2103);
  // Puts back the version checked at the top, so a repeated run in the same process still passes.
  Version::SetHostVersion(20, 28);
  EXPECT_EQ(NLS::GetLCID(), 1033u);
  EXPECT_EQ(MVI18N::GetLCID(), 1033u);
}

TEST(SysInfo, MemoryAndSystem) {
  UINT64 physical = 0, virtual_bytes = 0;
  ASSERT_TRUE(Util::Sys::GetMemoryUsage(&physical, &virtual_bytes));
  EXPECT_GT(physical, 0u);
  EXPECT_LE(physical, virtual_bytes);
  EXPECT_GE(Util::Sys::GetOSMajorVersion(), 1u);
}

TEST(SysInfo, RandomIsNonNegativeAndRepeatableWhenSeeded) {
  Util::Sys::SeedRandom(7);
  INT a = Util::Sys::Random();
  INT b = Util::Sys::Random();
  Util::Sys::SeedRandom(7);
  EXPECT_EQ(Util::Sys::Random(), a);
  EXPECT_EQ(Util::Sys::Random(), b);
  for (int i = 0; i < 1000; ++i) EXPECT_GE(Util::Sys::Random(), 0);
}

}  // namespace
