#include "server_harness.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include "platform/imaging/cx_image.h"
#include "server/transport/picture_store.h"

namespace server_test {
namespace {

QByteArray Picture(DWORD w, DWORD h, DWORD format) {
  CxImage image;
  std::vector<BYTE> bytes;
  image.Create(w, h, 0x808080);
  image.Encode(&bytes, format);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A grey PNG of `width` x 1, written by hand: the image library writes no row that long.
QByteArray LongPng(uint32_t width) {
  auto crc = [](const QByteArray& bytes) {
    uint32_t c = 0xffffffffu;
    for (const char byte : bytes) {
      c ^= static_cast<uint8_t>(byte);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
  };
  auto u32 = [](uint32_t v) {
    const char bytes[] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                          static_cast<char>(v)};
    return QByteArray(bytes, 4);
  };
  auto chunk = [&](const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type) + data;
    return u32(static_cast<uint32_t>(data.size())) + typed + u32(crc(typed));
  };
  // The row: its filter byte, then a byte a pixel; qCompress puts the length before the zlib stream.
  const QByteArray row = QByteArray(1, '\0') + QByteArray(static_cast<qsizetype>(width), '\x80');
  return QByteArray("\x89PNG\r\n\x1a\n", 8) +
         chunk("IHDR", u32(width) + u32(1) + QByteArray("\x08\x00\x00\x00\x00", 5)) +
         chunk("IDAT", qCompress(row, 9).mid(4)) + chunk("IEND", {});
}

class PicturesTest : public ServerTest {
 protected:
  QUrl Url(const QString& path) {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(srv().http_port()).arg(path));
  }
  std::pair<int, QByteArray> Finish(QNetworkReply* reply) {
    std::unique_ptr<QNetworkReply> owned(reply);
    EXPECT_TRUE(SpinUntil([&] { return reply->isFinished(); }));
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
  }
  QJsonObject Upload(const QByteArray& data, const char* part_name = "SkribImage") {
    QHttpMultiPart form(QHttpMultiPart::FormDataType);
    QHttpPart seq;
    seq.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"SeqId\"");
    seq.setBody("41");
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"a.jpg\"").arg(part_name));
    file.setBody(data);
    form.append(seq);
    form.append(file);
    QNetworkRequest request(Url("/mblogpic/upload"));
    request.setRawHeader("Cookie", SessionCookie(10002));
    const auto [status, body] = Finish(http_.post(request, &form));
    EXPECT_EQ(status, 200);
    return QJsonDocument::fromJson(body).object();
  }

  QNetworkAccessManager http_;
};

TEST_F(PicturesTest, APictureComesBackAtEachSize) {
  const QJsonObject answer = Upload(Picture(3000, 1500, kCxFormatJpg));
  EXPECT_EQ(answer["RetCode"].toInt(-1), 0);
  EXPECT_EQ(answer["Uin"].toInt(), 10002);
  EXPECT_EQ(answer["SeqId"].toInt(), 41);
  for (const char* key : {"RetMsg", "TimeStamp", "Cmd"}) EXPECT_TRUE(answer.contains(key)) << key;
  const QString url = answer["RetUrl"].toArray().at(0).toString();
  EXPECT_TRUE(url.contains(QStringLiteral("/mblogpic/")));

  const struct {
    const char* suffix;
    DWORD w, h;
  } sizes[] = {{"/240", 240, 120}, {"/2000", 2000, 1000}, {"/0", 3000, 1500}, {"/120", 120, 60}, {"", 3000, 1500}};
  for (const auto& s : sizes) {
    const auto [status, body] = Finish(http_.get(QNetworkRequest(QUrl(url + QLatin1String(s.suffix)))));
    ASSERT_EQ(status, 200) << s.suffix;
    CxImage image;
    ASSERT_TRUE(image.Decode(reinterpret_cast<const BYTE*>(body.constData()), body.size(), kCxFormatJpg));
    EXPECT_EQ(image.GetWidth(), s.w) << s.suffix;
    EXPECT_EQ(image.GetHeight(), s.h) << s.suffix;
  }
  EXPECT_EQ(Finish(http_.get(QNetworkRequest(QUrl(url + "/77")))).first, 404);
  EXPECT_EQ(Finish(http_.get(QNetworkRequest(Url("/mblogpic/nothere/240")))).first, 404);
  srv().pictures()->WriteGets();
  EXPECT_EQ(CountRows("SELECT count FROM picture_gets WHERE path LIKE '%/240'"), 1);
}

// The bound is 40 million pixels and 65,500 on a side: a picture just under it is taken, one over either is refused
// as too large.
TEST_F(PicturesTest, APictureUnderTheFortyMillionPixelsIsTakenAndOneOverIsRefused) {
  const QJsonObject under = Upload(Picture(6300, 6300, kCxFormatPng));  // 39.7 million
  EXPECT_EQ(under["RetCode"].toInt(-1), 0) << under["RetMsg"].toString().toStdString();
  const QString url = under["RetUrl"].toArray().at(0).toString();
  const auto [status, body] = Finish(http_.get(QNetworkRequest(QUrl(url + "/2000"))));
  ASSERT_EQ(status, 200);
  CxImage scaled;
  ASSERT_TRUE(scaled.Decode(reinterpret_cast<const BYTE*>(body.constData()), body.size(), kCxFormatPng));
  EXPECT_EQ(scaled.GetWidth(), 2000u);

  const struct {
    const char* what;
    QByteArray picture;
  } overs[] = {
      {"40.3 million pixels", Picture(6400, 6300, kCxFormatPng)},
      {"40 million pixels in one row, longer than a decoder takes", LongPng(40'000'000)},
  };
  for (const auto& over : overs) {
    const QJsonObject answer = Upload(over.picture);
    EXPECT_EQ(answer["RetCode"].toInt(-1), 1) << over.what;
    EXPECT_EQ(answer["RetMsg"].toString(), QStringLiteral("picture too large")) << over.what;
  }
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM pictures"), 1);
}

TEST_F(PicturesTest, WhatIsNoPictureIsRefused) {
  EXPECT_EQ(Upload("plain text")["RetCode"].toInt(), 1);
  EXPECT_EQ(Upload(Picture(5, 5, kCxFormatPng), "other")["RetCode"].toInt(), 1);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM pictures"), 0);
}

}  // namespace
}  // namespace server_test
