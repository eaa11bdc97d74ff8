// The user information card through the host and the server: a card that loads
// and shows what the profile holds, the cascade and the limit of ten, the error
// panel and its retry, the head's large picture, and texts that show as typed.

#include <gtest/gtest.h>

#include <QImage>

#include "core/roaming/api/roaming_items.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/control.h"
#include "platform/lw/api/screens.h"
#include "platform/services/contact.h"
#include "platform/services/host_value_service.h"
#include "server/handlers/head_pictures.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/profile/api/user_info_card.h"
#include "ui/profile/api/user_info_mgr.h"

namespace {

using namespace pages_test;

// Together these pick out the request that the server is told to refuse in the test of the failed
// fetch.
constexpr uint16_t kHostUsers = 0x0F10, kProfile = 0x0003;

// Opens cards the way the product does and finds their windows on the screen. Each card found is
// kept in a list, so a test can still ask a card whether it is closed after its window has gone.
class UserInfoCardTest : public PagesTest {
 protected:
  // The call that shows a card returns no window, so this looks through the open card windows for
  // the one with the wanted user. If none turns up in time the result is null, which callers must
  // check. For a user whose card is already open it returns that same card.
  ComPtr<ISkribUserInfoWnd> Open(DWORD uin) {
    SKUser::API::ShowUserInfoWnd(uin);
    Settle();
    ComPtr<ISkribUserInfoWnd> card;
    Until([&] {
      for (const auto& window : ui::TopWindows(ISkribUserInfoWnd::kIid)) {
        auto c = QueryAs<ISkribUserInfoWnd>(window.get());
        DWORD u = 0;
        if (c && SUCCEEDED(c->GetUin(&u)) && u == uin) card = c;
      }
      return card != nullptr;
    });
    // A null is not kept, so loops over the list can use each entry without a check.
    if (card) cards_.push_back(card);
    return card;
  }
  static RECT Rect(ISkribUserInfoWnd* card) {
    RECT r{};
    card->GetWindowRect(&r);
    return r;
  }
  static bool Shows(ISkribUserInfoWnd* card, const char16_t* name) { return ui::IsShown(ui::Find(card, name).get()); }
  static std::u16string Text(ISkribUserInfoWnd* card, const char16_t* name) {
    return ui::ShownText(ui::Find(card, name).get());
  }
  // Where a part of the card stands on the screen.
  static RECT At(ISkribUserInfoWnd* card, const char16_t* name) {
    RECT r{};
    // A part that is missing or is no frame leaves the rectangle all zero.
    if (auto part = QueryAs<ILWFrame>(ui::Find(card, name).get())) part->GetRect(&r);
    return r;
  }
  // The gap in pixels between the end of the nick and the mark behind it, checked for both a short
  // and a cut nick.
  static constexpr LONG kNickRowSpacing = 4;
  std::vector<ComPtr<ISkribUserInfoWnd>> cards_;
};

TEST_F(UserInfoCardTest, ACentredCardLoadsAndShowsTheProfileItsMarkCountsTagsAndFiveLatestJobs) {
  // 32769 is 0x8001, so two flags are set at once and the card has to choose between their marks.
  Sql("UPDATE profiles SET flag1 = 32769 WHERE uin = 10002");  // famous and a member: one mark, famous
  // The text holds outer blanks, a line break and a run of three blanks; the card must show it on
  // one line with single blanks.
  Sql("UPDATE profiles SET introduction = ' Bakes bread\nin   Leeds ', identification = 'Baker of the year' "
      "WHERE uin = 10002");
  // Seven jobs, 1990 to 1996, each ending the year after it began. The card keeps the five latest,
  // oldest first, so its first line is 1992-1993 and its fifth is Station 1996.
  for (int year = 1990; year <= 1996; ++year) {
    server::Statement job = db().Prepare(
        "INSERT OR REPLACE INTO work_entries (uin, position, company, department, enter_year, left_year) "
        "VALUES (10002, ?1, ?2, 'Desk', ?3, ?4)");
    job.Bind(1, year - 1990).Bind(2, QString("Station %1").arg(year)).Bind(3, year).Bind(4, year + 1);
    ASSERT_TRUE(job.Run());
  }
  OpenTab();
  ComPtr<ISkribUserInfoWnd> card = Open(kBen);
  ASSERT_TRUE(card);
  // The scroll panel takes the place of the loading panel once the data is in, so the tests use it
  // as the sign that a card is ready to be read.
  ASSERT_TRUE(Until([&] { return Shows(card.get(), u"ScrollPanel"); })) << "profile and tags arrived";
  EXPECT_FALSE(Shows(card.get(), u"LoadingPanel"));
  EXPECT_EQ(Text(card.get(), u"Nick"), u"Ben Cole");
  EXPECT_TRUE(Shows(card.get(), u"VipFlag"));
  const RECT nick = At(card.get(), u"Nick"), mark = At(card.get(), u"VipFlag");
  EXPECT_EQ(mark.left, nick.right + kNickRowSpacing) << "the mark follows the nick, not the end of a wide box";
  EXPECT_LT(nick.right - nick.left, 120) << "a short nick takes the room its text needs";
  EXPECT_FALSE(Shows(card.get(), u"ImgStaticMember")) << "one mark: famous before member";
  EXPECT_EQ(Text(card.get(), u"FansNum"), u"2") << "Alice and Zhang follow Ben";
  EXPECT_TRUE(Shows(card.get(), u"TagPanel"));
  EXPECT_EQ(Text(card.get(), u"TagTitle"), u"He is known by these Tags");
  EXPECT_TRUE(Shows(card.get(), u"DescPanel")) << "the introduction came with the profile";
  EXPECT_EQ(Text(card.get(), u"Desc"), u"Bakes bread in Leeds");
  EXPECT_TRUE(Shows(card.get(), u"VipDescPanel"));
  EXPECT_EQ(Text(card.get(), u"VipDesc"), u"Baker of the year");
  EXPECT_NE(Text(card.get(), u"WorkDesc1").find(u"1992-1993"), std::u16string::npos);
  EXPECT_NE(Text(card.get(), u"WorkDesc5").find(u"Station 1996"), std::u16string::npos);
  const RECT r = Rect(card.get());
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  // The tolerance of 40 pixels leaves room for a card that is not placed exactly in the middle.
  EXPECT_NEAR((r.left + r.right) / 2, screen / 2, 40) << "the first card is centred";
  EXPECT_FALSE(ui::Screenshot(card.get(), "user_info_card").isEmpty());
}

// "Add buddy" is offered to a fan who is no host buddy, also when the card learns only after it opened that the
// user follows the self user.
TEST_F(UserInfoCardTest, AddBuddyShowsForAFanWhoIsNoBuddyAlsoWhenTheRelationComesAfterTheCardOpened) {
  OpenTab();
  // Written after OpenTab, so the list of fans fetched at the sign-in misses this one and the card
  // has to learn of it by itself. The check below makes sure that is really the starting point.
  Sql("INSERT INTO follows (uin, idol_uin, since) VALUES (10003, 10001, 1)");  // Li, after the sign-in
  int known = TRUE;
  SKUser::API::IsMyFans(kLi, &known);
  ASSERT_FALSE(known) << "the sign-in's fans did not hold Li";
  const struct {
    const char* who;
    DWORD uin;
    bool offered;
  } cases[] = {
      {"Wang, a fan of long standing", kWang, true},
      {"Li, a fan since just now", kLi, true},
      {"Ben, a fan and a host buddy", kBen, false},
      {"Zhang, no fan", kZhang, false},
  };
  // Set before the loop, so this case differs from the first two in the buddy relation alone.
  Util::Contact::SetRType(kBen, Util::Contact::kRelationBuddy);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    // The cards stay open and the log keeps growing, so each case compares with the count from
    // just before its own card opened.
    const int shown_before = reports->Count(u"0x8001cad");
    ComPtr<ISkribUserInfoWnd> card = Open(c.uin);
    ASSERT_TRUE(card);
    ASSERT_TRUE(Until([&] { return Shows(card.get(), u"ScrollPanel"); }));
    // The panel can show before the relation has arrived. Settling gives the button time to
    // appear, which matters as much where it must not.
    Settle();
    EXPECT_EQ(Shows(card.get(), u"AddZimoBuddyBtn"), c.offered);
    EXPECT_EQ(reports->Count(u"0x8001cad") - shown_before, c.offered ? 1 : 0) << "reported once when shown";
    if (c.uin == kLi) {
      EXPECT_FALSE(ui::Screenshot(card.get(), "user_info_card_add_buddy").isEmpty());
    }
  }
}

