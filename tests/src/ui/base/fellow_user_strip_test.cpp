// The fellow-user strip and its cards in a real window: users from the host's
// records, the own tags from a stand-in tag logic, pages of four driven by clicks;
// then the strip as the host's "More" menu opens it over the user's contacts.

#include "ui/base/api/fellow_user_strip.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/api/report_evt.h"
#include "core/api/service.h"
#include "core/api/settings.h"
#include "discover/api/tag_codec.h"
#include "discover/api/user_tag_logic_mgr.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/window.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "src/ui/pages/pages_fixture.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/fellow_user_ctrl.h"
#include "zimo/core/host_core.h"
#include "zimo/services/tips_window.h"
#include "zimo/windows/plugin_windows.h"

namespace {

// Checks the strip that shows a card for users who share one of the own tags, four to a page.
// COwnTags answers the strip's question for the own tags on the spot, and CReports gathers the
// reports that clicks and page turns fire. The fixture hooks both into the host before it creates
// the strip, then SetUsers hands over a user list and waits for the strip's first event.
// ShownCards reads the visible page back from the strip's container. The last test goes through
// the host's menu instead, with tags from the database and contacts from a file.
class COwnTags final : public Service<ISkribUserTagUpdateLogicMgr> {
 public:
  HRESULT GetUserTag(DWORD, IMVArray** tags, ISkribReplyCallback*) override {
    auto list = Util::Data::CreateMVArray();
    for (const auto& t : own) {
      auto r = Util::Data::CreateMVData();
      r->Set(TagKey::kContent, t);
      list->Append(r);
    }
    *tags = list.Detach();
    return S_OK;
  }
  // Refuses the request, so the own tags can only come from the list that GetUserTag returns.
  HRESULT GetUserNewestTag(DWORD, ISkribReplyCallback*) override { return E_FAIL; }
  // A listed user needs one of these tags to get a card; the tests use "cards" and "dance" as tags
  // outside it.
  std::vector<std::u16string> own{u"music", u"film", u"go", u"chess"};
};

// The uins of the shown cards of a strip, in the container's order.
std::vector<DWORD> ShownCards(ILWElement* strip) {
  // Without a container the count stays 0 and the result is empty, so a strip that is not built
  // yet can be polled.
  std::vector<DWORD> out;
  auto container = ui::Find(strip, u"ItemContainer").As<ILWFrame>();
  DWORD n = 0;
  if (container) container->GetChildCount(&n);
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<ILWElement> c;
    container->GetChildAt(i, c.Put());
    DWORD uin = 0;
    // A child counts only if it is a card, is visible and has a user; hidden cards and anything
    // else in the container are passed over.
    if (auto card = c.As<ISkribFellowUserCtrl>(); card && ui::IsShown(card.get()) && SUCCEEDED(card->GetUin(&uin)))
      out.push_back(uin);
  }
  return out;
}

// Keeps report ids in the order they arrive, so a test can ask for the first or the latest one.
class CReports final : public com::Object<ILWReportEvt> {
 public:
  HRESULT OnReport(LPCWSTR id) override {
    ids.push_back(id);
    return S_OK;
  }
  std::vector<std::u16string> ids;
};

class FellowStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    // The accounts go into the database before the host starts. Uin 30001 becomes account
    // "user30001" with the nick "Nick 1", the texts the tests look for later.
    for (DWORD uin = 30001; uin <= 30008; ++uin) {
      server::Statement s =
          world_.server().db().Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
      s.Bind(1, uin).Bind(2, QString("user%1").arg(uin)).Bind(3, QString("Nick %1").arg(uin - 30000));
      ASSERT_TRUE(s.Run());
    }
    world_.StartHost();
    // The factory holds its own reference to the tag logic, so the service lives as long as the
    // host may ask for it.
    world_.host().core()->AddHostService(ISkribUserTagUpdateLogicMgr::kIid, [t = tags_] {
      return ComPtr<IUnknown>(static_cast<ISkribUserTagUpdateLogicMgr*>(t.get()));
    });
    world_.core()->RegisterExtension(ILWReportEvt::kIid, GUID_NULL, 0, reports_.get());
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{40, 40, 520, 180}, kWindowNormal), S_OK);
    ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribScrollCtrl, ISkribScrollCtrl::kIid, strip_.PutVoid()), S_OK);
    ASSERT_EQ(strip_->OnCreate(window_.get(), nullptr), S_OK);
    window_->ShowWindow(kShowNormal);
    // All three events share one relay, and raised_ keeps their ids in order. The strip is
    // subscribed before it gets a user list, so the first loaded event is not missed.
    events_ = lw::MakeControlEventRelay([this](DWORD id, ILWElement*, IMVData*) {
      raised_.push_back(id);
      return S_OK;
    });
    auto source = QueryAs<ILWControlEvents>(strip_.get());
    for (DWORD id : {kFellowStripLoaded, kFellowStripUserAdded, kFellowStripEmpty})
      source->AdviseEvent(id, events_.get());
  }
  void TearDown() override {
    // Unregistered while the core still exists; the check covers a setup that stopped before the
    // host was up.
    if (world_.core()) world_.core()->UnregisterExtension(ILWReportEvt::kIid, reports_.get());
    // The strip is taken down before the window that it was created in.
    if (strip_) strip_->Destroy();
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }

  // Builds the records the way the strip reads them, a uin and one tag name each; a user with two
  // tags is listed twice.
  void SetUsers(std::vector<std::pair<DWORD, std::u16string>> users) {
    auto list = Util::Data::CreateMVArray();
    for (auto& [uin, tag] : users) {
      auto r = Util::Data::CreateMVData();
      r->SetAs(u"dwUin", uin);
      r->SetAs(u"strTagName", tag);
      list->Append(r);
    }
    ASSERT_EQ(strip_->SetUserList(list.get()), S_OK);
    // Any event ends the wait, and raised_ is not cleared in between, so this waits properly only
    // for the first list of a test.
    ASSERT_TRUE(world_.RunUntil([&] { return !raised_.empty(); }));
    ui::Idle();
  }
  std::vector<DWORD> Cards() { return ShownCards(strip_.get()); }
  // Starts from FALSE, so a query that writes nothing reads as disabled.
  bool Enabled(std::u16string_view name) {
    BOOL on = FALSE;
    ui::Find(strip_.get(), name).As<ILWFrame>()->IsEnabled(&on);
    return on != 0;
  }
  bool Shown(std::u16string_view name) { return ui::IsShown(ui::Find(strip_.get(), name).get()); }

  support::TestWorld world_{{.start = false}};
  ComPtr<COwnTags> tags_ = com::Make<COwnTags>();
  ComPtr<CReports> reports_ = com::Make<CReports>();
  ComPtr<ILWWindow> window_;
  ComPtr<ISkribScrollCtrl> strip_;
  ComPtr<ILWControlEventListener> events_;
  std::vector<DWORD> raised_;
};

TEST_F(FellowStripTest, SixUsersPageAsFourAndTwoInTheOrderOfTheirTags) {
  SetUsers(
      {{30001, u"music"}, {30002, u"film"}, {30003, u"music"}, {30004, u"film"}, {30005, u"go"}, {30006, u"chess"}});
  EXPECT_EQ(raised_, std::vector<DWORD>{kFellowStripLoaded});
  // A tag seen again takes the later number: music (3) before film (4).
  EXPECT_EQ(Cards(), (std::vector<DWORD>{30001, 30003, 30002, 30004}));
  EXPECT_TRUE(Shown(u"PreButton"));
  EXPECT_TRUE(Shown(u"NextButton"));
  EXPECT_FALSE(Enabled(u"PreButton"));
  EXPECT_TRUE(Enabled(u"NextButton"));
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_fellow_strip_page1").isEmpty());
  EXPECT_EQ(ui::ShownText(ui::FindByText(strip_.get(), u"Nick 1").get()), u"Nick 1");

  ASSERT_TRUE(ui::Click(ui::Find(strip_.get(), u"NextButton").get()));
  ui::Idle();
  // Six cards at four a page leave two for the second page, and with no third page the next button
  // goes dead.
  EXPECT_EQ(Cards(), (std::vector<DWORD>{30005, 30006}));
  EXPECT_TRUE(Enabled(u"PreButton"));
  EXPECT_FALSE(Enabled(u"NextButton"));
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_fellow_strip_page2").isEmpty());
  EXPECT_EQ(reports_->ids.back(), u"C4306884-3BEE-49C9-9606-7D5C9C335C02");

  // Removing the two users of the second page goes back to the first, with its report.
  EXPECT_EQ(strip_->RemoveUser(u"chess", 30006), S_OK);
  // The second page is empty now, so the strip has to step back by itself; the four cards left fit
  // on one page.
  EXPECT_EQ(strip_->RemoveUser(u"go", 30005), S_OK);
  ui::Idle();
  EXPECT_EQ(reports_->ids.back(), u"69A8D080-7B7B-4C27-B941-7DDC7CB518AB");
  EXPECT_EQ(Cards().size(), 4u);
  EXPECT_FALSE(Shown(u"PreButton")) << "four users need no buttons";
}

