// The head tip cards beyond the profile itself: the level badge of the native card,
// the web page's own card with its address and size, and the card that changes kind.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "core/api/core.h"
#include "core/api/singleton.h"
#include "core/users/api/user_api.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/webkit.h"
#include "platform/lw/api/window.h"
#include "platform/services/level_cache.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "support/kept_account.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/profile/api/tips_mgr.h"
#include "ui/profile/tips/webkit_tips_ctrl.h"
#include "zimo/core/host_core.h"
#include "zimo/services/tips_window.h"

namespace {

// Drives the head tip cards through the real tips manager, host and server. The fixture seeds two
// users with different levels, starts the host and gets the manager; the tests then show a tip,
// poll the shown window until its elements settle, and read the card from there. Level tests pair
// the badge's alpha with the server's request count, which tells a cached level from a fetched
// one. The web page tests switch between the two card kinds through one manager, and the last test
// creates both cards without it.
constexpr DWORD kKate = 20001, kLena = 20002;

class TipCardsTest : public ::testing::Test {
 protected:
  // The world is built with start = false, so the rows are in the database before the host starts.
  // The flag values 5 for Kate and 3 for Lena are the levels the tests later read back; they
  // differ so that a mix-up between the two users shows.
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(world_.server().db().Exec(
        "INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (20001, 'kate', 'Kate'), "
        "(20002, 'lena', 'Lena');"
        "INSERT INTO user_flags (uin, flag_id, value) VALUES (20001, 10243, 5), (20002, 10243, 3)"));
    world_.StartHost();
    // The views that ask for a card have shown the user, so the host holds the account.
    ASSERT_TRUE(support::KeepAccount(kKate, u"kate", u"Kate"));
    ASSERT_TRUE(support::KeepAccount(kLena, u"lena", u"Lena"));
    tips_ = world_.Service<ISkribTipsMgr>();
    ASSERT_TRUE(tips_);
  }
  void TearDown() override {
    // TearDown also runs when a fatal assertion ended SetUp early, and tips_ is still null then.
    if (tips_) tips_->HideTips(0);
    ui::Idle();
  }
  // Looks the window up afresh on each call and gives null while no tip is shown, so the waits can
  // poll it.
  ComPtr<ILWWindow> Tip() { return zimo::ShownTipsWindow(*world_.host().core()); }
  // The bottom of the first rectangle does double duty: for a message item it is a plain
  // coordinate (150), while for the web page source it carries the card's size, width in the high
  // word and height in the low one. The pointer at 120,120 lies inside the second rectangle, 100
  // to 150 both ways.
  HRESULT Show(DWORD uin, DWORD source, LONG bottom, IMVData* record) {
    Util::LW::SetCursorPos(POINT{120, 120});  // the pointer rests on the anchor
    return tips_->ShowHeadTips(uin, nullptr, source, RECT{60, 94, 460, bottom}, RECT{100, 100, 150, 150}, record);
  }
  int LevelRequests() { return world_.server().commands().RequestCount(0x165, 0x109); }
  // The badge's opacity stands for its state: 0 while the level is unknown, 255 once it is shown.
  // The tip must be up when this is called.
  BYTE Alpha(ILWWindow* tip) {
    BYTE alpha = 0;
    ui::Find(tip, u"SkribLevel").As<ILWFrame>()->GetAlpha(&alpha);
    return alpha;
  }

  // Declared before tips_, so the manager's pointer is released before the world is torn down.
  support::TestWorld world_{{.start = false}};
  ComPtr<ISkribTipsMgr> tips_;
};

TEST_F(TipCardsTest, TheCardsLevelCostsOneRequestAndTheNextTipShowsItFromTheCache) {
  ASSERT_EQ(Show(kKate, kTipSourceMsgItem, 150, nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return Tip() && Alpha(Tip().get()) == 255; }));
  EXPECT_EQ(LevelRequests(), 1);
  EXPECT_FALSE(ui::Screenshot(Tip().get(), "head_tip_level").isEmpty());
  tips_->HideTips(0);
  ui::Idle();
  ASSERT_EQ(Show(kKate, kTipSourceMsgItem, 150, nullptr), S_OK);
  // Waits for the window alone, not for the badge, so the next check sees whether the level came
  // along with the card.
  ASSERT_TRUE(world_.RunUntil([&] { return Tip() != nullptr; }));
  EXPECT_EQ(Alpha(Tip().get()), 255) << "shown with the card";
  // Lets outstanding work finish first, so that a late second request would still be counted.
  world_.Settle();
  EXPECT_EQ(LevelRequests(), 1);
}

