/*
 * Runs CMVHttpDownload against servers on the loopback address inside the same process. Client and
 * server share one event loop, so a transfer gets nowhere until SpinUntil turns it. A Sink notes
 * what the transfer reports, and the tests wait on its result, on IsBusy or on the server having
 * seen the request. Bodies land in files under roots set to a temporary folder and are read back
 * from there.
 */
#include "platform/os/http_download.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/os/mv_file.h"
#include "platform/taskline/manual_clock.h"
#include "support/ui/app.h"

namespace {

std::u16string W(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }

std::string ReadFile(const std::u16string& path) {
  ComPtr<IMVFile> f;
  if (FAILED(FS::CreateFileW(path.c_str(), 0, f.Put()))) return "<none>";
  std::vector<BYTE> all;
  f->ReadAll(&all);
  return std::string(all.begin(), all.end());
}

// Notes what the transfer told it.
class Sink : public CMVHttpDownloadSink {
 public:
  void OnDownloadStart(CMVHttpDownload*, UINT64 total) override { events.push_back("start"); }
  void OnError(CMVHttpDownload*, DWORD result) override { events.push_back("error " + std::to_string(result)); }
  // Notes the result before then runs, and does not touch http after it, because then may destroy
  // the object.
  void OnHttpComplete(CMVHttpDownload* http, DWORD r) override {
    events.push_back("complete " + std::to_string(r));
    result = static_cast<int>(r);
    if (then) then(http);
  }
  // -1 means not complete yet; codes are zero or more, which is what the waits look for. A test
  // that uses a sink again sets it back first.
  int result = -1;
  std::vector<std::string> events;
  std::function<void(CMVHttpDownload*)> then;
};

class HttpTransfer : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    FS::SetRootFolder(u"GlobalSysTemp:", W(dir_.filePath("tmp")).c_str());
    FS::SetRootFolder(u"UserDataRoot:", W(dir_.filePath("user")).c_str());
    server_.route("/hello", [] { return QHttpServerResponse("text/plain", "hello world"); });
    server_.route("/empty", [] { return QHttpServerResponse(QHttpServerResponse::StatusCode::NoContent); });
    server_.route("/missing", [] { return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound); });
    server_.route("/cookie/set", [] {
      QHttpServerResponse response("text/plain", "set");
      response.setHeader("Set-Cookie", "seen=1; Path=/");
      return response;
    });
    // The handlers run on the test's own thread, out of the same loop, so the fields they fill
    // need no lock.
    server_.route("/cookie/echo", [this](const QHttpServerRequest& req) {
      cookie_ = req.value("Cookie");
      return QHttpServerResponse("text/plain", "echo");
    });
    server_.route("/upload", QHttpServerRequest::Method::Post, [this](const QHttpServerRequest& req) {
      upload_body_ = req.body();
      cookie_ = req.value("Cookie");
      return QHttpServerResponse("application/json", R"({"RetCode":0,"RetUrl":["http://pic/1"]})");
    });
    // With no port given the system picks a free one; 0 tells that listening failed.
    port_ = server_.listen(QHostAddress::LocalHost);
    ASSERT_NE(port_, 0);
  }

  std::u16string Url(const char* path) const { return W(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path)); }

  // Runs the application's loop until `done` holds; a bound, not a sleep.
  static bool SpinUntil(const std::function<bool()>& done) {
    // This timer goes by real time, so the bound of five seconds holds even while a ManualClock
    // stands still. When time runs out, the last call of done tells the caller so.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  // The program's one application, there before the server: one made per test beside it breaks its end.
  struct App {
    // Members are made in the order they are declared, so app_ has to stay above server_.
    App() { ui::EnsureApp(); }
  } app_;
  QTemporaryDir dir_;
  QHttpServer server_;
  quint16 port_ = 0;
  QByteArray upload_body_;
  QByteArray cookie_;
};

