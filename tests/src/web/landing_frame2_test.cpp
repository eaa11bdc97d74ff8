// The second landing frame through the real host and server: four famous users
// fade in; the latest messages of the famous accounts come newest first, fourteen
// at the first record and fourteen more a scroll, under one line; scrolls closer
// than 800 ms add nothing; the register button and the heads open their pages.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/users/api/user_api.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "platform/services/server_config_service.h"
#include "platform/services/user_record_service.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/msg_records.h"
#include "src/web/landing_fixture.h"
#include "support/callback_log.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_module.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/shell/api/frames.h"
#include "web/api/ad_frame.h"
#include "web/api/ad_frame_items.h"
#include "web/api/ad_page_logic2.h"
#include "zimo/windows/main_window.h"
#include "zimo/windows/plugin_windows.h"

namespace {

using namespace std::chrono_literals;

// Start signs the newcomer in and writes a configuration naming famous accounts, Open builds the
// frame on it, and the tests then drive the frame with scrolls, clicks, keys and tab selections.
// Time is the world's own: Advance moves it, while RunUntil and Settle let pending work finish.
// What the frame shows is read back from the children of its list, where a message row is known by
// a nonzero time. Start comes before the frame opens in each test, and report logs are created
// before the action whose reports they count.
constexpr int kFamous = 40;
constexpr char16_t kEntryRegisterReport[] = u"0x8002334";

class LandingFrame2Test : public web_test::LandingTest {
 protected:
  // The fixed seed makes the draw of famous users repeatable from run to run.
  LandingFrame2Test() : LandingTest(11) {}
  // Signs in, then makes the landing configuration name the accounts that wrote most.
  void Start(int famous) {
    // An ASSERT that fails inside a called function leaves only that function, so the wrapper is
    // needed to stop here as well.
    ASSERT_NO_FATAL_FAILURE(SignIn());
    // The join leaves out accounts without a message, and messages of types 3 and 20 do not count.
    // Grouping gives one row per account, and sorting by uin keeps the choice the same in each
    // run.
    auto query = world.server().db().Prepare(
        "SELECT a.account_id, a.uin FROM accounts a JOIN messages m ON m.sender_uin = a.uin AND m.type NOT IN (3, 20) "
        "GROUP "
        "BY a.uin ORDER BY a.uin");
    // The 900 is in seconds and is the interval that the redraw test steps across with 899 and
    // then 2 more.
    std::string xml = "<AdPageConfig><UpdateFreq time=\"900\"/><Famous>";
    // Stops at the wanted number or when the writers run out; the size check below catches the
    // second case.
    while (query.Step() && static_cast<int>(accounts.size()) < famous) {
      accounts.push_back(query.ColumnText(0).toStdU16String());
      // Filled in step with the accounts, so accounts[i] and uins[i] belong to the same user.
      uins.push_back(static_cast<DWORD>(query.ColumnInt(1)));
      xml += "<user account=\"" + query.ColumnText(0).toStdString() + "\"/>";
    }
    xml += "</Famous></AdPageConfig>";
    ASSERT_EQ(static_cast<int>(accounts.size()), famous) << "the demo world has that many writers";
    ASSERT_EQ(world.Service<IHostServerConfigService>()->ReplaceContent(
                  kServerConfigCommon, 4, reinterpret_cast<const BYTE*>(xml.data()), static_cast<DWORD>(xml.size())),
              S_OK);
  }
  void Open(IMVData* init = nullptr) { OpenFrame(CLSID_SkribAdFrame2, 480, init); }
  // The shown children of the list, in their order.
  std::vector<ComPtr<ILWElement>> ListChildren() {
    std::vector<ComPtr<ILWElement>> shown;
    ComPtr<ILWFrame> list = Child(u"SimpleMsgPanel");
    DWORD n = 0;
    list->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      list->GetChildAt(i, child.Put());
      // Hidden children are left out, so a row or line that is in the list but not shown is not
      // counted.
      if (child && ui::IsShown(child.get())) shown.push_back(child);
    }
    return shown;
  }
  // Gives 0 for a child that is not a message row or has no data. RowTimes relies on this to skip
  // such children, so test messages need a nonzero time.
  static DWORD TimeOf(IUnknown* child) {
    ComPtr<ISkribMsgItemData> data;
    auto row = QueryAs<ISkribMsgItemCtrl>(child);
    DWORD t = 0;
    if (row && SUCCEEDED(row->GetMsgItemData(data.Put())) && data) data->GetTime(&t);
    return t;
  }
  // The message rows of the list, in their order, and the lines among them.
  std::vector<DWORD> RowTimes(int* lines = nullptr) {
    std::vector<DWORD> times;
    if (lines) *lines = 0;
    for (const auto& child : ListChildren()) {
      // A row's own separator is named MsgCutLine, so this finds only the line that stands by
      // itself.
      if (ui::Find(child.get(), u"CutLine")) {
        if (lines) ++*lines;
        // No time may have been collected yet when the line is met, which proves it comes before
        // the first row.
        EXPECT_TRUE(times.empty()) << "the line stands above every message";
      } else if (const DWORD t = TimeOf(child.get())) {
        times.push_back(t);
      }
    }
    return times;
  }
  int Shown() { return static_cast<int>(RowTimes().size()); }
  void ScrollDown() {
    // 120 is one notch of a mouse wheel, and the minus sign turns it downwards.
    ASSERT_TRUE(ui::Scroll(Child(u"ScrollView").get(), -120));
    ui::Idle();
  }

