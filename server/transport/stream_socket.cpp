/*
 * Runs the non-blocking loopback sockets on Qt's event loop, with socket notifiers turning
 * readiness into calls. The listener passes each accepted descriptor to its callback, and a stream
 * socket then owns such a descriptor until it closes it. Outgoing bytes gather in `out_`, with
 * `sent_` marking how far Flush has got. An orderly close runs from CloseAfterWrites through
 * Flush, which ends this side, to OnReadable, which drains the peer; it meets Abort in Finish,
 * where the descriptor is closed and the owner told.
 */
#include "server/transport/stream_socket.h"

#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace server {

namespace {

// What is kept of the sent part of the buffer before it is cut away.
constexpr qsizetype kCompactAfterBytes = 256 * 1024;
constexpr qint64 kDrainBytes = 16 * 1024;
// Connections taken in one turn of the event loop; the rest wait in the backlog for the next.
constexpr int kAcceptsPerTurn = 64;
// How long the listener rests when the process has no descriptor left for a new connection.
constexpr int kOutOfDescriptorsRestMs = 100;

}  // namespace

StreamListener::StreamListener(std::function<void(int)> accepted) : accepted_(std::move(accepted)) {}

StreamListener::~StreamListener() {
  // The notifier goes first, so that it never watches a descriptor number that is already closed.
  notifier_.reset();
  if (fd_ >= 0) close(fd_);
}

bool StreamListener::Listen(uint16_t port, int backlog, QString& error) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int reuse = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The chain stops at the first step that fails, leaving that step's errno for the message. The
  // last step overwrites `address` with the bound one, which is how port 0 turns into the real
  // number below.
  if (fd_ < 0 || setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
      bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd_, backlog) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = QStringLiteral("cannot listen on port %1: %2").arg(port).arg(QString::fromLocal8Bit(strerror(errno)));
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return false;
  }
  port_ = ntohs(address.sin_port);
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
  return true;
}

void StreamListener::OnReadable() {
  // Interrupted and aborted accepts use up a turn as well, so the loop is bounded whatever
  // happens. Connections left over make the notifier fire again.
  for (int taken = 0; taken < kAcceptsPerTurn; ++taken) {
    const int connection = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection >= 0) {
      accepted_(connection);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      // Nothing to take it with: the backlog holds it until descriptors come back.
      notifier_->setEnabled(false);
      // While connections wait the descriptor stays readable, so an enabled notifier would spin
      // the event loop until descriptors are free.
      QTimer::singleShot(kOutOfDescriptorsRestMs, this, [this] { notifier_->setEnabled(true); });
    }
    return;
  }
}

StreamSocket::StreamSocket(int descriptor) : fd_(descriptor) {
  read_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  // Both notifiers start switched off: reading waits for WatchReadable, and an idle socket is
  // nearly always writable, which would wake the loop for nothing.
  read_->setEnabled(false);
  QObject::connect(read_.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
  write_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
  write_->setEnabled(false);
  QObject::connect(write_.get(), &QSocketNotifier::activated, this, [this] { OnWritable(); });
}

StreamSocket::~StreamSocket() {
  on_closed = nullptr;
  read_->setEnabled(false);
  write_->setEnabled(false);
  if (fd_ >= 0) close(fd_);
}

// Grows `into` by `max`, then cuts it back to what arrived: 10 bytes held, `max` 100 and 30
// received means 110, then 40. `max` must be above zero, as a zero-length recv returns 0 and would
// pass for the peer's end.
StreamSocket::ReadResult StreamSocket::Read(QByteArray& into, qint64 max) {
  if (fd_ < 0) return ReadResult::kBroken;
  if (ended_) return ReadResult::kEnded;
  const qsizetype start = into.size();
  into.resize(start + max);
  ssize_t got = -1;
  do {
    got = recv(fd_, into.data() + start, static_cast<size_t>(max), MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  into.resize(start + (got > 0 ? got : 0));
  if (got > 0) return ReadResult::kData;
  if (got == 0) {
    ended_ = true;
    return ReadResult::kEnded;
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK) return ReadResult::kNothingYet;
  Abort();
  return ReadResult::kBroken;
}

void StreamSocket::WatchReadable() {
  if (fd_ >= 0) read_->setEnabled(true);
}

void StreamSocket::OnReadable() {
  // Each watch is good for one call; the owner asks again with WatchReadable when it wants more.
  read_->setEnabled(false);
  if (!closing_) {
    if (on_readable) on_readable();
    return;
  }
  // Closing: what the peer still sends is nobody's; its end finishes the close.
  QByteArray dropped;
  // A broken stream needs no branch below, since Read has already aborted it.
  ReadResult result = ReadResult::kData;
  while ((result = Read(dropped, kDrainBytes)) == ReadResult::kData) dropped.clear();
  if (result == ReadResult::kEnded) {
    Finish();
  } else if (result == ReadResult::kNothingYet) {
    WatchReadable();
  }
}

void StreamSocket::Write(const QByteArray& bytes) {
  if (fd_ < 0 || shut_ || bytes.isEmpty()) return;
  out_.append(bytes);
  write_->setEnabled(true);
}

void StreamSocket::Flush() {
  while (fd_ >= 0 && sent_ < out_.size()) {
    const ssize_t wrote =
        send(fd_, out_.constData() + sent_, static_cast<size_t>(out_.size() - sent_), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (wrote > 0) {
      sent_ += wrote;
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      Abort();
      return;
    }
  }
  if (sent_ == out_.size()) {
    out_.clear();
    sent_ = 0;
  } else if (sent_ > kCompactAfterBytes) {
    // Cutting only past the threshold saves moving the tail on every partial send: at 100 KiB sent
    // only the offset advances, at 300 KiB the front is removed.
    out_.remove(0, sent_);
    sent_ = 0;
  }
  write_->setEnabled(fd_ >= 0 && bytesToWrite() > 0);
  // This side is ended only once the buffer is empty. If the peer ended first there is nothing to
  // wait for; otherwise OnReadable drains until its end comes.
  if (fd_ >= 0 && closing_ && !shut_ && bytesToWrite() == 0) {
    shutdown(fd_, SHUT_WR);
    shut_ = true;
    if (ended_) {
      Finish();
    } else {
      WatchReadable();
    }
  }
}

void StreamSocket::OnWritable() {
  const qint64 waiting = bytesToWrite();
  Flush();
  if (fd_ >= 0 && bytesToWrite() < waiting && on_written) on_written();
}

void StreamSocket::CloseAfterWrites(int grace_ms) {
  if (fd_ < 0 || closing_) return;
  closing_ = true;
  // Started before Flush, which may already finish the close; Abort then finds no descriptor and
  // does nothing.
  QTimer::singleShot(grace_ms, this, [this] { Abort(); });
  Flush();
}

void StreamSocket::Abort() {
  if (fd_ < 0) return;
  Finish();
}

void StreamSocket::Finish() {
  read_->setEnabled(false);
  write_->setEnabled(false);
  close(fd_);
  fd_ = -1;
  out_.clear();
  sent_ = 0;
  if (on_closed) {
    // Moved out and cleared before the call, so that it runs once even if the callback comes back
    // here.
    const std::function<void()> closed = std::move(on_closed);
    on_closed = nullptr;
    closed();
  }
}

}  // namespace server
