/*
 * Checks how the image manager downloads, caches, cancels and looks up pictures, against a file
 * server inside the test world. A test publishes a picture, asks for it through Get, and gets
 * E_FAIL while the picture is not yet cached; the outcome comes later as an event in events. Tests
 * therefore wait with WaitEvents, and call Settle where they must show that nothing more happens.
 * PictureGets then tells how often the server was asked, which shows retries, shared downloads and
 * cache hits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "media/api/image_mgr.h"
#include "media/api/image_names.h"
#include "platform/corekit/encode.h"
#include "platform/imaging/cx_image.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/services/contact.h"
#include "src/media/media_fixture.h"
#include "support/test_world.h"

namespace {

using media_test::CDownloadEvents;
using media_test::MakePicture;
using media_test::PictureGets;
using media_test::PublishFile;
using media_test::PublishPicture;
using SkribImage::DOWNLOAD_SIZE_240;
using SkribImage::DOWNLOAD_SIZE_RAW;

class ImageDownloadTest : public ::testing::Test {
 protected:
  HRESULT Get(const std::u16string& url, BYTE size, std::u16string* path = nullptr, BYTE* state = nullptr) {
    CMVBSTR out;
    // Preset so that a state the call leaves unwritten shows up as 9 in the caller's comparison.
    BYTE s = 9;
    const HRESULT hr = images->GetImagePath(CMVBSTR(url), static_cast<SkribImage::DOWNLOAD_SIZE>(size), &out, &s);
    if (path) *path = out.Str();
    if (state) *state = s;
    return hr;
  }
  // Returns as soon as n events are in, and more may follow. A test that needs an exact count
  // calls Settle afterwards and then compares the size.
  bool WaitEvents(std::size_t n) {
    return world.RunUntil([&] { return events->events.size() >= n; });
  }
  int Count(const std::string& text) {
    const std::string log = world.LogText();
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  // world is declared first because images is fetched from it; members are destroyed in reverse
  // order, so it also outlives the other two.
  support::TestWorld world;
  ComPtr<ISkribImageMgr> images = world.Service<ISkribImageMgr>();
  ComPtr<CDownloadEvents> events = com::Make<CDownloadEvents>();
};

TEST_F(ImageDownloadTest, TwoRunAtOnceAndABrokenOneIsTriedTwice) {
  ASSERT_TRUE(images);
  const std::u16string a = PublishPicture(world, MakePicture(300, 200, kCxFormatJpg));
  const std::u16string b = PublishPicture(world, MakePicture(50, 40, kCxFormatPng), u"b.png");
  const std::u16string broken = media_test::FileServer(world) + u"/mblogpic/00000000000000000000000000000000";
  for (const auto& url : {a, b, broken}) EXPECT_EQ(Get(url, DOWNLOAD_SIZE_240), E_FAIL);
  // Lines about a second download are taken off, so that a retry is not counted as another picture
  // started.
  EXPECT_EQ(Count("download of") - Count("second download"), 2);  // the third waits for a free place

  ASSERT_TRUE(WaitEvents(3));
  world.Settle();
  ASSERT_EQ(events->events.size(), 3u);
  // Returns a copy of the first event for url. The event must exist, since the iterator is
  // dereferenced without a look at end().
  auto of = [&](const std::u16string& url) {
    return *std::find_if(events->events.begin(), events->events.end(), [&](auto& e) { return e.url == url; });
  };
  EXPECT_EQ(of(a).result, kImageDownloadOk);
  EXPECT_EQ(of(a).size, DOWNLOAD_SIZE_240);
  EXPECT_EQ(of(b).result, kImageDownloadOk);
  EXPECT_EQ(of(b).path.substr(of(b).path.size() - 4), u".png");  // filed by what it is
  EXPECT_EQ(of(broken).result, kImageDownloadFailed);
  EXPECT_EQ(of(broken).path, u"");
  // One request and one retry; the picture that succeeded was asked for once.
  EXPECT_EQ(PictureGets(world, broken, u"240"), 2);
  EXPECT_EQ(PictureGets(world, a, u"240"), 1);

  // Cached now: found without asking the server, at the size the server gave (the longer side 240).
  std::u16string path;
  BYTE state = 9;
  EXPECT_EQ(Get(a, DOWNLOAD_SIZE_240, &path, &state), S_OK);
  EXPECT_EQ(state, IMAGE_NORMAL);
  EXPECT_EQ(path, of(a).path);
  // 300 x 200 scaled to a longer side of 240 gives a height of 200 * 240 / 300 = 160.
  EXPECT_EQ(media_test::PictureSize(path), std::make_pair(DWORD{240}, DWORD{160}));
  EXPECT_EQ(PictureGets(world, a, u"240"), 1);
}

TEST_F(ImageDownloadTest, TwoCallersShareOneDownloadAndOneEvent) {
  const std::u16string a = PublishPicture(world, MakePicture(20, 20, kCxFormatGif), u"a.gif");
  EXPECT_EQ(Get(a, DOWNLOAD_SIZE_RAW), E_FAIL);
  // The first download is still pending, so this call joins it: one event and one request to the
  // server serve both.
  EXPECT_EQ(Get(a, DOWNLOAD_SIZE_RAW), E_FAIL);
  ASSERT_TRUE(WaitEvents(1));
  world.Settle();
  ASSERT_EQ(events->events.size(), 1u);
  // The URL as it is: the event names it whole, with size 3.
  EXPECT_EQ(events->events[0].url, a);
  EXPECT_EQ(events->events[0].size, DOWNLOAD_SIZE_RAW);
  EXPECT_EQ(PictureGets(world, a, u""), 1);
}

TEST_F(ImageDownloadTest, WhatIsNoPictureFailsWithoutHarm) {
  std::vector<BYTE> cut = MakePicture(64, 64, kCxFormatPng, 0x123456);
  cut.resize(cut.size() / 2);
  // A whole PNG of a few bytes whose head claims 60000 x 60000 pixels.
  std::vector<BYTE> huge = MakePicture(1, 1, kCxFormatPng);
  // In a PNG, bytes 16 to 19 hold the width and 20 to 23 the height, high byte first: 0xEA60 is
  // 60000.
  huge[16] = 0, huge[17] = 0, huge[18] = 0xEA, huge[19] = 0x60;
  huge[20] = 0, huge[21] = 0, huge[22] = 0xEA, huge[23] = 0x60;
  // The header chunk's CRC covers its type and data, 4 + 13 = 17 bytes from offset 12, and is
  // stored high byte first at 29 to 32. It is computed anew so that the claimed size is the only
  // thing wrong with the file.
  const DWORD crc = Util::Encode::CRC32(0, &huge[12], 17);
  for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<BYTE>(crc >> (24 - 8 * i));

  const std::u16string urls[] = {PublishFile(world, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}),
                                 PublishFile(world, cut), PublishFile(world, huge)};
  for (const auto& url : urls) EXPECT_EQ(Get(url, DOWNLOAD_SIZE_RAW), E_FAIL);
  ASSERT_TRUE(WaitEvents(3));
  for (const auto& e : events->events) {
    EXPECT_EQ(e.result, kImageDownloadFailed);
    EXPECT_EQ(PictureGets(world, e.url, u""), 0);  // plain files are not counted as pictures
  }
  EXPECT_TRUE(FS::IsDirectoryExist(u"GlobalSysRoot:SkribImage"));
  EXPECT_FALSE(std::filesystem::is_empty(std::u16string(FS::GetRootFolder(u"GlobalSysRoot:") + u"/SkribImage")));
}

TEST_F(ImageDownloadTest, APictureThatCannotBeFiledIsNoSuccess) {
  const std::u16string a = PublishPicture(world, MakePicture(30, 30, kCxFormatJpg));
  // The path is built from the sized URL, as the cache does it, with the extension of the JPEG
  // published above. The folder must be in place before Get starts the download.
  const CMVStringW where = GetImageCacheDir() + MakeImageCacheName(MakeSizedImageUrl(a, DOWNLOAD_SIZE_240)) + u".jpg";
  ASSERT_TRUE(FS::CreateDirectoryW(where.c_str()));  // a folder stands where the picture would go
  EXPECT_EQ(Get(a, DOWNLOAD_SIZE_240), E_FAIL);
  ASSERT_TRUE(WaitEvents(1));
  EXPECT_EQ(events->events[0].result, kImageDownloadFailed);
  EXPECT_EQ(events->events[0].path, u"");
  // A picture that arrives but cannot be written is fetched a second time, just like a broken
  // download.
  EXPECT_EQ(PictureGets(world, a, u"240"), 2);
}

TEST_F(ImageDownloadTest, CancellingTheRunningOnesStartsTheWaitingOne) {
  std::u16string urls[3];
  for (auto& url : urls) url = PublishPicture(world, MakePicture(10, 10, kCxFormatJpg));
  // With two places, the sorted order makes urls[0] and urls[1] the running ones and urls[2] the
  // one that waits.
  std::sort(std::begin(urls), std::end(urls));  // the queue goes by key order
  for (const auto& url : urls) Get(url, DOWNLOAD_SIZE_240);
  EXPECT_EQ(images->CancelDownloadImage(CMVBSTR(urls[0]), DOWNLOAD_SIZE_240), S_OK);
  EXPECT_EQ(images->CancelDownloadImage(CMVBSTR(urls[1]), DOWNLOAD_SIZE_240), S_OK);
  // The download is already gone, so cancelling it again fails.
  EXPECT_EQ(images->CancelDownloadImage(CMVBSTR(urls[1]), DOWNLOAD_SIZE_240), E_FAIL);
  ASSERT_TRUE(WaitEvents(1));
  world.Settle();
  // A cancelled download raises no event, so the only one belongs to the picture that moved up.
  ASSERT_EQ(events->events.size(), 1u);
  EXPECT_EQ(events->events[0].url, urls[2]);
  EXPECT_EQ(events->events[0].result, kImageDownloadOk);
}

TEST_F(ImageDownloadTest, OfflineNothingIsFetched) {
  const std::u16string a = PublishPicture(world, MakePicture(10, 10, kCxFormatJpg));
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  // Offline has a code of its own, distinct from the E_FAIL of a picture that is merely not cached
  // yet.
  EXPECT_EQ(Get(a, DOWNLOAD_SIZE_240), E_ACCESSDENIED);
  DWORD task = 0;
  EXPECT_EQ(images->UploadImage(Util::Data::CreateMVArray().get(), nullptr, &task), E_FAIL);
  // Gives a stray fetch time to reach the server before the count is checked for zero.
  world.Settle();
  EXPECT_EQ(PictureGets(world, a, u"240"), 0);
}

TEST_F(ImageDownloadTest, TheCacheIsLookedUpInItsOrder) {
  const CMVStringW base = GetImageCacheDir() + u"x/y/240";
  media_test::WriteHostFile(base + u".jpg", MakePicture(2, 2, kCxFormatJpg));
  media_test::WriteHostFile(base + u".bmp", MakePicture(2, 2, kCxFormatBmp));
  // The name's suffix carries the state: the lookup succeeds with this file but reports
  // IMAGE_FORBIDDEN.
  media_test::WriteHostFile(GetImageCacheDir() + u"x/z/0_ForbiddenImage.png", MakePicture(2, 2, kCxFormatPng));
  const struct {
    const char16_t* url;
    BYTE size;
    HRESULT hr;
    BYTE state;
    const char16_t* file;
  } cases[] = {
      {u"http://cdn.example/x/y", DOWNLOAD_SIZE_240, S_OK, IMAGE_NORMAL, u"x/y/240.bmp"},
      {u"http://cdn.example/x/z", SkribImage::DOWNLOAD_SIZE_0, S_OK, IMAGE_FORBIDDEN, u"x/z/0_ForbiddenImage.png"},
      {u"http://cdn.example/x/y", SkribImage::DOWNLOAD_SIZE_2000, E_FAIL, IMAGE_CANNOT_VIEW, nullptr},
  };
  for (const auto& c : cases) {
    CMVBSTR path;
    BYTE state = 9;
    EXPECT_EQ(images->QueryImagePath(CMVBSTR(c.url), static_cast<SkribImage::DOWNLOAD_SIZE>(c.size), &path, &state),
              c.hr);
    EXPECT_EQ(state, c.state);
    if (c.file) {
      EXPECT_EQ(path.Str(), GetImageCacheDir() + c.file);
    }
  }
  BYTE state = 0;
  EXPECT_EQ(images->QueryImagePath(CMVBSTR(u"http://cdn.example/x/y"), DOWNLOAD_SIZE_240, nullptr, &state), E_FAIL);
  CMVBSTR path;
  // The picture is in the cache, so the null state pointer alone causes the refusal.
  EXPECT_EQ(images->GetImagePath(CMVBSTR(u"http://cdn.example/x/y"), DOWNLOAD_SIZE_240, &path, nullptr), E_INVALIDARG);
}

TEST_F(ImageDownloadTest, UploadedUrlsAreRememberedByLocalPath) {
  // The order matters, as all cases use the same local path: the kept URL comes last, or the cases
  // before it would find it instead of S_FALSE. SetUploadedImageUrl answers S_OK even for a URL it
  // does not keep.
  const struct {
    const char16_t* url;
    bool kept;
  } cases[] = {{u"mblogpic/abc", false}, {u"http://cdn/other/abc", false}, {u"http://cdn/mblogpic/abc", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(images->SetUploadedImageUrl(CMVBSTR(u"/home/u/a.jpg"), CMVBSTR(c.url)), S_OK);
    // The out value starts as a string the test owns. If the call leaves it alone, url still
    // equals untouched and is freed once at the end; if it is replaced, both strings are freed,
    // each once.
    BSTR untouched = SysAllocString(u"untouched");
    BSTR url = untouched;
    EXPECT_EQ(images->GetUploadedImageUrl(CMVBSTR(u"/home/u/a.jpg"), &url), c.kept ? S_OK : S_FALSE);
    EXPECT_EQ(std::u16string(url), c.kept ? c.url : u"untouched");
    if (url != untouched) SysFreeString(untouched);  // an out value is written over, not freed
    SysFreeString(url);
  }
  EXPECT_EQ(images->GetUploadedImageUrl(CMVBSTR(u"/home/u/a.jpg"), nullptr), E_FAIL);
}

}  // namespace
