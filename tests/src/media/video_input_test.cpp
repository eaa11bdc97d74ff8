/*
 * Drives the window for entering a video page address by simulated typing, keys and clicks,
 * against the test world's own server. The fixture fills the server's url_infos table, shows the
 * editor's window for caller 7 and keeps a listener that records events. An entered address
 * becomes a request; the reply either reaches the listener as a video record and closes the
 * window, or, after a second request, brings up the error line. Replies come while the world runs,
 * so a test enters text first, runs the world until a condition holds, then checks listener and
 * window.
 */
#include "media/api/video_input.h"

#include <gtest/gtest.h>

#include <QString>

#include "core/api/events.h"
#include "platform/com/object.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/rich_static.h"
#include "platform/services/main_panel.h"
#include "platform/services/server_config_service.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

constexpr char16_t kVideoPage[] = u"http://video.example/watch/7";
// Passed when the window is shown and handed back in the events, so a test can tell this window
// from the home window, which uses 3.
constexpr DWORD kCaller = 7;

// Records the events in the order they come. The subscription is the last member, so the vectors
// exist before events can arrive and are destroyed after it.
class CVideoEars final : public com::Object<ISkribVideoInputEvt> {
 public:
  // The record goes into a ComPtr, because the tests read it long after this call has returned.
  HRESULT OnVideoInputInfo(DWORD id, IMVData* video) override {
    videos.push_back({id, video});
    return S_OK;
  }
  HRESULT OnVideoInputInfoForCommonUrl(DWORD id, BSTR text) override {
    // A u16string cannot be built from a null pointer, so a null text is stored as an empty
    // string.
    links.push_back(text ? text : u"");
    return S_OK;
  }
  HRESULT OnVideoInputWinHidden(DWORD id, int kind, DWORD) override {
    hidden.push_back({id, kind});
    return S_OK;
  }
  std::vector<std::pair<DWORD, ComPtr<IMVData>>> videos;
  std::vector<std::u16string> links;
  std::vector<std::pair<DWORD, int>> hidden;
  Subscription subscription = Listen<ISkribVideoInputEvt>(this);
};

class VideoInputTest : public ::testing::Test {
 protected:
  // Rows go in before the window opens, so the server can answer from the first request on. A
  // fatal failure here keeps the test body from running, which lets the tests use window and popup
  // without checking them.
  void SetUp() override {
    ui::EnsureApp();
    server::Statement known = world.server().db().Prepare(
        "INSERT INTO url_infos (url, mini_pic_url, real_url, player_url, title, short_url) VALUES "
        "(?1, 'http://video.example/p/7.jpg', 'http://video.example/v/7.mp4', 'http://video.example/player/7', "
        "'Seven', 'http://t.example/v7')");
    known.Bind(1, QString::fromStdU16String(kVideoPage));
    ASSERT_TRUE(known.Run());
    // A page the server knows that shows no video.
    ASSERT_TRUE(world.server().db().Exec(
        "INSERT INTO url_infos (url, title) VALUES ('http://nothing.example/x', 'Just a page')"));
    videos = world.Service<ISkribShareVideoMgr>();
    ASSERT_TRUE(videos);
    // The anchor is a 24 by 24 square at 100,100. The position checks in the tests are worked out
    // from these numbers.
    ASSERT_EQ(videos->ShowVideoInputWnd(kCaller, RECT{100, 100, 124, 124}, TRUE, SkribShareVideo::EInputWnd), S_OK);
    ComPtr<ILWControl> made;
    ASSERT_EQ(videos->GetVideoInputWnd(kCaller, SkribShareVideo::EInputWnd, made.Put()), S_OK);
    window = made.As<ISkribVideoInputWnd>();
    ASSERT_TRUE(window);
    // Found as the topmost popup, so this has to come after the window is shown and before another
    // popup opens.
    popup = ui::TopWindow(ILWPopupWindow::kIid);
    ASSERT_TRUE(popup);
  }
  // Return submits the text, but the answer is not here yet when this returns; the caller has to
  // run the world. A failed ASSERT leaves this helper, not the test that called it.
  void Enter(const QString& text) {
    auto edit = ui::Find(popup.get(), u"InputEdit");
    ASSERT_TRUE(ui::Type(edit.get(), text));
    ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  }
  // Counts from the start of the test, as each test has its own world: 1 means the first answer
  // was enough, 2 that the request was repeated.
  int Asked() { return world.server().commands().RequestCount(0x165, 0x105); }

