// The input manager through the host: windows cascade from the newest open one,
// an eleventh is refused, Esc and the in-client switch close them, and a window
// whose layout cannot load is refused and leaves nothing open.

#include "ui/publish/api/input_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QFile>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/roaming/api/roaming_items.h"
#include "data/api/data_center.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/wrapper.h"
#include "platform/lw/skin/skin_files.h"
#include "platform/services/host_value_service.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/msg_records.h"
#include "support/slips/logged_slips.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/publish/api/input_wnd.h"

namespace {

// The build's skin with one window layout of the publishing windows renamed, so that
// the windows built on it cannot load it; the build's own skin is back when it goes.
class SkinWithoutLayout {
 public:
  explicit SkinWithoutLayout(const std::string& layout) {
    const std::filesystem::path root = folder_.path() / "skin";
    std::filesystem::copy(ui::SkinRoot(), root, std::filesystem::copy_options::recursive);
    QFile file(QString::fromStdString((root / "Skrib" / "SkribInput.xml").string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray xml = file.readAll();
    file.close();
    const QByteArray node = QByteArray("<Window name=\"") + layout.c_str() + "\"";
    EXPECT_TRUE(xml.contains(node)) << layout;
    xml.replace(node, QByteArray("<Window name=\"") + layout.c_str() + "Gone\"");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
    file.close();
    lw::skin::SetRoot(QString::fromStdString(root.string()));
  }
  ~SkinWithoutLayout() { lw::skin::SetRoot(QString::fromUtf8(ui::SkinRoot())); }

 private:
  support::TempFolder folder_;
};

const std::string kClosedLine = "发表窗口关闭，当前发表窗口数量";

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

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
  std::vector<ComPtr<ISkribInputWnd>> Open(int count) {
    std::vector<ComPtr<ISkribInputWnd>> opened;
    for (int i = 0; i < count; ++i) {
      for (auto& window : seen) window->ShowWindow(kShowHide);
      EXPECT_EQ(inputs->Broadcast(nullptr, nullptr, nullptr), S_OK);
      ComPtr<ISkribInputWnd> window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
      for (auto& old : seen) old->ShowWindow(kShowNA);
      opened.push_back(window);
      if (window) seen.push_back(window);
    }
    return opened;
  }
  std::vector<ComPtr<ISkribInputWnd>> seen;
  // 30 pixels right of and below `newest`; near the top-left corner instead when that passes the right or
  // bottom edge of the screens.
  static POINT Next(ISkribInputWnd* newest) {
    const RECT r = Rect(newest);
    const RECT screen = Util::LW::GetVirtualScreen();
    if (r.right + 30 > screen.right || r.bottom + 30 > screen.bottom) return {20, 20};
    return {r.left + 30, r.top + 30};
  }
  static RECT Rect(ISkribInputWnd* window) {
    RECT r{};
    window->GetWindowRect(&r);
    return r;
  }

  support::TestWorld world;
  ComPtr<ISkribInputMgr> inputs;
};

TEST_F(InputMgrTest, TenWindowsCascadeFromTheNewestAndTheEleventhIsRefused) {
  auto opened = Open(1);
  ASSERT_TRUE(opened[0]);
  // Two screens side by side around the first window, a task bar on the first one, the lower edge 100 pixels
  // below the window: the cascade goes on across to the second screen and starts again near the corner.
  const RECT r0 = Rect(opened[0].get());
  const RECT first{r0.left - 100, r0.top - 100, r0.right + 50, r0.bottom + 100};
  const RECT second{first.right, first.top, first.right + first.Width(), first.bottom};
  Util::LW::ScopedScreens screens(
      {{first, RECT{first.left, first.top, first.right, first.bottom - 40}}, {second, second}});
  for (auto& more : Open(9)) opened.push_back(more);
  bool wrapped = false, crossed = false;
  for (size_t i = 1; i < opened.size(); ++i) {
    ASSERT_TRUE(opened[i]);
    ASSERT_NE(opened[i].get(), opened[i - 1].get());
    const POINT want = Next(opened[i - 1].get());
    EXPECT_EQ(Rect(opened[i].get()).left, want.x) << i;
    EXPECT_EQ(Rect(opened[i].get()).top, want.y) << i;
    wrapped = wrapped || want.y == 20;
    crossed = crossed || Rect(opened[i].get()).right > first.right;
  }
  EXPECT_TRUE(crossed) << "the cascade stayed on the first screen";
  EXPECT_TRUE(wrapped) << "the cascade never reached the bottom";
  EXPECT_EQ(inputs->Broadcast(u"more", nullptr, nullptr), E_FAIL);
  EXPECT_NE(world.LogText().find("输入窗口已经达到最大上限"), std::string::npos);

  // Esc closes the newest without asking; the next one follows the newest still open.
  ComPtr<ISkribInputWnd> newest = opened.back();
  ASSERT_TRUE(ui::Key(ui::Find(newest.get(), u"InputMsgEdit").get(), Qt::Key_Escape));
  world.Advance(std::chrono::milliseconds(150));  // it fades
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
  auto window = ui::TopWindow(ISkribInputWnd::kIid);
  ASSERT_TRUE(window);
  auto edit = ui::Find(window.get(), u"InputMsgEdit");
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi")));
  EXPECT_EQ(ui::ShownText(edit.get()), u"hello hi");
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"FeedBack").get())) << "a broadcast offers no feedback topic";
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_broadcast").isEmpty());
  // Closing by the close button.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"closebutton").get()));
  world.Advance(std::chrono::milliseconds(150));  // it fades
  BOOL closed = FALSE;
  window->IsClosed(&closed);
  EXPECT_TRUE(closed);
}

