/*
 * Runs a real picture control in a top-level window against the test server and checks loading, a
 * failed load, clicks, the context menu, hiding and commands that need a fresh download. The
 * fixture subscribes a relay that writes the ids of raised events into a list, which the tests
 * compare. Downloads make progress while the world is pumped, so a test starts one and then waits
 * for its outcome. Menu choices are queued before the right click, because the right click returns
 * after the menu has closed.
 */
#include "ui/items/api/picture_ctrl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <functional>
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
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/services/picture_viewer.h"
#include "src/media/media_fixture.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/items/api/share_resource_mgr.h"

namespace {

using media_test::BubbleSays;
using media_test::ForgetPicture;
using media_test::MakePicture;
using media_test::PictureGets;
using media_test::PublishPicture;

// Attach takes over the BSTR instead of copying it, so held frees it on return. The caller gets
// its own copy of the text and must not free b again.
std::u16string Take(BSTR b) {
  CMVBSTR held;
  held.Attach(b);
  return held.Str();
}

class PictureCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    window = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window->Create(nullptr, RECT{80, 80, 420, 340}, kWindowNormal), S_OK);
    picture = media_test::PlaceControl<ISKPictureCtrl>(window.get(), CLSID_SKPictureCtrl, POINT{16, 16});
    ASSERT_TRUE(picture);
    // The callback captures this fixture, so the relay must not deliver events once the fixture is
    // gone; TearDown resets it for that reason.
    relay = lw::MakeControlEventRelay([this](DWORD id, ILWElement*, IMVData*) {
      raised.push_back(id);
      return S_OK;
    });
    // Two ids are subscribed. An empty raised therefore means that neither a click nor a close was
    // reported, not that the control raised nothing at all.
    auto source = QueryAs<ILWControlEvents>(picture.get());
    source->AdviseEvent(kPictureClicked, relay.get());
    source->AdviseEvent(kPictureClosed, relay.get());
  }
  void TearDown() override {
    lw::ResetRelay(relay.get());
    CSkribImageLogicHelper::GetInstance()->Uninit();
    if (window) window->CloseWindow(FALSE);
  }
  ComPtr<ILWImageStatic> Image() { return ui::Find(picture.get(), u"imgThumbnail").As<ILWImageStatic>(); }
  std::u16string Tooltip() {
    std::u16string tip;
    ui::Find(picture.get(), u"imgThumbnail").As<ILWFrame>()->GetToolTip(&tip);
    return tip;
  }
  bool Downloading() { return ui::IsShown(ui::Find(picture.get(), u"ThumbnailDownloadingCtrl").get()); }
  // Waits until the picture shows the large picture of the server.
  bool ShowsLarge() {
    return world.RunUntil([&] {
      std::u16string image;
      Image()->GetImage(&image);
      return image.find(u"2000.") != std::u16string::npos;
    });
  }
  // The address, size and message id are set before Reload. Reload itself fetches nothing while
  // the window is hidden; the paint that ShowWindow and Idle bring about starts the download, so
  // callers still have to wait for the picture.
  void Load(const std::u16string& address) {
    picture->SetUrl(address.c_str());
    picture->SetPictureSize(200, 150);
    picture->SetMsgId(4343);
    picture->Reload();
    window->ShowWindow(kShowNormal);
    ui::Idle();
  }
  int Raised(DWORD id) const { return static_cast<int>(std::count(raised.begin(), raised.end(), id)); }

  support::TestWorld world;
  ComPtr<support::CReportLog> reports = com::Make<support::CReportLog>();
  ComPtr<ILWWindow> window;
  ComPtr<ISKPictureCtrl> picture;
  ComPtr<ILWControlEventListener> relay;
  std::vector<DWORD> raised;
};

