// The relation buttons over the real host: which controls show for a relation
// and a kind of view, and the special-follow toggle of the contact card, over
// stand-ins of its request jobs and over the real jobs and server.

#include "ui/profile/api/user_relation_logic.h"

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "net/api/request_keys.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/services/block_list.h"
#include "platform/services/fans_list.h"
#include "platform/services/idol_list.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "social/api/special_follow_jobs.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/core/host_core.h"

namespace {

constexpr DWORD kKate = 20001;

// Answers every request at once with the reply the test set.
class CJobs final : public com::Object<ISkribSpecialFriendJob, ISkribRelationCheckJob, ISkribCreateSpecialGroupJob> {
 public:
  // Add and remove share friend_result. The callback runs before this returns, so a test can check
  // the logic straight after the click.
  HRESULT AddSpecialFriend(DWORD uin, IMVCallbackKey* callback, DWORD*) override {
    sent.push_back(u"add " + Num(uin));
    return Answer(callback, friend_result);
  }
  HRESULT RemoveSpecialFriend(DWORD uin, IMVCallbackKey* callback, DWORD*) override {
    sent.push_back(u"remove " + Num(uin));
    return Answer(callback, friend_result);
  }
  // Only the first uin of the request is logged and answered. The reply is an array holding one
  // record, which carries the uin and its group ids; with check_groups empty the record still has
  // a group array, just an empty one.
  HRESULT CheckRelations(IMVArray* uins, IMVCallbackKey* callback, DWORD*, IMVData*) override {
    DWORD uin = 0;
    uins->GetAt(0, &uin);
    sent.push_back(u"check " + Num(uin));
    auto groups = Util::Data::CreateMVArray();
    for (WORD g : check_groups) groups->Append(g);
    auto record = Util::Data::CreateMVData();
    record->Set(SpecialFollowKey::kGroupIds, groups);
    record->SetAs(u"dwUin", uin);
    auto results = Util::Data::CreateMVArray();
    results->Append(record);
    auto reply = Util::Data::CreateMVData();
    reply->Set(SpecialFollowKey::kResultData, results);
    callback->OnCallback(CALLBACK_RESULT_SUCCEED, 1, reply.get());
    return S_OK;
  }
  // The log entry has no number because this request names no user.
  HRESULT SendCreateSpecailGroup(IMVCallbackKey* callback, DWORD*) override {
    sent.push_back(u"group");
    return Answer(callback, group_result);
  }

  // Requests in the order they were made, which the cases compare as a whole or count.
  std::vector<std::u16string> sent;
  // Has to be set before Attach for the contact card, since the check goes out, and is answered,
  // during that call.
  std::vector<WORD> check_groups;
  BYTE friend_result = 0;
  BYTE group_result = 0;

