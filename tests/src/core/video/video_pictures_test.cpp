// Previews of local pictures: the centre square, at most 120 pixels a side, in the
// picture's own format, made once per content.

#include "core/video/api/video_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/imaging/cx_file.h"
#include "platform/imaging/cx_image.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/os/mv_file.h"
#include "support/test_world.h"
#include "support/ui/app.h"

namespace {

constexpr DWORD kGreen = 0x00FF00, kRed = 0xFF0000, kBlue = 0x0000FF;

// Green margins outside the centre square, whose left half is red and right half blue.
CxImage Banded(DWORD w, DWORD h) {
  CxImage image;
  EXPECT_TRUE(image.Create(w, h, kGreen));
  std::vector<BYTE> bits = image.GetBits();
  const DWORD side = std::min(w, h), left = (w - side) / 2, top = (h - side) / 2;
  for (DWORD y = top; y < top + side; ++y) {
    for (DWORD x = left; x < left + side; ++x) {
      const DWORD rgb = x < left + side / 2 ? kRed : kBlue;
      BYTE* p = bits.data() + (h - 1 - y) * image.GetEffWidth() + x * 3;
      p[0] = rgb & 0xFF;
      p[1] = (rgb >> 8) & 0xFF;
      p[2] = (rgb >> 16) & 0xFF;
    }
  }
  EXPECT_TRUE(image.SetBits(w, h, bits));
  return image;
}

void Write(const std::u16string& path, const CxImage& image, DWORD format) {
  ComPtr<IMVFile> file;
  ASSERT_EQ(FS::CreateFileW(path.c_str(), 0x9001, file.Put()), S_OK);
  CxMVFile out(file.get());
  ASSERT_TRUE(image.Encode(&out, format));
  ASSERT_EQ(file->Close(), S_OK);
}

CxImage Read(const std::u16string& path) {
  ComPtr<IMVFile> file;
  CxImage image;
  if (SUCCEEDED(FS::CreateFileW(path.c_str(), 0, file.Put()))) {
    CxMVFile in(file.get());
    image.Decode(&in, kCxFormatUnknown);
  }
  return image;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool Near(DWORD argb, DWORD rgb) {
  for (int shift : {0, 8, 16}) {
    const int a = (argb >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
    if (std::abs(a - b) > 40) return false;
  }
  return true;
}

TEST(VideoPicturesTest, APreviewIsTheCentreSquareAtMost120PixelsInTheSourceFormat) {
  support::TestWorld world;
  struct Case {
    DWORD w, h, format;
    DWORD side;
    bool cut;  // crop and resample steps logged
  };
  const Case cases[] = {
      {300, 200, kCxFormatPng, 120, true}, {100, 100, kCxFormatPng, 100, false}, {100, 80, kCxFormatBmp, 80, true},
      {200, 200, kCxFormatJpg, 120, true}, {80, 200, kCxFormatGif, 80, true},
  };
  for (const Case& c : cases) {
    const std::u16string source = u"UserDataRoot:pics\\" + std::u16string(1, u'a' + (&c - cases)) + u".pic";
    Write(source, Banded(c.w, c.h), c.format);
    const std::string before = world.LogText();
    const CMVStringW preview = SKVideo::API::GetLocalMiniPicPreview(source);
    ASSERT_FALSE(preview.empty()) << c.w << "x" << c.h;
    EXPECT_EQ(preview, SKVideo::API::GetLocalMiniPicPreviewPath(source));
    EXPECT_EQ(preview.rfind(u"GlobalSysTemp:Skrib\\SkribVideo\\", 0), 0u);
    const CxImage shown = Read(preview);
    ASSERT_TRUE(shown.IsValid());
    EXPECT_EQ(shown.GetType(), c.format);
    EXPECT_EQ(shown.GetWidth(), c.side);
    EXPECT_EQ(shown.GetHeight(), c.side);
    // Only the square: red on the left, blue on the right, none of the green margins.
    const LONG last = static_cast<LONG>(c.side) - 1;
    EXPECT_TRUE(Near(shown.GetPixelColor(0, 0), kRed)) << c.w << "x" << c.h;
    EXPECT_TRUE(Near(shown.GetPixelColor(last, last), kBlue)) << c.w << "x" << c.h;
    const std::string log = world.LogText().substr(before.size());
    EXPECT_EQ(Count(log, "Load Image's Time="), 1u);
    EXPECT_EQ(Count(log, "Crop Image's Time="), c.cut ? 1u : 0u);
    EXPECT_EQ(Count(log, "ReSample Image's Time="), c.cut ? 1u : 0u);
    EXPECT_EQ(Count(log, "Save Image's Time="), 1u);
  }
}

TEST(VideoPicturesTest, APreviewIsMadeOncePerContentAndFoundWithoutDecodingAgain) {
  support::TestWorld world;
  Write(u"UserDataRoot:a.png", Banded(300, 200), kCxFormatPng);
  Write(u"UserDataRoot:copy.png", Banded(300, 200), kCxFormatPng);
  Write(u"UserDataRoot:other.png", Banded(300, 210), kCxFormatPng);
  const CMVStringW first = SKVideo::API::GetLocalMiniPicPreview(u"UserDataRoot:a.png");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(SKVideo::API::GetLocalMiniPicPreviewPath(u"UserDataRoot:copy.png"), first);
  EXPECT_NE(SKVideo::API::GetLocalMiniPicPreviewPath(u"UserDataRoot:other.png"), first);
  // A plain path names the same file as its host path.
  const std::u16string plain = FS::ConvertToPureFile(u"UserDataRoot:a.png");
  EXPECT_EQ(SKVideo::API::GetLocalMiniPicPreviewPath(plain), first);

  // The second call finds the preview and never reads the picture again.
  const std::string before = world.LogText();
  EXPECT_EQ(SKVideo::API::GetLocalMiniPicPreview(u"UserDataRoot:a.png"), first);
  EXPECT_EQ(Count(world.LogText().substr(before.size()), "Load Image's Time="), 0u);
}

TEST(VideoPicturesTest, WhatCannotBeReadOrWrittenGivesNothingAndLeavesNoFile) {
  support::TestWorld world;
  EXPECT_TRUE(SKVideo::API::GetLocalMiniPicPreview(u"UserDataRoot:missing.png").empty());
  EXPECT_TRUE(SKVideo::API::GetLocalMiniPicPreviewPath(u"UserDataRoot:missing.png").empty());

  {
    ComPtr<IMVFile> file;
    ASSERT_EQ(FS::CreateFileW(u"UserDataRoot:noise.png", 0x9001, file.Put()), S_OK);
    const std::vector<BYTE> noise(300, 0x42);
    file->Write(noise.data(), static_cast<DWORD>(noise.size()), nullptr);
    file->Close();
  }
  const CMVStringW noise_preview = SKVideo::API::GetLocalMiniPicPreviewPath(u"UserDataRoot:noise.png");
  ASSERT_FALSE(noise_preview.empty());
  EXPECT_TRUE(SKVideo::API::GetLocalMiniPicPreview(u"UserDataRoot:noise.png").empty());
  EXPECT_FALSE(FS::IsFileExist(noise_preview.c_str()));

  // A picture of no format cannot be written: the opened file goes again.
  CxImage made;
  ASSERT_TRUE(made.Create(50, 50, kRed));
  const std::u16string target = u"GlobalSysTemp:Skrib\\SkribVideo\\made";
  EXPECT_EQ(SKVideo::API::CreateLocalMiniPicPreview(target, &made), 0);
  EXPECT_FALSE(FS::IsFileExist(target.c_str()));
  EXPECT_EQ(SKVideo::API::CreateLocalMiniPicPreview(target, nullptr), 0);
  made.SetType(kCxFormatPng);
  EXPECT_EQ(SKVideo::API::CreateLocalMiniPicPreview(u"", &made), 0);
  EXPECT_EQ(SKVideo::API::CreateLocalMiniPicPreview(target, &made), 1);
  EXPECT_TRUE(FS::IsFileExist(target.c_str()));
}

TEST(VideoPicturesTest, TheFixedPicturesAreInThePlugInsSkin) {
  support::TestWorld world;
  const CMVStringW paths[] = {SKVideo::API::GetDefaultVideoPicPath(), SKVideo::API::GetDefaultMiniPicPath(),
                              SKVideo::API::GetFailedVideoPicPath(), SKVideo::API::GetUnlookMiniPic120Path()};
  for (const CMVStringW& path : paths) {
    ASSERT_EQ(path.rfind(u"Skribres:\\Skrib\\", 0), 0u);
    std::u16string file = path.substr(std::u16string(u"Skribres:\\").size());
    for (char16_t& c : file) c = c == u'\\' ? u'/' : c;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(ui::SkinRoot()) / std::filesystem::path(file)))
        << std::filesystem::path(file).string();
  }
}

}  // namespace