TEST_F(InputMgrTest, APressIntoAWindowThatLostTheKeysBringsThemBack) {
  auto opened = Open(2);
  ASSERT_TRUE(opened[0] && opened[1]);
  ui::Idle();
  auto active = [](ISkribInputWnd* window) {
    BOOL on = FALSE;
    window->IsActive(&on);
    return on != FALSE;
  };
  // On a window's own background, then on one of the other's buttons.
  ASSERT_TRUE(ui::Click(opened[0].get(), QPoint(4, 100)));
  ui::Idle();
  EXPECT_TRUE(active(opened[0].get()));
  EXPECT_FALSE(active(opened[1].get()));
  ASSERT_TRUE(ui::Click(ui::Find(opened[1].get(), u"InputTopic").get()));
  ui::Idle();
  EXPECT_TRUE(active(opened[1].get()));
  EXPECT_FALSE(active(opened[0].get()));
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
  // Each close is logged with the windows still open after it.
  const std::string log = world.LogText();
  for (const char* left : {"=2", "=1", "=0"}) EXPECT_EQ(Occurrences(log, kClosedLine + left), 1) << left;
  // With the switch on again nothing closes; the first window takes the default place again.
  value = TRUE;
  auto fresh = Open(2);
  ASSERT_EQ(options->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &value), S_OK);
  BOOL closed = TRUE;
  fresh[1]->IsClosed(&closed);
  EXPECT_FALSE(closed);
  EXPECT_EQ(Rect(fresh[1].get()).left, Rect(fresh[0].get()).left + 30);
}

