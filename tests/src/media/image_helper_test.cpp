/*
 * Calls the image helper on real files and compares its verdicts, thumbnails and windows with
 * fixed expectations. The tests write their pictures below UserDataRoot, in a subfolder per test,
 * so their names do not collide. The fixture's world supplies the host folders and services, and
 * the UI application exists before a test body runs. The save folder test works on a directory
 * instead, and the viewer test reads its result back from the host's picture viewer service.
 */
#include "media/api/image_helper.h"

#include <gtest/gtest.h>

#include "platform/imaging/cx_image.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/services/picture_viewer.h"
#include "src/media/media_fixture.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

using media_test::MakePicture;
using media_test::PictureSize;
using media_test::WriteHostFile;

class ImageHelperTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::EnsureApp(); }
  support::TestWorld world;
};

TEST_F(ImageHelperTest, OnlySmallPicturesOfTheFourKindsMayBeUploaded) {
  std::vector<BYTE> exact = MakePicture(64, 64, kCxFormatJpg);
  exact.resize(SkribImageHelper::kMaxUploadBytes, 0);  // a decoder stops at the picture's end
  std::vector<BYTE> over = exact;
  // One byte past the limit turns the verdict from EUploadOK to EUploadTooLarge, so
  // kMaxUploadBytes itself is still accepted.
  over.push_back(0);
  const struct {
    const char16_t* path;
    std::vector<BYTE> bytes;
    SkribImageHelper::UploadState state;
  } cases[] = {
      {u"UserDataRoot:j/exact.jpg", exact, SkribImageHelper::EUploadOK},
      {u"UserDataRoot:j/over.jpg", over, SkribImageHelper::EUploadTooLarge},
      {u"UserDataRoot:j/empty.jpg", {}, SkribImageHelper::EUploadEmpty},
      {u"UserDataRoot:j/text.png", {'n', 'o', 'p', 'e'}, SkribImageHelper::EUploadBadType},
      {u"UserDataRoot:j/tiff.tif", {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0}, SkribImageHelper::EUploadBadType},
  };
  for (const auto& c : cases) {
    WriteHostFile(c.path, c.bytes);
    // The label takes the first 20 characters of the path, so a path in this table must have at
    // least that many; the shortest, the one of text.png, has 23.
    EXPECT_EQ(SkribImageHelper::JudgeImage(c.path), c.state) << std::string(c.path, c.path + 20);
  }
  // A file that does not exist is judged as a bad type, not as an empty file.
  EXPECT_EQ(SkribImageHelper::JudgeImage(u"UserDataRoot:j/none.jpg"), SkribImageHelper::EUploadBadType);
  // An accepted picture has its thumbnail already.
  EXPECT_TRUE(FS::IsFileExist(GetThumbnailCachePath(u"UserDataRoot:j/exact.jpg", FALSE).c_str()));
}