TEST_F(TipCardsTest, TheNextUsersCardGetsItsOwnLevelWhenItCameWhileTheLastOneWasStillAskedFor) {
  // Holding the answers keeps Kate's request open for as long as the test needs, instead of racing
  // the server.
  world_.server().commands().HoldAnswers(0x165, 0x109);
  ASSERT_EQ(Show(kKate, kTipSourceMsgItem, 150, nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return Tip() && LevelRequests() == 1; }));
  // The pointer goes on to Lena's head while Kate's level is on its way.
  ASSERT_EQ(Show(kLena, kTipSourceMsgItem, 150, nullptr), S_OK);
  // Kate's tip is already up, so a window alone proves nothing; the nick tells when the card has
  // changed to Lena.
  ASSERT_TRUE(
      world_.RunUntil([&] { return Tip() && ui::ShownText(ui::Find(Tip().get(), u"NickName").get()) == u"Lena"; }));
  EXPECT_EQ(Alpha(Tip().get()), 0) << "no level known for Lena yet";
  world_.server().commands().ReleaseHeldAnswers();
  ASSERT_TRUE(world_.RunUntil([&] { return Alpha(Tip().get()) == 255; }));
  auto cache = Util::Core::GetSingleton<ISkribLevelCache>();
  ASSERT_TRUE(cache);
  BYTE level = 0;
  BOOL found = FALSE;
  cache->GetLevel(kLena, &level, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(level, 3);
  // The variable still holds Lena's 3 here, so a 5 can only come from Kate's own entry.
  cache->GetLevel(kKate, &level, &found);
  EXPECT_EQ(level, 5) << "Kate's answer is kept for her";
  world_.Settle();
  // One request for each user: the switch neither dropped Lena's nor repeated Kate's.
  EXPECT_EQ(LevelRequests(), 2);
  EXPECT_FALSE(ui::Screenshot(Tip().get(), "head_tip_level_next_user").isEmpty());
}

TEST_F(TipCardsTest, TheWebPagesTipLoadsItsAddressAtTheAskedSizeAndAProfileTipAfterItGetsTheNativeCard) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  const std::u16string address = u"about:blank#kate";
  record->SetAs(u"strHeadTipsURL", address);
  // Packs 300 by 200 into the bottom value: 300 << 16 | 200 is 19661000, which must come back as
  // width 300 and height 200. The user is 0, as the address in the record decides what is shown.
  ASSERT_EQ(Show(0, kTipSourceWebPage, (300 << 16) | 200, record.get()), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return Tip() != nullptr; }));
  ComPtr<ILWElement> page = ui::Find(Tip().get(), u"SkribWebKitHeadCtrl");
  ASSERT_TRUE(page);
  ComPtr<ILWElement> panel = ui::Find(Tip().get(), u"WebKitPanel");
  SIZE size{};
  panel.As<ILWFrame>()->GetSize(&size);
  EXPECT_EQ(size.cx, 300);
  EXPECT_EQ(size.cy, 200);
  std::u16string shown;
  // The control may not report an address at once, so it is polled; clearing the string each round
  // keeps an earlier result from ending the wait.
  ASSERT_TRUE(world_.RunUntil([&] {
    shown.clear();
    page.As<ILWWebKit>()->GetUrl(&shown);
    return !shown.empty();
  }));
  EXPECT_EQ(shown, address);
  // The card has the asked size; the values it keeps for others are not the manager's business.
  auto card = QueryAs<ISkribTipsCtrl>(ui::Find(Tip().get(), u"SkribWebKitHeadTips").get());
  ASSERT_TRUE(card);
  SIZE asked{};
  QueryAs<ILWFrame>(card.get())->GetSize(&asked);
  EXPECT_EQ(std::make_pair(asked.cx, asked.cy), std::make_pair(LONG{300}, LONG{200}));
  // Starting at 1 makes the zeros below prove that the getters wrote them.
  DWORD source = 1, cx = 1, cy = 1;
  EXPECT_EQ(card->GetTipSource(&source), S_OK);
  EXPECT_EQ(card->GetTipSize(&cx, &cy), S_OK);
  EXPECT_EQ(std::make_tuple(source, cx, cy), std::make_tuple(DWORD{0}, DWORD{0}, DWORD{0}));
  EXPECT_FALSE(ui::Screenshot(Tip().get(), "head_tip_web").isEmpty());
  tips_->HideTips(0);
  ui::Idle();

  // A profile tip next: the web card makes way for the profile card.
  ASSERT_EQ(Show(kKate, kTipSourceMsgItem, 150, nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return Tip() && ui::Find(Tip().get(), u"NickName"); }));
  EXPECT_EQ(ui::ShownText(ui::Find(Tip().get(), u"NickName").get()), u"Kate");
  // The web control must be gone, not merely covered by the profile card.
  EXPECT_FALSE(ui::Find(Tip().get(), u"SkribWebKitHeadCtrl"));
  card = QueryAs<ISkribTipsCtrl>(ui::Find(Tip().get(), u"SkribHeadTips").get());
  ASSERT_TRUE(card);
  EXPECT_EQ(card->GetTipSource(&source), S_OK);
  EXPECT_EQ(source, 0u);
  tips_->HideTips(0);
  ui::Idle();

  // The web page's tip again: the profile card makes way for a web card.
  ASSERT_EQ(Show(0, kTipSourceWebPage, (240 << 16) | 120, record.get()), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return Tip() && ui::Find(Tip().get(), u"SkribWebKitHeadCtrl"); }));
  EXPECT_FALSE(ui::Find(Tip().get(), u"NickName"));
}

