// The square as a web page: with "bSquare" the banner's square button opens the
// service's square, whose script is served also while the user is offline, writes
// its own lines into the client log, opens the interest-person page, and is clicked
// by the mouse like any page; the search box below it searches without reports.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <functional>

#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "core/api/settings.h"
#include "core/users/api/permission_api.h"
#include "discover/api/search_request.h"
#include "platform/lw/api/search_box.h"
#include "platform/lw/api/webkit.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "server/transport/skrib_server.h"
#include "src/web/web_page_fixture.h"
#include "support/microblog_panel.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/hall/api/square_page.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/services/host_pushes.h"

namespace {

constexpr ESKPAGE_TYPE kInterestPage{28};
constexpr DWORD kBitUserSearch = 117, kBitTopicSearch = 118, kBitFullTextSearch = 128, kBitTagSearch = 133,
                kBitSearch = 148;

class PageEars final : public com::Object<ISkribPageEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL add, IMVData* init) override {
    asked.push_back({page, key, add});
    if (page == ESKPAGE_RESULT_SEARCH && init) init->Get(SearchRequestKey::kText, &search_text);
    return S_OK;
  }
  struct Asked {
    ESKPAGE_TYPE page;
    UINT64 key;
    BOOL add;
  };
  int Count(ESKPAGE_TYPE page) const {
    int n = 0;
    for (const Asked& a : asked) n += a.page == page ? 1 : 0;
    return n;
  }
  std::vector<Asked> asked;
  std::u16string search_text;

 private:
  Subscription sub_ = Listen<ISkribPageEvt>(this);
};

class SquarePageTest : public web_test::WebPageTest {
 protected:
  ComPtr<ILWElement> WebElement() { return ui::Find(panel->window(), u"SkribSquareWebkitCtrl"); }
  ComPtr<ILWWebKit> Web() { return QueryAs<ILWWebKit>(WebElement().get()); }
  void Script(const std::u16string& code) {
    CMVBSTR text(code);
    BSTR raw[] = {text};
    Web()->InvokeScriptFunction(u"eval", 1, raw);
  }
  void OpenPanel() {
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
    SKCommon::API::SetSettingBool(u"bSquare", 1);
  }
  // Opens the square from the banner with "bSquare" on, and waits for its page to load.
  void OpenSquare() {
    auto square = ui::Find(panel->window(), u"SKSquareBtn");
    ASSERT_TRUE(square && ui::Click(square.get()));
    ASSERT_TRUE(Web()) << "the square shows the service's page";
    ASSERT_TRUE(Wait([&] { return Logged("square page shown"); }));
  }
};

TEST_F(SquarePageTest, WithoutBSquareTheButtonOpensTheNativeSquareUnderItsTitle) {
  panel = support::OpenMicroblogPanel(world);
  ASSERT_TRUE(panel);
  SKCommon::API::SetSettingBool(u"bSquare", 0);
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKSquareBtn").get()));
  world.Settle();
  ui::Idle();
  SkribPageKey current;
  auto pages = world.Service<ISkribPageMgr>();
  ASSERT_TRUE(pages);
  pages->GetCurPageKey(&current);
  EXPECT_EQ(current.type, ESKPAGE_SQUARE);
  ComPtr<IUnknown> page;
  ASSERT_EQ(pages->GetPage(ESKPAGE_SQUARE, 0, page.Put()), S_OK);
  EXPECT_TRUE(QueryAs<ISkribSquarePageCtrl>(page.get())) << "the client's own square, not the web page";
  EXPECT_FALSE(WebElement());
  EXPECT_EQ(ui::ShownText(ui::Find(panel->window(), u"SKTitleSta").get()), u"Square");
}