  // The shown message row of `time`, or null.
  ComPtr<ISkribMsgItemCtrl> RowOf(DWORD time) {
    // Returns the first row with that time, so a caller should pick a time no other message has.
    for (const auto& child : ListChildren()) {
      if (TimeOf(child.get()) == time) return QueryAs<ISkribMsgItemCtrl>(child.get());
    }
    return {};
  }

  std::vector<std::u16string> accounts;
  std::vector<DWORD> uins;
};

TEST_F(LandingFrame2Test, FourFamousUsersFadeInAndFortyMessagesComeFourteenAScrollUnderOneLine) {
  ASSERT_NO_FATAL_FAILURE(Start(kFamous));
  auto reports = com::Make<support::CReportLog>();
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_TRUE(ui::Find(frame.get(), u"LoadingCtrl")) << "the loading row waits for the messages";
  // The first rows arrive only after requests to the server, so the world has to run before
  // anything can be counted.
  ASSERT_TRUE(world.RunUntil([&] { return Shown() > 0; }));
  world.Settle();

  // Four users, each with head and nick, fading in.
  for (int i = 1; i <= 4; ++i) {
    const std::u16string n = u"0" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    SCOPED_TRACE(i);
    EXPECT_FALSE(Hidden(u"FamousUserPanel" + n));
    EXPECT_FALSE(ui::ShownText(Child(u"NickNameSta" + n).get()).empty());
  }
  // Forty steps of 50 ms give the fade two seconds of world time, by which it must have reached
  // full opacity.
  for (int i = 0; i < 40; ++i) world.Advance(50ms);
  BYTE alpha = 0;
  Child(u"FamousUserPanel")->GetAlpha(&alpha);
  EXPECT_EQ(alpha, 255);
  EXPECT_FALSE(Hidden(u"FamousUserPanel"));
  EXPECT_EQ(reports->Count(u"85566391-70AF-4849-B108-03511834E98A"), 1);

  // Fourteen, newest first, under one line; the loading row has gone.
  int lines = 0;
  std::vector<DWORD> times = RowTimes(&lines);
  EXPECT_EQ(times.size(), 14u);
  EXPECT_EQ(lines, 1);
  // Read backwards, the times must rise; two messages with equal times also pass.
  EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend())) << "newest first";
  EXPECT_FALSE(ui::IsShown(ui::Find(frame.get(), u"LoadingCtrl").get()));

  // Gives Qt up to 300 ms to handle pending events, painting among them, before the picture is
  // taken.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_FALSE(ui::Screenshot(window.get(), "landing_frame2").isEmpty());

  // One second is past the 800 ms limit, so the next scroll may add a batch: 14 + 14 = 28.
  world.Advance(1s);
  ASSERT_NO_FATAL_FAILURE(ScrollDown());
  EXPECT_EQ(Shown(), 28);
  // The clock has not been moved since the last batch, so this scroll comes too early.
  ASSERT_NO_FATAL_FAILURE(ScrollDown());
  EXPECT_EQ(Shown(), 28) << "a scroll within 800 ms of the last batch adds nothing";
  world.Advance(900ms);
  ASSERT_NO_FATAL_FAILURE(ScrollDown());
  times = RowTimes(&lines);
  // Only 12 of the 40 messages were left after 28, so the last batch is a short one.
  EXPECT_EQ(times.size(), 40u);
  EXPECT_EQ(lines, 1) << "one line, however many batches";
  EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend()));
  // Waiting again makes sure that it is the empty queue, and not the 800 ms limit, that keeps the
  // count at 40.
  world.Advance(900ms);
  ASSERT_NO_FATAL_FAILURE(ScrollDown());
  EXPECT_EQ(Shown(), 40) << "the queue is empty";
  EXPECT_FALSE(Hidden(u"BottomRegBtn")) << "a long list ends with a second register button";

  // Shown again: the messages are not gathered again.
  const int asked = world.server().commands().RequestCount(0x165, 0xf102);
  // Selecting the tab is what could start a new gathering, so the request count is compared across
  // it.
  frame->OnSkribTabSelected(TRUE);
  world.Settle();
  EXPECT_EQ(world.server().commands().RequestCount(0x165, 0xf102), asked);
}

