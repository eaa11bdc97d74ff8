// The main page as a web page in the host's main panel: the login cookies reach the
// server with the page, a hidden tab frees its browser after five minutes, and a
// message's actions asked by the page run once the message has been fetched; an accessible host gets the native
// frame instead, and a user whose rights are limited the safe frame in the page's place.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <functional>

#include "core/api/settings.h"
#include "core/users/api/permission_api.h"
#include "data/api/data_center.h"
#include "data/api/permission_info.h"
#include "platform/lw/api/webkit.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "platform/services/login_key_service.h"
#include "server/handlers/commands.h"
#include "server/store/microblog_tables.h"
#include "server/transport/skrib_server.h"
#include "server/transport/webkit_pages.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWaitMs = 30000;
constexpr char kShown[] = "<JSFileName>:main.html, <Log>:Signed in as 10001 on client 228";
constexpr char kFetchingFirst[] = "is not in the message pool; fetching it first";
constexpr uint16_t kContentsSub = 0xf102;

class MainWebPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    Version::SetHostVersion(2, 28);
    SKCommon::API::SetSettingBool(u"bWebShow", TRUE);
  }
  void TearDown() override {
    if (auto inputs = world.Service<ISkribInputMgr>()) inputs->ClearAllInputWin();
    Version::SetHostVersion(20, 28);
  }
  bool Wait(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > kWaitMs) return false;
      world.Settle();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  size_t Count(const std::string& text) const {
    const std::string log = world.LogText();
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  ComPtr<ILWWebKit> Web() { return QueryAs<ILWWebKit>(ui::Find(panel->window(), u"MainWebKitCtrl").get()); }
  bool ClickTab(const std::u16string& name) { return ui::Click(ui::Find(panel->window(), name).get()); }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
};

TEST_F(MainWebPageTest, TheServerSeesTheLoginCookiesAndNoKeyIsLogged) {
  panel = support::OpenMicroblogPanel(world);
  ASSERT_TRUE(panel);
  ASSERT_TRUE(Web()) << "the tab shows the web page";
  // The tab made the page by its class; the page answers its own interface, which is not the class id.
  constexpr GUID kPageClass = "89A56462-B4F9-4A80-AE3E-E51937760376"_guid;
  constexpr GUID kPageInterface = "99B7712C-73A8-42F0-8A98-67553D8CC4AE"_guid;
  bool answers_own = false, answers_class = false;
  ComPtr<ILWFrame> up;
  QueryAs<ILWFrame>(Web().get())->GetParent(up.Put());
  for (int depth = 0; up && depth < 8; ++depth) {
    ComPtr<IUnknown> probe;
    answers_own = answers_own || SUCCEEDED(up->QueryInterface(kPageInterface, probe.PutVoid()));
    answers_class = answers_class || SUCCEEDED(up->QueryInterface(kPageClass, probe.PutVoid()));
    ComPtr<ILWFrame> next;
    up->GetParent(next.Put());
    up = next;
  }
  EXPECT_TRUE(answers_own);
  EXPECT_FALSE(answers_class);
  ASSERT_TRUE(Wait([&] { return Count(kShown) == 1; })) << "the page runs its script with the bridge";
  const QStringList cookies = server::LastWebKitCookieNames(QStringLiteral("main.html")).split(u',');
  EXPECT_TRUE(cookies.contains("uin")) << cookies.join(u',').toStdString();
  EXPECT_TRUE(cookies.contains("skey"));
  const std::string log = world.LogText();
  EXPECT_NE(log.find("uin cookie o10001"), std::string::npos);
  auto keys = world.Service<IMVLoginKeyService>();
  MVBuffer skey;
  ASSERT_EQ(keys->GetKeyBuffer(kLoginKeyWeb, &skey), S_OK);
  EXPECT_EQ(log.find(std::string(skey.begin(), skey.end())), std::string::npos);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "web_main_page").isEmpty());
}

// The tab asks the frame manager for its frame: an accessible host gets the native frame, and the web setting is
// stored off from then on.
TEST_F(MainWebPageTest, AnAccessibleHostGetsTheNativeFrameAndTheWebSettingGoesOff) {
  SKCommon::API::SetSettingBool(u"bAccessible", TRUE);
  panel = support::OpenMicroblogPanel(world);
  ASSERT_TRUE(panel);
  EXPECT_FALSE(Web());
  EXPECT_TRUE(ui::Find(panel->window(), u"BanerPanel")) << "the native main frame";
  EXPECT_EQ(SKCommon::API::GetSettingBool(u"bWebShow", 2), 0);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "web_main_page_accessible").isEmpty());
  SKCommon::API::SetSettingBool(u"bAccessible", FALSE);
}

