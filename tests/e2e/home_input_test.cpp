// The publishing box at the head of the home timeline, driven with real clicks and
// keys over the demo world: it opens on focus, publishes once, folds again, and
// the list holds its new rows back while the user writes.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include "platform/lw/api/edit.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/scroll.h"
#include "platform/services/host_fonts.h"
#include "platform/services/host_value_service.h"
#include "platform/services/server_config_service.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_page_callback.h"
#include "ui/publish/api/input_ctrl.h"
#include "ui/shell/api/frames.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;
constexpr int64_t kSelf = 10001;
constexpr uint16_t kMicroblog = 0x165;
constexpr uint16_t kPublishSub = 0xf7a0;

void WhenMenuShows(std::function<void(ILWMenu*)> step) {
  ui::Later([step] {
    auto menu = QueryAs<ILWMenu>(ui::TopWindow(ILWMenu::kIid).get());
    if (!menu) return WhenMenuShows(step);
    step(menu.get());
  });
}

class HomeInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
    panel = support::OpenHomeWithBox(world, &home);
    ASSERT_TRUE(panel);
    ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(home.get())->GetMsgItemCtrlMgr(rows.Put()), S_OK);
    edit = ui::Find(home.get(), u"InputMsgEdit");
    ASSERT_TRUE(edit) << "the box heads the home list";
  }
  void TearDown() override {
    if (panel) panel->Close();
    ui::Idle();
  }

  DWORD RowCount() {
    DWORD n = 0;
    rows->GetItemCount(&n);
    return n;
  }
  LONG Height(std::u16string_view name) {
    SIZE size{};
    QueryAs<ILWFrame>(ui::Find(home.get(), name).get())->GetSize(&size);
    return size.cy;
  }
  std::vector<std::pair<int, std::u16string>> OwnMessages() {
    std::vector<std::pair<int, std::u16string>> found;
    server::Statement q =
        world.server().db().Prepare("SELECT type, text FROM messages WHERE sender_uin = ?1 ORDER BY id");
    q.Bind(1, kSelf);
    while (q.Step()) found.push_back({static_cast<int>(q.ColumnInt(0)), q.ColumnText(1).toStdU16String()});
    return found;
  }
  // A message of the user's own, newer than any, that the server has and the page not yet.
  void AddNewerMessage(const QString& text) {
    server::Statement newest = world.server().db().Prepare("SELECT MAX(id), MAX(time) FROM messages");
    ASSERT_TRUE(newest.Step());
    const int64_t id = newest.ColumnInt(0) + 1, time = newest.ColumnInt(1) + 60;
    server::Statement add = world.server().db().Prepare(
        "INSERT INTO messages (id, sender_uin, time, content_type, text) VALUES (?1, ?2, ?3, 1, ?4)");
    add.Bind(1, id).Bind(2, kSelf).Bind(3, time).Bind(4, text);
    add.Step();
    server::Statement check = world.server().db().Prepare("SELECT COUNT(*) FROM messages WHERE id = ?1");
    check.Bind(1, id);
    ASSERT_TRUE(check.Step());
    ASSERT_EQ(check.ColumnInt(0), 1);
  }

  // During a send the edit shows greyed or covered, and takes no keys until the send ends.
  void TypeDuringASend(bool covered) {
    world.server().controls().Add({kMicroblog, kPublishSub, server::ControlAction::kRefuse, 10, 1});
    ASSERT_TRUE(ui::Click(edit.get()));
    ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("again")));
    // Sent by its key, the edit keeps the focus.
    ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return, Qt::ControlModifier));
    EXPECT_EQ(ui::IsShown(ui::Find(home.get(), u"EditDisableCtrl").get()), covered);
    ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Q, Qt::NoModifier, QStringLiteral("q")));
    EXPECT_EQ(ui::ShownText(edit.get()), u"again") << "while the send runs";
    ASSERT_TRUE(world.RunUntil([&] {
      auto tip = ui::TopWindow(ILWPopupTip::kIid);
      return tip && ui::FindByText(tip.get(), u"You are sending too fast. Please wait a moment.");
    }));
    EXPECT_FALSE(ui::IsShown(ui::Find(home.get(), u"EditDisableCtrl").get()));
    ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("q")));
    EXPECT_EQ(ui::ShownText(edit.get()), u"againq") << "after the send";
  }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
  ComPtr<IUnknown> home;
  ComPtr<ISkribMsgItemCtrlMgr> rows;
  ComPtr<ILWElement> edit;
};