TEST_F(ImageHelperTest, OnlyStillPicturesWellInsideTheScreenMayBeEdited) {
  WriteHostFile(u"UserDataRoot:e/small.jpg", MakePicture(40, 30, kCxFormatJpg));
  WriteHostFile(u"UserDataRoot:e/wide.png", MakePicture(4000, 20, kCxFormatPng));
  WriteHostFile(u"UserDataRoot:e/junk.jpg", {'x'});
  // The answer 0 lets a picture be edited. A name ending in gif, in whatever case, gives 1 even
  // without a file, while a missing jpg gives 2; a picture that is too wide or cannot be decoded
  // also gives 1.
  const struct {
    const char16_t* path;
    int want;
  } cases[] = {
      {u"UserDataRoot:e/small.jpg", 0}, {u"UserDataRoot:e/missing.GiF", 1}, {u"UserDataRoot:e/wide.png", 1},
      {u"UserDataRoot:e/junk.jpg", 1},  {u"UserDataRoot:e/missing.jpg", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(SkribImageHelper::IsGif(c.path), c.want);
}

TEST_F(ImageHelperTest, ThumbnailsAreCutAroundTheCentreAndReducedToTheBox) {
  const struct {
    DWORD w, h;
    BOOL small;
    DWORD tw, th;
  } cases[] = {{1000, 500, FALSE, 120, 120}, {100, 75, TRUE, 80, 60}, {40, 30, TRUE, 40, 30}, {60, 100, FALSE, 60, 60}};
  int n = 0;
  for (const auto& c : cases) {
    // The names run from a.png to d.png. n is raised here, before it is used for the colour below,
    // so the colours start at 0x100000.
    const std::u16string path = u"UserDataRoot:t/" + std::u16string(1, u'a' + n++) + u".png";
    // Each picture differs in content, so each has a thumbnail of its own.
    WriteHostFile(path, MakePicture(c.w, c.h, kCxFormatPng, 0x100000 * n));
    const CMVStringW thumb = LoadImageFile(path, c.small);
    ASSERT_FALSE(thumb.empty());
    EXPECT_EQ(PictureSize(thumb), std::make_pair(c.tw, c.th)) << c.w << "x" << c.h;
    EXPECT_EQ(LoadImageFile(path, c.small), thumb);  // made once
  }
  WriteHostFile(u"UserDataRoot:t/junk.png", {'x'});
  EXPECT_EQ(LoadImageFile(u"UserDataRoot:t/junk.png", FALSE), CMVStringW());
}

TEST_F(ImageHelperTest, TheSaveFolderIsRememberedAndMustExist) {
  const CMVStringW fallback = GetFavorImagePath();
  EXPECT_FALSE(fallback.empty());
  const std::u16string folder = FS::GetRootFolder(u"UserDataRoot:") + u"/saved";
  ASSERT_TRUE(FS::CreateDirectoryW(u"UserDataRoot:saved"));
  SetFavorImagePath(CMVStringW(folder + u"/a.jpg"));
  EXPECT_EQ(GetFavorImagePath(), CMVStringW(folder));
  // The parent folder "gone" was not created, so the getter answers the default again and not the
  // folder saved before it.
  SetFavorImagePath(CMVStringW(folder + u"/gone/a.jpg"));
  EXPECT_EQ(GetFavorImagePath(), fallback);
}

TEST_F(ImageHelperTest, TheViewerShowsAPictureFileAndAMessage) {
  WriteHostFile(u"UserDataRoot:v/pic.png", MakePicture(200, 150, kCxFormatPng, 0x22AA44));
  OpenLocalImageFile(u"UserDataRoot:v/pic.png");
  auto viewer = world.Service<IHostPictureViewer>();
  ASSERT_TRUE(viewer);
  ComPtr<IHostPictureViewerWindow> window;
  ASSERT_EQ(viewer->GetWindow(window.Put()), S_OK);
  BSTR path = nullptr;
  // Starts at a value that is not expected, so the 0 below proves that the call wrote it: a plain
  // file has no message id.
  UINT64 id = 9;
  ASSERT_EQ(window->GetShown(&path, &id, nullptr), S_OK);
  EXPECT_EQ(std::u16string(path), FS::ConvertToPureFile(u"UserDataRoot:v/pic.png"));
  EXPECT_EQ(id, 0u);
  SysFreeString(path);
  EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWWindow::kIid).get(), "media_viewer_file").isEmpty());

  ShowImageViewerByMsgId(77, 2);
  DWORD index = 0;
  ASSERT_EQ(window->GetShown(nullptr, &id, &index), S_OK);
  EXPECT_EQ(id, 77u);
  EXPECT_EQ(index, 2u);
  // The index counts from 0 but the caption from 1, so index 2 reads "Picture 3".
  EXPECT_EQ(ui::ShownText(ui::Find(ui::TopWindow(ILWWindow::kIid).get(), u"Caption").get()), u"Picture 3");
}

}  // namespace