TEST_F(UserInfoCardTest, CardsCascadeTheEleventhIsRefusedAndSwitchingTheTabOffClosesThemAll) {
  // Ten users, 30100 to 30109, as many as may be open together. Each needs an account row for its
  // card to load.
  DWORD uins[10];
  for (int i = 0; i < 10; ++i) {
    uins[i] = 30100 + i;
    server::Statement account = db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
    account.Bind(1, uins[i]).Bind(2, QString("card_%1").arg(i)).Bind(3, QString("Card %1").arg(i));
    ASSERT_TRUE(account.Run());
  }
  OpenTab();
  ComPtr<ISkribUserInfoWnd> first = Open(uins[0]);
  ASSERT_TRUE(first);
  ComPtr<ISkribUserInfoWnd> second = Open(uins[1]);
  ASSERT_TRUE(second);
  // Only the first card is centred; the next stands 30 pixels further right and 30 further down.
  EXPECT_EQ(Rect(second.get()).left, Rect(first.get()).left + 30);
  EXPECT_EQ(Rect(second.get()).top, Rect(first.get()).top + 30);
  for (int i = 2; i < 10; ++i) ASSERT_TRUE(Open(uins[i])) << uins[i];
  auto cards = world.Service<ISkribUserInfoMgr>();
  ASSERT_TRUE(cards);
  // The limit counts open cards and not calls, so a new user is refused while the user of an open
  // card still gets S_OK.
  EXPECT_EQ(cards->ShowUserInfo(kBen), E_FAIL) << "ten are open";
  EXPECT_EQ(cards->ShowUserInfo(uins[3]), S_OK) << "an open one only comes forward";
  // Ten cards opened and the two direct calls above make twelve: the refused request and the
  // repeated one are reported as well.
  EXPECT_EQ(reports->Count(u"F9AC7B67-E577-413c-9CD6-5313D9C98E4C"), 12);

  auto options = world.Service<IHostValueService>();
  ASSERT_TRUE(options);
  DWORD off = FALSE;
  ASSERT_EQ(options->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &off), S_OK);
  Settle();
  // The list still holds references to the ten cards, so they can be asked although their windows
  // are closed.
  for (auto& card : cards_) {
    BOOL closed = FALSE;
    card->IsClosed(&closed);
    EXPECT_TRUE(closed);
  }
  DWORD on = TRUE;
  options->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &on);
  EXPECT_EQ(cards->ShowUserInfo(kBen), S_OK) << "all closed: a new one opens";
  // The call above has already opened this card; this only finds its window, to hold on to it
  // while the host stops.
  ComPtr<ISkribUserInfoWnd> left = Open(kBen);
  ASSERT_TRUE(left);
  // The tab's panel is released before the host that serves it stops.
  panel.reset();
  world.StopHost();
  ui::Idle();
  BOOL closed = FALSE;
  left->IsClosed(&closed);
  EXPECT_TRUE(closed) << "no card outlives the plug-in";
}