TEST_F(HomeInputTest, FocusOpensTheBoxAndASendPublishesOnceThenFoldsIt) {
  EXPECT_EQ(Height(u"InputMsgEdit"), 23);
  EXPECT_FALSE(ui::IsShown(ui::Find(home.get(), u"TaskPanel").get()));
  EXPECT_TRUE(ui::FindByText(home.get(), u"Tell your followers what is new"))
      << "the configured prompt, not the fallback";
  auto look = [&] {
    std::u16string style;
    ui::Find(home.get(), u"MsgInputShowPanel")->GetClass(&style);
    return style;
  };
  EXPECT_EQ(look(), u"com.mirevo.skrib:SkribEmbed_EditInputNormal");
  ui::Screenshot(panel->window(), "home_input_folded");

  // Where the text starts: after the pen while folded, at the box's own margin once the pen is gone.
  const auto text_indent = [&] {
    RECT box{}, text{};
    QueryAs<ILWFrame>(ui::Find(home.get(), u"MsgPanel").get())->GetRect(&box);
    QueryAs<ILWFrame>(edit.get())->GetRect(&text);
    return text.left - box.left;
  };
  RECT pen{}, panel_rect{};
  QueryAs<ILWFrame>(ui::Find(home.get(), u"MsgPen").get())->GetRect(&pen);
  QueryAs<ILWFrame>(ui::Find(home.get(), u"MsgPanel").get())->GetRect(&panel_rect);
  EXPECT_GE(text_indent(), pen.right - panel_rect.left);

  ASSERT_TRUE(ui::Click(edit.get()));
  ui::Idle();
  EXPECT_EQ(Height(u"InputMsgEdit"), 70);
  EXPECT_EQ(look(), u"com.mirevo.skrib:SkribEmbed_EditInputHighLight");
  EXPECT_LE(text_indent(), 4) << "no room left where the pen was";
  EXPECT_TRUE(ui::IsShown(ui::Find(home.get(), u"TaskPanel").get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi")));
  ui::Idle();
  EXPECT_EQ(ui::ShownText(ui::Find(home.get(), u"LeftWordNumCtrl").get()), u"139");
  ui::Screenshot(panel->window(), "home_input_open");

  const size_t before = OwnMessages().size();
  // Two presses of the send key: one message.
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return, Qt::ControlModifier));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return, Qt::ControlModifier));
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return ui::ShownText(edit.get()).empty();
  })) << "the box empties after the success";
  world.Settle();
  auto mine = OwnMessages();
  ASSERT_EQ(mine.size(), before + 1);
  EXPECT_EQ(mine.back(), std::make_pair(1, std::u16string(u"hi")));
  EXPECT_EQ(Height(u"InputMsgEdit"), 23) << "folded again";
  EXPECT_GE(text_indent(), pen.right - panel_rect.left);
  EXPECT_EQ(look(), u"com.mirevo.skrib:SkribEmbed_EditInputNormal");
  // The server tells the sender's host too, and the message comes to the head of the list.
  EXPECT_TRUE(world.RunUntil([&] {
    world.Advance(200ms);
    ui::Idle();
    return ui::FindByText(home.get(), u"hi") != nullptr;
  })) << "the own message shows";
  // At the head of the list, under the box, and both in view: the list did not keep its old rows in place.
  world.Settle();
  ui::Idle();
  ComPtr<ILWScrollView> view;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(home.get())->GetScrollView(view.Put()), S_OK);
  RECT shown{}, box{}, own{};
  QueryAs<ILWFrame>(view.get())->GetRect(&shown);
  QueryAs<ILWFrame>(ui::Find(home.get(), u"MsgPanel").get())->GetRect(&box);
  QueryAs<ILWFrame>(ui::FindByText(home.get(), u"hi").get())->GetRect(&own);
  EXPECT_GE(box.top, shown.top) << "the box in view";
  EXPECT_GE(own.top, box.bottom);
  EXPECT_LE(own.bottom, shown.bottom) << "the new message in view";
  ui::Screenshot(panel->window(), "home_after_publish");
  // Shown and read: nothing new is left to mark on the home button, here or on the @me page.
  world.Settle();
  ui::Idle();
  EXPECT_FALSE(ui::IsShown(ui::Find(panel->window(), u"SKHomeBtnRecvMsgFrame").get()));
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAtMeBtn").get()));
  world.Settle();
  ui::Idle();
  EXPECT_FALSE(ui::IsShown(ui::Find(panel->window(), u"SKHomeBtnRecvMsgFrame").get()));
}