  // Declared first, so the world stands before the listener subscribes and goes away after the
  // window pointers are released.
  support::TestWorld world;
  ComPtr<CVideoEars> ears = com::Make<CVideoEars>();
  ComPtr<ISkribShareVideoMgr> videos;
  ComPtr<ISkribVideoInputWnd> window;
  ComPtr<ILWWindow> popup;
};

TEST_F(VideoInputTest, AVideoAddressGoesToTheListenersAndTheWindowCloses) {
  EXPECT_TRUE(window->IsShown());
  RECT at{};
  window->GetWindowRect(&at);
  // The window starts 5 to the right of the anchor's left edge: 100 + 5.
  EXPECT_EQ(at.left, 105);
  EXPECT_FALSE(ui::Screenshot(popup.get(), "media_video_input").isEmpty());
  Enter(QString::fromStdU16String(kVideoPage));
  ASSERT_TRUE(world.RunUntil([&] { return !ears->videos.empty(); }));
  // A found video needs no second request.
  EXPECT_EQ(Asked(), 1);
  EXPECT_EQ(ears->videos[0].first, kCaller);
  IMVData* video = ears->videos[0].second.get();
  EXPECT_EQ(video->GetCount(), 5u);
  EXPECT_EQ(video->Value(kVideoMiniPicUrl), u"http://video.example/p/7.jpg");
  EXPECT_EQ(video->Value(kVideoPlayerUrl), u"http://video.example/player/7");
  EXPECT_EQ(video->Value(kVideoTitle), u"Seven");
  EXPECT_EQ(video->Value(kVideoShortUrl), u"http://t.example/v7");
  // Success hides the window by itself, and the listener hears of it once.
  ASSERT_EQ(ears->hidden.size(), 1u);
  EXPECT_EQ(ears->hidden[0], std::make_pair(kCaller, int{SkribShareVideo::EInputWnd}));
  // After closing, the manager no longer hands out a window for this caller and kind.
  ComPtr<ILWControl> gone;
  EXPECT_EQ(videos->GetVideoInputWnd(kCaller, SkribShareVideo::EInputWnd, gone.Put()), E_FAIL);
}

TEST_F(VideoInputTest, NoVideoIsAskedOnceMoreThenTheErrorLineOffersALink) {
  RECT before{};
  window->GetWindowRect(&before);
  // This address has a row with a title but no video fields, so the server does answer, just
  // without a video.
  Enter(QStringLiteral("http://nothing.example/x"));
  ASSERT_TRUE(world.RunUntil([&] { return ui::IsShown(ui::Find(popup.get(), u"ErrorRichStaEx").get()); }));
  EXPECT_EQ(Asked(), 2);
  RECT after{};
  window->GetWindowRect(&after);
  // The error line adds 20 to the window's height.
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 20);
  EXPECT_FALSE(ui::Screenshot(popup.get(), "media_video_input_error").isEmpty());
  // The same address again is not asked for.
  ASSERT_TRUE(ui::Key(ui::Find(popup.get(), u"InputEdit").get(), Qt::Key_Return));
  // Gives a request time to reach the server if one was sent; without it the unchanged count would
  // prove nothing.
  world.Settle();
  EXPECT_EQ(Asked(), 2);

  auto line = ui::Find(popup.get(), u"ErrorRichStaEx").As<ILWRichStatic>();
  SIZE size{};
  line->GetSize(&size);
  // A negative x means not found yet. The loop probes x = 1, 3, 5 and so on at half height until
  // the hit node is the one named Link, so the test does not depend on where the text places it.
  QPoint link(-1, -1);
  for (LONG x = 1; x < size.cx && link.x() < 0; x += 2) {
    std::u16string hit;
    if (line->HitTestNode(POINT{x, size.cy / 2}, &hit) == S_OK && hit == u"Link") link = QPoint(x, size.cy / 2);
  }
  ASSERT_GE(link.x(), 0);
  ASSERT_TRUE(ui::Click(line.get(), link));
  ASSERT_EQ(ears->links.size(), 1u);
  // The link hands over the address as it was typed, and the window then hides.
  EXPECT_EQ(ears->links[0], u"http://nothing.example/x");
  EXPECT_FALSE(window->IsShown());
}

TEST_F(VideoInputTest, AnAddressTheServerDoesNotKnowEndsInTheErrorLineToo) {
  // No row at all for this address, unlike the page without a video, yet the window behaves the
  // same: two requests, then the error line.
  Enter(QStringLiteral("http://unknown.example/y"));
  ASSERT_TRUE(world.RunUntil([&] { return ui::IsShown(ui::Find(popup.get(), u"ErrorRichStaEx").get()); }));
  EXPECT_EQ(Asked(), 2);
  EXPECT_TRUE(ears->videos.empty());
}