TEST_F(PictureCtrlTest, AnUncachedPictureLoadsAtItsFirstPaint) {
  const std::u16string url = PublishPicture(world, MakePicture(400, 300, kCxFormatJpg, 0x3388DD));
  picture->SetUrl(url.c_str());
  picture->SetPictureSize(200, 150);
  picture->SetUserValue(7);
  ASSERT_EQ(picture->Reload(), S_OK);
  SIZE size{};
  picture->GetSize(&size);
  EXPECT_EQ(size.cx, 200);
  EXPECT_EQ(size.cy, 150);
  world.Settle();
  EXPECT_EQ(PictureGets(world, url, u"2000"), 0);  // nothing before it is drawn

  // The panel never grows past its limit.
  picture->SetPanelSize(300, 22);
  SIZE panel{};
  ui::Find(picture.get(), u"TopPanel").As<ILWFrame>()->GetSize(&panel);
  EXPECT_EQ(panel.cx, kPicturePanelMaxWidth);
  picture->SetPanelSize(200, 22);

  window->ShowWindow(kShowNormal);
  ui::Idle();
  // One idle pass has painted the control and started the download. Its answer is first waited for
  // in ShowsLarge, so the downloading child must still be visible here.
  EXPECT_EQ(reports->Count(u"0x8002002"), 1);
  EXPECT_TRUE(Downloading());
  ASSERT_TRUE(ShowsLarge());
  ui::Idle();
  // Paints after the first one must not ask again, so the server has seen exactly one request.
  EXPECT_EQ(PictureGets(world, url, u"2000"), 1);
  EXPECT_FALSE(Downloading());
  EXPECT_TRUE(Tooltip().empty());
  EXPECT_TRUE(raised.empty());

  // The frame follows the pointer.
  ASSERT_TRUE(ui::Hover(picture.get()));
  std::u16string frame;
  picture->GetBackgroundImage(&frame);
  EXPECT_EQ(frame, CShareResourceMgr::GetInstance().GetImageRef(27));
  ASSERT_TRUE(ui::Leave(picture.get()));
  picture->GetBackgroundImage(&frame);
  EXPECT_EQ(frame, CShareResourceMgr::GetInstance().GetImageRef(26));

  BSTR got = nullptr;
  // GetUrl hands over a BSTR that the caller owns, hence Take; a null out pointer is answered with
  // E_FAIL.
  ASSERT_EQ(picture->GetUrl(&got), S_OK);
  EXPECT_EQ(Take(got), url);
  EXPECT_EQ(picture->GetUrl(nullptr), E_FAIL);
  DWORD value = 0;
  picture->GetUserValue(&value);
  EXPECT_EQ(value, 7u);
  EXPECT_FALSE(ui::Screenshot(window.get(), "items_picture").isEmpty());
}

TEST_F(PictureCtrlTest, APictureTheServerLacksShowsTheFailure) {
  const std::u16string url = PublishPicture(world, MakePicture(40, 30, kCxFormatJpg));
  // The extra 9 makes an address that was not published, so the server has no picture to give.
  Load(url + u"9");
  ASSERT_TRUE(world.RunUntil([&] { return !Tooltip().empty(); }));
  EXPECT_EQ(Tooltip(), LoadPluginString(u"SKThumbnail_LoadingFailed"));
  EXPECT_FALSE(Downloading());
  // A failed load raises the closed event without any click on the close button, so a listener
  // can't tell the two apart by the id.
  EXPECT_EQ(Raised(kPictureClosed), 1);
  EXPECT_EQ(reports->Count(u"0x8002000"), 1);
}

TEST_F(PictureCtrlTest, ClicksAndTheCloseButtonRaiseTheirEvents) {
  const std::u16string url = PublishPicture(world, MakePicture(400, 300, kCxFormatJpg));
  Load(url);
  ASSERT_TRUE(ShowsLarge());
  ASSERT_TRUE(ui::Click(picture.get(), QPoint(100, 100)));
  EXPECT_EQ(raised, std::vector<DWORD>{kPictureClicked});

  raised.clear();
  ASSERT_TRUE(ui::Click(ui::Find(picture.get(), u"BtnClose").get()));
  EXPECT_EQ(raised, std::vector<DWORD>{kPictureClosed});
  EXPECT_EQ(reports->Count(u"0x8003142"), 1);
}

TEST_F(PictureCtrlTest, TheMenuCopiesTheLinkAndThePictureAndOpensAndSavesIt) {
  const std::u16string url = PublishPicture(world, MakePicture(400, 300, kCxFormatPng, 0x44AA66), u"p.png");
  Load(url);
  ASSERT_TRUE(ShowsLarge());
  DWORD count = 0;
  // Runs while the menu is open, inside the RightClick call below. That is why it may hold count
  // by reference, and count stays 0 if no menu came up.
  ui::Later([&] {
    auto menu = ui::TopWindow(ILWMenu::kIid).As<ILWMenu>();
    if (menu) menu->GetItemCount(&count);
    if (menu) menu->Close();
  });
  ui::RightClick(picture.get());
  EXPECT_EQ(count, 5u);

  ui::Later([] { ui::ChooseMenuItem(u"Menu_CopyLink"); });
  ui::RightClick(picture.get());
  std::u16string text;
  ASSERT_TRUE(Util::Clipboard::GetText(&text));
  EXPECT_EQ(text, url + u"/2000");

  // The large picture is the one shown: each command acts on it at once.
  std::u16string shown;
  Image()->GetImage(&shown);
  ui::Later([] { ui::ChooseMenuItem(u"Menu_CopyImage"); });
  ui::RightClick(picture.get());
  std::vector<std::u16string> files;
  ASSERT_TRUE(Util::Clipboard::GetFiles(&files));
  ASSERT_EQ(files.size(), 1u);
  // The clipboard holds a plain path, so the OSRoot: prefix is added for the helper. The size is
  // 400 by 300, the whole picture, not the 200 by 150 it is drawn at.
  EXPECT_EQ(media_test::PictureSize(u"OSRoot:" + files[0]), std::make_pair(DWORD{400}, DWORD{300}));

  ui::Later([] { ui::ChooseMenuItem(u"Menu_ViewSrcImage"); });
  ui::RightClick(picture.get());
  ComPtr<IHostPictureViewerWindow> viewer;
  ASSERT_EQ(world.Service<IHostPictureViewer>()->GetWindow(viewer.Put()), S_OK);
  BSTR opened = nullptr;
  viewer->GetShown(&opened, nullptr, nullptr);
  EXPECT_EQ(Take(opened), files[0]);
  EXPECT_EQ(reports->Count(u"0x8001ffe"), 1);
  viewer->Close();

  const QString folder = QString::fromStdU16String(FS::GetRootFolder(u"UserDataRoot:")) + "/kept";
  QDir().mkpath(folder);
  const QString target = folder + "/mine.png";
  // The dialog comes once the menu has closed.
  ui::Later([&] {
    ui::ChooseMenuItem(u"Menu_SaveAs");
    // The answer is retried until a file dialog exists, because AnswerFileDialog gives false while
    // there is none. target is held by reference and lives until the test ends.
    ui::LaterUntil([&] { return ui::AnswerFileDialog(target); });
  });
  ui::RightClick(picture.get());
  const std::u16string saved = u"OSRoot:" + target.toStdU16String();
  ASSERT_TRUE(world.RunUntil([&] { return FS::IsFileExist(saved.c_str()); }));
  EXPECT_EQ(media_test::PictureSize(saved), std::make_pair(DWORD{400}, DWORD{300}));
  EXPECT_EQ(GetFavorImagePath(), CMVStringW(folder.toStdU16String()));
  EXPECT_TRUE(raised.empty());  // nothing had to be fetched
}

