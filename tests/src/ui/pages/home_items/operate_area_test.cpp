// The operations content above the home timeline, from the server's reply: two
// pictures that take turns every five seconds and open a page by their jump id, a
// topic with its message count that opens its page, a message fetched before it
// shows, two users to follow, and a close that hides the area for good.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QImage>
#include <QRect>

#include <cstdlib>
#include <tuple>

#include "media/api/image_logic_helper.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/geometry.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/webkit.h"
#include "platform/services/control_bits.h"
#include "platform/services/host_ad.h"
#include "platform/services/relation_service.h"
#include "server/demo/demo_pictures.h"
#include "src/media/media_fixture.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/items/api/picture_ctrl.h"
#include "ui/profile/api/user_recommend.h"

namespace {

using namespace pages_test;
using namespace std::chrono_literals;

constexpr DWORD kBitOperateArea = 190;

class OperateAreaTest : public PagesTest {
 protected:
  OperateAreaTest() = default;
  explicit OperateAreaTest(support::TestWorld::Options options) : PagesTest(options) {}
  void OpenHome() {
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    world.Service<IHostControlBits>()->SetBit(kBitOperateArea, TRUE);
    OpenTab();
    world.Advance(1000ms);
    Settle();
  }
  ComPtr<IUnknown> Home() { return Page(ESKPAGE_HOME); }
  bool AreaShown() { return ui::IsShown(ui::Find(Home().get(), u"OperateAreaItemCtrl").get()); }
  std::u16string PictureUrl() {
    auto picture = QueryAs<ISKPictureCtrl>(ui::Find(Home().get(), u"SKPictureCtrl").get());
    CMVBSTR url;
    if (!picture || FAILED(picture->GetUrl(&url))) return {};
    return std::u16string(url.View());
  }

  // The close marks a user sees in `root`: the buttons shown there whose tip says "Close".
  static int ShownCloseMarks(ILWElement* root) {
    auto frame = QueryAs<ILWFrame>(root);
    if (!frame || !ui::IsShown(root)) return 0;
    std::u16string tip;
    int marks = QueryAs<ILWButton>(root) && SUCCEEDED(frame->GetToolTip(&tip)) && tip == u"Close" ? 1 : 0;
    DWORD count = 0;
    frame->GetChildCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<ILWElement> child;
      if (SUCCEEDED(frame->GetChildAt(i, child.Put())) && child) marks += ShownCloseMarks(child.get());
    }
    return marks;
  }
  // Waits, without moving the clock, until the picture of `url` is in the cache.
  bool Downloaded(const std::u16string& url) {
    return world.RunUntil([&] {
      ui::Idle();
      CMVStringW path;
      return CSkribImageLogicHelper::GetInstance()->QueryThumbnailPath(
                 url.c_str(), SkribImage::DOWNLOAD_SIZE_2000, SkribImageHelper::EThumbnailLoadFailed, path) == S_OK;
    });
  }
  // An operations reply of one page of pictures, each with its jump id (and the one jump address).
  static ComPtr<IMVData> BannerReply(const std::vector<std::pair<std::u16string, DWORD>>& pictures,
                                     const std::u16string& jump_url = {}) {
    ComPtr<IMVArray> banners = Util::Data::CreateMVArray();
    for (const auto& [url, jump] : pictures) {
      ComPtr<IMVData> banner = Util::Data::CreateMVData();
      banner->Set(Key<std::u16string>{u"strImgUrl"}, url);
      banner->Set(Key<DWORD>{u"dwJumpPageId"}, jump);
      banner->Set(Key<std::u16string>{u"strJumpUrl"}, jump_url);
      banners->Append(banner);
    }
    ComPtr<IMVData> page = Util::Data::CreateMVData();
    page->Set(Key<WORD>{u"wPageType"}, WORD{3});
    page->SetObject(u"arrBanner", banners.get());
    ComPtr<IMVArray> pages = Util::Data::CreateMVArray();
    pages->Append(page);
    ComPtr<IMVData> reply = Util::Data::CreateMVData();
    reply->SetObject(u"arrPageInfo", pages.get());
    return reply;
  }
};