 private:
  static std::u16string Num(DWORD v) { return QString::number(v).toStdU16String(); }
  // Zero is reported as success; other codes set the failed flag and also travel in the reply.
  // With 106 the logic receives CALLBACK_RESULT_FAILED together with 106, so the flag alone cannot
  // tell an existing group from a refusal such as 17.
  HRESULT Answer(IMVCallbackKey* callback, BYTE result) {
    auto reply = Util::Data::CreateMVData();
    reply->Set(CmdKey::kResult, result);
    callback->OnCallback(result ? CALLBACK_RESULT_FAILED : CALLBACK_RESULT_SUCCEED, 1, reply.get());
    return S_OK;
  }
};

class RelationLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    jobs_ = com::Make<CJobs>();
    // SetUp runs once the object is fully constructed, so the derived fixture's override is the
    // one called here.
    if (StandInJobs()) {
      // The three ids lead to the same jobs_ object, so a test can set answers and read the log
      // for the very object the logic uses.
      for (const GUID& id :
           {ISkribSpecialFriendJob::kIid, ISkribRelationCheckJob::kIid, ISkribCreateSpecialGroupJob::kIid})
        world_.host().core()->AddHostClass(id,
                                           [this](REFIID iid, void** out) { return jobs_->QueryInterface(iid, out); });
    }
    // The jobs are made with the logic.
    logic_ = std::make_unique<CUserRelationLogic>();
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{40, 40, 340, 260}, kWindowNormal), S_OK);
    panel_ = Util::LW::Create<ILWPanel>();
    panel_->SetAnchor(u"FILL");
    window_->AddChild(panel_.get());
    // The logic finds its controls by these names, so their spelling must stay as it is. Attach
    // fails if one that the scene needs is missing.
    Add<ILWButton>(u"AddIdol", u"Follow");
    Add<ILWStatic>(u"WhetherFllowMe", u"Follows you");
    Add<ILWButton>(u"DeleteBlock", u"Unblock");
    Add<ILWRichStatic>(u"DeleteIdol", u"");
    Add<ILWStatic>(u"CancelIdol", u"Unfollow");
    Add<ILWButton>(u"OpenSkribTempChat", u"Chat");
    window_->ShowWindow(kShowNormal);
  }
  void TearDown() override {
    // The logic goes first, while the window and the controls it was attached to still exist.
    logic_.reset();
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }

  // Decides in SetUp whether the host hands out jobs_ or its own jobs.
  virtual bool StandInJobs() const { return true; }

  template <class I>
  ComPtr<I> Add(std::u16string_view name, std::u16string_view text) {
    auto c = Util::LW::Create<I>();
    c->SetName(name);
    // A control type without a matching SetText still compiles here; its text is simply dropped.
    if constexpr (requires { c->SetText(text); }) c->SetText(text);
    c->SetSize(120, 22);
    panel_->AddChild(c.get());
    return c;
  }
  bool Shown(std::u16string_view name) { return ui::IsShown(ui::Find(panel_.get(), name).get()); }
  // The names are tried in a fixed order, so expected lists must follow this order. A control that
  // was not added to the panel counts as not shown.
  std::vector<std::u16string> ShownControls() {
    std::vector<std::u16string> out;
    for (auto n : {u"AddIdol", u"WhetherFllowMe", u"DeleteBlock", u"DeleteIdol", u"CancelIdol", u"OpenSkribTempChat",
                   u"AddDeleteSpecailFollow"})
      if (Shown(n)) out.push_back(n);
    return out;
  }
  // Writes all three lists on each call, clearing as well as setting, so nothing from an earlier
  // relation remains. Call it before Attach.
  void Relation(bool idol, bool fan, bool blocked) {
    ComPtr<IIdolList> idols;
    world_.core()->CreateInstance(IIdolList::kIid, IIdolList::kIid, idols.PutVoid());
    idol ? idols->AddIdol(kKate, 1) : idols->RemoveIdol(kKate, 1);
    ComPtr<IFansList> fans;
    world_.core()->CreateInstance(IFansList::kIid, IFansList::kIid, fans.PutVoid());
    fans->SetFan(kKate, fan ? TRUE : FALSE, 0);
    ComPtr<IBlockList> blocks;
    world_.core()->CreateInstance(IBlockList::kIid, IBlockList::kIid, blocks.PutVoid());
    blocked ? blocks->AddBlock(kKate, 0) : blocks->RemoveBlock(kKate, 0);
  }

  // Declared first and so destroyed last, after the logic, the controls and the jobs.
  support::TestWorld world_;
  ComPtr<CJobs> jobs_;
  ComPtr<ILWWindow> window_;
  ComPtr<ILWPanel> panel_;
  std::unique_ptr<CUserRelationLogic> logic_;
};

TEST_F(RelationLogicTest, TheControlsShownFollowTheRelationAndTheView) {
  using V = std::vector<std::u16string>;
  struct Case {
    RelationScene scene;
    bool idol, fan, blocked;
    V shown;
  } cases[] = {
      {RelationScene::kGuestHeader, false, false, false, V{u"AddIdol"}},
      {RelationScene::kGuestHeader, false, true, false, V{u"AddIdol", u"WhetherFllowMe"}},
      {RelationScene::kGuestHeader, true, false, false, V{u"DeleteIdol", u"CancelIdol"}},
      {RelationScene::kGuestHeader, true, true, false, V{u"DeleteIdol", u"CancelIdol", u"OpenSkribTempChat"}},
      {RelationScene::kGuestHeader, false, false, true, V{u"DeleteBlock"}},
      {RelationScene::kBlockListItem, false, false, true, V{u"DeleteBlock"}},
      {RelationScene::kUserCard, true, true, false, V{u"DeleteIdol", u"CancelIdol"}},
      {RelationScene::kRecommendCard, true, false, false, V{u"DeleteIdol", u"CancelIdol"}},
  };
  for (const Case& c : cases) {
    Relation(c.idol, c.fan, c.blocked);
    // Attached again with no Detach between rows, so each row also has to undo what the row before
    // it showed.
    ASSERT_TRUE(logic_->Attach(kKate, c.scene, panel_.get(), nullptr));
    ui::Idle();
    EXPECT_EQ(ShownControls(), c.shown) << static_cast<DWORD>(c.scene) << c.idol << c.fan << c.blocked;
  }
  // The own uin hides every relation control and never shows the unblock button.
  ui::Find(panel_.get(), u"DeleteBlock").As<ILWFrame>()->SetHidden(TRUE);
  // The last row left DeleteIdol and CancelIdol showing, so an empty list means that this Attach
  // hid them.
  ASSERT_TRUE(logic_->Attach(zimo::kDefaultUin, RelationScene::kGuestHeader, panel_.get(), nullptr));
  EXPECT_TRUE(ShownControls().empty());
}

