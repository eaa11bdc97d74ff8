// The praise button of a message row against the server: praise, take back,
// refusals, and a reply that arrives after the row shows another message.

#include <gtest/gtest.h>

#include "core/msg/api/msg_api.h"

#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/text.h"
#include "server/store/microblog_tables.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/list_site.h"
#include "src/ui/items/msg_records.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/api/praise_msg_mgr.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_module.h"

namespace {

using items_test::List;
using items_test::ListSite;
using items_test::Msg;
using items_test::Rebroadcast;
using items_test::RowAt;
using items_test::Run;

constexpr DWORD kOther = 20001;
// Sub-commands of 0x165, the command that Sent counts under: the first praises, the second takes a
// praise back.
constexpr WORD kPraise = 0x11b4;
constexpr WORD kTakeBack = 0x11b3;

// Answers the message box with `button` once it shows, keeping its text.
void AnswerWhenShown(std::u16string button, std::u16string* text) {
  // Requeues itself until the box is there, so it can be called before the click that brings the
  // box up. text is written later, from the queued call, and must still exist then.
  ui::Later([button, text] {
    auto box = ui::TopWindow(ISkribMessageBoxEx::kIid);
    if (!box) return AnswerWhenShown(button, text);
    if (text) *text = ui::ShownText(ui::Find(box.get(), u"Text").get());
    ui::AnswerDialog(button);
  });
}

class PraiseButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_->Open(world_, 360);
    mgr_ = world_.Create<ISkribMsgItemCtrlMgr>(kMsgItemCtrlMgrClsid);
    ASSERT_TRUE(mgr_);
    mgr_->SetItemHost(site_.get());
    praised_ = world_.Service<ISkribPraiseMsgUpdatingMgr>();
    ASSERT_TRUE(praised_);
  }
  void TearDown() override {
    BubbleTipMgr2::HideBubbleTip();  // a refusal's tip holds the row's window
    // The rows are released while the manager still has its host, then the host is detached and
    // the manager dropped, and the site with the window closes last.
    mgr_->ReleaseAllItems();
    mgr_->SetItemHost(nullptr);
    mgr_.Reset();
    site_->Close();
  }

  // Puts the message on the server only; Show builds the row's record by itself. Both must carry
  // the same id, or the server would get a praise for a message it lacks.
  UINT64 ServerMsg(uint32_t time) {
    return server::AddMessage(world_.server().db(), {.sender_uin = kOther, .time = time, .text = "words"});
  }
  // Feeds one record through the manager and finds the row again by its time, so messages in a
  // test need different times. The result is null if no row was made.
  ComPtr<ISkribMsgItemCtrl> Show(UINT64 id, DWORD time) {
    int above = 0;
    std::set<UINT64> newer;
    mgr_->UpdateItems(kUpdatingTop, List({Msg(id, time, kOther, u"Pat", {{kRunPlain, u"praise me"}})}).get(), 0, 99,
                      &above, &newer);
    site_->Sort();
    ui::Idle();
    return RowAt<ISkribMsgItemCtrl>(*site_, time);
  }
  int Sent(WORD sub) { return world_.server().commands().RequestCount(0x165, sub); }
  // Hovers the button first and leaves the pointer on it, so an Image call afterwards sees the
  // hover variant of the icon.
  std::u16string Tip(ISkribMsgItemCtrl* row) {
    EXPECT_TRUE(ui::Hover(ui::Find(row, u"PraiseBtn").get()));
    std::u16string tip;
    row->GetToolTip(&tip);
    return tip;
  }
  bool ClickPraise(ISkribMsgItemCtrl* row) { return ui::Click(ui::Find(row, u"PraiseBtn").get()); }
  std::u16string Image(ISkribMsgItemCtrl* row) {
    std::u16string image;
    QueryAs<ILWImageStatic>(ui::Find(row, u"PraiseBtn").get())->GetImage(&image);
    return image;
  }

  support::TestWorld world_;
  ComPtr<ListSite> site_ = com::Make<ListSite>();
  ComPtr<ISkribMsgItemCtrlMgr> mgr_;
  ComPtr<ISkribPraiseMsgUpdatingMgr> praised_;
};

TEST_F(PraiseButtonTest, APraiseCountsAtOnceAndASecondClickTakesItBack) {
  UINT64 id = ServerMsg(500);
  auto row = Show(id, 500);
  ASSERT_TRUE(row);
  EXPECT_EQ(Tip(row.get()), u"Praise");
  ASSERT_TRUE(ClickPraise(row.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return praised_->IsPraisedMsg(id); }));
  EXPECT_EQ(Sent(kPraise), 1);
  EXPECT_EQ(Tip(row.get()), u"You praised this");
  EXPECT_TRUE(Image(row.get()).ends_with(u"HavePraiseHoverIcon.png"));
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_praised").isEmpty());

  ASSERT_TRUE(ClickPraise(row.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return !praised_->IsPraisedMsg(id); }));
  EXPECT_EQ(Sent(kTakeBack), 1);
  EXPECT_EQ(Tip(row.get()), u"Praise");
}

