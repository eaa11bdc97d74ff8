// What the plug-in keeps for a run goes when the host stops, so that the host may
// unload it: the home page's saved timeline, the link tips of its rows, a home page
// closed before its first update came back, publishing
// windows left open, with their pickers, and those that sent, failed to send or
// asked for a verification, the known tag contents, the full-size head viewer and
// the picture viewer with the messages it pages through.

#include <gtest/gtest.h>

#include <chrono>

#include "core/heads/api/src_head_viewer.h"
#include "core/users/api/user_api.h"
#include "discover/api/user_tag_logic_mgr.h"
#include "media/api/image_helper.h"
#include "net/api/reply_callback.h"
#include "platform/com/live_objects.h"
#include "platform/lw/api/popup.h"
#include "platform/services/plugin_exports.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/message_tables.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "timeline/api/msg_page_logic.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;
constexpr uint16_t kMicroblog = 0x165;
constexpr uint16_t kPublishSub = 0xf7a0;
constexpr uint16_t kPictureMsgsSub = 0x1204;
constexpr uint16_t kHomeIdsSub = 0xf107;
constexpr DWORD kTaggedUser = 10002;

class CReplies final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG, IMVData*) override {
    ++count;
    return S_OK;
  }
  int count = 0;
};

class HostStopUnloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    inputs = world.Service<ISkribInputMgr>();
    ASSERT_TRUE(inputs);
  }

  void OpenHomePage() {
    panel = zimo::OpenMainPanel(world.host());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(support::ClickMicroblogTab(*panel));
    world.Advance(1000ms);
  }

  // Opens a broadcast window with `text` and presses its send button.
  ComPtr<ISkribInputWnd> SendBroadcast(const QString& text) {
    if (inputs->Broadcast(nullptr, nullptr, nullptr) != S_OK) return nullptr;
    auto window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
    if (!window) return nullptr;
    auto edit = ui::Find(window.get(), u"InputMsgEdit");
    if (!ui::Type(edit.get(), text) || !ui::Click(ui::Find(window.get(), u"SendMsg").get())) return nullptr;
    return window;
  }

  bool TipShows(std::u16string_view text) {
    auto tip = ui::TopWindow(ILWPopupTip::kIid);
    return tip && ui::FindByText(tip.get(), text);
  }

  // The box comes with the server's answer, later than the click: keep looking until it shows.
  static void AnswerWhenAsked(std::u16string button) {
    ui::Later([button] {
      if (!ui::AnswerDialog(button)) AnswerWhenAsked(button);
    });
  }

  // Stops the host with nothing of the test's own left and checks that the plug-in may go.
  void StopAndExpectUnload() {
    inputs.Reset();
    if (panel) panel->Close();
    panel.reset();
    ui::Idle();
    world.StopHost();
    ui::Idle();
    EXPECT_EQ(DllCanUnloadNow(), S_OK) << "outlived the host: " << com::LiveObjectSummary();
  }

  com::ScopedObjectTracking tracking;
  support::TestWorld world;
  ComPtr<ISkribInputMgr> inputs;
  std::unique_ptr<zimo::MainWindow> panel;
};

TEST_F(HostStopUnloadTest, AfterTheHomePageAndAnOpenPublishingWindowThePluginMayUnload) {
  OpenHomePage();
  ASSERT_EQ(inputs->Broadcast(u"left open", nullptr, nullptr), S_OK);
  ui::Idle();
  StopAndExpectUnload();
}

TEST_F(HostStopUnloadTest, AfterAPublishingWindowSentAMessageThePluginMayUnload) {
  OpenHomePage();
  ASSERT_TRUE(SendBroadcast(QStringLiteral("sent before the stop")));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(u"Sent"); }));
  // The window closes itself after its tip.
  world.Advance(1s);
  world.Settle();
  StopAndExpectUnload();
}