// Each row is as high as its modules plus seven pixels, and its line fills the last two of them.
TEST_F(LandingFrame2Test, EveryRowIsItsModulesPlusSevenPixelsWithItsLineInTheLastTwo) {
  ASSERT_NO_FATAL_FAILURE(Start(kFamous));
  ASSERT_NO_FATAL_FAILURE(Open());
  // Measures the first batch only; no scroll follows, so the list stays at fourteen rows.
  ASSERT_TRUE(world.RunUntil([&] { return Shown() == 14; }));
  world.Settle();
  ComPtr<ILWFrame> list = Child(u"SimpleMsgPanel");
  DWORD n = 0, rows = 0;
  list->GetChildCount(&n);
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<ILWElement> child;
    list->GetChildAt(i, child.Put());
    auto row = QueryAs<ILWFrame>(child.get());
    // The list also holds children that are not messages, such as the line above the rows, and
    // these have another layout.
    if (!row || !ui::IsShown(row.get()) || !QueryAs<ISkribMsgItemCtrl>(child.get())) continue;
    SCOPED_TRACE(i);
    ++rows;
    RECT at{};
    row->GetRect(&at);
    // The modules' band ends where the lowest of the row's other children ends.
    LONG band = at.top;
    RECT line{};
    bool has_line = false;
    DWORD parts = 0;
    row->GetChildCount(&parts);
    for (DWORD k = 0; k < parts; ++k) {
      ComPtr<ILWElement> part;
      row->GetChildAt(k, part.Put());
      auto frame = QueryAs<ILWFrame>(part.get());
      // A hidden part takes no room in the row, so its rectangle must not stretch the band.
      if (!frame || !ui::IsShown(frame.get())) continue;
      RECT r{};
      frame->GetRect(&r);
      std::u16string name;
      frame->GetName(&name);
      if (name == u"MsgCutLine") {
        line = r;
        has_line = true;
      } else {
        // The band ends at the lowest part. With a row from 100 and its modules ending at 150, the
        // row must end at 157 and its line run from 155 to 157, five pixels below the modules.
        band = std::max(band, r.bottom);
      }
    }
    ASSERT_TRUE(has_line);
    EXPECT_EQ(at.bottom - band, 7) << "modules plus seven";
    EXPECT_EQ(line.top, at.bottom - 2);
    EXPECT_EQ(line.bottom, at.bottom);
    EXPECT_EQ(line.right - line.left, at.right - at.left) << "across the row";
  }
  // Without this count the test would pass even if the loop had skipped every child.
  EXPECT_EQ(rows, 14u);
}

