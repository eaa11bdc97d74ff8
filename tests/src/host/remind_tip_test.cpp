// The remind tips over the real host: the queue of the tip manager (order, bounds,
// each message once), paging, the host's tip switch, and the window's slide in and
// out, its countdown held by the pointer, its closing reports and the queue that
// goes with it.

#include <gtest/gtest.h>

#include "platform/lw/api/full_screen.h"

#include <chrono>
#include <string>
#include <vector>

#include "../data/data_world.h"
#include "core/api/events.h"
#include "host/api/remind_tip.h"
#include "net/api/report_events.h"
#include "platform/com/object.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/wrapper.h"
#include "support/report_log.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "timeline/api/remind_msg_logic.h"
#include "ui/items/api/share_resource_mgr.h"
#include "zimo/core/host_core.h"
#include "zimo/services/tip_switch.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kSender = 10002;

// Two lists filled side by side, so the action and the page at one index come from the same
// report. The tests read them from the end, because closing a tip reports last.
class CReportData final : public com::Object<ISkribReportDataEvt> {
 public:
  HRESULT ReportData(IMVData* record) override {
    actions.push_back(record->Value(Key<DWORD>{u"dwAttrId"}));
    pages.push_back(record->Value(Key<std::u16string>{u"wstrPageUrl"}));
    return S_OK;
  }
  std::vector<DWORD> actions;
  std::vector<std::u16string> pages;

 private:
  Subscription sub_ = Listen<ISkribReportDataEvt>(this);
};

// The host's text format, setting every text 40 pixels higher than the framework's own.
class CTallTextFormat final : public lw::CLWElementImpl<ILWTextFormat> {
 public:
  // Wraps the text format made under this interface id. Everything is passed on to that inner
  // object, and only the measured height differs.
  CTallTextFormat() : lw::CLWElementImpl<ILWTextFormat>(ILWTextFormat::kIid) {}
  HRESULT SetFont(ILWFont* font) override { return Format()->SetFont(font); }
  HRESULT LoadFont(std::u16string_view name) override { return Format()->LoadFont(name); }
  HRESULT SetColor(COLORREF argb) override { return Format()->SetColor(argb); }
  HRESULT GetColor(COLORREF* out) override { return Format()->GetColor(out); }
  HRESULT SetFlags(DWORD flags) override { return Format()->SetFlags(flags); }
  HRESULT SetText(std::u16string_view text) override { return Format()->SetText(text); }
  HRESULT GetText(std::u16string* out) override { return Format()->GetText(out); }
  HRESULT Measure(LONG width, LONG height, SIZE* out) override {
    const HRESULT hr = Format()->Measure(width, height, out);
    // Raised only after a successful measurement and only when the caller asked for a size, as the
    // result pointer may be null.
    if (SUCCEEDED(hr) && out) out->cy += 40;
    return hr;
  }
  HRESULT Draw(ILWCanvas* canvas, const RECT& rect) override { return Format()->Draw(canvas, rect); }

 private:
  // Every call asks the inner object for its interface again, so the wrapper keeps no second
  // reference to what it already holds.
  ComPtr<ILWTextFormat> Format() { return QueryAs<ILWTextFormat>(inner()); }
};

