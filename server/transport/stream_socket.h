#pragma once
// The command port's sockets, on their own descriptors. A listener hands over what it accepts a few connections a
// turn, so that a flood of them leaves the event loop its other work. A connection is read only when its owner asks
// and written through a buffer of its own; a stream whose peer has ended its side stays open for writing, so that what
// the peer sent before its end can still be answered (a half-close), and a stream the peer has reset is closed.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace server {

class StreamListener : public QObject {
 public:
  /// `accepted` takes each new connection's descriptor.
  explicit StreamListener(std::function<void(int)> accepted);
  StreamListener(const StreamListener&) = delete;
  StreamListener& operator=(const StreamListener&) = delete;
  ~StreamListener() override;

  /// Listens on 127.0.0.1; port 0 picks a free one.
  bool Listen(uint16_t port, int backlog, QString& error);
  uint16_t port() const { return port_; }

 private:
  void OnReadable();

  int fd_ = -1;
  uint16_t port_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void(int)> accepted_;
};

class StreamSocket : public QObject {
 public:
  enum class ReadResult { kData, kNothingYet, kEnded, kBroken };

  /// Takes the descriptor of a connected, non-blocking socket.
  explicit StreamSocket(int descriptor);
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;
  /// Closes without a word to the owner's callbacks.
  ~StreamSocket() override;

  int descriptor() const { return fd_; }
  /// Appends up to `max` bytes to `into`. kEnded once the peer has ended its side and everything before was read.
  ReadResult Read(QByteArray& into, qint64 max);
  /// Calls `on_readable` once, when bytes or the end can be read.
  void WatchReadable();
  /// Keeps the bytes to send once the event loop has its next turn (or at Flush), as much as the peer takes then,
  /// the rest when it takes more.
  void Write(const QByteArray& bytes);
  /// Sends now as much of what was written as the peer takes.
  void Flush();
  qint64 bytesToWrite() const { return out_.size() - sent_; }
  /// Sends what was written, ends this side, and closes once the peer has ended its own (what it still sends is
  /// read and dropped) or `grace_ms` passed.
  void CloseAfterWrites(int grace_ms);
  /// Closes now; what was not sent is lost.
  void Abort();

  std::function<void()> on_readable;
  /// Some of what waited went out; never called from inside Write.
  std::function<void()> on_written;
  /// The descriptor was closed: by Abort, a broken stream, or at the end of CloseAfterWrites. Called once.
  std::function<void()> on_closed;

 private:
  void OnReadable();
  void OnWritable();
  void Finish();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> read_;
  std::unique_ptr<QSocketNotifier> write_;
  QByteArray out_;
  qsizetype sent_ = 0;    // bytes of out_ already sent
  bool closing_ = false;  // CloseAfterWrites was asked
  bool shut_ = false;     // this side is ended
  bool ended_ = false;    // the peer's side is ended
};

}  // namespace server