TEST_F(OperateAreaTest, ATopicShowsItsMessageCountAndOpensItsPageAndCloseHidesTheAreaForGood) {
  Sql("INSERT INTO topics (id, text, followers, description) VALUES (77, 'abc', 5, 'All about abc')");
  Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1234) "
      "INSERT INTO messages (sender_uin, time, type, text) SELECT 10003, 1600000000 + i, 1, 'on #abc#' FROM n");
  Sql("INSERT INTO home_pages (page_type, update_seq) VALUES (2, 1)");
  Sql("INSERT INTO home_page_items (page_type, block_type, position, topic_id) VALUES (2, 201, 1, 77)");
  OpenHome();
  ASSERT_TRUE(Until([&] { return AreaShown(); }));
  ASSERT_TRUE(Until([&] { return ui::ShownText(ui::Find(Home().get(), u"TopicName2").get()) == u"(1234)"; }));
  EXPECT_EQ(ui::ShownText(ui::Find(Home().get(), u"TopicName").get()), u"abc");
  EXPECT_EQ(ui::ShownText(ui::Find(Home().get(), u"TopicInfo").get()), u"All about abc");
  Shot("operate_topic");

  ASSERT_TRUE(ui::Click(ui::Find(Home().get(), u"TopicName").get()));
  Settle();
  ASSERT_EQ(Current().type, ESKPAGE_TOPICMSG);
  EXPECT_EQ(reports->Count(u"0x8002392"), 1);
  ASSERT_TRUE(ui::Click(Find(u"SKReturnBtn").get()));
  Settle();
  // A double click on the banner away from its texts opens the topic as its name does, once.
  ASSERT_EQ(Current().type, ESKPAGE_HOME);
  ASSERT_TRUE(ui::DoubleClick(ui::Find(Home().get(), u"TitleSpacer").get()));
  Settle();
  ASSERT_EQ(Current().type, ESKPAGE_TOPICMSG);
  EXPECT_EQ(reports->Count(u"0x8002392"), 2);
  ASSERT_TRUE(ui::Click(Find(u"SKReturnBtn").get()));
  Settle();

  ASSERT_TRUE(ui::Click(ui::Find(Home().get(), u"TopicBanerItem.BtnClose").get()));
  Settle();
  EXPECT_FALSE(AreaShown());
  EXPECT_EQ(reports->Count(u"0x8002387"), 1);
}

// The list measures the area as tall as the member it shows, at every width it asks.
TEST_F(OperateAreaTest, TheAreaIsAsTallAsTheMemberItShows) {
  Sql("INSERT INTO topics (id, text, followers, description) VALUES (77, 'abc', 5, "
      "'Everything said this week about the reading on Friday, the talks after it and the books on the table')");
  Sql("INSERT INTO home_pages (page_type, update_seq) VALUES (2, 1)");
  Sql("INSERT INTO home_page_items (page_type, block_type, position, topic_id) VALUES (2, 201, 1, 77)");
  OpenHome();
  ASSERT_TRUE(Until([&] { return AreaShown(); }));
  // What the list asks is the object that wraps each element.
  const auto outer = [&](const char16_t* name) {
    ComPtr<IUnknown> object;
    if (auto element = ui::Find(Home().get(), name)) element->GetOuter(object.Put());
    return QueryAs<ILWCalcSize>(object.get());
  };
  auto area = outer(u"OperateAreaItemCtrl");
  auto topic = outer(u"TopicBanerItem");
  ASSERT_TRUE(area) << "the area answers the size query";
  ASSERT_TRUE(topic);
  for (LONG width : {400, 200}) {
    SCOPED_TRACE(width);
    SIZE member{}, got{};
    ASSERT_EQ(topic->CalcSize(width, lw::kNoLimit, &member), S_OK);
    ASSERT_EQ(area->CalcSize(width, lw::kNoLimit, &got), S_OK);
    EXPECT_GT(got.cy, 0);
    EXPECT_EQ(got.cy, member.cy);
  }
}

