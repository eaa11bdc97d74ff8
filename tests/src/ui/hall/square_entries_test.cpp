// The square through the host and the server: its column of entries, the
// recommended topics with their counts, the previews that take turns, the
// entries' clicks and the search box; driven with real clicks and keys.

#include <gtest/gtest.h>

#include "core/api/page_evt.h"
#include "discover/api/search_request.h"
#include "server/transport/controls.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/profile/api/user_recommend.h"

namespace {

using namespace pages_test;
using namespace std::chrono_literals;

// The pages the square asks for, with the records they are asked with.
class PageEars final : public com::Object<ISkribPageEvt> {
 public:
  // Requests are kept in the order they come. OpenSquare fires this same event with null data, so
  // `init` is checked before it is read; the source and the entrance are taken only from a request
  // for the search results, and a later search overwrites them.
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64, BOOL, IMVData* init) override {
    pages.push_back(page);
    if (page == ESKPAGE_RESULT_SEARCH && init) {
      init->Get(SearchRequestKey::kReportSource, &source);
      init->Get(SearchRequestKey::kEntranceId, &entrance);
    }
    return S_OK;
  }
  std::vector<ESKPAGE_TYPE> pages;
  std::u16string source;
  WORD entrance = 0;

 private:
  // Declared last on purpose: members are initialized in order and destroyed in reverse, so the
  // records above exist before the first event can arrive and outlive the subscription.
  Subscription sub_ = Listen<ISkribPageEvt>(this);
};

// The helpers look up the square or the hall again on each call instead of keeping a pointer, so
// they can be used inside Until while pages come and go.
class SquareEntriesTest : public PagesTest {
 protected:
  // Gardening has rank 1 and two messages, Astronomy rank 2 and one message. A message carries a
  // topic by having its name between # signs in the text, which is where the counts come from. The
  // tests call this before the square is opened.
  void SeedTopics() {
    Sql("INSERT INTO topics (text, kind, hot, description, introduction, recommend_rank) VALUES "
        "('Gardening', 0, 90, 'Gardening', 'Tomatoes and herbs', 1), "
        "('Astronomy', 0, 80, 'Astronomy', 'Clear nights', 2)");
    Add(kWang, 1700000000, "Tomatoes at last #Gardening#");
    Add(kWang, 1700000100, "Basil too #Gardening#");
    Add(kWang, 1700000200, "Jupiter tonight #Astronomy#");
  }
  void OpenSquare() {
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_SQUARE, UINT64{0}, BOOL{TRUE}, static_cast<IMVData*>(nullptr));
    Settle();
  }
  ComPtr<IUnknown> Square() { return Page(ESKPAGE_SQUARE); }
  // The top edge of the named element, for comparing the order of entries down the column. A name
  // that is not found gives 0, which reads like an element at the upper edge.
  LONG Top(std::u16string_view name) {
    RECT r{};
    if (auto e = QueryAs<ILWFrame>(ui::Find(Square().get(), name).get())) e->GetRect(&r);
    return r.top;
  }
  // Stays 0 while there is no hall page to ask, so it can be polled before the hall is up.
  BYTE HallTab() {
    BYTE tab = 0;
    if (auto hall = QueryAs<ISkribBroadcastHallPage>(Page(ESKPAGE_MSGHALL_FRAME).get())) hall->GetHallPageType(&tab);
    return tab;
  }
};

TEST_F(SquareEntriesTest, ShowsTheEntriesThenTheTopicsWithTheirCounts) {
  SeedTopics();
  OpenTab();
  OpenSquare();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_SQUARE, 0}));
  // The topics come from the server after the page itself, so the first one is waited for before
  // the rest is looked up.
  ASSERT_TRUE(Until([&] { return ui::FindByText(Square().get(), u"#Gardening#") != nullptr; }));
  auto gardening = ui::FindByText(Square().get(), u"#Gardening#");
  auto astronomy = ui::FindByText(Square().get(), u"#Astronomy#");
  ASSERT_TRUE(astronomy);
  EXPECT_TRUE(ui::FindByText(Square().get(), u"(2)")) << "the messages that carry the topic";
  EXPECT_TRUE(ui::IsShown(ui::Find(Square().get(), u"MoreItemCtrl").get()));
  // Friends', nearby, the interesting people, then the topics in their order.
  EXPECT_LT(Top(u"ZimoBroadItem"), Top(u"NearByBroadItem"));
  RECT g{}, a{}, near{};
  QueryAs<ILWFrame>(gardening.get())->GetRect(&g);
  QueryAs<ILWFrame>(astronomy.get())->GetRect(&a);
  QueryAs<ILWFrame>(ui::Find(Square().get(), u"NearByBroadItem").get())->GetRect(&near);
  EXPECT_LT(near.top, g.top);
  EXPECT_LT(g.top, a.top);
  Shot("square_page");

  // The click comes after the rectangles and the picture, since it takes the user off the square.
  ASSERT_TRUE(ui::Click(gardening.get()));
  Settle();
  EXPECT_EQ(Current().type, ESKPAGE_TOPICMSG) << "the topic's page";
}