TEST_F(InputMgrTest, AWindowWhoseLayoutCannotLoadIsRefusedAndNothingStaysOpen) {
  constexpr UINT64 kMsgId = 5001;
  ComPtr<IMVData> msg = items_test::Msg(kMsgId, 100, 20001, u"Amy", {{kRunPlain, u"look"}});
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  center->SetData(kStoreMsg, kMsgId, msg.get());
  struct Case {
    const char* layout;
    std::function<HRESULT()> open;
  };
  const Case cases[] = {
      {"BroadcastWnd", [&] { return inputs->Broadcast(u"kept?", nullptr, nullptr); }},
      {"QuotedWnd", [&] { return inputs->ReBroadcast(kMsgId); }},
      {"QuotedWnd", [&] { return inputs->Reply(kMsgId); }},
      {"QuotedWnd", [&] { return inputs->Comment(kMsgId, FALSE, nullptr); }},
      {"QuotedWnd", [&] { return inputs->PrivateWnd(kMsgId, nullptr); }},
      {"PrivateReplyWnd", [&] { return inputs->PrivateReply(20001); }},
  };
  for (const Case& c : cases) {
    SkinWithoutLayout skin(c.layout);
    support::ExpectedSlips slips;
    EXPECT_EQ(c.open(), E_FAIL) << c.layout;
    EXPECT_TRUE(slips.Saw(u"SkribInput.xml|" + QString::fromUtf8(c.layout).toStdU16String() + u"\" is not in its file"))
        << c.layout;
    EXPECT_FALSE(ui::TopWindow(ISkribInputWnd::kIid)) << c.layout;
  }
  EXPECT_NE(world.LogText().find("发表窗口创建失败，当前发表窗口数量=0"), std::string::npos);
  // With the layout back the same openings work, and all ten places are free.
  EXPECT_EQ(inputs->PrivateReply(20001), S_OK);
  EXPECT_EQ(Open(9).size(), 9u);
  EXPECT_EQ(inputs->Broadcast(nullptr, nullptr, nullptr), E_FAIL);
  // A window that finds no message to answer is refused as well.
  inputs->ClearAllInputWin();
  EXPECT_EQ(inputs->PrivateWnd(7, nullptr), E_FAIL);
  EXPECT_FALSE(ui::TopWindow(ISkribInputWnd::kIid));
}

TEST_F(InputMgrTest, AnAnswerToAMessageGoneFromTheStoreIsRefusedWithoutShowingAtAll) {
  auto appearances = [&] { return Occurrences(world.LogText(), "location & alpha"); };
  const int before = appearances();
  constexpr UINT64 kGone = 5077;
  for (const auto& open : std::initializer_list<std::function<HRESULT()>>{
           [&] { return inputs->ReBroadcast(kGone); }, [&] { return inputs->Reply(kGone); },
           [&] { return inputs->Comment(kGone, FALSE, nullptr); }}) {
    EXPECT_EQ(open(), E_FAIL);
    EXPECT_FALSE(ui::TopWindow(ISkribInputWnd::kIid));
  }
  EXPECT_EQ(appearances(), before) << "no window began to fade in";
  // The same window on a stored message shows, and fades in as it does.
  ComPtr<IMVData> msg = items_test::Msg(kGone, 100, 20001, u"Amy", {{kRunPlain, u"here again"}});
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  center->SetData(kStoreMsg, kGone, msg.get());
  EXPECT_EQ(inputs->Reply(kGone), S_OK);
  EXPECT_TRUE(ui::TopWindow(ISkribInputWnd::kIid));
  EXPECT_GT(appearances(), before);
}

