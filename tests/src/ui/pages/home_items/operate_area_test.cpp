// The operations content above the home timeline, from the server's reply: two
// pictures that take turns every five seconds and open a page by their jump id, a
// topic with its message count that opens its page, a message fetched before it
// shows, and a close that hides the area for good.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/services/control_bits.h"
#include "server/demo/demo_pictures.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/items/api/picture_ctrl.h"

namespace {

using namespace pages_test;
using namespace std::chrono_literals;

constexpr DWORD kBitOperateArea = 190;

class OperateAreaTest : public PagesTest {
 protected:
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

  std::u16string one_, two_;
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

  ASSERT_TRUE(ui::Click(ui::Find(Home().get(), u"TopicBanerItem.BtnClose").get()));
  Settle();
  EXPECT_FALSE(AreaShown());
  EXPECT_EQ(reports->Count(u"0x8002387"), 1);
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
  EXPECT_TRUE(ui::FindByText(Home().get(), u"Promoted: the reading on Friday"));
  Shot("operate_message");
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

}  // namespace
