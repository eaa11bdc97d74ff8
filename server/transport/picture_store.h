#pragma once
// The picture server on the file port: uploads of message pictures answered in the
// picture server's JSON form, and each picture given back at the sizes clients ask
// for (/240, /2000, /120 bound the longer side; /0 and no suffix give it whole). Each smaller size is made once, when
// the picture is kept, so that a download decodes nothing.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

#include "server/export.h"

class CxImage;
class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;

namespace server {

class Database;

/// Pictures larger than this many pixels are refused, so that no request makes the server allocate without bound.
inline constexpr int64_t kMaxPicturePixels = 40'000'000;

class SERVER_EXPORT PictureStore {
 public:
  /// `port` gives the file port once it listens, for the addresses that uploads are answered with.
  PictureStore(Database& db, QString folder, std::function<uint16_t()> port);
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  void Route(QHttpServer& http);

  /// Keeps a decoded picture of `uin` under a new id; empty, with `why` set, when it cannot be kept.
  QString Keep(uint32_t uin, const QString& name, const QByteArray& data, int cmd, uint32_t seq, QString& why);

  /// Writes the counts of the gets not written yet (they go a second after the first, and when the store ends).
  void WriteGets();

  /// The stored address of a kept picture, for the messages that show it.
  static QString Address(const QString& id);

  struct SizeRule {
    const char* suffix;
    uint32_t longest;  // 0: the picture whole
  };

 private:
  QHttpServerResponse Upload(const QHttpServerRequest& request);
  QHttpServerResponse Download(const QString& id, const QString& size);
  /// `whole` scaled down to `rule` and kept beside it; empty when it needs no scaling or cannot be scaled.
  QByteArray Scaled(const QString& id, const SizeRule& rule, const CxImage& whole) const;
  QString ScaledPath(const QString& id, const SizeRule& rule) const;
  void CountGet(const QString& path);

  Database& db_;
  QString folder_;
  std::function<uint16_t()> port_;
  std::map<QString, int64_t> gets_;  // by path, not written yet
  QObject flush_context_;            // ends the pending write with the store
};

}  // namespace server