TEST_F(VideoInputTest, ATimeOutIsAFailureToo) {
  // Has to be in place before the address is entered. It names the same pair of numbers that Asked
  // counts.
  world.server().controls().Add({0x165, 0x105, server::ControlAction::kSilent, 0, 2});
  Enter(QString::fromStdU16String(kVideoPage));
  world.Settle();
  // Time has to run out twice, since a first failure is followed by a second request. The Settle
  // between the two steps lets that request go out before the clock moves again.
  world.Advance(std::chrono::seconds(61));
  world.Settle();
  world.Advance(std::chrono::seconds(61));
  // Unanswered requests end as failures: the error line comes instead of silence.
  ASSERT_TRUE(world.RunUntil([&] { return ui::IsShown(ui::Find(popup.get(), u"ErrorRichStaEx").get()); }));
  EXPECT_TRUE(ears->videos.empty());
  // After a failure the window stays open, in contrast to the success case.
  EXPECT_TRUE(window->IsShown());
}

// The editor's prompt carries the configured word and follows the configuration; the home window keeps its own.
TEST_F(VideoInputTest, TheEditorsPromptFollowsTheConfigurationAndTheHomeWindowKeepsItsOwn) {
  EXPECT_EQ(ui::ShownText(ui::Find(popup.get(), u"Prompt").get()), u"The address of a video page (from any site)");
  ComPtr<IHostServerConfigService> files = world.Service<IHostServerConfigService>();
  ASSERT_TRUE(files);
  constexpr std::string_view kNew =
      R"(<cfg><VideoInputWords><PromptWord word="a clip of the lake"/></VideoInputWords></cfg>)";
  constexpr DWORD kCommonFile = 1;
  ASSERT_EQ(files->ReplaceContent(kServerConfigCommon, kCommonFile, reinterpret_cast<const BYTE*>(kNew.data()),
                                  static_cast<DWORD>(kNew.size())),
            S_OK);
  // Checked straight after ReplaceContent, with no turn of the loop between: the open window takes
  // the new word during that call. Only the part in brackets changes.
  EXPECT_EQ(ui::ShownText(ui::Find(popup.get(), u"Prompt").get()), u"The address of a video page (a clip of the lake)");

  // Out of sight, so that the home window is the one that shows.
  ASSERT_EQ(videos->ShowVideoInputWnd(kCaller, RECT{}, FALSE, SkribShareVideo::EInputWnd), S_OK);
  ASSERT_EQ(videos->ShowVideoInputWnd(3, RECT{40, 40, 60, 60}, TRUE, SkribShareVideo::EHomeEmbed), S_OK);
  auto home_popup = ui::TopWindow(ILWPopupWindow::kIid);
  ASSERT_TRUE(home_popup);
  // This window was opened after the change and still shows a prompt without the configured word.
  EXPECT_EQ(ui::ShownText(ui::Find(home_popup.get(), u"Prompt").get()), u"Paste the address of a video page");
}

// However the window is hidden, its listeners hear it; a moved editor's window follows its anchor off the screen.
TEST_F(VideoInputTest, AHiddenWindowIsToldAndAMovedOneFollowsItsAnchorWithoutBounds) {
  RECT at{};
  window->GetWindowRect(&at);
  ASSERT_EQ(window->Move(kCaller, RECT{-300, 100, -276, 124}), S_OK);
  RECT moved{};
  window->GetWindowRect(&moved);
  // The anchor's left edge went from 100 to -300, so the window moves by the same 400.
  EXPECT_EQ(moved.left, at.left - 400) << "by the anchor's change, not kept on the screen";
  // The window's top lies 5 above the anchor's bottom edge, at 124 - 5 = 119. With a height of 60,
  // for example, its bottom would be 179.
  EXPECT_EQ(moved.bottom, 124 + (at.bottom - at.top) - 5);
  // A move under another caller's id is refused.
  EXPECT_EQ(window->Move(kCaller + 1, RECT{0, 0, 10, 10}), E_FAIL);

  // Moving, even off the screen, does not count as hiding.
  ASSERT_TRUE(ears->hidden.empty());
  ASSERT_EQ(videos->ShowVideoInputWnd(kCaller, RECT{}, FALSE, SkribShareVideo::EInputWnd), S_OK);
  ASSERT_EQ(ears->hidden.size(), 1u);
  EXPECT_EQ(ears->hidden[0], std::make_pair(kCaller, int{SkribShareVideo::EInputWnd}));
}

