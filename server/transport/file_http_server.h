#pragma once
// The file port: multipart uploads answered with JSON, and downloads of what was uploaded, by the path the upload
// answered with. Files live in one folder under names the server makes; outside names are only stored as data.

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;
class QHttpServerResponder;

namespace server {

class Database;
class PictureStore;
struct FrontRefusal;
struct RequestHead;

inline constexpr qsizetype kMaxUploadBytes = 16 * 1024 * 1024;
/// What a request other than an upload may carry.
inline constexpr qsizetype kMaxPlainBodyBytes = 64 * 1024;

/// PNG, JPEG, GIF, BMP or WebP: the types the file port serves as pictures.
bool IsRasterPictureType(const QString& type);

class FileHttpServer {
 public:
  FileHttpServer(Database& db, QString folder);
  FileHttpServer(const FileHttpServer&) = delete;
  FileHttpServer& operator=(const FileHttpServer&) = delete;
  ~FileHttpServer();

  /// Listens on 127.0.0.1; port 0 picks a free one.
  bool Listen(uint16_t port, QString& error);
  uint16_t port() const { return port_; }
  PictureStore& pictures() { return *pictures_; }

 private:
  /// Before the library reads a byte of its body: the body's size, and for uploads (every POST) the session cookie,
  /// whose user the upload then speaks for, and an Origin of this server's own, if any.
  std::optional<FrontRefusal> CheckHead(RequestHead& head) const;
  QHttpServerResponse Upload(const QHttpServerRequest& request);
  void Download(const QString& id, QHttpServerResponder&& responder);

  Database& db_;
  QString folder_;
  std::unique_ptr<QHttpServer> http_;
  std::unique_ptr<PictureStore> pictures_;
  uint16_t port_ = 0;
};

}  // namespace server