TEST_F(SquareEntriesTest, TheRecommendedUsersShowUnderTheEntriesAsTallAsTheirPanel) {
  // Famous accounts Alice follows none of, so the server recommends them.
  for (int i = 0; i < 4; ++i) {
    // The four turns make the accounts 70001 to 70004, with the ids famous0 to famous3: more users
    // than the two cards looked at below.
    server::Statement account = db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
    account.Bind(1, 70001 + i).Bind(2, QString("famous%1").arg(i)).Bind(3, QString("Famous %1").arg(i));
    ASSERT_TRUE(account.Run());
    server::Statement famous = db().Prepare("INSERT OR REPLACE INTO profiles (uin, famous_class) VALUES (?1, 1)");
    famous.Bind(1, 70001 + i);
    ASSERT_TRUE(famous.Run());
  }
  SeedTopics();
  OpenTab();
  OpenSquare();
  auto card = [&](const char16_t* name) { return ui::Find(Square().get(), name); };
  // Both the cards and the topics must have arrived before anything is measured, because the
  // positions of one are compared with the other.
  ASSERT_TRUE(
      Until([&] { return ui::IsShown(card(u"UserRecommend0").get()) && ui::IsShown(card(u"UserRecommend1").get()); }));
  ASSERT_TRUE(Until([&] { return ui::FindByText(Square().get(), u"#Gardening#") != nullptr; }));
  auto first = QueryAs<ISkribUserRecommendCtrl>(card(u"UserRecommend0").get());
  auto second = QueryAs<ISkribUserRecommendCtrl>(card(u"UserRecommend1").get());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->GetUin(), 0u);
  // Two filled cards could still hold the same person; different numbers show that they do not.
  EXPECT_NE(first->GetUin(), second->GetUin());
  EXPECT_FALSE(ui::IsShown(card(u"NoFindStatic").get()));
  EXPECT_TRUE(ui::IsShown(ui::FindByText(Square().get(), u"People you may like").get()));

  // Below the interesting people, above the topics; the item is its main panel with the panel's margins.
  auto item = QueryAs<ILWFrame>(card(u"SquareRecommendPanel").get());
  ASSERT_TRUE(item);
  auto main_panel = QueryAs<ILWFrame>(ui::Find(item.get(), u"MainPanel").get());
  ASSERT_TRUE(main_panel);
  RECT panel_rect{}, item_rect{}, margin{}, gardening{};
  main_panel->GetRect(&panel_rect);
  item->GetRect(&item_rect);
  main_panel->GetMargin(&margin);
  QueryAs<ILWFrame>(ui::FindByText(Square().get(), u"#Gardening#").get())->GetRect(&gardening);
  // A panel 100 high with margins of 4 above and 6 below needs an item of exactly 110.
  EXPECT_EQ(item_rect.bottom - item_rect.top, panel_rect.bottom - panel_rect.top + margin.top + margin.bottom);
  // The equality above would also hold for a collapsed panel, so a least height is asked for as
  // well.
  EXPECT_GT(panel_rect.bottom - panel_rect.top, 70) << "the cards are inside";
  EXPECT_LT(Top(u"NearByBroadItem"), item_rect.top);
  EXPECT_LE(item_rect.bottom, gardening.top);
  Shot("square_recommend");
}

