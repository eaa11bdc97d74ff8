#include "src/media/media_fixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "platform/imaging/cx_file.h"
#include "platform/imaging/cx_image.h"
#include "platform/lw/api/popup.h"
#include "platform/os/http_download.h"
#include "platform/os/mv_file.h"
#include "server/store/database.h"
#include "server/transport/picture_store.h"
#include "server/transport/skrib_server.h"
#include "support/ui/driver.h"

namespace media_test {

std::vector<BYTE> MakePicture(DWORD w, DWORD h, DWORD format, DWORD rgb) {
  CxImage image;
  std::vector<BYTE> bytes;
  EXPECT_TRUE(image.Create(w, h, rgb));
  EXPECT_TRUE(image.Encode(&bytes, format));
  return bytes;
}

void WriteHostFile(const std::u16string& path, const std::vector<BYTE>& bytes) {
  ComPtr<IMVFile> f;
  ASSERT_TRUE(SUCCEEDED(FS::CreateFileW(path.c_str(), 0x9001, f.Put())));
  DWORD done = 0;
  f->Write(bytes.data(), static_cast<DWORD>(bytes.size()), &done);
  ASSERT_TRUE(SUCCEEDED(f->Close()));
}

std::vector<BYTE> ReadHostFile(const std::u16string& path) {
  ComPtr<IMVFile> f;
  std::vector<BYTE> all;
  if (SUCCEEDED(FS::CreateFileW(path.c_str(), 0, f.Put())) && f) f->ReadAll(&all);
  return all;
}

std::pair<DWORD, DWORD> PictureSize(const std::u16string& path) {
  const std::vector<BYTE> bytes = ReadHostFile(path);
  CxImage image;
  if (!image.Decode(bytes.data(), bytes.size(), kCxFormatUnknown)) return {0, 0};
  return {image.GetWidth(), image.GetHeight()};
}

std::u16string FileServer(support::TestWorld& world) {
  const std::string base = "http://127.0.0.1:" + std::to_string(world.server().http_port());
  return std::u16string(base.begin(), base.end());
}

namespace {

QJsonObject Post(support::TestWorld& world, const std::u16string& path, const std::u16string& part,
                 const std::u16string& file) {
  CMVHttpDownload http;
  std::optional<DWORD> result;
  struct Done : CMVHttpDownloadSink {
    std::optional<DWORD>* out;
    void OnHttpComplete(CMVHttpDownload*, DWORD r) override { *out = r; }
  } sink;
  sink.out = &result;
  http.SetUIInterface(&sink);
  const std::u16string cookie = world.SessionCookie();
  EXPECT_FALSE(cookie.empty()) << "the host holds the session keys";
  http.AddInfo(u"Cookie", cookie.c_str());
  EXPECT_TRUE(http.UploadFormData((FileServer(world) + path).c_str(), part.c_str(), file.c_str()));
  EXPECT_TRUE(world.RunUntil([&] { return result.has_value(); }));
  const std::vector<BYTE> reply = ReadHostFile(http.GetDownloadedFilePath());
  return QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(reply.data()), reply.size())).object();
}

}  // namespace

std::u16string PublishFile(support::TestWorld& world, const std::vector<BYTE>& bytes) {
  WriteHostFile(u"GlobalSysTemp:publish\\file.bin", bytes);
  return Post(world, u"/upload", u"file", u"GlobalSysTemp:publish\\file.bin").value("url").toString().toStdU16String();
}

std::u16string PublishPicture(support::TestWorld& world, const std::vector<BYTE>& bytes, const std::u16string& name) {
  const std::u16string file = u"GlobalSysTemp:publish\\" + name;
  WriteHostFile(file, bytes);
  const QJsonObject json = Post(world, u"/mblogpic/upload", u"SkribImage", file);
  EXPECT_EQ(json.value("RetCode").toInt(-1), 0);
  return json.value("RetUrl").toArray().at(0).toString().toStdU16String();
}

int PictureGets(support::TestWorld& world, const std::u16string& url, const std::u16string& suffix) {
  const std::u16string id = url.substr(url.rfind(u'/') + 1);
  world.server().pictures()->WriteGets();
  server::Statement find = world.server().db().Prepare("SELECT count FROM picture_gets WHERE path = ?1");
  find.Bind(1, QString::fromStdU16String(suffix.empty() ? id : id + u"/" + suffix));
  return find.Step() ? static_cast<int>(find.ColumnInt(0)) : 0;
}

void ForgetPicture(support::TestWorld& world, const std::u16string& url) {
  server::Statement forget = world.server().db().Prepare("DELETE FROM pictures WHERE id = ?1");
  forget.Bind(1, QString::fromStdU16String(url.substr(url.rfind(u'/') + 1)));
  forget.Run();
}

bool BubbleSays(std::u16string_view text) {
  auto tip = ui::TopWindow(ILWPopupTip::kIid);
  return tip && ui::FindByText(tip.get(), text);
}

}  // namespace media_test