TEST_F(SquarePageTest, ThePageIsServedOfflineWritesItsLinesAndOpensTheInterestPageByAClick) {
  auto pages = com::Make<PageEars>();
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  ASSERT_NO_FATAL_FAILURE(OpenSquare());
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "web_square").isEmpty());

  // Offline, the square still answers: the version, and a line under the page's own tag.
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  Script(u"lw.LogDev('offline v' + lw.GetIMVersion(), 'Square|Test')");
  ASSERT_TRUE(Wait([&] { return Logged("offline v228"); }));
  // One argument is refused with E_FAIL and writes only the refusal.
  Script(u"lw.LogDev('lonely line'); lw.LogDev('refused with ' + lw.hr, 'Square|Test')");
  ASSERT_TRUE(Wait([&] { return Logged("refused with -2147467259"); }));
  EXPECT_TRUE(Logged("JS:LogDev cArgs != 2"));
  EXPECT_FALSE(Logged("lonely line"));
  // A text where the tag belongs changes nothing.
  Script(u"lw.LogDev('numbered tag', 7); lw.LogDev('after ' + lw.hr, 'Square|Test')");
  ASSERT_TRUE(Wait([&] { return Logged("after 0"); }));
  EXPECT_FALSE(Logged("numbered tag"));

  // The name in any letter case opens the interest-person page, default key, added.
  Script(u"lw.call('openinterest'); lw.LogDev('asked', 'Square|Test')");
  ASSERT_TRUE(Wait([&] { return Logged("asked"); }));
  ASSERT_EQ(pages->Count(kInterestPage), 1);
  EXPECT_EQ(pages->asked.back().key, 0u);
  EXPECT_TRUE(pages->asked.back().add);

  // A real click on the page's button: the page says where the button is, the mouse presses it.
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOnline);
  Script(
      u"var r = document.getElementById('interest').getBoundingClientRect();"
      u"lw.LogDev('button at ' + Math.round(r.left + r.width / 2) + ' ' + Math.round(r.top + r.height / 2),"
      u" 'Square|Test')");
  ASSERT_TRUE(Wait([&] { return Logged("button at "); }));
  const QRegularExpressionMatch at =
      QRegularExpression(QStringLiteral("button at (\\d+) (\\d+)")).match(QString::fromStdString(world.LogText()));
  ASSERT_TRUE(at.hasMatch());
  ASSERT_TRUE(ui::Click(WebElement().get(), QPoint(at.captured(1).toInt(), at.captured(2).toInt())));
  EXPECT_TRUE(Wait([&] { return pages->Count(kInterestPage) == 2; })) << "the click reached the page's button";
}

TEST_F(SquarePageTest, WithOnlyTagSearchTheBoxAsksForTagsAndSearchesWithoutReports) {
  // The switches are read when the page is made: only searching and tags are on.
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  PushBits({{kBitSearch, true},
            {kBitTagSearch, true},
            {kBitUserSearch, false},
            {kBitTopicSearch, false},
            {kBitFullTextSearch, false}});
  ASSERT_TRUE(Wait([] {
    return SKPermission::API::IsEnableTagSearch() && !SKPermission::API::IsEnableUserSearch() &&
           !SKPermission::API::IsEnableFullContextSearch();
  }));
  auto pages = com::Make<PageEars>();
  auto reports = com::Make<support::CReportLog>();
  ASSERT_NO_FATAL_FAILURE(OpenSquare());
  auto box = ui::Find(panel->window(), u"SkribSearchCtrl").As<ILWSearchBox>();
  ASSERT_TRUE(box);
  ASSERT_TRUE(ui::IsShown(box.get())) << "the search panel shows below the page";
  std::u16string prompt;
  box->GetPromptText(&prompt);
  EXPECT_EQ(prompt, u"Search tags");

  auto edit = ui::Find(box.get(), kSearchBoxEditName);
  ASSERT_TRUE(ui::Click(edit.get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("  tea  ")));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Escape));  // the drop-down closes
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  ASSERT_TRUE(Wait([&] { return pages->Count(ESKPAGE_RESULT_SEARCH) > 0; }));
  EXPECT_EQ(pages->search_text, u"tea");
  EXPECT_EQ(reports->Count(u"646F2098-9FB3-453B-9D8F-A89ABC0FF311"), 0);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "web_square_search").isEmpty());
}

// The square's live and video calls go to the message service like the other pages' and leave the page
// as it is; arguments that are not texts do nothing.
TEST_F(SquarePageTest, LiveAndVideoCallsNeedTextsAndLeaveThePageWorking) {
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  ASSERT_NO_FATAL_FAILURE(OpenSquare());
  world.ClearOpenedUrls();
  Script(
      u"lw.OpenLive('t', 5, 'http://play.example/a'); lw.OpenVideo(1, 'http://v.example/', 'http://play.example/b');"
      u"lw.OpenGuess('t', 'http://guess.example/', 4); lw.LogDev('typed ' + lw.hr, 'Square|Test')");
  ASSERT_TRUE(Wait([&] { return Logged("typed 0"); }));
  EXPECT_TRUE(world.opened_urls().empty());
  Script(
      u"lw.OpenLive('t', 'http://live.example/', 'http://play.example/one');"
      u"lw.OpenLive('t', 'http://live.example/', 'http://play.example/two'); lw.LogDev('lived', 'Square|Test')");
  ASSERT_TRUE(Wait([&] { return Logged("lived"); })) << "the page still answers after a live call";
  EXPECT_EQ(world.opened_urls().size(), 2u) << "each live event's page";
  EXPECT_TRUE(WebElement());
}

}  // namespace