TEST_F(LandingFrame2Test, ResizesWhereTheScrollBarComesAndGoesSettle) {
  ASSERT_NO_FATAL_FAILURE(Start(kFamous));
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(world.RunUntil([&] { return Shown() == 14; }));
  world.Settle();
  RECT list{};
  Child(u"SimpleMsgPanel")->GetRect(&list);
  // The height the rows need at the present width; around this height the scroll bar comes or
  // goes.
  const LONG content = list.bottom - list.top;
  RECT view{};
  Child(u"ScrollView")->GetRect(&view);
  RECT outer{};
  window->GetWindowRect(&outer);
  // Heights about the list's own, at widths whose rows wrap into more or fewer lines.
  const LONG chrome = (outer.bottom - outer.top) - (view.bottom - view.top);
  // Eleven heights, from 40 pixels below the critical one to 40 above, each at four widths. A
  // scroll bar narrows the rows, which can make them wrap and grow taller, so a layout that kept
  // changing its mind would show up here.
  for (LONG h = content + chrome - 40; h <= content + chrome + 40; h += 8) {
    for (LONG w : {300, 420, 560, 700}) window->MoveWindow(RECT{40, 40, 40 + w, 40 + h});
  }
  ui::Idle();
  // Resizing alone must neither lose rows nor bring in the next batch.
  EXPECT_EQ(Shown(), 14);
}

// Page Up and Down move the messages by the view's height from where they stand, never past an end.
TEST_F(LandingFrame2Test, PageUpAndDownMoveByTheViewsHeightFromWhereTheMessagesStand) {
  ASSERT_NO_FATAL_FAILURE(Start(kFamous));
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(world.RunUntil([&] { return Shown() == 14; }));
  // Lets the 800 ms limit pass so that the scroll brings the second batch and the list grows long
  // enough to page through.
  world.Advance(1s);
  ASSERT_NO_FATAL_FAILURE(ScrollDown());
  ASSERT_EQ(Shown(), 28);
  world.Settle();
  auto view = Child(u"ScrollView").As<ILWScrollView>();
  const auto at = [&] {
    POINT p{};
    view->GetScrollPos(&p);
    return p.y;
  };
  SIZE content{}, shown{};
  view->GetContentSize(&content);
  view->GetViewSize(&shown);
  // With less than two views of content, the first page down would be cut short and the positions
  // below would not hold.
  ASSERT_GT(content.cy, 2 * shown.cy);
  ASSERT_TRUE(ui::Click(Child(u"SimpleMsgPanel").get(), QPoint(4, 4)));
  // Set after the click, so the pages are counted from the very top whatever the click did.
  view->SetScrollPos(0, 0);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_PageDown));
  // For a view 300 high the positions run 300, 330, 30 and 0: a page, an arrow step of 30, a page
  // back, and a last page that would end at -270 but stops at the top.
  EXPECT_EQ(at(), shown.cy);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_Down));
  EXPECT_EQ(at(), shown.cy + 30);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_PageUp));
  EXPECT_EQ(at(), 30) << "relative to where the view stood";
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_PageUp));
  EXPECT_EQ(at(), 0) << "not past the top";
  // Read again because moving the view may have added rows since the first measurement.
  view->GetContentSize(&content);
  // Ten pixels above the end, so a whole page would overshoot.
  view->SetScrollPos(0, content.cy - shown.cy - 10);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_PageDown));
  view->GetContentSize(&content);
  // An upper bound and not an exact position, since twelve messages may still be waiting and the
  // list can grow when its end comes near.
  EXPECT_LE(at(), content.cy - shown.cy) << "not past the bottom";
}