TEST_F(PraiseButtonTest, RefusalsShowATipAndRestTheButtonForASecond) {
  UINT64 id = ServerMsg(600);
  auto row = Show(id, 600);
  ASSERT_TRUE(row);
  // Refuses the next praise with code 2. The disabled icon below is the sign that the refusal has
  // arrived and the button rests.
  world_.server().controls().Add({0x165, kPraise, server::ControlAction::kRefuse, 2});
  ASSERT_TRUE(ClickPraise(row.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Image(row.get()).ends_with(u"PraiseDisabledIcon.png"); }));
  EXPECT_FALSE(praised_->IsPraisedMsg(id));
  // Resting: a click sends nothing.
  ClickPraise(row.get());
  world_.Settle();
  EXPECT_EQ(Sent(kPraise), 1);
  world_.Advance(std::chrono::milliseconds(1000));
  ui::Idle();
  EXPECT_FALSE(Image(row.get()).ends_with(u"PraiseDisabledIcon.png"));

  // A repeated praise counts as praised.
  world_.server().controls().Clear();
  // Code 1 is refused by the server as well, yet the message ends up praised. The button still
  // rests, so the tip is empty at first and the praised text comes after 1000 ms.
  world_.server().controls().Add({0x165, kPraise, server::ControlAction::kRefuse, 1});
  ASSERT_TRUE(ClickPraise(row.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return praised_->IsPraisedMsg(id); }));
  EXPECT_EQ(Tip(row.get()), u"");  // no tip while resting
  world_.Advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(Tip(row.get()), u"You praised this");
}

// With the server gone a praise fails at once: its tip comes within 2 s and stays its second.
TEST_F(PraiseButtonTest, WithTheServerGoneThePraiseTipComesWithinTwoSeconds) {
  UINT64 id = ServerMsg(620);
  auto row = Show(id, 620);
  ASSERT_TRUE(row);
  world_.StopServer();
  ASSERT_TRUE(ClickPraise(row.get()));
  auto tip_shows = [] {
    auto tip = ui::TopWindow(ILWPopupTip::kIid);
    return tip && ui::FindByText(tip.get(), u"The praise did not go through.");
  };
  // At most 20 steps of 100 ms make up the 2 s. The loop ends within one step of the tip's
  // appearance, so after 800 ms more the tip is at most about 900 ms old and must still be there.
  for (int i = 0; i < 20 && !tip_shows(); ++i) world_.Advance(std::chrono::milliseconds(100));
  ASSERT_TRUE(tip_shows()) << "no tip within 2 s";
  EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWPopupTip::kIid).get(), "items_praise_server_gone").isEmpty());
  world_.Advance(std::chrono::milliseconds(800));
  ui::Idle();
  EXPECT_TRUE(tip_shows());
  EXPECT_FALSE(praised_->IsPraisedMsg(id));
  world_.StartServer();
}

TEST_F(PraiseButtonTest, AVerificationRefusalAsksTheUserAndSendsTheConfirmedPraiseAgain) {
  UINT64 id = ServerMsg(650);
  auto row = Show(id, 650);
  ASSERT_TRUE(row);
  world_.server().controls().Add({0x165, kPraise, server::ControlAction::kRefuse, 104});
  std::u16string asked;
  AnswerWhenShown(u"Yes", &asked);
  ASSERT_TRUE(ClickPraise(row.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return praised_->IsPraisedMsg(id); }));
  EXPECT_EQ(asked, u"Please confirm that it is you who sends this.");
  // One refused request and one sent again after Yes. The control is used up by the first, so the
  // second gets through.
  EXPECT_EQ(Sent(kPraise), 2);

  // Declined: nothing goes out again.
  UINT64 other = ServerMsg(660);
  auto second = Show(other, 660);
  world_.server().controls().Add({0x165, kPraise, server::ControlAction::kRefuse, 104});
  AnswerWhenShown(u"No", nullptr);
  ASSERT_TRUE(ClickPraise(second.get()));
  // The count runs on from the first half: two requests there and one here make 3. An empty
  // control list means that the refusal has been given out, so a further request would not be
  // stopped by it.
  world_.RunUntil([&] { return Sent(kPraise) == 3 && world_.server().controls().empty(); });
  world_.Settle();
  ui::Idle();
  EXPECT_EQ(Sent(kPraise), 3);
  EXPECT_FALSE(praised_->IsPraisedMsg(other));
}

TEST_F(PraiseButtonTest, AReplyForAMessageTheRowNoLongerShowsMarksThatMessageOnly) {
  UINT64 first = ServerMsg(700);
  UINT64 second = ServerMsg(710);
  auto row = Show(first, 700);
  ASSERT_TRUE(row);
  // The delay leaves time to give the row another message before the server answers.
  world_.server().controls().Add({0x165, kPraise, server::ControlAction::kDelay, 200});
  ASSERT_TRUE(ClickPraise(row.get()));
  // The row goes back to the pool and comes back with another message before the answer.
  mgr_->RemoveItem(first, nullptr);
  // The pool must hand back the same object. With a new row the test would not show that a late
  // reply is matched to its message and not to the row that sent it.
  EXPECT_EQ(Show(second, 710), row);
  ASSERT_TRUE(world_.RunUntil([&] { return praised_->IsPraisedMsg(first); }));
  world_.Settle();
  EXPECT_FALSE(praised_->IsPraisedMsg(second));
  EXPECT_EQ(Tip(row.get()), u"Praise");
  EXPECT_TRUE(Image(row.get()).ends_with(u"PraiseHoverIcon.png"));

  // And a row bound to a praised message shows it praised, the other one not.
  mgr_->RemoveItem(second, nullptr);
  EXPECT_EQ(Show(first, 700), row);
  EXPECT_EQ(Tip(row.get()), u"You praised this");
}

