#include <gtest/gtest.h>

#include <QString>

#include "media/api/image_mgr.h"
#include "media/api/image_names.h"
#include "media/upload/image_upload.h"
#include "platform/imaging/cx_image.h"
#include "platform/os/file_ops.h"
#include "platform/services/contact.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "src/media/media_fixture.h"
#include "support/test_world.h"

namespace {

using media_test::CCallbackRecorder;
using media_test::MakePicture;
using media_test::WriteHostFile;

ComPtr<IMVData> Picture(const std::u16string& path, BYTE type = 1) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->SetAs(u"strImageFullPath", path);
  record->SetAs(u"cUploadType", type);
  return record;
}

ComPtr<IMVArray> Pictures(std::initializer_list<std::u16string> paths) {
  ComPtr<IMVArray> array = Util::Data::CreateMVArray();
  for (const auto& path : paths) array->Append(Picture(path));
  return array;
}

struct Stored {
  QString name;
  int64_t format, width, height, seq, uin;
};

std::vector<Stored> StoredPictures(support::TestWorld& world) {
  server::Statement rows =
      world.server().db().Prepare("SELECT name, format, width, height, seq, uin FROM pictures ORDER BY seq");
  std::vector<Stored> out;
  while (rows.Step()) {
    out.push_back({rows.ColumnText(0), rows.ColumnInt(1), rows.ColumnInt(2), rows.ColumnInt(3), rows.ColumnInt(4),
                   rows.ColumnInt(5)});
  }
  return out;
}

class ImageUploadTest : public ::testing::Test {
 protected:
  DWORD Upload(IMVArray* pictures, IMVCallbackKey* key) {
    DWORD task = 0;
    EXPECT_EQ(images->UploadImage(pictures, key, &task), S_OK);
    return task;
  }

  support::TestWorld world;
  ComPtr<ISkribImageMgr> images = world.Service<ISkribImageMgr>();
  ComPtr<CCallbackRecorder> done = com::Make<CCallbackRecorder>();
};