class RemindTipTest : public data_test::DataWorldTest {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    // One screen whose work area ends 40 pixels above its bottom edge. The tip's place is worked
    // out from the work area, so the positions expected in these tests depend on these numbers.
    Util::LW::SetScreens({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}});
    // The pointer is parked in the opposite corner, since over the tip it would stop the
    // countdown.
    Util::LW::SetCursorPos(POINT{10, 10});
    mgr_ = world_.Service<IMsgRemindTipMgr>();
    ASSERT_TRUE(mgr_);
    // No main panel is open in these tests, which holds the tips back until the switch turns on.
    zimo::NotifyTipSwitch(*world_.host().core(), true);
    CloseWindow();
  }
  void TearDown() override {
    CloseWindow();
    // The screens and the pointer are set by static calls outside the fixture's world, so the
    // made-up screen is taken away again for the tests that follow.
    Util::LW::SetScreens({});
    ui::Idle();
  }
  void CloseWindow() {
    // Looks the window up first, as there may be none. Settling afterwards lets the closing
    // finish, and with it the emptying of the queue.
    if (auto w = Window()) w->HideTip(FALSE);
    world_.Settle();
  }

  /// A stored message and its notification record.
  ComPtr<IMVData> Reminder(UINT64 id, DWORD time, BYTE type = 6, BYTE status = 0, std::u16string_view text = {}) {
    ComPtr<IMVData> msg = data_test::MakeMsg(id, time, kSender, u"hello there");
    msg->Set(Key<BYTE>{u"cType"}, type);
    msg->Set(Key<BYTE>{u"cStatus"}, status);
    msg->Set(Key<std::u16string>{u"strNick"}, std::u16string(u"Ben Cole"));
    ComPtr<IMVArray> runs = Util::Data::CreateMVArray();
    // Runs of several kinds: text, a mention that carries a nick, one of kind 9 that must not
    // show, and a last one of kind 4. Joined they read "Hello Alice !", with the blanks in front
    // removed.
    std::vector<std::pair<BYTE, std::u16string_view>> parts{{1, u"  Hello "}, {2, u"Alice"}, {9, u"x"}, {4, u" !"}};
    if (!text.empty()) parts = {{1, text}};
    for (auto [kind, part] : parts) {
      ComPtr<IMVData> run = Util::Data::CreateMVData();
      run->Set(Key<BYTE>{u"cTextType"}, kind);
      // A mention keeps its words under another key than the other kinds.
      run->Set(Key<std::u16string>{kind == 2 ? u"strNick" : u"strText"}, std::u16string(part));
      runs->Append(run);
    }
    msg->Set(Key<ComPtr<IMVArray>>{u"arrTextInfo"}, runs);
    // The message goes into the store under its id, and the notification gets a copy with the
    // remind fields added. A test can therefore change the stored message later without touching
    // the record.
    Center()->SetData(kStoreMsg, id, msg.get());
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    msg->CopyTo(record.get());
    record->Set(RemindKey::kBtn, BYTE{7});
    record->Set(RemindKey::kMainType, BYTE{2});
    record->Set(RemindKey::kSubType, BYTE{1});
    return record;
  }
  // All the records go out in a single event, so the manager sees them as one batch and has to
  // sort them itself.
  void Notify(const std::vector<ComPtr<IMVData>>& records) {
    ComPtr<IMVArray> msgs = Util::Data::CreateMVArray();
    for (const auto& r : records) msgs->Append(r);
    FireNamed(u"OnRemindMsgNotify", &ISkribRemindMsgEvt::OnRemindMsgNotify, msgs.get());
  }
  // Searched for afresh on each call and null while no tip is up. Tests use it to ask whether the
  // window is there, so its result should not be kept across a close.
  ComPtr<IMsgRemindTipWnd> Window() { return QueryAs<IMsgRemindTipWnd>(ui::TopWindow(IMsgRemindTipWnd::kIid).get()); }
  std::u16string Index() { return ui::ShownText(ui::Find(Window().get(), u"index").get()); }
  DWORD Count() {
    DWORD n = 0;
    mgr_->GetTipCount(&n);
    return n;
  }
  // All zeros when there is no window, so a missing tip gives a wrong position and not a crash.
  RECT Rect() {
    RECT r{};
    if (auto w = Window()) w->GetWindowRect(&r);
    return r;
  }

  ComPtr<IMsgRemindTipMgr> mgr_;
};

TEST_F(RemindTipTest, TheNewestComesFirstAndPagingWraps) {
  // Given out of order by time: 100, 300, 200. The tip has to begin with message 2, then 3, then
  // 1.
  Notify({Reminder(1, 100), Reminder(2, 300), Reminder(3, 200)});
  ASSERT_TRUE(Window());
  EXPECT_EQ(Index(), u"1/3");
  EXPECT_EQ(ui::ShownText(ui::Find(Window().get(), u"NickName").get()), u"Ben Cole");
  EXPECT_EQ(ui::ShownText(ui::Find(Window().get(), u"MsgContent").get()), u"Hello Alice !")
      << "runs as text, a mention as its nick, leading blanks gone";
  mgr_->ShowNextTip();
  EXPECT_EQ(Index(), u"2/3");
  // From 2/3 the first step back gives 1/3, and the second goes round the front to 3/3.
  mgr_->ShowPrevTip();
  mgr_->ShowPrevTip();
  EXPECT_EQ(Index(), u"3/3") << "before the first comes the last";
  mgr_->ShowNextTip();
  EXPECT_EQ(Index(), u"1/3");
  ui::Screenshot(Window().get(), "remind_tip_first_of_three");
}