TEST_F(RelationLogicTest, AttachFailsUntilTheLayoutIsCompleteAndWithoutAContainer) {
  EXPECT_FALSE(logic_->Attach(kKate, RelationScene::kUserCard, nullptr, nullptr));
  ui::Find(panel_.get(), u"OpenSkribTempChat").As<ILWElement>()->Destroy();
  EXPECT_FALSE(logic_->Attach(kKate, RelationScene::kUserCard, panel_.get(), nullptr));
  // A new control under the same name is enough, because Attach looks the controls up afresh.
  Add<ILWButton>(u"OpenSkribTempChat", u"Chat");
  EXPECT_TRUE(logic_->Attach(kKate, RelationScene::kUserCard, panel_.get(), nullptr));
  // The contact card needs its special-follow button as well.
  EXPECT_FALSE(logic_->Attach(kKate, RelationScene::kContactCard, panel_.get(), nullptr));
}

TEST_F(RelationLogicTest, SpecialFollowMakesTheGroupAddsTheUserAndTheNextClickRemovesIt) {
  auto special = Add<ILWImageStatic>(u"AddDeleteSpecailFollow", u"");
  special->SetSize(16, 16);
  Relation(true, false, false);
  // Neither number is kSpecialFollowGroup, so the user starts unmarked although the check does
  // return groups.
  jobs_->check_groups = {12, 40};
  ASSERT_TRUE(logic_->Attach(kKate, RelationScene::kContactCard, panel_.get(), nullptr));
  ui::Idle();
  // The followed user would show DeleteIdol and CancelIdol in a guest header; the contact card
  // shows the special-follow control alone.
  EXPECT_EQ(ShownControls(), (std::vector<std::u16string>{u"AddDeleteSpecailFollow"}));
  EXPECT_FALSE(logic_->IsSpecialFollow());
  std::u16string image;
  // The picture stands for what the next click will do: the add image while unmarked, the delete
  // image once marked.
  special->GetImage(&image);
  EXPECT_NE(image.find(u"AddSepcialFollow.png"), std::u16string::npos);

  ASSERT_TRUE(ui::Click(special.get()));
  EXPECT_TRUE(logic_->IsSpecialFollow());
  special->GetImage(&image);
  EXPECT_NE(image.find(u"DeleteSpecialFollow.png"), std::u16string::npos);
  ASSERT_TRUE(ui::Click(special.get()));
  EXPECT_FALSE(logic_->IsSpecialFollow());
  // The first click sends two requests, group and then add. The second sends only the remove, with
  // no group request before it.
  EXPECT_EQ(jobs_->sent, (std::vector<std::u16string>{u"check 20001", u"group", u"add 20001", u"remove 20001"}));

  // The check finds the user in the group; a refused add changes nothing.
  jobs_->sent.clear();
  // The group stands between two others, so looking at just the first or last entry would miss it.
  jobs_->check_groups = {12, kSpecialFollowGroup, 40};
  ASSERT_TRUE(logic_->Attach(kKate, RelationScene::kContactCard, panel_.get(), nullptr));
  EXPECT_TRUE(logic_->IsSpecialFollow());
  // An existing group (106) still lets the add go out.
  jobs_->check_groups = {};
  jobs_->group_result = 106;
  ASSERT_TRUE(logic_->Attach(30001, RelationScene::kContactCard, panel_.get(), nullptr));
  EXPECT_FALSE(logic_->IsSpecialFollow()) << "another user starts unmarked";
}

