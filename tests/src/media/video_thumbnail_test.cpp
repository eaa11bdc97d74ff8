/*
 * Tests the thumbnail control of a video in a message: loading its picture, what a click opens,
 * and its menu. The fixture places the control in a visible window and logs the reports it sends.
 * Addresses and sender are set before LoadThumbnail, which starts a download, uses a picture
 * already here, or shows the failed look at once. The tests tell these paths apart by the image
 * shown, the downloading mark and the report counts.
 */
#include "media/api/video_thumbnail_ctrl.h"

#include <gtest/gtest.h>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "core/api/singleton.h"
#include "platform/imaging/cx_image.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/services/contact.h"
#include "platform/services/video_player.h"
#include "src/media/media_fixture.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

// Two addresses that differ, so the opened one shows which way a click went: kReal while the
// player is ready, kPlayer when it is not.
constexpr char16_t kPlayer[] = u"http://video.example/page/42";
constexpr char16_t kReal[] = u"http://video.example/v/42.mp4";

class VideoThumbnailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    window = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window->Create(nullptr, RECT{80, 80, 300, 240}, kWindowNormal), S_OK);
    thumb = media_test::PlaceControl<ISKVideoThumbnailCtrl>(window.get(), CLSID_SKVideoThumbnailCtrl, POINT{20, 20});
    ASSERT_TRUE(thumb);
    window->ShowWindow(kShowNormal);
  }
  // Closes the window while the world still exists, as members are destroyed after TearDown.
  void TearDown() override { window->CloseWindow(FALSE); }

  // Counts the entries of the thumbnail's menu and closes it without choosing; the result is 0 if
  // no menu opened. The callback is queued first because it has to run while the menu is open, and
  // it must be done when RightClick returns, since count is read right after.
  DWORD MenuItems() {
    DWORD count = 0;
    ui::Later([&] {
      auto menu = ui::TopWindow(ILWMenu::kIid).As<ILWMenu>();
      if (menu) menu->GetItemCount(&count);
      if (menu) menu->Close();
    });
    ui::RightClick(thumb.get());
    return count;
  }

  support::TestWorld world;
  ComPtr<support::CReportLog> reports = com::Make<support::CReportLog>();
  ComPtr<ILWWindow> window;
  ComPtr<ISKVideoThumbnailCtrl> thumb;
};

TEST_F(VideoThumbnailTest, ThePictureComesAndAClickPlaysOrOpensThePage) {
  const std::u16string mini =
      media_test::PublishPicture(world, media_test::MakePicture(120, 90, kCxFormatJpg, 0x995522));
  thumb->SetMiniPicUrl(CMVBSTR(mini));
  thumb->SetPlayerUrl(CMVBSTR(kPlayer));
  thumb->SetRealUrl(CMVBSTR(kReal));
  thumb->SetTitle(CMVBSTR(u"A video"));
  thumb->SetSenderUin(10999);
  thumb->SetMsgId(77);
  EXPECT_EQ(thumb->LoadThumbnail(), S_OK);
  SIZE size{};
  thumb->GetSize(&size);
  EXPECT_EQ(size.cx, kVideoThumbWidth);
  EXPECT_EQ(size.cy, kVideoThumbHeight);
  // Counted once for the load that has to download. The second load at the end of this test does
  // not add to it.
  EXPECT_EQ(reports->Count(u"0x8002003"), 1);
  // The mark shows as the download starts; a turn of the loop may already bring the picture from the local server.
  EXPECT_TRUE(ui::IsShown(ui::Find(thumb.get(), u"ThumbnailDownloadingCtrl").get()));
  auto picture = ui::Find(thumb.get(), u"videoThumbnail").As<ILWImageStatic>();
  // The image path names the SkribVideo folder once the downloaded file has replaced the earlier
  // picture.
  ASSERT_TRUE(world.RunUntil([&] {
    std::u16string image;
    picture->GetImage(&image);
    return image.find(u"SkribVideo") != std::u16string::npos;
  }));
  // Lets the control finish its update before the mark is checked.
  ui::Idle();
  EXPECT_FALSE(ui::IsShown(ui::Find(thumb.get(), u"ThumbnailDownloadingCtrl").get()));
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_video_thumbnail").isEmpty());

  ASSERT_TRUE(ui::Click(thumb.get()));
  EXPECT_EQ(reports->Count(u"0x8001fff"), 1);
  ASSERT_FALSE(world.opened_urls().empty());
  EXPECT_EQ(world.opened_urls().back().url, kReal);

  // From here on the click falls back to the page, but it is reported just as before, so the count
  // goes to 2.
  Util::Core::GetSingleton<ISkribVideoPlayer>()->SetPlayerReady(FALSE);
  ASSERT_TRUE(ui::Click(thumb.get()));
  EXPECT_EQ(reports->Count(u"0x8001fff"), 2);
  EXPECT_EQ(world.opened_urls().back().url, kPlayer);

  // Loaded again, the picture is here at once.
  thumb->LoadThumbnail();
  EXPECT_EQ(reports->Count(u"0x8002003"), 1);
}

// No picture at all, or one of an address the host cannot fetch: the thumbnail does not wait for it.
TEST_F(VideoThumbnailTest, APictureThatCannotBeFetchedShowsTheFailedLookAtOnce) {
  thumb->SetPlayerUrl(CMVBSTR(kPlayer));
  auto picture = ui::Find(thumb.get(), u"videoThumbnail").As<ILWImageStatic>();
  // The first case has no picture address, the second one a scheme that is not fetched.
  for (const char16_t* mini : {u"", u"ftp://video.example/p.jpg"}) {
    // Copies the address character by character into a narrow string, which works because it is
    // plain ASCII.
    SCOPED_TRACE(std::string(mini, mini + std::char_traits<char16_t>::length(mini)));
    // The log runs through both passes, so each pass compares with the count at its own start.
    const int failed = reports->Count(u"0x8002001");
    thumb->SetMiniPicUrl(CMVBSTR(mini));
    // S_OK even though no picture can come; the failure shows in the image and in the report
    // instead.
    EXPECT_EQ(thumb->LoadThumbnail(), S_OK);
    ui::Idle();
    EXPECT_FALSE(ui::IsShown(ui::Find(thumb.get(), u"ThumbnailDownloadingCtrl").get()));
    std::u16string image;
    picture->GetImage(&image);
    EXPECT_NE(image.find(u"SKVideoLoadFailed"), std::u16string::npos);
    EXPECT_EQ(reports->Count(u"0x8002001"), failed + 1);
    // Stays 0 in both passes, because no download was started.
    EXPECT_EQ(reports->Count(u"0x8002003"), 0);
  }
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_video_thumbnail_failed").isEmpty());
}

TEST_F(VideoThumbnailTest, TheMenuOffersAReportOnlyForOthers) {
  // No picture was published at this address, so the load ends in failure; the menu is counted
  // after that.
  thumb->SetMiniPicUrl(CMVBSTR(media_test::FileServer(world) + u"/mblogpic/00000000000000000000000000000000"));
  thumb->SetPlayerUrl(CMVBSTR(kPlayer));
  thumb->SetSenderUin(10999);
  thumb->LoadThumbnail();
  ASSERT_TRUE(world.RunUntil([&] { return reports->Count(u"0x8002001") == 1; }));  // no picture to be had
  EXPECT_EQ(MenuItems(), 3u);
  // With the user as the sender, the menu has one entry fewer. The change takes effect without
  // loading again.
  thumb->SetSenderUin(Util::Contact::GetSelfUin());
  EXPECT_EQ(MenuItems(), 2u);
}

}  // namespace