TEST_F(ImageUploadTest, LargePicturesAreSentReducedAsJpegAndCached) {
  WriteHostFile(u"UserDataRoot:in/Big.PNG", MakePicture(4000, 3000, kCxFormatPng));
  WriteHostFile(u"UserDataRoot:in/tall.jpg", MakePicture(100, 12000, kCxFormatJpg));
  WriteHostFile(u"UserDataRoot:in/small.gif", MakePicture(30, 20, kCxFormatGif));
  ComPtr<IMVArray> pictures =
      Pictures({u"UserDataRoot:in/Big.PNG", u"UserDataRoot:in/tall.jpg", u"UserDataRoot:in/small.gif"});
  const DWORD task = Upload(pictures.get(), done.get());
  ASSERT_TRUE(world.RunUntil([&] { return !done->calls.empty(); }));
  ASSERT_EQ(done->calls.size(), 1u);
  EXPECT_EQ(done->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(done->calls[0].key, task);

  const std::vector<Stored> stored = StoredPictures(world);
  ASSERT_EQ(stored.size(), 3u);
  const struct {
    const char* name;
    int64_t format, width, height;
  } want[] = {{"big.jpg", kCxFormatJpg, 2000, 1500},
              {"tall.jpg", kCxFormatJpg, 83, 10000},
              {"small.gif", kCxFormatGif, 30, 20}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(stored[i].name.toStdString(), want[i].name);
    EXPECT_EQ(stored[i].format, want[i].format);
    EXPECT_EQ(stored[i].width, want[i].width);
    EXPECT_EQ(stored[i].height, want[i].height);
    EXPECT_EQ(stored[i].seq, task + i);  // each picture of a task has a number of its own
    EXPECT_EQ(stored[i].uin, Util::Contact::GetSelfUin());
  }

  ComPtr<IMVArray> result = done->calls[0].data->Value(Key<ComPtr<IMVArray>>{u"arrUploadResult"});
  ASSERT_EQ(result.get(), pictures.get());  // the caller's own records, annotated
  ComPtr<IMVData> first;
  ASSERT_TRUE(pictures->GetAt(0, &first));
  EXPECT_EQ(first->Value(Key<INT>{u"iRetCode"}, INT{-1}), 0);
  const std::u16string url = first->Value(Key<std::u16string>{u"strRetUrl"});
  EXPECT_NE(url.find(u"mblogpic"), std::u16string::npos);
  CMVBSTR path;
  BYTE state = 9;
  EXPECT_EQ(images->QueryImagePath(CMVBSTR(url), SkribImage::DOWNLOAD_SIZE_2000, &path, &state), S_OK);
  EXPECT_EQ(media_test::PictureSize(path.Str()), std::make_pair(DWORD{2000}, DWORD{1500}));
  // The prepared copies are gone; the sources stay.
  EXPECT_FALSE(FS::IsFileExist((GetImageCacheDir() + u"big.jpg").c_str()));
  EXPECT_TRUE(FS::IsFileExist(u"UserDataRoot:in/Big.PNG"));

  // Task ids advance by the number of pictures.
  EXPECT_EQ(Upload(Pictures({u"UserDataRoot:in/tall.jpg"}).get(), nullptr), task + 3);
}

// A PNG picture whose head claims `w` x `h` 8-bit RGB pixels, followed by a first, empty data chunk.
std::vector<BYTE> PngHead(DWORD w, DWORD h) {
  std::vector<BYTE> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto put32 = [&](DWORD v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<BYTE>(v >> shift));
  };
  auto chunk = [&](const char* type, const std::vector<BYTE>& body) {
    put32(static_cast<DWORD>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    DWORD crc = 0xFFFFFFFF;
    for (std::size_t i = start; i < out.size(); ++i) {
      crc ^= out[i];
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    put32(~crc);
  };
  std::vector<BYTE> head;
  for (DWORD v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8) head.push_back(static_cast<BYTE>(v >> shift));
  }
  head.insert(head.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", head);
  chunk("IDAT", {});
  return out;
}

TEST_F(ImageUploadTest, APictureBeyondTheReadersOwnBoundIsSentShrunkAndAnAbsurdHeadIsRefused) {
  // 4000 x 30000 takes 480 MB of pixels, past what the image reader allows by itself.
  WriteHostFile(u"UserDataRoot:in/scroll.png", MakePicture(4000, 30000, kCxFormatPng));
  WriteHostFile(u"UserDataRoot:in/huge.png", PngHead(100000, 100000));
  Upload(Pictures({u"UserDataRoot:in/scroll.png"}).get(), done.get());
  ASSERT_TRUE(world.RunUntil([&] { return !done->calls.empty(); }));
  EXPECT_EQ(done->calls[0].result, CALLBACK_RESULT_SUCCEED);
  std::vector<Stored> stored = StoredPictures(world);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name.toStdString(), "scroll.jpg");
  EXPECT_EQ(stored[0].width, 1333);
  EXPECT_EQ(stored[0].height, 10000);

  // A head that claims ten billion pixels is refused before any is read, and the log names the file.
  Upload(Pictures({u"UserDataRoot:in/huge.png"}).get(), done.get());
  ASSERT_TRUE(world.RunUntil([&] { return done->calls.size() == 2; }));
  EXPECT_EQ(done->calls[1].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(StoredPictures(world).size(), 1u);
  const std::string log = world.LogText();
  EXPECT_NE(log.find("huge.png is too large to send: 100000 x 100000 pixels"), std::string::npos) << log;
  EXPECT_EQ(log.find("huge.png does not decode"), std::string::npos);
  EXPECT_NE(log.find("the upload of UserDataRoot:in/huge.png could not start"), std::string::npos);
  EXPECT_EQ(log.find("the upload of  could"), std::string::npos);
}

TEST_F(ImageUploadTest, CopiesOfPendingPicturesAndSourcesInTheCacheAreKept) {
  // Two pictures of one name, and one that lies in the cache under its copy's name.
  WriteHostFile(u"UserDataRoot:a/same.jpg", MakePicture(11, 11, kCxFormatJpg));
  WriteHostFile(u"UserDataRoot:b/same.jpg", MakePicture(22, 22, kCxFormatJpg));
  WriteHostFile(GetImageCacheDir() + u"edited.jpg", MakePicture(33, 33, kCxFormatJpg));
  Upload(Pictures({u"UserDataRoot:a/same.jpg", u"UserDataRoot:b/same.jpg", GetImageCacheDir() + u"edited.jpg"}).get(),
         done.get());
  ASSERT_TRUE(world.RunUntil([&] { return !done->calls.empty(); }));
  const std::vector<Stored> stored = StoredPictures(world);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].width, 11);
  EXPECT_EQ(stored[1].width, 22);
  EXPECT_EQ(stored[1].name.toStdString(), "same1.jpg");
  EXPECT_EQ(stored[2].width, 33);
  EXPECT_EQ(stored[2].name.toStdString(), "edited1.jpg");
  EXPECT_TRUE(FS::IsFileExist((GetImageCacheDir() + u"edited.jpg").c_str()));
}