// The cards are filled while they are still hidden; a badged user's nick is fitted beside the badge all the same.
TEST_F(SquareEntriesTest, ARecommendedUserWithABadgeShowsItsNickBesideIt) {
  // Ties the flag value stored in a user's profile to the name of the badge element that must then
  // show on the card.
  struct Badged {
    DWORD uin;
    const char* nick;
    int flag1;
    const char16_t* badge;
  };
  const Badged users[] = {{70101, "Tech Star 1", 0x1, u"FamousCertificate"},
                          {70102, "Rising Star", 0x1000, u"ImgStaticStar"}};
  for (const Badged& u : users) {
    server::Statement account = db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
    account.Bind(1, u.uin).Bind(2, QString("badged%1").arg(u.uin)).Bind(3, QString(u.nick));
    ASSERT_TRUE(account.Run());
    server::Statement profile =
        db().Prepare("INSERT OR REPLACE INTO profiles (uin, flag1, famous_class) VALUES (?1, ?2, 1)");
    profile.Bind(1, u.uin).Bind(2, u.flag1);
    ASSERT_TRUE(profile.Run());
  }
  OpenTab();
  OpenSquare();
  auto card = [&](const char16_t* name) { return ui::Find(Square().get(), name); };
  // Which card gets which user is not fixed, so the card is found by the number it holds. Null
  // until one of the two holds `uin`.
  auto card_of = [&](DWORD uin) -> ComPtr<ILWElement> {
    for (const char16_t* name : {u"UserRecommend0", u"UserRecommend1"}) {
      auto c = QueryAs<ISkribUserRecommendCtrl>(card(name).get());
      if (c && c->GetUin() == uin) return card(name);
    }
    return nullptr;
  };
  // False while the user has no card yet, so it can be polled from the start.
  auto badged = [&](const Badged& u) {
    auto c = card_of(u.uin);
    return c && ui::IsShown(ui::Find(c.get(), u.badge).get());
  };
  ASSERT_TRUE(Until([&] { return badged(users[0]) && badged(users[1]); }));
  for (const Badged& u : users) {
    SCOPED_TRACE(u.nick);
    auto c = card_of(u.uin);
    auto nick = QueryAs<ILWFrame>(ui::Find(c.get(), u"NickName").get());
    auto badge = QueryAs<ILWFrame>(ui::Find(c.get(), u.badge).get());
    auto panel = QueryAs<ILWFrame>(ui::Find(c.get(), u"NickPanel").get());
    ASSERT_TRUE(nick && badge && panel);
    RECT n{}, b{}, p{};
    nick->GetRect(&n);
    badge->GetRect(&b);
    panel->GetRect(&p);
    // A nick from 10 to 60, a badge from 64 to 80 and a row ending at 120 pass all three checks. A
    // nick squeezed to no width would satisfy the last two, hence the least width here.
    EXPECT_GT(n.right - n.left, 20) << "the nick has room for its text";
    EXPECT_LE(n.right, b.left) << "the badge follows the nick";
    EXPECT_LE(b.right, p.right) << "inside the row";
  }
  Shot("square_recommend_badged");
}

TEST_F(SquareEntriesTest, EntriesOpenTheHallTabsAndTheInterestingPeople) {
  OpenTab();
  // Made before the square opens and held to the end, so that no click below goes unheard.
  auto ears = com::Make<PageEars>();
  OpenSquare();
  ASSERT_TRUE(ui::Click(ui::Find(Square().get(), u"ZimoBroadItem").get()));
  Settle();
  EXPECT_EQ(reports->Count(u"0x8002405"), 1);
  EXPECT_EQ(Current().type, ESKPAGE_MSGHALL_FRAME);
  EXPECT_EQ(HallTab(), SkribBroadCastHall::kTabFriendsNewest);

  // The click before led to the hall, so the square is opened again for each entry.
  OpenSquare();
  ASSERT_TRUE(ui::Click(ui::Find(Square().get(), u"NearByBroadItem").get()));
  Settle();
  EXPECT_EQ(reports->Count(u"0x8002406"), 1);
  // The hall may still be on the friends' tab from the first click, so the change of tab is waited
  // for instead of read once.
  ASSERT_TRUE(Until([&] { return HallTab() == SkribBroadCastHall::kTabSameCity; }));

  OpenSquare();
  auto interest = ui::FindByText(Square().get(), u"Interesting people");
  ASSERT_TRUE(interest);
  ASSERT_TRUE(ui::Click(interest.get()));
  Settle();
  EXPECT_EQ(reports->Count(u"0x8002407"), 1);
  // Other pages may be asked for as well, so the request is looked for anywhere in the list.
  EXPECT_NE(std::find(ears->pages.begin(), ears->pages.end(), ESKPAGE_INTEREST_PERSON), ears->pages.end());
}

