// The input manager through the host: windows cascade from the newest open one,
// an eleventh is refused, Esc and the in-client switch close them, and a window
// whose creation fails is reported as a failure.

#include "ui/publish/api/input_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/api/object_entry.h"
#include "core/roaming/api/roaming_items.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/host_value_service.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/publish/api/input_wnd.h"

namespace {

// A window kind whose creation always fails, standing in for a window whose layout cannot load.
constexpr CLSID kFailingWnd = CLSID_PrivateReplyWnd;
class CFailingWnd final : public lw::CLWInputWindowImpl<ILWInputWindow> {
 public:
  static constexpr CLSID kClsid = kFailingWnd;
  HRESULT OnCreate(ILWElement*, IMVData* record) override {
    ++created;
    seen_index = record->Value(InputWndKey::kIndex);
    return E_FAIL;
  }
  static inline int created = 0;
  static inline DWORD seen_index = 0;
};
SKRIB_OBJECT_ENTRY(CFailingWnd);

class InputMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    inputs = world.Service<ISkribInputMgr>();
    ASSERT_TRUE(inputs);
  }
  void TearDown() override {
    if (inputs) inputs->ClearAllInputWin();
  }

  // The broadcast windows that show, in opening order. Those seen before are hidden
  // while the new one is looked for, as the stacking order of test windows is not kept.
  std::vector<ComPtr<ILWInputWindow>> Open(int count) {
    std::vector<ComPtr<ILWInputWindow>> opened;
    for (int i = 0; i < count; ++i) {
      for (auto& window : seen) window->ShowWindow(kShowHide);
      EXPECT_EQ(inputs->Broadcast(nullptr, nullptr, nullptr), S_OK);
      ComPtr<ILWInputWindow> window = QueryAs<ILWInputWindow>(ui::TopWindow(ILWInputWindow::kIid).get());
      for (auto& old : seen) old->ShowWindow(kShowNA);
      opened.push_back(window);
      if (window) seen.push_back(window);
    }
    return opened;
  }
  std::vector<ComPtr<ILWInputWindow>> seen;
  // 30 pixels right of and below `newest`, moved back in at the screen's right and bottom edges.
  static POINT Next(ILWInputWindow* newest) {
    const RECT r = Rect(newest);
    const RECT screen = Util::LW::GetWorkArea(POINT{r.left, r.top});
    return {std::min(r.left + 30, screen.right - (r.right - r.left)),
            std::min(r.top + 30, screen.bottom - (r.bottom - r.top))};
  }
  static RECT Rect(ILWInputWindow* window) {
    RECT r{};
    window->GetWindowRect(&r);
    return r;
  }

  support::TestWorld world;
  ComPtr<ISkribInputMgr> inputs;
};

TEST_F(InputMgrTest, TenWindowsCascadeFromTheNewestAndTheEleventhIsRefused) {
  auto opened = Open(10);
  for (size_t i = 1; i < opened.size(); ++i) {
    ASSERT_TRUE(opened[i]);
    ASSERT_NE(opened[i].get(), opened[i - 1].get());
    const POINT want = Next(opened[i - 1].get());
    EXPECT_EQ(Rect(opened[i].get()).left, want.x) << i;
    EXPECT_EQ(Rect(opened[i].get()).top, want.y) << i;
  }
  EXPECT_EQ(inputs->Broadcast(u"more", nullptr, nullptr), E_FAIL);
  EXPECT_NE(world.LogText().find("输入窗口已经达到最大上限"), std::string::npos);

  // Esc closes the newest without asking; the next one follows the newest still open.
  ComPtr<ILWInputWindow> newest = opened.back();
  ASSERT_TRUE(ui::Key(ui::Find(newest.get(), u"InputMsgEdit").get(), Qt::Key_Escape));
  BOOL closed = FALSE;
  newest->IsClosed(&closed);
  EXPECT_TRUE(closed);
  auto again = Open(1);
  ASSERT_TRUE(again[0]);
  EXPECT_EQ(Rect(again[0].get()).left, Next(opened[8].get()).x);
  EXPECT_EQ(inputs->Broadcast(nullptr, nullptr, nullptr), E_FAIL);

  // A window the user moved leads the next one.
  const RECT moved{100, 120, 100 + (Rect(again[0].get()).right - Rect(again[0].get()).left),
                   120 + (Rect(again[0].get()).bottom - Rect(again[0].get()).top)};
  again[0]->MoveWindow(moved);
  opened[0]->CloseWindow(FALSE);
  auto after_move = Open(1);
  EXPECT_EQ(Rect(after_move[0].get()).left, 130);
  EXPECT_EQ(Rect(after_move[0].get()).top, 150);
}

TEST_F(InputMgrTest, ABroadcastStartsWithTheCallersTextAndShows) {
  ASSERT_EQ(inputs->Broadcast(u"hello ", nullptr, nullptr), S_OK);
  auto window = ui::TopWindow(ILWInputWindow::kIid);
  ASSERT_TRUE(window);
  auto edit = ui::Find(window.get(), u"InputMsgEdit");
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi")));
  EXPECT_EQ(ui::ShownText(edit.get()), u"hello hi");
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_broadcast").isEmpty());
  // Closing by the close button.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"closebutton").get()));
  BOOL closed = FALSE;
  window->IsClosed(&closed);
  EXPECT_TRUE(closed);
}

TEST_F(InputMgrTest, TheInClientSwitchTurnedOffClosesEveryWindow) {
  auto opened = Open(3);
  auto options = world.Service<IHostValueService>();
  ASSERT_TRUE(options);
  DWORD value = FALSE;
  ASSERT_EQ(options->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &value), S_OK);
  for (auto& window : opened) {
    BOOL closed = FALSE;
    window->IsClosed(&closed);
    EXPECT_TRUE(closed);
  }
  // With the switch on again nothing closes; the first window takes the default place again.
  value = TRUE;
  auto fresh = Open(2);
  ASSERT_EQ(options->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &value), S_OK);
  BOOL closed = TRUE;
  fresh[1]->IsClosed(&closed);
  EXPECT_FALSE(closed);
  EXPECT_EQ(Rect(fresh[1].get()).left, Rect(fresh[0].get()).left + 30);
}

TEST_F(InputMgrTest, AFailedCreationAnswersFailureAndUsesUpItsIndex) {
  const int before = CFailingWnd::created;
  EXPECT_EQ(inputs->PrivateReply(5), E_FAIL);
  EXPECT_EQ(CFailingWnd::created, before + 1);
  EXPECT_NE(world.LogText().find("发表窗口创建失败"), std::string::npos);
  const DWORD failed_index = CFailingWnd::seen_index;
  // The next window takes the following index, and the one after it the next.
  auto opened = Open(1);
  ASSERT_TRUE(opened[0]);
  EXPECT_EQ(inputs->PrivateReply(6), E_FAIL);
  EXPECT_EQ(CFailingWnd::seen_index, failed_index + 2);
  // A window that finds no message to answer is refused as well, and nothing stays open.
  opened[0]->CloseWindow(FALSE);
  EXPECT_EQ(inputs->PrivateWnd(7, nullptr), E_FAIL);
  EXPECT_FALSE(ui::TopWindow(ILWInputWindow::kIid));
}

}  // namespace