TEST_F(PictureCtrlTest, HidingDuringTheDownloadStopsAndReloadStartsOver) {
  const std::u16string url = PublishPicture(world, MakePicture(400, 300, kCxFormatJpg));
  Load(url);
  ASSERT_TRUE(Downloading());
  std::u16string placeholder;
  Image()->GetImage(&placeholder);
  picture->SetHidden(TRUE);
  EXPECT_FALSE(Downloading());
  // Waiting for the request to reach the server makes the next check mean something: after Settle
  // the reply has had its chance to arrive, and the unchanged image shows that it was ignored
  // rather than late.
  ASSERT_TRUE(world.RunUntil([&] { return PictureGets(world, url, u"2000") == 1; }));
  world.Settle();
  ui::Idle();
  std::u16string image;
  Image()->GetImage(&image);
  EXPECT_EQ(image, placeholder);  // the finished download went unheard

  picture->SetHidden(FALSE);
  picture->Reload();
  ui::Idle();
  ASSERT_TRUE(ShowsLarge());
  ui::Idle();
  EXPECT_FALSE(Downloading());
  // Neither the stopped download nor the second one counts as a failure, so no closed event was
  // raised.
  EXPECT_TRUE(raised.empty());
}

TEST_F(PictureCtrlTest, ACommandWhosePictureTheServerNoLongerGivesShowsTheFailureBubble) {
  const std::u16string url = PublishPicture(world, MakePicture(400, 300, kCxFormatJpg, 0x886622));
  Load(url);
  ASSERT_TRUE(ShowsLarge());
  ui::Idle();
  // The cached picture is gone and the server refuses it: each command has to fetch it again.
  CMVStringW cached;
  ASSERT_EQ(CSkribImageLogicHelper::GetInstance()->QueryThumbnailPath(url.c_str(), SkribImage::DOWNLOAD_SIZE_2000,
                                                                      SkribImageHelper::EThumbnailDefault, cached),
            S_OK);
  // Both sources must go. With the local file left the command would find its picture at once, and
  // with the server still holding it the download would succeed.
  ASSERT_TRUE(FS::DeleteFileW(cached.c_str()));
  ForgetPicture(world, url);
  // A known text to compare at the end: a copy command that ran would have replaced it.
  Util::Clipboard::SetText(u"before");
  const std::u16string failed = LoadPluginString(u"SKThumbnail_LoadingFailed");
  for (const char16_t* command : {u"Menu_CopyImage", u"Menu_SaveAs"}) {
    raised.clear();
    const int asked = PictureGets(world, url, u"2000");
    ui::Later([command] { ui::ChooseMenuItem(command); });
    ui::RightClick(picture.get());
    ASSERT_TRUE(world.RunUntil([&] { return BubbleSays(failed); })) << QString::fromStdU16String(command).toStdString();
    EXPECT_GT(PictureGets(world, url, u"2000"), asked);
    EXPECT_FALSE(Downloading());
    EXPECT_EQ(raised, std::vector<DWORD>{kPictureClosed});
    EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWPopupTip::kIid).get(), "items_picture_command_failed").isEmpty());
    // Without hiding it, the next turn of the loop could take this turn's bubble for its own.
    BubbleTipMgr2::HideBubbleTip();
  }
  // Neither command ran.
  EXPECT_FALSE(ui::AnswerFileDialog(QString()));
  std::vector<std::u16string> files;
  EXPECT_FALSE(Util::Clipboard::GetFiles(&files) && !files.empty());
  std::u16string text;
  EXPECT_TRUE(Util::Clipboard::GetText(&text) && text == u"before");
}

}  // namespace
