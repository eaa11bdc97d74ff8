// The hot-events page, opened with the banner's button: the service's page reads the
// client's version, the page reloads only for refreshes ten seconds apart, and calls
// made while the user is offline are ignored. Its first form, from the host's menu,
// reads the arguments in script order and fails every call with a wrong count.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <chrono>
#include <functional>

#include "platform/lw/api/webkit.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "platform/services/login_key_service.h"
#include "server/transport/skrib_server.h"
#include "src/web/web_page_fixture.h"
#include "support/microblog_panel.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "web/api/hot_events_page.h"
#include "zimo/services/host_pushes.h"
#include "zimo/windows/plugin_windows.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kHotEventsBit = 194;

class HotEventsPageTest : public web_test::WebPageTest {
 protected:
  // Each load of the page asks once for the user's information.
  int Loads() const {
    const std::string log = world.LogText();
    int n = 0;
    for (size_t at = log.find("JS:GetUserInfo"); at != std::string::npos; at = log.find("JS:GetUserInfo", at + 1)) ++n;
    return n;
  }
  ComPtr<ILWElement> HotButton() { return ui::Find(panel->window(), u"SKHotEventsBtn"); }
  ComPtr<ILWWebKit> Web() {
    if (first_form) return QueryAs<ILWWebKit>(ui::Find(first_form.get(), u"SkribHotEventsMainWebKitCtrl").get());
    return QueryAs<ILWWebKit>(ui::Find(panel->window(), u"SkribHotEventsMainWebkitCtrl").get());
  }
  // The page's own script asks for the version and opens the topic it names.
  void AskVersionAsTopic() {
    CMVBSTR code(u"lw.OpenTopic('v' + lw.GetIMVersion())");
    BSTR raw[] = {code};
    Web()->InvokeScriptFunction(u"eval", 1, raw);
  }

  // Runs `code` in the page and waits until the page has run it.
  bool RunInPage(const std::u16string& code, const std::u16string& mark) {
    CMVBSTR text(code + u"; location.hash = '" + mark + u"'");
    BSTR raw[] = {text};
    Web()->InvokeScriptFunction(u"eval", 1, raw);
    return Wait([&] {
      std::u16string url;
      return SUCCEEDED(Web()->GetUrl(&url)) && url.ends_with(u"#" + mark);
    });
  }
  void OpenPage() {
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
    ASSERT_NO_FATAL_FAILURE(PushBits({{kHotEventsBit, true}}));
    ASSERT_TRUE(Wait([&] { return HotButton() && ui::IsShown(HotButton().get()); }));
    ASSERT_TRUE(ui::Click(HotButton().get()));
    ASSERT_TRUE(Web()) << "the hot-events page shows its web page";
    ASSERT_TRUE(Wait([&] { return Loads() == 1; }));
  }
  // The first form, chosen in the host's More menu.
  void OpenFirstForm() {
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
    ComPtr<ILWElement> more = ui::Find(panel->window(), u"MoreBtn");
    ASSERT_TRUE(more);
    ui::Later([] { ui::ChooseMenuItem(zimo::PluginWindows::kHotEventsFirst); });
    ASSERT_TRUE(ui::Click(more.get()));
    ASSERT_TRUE(Wait([&] { return (first_form = ui::WindowWith(u"SkribHotEventsMainWebKitCtrl")) != nullptr; }));
    ASSERT_TRUE(Wait([&] { return Loads() == 1; }));
  }

  ComPtr<ILWWindow> first_form;
};

TEST_F(HotEventsPageTest, TheBannerOpensThePageWhichReadsTheVersionAndReloadsOnlyTenSecondsApart) {
  ASSERT_NO_FATAL_FAILURE(OpenPage());
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "web_hot_events").isEmpty());
  AskVersionAsTopic();
  ASSERT_TRUE(Wait([&] { return Logged("JS:OpenTopic v228"); })) << "GetIMVersion gives 228 on host 2.28";

  world.Settle();
  // The topic opened; the button brings the page back as it was, and on the page shown refreshes it: the first
  // refresh reloads, one 5 s later does not, 10 s later does.
  ASSERT_TRUE(ui::Click(HotButton().get()));
  world.Settle();
  EXPECT_EQ(Loads(), 1);
  ASSERT_TRUE(ui::Click(HotButton().get()));
  ASSERT_TRUE(Wait([&] { return Loads() == 2; }));
  world.Advance(5s);
  ASSERT_TRUE(ui::Click(HotButton().get()));
  world.Settle();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_EQ(Loads(), 2);
  world.Advance(5s);
  ASSERT_TRUE(ui::Click(HotButton().get()));
  EXPECT_TRUE(Wait([&] { return Loads() == 3; }));
}

TEST_F(HotEventsPageTest, WhileTheUserIsOfflineThePageScriptIsNotServed) {
  ASSERT_NO_FATAL_FAILURE(OpenPage());
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  ASSERT_TRUE(RunInPage(u"lw.OpenTopic('offline ' + lw.GetIMVersion())", u"offline-done"));
  EXPECT_FALSE(Logged("JS:OpenTopic")) << "no call is served, not even logged";
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOnline);
  ASSERT_TRUE(RunInPage(u"lw.OpenTopic('online ' + lw.GetIMVersion())", u"online-done"));
  EXPECT_TRUE(Logged("JS:OpenTopic online 228"));
  EXPECT_FALSE(Logged("JS:OpenTopic offline"));
}

