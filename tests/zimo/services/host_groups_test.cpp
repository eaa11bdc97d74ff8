#include "zimo/services/host_groups.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_world.h"

namespace {

std::vector<DWORD> Members(IHostGroups* groups, DWORD id, HRESULT* hr) {
  ComPtr<IMVArray> members;
  *hr = groups->GetGroupMembers(id, members.Put());
  std::vector<DWORD> uins;
  for (DWORD i = 0; members && i < members->GetCount(); ++i) {
    ComPtr<IMVData> member;
    if (members->GetAt(i, &member) && member) uins.push_back(member->Value(Key<DWORD>{u"dwUin"}));
  }
  return uins;
}

TEST(HostGroupsTest, AGroupsMembersComeFromTheUsersFileAndAnUnknownGroupFails) {
  support::TestWorld world;
  auto groups = world.Service<IHostGroups>();
  ASSERT_TRUE(groups);
  HRESULT hr = S_OK;
  EXPECT_TRUE(Members(groups.get(), 7, &hr).empty());
  EXPECT_EQ(hr, E_FAIL) << "no file: no groups";

  std::ofstream(world.host().user_dir() + "/groups.txt") << "# the user's groups\n"
                                                         << "7 | 10002, 10003 ,x, 10004\n"
                                                         << "\n"
                                                         << "9|\n";
  EXPECT_EQ(Members(groups.get(), 7, &hr), (std::vector<DWORD>{10002, 10003, 10004}));
  EXPECT_EQ(hr, S_OK);
  EXPECT_TRUE(Members(groups.get(), 9, &hr).empty());
  EXPECT_EQ(hr, S_OK) << "a group without members";
  Members(groups.get(), 8, &hr);
  EXPECT_EQ(hr, E_FAIL);
  ComPtr<IMVArray> none;
  EXPECT_EQ(groups->GetGroupMembers(7, nullptr), E_POINTER);
}

TEST(HostGroupsTest, AGroupsCodeAndNameComeFromItsLine) {
  support::TestWorld world;
  auto groups = world.Service<IHostGroups>();
  ASSERT_TRUE(groups);
  std::ofstream(world.host().user_dir() + "/groups.txt") << "7|10002|370007| Night shift \n"
                                                         << "8|10002\n"
                                                         << "9||x|Team | B\n"
                                                         << "10|10002|370010|Night\x01 \x7fowls\t\n"
                                                         << "7|10003|370099|Again\n";
  const struct {
    DWORD id, code;
    std::u16string name;
  } cases[] = {
      {7, 370007, u"Night shift"},
      {8, 8, u""},                  // neither given: the id stands for the code
      {9, 9, u"Team | B"},          // a bad code counts as none; a name runs to the line's end
      {10, 370010, u"Night owls"},  // without the control characters no font draws
  };
  for (const auto& c : cases) {
    ComPtr<IHostGroup> group;
    ASSERT_EQ(groups->GetGroupObject(c.id, group.Put()), S_OK) << c.id;
    std::u16string name = u"stale";
    EXPECT_EQ(group->GetName(&name), S_OK);
    EXPECT_EQ(group->GetCode(), c.code) << c.id;
    EXPECT_EQ(name, c.name) << c.id;
  }
  // A second line of group 7 is left out: the first stands, and the group is listed once.
  ComPtr<IMVArray> ids;
  ASSERT_EQ(groups->GetGroupIds(ids.Put()), S_OK);
  std::vector<DWORD> listed;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    DWORD id = 0;
    if (ids->GetAt(i, &id)) listed.push_back(id);
  }
  EXPECT_EQ(listed, (std::vector<DWORD>{7, 8, 9, 10}));
}

}  // namespace
