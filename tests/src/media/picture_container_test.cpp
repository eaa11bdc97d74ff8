#include "media/api/picture_container.h"

#include <gtest/gtest.h>

#include "platform/imaging/cx_image.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/window.h"
#include "platform/os/file_roots.h"
#include "src/media/media_fixture.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

using media_test::CCallbackRecorder;
using media_test::MakePicture;
using media_test::WriteHostFile;

class PictureContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    window = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window->Create(nullptr, RECT{60, 60, 360, 160}, kWindowNormal), S_OK);
    ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribPicturePreviewContainer, ISkribPicturePreviewContainer::kIid,
                                     pictures.PutVoid()),
              S_OK);
    ASSERT_EQ(pictures->OnCreate(window.get(), nullptr), S_OK);
    ComPtr<ILWFrame> parent;
    pictures->GetParent(parent.Put());
    if (!parent) window->AddChild(pictures.get());
    pictures->MoveTo(10, 10);
    pictures->SetCallback(told.get());
  }
  void TearDown() override { window->CloseWindow(FALSE); }
  CMVBSTR File(const char16_t* name, std::vector<BYTE> bytes) {
    const std::u16string path = std::u16string(u"UserDataRoot:attach/") + name;
    WriteHostFile(path, bytes);
    return CMVBSTR(FS::ConvertToPureFile(path.c_str()));
  }
  // The last callback: its type and its value.
  std::pair<BYTE, BYTE> Last() const {
    IMVData* r = told->calls.back().data.get();
    const BYTE type = r->Value(kPicNotifyType);
    const Key<BYTE>& key = type == kPicNotifyCount   ? kPicCountResult
                           : type == kPicNotifyError ? kPicFailReason
                                                     : kPicUploadResult;
    return {type, r->Value(key, BYTE{99})};
  }

  support::TestWorld world;
  ComPtr<ILWWindow> window;
  ComPtr<ISkribPicturePreviewContainer> pictures;
  ComPtr<CCallbackRecorder> told = com::Make<CCallbackRecorder>();
};

TEST_F(PictureContainerTest, PicturesAreCheckedUploadedAndGivenBackAsAddresses) {
  EXPECT_EQ(pictures->StartUpload(), S_OK);  // nothing to send is a success at once
  EXPECT_EQ(Last(), std::make_pair(kPicNotifyUpload, BYTE{0}));

  const CMVBSTR jpg = File(u"a.jpg", MakePicture(200, 100, kCxFormatJpg));
  const CMVBSTR png = File(u"b.png", MakePicture(50, 50, kCxFormatPng));
  EXPECT_EQ(pictures->AddPicture(jpg), S_OK);
  EXPECT_EQ(Last(), std::make_pair(kPicNotifyCount, kPicCountSome));
  EXPECT_EQ(pictures->AddPicture(png), S_OK);
  EXPECT_EQ(pictures->AddPicture(jpg), E_FAIL);
  EXPECT_EQ(Last(), std::make_pair(kPicNotifyError, kPicErrorRepeat));
  EXPECT_EQ(pictures->AddPicture(File(u"c.txt", {'t', 'x', 't'})), E_FAIL);
  EXPECT_EQ(Last(), std::make_pair(kPicNotifyError, BYTE{2}));
  DWORD count = 0;
  pictures->GetPictureCount(&count);
  EXPECT_EQ(count, 2u);
  window->ShowWindow(kShowNormal);
  ui::Idle();
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_picture_attachments").isEmpty());

  EXPECT_EQ(pictures->StartUpload(), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return Last().first == kPicNotifyUpload && told->calls.size() > 5; }));
  EXPECT_EQ(Last(), std::make_pair(kPicNotifyUpload, BYTE{0}));
  ComPtr<IMVArray> uploaded;
  ASSERT_EQ(pictures->GetUploadedPictures(uploaded.Put()), S_OK);
  ASSERT_EQ(uploaded->GetCount(), 2u);
  for (DWORD i = 0; i < 2; ++i) {
    ComPtr<IMVData> picture;
    uploaded->GetAt(i, &picture);
    EXPECT_NE(picture->Value(kPicUrl).find(u"/mblogpic/"), std::u16string::npos);
    EXPECT_TRUE(picture->HasField(kPicUrlEx.name));
  }

  pictures->Clear();
  EXPECT_EQ(Last(), std::make_pair(kPicNotifyCount, kPicCountEmpty));
}

TEST_F(PictureContainerTest, AFullRowTakesNoMore) {
  for (DWORD i = 0; i < kMaxMsgPictures; ++i) {
    std::u16string name = u"p" + std::u16string(1, u'a' + i) + u".png";
    EXPECT_EQ(pictures->AddPicture(File(name.c_str(), MakePicture(10 + i, 10, kCxFormatPng))), S_OK);
  }
  EXPECT_EQ(Last(), std::make_pair(kPicNotifyCount, kPicCountFull));
  BOOL full = FALSE;
  pictures->IsFull(&full);
  EXPECT_TRUE(full);
  EXPECT_EQ(pictures->AddPicture(File(u"one_more.png", MakePicture(5, 5, kCxFormatPng))), E_FAIL);
  EXPECT_EQ(Last(), std::make_pair(kPicNotifyError, kPicErrorQuantity));
}

}  // namespace