TEST_F(OperateAreaTest, AMessageTheStoreLacksIsFetchedBeforeItShows) {
  const uint64_t promoted = Add(kWang, 1600000000, "Promoted: the reading on Friday");
  Sql("INSERT INTO home_pages (page_type, update_seq) VALUES (1, 1)");
  server::Statement item =
      db().Prepare("INSERT INTO home_page_items (page_type, block_type, position, tweet_id) VALUES (1, 101, 1, ?1)");
  item.Bind(1, static_cast<int64_t>(promoted));
  ASSERT_TRUE(item.Run());
  OpenHome();
  ASSERT_TRUE(Until([&] { return AreaShown(); }));
  Settle();
  Shot("operate_message");
  // The promoted message shows as a whole row inside the area.
  ComPtr<ILWElement> text = ui::FindByText(Home().get(), u"Promoted: the reading on Friday");
  ASSERT_TRUE(text);
  EXPECT_TRUE(ui::IsShown(text.get()));
  RECT row{}, area{}, words{};
  ui::Find(Home().get(), u"MsgBanerItemCtrl.MainPanel").As<ILWFrame>()->GetRect(&row);
  ui::Find(Home().get(), u"OperateAreaItemCtrl").As<ILWFrame>()->GetRect(&area);
  text.As<ILWFrame>()->GetRect(&words);
  EXPECT_GT(row.bottom - row.top, 40) << "the row has its height";
  EXPECT_GE(words.top, area.top);
  EXPECT_LE(words.bottom, area.bottom) << "the text lies inside the area";
  EXPECT_LE(row.right, area.right);

  // News of the sender (here a follow) gives the row its data again: its text and height stay.
  const LONG height = row.bottom - row.top;
  ASSERT_EQ(world.Service<IUserRelationService>()->Follow(kWang, nullptr, nullptr), S_OK);
  ASSERT_TRUE(Until([&] { return SKUser::API::IsMyIdol(kWang) != 0; }));
  Settle();
  text = ui::FindByText(Home().get(), u"Promoted: the reading on Friday");
  ASSERT_TRUE(text) << "the row kept its text";
  EXPECT_TRUE(ui::IsShown(text.get()));
  ui::Find(Home().get(), u"MsgBanerItemCtrl.MainPanel").As<ILWFrame>()->GetRect(&row);
  EXPECT_EQ(row.bottom - row.top, height);
}

