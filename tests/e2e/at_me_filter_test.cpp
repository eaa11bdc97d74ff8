// The @me page's filter line: the user's flag decides the tick when the page
// opens, a click on the box stores the choice with the server and reloads the list.

#include <gtest/gtest.h>

#include <QImage>

#include <set>

#include "core/api/settings.h"
#include "platform/lw/api/button.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

constexpr WORD kMicroblog = 0x165;
constexpr WORD kSetFlag = 0x138, kReadFlags = 0x187;

class AtMeFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
    OpenAtMe();
  }
  void TearDown() override { ClosePanel(); }

  void OpenAtMe() {
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAtMeBtn").get()));
    ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_ATME, 0, page.Put()), S_OK);
    ASSERT_TRUE(world.RunUntil([&] {
      ui::Idle();
      return Rows() > 0;
    })) << "the mentions came";
  }
  void ClosePanel() {
    page.Reset();
    if (panel) panel->Close();
    panel.reset();
    ui::Idle();
  }
  DWORD Rows() {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    DWORD n = 0;
    if (SUCCEEDED(QueryAs<ISkribMsgPageCtrl>(page.get())->GetMsgItemCtrlMgr(rows.Put())) && rows)
      rows->GetItemCount(&n);
    return n;
  }
  ComPtr<ILWCheckButton> Box() {
    ComPtr<ILWElement> found = ui::Find(panel->window(), u"NotEmptyCheckBtn");
    return found ? found.As<ILWCheckButton>() : nullptr;
  }
  // The filter sits in a drop-down that opens on its arrow.
  void OpenFilter() {
    ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"ExpandBtn").get()));
    world.Advance(1000ms);
    ui::Idle();
  }
  BOOL Ticked() {
    BOOL on = FALSE;
    if (auto box = Box()) box->GetCheck(&on);
    return on;
  }
  // The box opens clear and follows the flags when their reply comes.
  bool TicksOnceTheFlagsCame() {
    return world.RunUntil([&] {
      ui::Idle();
      return Ticked() != FALSE;
    });
  }
  int Sent(WORD sub) { return world.server().commands().RequestCount(kMicroblog, sub); }
  BOOL Setting() { return SKCommon::API::GetSettingBool(u"bAtMeNotEmptyMsg", 2); }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
  ComPtr<IUnknown> page;
};

TEST_F(AtMeFilterTest, TheUsersFlagTicksTheBoxAndAClickStoresTheChoiceAndReloads) {
  // A new account has no flag: the filter is on once the flags have come, which may be after the mentions.
  ASSERT_TRUE(Box());
  ASSERT_TRUE(TicksOnceTheFlagsCame());
  EXPECT_EQ(Sent(kReadFlags), 1);
  EXPECT_EQ(Setting(), TRUE);
  EXPECT_EQ(Sent(kSetFlag), 0) << "ticking it on the flag's word is no choice of the user's";
  world.Advance(1000ms);
  ui::Idle();
  OpenFilter();
  // The box says what it does, and its line, open over the first row, hides what lies under it.
  EXPECT_EQ(ui::ShownText(Box().get()), u"Only messages with words of their own");
  const QImage shot(ui::Screenshot(panel->window(), "atme_filter_ticked"));
  ASSERT_FALSE(shot.isNull());
  RECT line{}, box{}, window{};
  QueryAs<ILWFrame>(ui::Find(page.get(), u"AtMeMsgFilter").get())->GetRect(&line);
  QueryAs<ILWFrame>(Box().get())->GetRect(&box);
  panel->window()->GetWindowRect(&window);
  const qreal scale = shot.devicePixelRatio();
  std::set<QRgb> beside;  // the line right of the box
  for (LONG x = box.right + 4; x < line.right - 4; ++x) {
    for (LONG y = line.top + 2; y < line.bottom - 2; ++y) {
      beside.insert(
          shot.pixel(QPoint(static_cast<int>((x - window.left) * scale), static_cast<int>((y - window.top) * scale))));
    }
  }
  EXPECT_EQ(beside.size(), 1u) << "nothing of the row under the open line shows through it";

  // The user clears it: the flag is set with the server, the setting follows, the list comes again.
  ASSERT_TRUE(ui::Click(Box().get()));
  EXPECT_FALSE(Ticked());
  EXPECT_EQ(Setting(), FALSE);
  EXPECT_TRUE(world.RunUntil([&] { return Sent(kSetFlag) == 1; }));
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Rows() > 0;
  })) << "the list was loaded again";

  // Opened again by a new run, the page finds the flag and leaves the box clear.
  ClosePanel();
  world.Restart();
  OpenAtMe();
  ASSERT_TRUE(world.RunUntil([&] { return Sent(kReadFlags) >= 2; }));
  world.Settle();
  EXPECT_FALSE(Ticked());
  EXPECT_EQ(Setting(), FALSE);

  OpenFilter();
  ASSERT_TRUE(ui::Click(Box().get()));
  EXPECT_TRUE(Ticked());
  EXPECT_EQ(Setting(), TRUE);
  EXPECT_TRUE(world.RunUntil([&] { return Sent(kSetFlag) == 2; })) << "the flag is cleared with the server";
  ClosePanel();
  world.Restart();
  OpenAtMe();
  EXPECT_TRUE(TicksOnceTheFlagsCame()) << "still ticked on reopening";
}

}  // namespace
