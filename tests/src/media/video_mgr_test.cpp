/*
 * Tests the manager that downloads video pictures to local files and tells callers through
 * callback objects. A first request for an address starts a download, further ones join it, and
 * once the file exists the path is returned directly without a callback. Results arrive while the
 * world runs, so the tests ask, run the world and then count callbacks and requests to the server.
 * Failures are covered for a picture that cannot be had and for one that cannot be stored.
 */
#include "media/api/video_mgr.h"

#include <gtest/gtest.h>

#include "platform/imaging/cx_image.h"
#include "platform/os/file_ops.h"
#include "src/media/media_fixture.h"
#include "support/test_world.h"

namespace {

using media_test::CCallbackRecorder;
using media_test::MakePicture;
using media_test::PictureGets;
using media_test::PublishPicture;

class VideoMgrTest : public ::testing::Test {
 protected:
  // Wraps the call so that tests see a plain string: a null path becomes an empty one, and the
  // returned BSTR, which the caller owns, is freed here.
  HRESULT Ask(const std::u16string& url, IMVCallbackKey* key, std::u16string* path = nullptr) {
    BSTR out = nullptr;
    const HRESULT hr = videos->DownloadVideoPic(CMVBSTR(url), &out, key);
    if (path) *path = out ? out : u"";
    SysFreeString(out);
    return hr;
  }

  support::TestWorld world;
  // Fetched after the world is built, since members are initialised in the order of their
  // declaration.
  ComPtr<ISkribVideoMgr> videos = GetVideoMgr();
};

TEST_F(VideoMgrTest, TwoCallersShareOneDownload) {
  ASSERT_TRUE(videos);
  const std::u16string url = PublishPicture(world, MakePicture(120, 90, kCxFormatJpg));
  auto first = com::Make<CCallbackRecorder>();
  auto second = com::Make<CCallbackRecorder>();
  auto gone = com::Make<CCallbackRecorder>();
  // Starts non-empty, so the empty value below must come from the call.
  std::u16string path = u"untouched";
  EXPECT_EQ(Ask(url, first.get(), &path), S_OK);
  EXPECT_EQ(path, u"");
  // S_FALSE means a download of this address is already running and the caller was added to it.
  // The first caller got S_OK with an empty path.
  EXPECT_EQ(Ask(url, second.get()), S_FALSE);
  // The same callback asks twice but is called once, as the count below shows.
  EXPECT_EQ(Ask(url, second.get()), S_FALSE);
  EXPECT_EQ(Ask(url, gone.get()), S_FALSE);
  EXPECT_EQ(videos->RemoveCallback(gone.get()), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return !first->calls.empty() && !second->calls.empty(); }));
  // Leaves room for a surplus callback to arrive before the counts are checked.
  world.Settle();
  ASSERT_EQ(first->calls.size(), 1u);
  ASSERT_EQ(second->calls.size(), 1u);
  EXPECT_TRUE(gone->calls.empty());
  EXPECT_EQ(first->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(second->calls[0].result, CALLBACK_RESULT_SUCCEED);
  // Both callers receive the very same record, not equal copies.
  EXPECT_EQ(first->calls[0].data.get(), second->calls[0].data.get());
  const std::u16string local = first->calls[0].data->Value(kVideoPicPath);
  EXPECT_EQ(first->calls[0].data->Value(kVideoPicUrl), url);
  EXPECT_EQ(local, VideoPicLocalPath(CMVStringW(url)));
  EXPECT_NE(local.find(u"SkribVideo//"), std::u16string::npos);
  EXPECT_EQ(media_test::PictureSize(local), std::make_pair(DWORD{120}, DWORD{90}));
  EXPECT_EQ(PictureGets(world, url, u""), 1);

  // Here now: answered from the file, and nobody is told.
  auto later = com::Make<CCallbackRecorder>();
  EXPECT_EQ(Ask(url, later.get(), &path), S_OK);
  EXPECT_EQ(path, local);
  BSTR found = nullptr;
  EXPECT_EQ(videos->GetLocalVideoPicPath(CMVBSTR(url), &found), S_OK);
  SysFreeString(found);
  world.Settle();
  EXPECT_TRUE(later->calls.empty());
  EXPECT_EQ(PictureGets(world, url, u""), 1);
}

TEST_F(VideoMgrTest, FailuresAreToldWithoutARecord) {
  const std::u16string broken = media_test::FileServer(world) + u"/mblogpic/00000000000000000000000000000000";
  const std::u16string unkept = PublishPicture(world, MakePicture(20, 20, kCxFormatPng), u"u.png");
  // A folder stands where the picture would be kept.
  ASSERT_TRUE(FS::CreateDirectoryW(VideoPicLocalPath(CMVStringW(unkept)).c_str()));
  auto a = com::Make<CCallbackRecorder>();
  auto b = com::Make<CCallbackRecorder>();
  // Both requests start normally with S_OK; the failure comes later through the callback, with no
  // data.
  EXPECT_EQ(Ask(broken, a.get()), S_OK);
  EXPECT_EQ(Ask(unkept, b.get()), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return !a->calls.empty() && !b->calls.empty(); }));
  for (auto* calls : {&a->calls, &b->calls}) {
    EXPECT_EQ((*calls)[0].result, CALLBACK_RESULT_FAILED);
    EXPECT_FALSE((*calls)[0].data);
  }
  BSTR found = nullptr;
  EXPECT_EQ(videos->GetLocalVideoPicPath(CMVBSTR(broken), &found), E_FAIL);
  // Without an address the call fails at once, and nothing is started.
  EXPECT_EQ(videos->DownloadVideoPic(nullptr, &found, nullptr), E_FAIL);
}

}  // namespace