TEST_F(ImageUploadTest, CancellingATaskLetsTheOthersGoOn) {
  std::vector<std::u16string> paths;
  for (int i = 0; i < 5; ++i) {
    paths.push_back(u"UserDataRoot:p/" + std::u16string(1, u'a' + i) + u".jpg");
    WriteHostFile(paths.back(), MakePicture(10, 10, kCxFormatJpg));
  }
  ComPtr<IMVArray> five = Util::Data::CreateMVArray();
  for (const auto& path : paths) five->Append(Picture(path));
  ComPtr<CCallbackRecorder> cancelled = com::Make<CCallbackRecorder>();
  const DWORD first = Upload(five.get(), cancelled.get());  // takes every HTTP object
  Upload(Pictures({paths[0]}).get(), done.get());           // waits for one
  EXPECT_EQ(images->CancelUploadImage(first), S_OK);
  EXPECT_EQ(images->CancelUploadImage(999), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return !done->calls.empty(); }));
  EXPECT_EQ(done->calls[0].result, CALLBACK_RESULT_SUCCEED);
  world.Settle();
  EXPECT_TRUE(cancelled->calls.empty());
}

TEST_F(ImageUploadTest, NothingToSendIsASuccessAndAMissingFileAFailure) {
  ComPtr<IMVArray> none = Util::Data::CreateMVArray();
  Upload(none.get(), done.get());
  ASSERT_EQ(done->calls.size(), 1u);
  EXPECT_EQ(done->calls[0].result, CALLBACK_RESULT_SUCCEED);

  ComPtr<IMVArray> missing = Pictures({u"UserDataRoot:none.jpg"});
  Upload(missing.get(), done.get());
  ASSERT_TRUE(world.RunUntil([&] { return done->calls.size() == 2; }));
  EXPECT_EQ(done->calls[1].result, CALLBACK_RESULT_FAILED);
  ComPtr<IMVData> record;
  missing->GetAt(0, &record);
  EXPECT_FALSE(record->HasField(u"iRetCode"));
  EXPECT_EQ(images->UploadImage(nullptr, done.get(), nullptr), E_FAIL);
}

TEST(UploadReplyTest, OnlyAReplyWithEveryKeyIsReadable) {
  support::TestWorld world;
  const std::string whole = R"({"RetCode":0,"RetMsg":"ok","TimeStamp":1.5e9,"Uin":10001,"Cmd":true,"SeqId":7,)"
                            R"("RetUrl":["http://cdn/mblogpic/a",3,"http://cdn/mblogpic/b"]})";
  const struct {
    std::string json;
    bool readable;
    DWORD keys;
  } cases[] = {
      {whole, true, 7},
      {R"({"RetCode":0,"RetMsg":"ok","Uin":1,"Cmd":1,"SeqId":7,"RetUrl":[]})", false, 2},
      {R"({"RetCode":"0","RetMsg":"ok"})", false, 0},
      {R"({"RetCode":1,"RetMsg":"no","TimeStamp":1,"Uin":1,"Cmd":1,"SeqId":7,"RetUrl":null})", true, 7},
      {R"([1,2])", false, 0},
      {"not json", false, 0},
  };
  for (const auto& c : cases) {
    WriteHostFile(u"GlobalSysTemp:reply.tmp", std::vector<BYTE>(c.json.begin(), c.json.end()));
    ComPtr<IMVData> reply;
    EXPECT_EQ(ParseUploadReplyFile(u"GlobalSysTemp:reply.tmp", reply.Put()), c.readable ? TRUE : FALSE) << c.json;
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->GetCount(), c.keys) << c.json;
    EXPECT_FALSE(FS::IsFileExist(u"GlobalSysTemp:reply.tmp"));
    EXPECT_FALSE(FS::IsFileExist(u"GlobalSysTemp:reply.txt"));
  }
  WriteHostFile(u"GlobalSysTemp:reply.tmp", std::vector<BYTE>(whole.begin(), whole.end()));
  ComPtr<IMVData> reply;
  ASSERT_TRUE(ParseUploadReplyFile(u"GlobalSysTemp:reply.tmp", reply.Put()));
  EXPECT_EQ(reply->Value(Key<DWORD>{u"TimeStamp"}), 1500000000u);
  EXPECT_EQ(reply->Value(Key<INT>{u"Cmd"}), 1);
  ComPtr<IMVArray> urls = reply->Value(Key<ComPtr<IMVArray>>{u"RetUrl"});
  ASSERT_TRUE(urls);
  EXPECT_EQ(urls->GetCount(), 2u);
}

}  // namespace