// A user who shares two of the own tags has a card under each; turning the page
// hides both, not only the one shown last.
TEST_F(FellowStripTest, AUserUnderTwoTagsLeavesNoCardBehindOnAPageTurn) {
  // Six entries but five users: 30001 stands under music and film. The strip counts cards, so the
  // pages hold four and two.
  SetUsers({{30001, u"music"}, {30002, u"go"}, {30001, u"film"}, {30003, u"chess"}, {30004, u"go"}, {30005, u"chess"}});
  std::vector<DWORD> first = Cards();
  EXPECT_EQ(std::count(first.begin(), first.end(), 30001u), 2) << "one card per tag";
  ASSERT_TRUE(ui::Click(ui::Find(strip_.get(), u"NextButton").get()));
  ui::Idle();
  // 30001 must be gone from this page: a strip that kept track of one card per user would leave
  // the other one visible.
  EXPECT_EQ(Cards(), (std::vector<DWORD>{30004, 30005}));
  ASSERT_TRUE(ui::Click(ui::Find(strip_.get(), u"PreButton").get()));
  ui::Idle();
  EXPECT_EQ(Cards().size(), 4u);
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_fellow_strip_two_tags").isEmpty());
}

TEST_F(FellowStripTest, AUserOfAnotherTagLeavesAGapAndAnUnknownTagRemovesNobody) {
  SetUsers({{30001, u"music"}, {30002, u"cards"}, {30003, u"film"}});
  // Three users are listed, but "cards" is not an own tag, so 30002 gets no card.
  EXPECT_EQ(Cards().size(), 2u);
  EXPECT_FALSE(Shown(u"PreButton"));
  // No user carries "dance": the count stays, so the remaining users stay shown.
  EXPECT_EQ(strip_->RemoveUser(u"dance", 30009), S_OK);
  ui::Idle();
  EXPECT_EQ(Cards().size(), 2u);
  // Uin 0 names no user and is answered with S_FALSE, unlike the unknown tag above, which gives
  // S_OK and changes nothing.
  EXPECT_EQ(strip_->RemoveUser(u"music", 0), S_FALSE);
  // 30002 has to be removed as well although no card shows it: the strip counts it, and the empty
  // event follows when the whole list is gone.
  for (auto [tag, uin] : {std::pair{u"music", 30001u}, {u"cards", 30002u}, {u"film", 30003u}})
    strip_->RemoveUser(tag, uin);
  EXPECT_EQ(raised_.back(), kFellowStripEmpty);
  EXPECT_TRUE(Cards().empty());
  // Nothing to remove from an empty strip: the count does not wrap.
  strip_->RemoveUser(u"film", 30003);
  EXPECT_EQ(strip_->AddUser(u"go", 30007), S_OK);
  // Waits for this particular event as the latest, because raised_ already holds the earlier ones.
  ASSERT_TRUE(world_.RunUntil([&] { return raised_.back() == kFellowStripUserAdded; }));
  ui::Idle();
  EXPECT_EQ(Cards(), std::vector<DWORD>{30007});
}

TEST_F(FellowStripTest, ACardOpensItsUserInTheClientOrOnTheWeb) {
  SetUsers({{30001, u"music"}});
  ComPtr<ISkribFellowUserCtrl> card;
  // A card made on its own and never given a user: Update has nobody to load and refuses.
  ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribFellowUserCtrl, ISkribFellowUserCtrl::kIid, card.PutVoid()), S_OK);
  ASSERT_EQ(card->OnCreate(window_.get(), nullptr), S_OK);
  EXPECT_EQ(card->Update(), E_INVALIDARG);
  card->Destroy();

  // With this setting on, the click opens a web address instead of a window in the client.
  SKCommon::API::SetSettingBool(u"bWebShow", 1);
  // Cleared just before the click, so the single address found afterwards is the one the click
  // opened.
  world_.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(ui::FindByText(strip_.get(), u"Nick 1").get()));
  EXPECT_EQ(reports_->ids.front(), u"B9400312-A80D-40E7-8FCD-A1A9A77FE663") << "the report comes first";
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  EXPECT_NE(world_.opened_urls()[0].url.find(u"user30001"), std::u16string::npos);
}