TEST_F(HttpTransfer, DownloadsIntoATmpFileAndCompletesOnceLater) {
  Sink sink;
  CMVHttpDownload http;
  http.SetUIInterface(&sink);
  ASSERT_TRUE(http.Download(Url("/hello").c_str()));
  EXPECT_TRUE(sink.events.empty());                    // never inside the call
  EXPECT_FALSE(http.Download(Url("/hello").c_str()));  // one at a time
  ASSERT_TRUE(SpinUntil([&] { return sink.result >= 0; }));
  EXPECT_EQ(sink.result, kHttpDone);
  EXPECT_EQ(sink.events.front(), "start");
  EXPECT_EQ(http.GetStatusCode(), 200u);
  std::u16string path = http.GetDownloadedFilePath();
  EXPECT_TRUE(path.ends_with(u".tmp"));
  EXPECT_EQ(ReadFile(path), "hello world");
  EXPECT_FALSE(http.IsBusy());
}

TEST_F(HttpTransfer, DownloadsToAGivenFileMakingItsFolders) {
  Sink sink;
  CMVHttpDownload http;
  http.SetUIInterface(&sink);
  ASSERT_TRUE(http.Download(Url("/hello").c_str(), u"UserDataRoot:Image\\Skrib/a/b.tmp"));
  ASSERT_TRUE(SpinUntil([&] { return sink.result >= 0; }));
  // The path comes back as it was given, mixed separators included.
  EXPECT_EQ(http.GetDownloadedFilePath(), u"UserDataRoot:Image\\Skrib/a/b.tmp");
  EXPECT_EQ(ReadFile(u"UserDataRoot:Image/Skrib/a/b.tmp"), "hello world");

  // Left at the old result, the next wait would end at once and check the first transfer again.
  sink.result = -1;
  ASSERT_TRUE(http.Download(Url("/empty").c_str(), u"UserDataRoot:empty.tmp"));
  ASSERT_TRUE(SpinUntil([&] { return sink.result >= 0; }));
  EXPECT_EQ(sink.result, kHttpDoneOther);  // 204: done as well
  EXPECT_TRUE(FS::IsFileExist(u"UserDataRoot:empty.tmp"));
}

// Every transfer goes through one network object, but the cookies a server sets stay with the
// object that took them, and go back only from it (and not from one that sends none).
TEST_F(HttpTransfer, EachObjectSendsBackOnlyTheCookiesItWasGiven) {
  Sink sink;
  CMVHttpDownload given, other, without;
  without.SetWithCookie(FALSE);
  auto fetch = [&](CMVHttpDownload& http, const char* path) {
    sink.result = -1;
    // Tells a request that never came to /cookie/echo from one that came with no cookie, which
    // leaves an empty value.
    cookie_ = "<none>";
    http.SetUIInterface(&sink);
    return http.Download(Url(path).c_str()) && SpinUntil([&] { return sink.result >= 0; }) && sink.result == kHttpDone;
  };
  ASSERT_TRUE(fetch(given, "/cookie/set"));
  ASSERT_TRUE(fetch(given, "/cookie/echo"));
  EXPECT_EQ(cookie_, "seen=1");
  ASSERT_TRUE(fetch(other, "/cookie/echo"));
  EXPECT_EQ(cookie_, "");
  ASSERT_TRUE(fetch(without, "/cookie/set"));
  ASSERT_TRUE(fetch(without, "/cookie/echo"));
  EXPECT_EQ(cookie_, "");
}

TEST_F(HttpTransfer, FailuresAreReportedAndLeaveNoFile) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  // The port was free a moment ago and nobody listens on it now, so connecting is refused.
  quint16 dead_port = closed.serverPort();
  closed.close();
  struct Case {
    std::u16string url;
    DWORD result;
  };
  const Case cases[] = {
      {Url("/missing"), kHttpStatusError},
      {W(QStringLiteral("http://127.0.0.1:%1/x").arg(dead_port)), kHttpNoConnection},
  };
  for (const Case& c : cases) {
    Sink sink;
    CMVHttpDownload http;
    http.SetUIInterface(&sink);
    ASSERT_TRUE(http.Download(c.url.c_str(), u"UserDataRoot:fail.tmp"));
    ASSERT_TRUE(SpinUntil([&] { return sink.result >= 0; }));
    EXPECT_EQ(sink.events.back(), "complete " + std::to_string(c.result));
    // Counted from the end, as only the last two matter here: OnError with the code, then
    // OnHttpComplete with the same one.
    EXPECT_EQ(sink.events[sink.events.size() - 2], "error " + std::to_string(c.result));
    EXPECT_EQ(http.GetDownloadedFilePath(), u"");
    EXPECT_FALSE(FS::IsFileExist(u"UserDataRoot:fail.tmp"));
  }
  // Looks at the host folder itself, since a left-over copy could have a name the test does not
  // know.
  EXPECT_TRUE(QDir(dir_.filePath("user")).entryList(QDir::Files).isEmpty());  // no private copies left
}