// Shown again after the configured interval, the famous users are drawn anew; before it they stay.
TEST_F(LandingFrame2Test, TheFamousUsersAreDrawnAgainOnlyAfterTheirInterval) {
  ASSERT_NO_FATAL_FAILURE(Start(kFamous));
  ASSERT_NO_FATAL_FAILURE(Open());
  // The fourth nick must be there too, or a name that arrives late would look like a new draw.
  ASSERT_TRUE(world.RunUntil([&] { return Shown() > 0 && !ui::ShownText(Child(u"NickNameSta04").get()).empty(); }));
  const auto nicks = [&] {
    std::vector<std::u16string> out;
    for (const char16_t* name : {u"NickNameSta01", u"NickNameSta02", u"NickNameSta03", u"NickNameSta04"}) {
      out.push_back(ui::ShownText(Child(name).get()));
    }
    return out;
  };
  const auto first = nicks();
  world.Advance(899s);
  // The time passed is not enough to redraw by itself in this test; the tab is selected again to
  // give the frame its chance.
  frame->OnSkribTabSelected(TRUE);
  world.Settle();
  EXPECT_EQ(nicks(), first) << "the 900 seconds of the configuration have not passed";
  // 899 + 2 = 901 seconds, just past the interval.
  world.Advance(2s);
  frame->OnSkribTabSelected(TRUE);
  ASSERT_TRUE(world.RunUntil([&] { return nicks() != first; })) << "drawn again";
  // Emptied labels would also differ from the first draw, so each one is checked for text.
  for (const auto& nick : nicks()) EXPECT_FALSE(nick.empty());
}

TEST_F(LandingFrame2Test, ARegisterClickFromTheHostsEntryIsReportedAndAHeadOpensItsUsersPage) {
  ASSERT_NO_FATAL_FAILURE(Start(8));
  // Every famous account is known before the frame opens: their messages still come.
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray(), none = Util::Data::CreateMVArray();
  for (const auto& id : accounts) ids->Append(id);
  auto done = com::Make<support::CCallbackLog>();
  ASSERT_TRUE(SUCCEEDED(
      world.Service<IUserRecordService>()->FetchAccountInfoByIds(none.get(), ids.get(), done.get(), nullptr, nullptr)));
  // The frame may open only when the answer is in, or the accounts would not yet be known.
  ASSERT_TRUE(world.RunUntil([&] { return !done->calls.empty(); }));

  auto reports = com::Make<support::CReportLog>();
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  // The entry value travels in the data given to OnCreate and is what the register click's report
  // is checked against.
  init->SetAs(u"PAGE_ENTRY", INT{0x10001});
  ASSERT_NO_FATAL_FAILURE(Open(init.get()));
  // One message for each of the eight accounts, fewer than a batch of fourteen, so no scroll is
  // needed.
  ASSERT_TRUE(world.RunUntil([&] { return Shown() == 8; })) << "the known famous accounts' messages";

  // Forgets earlier pages so that the count of one belongs to this click alone.
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(Child(u"RegBtn").get()));
  ASSERT_EQ(world.opened_urls().size(), 1u);
  EXPECT_NE(world.opened_urls()[0].url.find(u"/web/register"), std::u16string::npos);
  EXPECT_EQ(reports->Count(kEntryRegisterReport), 1);

  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(Child(u"NickNameSta01").get()));
  ASSERT_EQ(world.opened_urls().size(), 1u);
  EXPECT_NE(world.opened_urls()[0].url.find(u"from=im.Skrib.Adpage"), std::u16string::npos);
}

