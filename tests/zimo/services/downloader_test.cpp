#include "platform/services/downloader.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/object.h"
#include "platform/os/file_ops.h"
#include "platform/os/http_download.h"
#include "platform/os/mv_file.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"

namespace {

std::string ReadHostFile(const std::u16string& path) {
  ComPtr<IMVFile> f;
  if (FAILED(FS::CreateFileW(path.c_str(), 0, f.Put()))) return "<none>";
  std::vector<BYTE> all;
  f->ReadAll(&all);
  return std::string(all.begin(), all.end());
}

void WriteHostFile(const std::u16string& path, const std::string& text) {
  ComPtr<IMVFile> f;
  ASSERT_TRUE(SUCCEEDED(FS::CreateFileW(path.c_str(), 0x9001, f.Put())));
  DWORD done = 0;
  f->Write(text.data(), static_cast<DWORD>(text.size()), &done);
}

struct Completion {
  DWORD task = 0;
  std::u16string url, path, errorno;
  DWORD error = 0;
};

class CSink final : public com::Object<IMVDownloadSink> {
 public:
  explicit CSink(IMVDownloader* mgr) : mgr_(mgr) {}
  HRESULT OnTaskStart(DWORD) override { return S_OK; }
  HRESULT OnTaskProgress(DWORD, UINT64, UINT64) override { return S_OK; }
  HRESULT OnTaskCancel(DWORD) override { return S_OK; }
  HRESULT OnDownloadComplete(DWORD task, BSTR url, BSTR path, DWORD error, BOOL* handled) override {
    Completion c{task, url ? url : u"", path ? path : u"", {}, error};
    BSTR value = nullptr;
    if (SUCCEEDED(mgr_->GetTaskValue(task, const_cast<BSTR>(u"Errorno"), &value))) c.errorno = value;
    SysFreeString(value);
    completions.push_back(c);
    *handled = TRUE;
    return S_OK;
  }
  std::vector<Completion> completions;

 private:
  IMVDownloader* mgr_;
};

// Puts a file on the world's file server and gives its address.
std::u16string Publish(support::TestWorld& world, const std::string& content) {
  WriteHostFile(u"GlobalSysTemp:upload.txt", content);
  CMVHttpDownload http;
  std::optional<DWORD> result;
  struct Done : CMVHttpDownloadSink {
    std::optional<DWORD>* out;
    void OnHttpComplete(CMVHttpDownload*, DWORD r) override { *out = r; }
  } sink;
  sink.out = &result;
  http.SetUIInterface(&sink);
  http.AddInfo(u"Cookie", world.SessionCookie().c_str());
  const std::string base = "http://127.0.0.1:" + std::to_string(world.server().http_port());
  const std::u16string url(base.begin(), base.end());
  EXPECT_TRUE(http.UploadFormData((url + u"/upload").c_str(), u"file", u"GlobalSysTemp:upload.txt"));
  EXPECT_TRUE(world.RunUntil([&] { return result.has_value(); }));
  const std::string reply = ReadHostFile(http.GetDownloadedFilePath());
  const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(reply)).object();
  return url + json.value("path").toString().toStdU16String();
}

TEST(Downloader, DownloadsEachTaskOnceAndReportsFailures) {
  support::TestWorld world;
  ComPtr<IMVDownloader> mgr = world.Create<IMVDownloader>(IMVDownloader::kIid);
  ASSERT_TRUE(mgr);
  ComPtr<CSink> sink = com::Make<CSink>(mgr.get());
  mgr->SetSink(sink.get());

  const std::u16string good = Publish(world, "head picture bytes");
  const std::u16string missing = good.substr(0, good.rfind(u'/')) + u"/999999";
  DWORD t1 = 0, t2 = 0, t3 = 0;
  ASSERT_EQ(mgr->CreateTask(CMVBSTR(good), 0, 0, &t1), S_OK);
  ASSERT_EQ(mgr->CreateTask(CMVBSTR(missing), 0, 0, &t2), S_OK);
  ASSERT_EQ(mgr->CreateTask(CMVBSTR(good), 0, 0, &t3), S_OK);
  EXPECT_EQ(mgr->CreateTask(CMVBSTR(u""), 0, 0, &t3), E_INVALIDARG);
  EXPECT_EQ(mgr->StartTask(12345), E_INVALIDARG);
  ASSERT_EQ(mgr->StartTask(t1), S_OK);
  ASSERT_EQ(mgr->StartTask(t2), S_OK);
  ASSERT_EQ(mgr->StartTask(t3), S_OK);
  EXPECT_TRUE(sink->completions.empty()) << "completions come later, never inside StartTask";
  ASSERT_EQ(mgr->CancelTask(t3), S_OK);

  ASSERT_TRUE(world.RunUntil([&] { return sink->completions.size() == 2; }));
  world.Settle();
  ASSERT_EQ(sink->completions.size(), 2u) << "a cancelled task has no completion";
  for (const Completion& c : sink->completions) {
    if (c.task == t1) {
      EXPECT_LE(c.error, 1u);
      EXPECT_EQ(c.url, good);
      EXPECT_EQ(ReadHostFile(c.path), "head picture bytes");
      EXPECT_EQ(c.errorno, u"0");
    } else {
      EXPECT_EQ(c.task, t2);
      EXPECT_GT(c.error, 1u);
      EXPECT_TRUE(c.path.empty());
    }
  }
}

TEST(Downloader, TheOwnerMayReleaseItInsideTheCompletion) {
  support::TestWorld world;
  ComPtr<IMVDownloader> mgr = world.Create<IMVDownloader>(IMVDownloader::kIid);
  ASSERT_TRUE(mgr);
  struct CReleasingSink final : com::Object<IMVDownloadSink> {
    ComPtr<IMVDownloader>* owner = nullptr;
    int calls = 0;
    HRESULT OnTaskStart(DWORD) override { return S_OK; }
    HRESULT OnTaskProgress(DWORD, UINT64, UINT64) override { return S_OK; }
    HRESULT OnTaskCancel(DWORD) override { return S_OK; }
    HRESULT OnDownloadComplete(DWORD, BSTR, BSTR, DWORD, BOOL* handled) override {
      ++calls;
      owner->Reset();
      *handled = TRUE;
      return S_OK;
    }
  };
  ComPtr<CReleasingSink> sink = com::Make<CReleasingSink>();
  sink->owner = &mgr;
  mgr->SetSink(sink.get());
  const std::u16string good = Publish(world, "x");
  DWORD task = 0;
  ASSERT_EQ(mgr->CreateTask(CMVBSTR(good), 0, 0, &task), S_OK);
  ASSERT_EQ(mgr->StartTask(task), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return sink->calls == 1; }));
  EXPECT_FALSE(mgr);
}

}  // namespace