// Every argument a call reads must be a text: anything else does nothing, without a report.
TEST_F(HotEventsPageTest, CallsWithANumberWhereATextBelongsDoNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenPage());
  auto reports = com::Make<support::CReportLog>();
  world.ClearOpenedUrls();
  ASSERT_TRUE(
      RunInPage(u"lw.OpenVideo('t', 5, 'http://play.example/a'); lw.OpenLive('t', 'http://live.example/', 7);"
                u"lw.OpenGuess(1, 'http://guess.example/', '3'); lw.ReBroad(12); lw.Comment(12);"
                u"lw.OpenImage(3); lw.OpenMsgPage(12)",
                u"typed"));
  world.Settle();
  EXPECT_TRUE(reports->ids.empty()) << QString::fromStdU16String(reports->ids.front()).toStdString();
  EXPECT_TRUE(world.opened_urls().empty());
  // The same call with texts goes through.
  ASSERT_TRUE(RunInPage(u"lw.OpenLive('t', 'http://live.example/', 'http://play.example/b')", u"texts"));
  world.Settle();
  EXPECT_EQ(reports->Count(u"0x800236e"), 1);
  EXPECT_EQ(world.opened_urls().size(), 1u) << "the live event's page";
}

TEST_F(HotEventsPageTest, TheFirstFormReadsTheArgumentsInScriptOrderAndFailsEveryCallWithAWrongCount) {
  auto reports = com::Make<support::CReportLog>();
  ASSERT_NO_FATAL_FAILURE(OpenFirstForm());
  ASSERT_TRUE(Wait([&] { return reports->Count(u"0x8002368") > 0; })) << "the control's load event is reported";
  // A new window's view paints its first frame a moment after the load.
  QElapsedTimer painted;
  painted.start();
  while (painted.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(ui::Screenshot(first_form.get(), "web_hot_events_first_form").isEmpty());
  // The address is logged without the signed key.
  EXPECT_TRUE(Logged("HotEventsUrl:")) << world.LogText();
  EXPECT_TRUE(Logged("&key=&lang="));
  auto keys = world.Service<IMVLoginKeyService>();
  MVBuffer signed_value;
  ASSERT_EQ(keys->GetKeyBuffer(kLoginKeyValueAdded, &signed_value), S_OK);
  EXPECT_FALSE(Logged(std::string(signed_value.begin(), signed_value.end())));

  // In script order: title, live address, play address; without a live address the player opens the play address.
  world.ClearOpenedUrls();
  ASSERT_TRUE(RunInPage(u"lw.OpenLive('t', '', 'http://play.example/b')", u"live"));
  world.Settle();
  EXPECT_EQ(reports->Count(u"0x800236e"), 1);
  ASSERT_EQ(world.opened_urls().size(), 1u);
  EXPECT_EQ(world.opened_urls()[0].url, u"http://play.example/b");

  // A wrong count fails the call, the one-text calls too; a number where a text belongs does nothing.
  CMVBSTR calls(
      u"location.hash = 'c' + [(lw.ReBroad('1', '2'), lw.hr), (lw.OpenMsgPage(), lw.hr), "
      u"(lw.OpenLive('t', 'http://live.example/'), lw.hr), (lw.Comment(7), lw.hr)].join('_')");
  BSTR raw[] = {calls};
  Web()->InvokeScriptFunction(u"eval", 1, raw);
  std::u16string url;
  ASSERT_TRUE(Wait([&] { return SUCCEEDED(Web()->GetUrl(&url)) && url.find(u"#c") != std::u16string::npos; }));
  const std::u16string failed = u"-2147467259";
  EXPECT_TRUE(url.ends_with(u"#c" + failed + u"_" + failed + u"_" + failed + u"_0"))
      << QString::fromStdU16String(url).toStdString();
  EXPECT_TRUE(Logged("JS:ReBroad cArgs != 1"));
  EXPECT_TRUE(Logged("JS:OpenMsgPage cArgs != 1"));
  world.Settle();
  EXPECT_EQ(reports->Count(u"0x800236a"), 0) << "nothing rebroadcast";
  EXPECT_EQ(reports->Count(u"0x800236b"), 0) << "nothing commented";
  EXPECT_EQ(world.opened_urls().size(), 1u);

  // An account whose uin is not held is asked for, and the first form says so.
  ASSERT_TRUE(RunInPage(u"lw.OpenGuestPage('not_held_here')", u"guest"));
  EXPECT_TRUE(Logged("the uin of account not_held_here was asked for"));

  // A refresh of the first form loads again with its report; one within ten seconds does not.
  auto page = QueryAs<ISkribHotEventsPageCtrl>(ui::Find(first_form.get(), u"HotEventsPageCtrl").get());
  ASSERT_TRUE(page);
  ASSERT_EQ(page->RefreshHotEventsPage(1), S_OK);
  ASSERT_TRUE(Wait([&] { return Loads() == 2; }));
  EXPECT_EQ(reports->Count(u"0x8002369"), 1);
  world.Advance(std::chrono::seconds(5));
  ASSERT_EQ(page->RefreshHotEventsPage(1), S_OK);
  world.Settle();
  EXPECT_EQ(reports->Count(u"0x8002369"), 1);
}

}  // namespace