// The reader has no account: a row's head and nick lead to the sender's page on the web site, a right click on the
// head offers no menu, and the title line names no kind of message, shows no mobile mark and gives the time no hint.
TEST_F(LandingFrame2Test, ARowsHeadAndNickOpenTheSendersWebPageAndItsTitleKeepsToTheSendersName) {
  ASSERT_NO_FATAL_FAILURE(Start(8));
  // The rest of the test depends on the reader having no account.
  ASSERT_EQ(SKUser::API::IsRegSkrib(0), 0);
  auto newest = world.server().db().Prepare("SELECT MAX(time) FROM messages");
  ASSERT_TRUE(newest.Step());
  // A minute after the newest message, so the reply comes first in the list and no other row
  // shares its time. The sender is one of the configured accounts, and the message is added before
  // the frame opens and gathers.
  const auto time = static_cast<DWORD>(newest.ColumnInt(0) + 60);
  ASSERT_NE(
      server::AddMessage(
          world.server().db(),
          {.sender_uin = uins[0], .time = time, .type = server::kMessageComment, .text = "a reply worth reading"}),
      0u);
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(world.RunUntil([&] { return RowOf(time) != nullptr; })) << "the reply is the newest message";
  world.Settle();
  auto row = RowOf(time);
  auto title = [&] {
    ComPtr<IMsgItemModule> module;
    QueryAs<IMsgItemModuleOwner>(row.get())->QueryModule(kModTitle, module.Put());
    return module;
  }();
  ASSERT_TRUE(title);
  EXPECT_FALSE(ui::IsShown(ui::Find(row.get(), u"TypeLabel").get())) << "no reply label";
  // A marker instead of an empty string, so that a hint set to nothing can be told from one never
  // set.
  std::u16string tip = u"untouched";
  title->GetTooltip(kModDetail, &tip);
  EXPECT_EQ(tip, u"untouched") << "no hint on the time";
  EXPECT_FALSE(ui::Screenshot(window.get(), "landing_frame2_reply_row").isEmpty());

  auto reports = com::Make<support::CReportLog>();
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"Head").get()));
  ASSERT_EQ(world.opened_urls().size(), 1u);
  // The head's link ends in Adpage and the nick's below in AdPage; the search respects case, so
  // the two are not interchangeable.
  EXPECT_NE(world.opened_urls()[0].url.find(u"/web/u/" + accounts[0] + u"?from=im.Skrib.Adpage"), std::u16string::npos);
  EXPECT_EQ(world.opened_urls()[0].tag, u"Skrib_GuestPage");
  // A click on the head sends two different reports, each once.
  EXPECT_EQ(reports->Count(u"5F1F65F8-2CBB-4F5A-9FF3-D3EBD8DFDF0B"), 1);
  EXPECT_EQ(reports->Count(u"A9E5BE60-A023-4B8D-B189-B3AFD0193D96"), 1);

  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"Nick").get(), QPoint(3, 3)));
  ASSERT_EQ(world.opened_urls().size(), 1u);
  EXPECT_NE(world.opened_urls()[0].url.find(u"/web/u/" + accounts[0] + u"?from=im.Skrib.AdPage"), std::u16string::npos);
  EXPECT_EQ(reports->Count(u"0BA3E66B-6721-4C82-92E1-E00639CA33EE"), 1);

  // A menu would hold the right click in its own loop until this step closes it.
  bool menu = false;
  ui::Later([&] {
    if (auto open = ui::TopWindow(ILWMenu::kIid)) {
      menu = true;
      ui::Key(open.get(), Qt::Key_Escape);
    }
  });
  ASSERT_TRUE(ui::RightClick(ui::Find(row.get(), u"Head").get()));
  // If no menu opened a loop, the queued step runs here at the latest, while the flag it writes to
  // still exists.
  ui::Idle();
  EXPECT_FALSE(menu) << "no nick menu";

  // A reply from the phone by a famous sender, as the store may hand it in: no mobile mark, no label; the famous
  // badge opens nothing.
  auto phone = items_test::Msg(77, time + 1, uins[1], u"Phoebe", {{kRunPlain, u"sent from the phone"}}, 4);
  phone->Set(MsgInfoKey::kFrom, BYTE{3});
  phone->Set(MsgInfoKey::kFamous, true);
  // Goes straight to the row factory, so the record's fields can be set by hand without passing
  // through the server.
  auto factory = world.Create<ISkribMsgItemFactory>(CLSID_AdFrameMsgItemFactory);
  ASSERT_TRUE(factory);
  ComPtr<ISkribItemData> data;
  ComPtr<IUnknown> made;
  ASSERT_EQ(factory->CreateItemData(phone.get(), data.Put()), S_OK);
  ASSERT_EQ(factory->CreateItemCtrl(Child(u"SimpleMsgPanel").get(), phone.get(), made.Put()), S_OK);
  auto second = QueryAs<ISkribMsgItemCtrl>(made.get());
  ASSERT_TRUE(second);
  // The data and the control are made separately from the same record; the row gets its content
  // only with this call.
  ASSERT_EQ(second->SetItemData(data.get()), S_OK);
  ComPtr<IMsgItemModule> second_title, mobile, famous;
  ASSERT_EQ(QueryAs<IMsgItemModuleOwner>(second.get())->QueryModule(kModTitle, second_title.Put()), S_OK);
  BOOL on = FALSE;
  // A missing mark and an invisible one are equally good, so a failed lookup leaves the flag FALSE
  // and passes.
  if (SUCCEEDED(second_title->GetChild(kModMobile, mobile.Put())) && mobile) mobile->IsVisible(&on);
  EXPECT_FALSE(on) << "no mobile mark";
  ComPtr<IMsgItemModule> label;
  // Cleared so that the answer for the mobile mark cannot stand in for the label's.
  on = FALSE;
  if (SUCCEEDED(second_title->GetChild(kModTypeLabel, label.Put())) && label) label->IsVisible(&on);
  EXPECT_FALSE(on) << "no reply label";
  ASSERT_EQ(second_title->GetChild(kModFamous, famous.Put()), S_OK);
  world.ClearOpenedUrls();
  BOOL handled = FALSE;
  famous->OnClick(kModFamous, 3, 3, &handled);
  // The badge takes the click as its own and still opens no page.
  EXPECT_TRUE(handled);
  EXPECT_TRUE(world.opened_urls().empty()) << "the famous badge leads nowhere";
  // The test made this row itself, so it also destroys it before the frame is taken down.
  second->Destroy();
}

