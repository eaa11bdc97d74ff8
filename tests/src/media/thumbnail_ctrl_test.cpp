#include "media/api/thumbnail_ctrl.h"

#include <gtest/gtest.h>

#include <QDir>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "media/api/image_helper.h"
#include "media/api/image_logic_helper.h"
#include "platform/imaging/cx_image.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/clipboard.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/services/contact.h"
#include "platform/services/picture_viewer.h"
#include "src/media/media_fixture.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

using media_test::BubbleSays;
using media_test::ForgetPicture;
using media_test::MakePicture;
using media_test::PictureGets;
using media_test::PublishPicture;

TEST(ThumbnailSizeTest, PicturesFitTheLongestEdge) {
  const struct {
    DWORD edge, w, h;
    LONG cx, cy;
  } cases[] = {{120, 1000, 100, 120, 24}, {120, 500, 100, 120, 24}, {120, 300, 200, 120, 80},
               {120, 100, 90, 100, 90},   {120, 10, 10, 24, 24},    {20, 10, 10, 20, 20},
               {120, 100, 800, 24, 120},  {210, 420, 420, 210, 210}};
  for (const auto& c : cases) {
    const SIZE s = ThumbnailDisplaySize(c.edge, c.w, c.h);
    EXPECT_EQ(s.cx, c.cx) << c.w << "x" << c.h;
    EXPECT_EQ(s.cy, c.cy) << c.w << "x" << c.h;
  }
}

class ThumbnailCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    window = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window->Create(nullptr, RECT{80, 80, 380, 280}, kWindowNormal), S_OK);
    thumb = media_test::PlaceControl<ISKThumbnailCtrl>(window.get(), CLSID_SKThumbnailCtrl, POINT{16, 16});
    ASSERT_TRUE(thumb);
  }
  void TearDown() override {
    CSkribImageLogicHelper::GetInstance()->Uninit();
    if (window) window->CloseWindow(FALSE);
  }
  // A message picture shown and loaded.
  void ShowLoaded(const std::u16string& url, DWORD author) {
    thumb->SetImageUrl(CMVBSTR(url));
    thumb->SetImageSize(300, 200);
    thumb->SetMsgId(4242);
    thumb->SetAuthorUin(author);
    thumb->ShowThumbnail(kThumbnailEdge);
    window->ShowWindow(kShowNormal);
    ui::Idle();
    ASSERT_TRUE(world.RunUntil([&] {
      std::u16string tip;
      ui::Find(thumb.get(), u"imgThumbnail").As<ILWFrame>()->GetToolTip(&tip);
      return !tip.empty();
    }));
  }
  DWORD MenuItems(DWORD author) {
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
  ComPtr<ISKThumbnailCtrl> thumb;
};

TEST_F(ThumbnailCtrlTest, AnUncachedPictureIsFetchedAtItsFirstPaint) {
  const std::u16string url = PublishPicture(world, MakePicture(300, 200, kCxFormatJpg, 0x3388DD));
  thumb->SetImageUrl(CMVBSTR(url));
  thumb->SetImageSize(300, 200);
  thumb->ShowThumbnail(kThumbnailEdge);
  SIZE size{};
  thumb->GetSize(&size);
  EXPECT_EQ(size.cx, 124);
  EXPECT_EQ(size.cy, 84);
  EXPECT_TRUE(ui::IsShown(ui::Find(thumb.get(), u"ThumbnailDownloadingCtrl").get()) ==
              false);  // not yet in a shown window
  world.Settle();
  EXPECT_EQ(PictureGets(world, url, u"240"), 0);  // nothing before it is drawn

  window->ShowWindow(kShowNormal);
  ui::Idle();
  EXPECT_EQ(reports->Count(u"0x8002002"), 1);
  EXPECT_TRUE(ui::IsShown(ui::Find(thumb.get(), u"ThumbnailDownloadingCtrl").get()));
  auto picture = ui::Find(thumb.get(), u"imgThumbnail").As<ILWImageStatic>();
  ASSERT_TRUE(world.RunUntil([&] {
    std::u16string image;
    picture->GetImage(&image);
    return image.find(u"240.jpg") != std::u16string::npos;
  }));
  ui::Idle();
  EXPECT_EQ(PictureGets(world, url, u"240"), 1);
  EXPECT_FALSE(ui::IsShown(ui::Find(thumb.get(), u"ThumbnailDownloadingCtrl").get()));
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_thumbnail").isEmpty());
}

TEST_F(ThumbnailCtrlTest, APictureWhoseDownloadCannotStartEndsInTheFailedLook) {
  thumb->SetImageUrl(CMVBSTR(u"ftp://127.0.0.1/mblogpic/dddddddddddddddddddddddddddddddd"));
  thumb->SetImageSize(300, 200);
  thumb->ShowThumbnail(kThumbnailEdge);
  window->ShowWindow(kShowNormal);
  ui::Idle();
  auto picture = ui::Find(thumb.get(), u"imgThumbnail").As<ILWFrame>();
  const std::u16string failed = LoadPluginString(u"SKThumbnail_LoadingFailed");
  ASSERT_TRUE(world.RunUntil([&] {
    std::u16string tip;
    picture->GetToolTip(&tip);
    return tip == failed;
  }));
  ui::Idle();
  EXPECT_FALSE(ui::IsShown(ui::Find(thumb.get(), u"ThumbnailDownloadingCtrl").get()));
  EXPECT_EQ(reports->Count(u"0x8002000"), 1);
}