// The home timeline's logic outlives the page: the first update that the page asked for comes back after the page
// has gone, and what it brings is kept for the next home page, not handed to the one that is gone.
TEST_F(HostStopUnloadTest, AfterAHomePageClosedBeforeItsFirstUpdateCameBackThePluginMayUnload) {
  world.server().commands().HoldAnswers(kMicroblog, kHomeIdsSub);
  OpenHomePage();
  ASSERT_TRUE(world.RunUntil([&] { return world.server().commands().RequestCount(kMicroblog, kHomeIdsSub) > 0; }));
  panel->Close();
  panel.reset();
  ui::Idle();
  world.server().commands().ReleaseHeldAnswers();
  ComPtr<ISkribHomePageLogic> home = world.Create<ISkribHomePageLogic>();
  ASSERT_TRUE(home);
  ASSERT_TRUE(world.RunUntil([&] {
    ComPtr<IMVArray> rows;
    home->GetHistoryMsg(rows.Put(), nullptr);
    return rows && rows->GetCount() > 0;
  })) << "the update ended with the timeline's rows";
  home.Reset();
  world.Settle();
  StopAndExpectUnload();
}

TEST_F(HostStopUnloadTest, AfterSeveralWindowsARefusedSendAndAVerificationThePluginMayUnload) {
  OpenHomePage();
  // One window is refused and stays open with its text.
  world.server().controls().Add({kMicroblog, kPublishSub, server::ControlAction::kRefuse, 10, 1});
  ASSERT_TRUE(SendBroadcast(QStringLiteral("refused")));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(u"You are sending too fast. Please wait a moment."); }));
  // Another is asked for a verification, which the user confirms, and sends.
  ASSERT_TRUE(server::RequireVerification(world.server().db(), 10001, QByteArray("yes")));
  AnswerWhenAsked(u"Yes");
  ASSERT_TRUE(SendBroadcast(QStringLiteral("verified")));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(u"Sent"); }));
  // And a third is left open while its message is on its way, with its faces and names to pick from.
  world.server().controls().Add({kMicroblog, kPublishSub, server::ControlAction::kSilent});
  ComPtr<ISkribInputWnd> waiting = SendBroadcast(QStringLiteral("on its way"));
  ASSERT_TRUE(waiting);
  world.Settle();
  ASSERT_TRUE(ui::Click(ui::Find(waiting.get(), u"Face").get()));
  ASSERT_TRUE(ui::Click(ui::Find(waiting.get(), u"AtUser").get()));
  ui::Idle();
  waiting.Reset();
  StopAndExpectUnload();
}

TEST_F(HostStopUnloadTest, AfterAUsersTagsAndHisFullSizeHeadWereShownThePluginMayUnload) {
  auto replies = com::Make<CReplies>();
  ComPtr<IMVArray> tags;
  ASSERT_TRUE(
      SUCCEEDED(world.Service<ISkribUserTagUpdateLogicMgr>()->GetUserTag(kTaggedUser, tags.Put(), replies.get())));
  ASSERT_TRUE(world.RunUntil([&] { return replies->count > 0; }));
  Skrib::SKChatExport::ViewSrcHead(kTaggedUser, FALSE);
  world.Settle();
  replies.Reset();
  StopAndExpectUnload();
}

TEST_F(HostStopUnloadTest, AfterThePictureViewerAskedForTheMessagesAroundThePluginMayUnload) {
  ui::EnsureApp();
  ShowImageViewerByMsgId(server::kDemoFirstMessageId, 0);
  ASSERT_TRUE(world.RunUntil([&] { return world.server().commands().RequestCount(kMicroblog, kPictureMsgsSub) > 0; }));
  world.Settle();
  ASSERT_TRUE(ui::WindowWith(u"Next")) << "the viewer shows";
  StopAndExpectUnload();
  EXPECT_FALSE(ui::WindowWith(u"Next")) << "the viewer closed with the host";
}

}  // namespace
