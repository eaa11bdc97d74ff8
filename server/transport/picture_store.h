#pragma once
// The picture server on the file port: uploads of message pictures answered in the
// picture server's JSON form, and each picture given back at the sizes clients ask
// for (/240, /2000, /120 bound the longer side; /0 and no suffix give it whole). Each smaller size is made once, when
// the picture is kept, so that a download decodes nothing. Decoding, scaling and the write of the gets' counts run
// on a worker beside the loop: an upload is answered once its picture and sizes are kept and recorded.

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "server/export.h"
#include "server/store/database.h"

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;

namespace server {

class BackgroundWorker;
struct KeptFiles;

/// Pictures larger than this many pixels are refused, so that no request makes the server allocate without bound.
inline constexpr int64_t kMaxPicturePixels = 40'000'000;
/// Nor one with a longer side than this, the most a JPEG holds: the decoders take no more.
inline constexpr int64_t kMaxPictureSide = 65'500;

class SERVER_EXPORT PictureStore {
 public:
  /// Uploads whose pictures wait for the worker, together; past it an upload is answered 503.
  static constexpr qsizetype kWaitingUploadBytes = 64 * 1024 * 1024;

  /// `port` gives the file port once it listens, for the addresses that uploads are answered with.
  PictureStore(Database& db, QString folder, std::function<uint16_t()> port);
  /// Lets the worker finish: the upload it is keeping is kept and answered, those still waiting are answered 503
  /// unkept, and every count is written.
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  void Route(QHttpServer& http);

  /// Keeps a picture of `uin` under a new id, here and now; empty, with `why` set, when it cannot be kept.
  QString Keep(uint32_t uin, const QString& name, const QByteArray& data, int cmd, uint32_t seq, QString& why);

  /// Writes the counts of the gets not written yet and waits for the write (they go a second after the first, and
  /// when the store ends).
  void WriteGets();

  /// The stored address of a kept picture, for the messages that show it.
  static QString Address(const QString& id);

  struct SizeRule {
    const char* suffix;
    uint32_t longest;  // 0: the picture whole
  };

 private:
  void Upload(const QHttpServerRequest& request, QHttpServerResponder&& responder);
  void Download(const QString& id, const QString& size, QHttpServerResponder&& responder);
  /// Records kept files on `db` (the worker's connection, or the loop's); false, with `why` set and the files
  /// removed, when the store refuses.
  static bool Record(Database& db, const QString& folder, uint32_t uin, const QString& name, KeptFiles& kept, int cmd,
                     uint32_t seq);
  void CountGet(const QString& path);
  /// Hands the counts not written yet to the worker.
  void FlushGets();

  Database& db_;
  QString folder_;
  std::function<uint16_t()> port_;
  std::map<QString, int64_t> gets_;     // by path, not written yet
  Database worker_db_;                  // the worker's connection to the store: the pictures' records, the counts
  qsizetype waiting_bytes_ = 0;         // of uploads the worker holds
  std::atomic<bool> stopping_ = false;  // uploads the worker has not begun are refused
  QObject flush_context_;               // ends the pending write with the store
  std::unique_ptr<BackgroundWorker> worker_;
};

}  // namespace server