TEST_F(RemindTipTest, TheQueueKeepsTheFifteenNewestAndEachMessageOnce) {
  std::vector<ComPtr<IMVData>> twenty;
  // The times run from 10 to 200 with the ids, so the fifteen that stay are messages 6 to 20, and
  // 1 to 5 fall out.
  for (UINT64 id = 1; id <= 20; ++id) twenty.push_back(Reminder(id, static_cast<DWORD>(id * 10)));
  Notify(twenty);
  EXPECT_EQ(Count(), 15u);
  EXPECT_EQ(Index(), u"1/15");

  // Seen ids, deleted messages and one source of no interest add nothing.
  ComPtr<IMVData> deleted = Reminder(30, 5000, 6, 3);
  ComPtr<IMVData> quiet = Reminder(31, 5000, 7);
  ComPtr<IMVData> quiet_msg;
  // The source is set on the stored message and not on the record, so the manager has to look the
  // message up to learn that it is of no interest.
  Center()->QueryData(kStoreMsg, 31, quiet_msg.Put());
  quiet_msg->Set(Key<BYTE>{u"cFrom"}, BYTE{22});
  Notify({Reminder(20, 200), deleted, quiet});
  EXPECT_EQ(Count(), 15u);
  // The deleted message was not remembered: once good, it comes in.
  Notify({Reminder(30, 5000)});
  // The queue is already at its bound, so a newer message that comes in takes the place of the
  // oldest and the count stays 15.
  EXPECT_EQ(Count(), 15u);
  EXPECT_EQ(Index(), u"1/15");

  // Closing the window empties the queue; ids already seen stay out.
  CloseWindow();
  EXPECT_EQ(Count(), 0u);
  // Message 5 had dropped out of the full queue before the window closed. There is room for it
  // now, but its id is still remembered, so no window opens.
  Notify({Reminder(5, 50)});
  EXPECT_EQ(Count(), 0u);
  EXPECT_FALSE(Window());
}

TEST_F(RemindTipTest, TheSwitchHoldsTipsBackAndShowsTheNewestWhenItTurnsOn) {
  zimo::NotifyTipSwitch(*world_.host().core(), false);
  Notify({Reminder(1, 100)});
  EXPECT_FALSE(Window());
  EXPECT_NE(world_.LogText().find("preventshow remind tips!"), std::string::npos);
  Notify({Reminder(2, 200)});
  // No new message is sent here: turning the switch on is itself what opens the window, with both
  // waiting tips in the queue.
  zimo::NotifyTipSwitch(*world_.host().core(), true);
  ASSERT_TRUE(Window());
  EXPECT_EQ(Index(), u"1/2");
}

TEST_F(RemindTipTest, AnotherProgramInFullScreenHoldsTipsBackButTheProgramsOwnDoesNot) {
  Util::WinScreenStatus::SetOtherProgramFullScreen(true);
  Notify({Reminder(1, 100)});
  EXPECT_FALSE(Window()) << "the host's option keeps tips away from a full-screen program";
  EXPECT_NE(world_.LogText().find("全屏情况下，不显示tips"), std::string::npos);
  Util::WinScreenStatus::SetOtherProgramFullScreen(false);
  Notify({Reminder(2, 200)});
  ASSERT_TRUE(Window()) << "the program gone, the next tip shows";
  // The 2 shows that the message held back was kept in the queue and not thrown away.
  EXPECT_EQ(Index(), u"1/2");
}

TEST_F(RemindTipTest, TheFirstTipSlidesInToTheCornerOfTheWorkArea) {
  Notify({Reminder(1, 100, 3)});
  ASSERT_TRUE(Window());
  // Read before any time has passed, so this is where the slide starts. The top goes from 901 to
  // 891, ten pixels up, while the left edge stays 260 pixels from the right of the work area.
  const RECT first = Rect();
  EXPECT_EQ(first.left, 1660);
  EXPECT_EQ(first.top, 901);
  // Time is moved on in small steps, so that the slide's timer gets its separate ticks.
  for (int i = 0; i < 10; ++i) world_.Advance(10ms);
  const RECT rest = Rect();
  EXPECT_EQ(rest.left, 1660);
  EXPECT_EQ(rest.top, 891) << "two pixels above the computed place";
  EXPECT_EQ(ui::ShownText(ui::Find(Window().get(), u"TitleText").get()), u"New private message");
  // Paging does not move it.
  Notify({Reminder(2, 200, 6)});
  // The second tip comes into the window already open. The slide belongs to the opening, so the
  // place stays the same.
  EXPECT_EQ(Rect().top, 891);
}

