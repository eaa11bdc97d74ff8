/*
 * Sends picture requests through the logic helper to the test server and checks the two ways an
 * outcome comes back: the callback handed over with the request, and the completion event that
 * subscribers receive. The tests of the hover preview and the viewer build on the same requests,
 * starting from ShowImage. Time in the preview tests is moved by hand with world.Advance, so the
 * delays can be checked to the millisecond. The helper is one shared instance, which the fixture
 * shuts down after each test so that requests and previews do not leak into the next.
 */
#include "media/api/image_logic_helper.h"

#include <gtest/gtest.h>

#include "media/api/image_preview_wnd.h"
#include "platform/imaging/cx_image.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/os/file_roots.h"
#include "platform/services/contact.h"
#include "platform/services/picture_viewer.h"
#include "src/media/media_fixture.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

using media_test::CCallbackRecorder;
using media_test::MakePicture;
using media_test::PublishPicture;
using SkribImage::DOWNLOAD_SIZE_120;
using SkribImage::DOWNLOAD_SIZE_2000;
using SkribImage::DOWNLOAD_SIZE_240;
using SkribImageHelper::EThumbnailDefault;
using SkribImageHelper::EThumbnailLoadFailed;

// Keeps the completion events in order of arrival. A null url or path is stored as an empty
// string, so the tests can compare them without a check.
class CLogicEvents final : public com::Object<ISkribImageLogicEvt> {
 public:
  HRESULT OnImageDownloadComplete(BYTE result, BSTR url, BYTE size, BSTR path) override {
    seen.push_back({result, url ? url : u"", size, path ? path : u""});
    return S_OK;
  }
  std::vector<media_test::DownloadEvent> seen;
  // Declared after seen on purpose: members are built in order and destroyed in reverse, so the
  // list exists for as long as events can arrive.
  Subscription subscription = Listen<ISkribImageLogicEvt>(this);
};

class ImageLogicTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::EnsureApp(); }
  // Runs before the fixture's members are destroyed, so the helper lets go of its state while the
  // world is still there.
  void TearDown() override { helper->Uninit(); }

  support::TestWorld world;
  CSkribImageLogicHelper* helper = CSkribImageLogicHelper::GetInstance();
  ComPtr<CLogicEvents> events = com::Make<CLogicEvents>();
};

TEST_F(ImageLogicTest, OnlyTheLatestCallerOfASlotIsAnswered) {
  const std::u16string url = PublishPicture(world, MakePicture(300, 200, kCxFormatJpg));
  auto first = com::Make<CCallbackRecorder>();
  auto second = com::Make<CCallbackRecorder>();
  auto large = com::Make<CCallbackRecorder>();
  CMVStringW path;
  // S_FALSE means that the picture is still to come: path holds the stock picture for the meantime
  // and the callback brings the real one.
  EXPECT_EQ(helper->GetThumbnailPath(url.c_str(), DOWNLOAD_SIZE_240, EThumbnailDefault, path, first.get()), S_FALSE);
  EXPECT_NE(path.find(u"ThumbnailDefault.gft"), std::u16string::npos);
  // 240 and 120 share the small slot: the later request wins.
  EXPECT_EQ(helper->GetThumbnailPath(url.c_str(), DOWNLOAD_SIZE_120, EThumbnailDefault, path, second.get()), S_FALSE);
  EXPECT_EQ(helper->GetThumbnailPath(url.c_str(), DOWNLOAD_SIZE_2000, EThumbnailDefault, path, large.get()), S_FALSE);
  // Three sizes were asked for, so three completion events come, although just two of the callers
  // are answered.
  ASSERT_TRUE(world.RunUntil([&] { return events->seen.size() >= 3; }));
  // Lets late work finish, so that a wrong answer to the first caller would have shown up before
  // the check for none.
  world.Settle();
  EXPECT_TRUE(first->calls.empty());
  ASSERT_EQ(second->calls.size(), 1u);  // the slot completed with the first size that arrived
  ASSERT_EQ(large->calls.size(), 1u);
  EXPECT_EQ(large->calls[0].result, CALLBACK_RESULT_SUCCEED);
  IMVData* record = large->calls[0].data.get();
  EXPECT_EQ(record->Value(kLogicImageUrl), url);
  EXPECT_EQ(record->Value(kLogicImageSize), DOWNLOAD_SIZE_2000);
  EXPECT_EQ(record->Value(kLogicResult), kImageDownloadOk);
  EXPECT_EQ(record->Value(kLogicType), kLogicCallBackOnly);
  EXPECT_EQ(media_test::PictureSize(record->Value(kLogicImagePath)), std::make_pair(DWORD{300}, DWORD{200}));

  // The file is in the cache now, so a query finds it without a callback.
  EXPECT_EQ(helper->QueryThumbnailPath(url.c_str(), DOWNLOAD_SIZE_2000, EThumbnailDefault, path), S_OK);
  // For a picture that is not cached, a default type outside the known ones leaves the path empty
  // instead of naming a stock picture.
  EXPECT_EQ(helper->QueryThumbnailPath(u"http://cdn/none", DOWNLOAD_SIZE_240,
                                       static_cast<SkribImageHelper::ThumbnailDefType>(5), path),
            S_FALSE);
  EXPECT_EQ(path, CMVStringW());
}

