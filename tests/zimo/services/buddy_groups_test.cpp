// The host's buddy folders: the buddy file's groups with the buddies it names by uin,
// and one folder more for the buddies the host learnt at sign-in that the file leaves out.

#include "platform/services/buddy_groups.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/contact.h"
#include "server/demo/demo_users.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"

namespace {

using Folders = std::vector<std::pair<std::u16string, std::vector<DWORD>>>;

Folders Read(support::TestWorld& world) {
  auto groups = world.Service<IHostBuddyGroups>();
  auto members = world.Service<IHostBuddyList>();
  Folders out;
  ComPtr<IMVArray> ids;
  if (!groups || !members || FAILED(groups->GetGroupIds(1, ids.Put())) || !ids) return out;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    BYTE id = 0;
    ComPtr<IMVData> group;
    ComPtr<IMVArray> uins;
    if (!ids->GetAt(i, &id) || FAILED(groups->GetGroup(id, group.Put())) ||
        FAILED(members->GetBuddiesOfGroup(id, uins.Put())))
      return {};
    std::vector<DWORD> in;
    for (DWORD j = 0; j < uins->GetCount(); ++j) {
      DWORD uin = 0;
      if (uins->GetAt(j, &uin)) in.push_back(uin);
    }
    out.emplace_back(group->Value(Key<std::u16string>{u"strFolderName"}), std::move(in));
  }
  return out;
}

TEST(BuddyGroupsTest, TheFilesGroupsComeFirstAndTheBuddiesLearntAtSignInItLeavesOutStandInOneMore) {
  support::TestWorld::Options unstarted;
  unstarted.start = false;
  support::TestWorld world(unstarted);
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  world.StartHost();
  ASSERT_TRUE(world.RunUntil([] { return Util::Contact::IsBuddy(20203) != FALSE; })) << "signed in";
  const std::vector<DWORD> signed_in = {10002, 10005, 10006, 10007, 10008, 10009,
                                        10011, 10012, 10015, 20201, 20202, 20203};
  const std::string file = world.host().user_dir() + "/buddies.txt";

  std::ofstream(file) << "# names only: the buddies of the sign-in in one folder\nFriends|Ben Cole\n";
  EXPECT_EQ(Read(world), (Folders{{u"My buddies", signed_in}}));

  std::ofstream(file) << "Work|Nina Park||1|10011\n"
                         "Work|Stranger||0|40001\n"
                         "Family|Grace Liu||1|20201\n"
                         "Family|Nina again||1|10011\n"
                         "Work|Ben Cole||1|10002\n";
  std::vector<DWORD> rest;
  for (DWORD uin : signed_in)
    if (uin != 10002 && uin != 10011 && uin != 20201) rest.push_back(uin);
  EXPECT_EQ(Read(world), (Folders{{u"Work", {10002, 10011, 40001}}, {u"Family", {20201}}, {u"My buddies", rest}}))
      << "in uin order, each buddy in the first group the file names him in";

  std::ofstream(file) << "Work|Stranger||0|40001\n";
  for (DWORD uin : signed_in) {
    std::ofstream(file, std::ios::app) << "Friends|Buddy||1|" << uin << "\n";
  }
  EXPECT_EQ(Read(world).size(), 2u) << "all placed: no folder more";
}

}  // namespace