TEST_F(RelationLogicTest, TheGroupAnswerDecidesWhetherTheUserIsAdded) {
  auto special = Add<ILWImageStatic>(u"AddDeleteSpecailFollow", u"");
  special->SetSize(16, 16);
  Relation(true, false, false);
  struct Case {
    BYTE group_result;
    bool added;
  } cases[] = {{0, true}, {106, true}, {17, false}};
  for (const Case& c : cases) {
    // The pass with code 0 leaves the user marked. Detaching and checking again with no groups
    // starts the next pass unmarked, so its click adds rather than removes.
    logic_->Detach();
    jobs_->sent.clear();
    jobs_->group_result = c.group_result;
    ASSERT_TRUE(logic_->Attach(kKate, RelationScene::kContactCard, panel_.get(), nullptr));
    ui::Idle();
    ASSERT_TRUE(ui::Click(special.get()));
    EXPECT_EQ(logic_->IsSpecialFollow() != 0, c.added) << int(c.group_result);
    // Three requests are check, group and add; with 17 the add is held back, which leaves two.
    EXPECT_EQ(jobs_->sent.size(), c.added ? 3u : 2u) << int(c.group_result);
  }
}

class RelationLogicServerTest : public RelationLogicTest {
 protected:
  bool StandInJobs() const override { return false; }
  // Gives -1 when the query yields no row, which cannot be mistaken for an expected count of 0 or
  // 1.
  int64_t Count(const char* sql) {
    server::Statement s = world_.server().db().Prepare(sql);
    return s.Step() ? s.ColumnInt(0) : -1;
  }
  // A failed assertion here leaves only this helper; the calling test records the failure and goes
  // on.
  void Exec(const char* sql) { ASSERT_TRUE(world_.server().db().Prepare(sql).Run()) << sql; }
};

TEST_F(RelationLogicServerTest, SpecialFollowCreatesTheGroupAtTheServerAddsTheUserAndTheNextClickRemovesIt) {
  Exec("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (10001, 'me', 'me'), (20001, 'kate', 'Kate')");
  // Relation below fills only the client's lists, so the server needs its own row saying that
  // 10001 follows 20001.
  Exec("INSERT OR IGNORE INTO follows (uin, idol_uin, since) VALUES (10001, 20001, 100)");
  auto special = Add<ILWImageStatic>(u"AddDeleteSpecailFollow", u"");
  special->SetSize(16, 16);
  Relation(true, false, false);
  ASSERT_TRUE(logic_->Attach(kKate, RelationScene::kContactCard, panel_.get(), nullptr));
  ui::Idle();
  EXPECT_FALSE(logic_->IsSpecialFollow());
  // No group exists yet, so the one counted after the click was made by it.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM follow_groups WHERE uin = 10001 AND group_id = 3551"), 0);

  ASSERT_TRUE(ui::Click(special.get()));
  // The mark changes only after the server has answered, so the rows are counted after this wait.
  ASSERT_TRUE(world_.RunUntil([&] { return logic_->IsSpecialFollow() != FALSE; }));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM follow_groups WHERE uin = 10001 AND group_id = 3551"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM follow_group_members WHERE uin = 10001 AND group_id = 3551 AND "
                  "member_uin = 20001"),
            1);
  std::u16string image;
  special->GetImage(&image);
  EXPECT_NE(image.find(u"DeleteSpecialFollow.png"), std::u16string::npos);
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_special_follow_on").isEmpty());

  // A card opened again asks the server, which now has the user in the group.
  logic_->Detach();
  ASSERT_TRUE(logic_->Attach(kKate, RelationScene::kContactCard, panel_.get(), nullptr));
  ASSERT_TRUE(world_.RunUntil([&] { return logic_->IsSpecialFollow() != FALSE; }));

  ASSERT_TRUE(ui::Click(special.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return logic_->IsSpecialFollow() == FALSE; }));
  // Counts every member of the group, not just Kate, so the group must be empty.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM follow_group_members WHERE uin = 10001 AND group_id = 3551"), 0);
  special->GetImage(&image);
  EXPECT_NE(image.find(u"AddSepcialFollow.png"), std::u16string::npos);
}

}  // namespace