TEST_F(ImageLogicTest, RefusedRequestsGiveTheLoadFailedPicture) {
  CMVStringW path;
  EXPECT_EQ(helper->GetThumbnailPath(u"", DOWNLOAD_SIZE_240, EThumbnailDefault, path, nullptr), E_FAIL);
  EXPECT_NE(path.find(u"ThumbnailLoadFailed.gft"), std::u16string::npos);
  EXPECT_EQ(helper->QueryThumbnailPath(u"http://cdn/x", SkribImage::DOWNLOAD_SIZE_0, EThumbnailDefault, path), E_FAIL);
  EXPECT_EQ(helper->ShowImage(0, 0, u"http://cdn/x", SkribImage::DOWNLOAD_SIZE_RAW, nullptr), E_INVALIDARG);
  // Going offline comes last because it changes the answer: the same kind of request with a valid
  // URL and size is now refused with E_FAIL at once, instead of being started.
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  EXPECT_EQ(helper->GetThumbnailPath(u"http://cdn/x", DOWNLOAD_SIZE_240, EThumbnailLoadFailed, path, nullptr), E_FAIL);
  EXPECT_EQ(helper->ShowImage(0, 0, u"http://cdn/x", DOWNLOAD_SIZE_240, nullptr), E_FAIL);
}

// A picture the server does not have, and one whose download cannot even start: the caller hears of both.
TEST_F(ImageLogicTest, AFailedDownloadGivesTheCannotViewPicture) {
  const std::u16string missing = media_test::FileServer(world) + u"/mblogpic/ffffffffffffffffffffffffffffffff";
  const std::u16string unstartable = u"ftp://127.0.0.1/mblogpic/eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee";
  for (const std::u16string& url : {missing, unstartable}) {
    SCOPED_TRACE(QString::fromStdU16String(url).toStdString());
    // Both URLs share one recorder, so it is emptied to let the count of one event hold for each
    // of them.
    events->seen.clear();
    auto key = com::Make<CCallbackRecorder>();
    CMVStringW path;
    // Even the URL whose download cannot start gives S_FALSE here; the failure reaches the caller
    // through the callback.
    EXPECT_EQ(helper->GetThumbnailPath(url.c_str(), DOWNLOAD_SIZE_240, EThumbnailDefault, path, key.get()), S_FALSE);
    ASSERT_TRUE(world.RunUntil([&] { return !key->calls.empty(); }));
    // The callback's own result says that an answer came, not that there is a picture. Whether the
    // download worked stands in kLogicResult of the record.
    EXPECT_EQ(key->calls[0].result, CALLBACK_RESULT_SUCCEED);
    EXPECT_EQ(key->calls[0].data->Value(kLogicResult), kImageDownloadFailed);
    EXPECT_NE(key->calls[0].data->Value(kLogicImagePath).find(u"unlook.png"), std::u16string::npos);
    ASSERT_EQ(events->seen.size(), 1u);
    EXPECT_EQ(events->seen[0].result, kImageDownloadFailed);
    EXPECT_EQ(events->seen[0].url, url);
  }
}