// How many times a row's praise button read its message again, from the log it writes then.
int PraiseReads(const support::TestWorld& world) {
  // Counts over the whole log so far, so callers compare a value from before with one from after.
  const std::string log = world.LogText();
  int n = 0;
  for (std::size_t at = log.find("CPraiseIconModuleImpl::Update"); at != std::string::npos;
       at = log.find("CPraiseIconModuleImpl::Update", at + 1))
    ++n;
  return n;
}

TEST_F(PraiseButtonTest, AQuotingRowReadsItsPraiseOnceForTheQuotedIdAndOnceMoreForItsOwn) {
  constexpr UINT64 kRoot = 900, kOwn = 901;
  ComPtr<IMVData> origin = Msg(kRoot, 600, kOther, u"Pat", {{kRunPlain, u"the quoted one"}});
  int above = 0;
  std::set<UINT64> newer;
  mgr_->UpdateItems(kUpdatingTop,
                    List({Rebroadcast(kOwn, 610, kOther, u"Pat", {{kRunPlain, u"look"}}, origin.get())}).get(), 0, 99,
                    &above, &newer);
  site_->Sort();
  ui::Idle();
  ASSERT_TRUE(RowAt<ISkribMsgItemCtrl>(*site_, 610));
  // The row with message 901 quotes 900 and looks up both ids: {900, 901} gives 2 reads, either id
  // alone gives 1, and the unrelated 77 gives 0.
  const struct {
    std::set<UINT64> ids;
    int reads;
  } cases[] = {{{kRoot, kOwn}, 2}, {{kRoot}, 1}, {{kOwn}, 1}, {{77}, 0}};
  for (const auto& c : cases) {
    const int before = PraiseReads(world_);
    QueryAs<ISkribMsgMgrEvt>(mgr_.get())->OnUpdateMsgs(c.ids);
    EXPECT_EQ(PraiseReads(world_) - before, c.reads) << c.ids.size() << " ids, first " << *c.ids.begin();
  }
}

// Collects the ids of updated messages for as long as it exists; the other events are accepted and
// ignored.
class CountsEar final : public com::Object<ISkribMsgMgrEvt> {
 public:
  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return S_OK; }
  HRESULT OnDeleteMsg(int, IMVArray*) override { return S_OK; }
  HRESULT OnCollectMsg(IMVArray*) override { return S_OK; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return S_OK; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>& ids) override {
    updated.insert(ids.begin(), ids.end());
    return S_OK;
  }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }
  std::set<UINT64> updated;

 private:
  // Declared after updated, so the subscription is made last and ended first, and an event can't
  // reach the set before or after its lifetime.
  Subscription listening_ = Listen<ISkribMsgMgrEvt>(this);
};

TEST_F(PraiseButtonTest, TwoSecondsAfterAPraiseTheHostFetchesTheMessageAgainAndItsCountsCome) {
  constexpr DWORD kKnownSender = 10002;  // a user the server has an account of
  UINT64 id = server::AddMessage(world_.server().db(), {.sender_uin = kKnownSender, .time = 700, .text = "words"});
  int above = 0;
  std::set<UINT64> newer;
  mgr_->UpdateItems(kUpdatingTop, List({Msg(id, 700, kKnownSender, u"Ben", {{kRunPlain, u"praise me"}})}).get(), 0, 99,
                    &above, &newer);
  site_->Sort();
  ui::Idle();
  auto row = RowAt<ISkribMsgItemCtrl>(*site_, 700);
  ASSERT_TRUE(row);
  auto ear = com::Make<CountsEar>();
  ASSERT_TRUE(ClickPraise(row.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return praised_->IsPraisedMsg(id); }));
  // Taken once the praise is through. At 1999 ms the count must be unchanged; the one millisecond
  // after it completes the 2000 ms and starts the fetch.
  const int contents_before = Sent(0xf102);
  world_.Advance(std::chrono::milliseconds(1999));
  EXPECT_EQ(Sent(0xf102), contents_before);
  world_.Advance(std::chrono::milliseconds(1));
  // Waits for the update event and not just for the request, because the count read below comes
  // with the answer.
  ASSERT_TRUE(world_.RunUntil([&] { return ear->updated.count(id) != 0; }));
  EXPECT_GT(Sent(0xf102), contents_before);
  DWORD praises = 0;
  EXPECT_TRUE(SKMsg::API::QueryPraiseCount(id, &praises));
  EXPECT_EQ(praises, 1u);
}

}  // namespace