TEST_F(SquareEntriesTest, ThePreviewsTakeTurnsEveryFiveSecondsWhileDrawn) {
  // Alice's host friends broadcast; their newest messages are previewed.
  for (int i = 0; i < 3; ++i) Add(kBen, 1700000000 + i * 60, QString("Ben's note number %1").arg(i + 1));
  OpenTab();
  OpenSquare();
  auto friends = ui::Find(Square().get(), u"ZimoBroadItem");
  auto first = ui::Find(friends.get(), u"InfoCtrl");
  auto second = ui::Find(friends.get(), u"NextInfoCtrl");
  // The notes differ only in their number, so the words they share are enough to tell that one has
  // arrived.
  ASSERT_TRUE(Until([&] { return ui::ShownText(first.get()).find(u"note number") != std::u16string::npos; }));
  // Kept as a string, because the line itself gets another text once it has slid out.
  const std::u16string shown = ui::ShownText(first.get());
  EXPECT_NE(ui::ShownText(second.get()), shown) << "the next message waits in the other line";
  Shot("square_preview");
  // Two steps of the clock: the first makes the turn due, and settling lets the slide begin before
  // the second carries it to its end.
  world.Advance(5000ms);
  Settle();
  world.Advance(1000ms);  // the slide
  Settle();
  EXPECT_TRUE(ui::IsShown(second.get()));
  EXPECT_FALSE(ui::IsShown(first.get())) << "the first line went out";
  // With notes A, B and C, the first line goes from A to C while B shows. This is why three notes
  // are sent: with only two, the message after next would be A again.
  EXPECT_NE(ui::ShownText(first.get()), shown) << "and holds the message after next";
}

// The first loading animation beneath `root`.
ComPtr<IMVLoadingCtrl> LoadingIn(IUnknown* root) {
  // Searches depth first, with the root itself tried before its children in their order. When the
  // root is no frame, the count stays 0 and the loop never touches the null pointer.
  if (auto loading = QueryAs<IMVLoadingCtrl>(root)) return loading;
  auto frame = QueryAs<ILWFrame>(root);
  DWORD count = 0;
  if (frame) frame->GetChildCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<ILWElement> child;
    if (SUCCEEDED(frame->GetChildAt(i, child.Put())) && child)
      if (auto loading = LoadingIn(child.get())) return loading;
  }
  return nullptr;
}

TEST_F(SquareEntriesTest, TheFriendsEntryTurnsTheEightLoadingFramesWhileItsMessagesCome) {
  Add(kBen, 1700000000, "Ben's note");
  OpenTab();
  // The host friends' newest messages take their time.
  world.server().commands().controls().Add({0x165, 0x151, server::ControlAction::kDelay, 60000, 0});
  // Opened only once the delay is in force, so that the request for the messages meets it and the
  // animation is still standing when it is looked for.
  OpenSquare();
  auto friends = ui::Find(Square().get(), u"ZimoBroadItem");
  ASSERT_TRUE(friends);
  ComPtr<IMVLoadingCtrl> loading = LoadingIn(friends.get());
  ASSERT_TRUE(loading);
  EXPECT_TRUE(ui::IsShown(loading.get()));
  std::u16string format;
  int frames = 0;
  loading->GetFileFormat(&format);
  loading->GetFileCount(&frames);
  EXPECT_EQ(frames, 8);
  ASSERT_TRUE(format.ends_with(u"\\Skrib\\loading\\0$index$.png")) << std::string(format.begin(), format.end());
  // Frames are numbered from 1, and the seven characters of $index$ give way to one digit: turn 3
  // asks for 03.png. One digit is enough for the eight frames expected above.
  for (int i = 1; i <= frames; ++i) {
    std::u16string path = format;
    path.replace(path.find(u"$index$"), 7, std::u16string(1, char16_t(u'0' + i)));
    ComPtr<ILWImage> image;
    EXPECT_EQ(CShareResourceMgr::GetInstance().GetImageByPath(path, image.Put()), S_OK) << "frame " << i;
  }
  Shot("square_friends_loading");
  // Takes the delay off again before the fixture is torn down.
  world.server().commands().controls().Clear();
}

TEST_F(SquareEntriesTest, ASearchFromTheBoxOpensTheResultsFromTheSquare) {
  OpenTab();
  auto ears = com::Make<PageEars>();
  OpenSquare();
  auto edit = ui::Find(Square().get(), u"SearchEdit");
  ASSERT_TRUE(edit && ui::IsShown(edit.get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("maps")));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  Settle();
  // Both values start out empty and zero and are filled only by a request for the results page, so
  // these checks also prove that the page was asked for.
  EXPECT_EQ(ears->source, u"txt.client_home.a");
  EXPECT_EQ(ears->entrance, 366);
}

}  // namespace