TEST_F(OperateAreaTest, AWebBannerShowsOnlyOnceItsPageSaysItHasLoaded) {
  Sql("INSERT INTO home_pages (page_type, update_seq) VALUES (5, 1)");
  OpenHome();
  EXPECT_FALSE(AreaShown()) << "hidden while its page loads";
  // The page loads in the engine's own processes, in real time.
  QElapsedTimer waited;
  waited.start();
  while (!AreaShown() && waited.elapsed() < 30000) {
    Settle();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_TRUE(AreaShown()) << "the page's LoadFinish shows it";
  EXPECT_EQ(reports->Count(u"0x80034c5"), 1) << "its exposure";
  Shot("operate_web_banner");
}

TEST_F(OperateAreaTest, AWebBannerLedToAnotherSiteGivesThatPageNoUserInfo) {
  // Another site on the same machine: its page asks for the user's identity and the version, and goes to
  // its own address with what it got.
  QHttpServer other;
  QString info, version;
  other.route("/page", [] {
    return QHttpServerResponse("text/html",
                               "<script>var i = lw.GetUserInfo(); var v = lw.GetIMVersion();"
                               "location = '/seen?info=' + (i === undefined ? 'none' : encodeURIComponent(i)) +"
                               "'&v=' + v;</script>");
  });
  other.route("/seen", [&](const QHttpServerRequest& request) {
    info = request.query().queryItemValue(QStringLiteral("info"));
    version = request.query().queryItemValue(QStringLiteral("v"));
    return QHttpServerResponse("text/html", "seen");
  });
  const quint16 port = other.listen(QHostAddress(QStringLiteral("127.0.0.2")));
  ASSERT_NE(port, 0);
  Sql("INSERT INTO home_pages (page_type, update_seq) VALUES (5, 1)");
  OpenHome();
  QElapsedTimer waited;
  waited.start();
  while (!AreaShown() && waited.elapsed() < 30000) {
    Settle();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_TRUE(AreaShown());
  auto web = QueryAs<ILWWebKit>(ui::Find(Home().get(), u"SkribBannerWebkitCtrl").get());
  ASSERT_TRUE(web);
  web->Navigate(QStringLiteral("http://127.0.0.2:%1/page").arg(port).toStdU16String());
  waited.restart();
  while (version.isEmpty() && waited.elapsed() < 30000) {
    Settle();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_FALSE(version.isEmpty() || version == QStringLiteral("undefined")) << "the version is no key";
  EXPECT_EQ(info, QStringLiteral("none")) << info.toStdString();
}

TEST_F(OperateAreaTest, TwoRecommendedUsersShowAndFollowingOneBringsAnother) {
  // Famous accounts Alice follows none of, so the server recommends them.
  for (int i = 0; i < 4; ++i) {
    const int uin = 70001 + i;
    server::Statement account = db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
    account.Bind(1, uin).Bind(2, QString("famous%1").arg(i)).Bind(3, QString("Famous %1").arg(i));
    ASSERT_TRUE(account.Run());
    server::Statement famous = db().Prepare("INSERT OR REPLACE INTO profiles (uin, famous_class) VALUES (?1, 1)");
    famous.Bind(1, uin);
    ASSERT_TRUE(famous.Run());
  }
  Sql("INSERT INTO home_pages (page_type, update_seq) VALUES (4, 1)");
  OpenHome();
  ASSERT_TRUE(Until([&] { return AreaShown(); }));
  auto card = [&](const char16_t* name) { return ui::Find(Home().get(), name); };
  auto uin = [&](const char16_t* name) {
    auto c = QueryAs<ISkribUserRecommendCtrl>(card(name).get());
    return c ? c->GetUin() : DWORD{0};
  };
  ASSERT_TRUE(
      Until([&] { return ui::IsShown(card(u"UserRecommend0").get()) && ui::IsShown(card(u"UserRecommend1").get()); }));
  const DWORD first = uin(u"UserRecommend0"), second = uin(u"UserRecommend1");
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_FALSE(ui::IsShown(card(u"NoFindStatic").get()));
  Shot("operate_recommend");

  // Following the second user puts another one in its place; the first stays.
  ASSERT_TRUE(ui::Click(ui::Find(card(u"UserRecommend1").get(), u"AddIdol").get()));
  ASSERT_TRUE(Until([&] { return SKUser::API::IsMyIdol(second) != 0; }));
  ASSERT_TRUE(Until([&] {
    return ui::IsShown(card(u"UserRecommend1").get()) && uin(u"UserRecommend1") != second &&
           uin(u"UserRecommend1") != 0;
  }));
  EXPECT_EQ(uin(u"UserRecommend0"), first);
  EXPECT_NE(uin(u"UserRecommend1"), first);
  EXPECT_EQ(reports->Count(u"0x8002397"), 1);
}

TEST_F(OperateAreaTest, AUserTwoOfYourIdolsFollowSaysSoOnItsCard) {
  Sql("INSERT INTO accounts (uin, account_id, nick) VALUES (70201, 'nora', 'Nora Quist'), (70202, 'otto', 'Otto'), "
      "(70203, 'pia', 'Pia'), (70204, 'rue', 'Rue')");
  Sql("INSERT OR REPLACE INTO profiles (uin, famous_class) VALUES (70202, 1), (70203, 1), (70204, 1)");
  Sql("INSERT OR IGNORE INTO follows (uin, idol_uin) VALUES (10001, 10002), (10001, 10003), (10002, 70201), "
      "(10003, 70201)");
  Sql("INSERT INTO home_pages (page_type, update_seq) VALUES (4, 1)");
  OpenHome();
  ASSERT_TRUE(Until([&] { return AreaShown(); }));
  ComPtr<ILWElement> nora;
  ASSERT_TRUE(Until([&] {
    for (const char16_t* name : {u"UserRecommend0", u"UserRecommend1"}) {
      ComPtr<ILWElement> card = ui::Find(Home().get(), name);
      auto c = QueryAs<ISkribUserRecommendCtrl>(card.get());
      if (c && c->GetUin() == 70201 && ui::IsShown(card.get())) nora = card;
    }
    return nora != nullptr;
  })) << "Nora is recommended";
  // Not a buddy of Alice's; the reason speaks of Nora as he or she, so it waits for her profile, which comes after
  // the account.
  std::u16string reason;
  EXPECT_TRUE(Until([&] {
    reason = ui::ShownText(ui::Find(nora.get(), u"RecommendReasonSta").get());
    return reason.find(u"followed by 2 of your friends") != std::u16string::npos;
  })) << QString::fromStdU16String(reason).toStdString();
  Shot("operate_recommend_reason");
}

TEST_F(OperateAreaTest, TwoPicturesTakeTurnsAndEachListClicksItsOwnFirstPicture) {
  const QByteArray png_a = server::DemoHead(kBen), png_b = server::DemoHead(kLi), png_c = server::DemoHead(kWang);
  auto bytes = [](const QByteArray& png) { return std::vector<BYTE>(png.begin(), png.end()); };
  const std::u16string one = media_test::PublishPicture(world, bytes(png_a), u"one.png");
  const std::u16string two = media_test::PublishPicture(world, bytes(png_b), u"two.png");
  const std::u16string three = media_test::PublishPicture(world, bytes(png_c), u"three.png");
  ASSERT_FALSE(one.empty());
  Sql("INSERT INTO home_pages (page_type, update_seq) VALUES (3, 1)");
  for (const auto& [position, url, jump] : {std::tuple{1, one, 43}, std::tuple{2, two, 2}}) {
    server::Statement item = db().Prepare(
        "INSERT INTO home_page_items (page_type, block_type, position, img_url, jump_page) VALUES (3, 301, ?1, ?2, "
        "?3)");
    item.Bind(1, position).Bind(2, QString::fromStdU16String(url)).Bind(3, jump);
    ASSERT_TRUE(item.Run());
  }
  OpenHome();
  ASSERT_TRUE(Until([&] { return AreaShown(); }));
  // Each picture is downloaded before the clock moves on: a failed download would close the area.
  ASSERT_EQ(PictureUrl(), one);
  ASSERT_TRUE(Downloaded(one));
  Settle();
  Shot("operate_pictures");
  // The picture's close mark stands at its top right corner.
  RECT picture{}, mark{};
  ui::Find(Home().get(), u"SKPictureCtrl").As<ILWFrame>()->GetRect(&picture);
  ui::Find(Home().get(), u"SKPictureCtrl.BtnClose").As<ILWFrame>()->GetRect(&mark);
  EXPECT_LE(picture.right - mark.right, 8) << picture.right << " " << mark.right;
  EXPECT_LE(mark.top - picture.top, 8);
  EXPECT_EQ(ShownCloseMarks(ui::Find(Home().get(), u"OperateAreaItemCtrl").get()), 1) << "one close mark";
  world.Advance(5000ms);
  Settle();
  EXPECT_EQ(PictureUrl(), two) << "the second picture after five seconds";
  ASSERT_TRUE(Downloaded(two));
  world.Advance(5000ms);
  Settle();
  EXPECT_EQ(PictureUrl(), one) << "and back to the first";

  ASSERT_TRUE(ui::Click(ui::Find(Home().get(), u"SKPictureCtrl").get()));
  Settle();
  EXPECT_EQ(Current().type, ESKPAGE_MYTOPIC) << "jump id 43";
  EXPECT_EQ(reports->Count(u"0x8002394"), 1);
  ASSERT_TRUE(ui::Click(Find(u"SKReturnBtn").get()));
  Settle();

  // Turned on to the second picture, the area gets a new list: it shows and clicks the new list's first.
  world.Advance(5000ms);
  Settle();
  ASSERT_EQ(PictureUrl(), two);
  ComPtr<IMVData> reply = BannerReply({{three, 44}, {one, 43}});
  QueryAs<ISkribItemCtrl>(ui::Find(Home().get(), u"OperateAreaItemCtrl").get())->SetData(reply.get());
  Settle();
  ASSERT_EQ(PictureUrl(), three);
  ASSERT_TRUE(Downloaded(three));
  ASSERT_TRUE(ui::Click(ui::Find(Home().get(), u"SKPictureCtrl").get()));
  Settle();
  EXPECT_EQ(Current().type, ESKPAGE_MYBLOCK) << "the shown picture's jump id 44, not the old index's";

  // The picture's mark closes the area for good.
  ASSERT_TRUE(ui::Click(Find(u"SKHomeBtn").get()));
  Settle();
  ASSERT_TRUE(ui::Click(ui::Find(Home().get(), u"SKPictureCtrl.BtnClose").get()));
  Settle();
  EXPECT_FALSE(AreaShown());
  EXPECT_EQ(reports->Count(u"0x8002387"), 1);
}

TEST_F(OperateAreaTest, AddressesFromTheServerThatAreNotWebAddressesShowAndOpenNothing) {
  const QByteArray png = server::DemoHead(kBen);
  const std::u16string picture =
      media_test::PublishPicture(world, std::vector<BYTE>(png.begin(), png.end()), u"plain.png");
  ASSERT_FALSE(picture.empty());
  OpenHome();
  ComPtr<ISkribItemCtrl> area = QueryAs<ISkribItemCtrl>(ui::Find(Home().get(), u"OperateAreaItemCtrl").get());
  ASSERT_TRUE(area);
  // A picture that is no web address is not shown; a jump address that is none opens nothing.
  for (const char16_t* bad : {u"file:///etc/passwd", u"javascript:alert(1)", u"\\\\server\\share\\x.png"}) {
    ComPtr<IMVData> reply = BannerReply({{bad, 0}});
    area->SetData(reply.get());
    Settle();
    EXPECT_FALSE(ui::IsShown(ui::Find(Home().get(), u"SKPictureCtrl").get()))
        << "picture " << QString::fromStdU16String(bad).toStdString();
    reply = BannerReply({{picture, 0}}, bad);
    area->SetData(reply.get());
    Settle();
    ASSERT_TRUE(Downloaded(picture));
    world.ClearOpenedUrls();
    ASSERT_TRUE(ui::Click(ui::Find(Home().get(), u"SKPictureCtrl").get()));
    Settle();
    EXPECT_TRUE(world.opened_urls().empty()) << "jump " << QString::fromStdU16String(bad).toStdString();
  }
}

// A host started with its own advertisement on (every server control bit is on for a new client, 246 too).
class OperateAreaAdTest : public OperateAreaTest {
 protected:
  OperateAreaAdTest() : OperateAreaTest(support::TestWorld::Options{.stand_in_ad = true}) {}
};

TEST_F(OperateAreaAdTest, TheHostsAdvertisementHidesTheBannerAndItsCloseEndsTheAreaForGood) {
  ASSERT_TRUE(Util::Misc::IsServerControlBitOn(kCtrlBitAds));
  Sql("INSERT INTO topics (id, text, followers, description) VALUES (77, 'abc', 5, 'All about abc')");
  Sql("INSERT INTO home_pages (page_type, update_seq) VALUES (2, 1)");
  Sql("INSERT INTO home_page_items (page_type, block_type, position, topic_id) VALUES (2, 201, 1, 77)");
  OpenHome();
  ASSERT_TRUE(Until([&] { return ui::IsShown(ui::Find(Home().get(), u"StandInAdText").get()); }));
  EXPECT_TRUE(AreaShown());
  EXPECT_FALSE(ui::IsShown(ui::Find(Home().get(), u"TopicBanerItem").get())) << "the banner waits behind the ad";
  EXPECT_EQ(reports->Count(u"0x800313d"), 1) << "the ad was shown";
  EXPECT_EQ(reports->Count(u"0x800313f"), 1) << "its exposure";
  // The text is drawn in the middle of its band: the dark pixels lie as far from each edge as from the other.
  ComPtr<ILWFrame> text = QueryAs<ILWFrame>(ui::Find(Home().get(), u"StandInAdText").get()), band;
  ASSERT_TRUE(text && SUCCEEDED(text->GetParent(band.Put())) && band);
  RECT at{};
  band->GetRect(&at);
  const QPoint origin = ui::NativeGeometry(panel->window()).topLeft();
  const QImage shot(ui::Screenshot(panel->window(), "operate_ad"));
  QRect ink;
  for (LONG y = at.top; y < at.bottom; ++y) {
    for (LONG x = at.left; x < at.right - 24; ++x) {  // the close mark stands at the right
      if (qGray(shot.pixel(x - origin.x(), y - origin.y())) < 128) ink |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(ink.isEmpty()) << "the text is drawn";
  EXPECT_LE(std::abs((ink.top() - at.top) - (at.bottom - 1 - ink.bottom())), 3);
  EXPECT_GT(ink.top() - at.top, 10) << "not at the top of its band";
  EXPECT_LE(std::abs((ink.left() - at.left) - (at.right - 1 - ink.right())), 24);
  Shot("operate_ad");

  ASSERT_TRUE(ui::Click(ui::Find(Home().get(), u"ADItemCtrl.BtnClose").get()));
  Settle();
  EXPECT_FALSE(AreaShown());
  EXPECT_EQ(reports->Count(u"0x800313e"), 1);
  EXPECT_EQ(reports->Count(u"0x8002387"), 1);
  // New content does not bring the area back.
  ComPtr<ISkribItemCtrl> area = QueryAs<ISkribItemCtrl>(ui::Find(Home().get(), u"OperateAreaItemCtrl").get());
  ASSERT_TRUE(area);
  area->SetData(BannerReply({{u"http://127.0.0.1/none.png", 0}}).get());
  Settle();
  world.Advance(1000ms);
  Settle();
  EXPECT_FALSE(AreaShown());
}

}  // namespace
