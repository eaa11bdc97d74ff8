/*
 * Runs uploads, downloads and web pages through a real HTTP connection to the test server on the
 * loopback address. A file is posted as a multipart form, and the JSON answer gives the address
 * from which it is fetched back. Refusals are checked by HTTP status, by the result in the JSON
 * and by row counts in the database. The multipart splitter is also called directly, without a
 * server, on bodies written out by hand. The page test first asks the server for a key over the
 * framed protocol and then signs its HTTP queries with it.
 */
#include "server/handlers/commands.h"
#include "server/transport/multipart.h"
#include "server_harness.h"

#include <QDateTime>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include "platform/imaging/cx_image.h"

namespace server_test {
namespace {

class FilesTest : public ServerTest {
 protected:
  QUrl Url(const QString& path) {
    // The port goes in first and the path last: a path such as "/files/..%2Fserver.db" holds "%2"
    // itself, which a later arg() would take for a place marker.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(srv().http_port()).arg(path));
  }

  // Waits for the reply; gives its status and body.
  std::pair<int, QByteArray> Finish(QNetworkReply* reply) {
    // Takes ownership of the reply, which is deleted on return; the status and body are copied
    // into the result before that. If the wait fails the test goes on, and a reply without a
    // status gives 0.
    std::unique_ptr<QNetworkReply> owned(reply);
    EXPECT_TRUE(SpinUntil([&] { return reply->isFinished(); }));
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
  }

  std::pair<int, QByteArray> Upload(const QByteArray& data, const QByteArray& type) {
    QHttpMultiPart form(QHttpMultiPart::FormDataType);
    QHttpPart file;
    // A name outside ASCII, so that comparing it with the answer also covers how its UTF-8 bytes
    // are read and returned.
    file.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"pic\"; filename=\"头像.png\"");
    file.setHeader(QNetworkRequest::ContentTypeHeader, type);
    file.setBody(data);
    form.append(file);
    QNetworkRequest request(Url("/upload"));
    // The session belongs to 10003, the uin under which the tests then look for stored rows.
    request.setRawHeader("Cookie", SessionCookie(10003));
    // post() does not take over the form, which must live as long as the reply. Finish waits for
    // the reply and deletes it before the form on this stack goes away.
    return Finish(http_.post(request, &form));
  }