TEST_F(ImageLogicTest, AHoveredPictureShowsItsPreviewAndAClickOpensTheViewer) {
  const std::u16string url = PublishPicture(world, MakePicture(300, 200, kCxFormatJpg, 0xCC5533));
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{60, 60, 360, 260}, kWindowNormal), S_OK);
  auto anchor = Util::LW::Create<ILWImageStatic>();
  window->AddChild(anchor.get());
  anchor->SetWindowPos(20, 20, 124, 84);
  window->ShowWindow(kShowNormal);
  // The pointer has to rest on the anchor first, since the preview is shown for a hovered picture
  // and closes once the pointer is elsewhere.
  ASSERT_TRUE(ui::Hover(anchor.get()));

  helper->SetPreviewAnchor(7, 0, anchor.get());
  // ShowImage answers 1 when the picture must be downloaded first and 0 when it is cached.
  EXPECT_EQ(helper->ShowImage(5, 0, url.c_str(), DOWNLOAD_SIZE_240, nullptr), 1);  // fetched first
  ASSERT_TRUE(world.RunUntil([&] { return !events->seen.empty(); }));
  ISkribImagePreviewWnd* preview = helper->preview();
  ASSERT_TRUE(preview);
  // Stops one millisecond short of the 400 ms delay, so the next step of 1 ms pins the exact
  // moment at which the preview appears.
  world.Advance(std::chrono::milliseconds(399));
  EXPECT_FALSE(preview->IsPopupVisible());
  world.Advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(preview->IsPopupVisible());
  RECT popup{}, below{};
  preview->GetPopupRect(&popup);
  anchor->GetRect(&below);
  EXPECT_EQ(popup.right - popup.left, kPreviewWidth);
  EXPECT_EQ(popup.bottom - popup.top, kPreviewHeight);
  // The preview hangs directly under the anchor with no gap, its left edge 6 pixels further left.
  EXPECT_EQ(popup.left, below.left - 6);
  EXPECT_EQ(popup.top, below.bottom);
  auto shown = ui::TopWindow(ILWPopupWindow::kIid);
  ASSERT_TRUE(shown);
  EXPECT_FALSE(ui::Screenshot(shown.get(), "media_image_preview").isEmpty());

  // The pointer may go down onto the preview; the large picture is fetched, then shown.
  auto picture = ui::Find(shown.get(), u"ImageSta");
  ASSERT_TRUE(ui::Hover(picture.get()));
  // The same 200 ms close the preview when the pointer has left both; over the preview itself it
  // must survive them.
  world.Advance(std::chrono::milliseconds(200));
  ASSERT_TRUE(helper->preview());
  ASSERT_TRUE(ui::Click(picture.get()));
  // The first event was the 240 size; the second is the large picture that the click asked for.
  ASSERT_TRUE(world.RunUntil([&] { return events->seen.size() >= 2; }));
  world.Settle();
  EXPECT_FALSE(helper->preview());
  ComPtr<IHostPictureViewerWindow> viewer;
  ASSERT_EQ(world.Service<IHostPictureViewer>()->GetWindow(viewer.Put()), S_OK);
  BSTR path = nullptr;
  viewer->GetShown(&path, nullptr, nullptr);
  // The viewer reports a plain host path, and the OSRoot prefix turns it into a path that
  // PictureSize can open.
  EXPECT_EQ(media_test::PictureSize(u"OSRoot:" + std::u16string(path)), std::make_pair(DWORD{300}, DWORD{200}));
  SysFreeString(path);
  // Closed before the screenshot so that the top window is the viewer and not the window with the
  // anchor.
  window->CloseWindow(FALSE);
  EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWWindow::kIid).get(), "media_viewer_large_picture").isEmpty());
}