TEST_F(FellowStripTest, RestingOnACardsHeadOpensTheUsersProfileCard) {
  SetUsers({{30002, u"film"}});
  ASSERT_EQ(Cards(), std::vector<DWORD>{30002});
  ComPtr<ILWElement> card;
  // With one user in the strip, the first child of the container is that user's card.
  ui::Find(strip_.get(), u"ItemContainer").As<ILWFrame>()->GetChildAt(0, card.Put());
  auto head = ui::Find(card.get(), u"HeadCtrl");
  ASSERT_TRUE(head);
  ASSERT_TRUE(ui::Hover(head.get()));
  // The tip waits for the pointer to rest, so the world's clock has to move on before it can
  // appear.
  world_.Advance(std::chrono::milliseconds(200));
  ASSERT_TRUE(world_.RunUntil([&] { return zimo::ShownTipsWindow(*world_.host().core()) != nullptr; }));
  auto tip = zimo::ShownTipsWindow(*world_.host().core());
  EXPECT_EQ(ui::ShownText(ui::Find(tip.get(), u"AccountID").get()), u"@user30002");
  EXPECT_FALSE(ui::Screenshot(tip.get(), "skrib_fellow_head_tip").isEmpty());
}

class FellowStripFromTheHostTest : public pages_test::PagesTest {};

// The host asks the tag logic for the user's tags and her contacts' and hands the strip each contact once, under the
// first tag they share: tags of hers that nobody else carries, and contacts' tags she lacks, give no card.
TEST_F(FellowStripFromTheHostTest, TheMoreMenuShowsTheContactsWhoShareATagFourAPage) {
  // Alice carries "long walks", "old maps", "绿茶" and "poetry"; Ben "radio", "绿茶" and "long walks", 李明
  // "radio" and "night trains".
  Sql("INSERT OR IGNORE INTO user_tags (uin, tag_id, added, seq) VALUES (10003, 2, 1700000000, 3), "
      "(10004, 6, 1700000000, 1), (10005, 1, 1700000000, 1), (20201, 6, 1700000000, 1)");
  {
    // Replaces the contact list with five people, one line each, with the uin in the last field.
    QFile file(QString::fromStdString(world.host().user_dir() + "/buddies.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QString::fromUtf16(u"Friends|Ben Cole||1|10002\nFriends|李明||1|10003\nFriends|王芳||0|10004\n"
                                  u"Colleagues|张伟||1|10005\nFamily|Grace Liu||1|20201\n")
                   .toUtf8());
  }
  // The host is started again after tags and contacts have been written, so that it works from the
  // new data.
  world.Restart();
  OpenTab();
  // Queued ahead of the click, so the choice is made while the menu that the click opens is up.
  ui::Later([] { ui::ChooseMenuItem(zimo::PluginWindows::kFellowUsers); });
  ASSERT_TRUE(ui::Click(Find(u"MoreBtn").get()));
  ComPtr<ILWWindow> window;
  // Waits for window and cards together, as the window can be there before its first page is
  // filled.
  ASSERT_TRUE(Until([&] { return (window = ui::WindowWith(u"PreButton")) && ShownCards(window.get()).size() == 4; }))
      << "the strip's first page";
  std::vector<DWORD> first = ShownCards(window.get());
  // Sorted because this test is about who is shown, not about their order.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<DWORD>{10002, 10003, 10004, 10005})) << "Ben once, though he shares two tags";
  ASSERT_TRUE(Until([&] { return !ui::ShownText(ui::FindByText(window.get(), u"Ben Cole").get()).empty(); }));
  EXPECT_FALSE(ui::Screenshot(window.get(), "host_fellow_strip").isEmpty());

  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"NextButton").get()));
  Settle();
  // Five contacts share a tag, so one is left for page two. A second card for Ben would have made
  // six and left two here.
  EXPECT_EQ(ShownCards(window.get()), std::vector<DWORD>{20201}) << "five in all: nobody under radio";
  BOOL next = TRUE;
  // Starts from TRUE, so the button counts as disabled only if the query says so.
  ui::Find(window.get(), u"NextButton").As<ILWFrame>()->IsEnabled(&next);
  EXPECT_FALSE(next);

  // Asked again, the open window comes to the front.
  ui::Later([] { ui::ChooseMenuItem(zimo::PluginWindows::kFellowUsers); });
  ASSERT_TRUE(ui::Click(Find(u"MoreBtn").get()));
  Settle();
  // The same window object as before, so the second choice opened no other strip.
  EXPECT_EQ(ui::WindowWith(u"PreButton").get(), window.get());
  window->CloseWindow(FALSE);
  Settle();
}

}  // namespace