TEST_F(HomeInputTest, NewRowsWaitWhileTheUserWritesAndComeWhenTheBoxCloses) {
  ASSERT_TRUE(ui::Click(edit.get()));
  ui::Idle();
  const DWORD before = RowCount();
  AddNewerMessage(QStringLiteral("while you write"));
  auto page = QueryAs<ISkribMsgPageCallback>(home.get());
  ASSERT_TRUE(page);
  ASSERT_EQ(page->ManualUpdate(FALSE, FALSE), S_FALSE) << "the refresh went out";
  world.Advance(1s);
  world.Settle();
  ui::Idle();
  EXPECT_EQ(RowCount(), before) << "held back while the box is open";

  // Tab keeps the focus in the box, which stays open.
  ASSERT_TRUE(ui::Hover(ui::Find(panel->window(), u"SKTitleSta").get()));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Tab));
  ui::Idle();
  EXPECT_EQ(Height(u"InputMsgEdit"), 70);
  // Leaving the empty box for the list, the pointer away over the banner, folds it; the next tick brings the row.
  ASSERT_EQ(QueryAs<ILWControl>(home.get())->SetFocus(), S_OK);
  ui::Idle();
  EXPECT_EQ(Height(u"InputMsgEdit"), 23);
  world.Advance(200ms);
  world.Settle();
  ui::Idle();
  EXPECT_EQ(RowCount(), before + 1);
  EXPECT_TRUE(ui::FindByText(home.get(), u"while you write"));
}

TEST_F(HomeInputTest, OutOfViewTheSendKeyDoesNothing) {
  ASSERT_TRUE(ui::Click(edit.get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("unseen")));
  ComPtr<ILWScrollView> view;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(home.get())->GetScrollView(view.Put()), S_OK);
  view->SetScrollPos(0, 400);
  ui::Idle();
  const size_t before = OwnMessages().size();
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return, Qt::ControlModifier));
  world.Advance(1s);
  world.Settle();
  EXPECT_EQ(OwnMessages().size(), before);
  EXPECT_EQ(ui::ShownText(edit.get()), u"unseen");
}

// Measured from the top of the tab's frame, above the banner, not from the top of the list.
TEST_F(HomeInputTest, TheBoxCountsAsScrolledOutOnceLessThan26PixelsOfItLieBelowTheTabsTop) {
  auto box = QueryAs<ISkribInputCtrl>(ui::Find(home.get(), u"EmbedInputCtrl").get());
  ASSERT_TRUE(box);
  ComPtr<ISkribContainerFrame> container;
  world.Service<ISkribMainFrameMgr>()->GetContainerFrame(container.Put());
  ASSERT_TRUE(container);
  RECT tab{}, at_top{};
  container->GetRect(&tab);
  QueryAs<ILWFrame>(box.get())->GetRect(&at_top);
  ComPtr<ILWScrollView> view;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(home.get())->GetScrollView(view.Put()), S_OK);
  const auto out_at = [&](LONG shift) {
    view->SetScrollPos(0, shift);
    ui::Idle();
    BOOL out = FALSE;
    EXPECT_EQ(box->IsOutOfView(&out), S_OK);
    return out != FALSE;
  };
  const LONG edge = at_top.bottom - (tab.top + 26);  // the shift that leaves exactly 26 pixels
  ASSERT_GT(edge, 0);
  EXPECT_FALSE(out_at(0));
  EXPECT_FALSE(out_at(edge));
  EXPECT_TRUE(out_at(edge + 1));
}