TEST_F(UserInfoCardTest, AFailedFetchShowsTheErrorPanelAndRetryRecovers) {
  OpenTab();
  Settle();
  // Added after the tab has settled, so that the refusal meets the card's request and not one that
  // belongs to opening the tab.
  world.server().controls().Add({kHostUsers, kProfile, server::ControlAction::kRefuse, 1, 0});
  ComPtr<ISkribUserInfoWnd> card = Open(kBen);
  ASSERT_TRUE(card);
  ASSERT_TRUE(Until([&] { return Shows(card.get(), u"ErrorPanel"); }));
  EXPECT_FALSE(Shows(card.get(), u"LoadingPanel"));
  EXPECT_FALSE(ui::Screenshot(card.get(), "user_info_card_error").isEmpty());
  // Lifted before the click, so that the retry reaches a server that answers.
  world.server().controls().Clear();
  ASSERT_TRUE(ui::Click(ui::Find(card.get(), u"UpdateBtn").get()));
  EXPECT_EQ(reports->Count(u"500FB74B-EF0B-470e-9EAB-4F205AB1ED5A"), 1);
  ASSERT_TRUE(Until([&] { return Shows(card.get(), u"ScrollPanel"); }));
  EXPECT_FALSE(Shows(card.get(), u"ErrorPanel"));
}

TEST_F(UserInfoCardTest, ALongNickWithMarkupShowsAsPlainText) {
  // Markup, a control character and 2000 letters in one nick: the first must not be read as
  // formatting, and the length forces the row to cut the text.
  const QString nick = QString("<b>Loud</b>\x07") + QString(2000, QChar('x'));
  server::Statement account = db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (30500, 'loud', ?1)");
  account.Bind(1, nick);
  ASSERT_TRUE(account.Run());
  Sql("INSERT OR REPLACE INTO profiles (uin, flag1) VALUES (30500, 1)");  // verified
  OpenTab();
  ComPtr<ISkribUserInfoWnd> card = Open(30500);
  ASSERT_TRUE(card);
  ASSERT_TRUE(Until([&] { return Shows(card.get(), u"ScrollPanel"); }));
  // "<b>Loud</b>" is eleven characters long, so the comparison stops just before the control
  // character.
  EXPECT_EQ(Text(card.get(), u"Nick").substr(0, 11), u"<b>Loud</b>") << "markup is text";
  // The nick ends in its ellipsis where the row leaves room for the mark, which stays in the row.
  ASSERT_TRUE(Until([&] { return Shows(card.get(), u"VipFlag"); }));
  const RECT row = At(card.get(), u"NickRow"), text = At(card.get(), u"Nick"), mark = At(card.get(), u"VipFlag");
  EXPECT_EQ(mark.left, text.right + kNickRowSpacing);
  EXPECT_LE(mark.right, row.right);
  // The nick must give way to the mark without shrinking to almost nothing.
  EXPECT_GT(text.right - text.left, 100);
  EXPECT_FALSE(ui::Screenshot(card.get(), "user_info_card_long_nick").isEmpty());
}