TEST_F(LandingFrame2Test, TheHostsMoreMenuOpensTheSecondLandingPage) {
  ASSERT_NO_FATAL_FAILURE(Start(20));
  zimo::MainWindow panel(world.core());
  ASSERT_TRUE(panel.Create());
  panel.Show();
  // Queued before the click because the menu runs its own loop and the choice has to be made from
  // inside it.
  ui::Later([] { ui::ChooseMenuItem(zimo::PluginWindows::kLandingMessages); });
  ASSERT_TRUE(ui::Click(ui::Find(panel.window(), u"MoreBtn").get()));
  // The fixture's own frame is not opened in this test, so a window holding this panel can only be
  // the one the menu opened.
  ComPtr<ILWWindow> landing = ui::WindowWith(u"SimpleMsgPanel");
  ASSERT_TRUE(landing) << "the second landing page opens in a window of its own";
  // The fourth nick shows that the new page has loaded its famous users and works like the frame
  // tested above.
  ASSERT_TRUE(world.RunUntil([&] {
    auto nick = ui::Find(landing.get(), u"NickNameSta04");
    return nick && !ui::ShownText(nick.get()).empty();
  }));
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(ui::Find(landing.get(), u"RegBtn").get()));
  ASSERT_EQ(world.opened_urls().size(), 1u);
  EXPECT_EQ(world.opened_urls()[0].tag, u"SkribReg");
  panel.Close();
}

}  // namespace