TEST_F(HttpTransfer, BadRequestsDoNotStart) {
  CMVHttpDownload http;
  // A line break in a value would end the header and start another, and a header name may hold no
  // space. In form data a quote would close the field's name too early.
  EXPECT_FALSE(http.AddInfo(u"Cookie", u"a=1\r\nX-Injected: 1"));
  EXPECT_FALSE(http.AddInfo(u"Bad Name", u"x"));
  EXPECT_TRUE(http.AddInfo(u"Cookie", u"a=1"));
  EXPECT_FALSE(http.AddFormData(u"na\"me", u"x"));
  EXPECT_FALSE(http.Download(u"file:///etc/passwd"));
  EXPECT_FALSE(http.Download(u"not a url"));
  EXPECT_FALSE(http.Download(Url("/hello").c_str(), u"UserDataRoot:../outside.tmp"));
  EXPECT_FALSE(http.UploadFormData(Url("/upload").c_str(), u"File", u"UserDataRoot:none.jpg"));
  EXPECT_FALSE(http.UploadFormData(Url("/upload").c_str(), u"File", u""));
  EXPECT_FALSE(http.IsBusy());
}

TEST_F(HttpTransfer, UploadsTheFormWithItsFileAndHeaders) {
  {
    // Leaving the block releases the file, which is what puts it under its name for the upload.
    ComPtr<IMVFile> f;
    ASSERT_EQ(FS::CreateFileW(u"UserDataRoot:pic\\head.jpg", 0x9001, f.Put()), S_OK);
    f->Write("JPEGDATA", 8, nullptr);
  }
  Sink sink;
  CMVHttpDownload http;
  // Put in only to show that ResetFormData drops it; the body is searched for it below.
  http.AddFormData(u"stale", u"dropped by the reset");
  http.ResetFormData();
  http.ClearRequestHeader();
  // Turns off the object's own cookies; the Cookie header given by hand still goes out, double
  // spaces kept.
  http.SetWithCookie(FALSE);
  ASSERT_TRUE(http.AddInfo(u"Cookie", u"clientuin=10001;  clientkey=ab;  skey=cd;"));
  http.AddFormData(u"Cmd", u"1");
  http.AddFormData(u"UploadImgName", u"head.jpg");
  http.AddFormData(u"ImgDoc", u"");
  http.SetUIInterface(&sink);
  ASSERT_TRUE(http.UploadFormData(Url("/upload").c_str(), u"SkribCustomerHead", u"UserDataRoot:pic/head.jpg"));
  ASSERT_TRUE(SpinUntil([&] { return sink.result >= 0; }));
  EXPECT_EQ(sink.result, kHttpDone);
  EXPECT_EQ(cookie_, "clientuin=10001;  clientkey=ab;  skey=cd;");
  const std::string body = upload_body_.toStdString();
  EXPECT_EQ(body.find("stale"), std::string::npos);
  size_t cmd = body.find("name=\"Cmd\"\r\n\r\n1\r\n");
  size_t name = body.find("name=\"UploadImgName\"\r\n\r\nhead.jpg\r\n");
  size_t doc = body.find("name=\"ImgDoc\"\r\n\r\n\r\n");
  // The file name sent is the last part of the path, and the file follows the fields, which keep
  // the order they were added in. npos is the largest size_t, so a missing name or doc breaks the
  // chain of comparisons below.
  size_t file = body.find("name=\"SkribCustomerHead\"; filename=\"head.jpg\"");
  ASSERT_NE(cmd, std::string::npos);
  ASSERT_NE(file, std::string::npos);
  EXPECT_LT(cmd, name);
  EXPECT_LT(name, doc);
  EXPECT_LT(doc, file);
  EXPECT_NE(body.find("JPEGDATA", file), std::string::npos);
  EXPECT_EQ(ReadFile(http.GetDownloadedFilePath()), R"({"RetCode":0,"RetUrl":["http://pic/1"]})");
}

// A server that takes connections and never answers.
class SilentServer {
 public:
  SilentServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        // Reading the bytes serves only to note that a request came; nothing is written back, so
        // the transfer stays open.
        QObject::connect(s, &QTcpSocket::readyRead, [this, s] { got_request_ = !s->readAll().isEmpty(); });
      }
    });
  }
  std::u16string Url() const { return W(QStringLiteral("http://127.0.0.1:%1/never").arg(server_.serverPort())); }
  bool got_request() const { return got_request_; }

 private:
  QTcpServer server_;
  bool got_request_ = false;
};