// Both cards keep the three values they are given and act on none of them.
TEST_F(TipCardsTest, EachCardKeepsItsSourceSizeAndText) {
  ComPtr<ILWWindow> host = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(host->Create(nullptr, RECT{0, 0, 500, 400}, kWindowNormal), S_OK);
  ComPtr<ILWControl> native;
  // The native card is made from its class id and the web card by its factory function; from here
  // both go through the same checks.
  CreateObjectByIid(kSkribTipsCtrlClsid, ILWControl::kIid, native.PutVoid());
  for (const ComPtr<ILWControl>& made : {MakeWebKitTipsCtrl(), native}) {
    ASSERT_TRUE(made);
    ASSERT_EQ(made->OnCreate(host.get(), nullptr), S_OK);
    auto card = QueryAs<ISkribTipsCtrl>(made.get());
    ASSERT_TRUE(card);
    DWORD source = 1, cx = 1, cy = 1;
    std::u16string text = u"x";
    ASSERT_EQ(card->GetTipSource(&source), S_OK);
    ASSERT_EQ(card->GetTipSize(&cx, &cy), S_OK);
    ASSERT_EQ(card->GetTipText(&text), S_OK);
    EXPECT_EQ(source, 0u);
    EXPECT_EQ(cx + cy, 0u);
    EXPECT_EQ(text, u"");
    EXPECT_EQ(card->GetTipSource(nullptr), E_POINTER);
    // One missing out pointer is enough to refuse the call, even though the other is valid.
    EXPECT_EQ(card->GetTipSize(&cx, nullptr), E_POINTER);
    EXPECT_EQ(card->GetTipText(nullptr), E_POINTER);

    SIZE before{};
    // Taken before the setters, because the stored 280 by 160 must not change the frame's real
    // size.
    QueryAs<ILWFrame>(made.get())->GetSize(&before);
    EXPECT_EQ(card->SetTipSource(kTipSourceHead), S_OK);
    EXPECT_EQ(card->SetTipSize(280, 160), S_OK);
    EXPECT_EQ(card->SetTipText(u"Kate's card"), S_OK);
    card->GetTipSource(&source);
    card->GetTipSize(&cx, &cy);
    card->GetTipText(&text);
    EXPECT_EQ(source, kTipSourceHead);
    EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(DWORD{280}, DWORD{160}));
    EXPECT_EQ(text, u"Kate's card");
    SIZE size{};
    QueryAs<ILWFrame>(made.get())->GetSize(&size);
    EXPECT_EQ(std::make_pair(size.cx, size.cy), std::make_pair(before.cx, before.cy)) << "only kept";
    // Each card is destroyed before the next is created in the same window, and before that window
    // closes.
    QueryAs<ILWElement>(made.get())->Destroy();
  }
  host->CloseWindow(FALSE);
}

}  // namespace