// The web page is one of the tab's frames: limited rights put the safe frame in its place, and the page goes with
// its browser.
TEST_F(MainWebPageTest, LimitedRightsPutTheSafeFrameInThePagesPlace) {
  panel = support::OpenMicroblogPanel(world);
  ASSERT_TRUE(panel);
  ASSERT_TRUE(Web());
  ComPtr<IMVData> login = Util::Data::CreateMVData();
  login->Set(PermissionKey::kDataType, kPermissionDataLogin);
  login->Set(LoginPermissionKey::kPermissionType, BYTE{1});
  login->Set(LoginPermissionKey::kLimitReason, BYTE{4});
  login->Set(LoginPermissionKey::kError, std::u16string(u"Your account is under review."));
  ComPtr<IMVDataCenterMgr> center;
  QueryDataCenterMgr(center.Put());
  ASSERT_TRUE(center);
  center->SetData(kStorePermission, Util::Contact::GetSelfUin(), login.get());
  panel->RefreshPages();
  ASSERT_TRUE(Wait([&] { return ui::FindByText(panel->window(), u"Your account is under review.") != nullptr; }));
  EXPECT_FALSE(Web()) << "the web page went";
  EXPECT_FALSE(ui::Screenshot(panel->window(), "web_main_page_safe_frame").isEmpty());
}

TEST_F(MainWebPageTest, AHiddenTabFreesItsBrowserAndSelectingItLoadsThePageAgain) {
  panel = support::OpenMicroblogPanel(world);
  ASSERT_TRUE(panel);
  ASSERT_TRUE(Wait([&] { return Count(kShown) == 1; }));
  ASSERT_TRUE(ClickTab(u"TabBuddies"));
  world.Advance(299s);
  EXPECT_TRUE(Web()) << "not yet";
  world.Advance(1s);
  EXPECT_FALSE(Web()) << "five minutes hidden";
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  ASSERT_TRUE(Web());
  ASSERT_TRUE(Wait([&] { return Count(kShown) == 2; })) << "a new browser loads the page again";

  // A selection while nothing is pending loads nothing more.
  ASSERT_TRUE(ClickTab(u"TabBuddies"));
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  world.Advance(1s);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_EQ(Count(kShown), 2u);
}

TEST_F(MainWebPageTest, RebroadcastThenCommentOfAMessageTheStoreLacksOpensTheCommentFirst) {
  // From someone who is no host buddy, so that the buddies' newest messages do not bring it into the store first.
  const UINT64 id = server::AddMessage(
      world.server().db(), {.sender_uin = 10004, .time = 4000000000u, .text = QStringLiteral("seen on the web page")});
  panel = support::OpenMicroblogPanel(world);
  ASSERT_TRUE(panel);
  ASSERT_TRUE(Wait([&] { return Count(kShown) == 1; }));
  ComPtr<ILWWebKit> web = Web();
  const size_t fetching = Count(kFetchingFirst);
  // The user follows the message's links on the page: first Rebroadcast, then Comment.
  const std::u16string click =
      u"var m = document.querySelector('#messages li'); "
      u"m.querySelector('.rebroad').click(); m.querySelector('.comment').click();";
  ASSERT_TRUE(Wait([&] {
    CMVBSTR probe(u"lw.LogDev(document.body.getAttribute('data-messages') || '', 'count')");
    BSTR raw[] = {probe};
    web->InvokeScriptFunction(u"eval", 1, raw);
    return world.LogText().find("<JSFileName>:count, <Log>:1") != std::string::npos ||
           world.LogText().find("<JSFileName>:count, <Log>:2") != std::string::npos;
  }));
  const size_t start = world.LogText().size();
  // The page's two calls reach the plug-in one after the other; the message's contents wait until both have asked
  // for it, as they would on a server slower than the page.
  world.server().commands().HoldAnswers(server::kMicroblogCommand, kContentsSub);
  CMVBSTR code(click);
  BSTR raw[] = {code};
  ASSERT_EQ(web->InvokeScriptFunction(u"eval", 1, raw), S_OK);
  ASSERT_TRUE(Wait([&] { return Count(kFetchingFirst) >= fetching + 2; })) << "both calls wait for the message";
  world.server().commands().ReleaseHeldAnswers();
  ASSERT_TRUE(Wait([&] { return world.LogText().find("开始创建转播窗口", start) != std::string::npos; }));
  const size_t comment = world.LogText().find("开始创建对话窗口", start);
  ASSERT_NE(comment, std::string::npos);
  EXPECT_LT(comment, world.LogText().find("开始创建转播窗口", start));
  EXPECT_NE(world.LogText().find("fetch of message " + std::to_string(id), start), std::string::npos);
}

TEST_F(MainWebPageTest, AMessagesFacesShowAsFacesOnThePageAndOtherSlashWordsAsTyped) {
  server::AddMessage(
      world.server().db(),
      {.sender_uin = 10004, .time = 4000000000u, .text = QStringLiteral("tea /smile on /sunday /thumbsup")});
  panel = support::OpenMicroblogPanel(world);
  ASSERT_TRUE(panel);
  ASSERT_TRUE(Wait([&] { return Count(kShown) == 1; }));
  ComPtr<ILWWebKit> web = Web();
  ASSERT_TRUE(Wait([&] {
    CMVBSTR probe(
        u"var m = document.querySelector('#messages li span:nth-child(2)'); "
        u"if (m) lw.LogDev(m.textContent, 'shown')");
    BSTR raw[] = {probe};
    web->InvokeScriptFunction(u"eval", 1, raw);
    return world.LogText().find("<JSFileName>:shown") != std::string::npos;
  }));
  EXPECT_NE(world.LogText().find("<JSFileName>:shown, <Log>:tea \U0001F642 on /sunday \U0001F44D"), std::string::npos)
      << world.LogText().substr(world.LogText().find("<JSFileName>:shown"), 120);
}

}  // namespace