TEST_F(ThumbnailCtrlTest, TheMenuCopiesTheLinkAndSavesThePicture) {
  const std::u16string url = PublishPicture(world, MakePicture(300, 200, kCxFormatPng, 0x44AA66), u"t.png");
  ShowLoaded(url, 10999);
  EXPECT_EQ(MenuItems(10999), 5u);

  ui::Later([] { ui::ChooseMenuItem(u"Menu_CopyLink"); });
  ui::RightClick(thumb.get());
  std::u16string text;
  ASSERT_TRUE(Util::Clipboard::GetText(&text));
  EXPECT_EQ(text, url + u"/2000");

  // Save As needs the large picture first; the dialog offers the remembered folder.
  const QString folder = QString::fromStdU16String(FS::GetRootFolder(u"UserDataRoot:")) + "/saved";
  QDir().mkpath(folder);
  const QString target = folder + "/mine.png";
  // The dialog comes once the large picture is there.
  ui::Later([&] {
    ui::ChooseMenuItem(u"Menu_SaveAs");
    ui::LaterUntil([&] { return ui::AnswerFileDialog(target); });
  });
  ui::RightClick(thumb.get());
  ASSERT_TRUE(world.RunUntil([&] { return FS::IsFileExist((u"OSRoot:" + target.toStdU16String()).c_str()); }));
  EXPECT_EQ(media_test::PictureSize(u"OSRoot:" + target.toStdU16String()), std::make_pair(DWORD{300}, DWORD{200}));
  EXPECT_EQ(GetFavorImagePath(), CMVStringW(folder.toStdU16String()));
}

TEST_F(ThumbnailCtrlTest, OwnMessagesHaveNoReportAndOfflineNothingIsDone) {
  const std::u16string url = PublishPicture(world, MakePicture(300, 200, kCxFormatJpg));
  ShowLoaded(url, Util::Contact::GetSelfUin());
  EXPECT_EQ(MenuItems(0), 4u);

  // Gone offline while the menu was open: the load-failed picture is neither copied nor saved.
  Util::Clipboard::SetText(u"before");
  ui::Later([] {
    Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
    ui::ChooseMenuItem(u"Menu_CopyImage");
  });
  ui::RightClick(thumb.get());
  std::vector<std::u16string> files;
  EXPECT_FALSE(Util::Clipboard::GetFiles(&files) && !files.empty());
  EXPECT_EQ(MenuItems(0), 0u);  // offline: no menu
}

TEST_F(ThumbnailCtrlTest, AClickOpensTheViewerOnTheMessage) {
  const std::u16string url = PublishPicture(world, MakePicture(300, 200, kCxFormatJpg));
  ShowLoaded(url, 10999);
  thumb->SetViewerMsgId(0);
  ASSERT_TRUE(ui::Click(thumb.get()));
  ComPtr<IHostPictureViewerWindow> viewer;
  ASSERT_EQ(world.Service<IHostPictureViewer>()->GetWindow(viewer.Put()), S_OK);
  UINT64 id = 0;
  viewer->GetShown(nullptr, &id, nullptr);
  EXPECT_EQ(id, 4242u);
  EXPECT_EQ(reports->Count(u"0x8001ffe"), 1);
  EXPECT_NE(world.LogText().find("report 134230707 4005 9 8 0 0 0 0 1"), std::string::npos);
}

TEST_F(ThumbnailCtrlTest, ALargePictureTheServerRefusesShowsTheFailureBubbleInsteadOfTheCommand) {
  const std::u16string url = PublishPicture(world, MakePicture(300, 200, kCxFormatJpg, 0xAA4433));
  ShowLoaded(url, 10999);
  ForgetPicture(world, url);
  Util::Clipboard::SetText(u"before");
  const std::u16string failed = LoadPluginString(u"SKThumbnail_LoadingFailed");
  for (const char16_t* command : {u"Menu_SaveAs", u"Menu_CopyImage"}) {
    const int asked = PictureGets(world, url, u"2000");
    ui::Later([command] { ui::ChooseMenuItem(command); });
    ui::RightClick(thumb.get());
    ASSERT_TRUE(world.RunUntil([&] { return BubbleSays(failed); })) << QString::fromStdU16String(command).toStdString();
    EXPECT_GT(PictureGets(world, url, u"2000"), asked);
    EXPECT_FALSE(ui::IsShown(ui::Find(thumb.get(), u"ThumbnailDownloadingCtrl").get()));
    EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWPopupTip::kIid).get(), "media_thumbnail_command_failed").isEmpty());
    BubbleTipMgr2::HideBubbleTip();
  }
  // Neither command ran, and the picture is still there to be asked again.
  EXPECT_FALSE(ui::AnswerFileDialog(QString()));
  std::vector<std::u16string> files;
  EXPECT_FALSE(Util::Clipboard::GetFiles(&files) && !files.empty());
  std::u16string text;
  EXPECT_TRUE(Util::Clipboard::GetText(&text) && text == u"before");
  EXPECT_EQ(MenuItems(10999), 5u);
}

}  // namespace