// The prompt comes from the server's configuration and follows its updates.
TEST_F(HomeInputTest, AConfigurationUpdateGivesTheFoldedBoxItsNewPrompt) {
  ComPtr<IHostServerConfigService> files = world.Service<IHostServerConfigService>();
  ASSERT_TRUE(files);
  constexpr std::string_view kNew =
      R"(<cfg><HomeInputWords><PromptWord word="Say hello to the lake"/></HomeInputWords></cfg>)";
  constexpr DWORD kCommonFile = 1;
  ASSERT_EQ(files->ReplaceContent(kServerConfigCommon, kCommonFile, reinterpret_cast<const BYTE*>(kNew.data()),
                                  static_cast<DWORD>(kNew.size())),
            S_OK);
  // It shows the next time the box folds.
  ASSERT_TRUE(ui::Click(edit.get()));
  ui::Idle();
  ASSERT_EQ(Height(u"InputMsgEdit"), 70);
  ASSERT_TRUE(ui::Hover(ui::Find(panel->window(), u"SKTitleSta").get()));
  ASSERT_EQ(QueryAs<ILWControl>(home.get())->SetFocus(), S_OK);
  ui::Idle();
  ASSERT_EQ(Height(u"InputMsgEdit"), 23);
  EXPECT_TRUE(ui::FindByText(home.get(), u"Say hello to the lake"));
  EXPECT_FALSE(ui::FindByText(home.get(), u"Tell your followers what is new"));
}

TEST_F(HomeInputTest, ARefusalKeepsTheTextOpenAndTheNextSendGoesOut) {
  world.server().controls().Add({kMicroblog, kPublishSub, server::ControlAction::kRefuse, 10, 1});
  ASSERT_TRUE(ui::Click(edit.get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("again")));
  const size_t before = OwnMessages().size();
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"SendMsg").get()));
  ASSERT_TRUE(world.RunUntil([&] {
    auto tip = ui::TopWindow(ILWPopupTip::kIid);
    return tip && ui::FindByText(tip.get(), u"You are sending too fast. Please wait a moment.");
  }));
  ui::Screenshot(panel->window(), "home_input_refused");
  EXPECT_EQ(ui::ShownText(edit.get()), u"again");
  EXPECT_EQ(Height(u"InputMsgEdit"), 70);
  EXPECT_EQ(OwnMessages().size(), before);

  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"SendMsg").get()));
  ASSERT_TRUE(world.RunUntil([&] { return OwnMessages().size() == before + 1; }));
  EXPECT_EQ(OwnMessages().back().second, u"again");
}

// During a send the box's edit writes none of the keys that reach it: greyed, or in the host's Hei face covered
// while it keeps its look; after the send it takes them again.
class HomeInputHeiTest : public HomeInputTest {
 protected:
  void SetUp() override {
    const DWORD hei = 1;
    ASSERT_EQ(world.Service<IHostValueService>()->SetValue(Util::Misc::kHostValueHeiFont, 0, &hei), S_OK);
    HomeInputTest::SetUp();
  }
};

TEST_F(HomeInputTest, DuringASendTheGreyedEditTakesNoKeys) { TypeDuringASend(false); }
TEST_F(HomeInputHeiTest, DuringASendTheCoveredEditTakesNoKeys) { TypeDuringASend(true); }

TEST_F(HomeInputTest, ChoosingEnterToPublishChangesTheTipAndTheKey) {
  ASSERT_TRUE(ui::Click(edit.get()));
  auto send = ui::Find(home.get(), u"SendMsg");
  auto tip = [&] {
    std::u16string text;
    QueryAs<ILWFrame>(send.get())->GetToolTip(&text);
    return text;
  };
  EXPECT_EQ(tip(), u"Press Ctrl+Enter to publish");
  WhenMenuShows([](ILWMenu*) { EXPECT_TRUE(ui::ChooseMenuItem(u"IDM_EnterSendMsg")); });
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"DropMenuButton").get()));
  EXPECT_EQ(tip(), u"Press Enter to publish");
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("enter")));
  const size_t before = OwnMessages().size();
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  ASSERT_TRUE(world.RunUntil([&] { return OwnMessages().size() == before + 1; }));
  EXPECT_EQ(OwnMessages().back().second, u"enter");
}