struct MenuEntry {
  std::u16string name;
  bool enabled;
  // Compares name and state together, so one EXPECT_EQ covers a whole entry.
  friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

TEST_F(VideoInputTest, TheEditsMenuOffersCutCopyPasteAndSelectAllByItsState) {
  auto edit = ui::Find(popup.get(), u"InputEdit");
  // Opens the edit's menu, notes its entries and then picks the one named by choose, or closes the
  // menu if choose is empty. The entries are read before the choice, so they show the state the
  // menu opened with.
  const auto menu = [&](std::u16string choose) {
    std::vector<MenuEntry> entries;
    // Queued before the right click, because it must run while the menu is open. It writes to
    // entries by reference, so it also has to run before this lambda returns.
    ui::Later([&entries, choose] {
      auto open = ui::TopWindow(ILWMenu::kIid).As<ILWMenu>();
      if (!open) return;
      DWORD n = 0;
      open->GetItemCount(&n);
      for (DWORD i = 0; i < n; ++i) {
        ComPtr<ILWMenuItem> item;
        open->GetItemAt(i, item.Put());
        MenuEntry e;
        item->GetName(&e.name);
        BOOL on = FALSE;
        item->IsEnabled(&on);
        e.enabled = on != FALSE;
        entries.push_back(e);
      }
      if (choose.empty()) {
        open->Close();
      } else {
        ui::ChooseMenuItem(choose);
      }
    });
    EXPECT_TRUE(ui::RightClick(edit.get()));
    ui::Idle();
    return entries;
  };
  const std::vector<MenuEntry> empty = menu({});
  ASSERT_EQ(empty.size(), 4u);
  EXPECT_EQ(empty[0], (MenuEntry{u"57635", false}));
  EXPECT_EQ(empty[1], (MenuEntry{u"57634", false}));
  // Compared by name alone, as this test puts nothing on the clipboard that would settle whether
  // Paste is enabled.
  EXPECT_EQ(empty[2].name, u"57637");
  EXPECT_EQ(empty[3], (MenuEntry{u"57642", false}));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("http://x.example")));
  EXPECT_EQ(menu(u"57642")[3], (MenuEntry{u"57642", true}));
  LONG start = -1, end = -1;
  edit.As<ILWRichEdit>()->GetSel(&start, &end);
  // All 16 characters of the typed address are selected.
  EXPECT_EQ(end - start, 16) << "Select all";
  // Cut works on the selection that the Select all step left behind, so the two steps cannot
  // change places.
  EXPECT_EQ(menu(u"57635")[0], (MenuEntry{u"57635", true}));
  EXPECT_EQ(ui::ShownText(edit.get()), u"") << "Cut";
}

TEST_F(VideoInputTest, TheHomeWindowGoesWhenTheMainPanelLeavesTheMicroblog) {
  ASSERT_EQ(videos->ShowVideoInputWnd(3, RECT{40, 40, 60, 60}, TRUE, SkribShareVideo::EHomeEmbed), S_OK);
  ComPtr<ILWControl> made;
  ASSERT_EQ(videos->GetVideoInputWnd(3, SkribShareVideo::EHomeEmbed, made.Put()), S_OK);
  // Each window answers its own interface only: the home one takes no address to parse.
  ComPtr<ISkribHomeEmbedVideoInputWnd> home = made.As<ISkribHomeEmbedVideoInputWnd>();
  ASSERT_TRUE(home);
  // The interfaces do not overlap, so a failed cast is enough to tell the two windows apart.
  EXPECT_FALSE(made.As<ISkribVideoInputWnd>());
  EXPECT_FALSE(window.As<ISkribHomeEmbedVideoInputWnd>());
  EXPECT_TRUE(home->IsShown());
  // The page change is raised by hand on every collected listener. The first page id leaves the
  // home window shown, the second hides it.
  for (const auto& listener : CollectExtensions<IActivePageEvt>()) {
    listener->OnActivePageChanged(CMVBSTR(u"{131ACFD0-56D6-4BEE-BC2E-56ED3FB8F03A}"));
  }
  EXPECT_TRUE(home->IsShown());
  for (const auto& listener : CollectExtensions<IActivePageEvt>()) listener->OnActivePageChanged(CMVBSTR(u"buddies"));
  EXPECT_FALSE(home->IsShown());
  ASSERT_FALSE(ears->hidden.empty());
  // The last event is the home window's, with its own id 3 and its own kind.
  EXPECT_EQ(ears->hidden.back(), std::make_pair(DWORD{3}, int{SkribShareVideo::EHomeEmbed}));
  EXPECT_TRUE(window->IsShown());  // the editor's window stays
}

}  // namespace