// The large picture asked for by a click could not be had: the viewer shows that it cannot be viewed.
TEST_F(ImageLogicTest, ALargePictureThatFailsShowsTheCannotViewPictureInTheViewer) {
  const std::u16string missing = media_test::FileServer(world) + u"/mblogpic/cccccccccccccccccccccccccccccccc";
  std::u16string box_text;
  bool done = false;
  // Watches for the error box until the viewer has had its answer.
  ui::LaterUntil([&] {
    if (auto box = ui::TopWindow(ISkribMessageBoxEx::kIid)) {
      box_text = ui::ShownText(ui::Find(box.get(), u"Text").get());
      ui::AnswerDialog(u"OK");
    }
    return done;
  });
  EXPECT_EQ(helper->ShowImage(0, 0, missing.c_str(), DOWNLOAD_SIZE_2000, nullptr), 1);
  ASSERT_TRUE(world.RunUntil([&] { return !events->seen.empty(); }));
  world.Settle();
  done = true;
  ui::Idle();
  // Still empty, so no error box came up at any time while the watcher was looking.
  EXPECT_EQ(box_text, u"");
  ComPtr<IHostPictureViewerWindow> viewer;
  ASSERT_EQ(world.Service<IHostPictureViewer>()->GetWindow(viewer.Put()), S_OK);
  CMVBSTR path;
  viewer->GetShown(&path, nullptr, nullptr);
  EXPECT_TRUE(path.Str().ends_with(u"unlook.png")) << QString::fromStdU16String(path.Str()).toStdString();
  // The skin's own picture is no file of the user's: its name means nothing to them.
  ComPtr<ILWWindow> window = ui::WindowWith(u"Caption");
  ASSERT_TRUE(window);
  EXPECT_EQ(ui::ShownText(ui::Find(window.get(), u"Caption").get()), u"Picture");
  // Starts as TRUE, the opposite of what is expected, so a call that wrote nothing would fail the
  // check.
  BOOL editable = TRUE;
  QueryAs<ILWFrame>(ui::Find(window.get(), u"Edit").get())->IsEnabled(&editable);
  EXPECT_FALSE(editable) << "there is nothing of the user's to edit";
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_viewer_cannot_view").isEmpty());
}

TEST_F(ImageLogicTest, ThePreviewClosesWhenThePointerLeaves) {
  // Puts the picture where the cache looks for size 240 of the URL used below: the path after the
  // host, x/y, and then the size as file name. ShowImage therefore has nothing to download.
  media_test::WriteHostFile(u"UserDataImage:Skrib\\x/y/240.png", MakePicture(50, 50, kCxFormatPng));
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{60, 60, 360, 260}, kWindowNormal), S_OK);
  auto anchor = Util::LW::Create<ILWImageStatic>();
  window->AddChild(anchor.get());
  anchor->SetWindowPos(20, 20, 60, 40);
  window->ShowWindow(kShowNormal);
  ASSERT_TRUE(ui::Hover(anchor.get()));
  helper->SetPreviewAnchor(1, 0, anchor.get());
  EXPECT_EQ(helper->ShowImage(0, 0, u"http://cdn.example/x/y", DOWNLOAD_SIZE_240, nullptr), 0);  // cached
  world.Advance(std::chrono::milliseconds(400));
  ASSERT_TRUE(helper->preview() && helper->preview()->IsPopupVisible());
  // This point is still inside the 300 by 200 window but well away from the anchor, so the pointer
  // leaves the picture without entering the preview.
  ASSERT_TRUE(ui::Hover(window.get(), QPoint(250, 180)));
  world.Advance(std::chrono::milliseconds(200));
  EXPECT_FALSE(helper->preview());
  window->CloseWindow(FALSE);
}

}  // namespace
