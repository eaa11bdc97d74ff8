#include "media/api/video_input.h"

#include <gtest/gtest.h>

#include <QString>

#include "core/api/events.h"
#include "platform/com/object.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/rich_static.h"
#include "platform/services/main_panel.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

constexpr char16_t kVideoPage[] = u"http://video.example/watch/7";
constexpr DWORD kCaller = 7;

class CVideoEars final : public com::Object<ISkribVideoInputEvt> {
 public:
  HRESULT OnVideoInputInfo(DWORD id, IMVData* video) override {
    videos.push_back({id, video});
    return S_OK;
  }
  HRESULT OnVideoInputInfoForCommonUrl(DWORD id, BSTR text) override {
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
    ASSERT_EQ(videos->ShowVideoInputWnd(kCaller, RECT{100, 100, 124, 124}, TRUE, SkribShareVideo::EInputWnd), S_OK);
    ASSERT_EQ(videos->GetVideoInputWnd(kCaller, SkribShareVideo::EInputWnd, window.Put()), S_OK);
    popup = ui::TopWindow(ILWPopupWindow::kIid);
    ASSERT_TRUE(popup);
  }
  void Enter(const QString& text) {
    auto edit = ui::Find(popup.get(), u"InputEdit");
    ASSERT_TRUE(ui::Type(edit.get(), text));
    ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  }
  int Asked() { return world.server().commands().RequestCount(0x165, 0x105); }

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
  EXPECT_EQ(at.left, 105);
  EXPECT_FALSE(ui::Screenshot(popup.get(), "media_video_input").isEmpty());
  Enter(QString::fromStdU16String(kVideoPage));
  ASSERT_TRUE(world.RunUntil([&] { return !ears->videos.empty(); }));
  EXPECT_EQ(Asked(), 1);
  EXPECT_EQ(ears->videos[0].first, kCaller);
  IMVData* video = ears->videos[0].second.get();
  EXPECT_EQ(video->GetCount(), 5u);
  EXPECT_EQ(video->Value(kVideoMiniPicUrl), u"http://video.example/p/7.jpg");
  EXPECT_EQ(video->Value(kVideoPlayerUrl), u"http://video.example/player/7");
  EXPECT_EQ(video->Value(kVideoTitle), u"Seven");
  EXPECT_EQ(video->Value(kVideoShortUrl), u"http://t.example/v7");
  ASSERT_EQ(ears->hidden.size(), 1u);
  EXPECT_EQ(ears->hidden[0], std::make_pair(kCaller, int{SkribShareVideo::EInputWnd}));
  ComPtr<ISkribVideoInputWnd> gone;
  EXPECT_EQ(videos->GetVideoInputWnd(kCaller, SkribShareVideo::EInputWnd, gone.Put()), E_FAIL);
}

TEST_F(VideoInputTest, NoVideoIsAskedOnceMoreThenTheErrorLineOffersALink) {
  RECT before{};
  window->GetWindowRect(&before);
  Enter(QStringLiteral("http://nothing.example/x"));
  ASSERT_TRUE(world.RunUntil([&] { return ui::IsShown(ui::Find(popup.get(), u"ErrorRichStaEx").get()); }));
  EXPECT_EQ(Asked(), 2);
  RECT after{};
  window->GetWindowRect(&after);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 20);
  EXPECT_FALSE(ui::Screenshot(popup.get(), "media_video_input_error").isEmpty());
  // The same address again is not asked for.
  ASSERT_TRUE(ui::Key(ui::Find(popup.get(), u"InputEdit").get(), Qt::Key_Return));
  world.Settle();
  EXPECT_EQ(Asked(), 2);

  auto line = ui::Find(popup.get(), u"ErrorRichStaEx").As<ILWRichStatic>();
  SIZE size{};
  line->GetSize(&size);
  QPoint link(-1, -1);
  for (LONG x = 1; x < size.cx && link.x() < 0; x += 2) {
    std::u16string hit;
    if (line->HitTestNode(POINT{x, size.cy / 2}, &hit) == S_OK && hit == u"Link") link = QPoint(x, size.cy / 2);
  }
  ASSERT_GE(link.x(), 0);
  ASSERT_TRUE(ui::Click(line.get(), link));
  ASSERT_EQ(ears->links.size(), 1u);
  EXPECT_EQ(ears->links[0], u"http://nothing.example/x");
  EXPECT_FALSE(window->IsShown());
}

TEST_F(VideoInputTest, ATimeOutIsAFailureToo) {
  world.server().controls().Add({0x165, 0x105, server::ControlAction::kSilent, 0, 2});
  Enter(QString::fromStdU16String(kVideoPage));
  world.Settle();
  world.Advance(std::chrono::seconds(61));
  world.Settle();
  world.Advance(std::chrono::seconds(61));
  // Unanswered requests end as failures: the error line comes instead of silence.
  ASSERT_TRUE(world.RunUntil([&] { return ui::IsShown(ui::Find(popup.get(), u"ErrorRichStaEx").get()); }));
  EXPECT_TRUE(ears->videos.empty());
  EXPECT_TRUE(window->IsShown());
}

TEST_F(VideoInputTest, TheHomeWindowGoesWhenTheMainPanelLeavesTheMicroblog) {
  ASSERT_EQ(videos->ShowVideoInputWnd(3, RECT{40, 40, 60, 60}, TRUE, SkribShareVideo::EHomeEmbed), S_OK);
  ComPtr<ISkribVideoInputWnd> home;
  ASSERT_EQ(videos->GetVideoInputWnd(3, SkribShareVideo::EHomeEmbed, home.Put()), S_OK);
  EXPECT_TRUE(home->IsShown());
  for (const auto& listener : CollectExtensions<IActivePageEvt>()) {
    listener->OnActivePageChanged(CMVBSTR(u"{131ACFD0-56D6-4BEE-BC2E-56ED3FB8F03A}"));
  }
  EXPECT_TRUE(home->IsShown());
  for (const auto& listener : CollectExtensions<IActivePageEvt>()) listener->OnActivePageChanged(CMVBSTR(u"buddies"));
  EXPECT_FALSE(home->IsShown());
  ASSERT_FALSE(ears->hidden.empty());
  EXPECT_EQ(ears->hidden.back(), std::make_pair(DWORD{3}, int{SkribShareVideo::EHomeEmbed}));
  EXPECT_TRUE(window->IsShown());  // the editor's window stays
}

}  // namespace