TEST_F(UserInfoCardTest, AHeadPictureThatIsNoPictureShowsTheDefaultHead) {
  // Both users have the same nick, and only the second gets a stored picture, so their heads can
  // be compared with each other.
  for (DWORD uin : {30600u, 30601u}) {
    server::Statement account = db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (?1, ?2, 'Same')");
    account.Bind(1, uin).Bind(2, QString("same_%1").arg(uin));
    ASSERT_TRUE(account.Run());
  }
  // Stored as a PNG although the bytes are none, so the card meets the trouble when it tries to
  // decode them.
  ASSERT_TRUE(server::StoreHeadPicture(db(), 30601, QByteArray("these bytes are no picture at all"), "image/png"));
  OpenTab();
  ComPtr<ISkribUserInfoWnd> plain_card = Open(30600), broken_card = Open(30601);
  ASSERT_TRUE(plain_card && broken_card);
  ASSERT_TRUE(
      Until([&] { return Shows(plain_card.get(), u"ScrollPanel") && Shows(broken_card.get(), u"ScrollPanel"); }));
  world.Advance(std::chrono::seconds(2));  // the picture's download has ended
  Settle();
  // The head of a card, as drawn: where the layout puts it.
  auto head = [](ISkribUserInfoWnd* card, const char* shot) {
    // Cuts out the head's square alone; the rest of the two cards differs, if only by the account
    // name.
    return QImage(ui::Screenshot(card, shot)).copy(16, 16, 100, 100);
  };
  const QImage plain = head(plain_card.get(), "user_info_card_default_head");
  const QImage broken = head(broken_card.get(), "user_info_card_broken_head");
  // Two null images compare as equal, so without this check a failed screenshot would let the
  // comparison pass.
  ASSERT_FALSE(plain.isNull());
  EXPECT_EQ(broken, plain) << "drawn as the default head";
}

// A null element or a failed query counts as no focus, so the loop that presses Tab can call this
// before anything is focused.
bool HasFocus(IUnknown* element) {
  BOOL has = FALSE;
  return element && SUCCEEDED(QueryAs<ILWControl>(element)->HasFocus(&has)) && has;
}

// The card takes the keys: Tab reaches its buttons with the focus shown, Enter on the focused one presses it, and
// Escape closes the card.
TEST_F(UserInfoCardTest, TabReachesTheButtonsEnterPressesTheFocusedOneAndEscapeClosesTheCard) {
  OpenTab();
  ComPtr<ISkribUserInfoWnd> card = Open(kWang);
  ASSERT_TRUE(card);
  ASSERT_TRUE(Until([&] { return Shows(card.get(), u"ScrollPanel"); }));
  auto follow = ui::Find(card.get(), u"AddIdol");
  ASSERT_TRUE(ui::IsShown(follow.get()));
  // Stops as soon as the button has the focus and gives up after ten presses, so a focus that goes
  // round without reaching it fails the test and does not hang it.
  for (int tabs = 0; !HasFocus(follow.get()) && tabs < 10; ++tabs) ASSERT_TRUE(ui::Key(card.get(), Qt::Key_Tab));
  ASSERT_TRUE(HasFocus(follow.get())) << "Tab reaches + Follow";
  EXPECT_FALSE(ui::Screenshot(card.get(), "user_info_card_keys").isEmpty());
  ASSERT_TRUE(ui::Key(card.get(), Qt::Key_Return, {}, "\r"));
  // The button goes away once the follow is known, so its absence shows that the key did what a
  // click does.
  EXPECT_TRUE(Until([&] { return !ui::IsShown(follow.get()); })) << "Enter pressed it: Wang is followed";
  ASSERT_TRUE(ui::Key(card.get(), Qt::Key_Escape));
  // Closing may finish after the key press returns, so pending work runs before the card is asked.
  Settle();
  BOOL closed = FALSE;
  card->IsClosed(&closed);
  EXPECT_TRUE(closed) << "Escape closes the card";
}

}  // namespace
