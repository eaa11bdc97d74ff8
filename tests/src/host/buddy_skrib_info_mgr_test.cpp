// The buddies' newest-message manager as the host runs it: its shut-down writes the
// message store's files, the next start's first refresh brings the buddies'
// messages back, and later refreshes do not read the file again.

#include <gtest/gtest.h>

#include <string>

#include "../data/data_world.h"
#include "data/api/msg_query.h"
#include "host/api/buddy_skrib_info_mgr.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"

namespace {

constexpr DWORD kBuddy = 20001;
constexpr DWORD kStranger = 30001;
constexpr DWORD kBitBuddySkrib = 120;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class BuddySkribInfoMgrTest : public data_test::DataWorldTest {
 protected:
  void TearDown() override { Util::Contact::ForgetContacts(); }
  void Put(UINT64 id, DWORD time, DWORD sender, std::u16string_view text) {
    ASSERT_EQ(Center()->SetData(kStoreMsg, id, data_test::MakeMsg(id, time, sender, text).get()), S_OK);
  }
  int FileLoads() const { return Count(world_.LogText(), "LoadZimoFriendMsg   Begin"); }
};

TEST_F(BuddySkribInfoMgrTest, TheShutDownSavesTheStoreAndTheFirstRefreshLoadsTheBuddiesMessages) {
  Util::Contact::SetRType(kBuddy, Util::Contact::kRelationBuddy);
  Put(1, 10, kBuddy, u"from a buddy");
  Put(2, 20, kStranger, u"from a stranger");

  // No save by hand: only the host's shut-down writes the files.
  world_.Restart();
  EXPECT_FALSE(Stored(1));
  ComPtr<IBuddySkribInfoMgr> buddies = world_.Service<IBuddySkribInfoMgr>();
  ASSERT_TRUE(buddies);
  ASSERT_EQ(buddies->UpdateAllNewestMsg(TRUE, nullptr), S_OK);
  world_.Settle();
  EXPECT_EQ(FileLoads(), 1);
  EXPECT_NE(world_.LogText().find("use son thread to pull newest msg 1"), std::string::npos);
  EXPECT_EQ(data_test::TextOf(Stored(1).get()), u"from a buddy") << "the buddies' file came back";
  EXPECT_FALSE(Stored(2)) << "the main file waits for the main frame";
  UtilSkrib::Msg::LoadMsg();
  EXPECT_EQ(data_test::TextOf(Stored(2).get()), u"from a stranger");
}

// Runs that read nothing (an offline start) or only the buddies' file must not write
// their near-empty store over the last run's files; a run that loaded and then
// fetched more saves it all. Each run's host names the buddy again.
TEST_F(BuddySkribInfoMgrTest, RunsThatLoadedLittleOrNothingKeepTheSavedMessages) {
  auto restart = [&] {
    world_.Restart();
    Util::Contact::SetRType(kBuddy, Util::Contact::kRelationBuddy);
  };
  Util::Contact::SetRType(kBuddy, Util::Contact::kRelationBuddy);
  Put(1, 10, kBuddy, u"from a buddy");
  Put(2, 20, kStranger, u"from a stranger");
  restart();

  restart();  // after a run that loaded nothing
  ASSERT_EQ(world_.Service<IBuddySkribInfoMgr>()->UpdateAllNewestMsg(TRUE, nullptr), S_OK);
  world_.Settle();
  ASSERT_EQ(data_test::TextOf(Stored(1).get()), u"from a buddy") << "still in the buddies' file";
  EXPECT_FALSE(Stored(2));
  restart();  // after a run that loaded the buddies' file alone

  ASSERT_EQ(world_.Service<IBuddySkribInfoMgr>()->UpdateAllNewestMsg(TRUE, nullptr), S_OK);
  world_.Settle();
  EXPECT_EQ(data_test::TextOf(Stored(1).get()), u"from a buddy");
  UtilSkrib::Msg::LoadMsg();
  EXPECT_EQ(data_test::TextOf(Stored(2).get()), u"from a stranger");
  Put(3, 30, kStranger, u"fetched later");
  restart();

  UtilSkrib::Msg::LoadMsg();
  for (UINT64 id : {2, 3}) EXPECT_TRUE(Stored(id)) << id;
}

TEST_F(BuddySkribInfoMgrTest, OnlyTheFirstRefreshPastTheSwitchReadsTheFile) {
  ComPtr<IBuddySkribInfoMgr> buddies = world_.Service<IBuddySkribInfoMgr>();
  ASSERT_TRUE(buddies);
  world_.Service<IHostControlBits>()->SetBit(kBitBuddySkrib, FALSE);
  EXPECT_EQ(buddies->UpdateAllNewestMsg(TRUE, nullptr), E_FAIL);
  world_.Settle();
  EXPECT_EQ(FileLoads(), 0);

  world_.Service<IHostControlBits>()->SetBit(kBitBuddySkrib, TRUE);
  EXPECT_EQ(buddies->UpdateAllNewestMsg(TRUE, nullptr), S_OK);
  EXPECT_EQ(buddies->UpdateAllNewestMsg(TRUE, nullptr), S_OK);
  EXPECT_EQ(buddies->UpdateAllNewestMsg(FALSE, nullptr), S_OK);
  world_.Settle();
  EXPECT_EQ(FileLoads(), 1);
  EXPECT_EQ(Count(world_.LogText(), "use main thread to pull newest msg 3"), 2);
}

}  // namespace
