// A user who follows others but was never mentioned opens @me: the page says
// there are no mentions instead of staying blank, and says it alone.

#include <gtest/gtest.h>

#include "core/api/singleton.h"
#include "core/users/api/user_api.h"
#include "platform/services/contact.h"
#include "platform/services/idol_count_store.h"
#include "server/demo/demo_users.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/loading_item.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/windows/main_window.h"

namespace {

TEST(AtMeEmptyTest, WithoutMentionsThePageSaysSoThoughTheUserFollowsOthers) {
  ui::EnsureApp();
  support::TestWorld world;
  // Accounts and follows, but no messages at all.
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  world.Restart();  // so that the sign-in brings the follows
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  std::unique_ptr<zimo::MainWindow> panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    DWORD idols = 0;
    if (auto counts = Util::Core::GetSingleton<IIdolCountStore>())
      counts->GetCount(Util::Contact::GetSelfUin(), &idols);
    return idols > 0;
  })) << "the user follows others";

  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAtMeBtn").get()));
  ComPtr<IUnknown> page;
  ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_ATME, 0, page.Put()), S_OK);
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return ui::IsShown(ui::Find(page.get(), u"NoResultItem").get());
  })) << "the empty page says there are no mentions";
  EXPECT_EQ(ui::ShownText(ui::Find(page.get(), u"NoResultStatic").get()), u"Nobody has mentioned you yet.");
  // Said at the answer, the text stands alone: no loading row waits on with it for its time.
  ComPtr<ILoadingItemCtrlMgr> loading;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(page.get())->GetLoadingItemCtrlMgr(loading.Put()), S_OK);
  EXPECT_TRUE(loading->IsEmpty());
  EXPECT_FALSE(ui::IsShown(ui::Find(page.get(), u"LoadingCtrl").get()));
  ui::Screenshot(panel->window(), "atme_empty");

  page.Reset();
  panel->Close();
  ui::Idle();
}

}  // namespace