  QNetworkAccessManager http_;
};

TEST_F(FilesTest, AnUploadComesBackByItsPath) {
  QByteArray picture("\x89PNG\r\n\x1a\n", 8);
  // The middle line looks like a delimiter but names another boundary. A splitter that cut at any
  // line starting with two dashes would keep 8 of the 3030 bytes.
  picture += QByteArray("\r\n--not-the-boundary\r\n") + QByteArray(3000, '\x7f');
  const auto [status, body] = Upload(picture, "image/png");
  ASSERT_EQ(status, 200) << body.toStdString();
  const QJsonObject answer = QJsonDocument::fromJson(body).object();
  // The default of -1 keeps a missing "result" from passing as 0, which means success.
  EXPECT_EQ(answer["result"].toInt(-1), 0);
  EXPECT_EQ(answer["name"].toString(), QStringLiteral("头像.png"));
  EXPECT_EQ(answer["size"].toInt(), picture.size());
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM files WHERE uin = 10003"), 1);

  // The address is requested just as the server gave it, so it has to be absolute. Finish is not
  // used because the reply's headers are still needed after the wait.
  QNetworkReply* reply = http_.get(QNetworkRequest(QUrl(answer["url"].toString())));
  std::unique_ptr<QNetworkReply> owned(reply);
  ASSERT_TRUE(SpinUntil([&] { return reply->isFinished(); }));
  EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/png"));
  EXPECT_EQ(reply->readAll(), picture);
  EXPECT_EQ(answer["path"].toString(), QUrl(answer["url"].toString()).path());
}

// A file goes out as a picture only when it is declared one and its first bytes are one: markup declared a picture
// is plain bytes.
TEST_F(FilesTest, OnlyRasterPicturesAreServedAsThemselvesAndNothingIsSniffed) {
  // The lengths are given because these literals hold zero bytes, where a conversion from a plain
  // C string would stop: this one would end after 8 of its 16 bytes.
  const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  const QByteArray jpeg("\xff\xd8\xff\xe0\0\x10JFIF", 10);
  const QByteArray webp("RIFF\0\0\0\0WEBPVP8 ", 16);
  const QByteArray markup("<script></script>");
  // When both conditions hold, the served type follows the bytes and not the declaration: a PNG
  // declared image/jpeg goes out as image/png. A JPEG declared video/mp4 fails the first condition
  // and goes out as plain bytes.
  const struct {
    const char* what;
    QByteArray bytes;
    const char* uploaded;
    const char* served;
  } cases[] = {
      {"a PNG", png, "image/png", "image/png"},
      {"a JPEG", jpeg, "image/jpeg", "image/jpeg"},
      {"a WebP", webp, "image/webp", "image/webp"},
      {"a PNG declared a JPEG", png, "image/jpeg", "image/png"},
      {"a PNG declared plain bytes", png, "application/octet-stream", "application/octet-stream"},
      {"markup declared a PNG", markup, "image/png", "application/octet-stream"},
      {"markup declared a GIF", markup, "image/gif", "application/octet-stream"},
      {"markup", markup, "text/html", "application/octet-stream"},
      {"a vector picture", markup, "image/svg+xml", "application/octet-stream"},
      {"a film", jpeg, "video/mp4", "application/octet-stream"},
      {"a script", markup, "application/javascript", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [status, body] = Upload(c.bytes, c.uploaded);
    ASSERT_EQ(status, 200);
    const QString url = QJsonDocument::fromJson(body).object()["url"].toString();
    QNetworkReply* reply = http_.get(QNetworkRequest(QUrl(url)));
    std::unique_ptr<QNetworkReply> owned(reply);
    ASSERT_TRUE(SpinUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QString::fromLatin1(c.served));
    // Required in every row, pictures included: it tells a browser to keep to the declared type
    // instead of guessing one from the content.
    EXPECT_EQ(reply->rawHeader("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(reply->readAll(), c.bytes);
  }
}

TEST_F(FilesTest, BadUploadsAndUnknownPathsAreRefused) {
  // Carries the same session cookie as a good upload, so the refusal comes from the body not being
  // a form.
  QNetworkRequest plain(Url("/upload"));
  plain.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
  plain.setRawHeader("Cookie", SessionCookie(10003));
  const auto [status, body] = Finish(http_.post(plain, QByteArray("just text")));
  EXPECT_EQ(status, 400);
  EXPECT_EQ(QJsonDocument::fromJson(body).object()["result"].toInt(), 1);

  // A well-formed name that no upload was given, an escaped slash that would lead out of the
  // directory if followed, and an empty name.
  for (const char* path : {"/files/0123456789abcdef0123456789abcdef", "/files/..%2Fserver.db", "/files/"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Finish(http_.get(QNetworkRequest(Url(path)))).first, 404);
  }
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM files"), 0);
}

// A file name is text the server keeps and answers with: one that is not UTF-8 is refused on both upload routes,
// rather than kept with replacement characters.
TEST_F(FilesTest, AnUploadWhoseFileNameIsNotUtf8IsRefusedAndNothingIsKept) {
  // A picture that really decodes, so that the file name is the one thing either route can object
  // to.
  CxImage image;
  std::vector<BYTE> encoded;
  image.Create(4, 4, 0x808080);
  image.Encode(&encoded, kCxFormatPng);
  const QByteArray png(reinterpret_cast<const char*>(encoded.data()), static_cast<qsizetype>(encoded.size()));
  // The routes report a refusal differently: one by HTTP status 400, the other with status 200 and
  // the error in the JSON alone, under other field names.
  const struct {
    const char* path;
    const char* part;
    int status;
    const char* result;
    const char* why;
    const char* kept;
  } routes[] = {
      {"/upload", "pic", 400, "result", "error", "SELECT COUNT(*) FROM files"},
      {"/mblogpic/upload", "SkribImage", 200, "RetCode", "RetMsg", "SELECT COUNT(*) FROM pictures WHERE uin = 10003"},
  };
  for (const auto& r : routes) {
    SCOPED_TRACE(r.path);
    const int kept_before = CountRows(r.kept);
    QHttpMultiPart form(QHttpMultiPart::FormDataType);
    QHttpPart file;
    // Set as raw bytes because 0xFF and 0xFE occur in no UTF-8 text: passing through a QString, as
    // in Upload, would replace them before sending.
    file.setRawHeader("Content-Disposition",
                      QByteArray("form-data; name=\"") + r.part + "\"; filename=\"ok\xff\xfe.png\"");
    file.setRawHeader("Content-Type", "image/png");
    file.setBody(png);
    form.append(file);
    QNetworkRequest request(Url(QString::fromLatin1(r.path)));
    request.setRawHeader("Cookie", SessionCookie(10003));
    const auto [status, body] = Finish(http_.post(request, &form));
    EXPECT_EQ(status, r.status) << body.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(answer[QLatin1String(r.result)].toInt(-1), 1);
    // The reason is checked too, so that a refusal on other grounds does not pass.
    EXPECT_TRUE(answer[QLatin1String(r.why)].toString().contains(QStringLiteral("not valid UTF-8")))
        << body.toStdString();
    EXPECT_EQ(CountRows(r.kept), kept_before);
  }
}

TEST(Multipart, SplitsFieldsAndRefusesBrokenLayouts) {
  const QByteArray boundary = server::FormBoundary("multipart/form-data; boundary=\"xyz\"");
  ASSERT_EQ(boundary, "xyz");
  // The second part's data ends in a line break and "--xy", a delimiter one letter short, which
  // must stay in the data.
  const QByteArray body =
      "--xyz\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\none\r\n"
      "--xyz\r\nContent-Disposition: form-data; name=\"f\"; filename=\"b.gif\"\r\nContent-Type: image/gif\r\n\r\n"
      "GIF\r\n--xy\r\n--xyz--\r\n";
  const auto parts = server::SplitForm(body, boundary);
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 2u);
  EXPECT_EQ((*parts)[0].name, "a");
  EXPECT_FALSE((*parts)[0].file_name);
  EXPECT_EQ((*parts)[0].data, "one");
  EXPECT_EQ((*parts)[1].file_name, QStringLiteral("b.gif"));
  EXPECT_EQ((*parts)[1].content_type, "image/gif");
  EXPECT_EQ((*parts)[1].data, "GIF\r\n--xy");

  // The last 12 bytes are the 11 of the line break, "--xyz--" and final line break, plus the "y"
  // before them.
  EXPECT_FALSE(server::SplitForm(body.left(body.size() - 12), boundary)) << "no closing delimiter";
  EXPECT_FALSE(server::SplitForm("--xyz\r\n\r\nnothing\r\n--xyz--", boundary)) << "part without a disposition";
  EXPECT_TRUE(server::FormBoundary("text/plain; boundary=xyz").isEmpty());
}

TEST_F(FilesTest, WebPagesNameThePageAndTheSignedInUserAsPlainText) {
  // The sign as the host makes it: the hex HMAC-SHA256 of "UIN:TIME" under the web key of the user's session.
  RawClient& ann = Client(10001);
  ann.Request(server::kHostUserCommand, RequestHeader(0x0008), 10001);
  const std::optional<server::Frame> keys = ann.NextFrame();
  ASSERT_TRUE(keys && ReplyResult(*keys, 0x0008) == server::kResultOk);
  // The key is taken as the last 32 bytes of the reply, so a field added after it would break
  // every sign below.
  const QByteArray web_key = keys->body.right(32);
  // Signed now: a sign holds for a while after its time.
  const QByteArray now = QByteArray::number(QDateTime::currentSecsSinceEpoch());
  const QByteArray t = "&t=" + now;
  const QByteArray sign = QMessageAuthenticationCode::hash("10001:" + now, web_key, QCryptographicHash::Sha256).toHex();
  // A well-formed sign for another time, made with the right key: it can be turned down only by
  // comparing it, not by its length or digits.
  const QByteArray other =
      QMessageAuthenticationCode::hash("10001:" + now + "1", web_key, QCryptographicHash::Sha256).toHex();
  // Besides the good sign: one for another time, one too short, the good one under another uin,
  // and one without its time.
  const struct {
    QString query;
    bool signed_in;
  } signs[] = {
      {"uin=10001" + t + "&sign=" + sign, true}, {"uin=10001" + t + "&sign=" + other, false},
      {"uin=10001" + t + "&sign=ab12", false},   {"uin=10002" + t + "&sign=" + sign, false},
      {"uin=10001&sign=" + sign, false},
  };
  for (const auto& c : signs) {
    SCOPED_TRACE(c.query.toStdString());
    auto [status, body] = Finish(http_.get(QNetworkRequest(Url("/web/u/ann/following?" + c.query))));
    // A bad sign does not refuse the page; it is still served with 200, but as for a visitor who
    // is not signed in.
    ASSERT_EQ(status, 200);
    EXPECT_TRUE(body.contains("<p class=\"page\">u/ann/following</p>")) << body.toStdString();
    EXPECT_EQ(body.contains("Signed in as 10001"), c.signed_in);
    EXPECT_EQ(body.contains("Not signed in"), !c.signed_in);
  }
  auto [status, body] = Finish(http_.get(QNetworkRequest(Url("/web/u/ann/following"))));

  // The escapes decode to "<b>x" in the path and a script tag in the query. The page must show the
  // first as text and never contain either as markup.
  std::tie(status, body) = Finish(http_.get(QNetworkRequest(Url("/web/topic/%3Cb%3Ex?uin=%3Cscript%3E"))));
  ASSERT_EQ(status, 200);
  EXPECT_TRUE(body.contains("topic/&lt;b&gt;x")) << body.toStdString();
  EXPECT_FALSE(body.contains("<b>"));
  EXPECT_FALSE(body.contains("<script>"));
  EXPECT_TRUE(body.contains("Not signed in"));  // no signature
}

}  // namespace
}  // namespace server_test
