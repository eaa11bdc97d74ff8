// The newest ids of a host group's members: every member is asked for, with the time the groups' manager holds.

#include <gtest/gtest.h>

#include "core/api/service.h"
#include "net/api/newest/cs_0x13eb.h"
#include "src/net/sub_cmd_fixture.h"
#include "timeline/api/skrib_for_group_mgr.h"
#include "zimo/core/host_core.h"

namespace subcmd_test {
namespace {

// Only the time map yields data. CollectNewUsers fails outright, which gives the test's last check
// its failing listing.
class CFakeGroups final : public Service<ISkribForGroupMgr> {
 public:
  // Times by uin. A member that is absent here has no held time but must still be asked for.
  UinTimeMap held;
  HRESULT FetchGroupNewestMsg(IMVArray*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT UpdateNewestMsgWithNewUser(IMVData*) override { return E_NOTIMPL; }
  HRESULT GetAllNewestMsg(IMVArray**) override { return E_NOTIMPL; }
  HRESULT GetGroupNewestMsg(DWORD, IMVData**) override { return E_NOTIMPL; }
  // An empty map counts as a failure, so a test has to fill `held` before it fetches by held
  // times.
  HRESULT GetNewestTimeMap(UinTimeMap* map) override {
    *map = held;
    return map->empty() ? E_FAIL : S_OK;
  }
  HRESULT GetCachedKeyMap(UinTimeMap*) override { return E_NOTIMPL; }
  HRESULT CollectNewUsers(UinTimeMap*) override { return E_FAIL; }
  HRESULT GetCachedUins(BOOL, IMVArray**) override { return E_NOTIMPL; }
  HRESULT RequestGroupNewestMsg(DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT SetGroupRecord(IMVData*) override { return E_NOTIMPL; }
};

using GroupNewestTest = SubCmdTest;

TEST_F(GroupNewestTest, EveryMemberIsAskedForAndTheGroupComesBack) {
  auto groups = com::Make<CFakeGroups>();
  groups->held[40002] = 77;
  // The lambda captures its own reference to the manager, so the object lives as long as the
  // registration does. It has to be registered before the job fetches, since the held times come
  // from it.
  world_.host().core()->AddHostService(
      ISkribForGroupMgr::kIid, [groups] { return ComPtr<IUnknown>(static_cast<ISkribForGroupMgr*>(groups.get())); });
  auto members = Util::Data::CreateMVArray();
  // The members are listed out of order, yet the answer is expected with 40001 first and 40002
  // second, so its order is not that of this array.
  for (uint32_t uin : {40003u, 40001u, 40002u}) {
    AddAccount(uin, QStringLiteral("m%1").arg(uin), QStringLiteral("Member %1").arg(uin));
    ComPtr<IMVData> member = Util::Data::CreateMVData();
    member->Set(SubKey::kUin, DWORD{uin});
    members->Append(member);
  }
  // Of the three members only 40001 has a message whose scenes include the group. The message of
  // 40002 has the same time but is meant for another scene, so it must not be returned here.
  AddMessage({.id = 71, .sender_uin = 40001, .time = 100, .scenes = HttpCs0x13eb::kSceneGroup});
  AddMessage({.id = 72, .sender_uin = 40002, .time = 100, .scenes = 2});  // buddy list only

  HttpCs0x13eb::CHttpCsJob job(nullptr);
  auto key = Sink();
  ASSERT_EQ(
      job.FetchGroupMsg(HttpCs0x13eb::kReasonHeld, HttpCs0x13eb::kSceneGroup, 900, members.get(), key.get(), nullptr),
      S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, 0);
  EXPECT_EQ(log_[0].data->Value(HttpCs0x13eb::kGroupId), 900u);
  ComPtr<IMVArray> users = log_[0].data->Value(HttpCs0x13eb::kUinInfo);
  ASSERT_TRUE(users);
  ASSERT_EQ(users->GetCount(), 3u);
  ComPtr<IMVData> first, second;
  users->GetAt(0, &first);
  // This is 40002, the one member with a held time. Its only message is outside the group's scene,
  // so the answer tells the caller to clear what it holds.
  users->GetAt(1, &second);
  EXPECT_EQ(first->Value(SubKey::kUin), 40001u);
  ComPtr<IMVArray> messages = first->Value(HttpCs0x13eb::kMsgInfo);
  ASSERT_TRUE(messages && messages->GetCount() == 1);
  // A member without messages for the group is to be cleared.
  EXPECT_EQ(second->Value(HttpCs0x13eb::kOpType), HttpCs0x13eb::kOpClear);

  const auto sent = Requests(HttpCs0x13eb::kSubCmd);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0]->Value(HttpCs0x13eb::kZimoGroup));
  ComPtr<IMVArray> asked = sent[0]->Value(Key<ComPtr<IMVArray>>{u"arrReqInfo"});
  // All three members go out in one request, although the manager holds a time for just one of
  // them.
  ASSERT_EQ(asked->GetCount(), 3u);

  // A listing that fails starts nothing.
  EXPECT_EQ(job.FetchGroupMsg(HttpCs0x13eb::kReasonNew, HttpCs0x13eb::kSceneGroup, 900, nullptr, key.get(), nullptr),
            E_FAIL);
}

}  // namespace
}  // namespace subcmd_test