TEST_F(HttpTransfer, ASilentServerTimesOutOnThePlatformClock) {
  // The time-out counts this clock's milliseconds, not real ones. At 9,999 nothing has happened;
  // one more makes 10,000, and the sink is told inside Advance, with no turn of the loop.
  Taskline::ManualClock clock;
  SilentServer silent;
  Sink sink;
  CMVHttpDownload http;
  http.SetTimeout(10'000);
  http.SetUIInterface(&sink);
  ASSERT_TRUE(http.Download(silent.Url().c_str()));
  ASSERT_TRUE(SpinUntil([&] { return silent.got_request(); }));
  clock.Advance(9'999);
  EXPECT_EQ(sink.result, -1);
  clock.Advance(1);
  EXPECT_EQ(sink.result, kHttpTimedOut);
  EXPECT_FALSE(http.IsBusy());
}

TEST_F(HttpTransfer, CancelledTransfersCallNobodyAndTheObjectStartsAgain) {
  SilentServer silent;
  Sink sink;
  CMVHttpDownload http;
  http.SetUIInterface(&sink);
  ASSERT_TRUE(http.Download(silent.Url().c_str()));
  // Waits until the request is out, so that a transfer truly under way is cancelled. The events at
  // the end hold one start and one completion, both from the second download.
  ASSERT_TRUE(SpinUntil([&] { return silent.got_request(); }));
  http.CancelDownload();
  EXPECT_FALSE(http.IsBusy());
  ASSERT_TRUE(http.Download(Url("/hello").c_str()));
  ASSERT_TRUE(SpinUntil([&] { return sink.result >= 0; }));
  EXPECT_EQ(sink.events, (std::vector<std::string>{"start", "complete 0"}));
}

TEST_F(HttpTransfer, GoneSinksHearNothingAndTheObjectMayBeDestroyedInItsCallback) {
  auto http = std::make_unique<CMVHttpDownload>();
  {
    Sink gone;
    http->SetUIInterface(&gone);
    ASSERT_TRUE(http->Download(Url("/hello").c_str()));
  }
  // With the sink gone nobody is told, so the end shows only in IsBusy; the transfer itself runs
  // on without it.
  ASSERT_TRUE(SpinUntil([&] { return !http->IsBusy(); }));

  Sink sink;
  sink.then = [&](CMVHttpDownload* h) {
    EXPECT_EQ(h, http.get());
    // Destroys the transfer while it is calling its sink; the wait below then ends on the empty
    // pointer.
    http.reset();
  };
  http->SetUIInterface(&sink);
  ASSERT_TRUE(http->Download(Url("/missing").c_str()));
  ASSERT_TRUE(SpinUntil([&] { return !http; }));
  EXPECT_EQ(sink.events, (std::vector<std::string>{"start", "error 5", "complete 5"}));
}

}  // namespace
