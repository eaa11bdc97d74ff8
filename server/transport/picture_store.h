#pragma once
// The picture server on the file port: uploads of message pictures answered in the
// picture server's JSON form, and each picture given back at the sizes clients ask
// for (/240, /2000, /120 bound the longer side; /0 and no suffix give it whole).

#include <QString>

#include <cstdint>
#include <functional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;

namespace server {

class Database;

/// Pictures larger than this many pixels are refused, so that no request makes the server allocate without bound.
inline constexpr int64_t kMaxPicturePixels = 40'000'000;

class PictureStore {
 public:
  /// `port` gives the file port once it listens, for the addresses that uploads are answered with.
  PictureStore(Database& db, QString folder, std::function<uint16_t()> port);
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  void Route(QHttpServer& http);

  /// Keeps a decoded picture of `uin` under a new id; empty, with `why` set, when it cannot be kept.
  QString Keep(uint32_t uin, const QString& name, const QByteArray& data, int cmd, uint32_t seq, QString& why);

  /// The stored address of a kept picture, for the messages that show it.
  static QString Address(const QString& id);

 private:
  QHttpServerResponse Upload(const QHttpServerRequest& request);
  QHttpServerResponse Download(const QString& id, const QString& size);

  Database& db_;
  QString folder_;
  std::function<uint16_t()> port_;
};

}  // namespace server