TEST_F(InputMgrTest, APassOnOfAMessageWhoseOriginWasRemovedWarnsAndOpensNothing) {
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  const std::u16string warning =
      u"The original message has been deleted; it can no longer be rebroadcast or commented on.";
  struct Case {
    BYTE origin_status;
    bool refused;
  };
  // 1 removed by the system, 3 and 4 by the author; 2 is a status that still lets it pass on.
  const Case cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, true}};
  UINT64 id = 6100;
  for (const Case& c : cases) {
    ComPtr<IMVData> origin = items_test::Msg(++id, 100, 20002, u"Bob", {{kRunPlain, u"first"}}, 1, c.origin_status);
    const UINT64 passed_on = ++id;
    ComPtr<IMVData> relay = items_test::Rebroadcast(passed_on, 101, 20001, u"Amy", {{kRunPlain, u"see"}}, origin.get());
    // A window lets go of the message when it closes, and the store forgets what nobody holds.
    auto store = [&] {
      center->SetData(kStoreMsg, passed_on - 1, origin.get());
      center->SetData(kStoreMsg, passed_on, relay.get());
    };
    for (const auto& open :
         std::initializer_list<std::function<HRESULT()>>{[&] { return inputs->ReBroadcast(passed_on); },
                                                         [&] { return inputs->Comment(passed_on, FALSE, nullptr); }}) {
      store();
      auto warned = std::make_shared<bool>(false);
      ui::Later([warned, warning] { *warned = ui::WindowShowing(warning) && ui::AnswerDialog(u"OK"); });
      EXPECT_EQ(open(), c.refused ? E_FAIL : S_OK) << int{c.origin_status};
      ui::Idle();
      EXPECT_EQ(*warned, c.refused) << int{c.origin_status};
      EXPECT_EQ(ui::TopWindow(ISkribInputWnd::kIid) != nullptr, !c.refused) << int{c.origin_status};
      inputs->ClearAllInputWin();
    }
    // A rebroadcast with a text of the caller's is not checked.
    store();
    EXPECT_EQ(inputs->ReBroadcastWithContent(passed_on, u"fixed"), S_OK);
    EXPECT_TRUE(ui::TopWindow(ISkribInputWnd::kIid)) << int{c.origin_status};
    inputs->ClearAllInputWin();
  }
  // A rebroadcast whose origin record is missing is refused without a word.
  const UINT64 bare = ++id;
  center->SetData(kStoreMsg, bare, items_test::Msg(bare, 102, 20001, u"Amy", {{kRunPlain, u"see"}}, 2).get());
  auto warned = std::make_shared<bool>(false);
  ui::Later([warned, warning] { *warned = ui::WindowShowing(warning) != nullptr; });
  EXPECT_EQ(inputs->ReBroadcast(bare), E_FAIL);
  ui::Idle();
  EXPECT_FALSE(*warned);
  EXPECT_FALSE(ui::TopWindow(ISkribInputWnd::kIid));
}

TEST_F(InputMgrTest, TheExportedOpenersReachTheManagerAndFailWithoutIt) {
  auto shown = [] { return ui::TopWindows(ISkribInputWnd::kIid).size(); };
  ASSERT_EQ(SkribInputMgr::Broadcast(u"from outside ", nullptr, nullptr), S_OK);
  auto window = ui::TopWindow(ISkribInputWnd::kIid);
  ASSERT_TRUE(window);
  EXPECT_EQ(ui::ShownText(ui::Find(window.get(), u"InputMsgEdit").get()), u"from outside ");

  constexpr UINT64 kMsgId = 5101;
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  center->SetData(kStoreMsg, kMsgId, items_test::Msg(kMsgId, 100, 20001, u"Amy", {{kRunPlain, u"look"}}).get());
  EXPECT_EQ(SkribInputMgr::Reply(kMsgId), S_OK);
  EXPECT_EQ(SkribInputMgr::ReBroadcastWithContent(kMsgId, u"fixed"), S_OK);
  EXPECT_EQ(shown(), 3u);
  // A user whose account is not held yet: the window opens once the host has fetched it.
  ASSERT_TRUE(
      world.server().db().Exec("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (20002, 'bob', 'Bob')"));
  EXPECT_EQ(SkribInputMgr::EmptyReply(20002), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return shown() == 4u; }));
  EXPECT_TRUE(ui::WindowShowing(u"Reply to Bob"));
  EXPECT_EQ(SkribInputMgr::ClearAllInputWin(), S_OK);
  ui::Idle();
  EXPECT_EQ(shown(), 0u);

  // With the plug-in stopped there is no manager to ask.
  inputs = nullptr;
  world.StopHost();
  EXPECT_EQ(SkribInputMgr::Broadcast(nullptr, nullptr, nullptr), E_FAIL);
  EXPECT_EQ(SkribInputMgr::ReBroadcastWithContent(kMsgId, u"fixed"), E_FAIL);
  EXPECT_EQ(SkribInputMgr::Reply(kMsgId), E_FAIL);
  EXPECT_EQ(SkribInputMgr::EmptyReply(20002), E_FAIL);
  EXPECT_EQ(SkribInputMgr::ClearAllInputWin(), E_FAIL);
  EXPECT_EQ(shown(), 0u);
}

}  // namespace