TEST_F(RemindTipTest, ThePointerHoldsTheCountdownAndTheTipFadesOutSlidingDown) {
  // A work area on the offscreen screen, so that the pointer finds the window there.
  Util::LW::SetScreens({{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}}});
  ComPtr<support::CReportLog> reports = com::Make<support::CReportLog>();
  ComPtr<CReportData> data = com::Make<CReportData>();
  Notify({Reminder(1, 100, 3)});
  ASSERT_TRUE(Window());
  world_.Advance(200ms);
  const RECT rest = Rect();
  ui::Screenshot(Window().get(), "remind_tip_private");

  // Twenty pixels inside the corner of the resting window. The position is taken only after the
  // slide has ended, or the pointer could miss it.
  Util::LW::SetCursorPos(POINT{rest.left + 20, rest.top + 20});
  // Longer than the seven seconds that the loop below allows for the whole countdown, so a tip
  // that is still up was really held.
  world_.Advance(8s);
  ASSERT_TRUE(Window()) << "held while the pointer is over it";
  EXPECT_EQ(Rect().top, rest.top);
  Util::LW::SetCursorPos(POINT{10, 10});
  // Stops at the step in which the closing is reported, when the window has begun to fade but is
  // still there. Going on for 30 ms then catches it partway down.
  for (int i = 0; i < 700 && reports->Count(u"0x8002008") == 0; ++i) world_.Advance(10ms);
  ASSERT_TRUE(Window());
  world_.Advance(30ms);
  const RECT sinking = Rect();
  EXPECT_GT(sinking.top, rest.top) << "slides down as it fades";
  for (int i = 0; i < 20 && Window(); ++i) world_.Advance(10ms);
  world_.Settle();
  EXPECT_FALSE(Window());
  EXPECT_EQ(Count(), 0u);
  EXPECT_EQ(reports->Count(u"0x8002008"), 1);
  // The length is checked with an assertion because the indexes below count back from the end, and
  // size() - 2 on a shorter list would wrap round to a huge number.
  ASSERT_GE(data->actions.size(), 3u);
  EXPECT_EQ(data->actions.front(), 2005u);
  EXPECT_EQ(data->actions[data->actions.size() - 2], 2011u);
  EXPECT_EQ(data->actions.back(), 2012u);
  // The page at the same index as action 2011. Its last number is the count of tips, 1 here.
  EXPECT_EQ(data->pages[data->pages.size() - 2], u"52#2#1#1");
}

TEST_F(RemindTipTest, TheCloseBoxReportsAndEndsTheQueue) {
  ComPtr<CReportData> data = com::Make<CReportData>();
  Notify({Reminder(1, 100), Reminder(2, 200)});
  ASSERT_TRUE(Window());
  // Held back by the tip switch, a third tip waits in the queue unseen.
  zimo::NotifyTipSwitch(*world_.host().core(), false);
  Notify({Reminder(3, 300)});
  // The count grows at once although the window still shows its tip of two. The closing report
  // below depends on this difference.
  ASSERT_EQ(Count(), 3u);
  ASSERT_TRUE(ui::Click(ui::Find(Window().get(), u"closebutton").get()));
  world_.Settle();
  EXPECT_FALSE(Window());
  EXPECT_EQ(Count(), 0u);
  ASSERT_GE(data->actions.size(), 2u);
  EXPECT_EQ(data->actions[data->actions.size() - 2], 2002u);
  EXPECT_EQ(data->actions.back(), 2011u);
  // The report ends in 2 and not 3: it goes by what the window last showed, not by the length of
  // the queue at the moment of the click.
  EXPECT_EQ(data->pages.back(), u"52#2#1#2") << "the count of the tip that showed";
}

// The message text of a comment tip counts one line while it is no higher than the message rows' standard title line
// (and 3 pixels more), which the host's text formats set; the relative text takes the lines it leaves.
TEST_F(RemindTipTest, TheMessageTextCountsItsLinesByTheStandardTitleLine) {
  // Registered before the first tip, so that the texts made for its window use the taller format.
  // Each request gets a wrapper of its own.
  world_.host().core()->AddHostClass(ILWTextFormat::kIid, [](REFIID iid, void** out) -> HRESULT {
    return com::Make<CTallTextFormat>()->QueryInterface(iid, out);
  });
  const std::u16string two_lines(
      u"words that run on well past the width of one line of the tip and so wrap onto a second");
  Notify({Reminder(1, 100, 7, 0, two_lines)});
  ASSERT_TRUE(Window());
  LONG height = 0;
  ComPtr<ILWRichStatic> content = QueryAs<ILWRichStatic>(ui::Find(Window().get(), u"MsgContent").get());
  ASSERT_TRUE(content);
  content->GetHeightForWidth(178, &height);
  // These two checks make sure the case is the intended one: the text is higher than a single line
  // and yet lower than the standard title line, which the taller format has raised.
  ASSERT_GT(height, 24) << "two lines of text";
  ASSERT_LT(height, static_cast<LONG>(CShareResourceMgr::GetInstance().GetTitleLineHeight()));
  // Since the height stays below that standard line, the text counts as one line although it wraps
  // onto a second.
  EXPECT_NE(world_.LogText().find("RemindMsg nLineOccupied = 1"), std::string::npos);
}

}  // namespace