TEST_F(HomeInputTest, TheCountersMenuIsTheEditsAndTheWheelWithCtrlLeavesTheEditAlone) {
  ASSERT_TRUE(ui::Click(edit.get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("one two")));
  ui::Idle();
  auto counter = ui::Find(home.get(), u"LeftWordNumCtrl");
  ASSERT_TRUE(ui::IsShown(counter.get()));
  // The counter stands on the edit's ground: a right click there offers the edit's menu.
  bool offered = false;
  WhenMenuShows([&](ILWMenu*) { offered = ui::ChooseMenuItem(u"57642"); });  // select all
  ASSERT_TRUE(ui::RightClick(counter.get()));
  ui::Idle();
  EXPECT_TRUE(offered);
  LONG start = -1, end = -1;
  QueryAs<ILWEdit>(edit.get())->GetSel(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 7) << "the edit's own command ran";

  // With Ctrl held the wheel over the edit is taken before the edit sees it: nothing moves.
  ComPtr<ILWScrollView> view;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(home.get())->GetScrollView(view.Put()), S_OK);
  POINT before{}, after{};
  view->GetScrollPos(&before);
  ASSERT_TRUE(ui::Scroll(edit.get(), -120, QPoint(-1, -1), Qt::ControlModifier));
  ui::Idle();
  view->GetScrollPos(&after);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(ui::ShownText(edit.get()), u"one two");
  // Without it the turn goes on to the list.
  ASSERT_TRUE(ui::Scroll(edit.get(), -120));
  ui::Idle();
  view->GetScrollPos(&after);
  EXPECT_GT(after.y, before.y);
}

// An attached picture shows its delete mark under the pointer; a click on it takes the picture out again.
TEST_F(HomeInputTest, AnAttachedPictureIsTakenOutByItsDeleteMark) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("pier.png");
  QImage picture(48, 32, QImage::Format_RGB32);
  picture.fill(QColor(60, 90, 160));
  ASSERT_TRUE(picture.save(path));
  ASSERT_TRUE(ui::Click(edit.get()));
  ui::LaterUntil([&] { return ui::AnswerFileDialog(path); });
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"InputImage").get()));
  ui::Idle();
  ComPtr<ILWElement> unit = ui::Find(home.get(), u"ImagePreviewUnitFrame");
  ASSERT_TRUE(unit && ui::IsShown(unit.get()));
  ASSERT_TRUE(ui::Hover(unit.get()));
  ComPtr<ILWElement> mark = ui::Find(home.get(), u"DeleteIcon");
  ASSERT_TRUE(ui::IsShown(mark.get())) << "the delete mark shows under the pointer";
  ui::Screenshot(panel->window(), "home_input_picture_delete_mark");
  ASSERT_TRUE(ui::Click(mark.get()));
  ui::Idle();
  EXPECT_FALSE(ui::IsShown(ui::Find(home.get(), u"RichInfoPanel").get())) << "the strip went with its picture";
  EXPECT_FALSE(ui::IsShown(ui::Find(home.get(), u"ImagePreviewUnitFrame").get()));
}

TEST_F(HomeInputTest, APictureUploadsFirstGoesOutWithTheMessageAndIsRefusedTwice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("garden.png");
  QImage picture(48, 32, QImage::Format_RGB32);
  picture.fill(QColor(40, 140, 60));
  ASSERT_TRUE(picture.save(path));
  auto choose = [&] {
    ui::LaterUntil([&] { return ui::AnswerFileDialog(path); });
    ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"InputImage").get()));
    ui::Idle();
  };

  ASSERT_TRUE(ui::Click(edit.get()));
  choose();
  EXPECT_TRUE(ui::IsShown(ui::Find(home.get(), u"RichInfoPanel").get())) << "the strip shows the picture";
  BOOL more = FALSE;
  QueryAs<ILWFrame>(ui::Find(home.get(), u"InputImage").get())->IsEnabled(&more);
  EXPECT_TRUE(more) << "room for eight more";
  // The same file again is refused with its tip.
  choose();
  auto tip = ui::TopWindow(ILWPopupTip::kIid);
  EXPECT_TRUE(tip && ui::FindByText(tip.get(), u"This picture is attached already."));
  ui::Screenshot(panel->window(), "home_input_picture");

  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("our garden")));
  const size_t before = OwnMessages().size();
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"SendMsg").get()));
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return OwnMessages().size() == before + 1;
  }));
  EXPECT_EQ(OwnMessages().back().second, u"our garden");
  server::Statement media = world.server().db().Prepare(
      "SELECT COUNT(*) FROM message_media WHERE kind = 20005 AND message_id = "
      "(SELECT MAX(id) FROM messages WHERE sender_uin = ?1)");
  media.Bind(1, kSelf);
  ASSERT_TRUE(media.Step());
  EXPECT_EQ(media.ColumnInt(0), 1) << "the picture's address went with the message";
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return !ui::IsShown(ui::Find(home.get(), u"RichInfoPanel").get());
  })) << "the box is emptied of its picture";
}

}  // namespace
