#include "server/transport/http_front.h"

#include "server/transport/log_limiter.h"

#include <QFile>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace server {

namespace {

// How long a refused peer may still send before its connection is cut; until then what it sends is read and
// dropped, so that the refusal reaches it and is not lost to a reset.
constexpr int kLingerMs = 2000;
// How much the socket reads ahead of what the front has looked at: room for a whole head and a little more, so that a
// head past its limit is seen; while a request's body comes, room for the rest of the request.
constexpr qint64 kReadAheadBytes = 2 * HttpFront::kMaxHeadBytes;
constexpr int kRefusedResult = 1;
constexpr int kMaxLengthDigits = 15;

FrontRefusal BadRequest(const char* why) { return {400, "Bad Request", why}; }
FrontRefusal HeadTooLarge(const char* why) { return {431, "Request Header Fields Too Large", why}; }
FrontRefusal LineTooLong() { return {414, "URI Too Long", "the request line is too long"}; }

// Where the empty line that ends a head ends, searching from `from`; -1 while the head goes on.
qsizetype HeadEnd(const QByteArray& bytes, qsizetype from) {
  for (qsizetype i = bytes.indexOf('\n', from); i >= 0; i = bytes.indexOf('\n', i + 1)) {
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') return i + 2;
    if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') return i + 3;
  }
  return -1;
}

bool IsTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool IsToken(const QByteArray& text) { return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsTokenChar); }

// The limits that hold while a head is still coming in.
std::optional<FrontRefusal> CheckPartialHead(const QByteArray& head) {
  const qsizetype line_end = head.indexOf('\n');
  if ((line_end < 0 ? head.size() : line_end) > HttpFront::kMaxRequestLineBytes) return LineTooLong();
  if (head.size() > HttpFront::kMaxHeadBytes) return HeadTooLarge("the request head is too large");
  if (head.count('\n') > HttpFront::kMaxFields + 1) return HeadTooLarge("the request has too many header fields");
  return std::nullopt;
}

// Reads a whole head (its final empty line included) into `out`; a refusal when it breaks a limit or the syntax.
std::optional<FrontRefusal> ParseHead(const QByteArray& bytes, RequestHead& out) {
  if (auto refusal = CheckPartialHead(bytes)) return refusal;
  QList<QByteArray> lines = bytes.split('\n');
  for (QByteArray& line : lines) {
    if (line.endsWith('\r')) line.chop(1);
  }
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.isEmpty()) return BadRequest("no request line");
  const QList<QByteArray> request_line = lines.first().split(' ');
  if (request_line.size() != 3 || !IsToken(request_line[0]) || request_line[1].isEmpty()) {
    return BadRequest("a malformed request line");
  }
  out.method = request_line[0];
  out.target = request_line[1];
  out.version = request_line[2];
  if (out.version != "HTTP/1.1" && out.version != "HTTP/1.0") {
    return FrontRefusal{505, "HTTP Version Not Supported", "only HTTP/1.0 and HTTP/1.1 are spoken here"};
  }
  if (lines.size() - 1 > HttpFront::kMaxFields) return HeadTooLarge("the request has too many header fields");
  std::optional<QByteArray> length;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    const qsizetype colon = line.indexOf(':');
    // A line that continues the one before is no longer HTTP; it would be read two ways.
    if (colon <= 0 || !IsToken(line.left(colon))) return BadRequest("a malformed header field");
    const QByteArray name = line.left(colon).toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "transfer-encoding") {
      return FrontRefusal{411, "Length Required", "a body is taken with its Content-Length only"};
    }
    if (name == "content-length") {
      const bool digits = !value.isEmpty() && value.size() <= kMaxLengthDigits &&
                          std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digits || (length && *length != value)) return BadRequest("a bad Content-Length");
      length = value;
    }
    out.fields.append({name, value});
  }
  out.body_bytes = length ? length->toLongLong() : 0;
  return std::nullopt;
}

bool AsksToClose(const RequestHead& head) {
  const QList<QByteArray> options = head.Field("connection").toLower().split(',');
  return std::any_of(options.begin(), options.end(), [](const QByteArray& o) { return o.trimmed() == "close"; });
}

// One connection as the front reads it. It is connected to the socket's readyRead before the library is, so it
// sees each new byte first; the library then reads everything that came. A request refused in the same read as an
// earlier one closes the connection before that one is answered; clients that wait for each answer never meet it.
class Gate : public QObject {
 public:
  Gate(QTcpSocket* socket, HttpFront* front, HeadCheck check)
      : QObject(socket), socket_(socket), front_(front), check_(std::move(check)) {
    // The times a peer is given are kept to the millisecond: a coarse timer may end them a twentieth early.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Gate::OnTimeout);
    body_timer_.setSingleShot(true);
    body_timer_.setTimerType(Qt::PreciseTimer);
    connect(&body_timer_, &QTimer::timeout, this, [this] {
      if (state_ == State::kBody) Refuse({408, "Request Timeout", "the request body did not come whole in time"});
    });
    connect(socket_, &QIODevice::readyRead, this, &Gate::OnReadyRead);
    connect(socket_, &QIODevice::bytesWritten, this, [this] {
      written_at_ = std::chrono::steady_clock::now();
      if (socket_->bytesToWrite() == 0) charged_ = 0;
    });
    socket_->setReadBufferSize(kReadAheadBytes);
    // A connection that says nothing holds a place like one that is slow to say it.
    timer_.start(HttpFront::kHeadDeadlineMs);
  }
  ~Gate() override { GiveBody(); }

  void Refuse(const FrontRefusal& refusal);
  /// Takes no more requests; the connection closes once its answers have gone.
  void StopTaking();
  /// Whether a full port may close it for a newcomer: it waits between requests, or it is still sending a head or
  /// a body small enough to come whole within the head's time, or its peer has read nothing of its answer for as
  /// long, or its refusal is sent. A body larger than that (an upload, which only a signed-in user can start) and an
  /// answer being read or made elsewhere keep their place.
  bool evictable() const {
    switch (state_) {
      case State::kHead:
        return (socket_->bytesToWrite() == 0 && held_ == 0) || AnswerStalled(HttpFront::kHeadDeadlineMs);
      case State::kBody:
        return body_bytes_ <= HttpFront::kBodyProgressBytes;
      case State::kRefused:
        return shut_;
    }
    return false;
  }
  /// An answer of this connection is made elsewhere; the connection stays until it is written.
  void Hold() { ++held_; }
  void Release() {
    if (--held_ > 0) return;
    waiting_since_ = std::chrono::steady_clock::now();
    timer_.start(HttpFront::kIdleMs);
    if (close_after_) socket_->disconnectFromHost();
  }
  /// When its clock started: its accept, its last request's end, or the first byte of a later request's head.
  std::chrono::steady_clock::time_point waiting_since() const { return waiting_since_; }
  QHostAddress peer() const { return socket_->peerAddress(); }
  /// What its answers hold that the peer has not taken yet. The socket keeps an answer written whole until its last
  /// byte has gone, however much of it the system has taken.
  qint64 unsent() const { return socket_->bytesToWrite() > 0 ? std::max(charged_, socket_->bytesToWrite()) : 0; }
  /// An answer of `bytes` made in memory is written.
  void Charge(qint64 bytes) { charged_ = socket_->bytesToWrite() > 0 ? charged_ + bytes : bytes; }
  HttpFront* front() const { return front_; }
  /// Closes the connection to make room for another.
  void Evict() {
    LogBadRequest("files: closing a waiting connection of %s to make room", qPrintable(peer().toString()));
    GiveBody();
    socket_->abort();
  }

 private:
  enum class State { kHead, kBody, kRefused };

  void OnReadyRead();
  qsizetype TakeHead(const QByteArray& fresh, qsizetype at);
  void Finish();
  void ShutWhenSent();
  void Drain() {
    // The library's unfinished read of this request is given up.
    if (socket_->isTransactionStarted()) socket_->commitTransaction();
    socket_->skip(socket_->bytesAvailable());
  }
  void OnTimeout();
  /// Whether an answer waits to be sent and nothing of it has gone for `ms`.
  bool AnswerStalled(int ms) const {
    return socket_->bytesToWrite() > 0 &&
           std::chrono::steady_clock::now() - written_at_ >= std::chrono::milliseconds(ms);
  }

  void GiveBody() {
    if (front_ && body_taken_ > 0) front_->GiveBody(body_account_, body_taken_);
    body_taken_ = 0;
  }

  QTcpSocket* socket_;
  QPointer<HttpFront> front_;
  HeadCheck check_;
  QTimer timer_;
  State state_ = State::kHead;
  QByteArray head_;
  qint64 body_left_ = 0;
  qint64 body_bytes_ = 0;      // of the request being received, as its head declared
  qint64 body_taken_ = 0;      // of the front's budget for bodies in flight
  uint32_t body_account_ = 0;  // whose share it is taken from
  QTimer body_timer_;          // the whole body's time
  qint64 body_progress_ = 0;   // of the body, since its clock last started
  bool served_ = false;        // a request has gone to the library
  bool close_after_ = false;
  bool shut_ = false;
  std::chrono::steady_clock::time_point waiting_since_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point written_at_ = waiting_since_;  // the last time an answer's bytes went
  int held_ = 0;                                                       // answers made elsewhere, not written yet
  bool stopped_ = false;  // a request came before the answer before it had gone: the connection takes no more
  qint64 charged_ = 0;    // what the answers made in memory and not all gone hold
};

void Gate::OnReadyRead() {
  if (state_ == State::kRefused || stopped_) return Drain();
  const QByteArray fresh = socket_->peek(socket_->bytesAvailable());
  qsizetype at = 0;
  while (at < fresh.size() && state_ != State::kRefused) {
    if (state_ == State::kHead) {
      at = TakeHead(fresh, at);
      continue;
    }
    const qint64 take = std::min<qint64>(body_left_, fresh.size() - at);
    body_left_ -= take;
    body_progress_ += take;
    at += take;
    if (body_left_ == 0) {
      Finish();
    } else if (body_progress_ >= HttpFront::kBodyProgressBytes) {
      body_progress_ = 0;
      timer_.start(HttpFront::kHeadDeadlineMs);
    }
  }
}

// Takes what belongs to the head being read from `fresh` at `at`; gives where the rest begins.
qsizetype Gate::TakeHead(const QByteArray& fresh, qsizetype at) {
  if (head_.isEmpty()) {
    // Empty lines before a request line are passed over, as the library does.
    while (at < fresh.size() && (fresh[at] == '\r' || fresh[at] == '\n')) ++at;
    if (at == fresh.size()) return at;
    // An answer is written as its peer takes it, or made elsewhere: a request sent before it has gone would have its
    // answer written in the middle of it, and a peer that asks on without reading would have the server keep every
    // answer. The connection takes no more requests and is closed once what it was given has gone.
    if (served_ && (held_ > 0 || socket_->bytesToWrite() > 0)) {
      StopTaking();
      return fresh.size();
    }
    // A new connection's head is due within the head's time of its accept; a later one's of its first byte.
    if (served_) {
      timer_.start(HttpFront::kHeadDeadlineMs);
      waiting_since_ = std::chrono::steady_clock::now();
    }
  }
  const qsizetype before = head_.size();
  // A little past the limit is kept, to tell a head that ends at it from one that goes on.
  head_.append(fresh.mid(at, HttpFront::kMaxHeadBytes + 1 - before));
  const qsizetype end = HeadEnd(head_, std::max<qsizetype>(0, before - 2));
  if (end < 0) {
    if (auto refusal = CheckPartialHead(head_)) Refuse(*refusal);
    return at + (head_.size() - before);
  }
  head_.truncate(end);
  RequestHead head;
  std::optional<FrontRefusal> refusal = ParseHead(head_, head);
  if (!refusal && check_) refusal = check_(head);
  if (!refusal && head.body_bytes > 0) {
    if (front_ && !front_->TakeBody(head.account, head.body_bytes)) {
      refusal = FrontRefusal{503, "Service Unavailable", "too many request bodies are coming at once"};
    } else {
      body_taken_ = head.body_bytes;
      body_account_ = head.account;
    }
  }
  if (refusal) {
    Refuse(*refusal);
    return fresh.size();
  }
  close_after_ = head.version == "HTTP/1.0" || AsksToClose(head);
  head_.clear();
  body_left_ = head.body_bytes;
  body_bytes_ = head.body_bytes;
  body_progress_ = 0;
  state_ = State::kBody;
  timer_.start(HttpFront::kHeadDeadlineMs);
  body_timer_.start(static_cast<int>(HttpFront::kHeadDeadlineMs + body_left_ * 1000 / HttpFront::kBodyBytesASecond));
  // The library keeps the request whole until its last byte; the check has bounded how large it may be.
  socket_->setReadBufferSize(end + body_left_ + kReadAheadBytes);
  if (body_left_ == 0) Finish();
  return at + (end - before);
}

// The request's last byte has gone to the library, which answers it within this same signal or holds the answer.
void Gate::Finish() {
  GiveBody();
  body_timer_.stop();
  served_ = true;
  state_ = State::kHead;
  waiting_since_ = std::chrono::steady_clock::now();
  // A request asked behind answers its peer has not read yet does not make them move.
  if (socket_->bytesToWrite() == 0) written_at_ = waiting_since_;
  socket_->setReadBufferSize(kReadAheadBytes);
  timer_.start(HttpFront::kIdleMs);
  if (!close_after_) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (held_ == 0) socket_->disconnectFromHost();
      },
      Qt::QueuedConnection);
}

void Gate::StopTaking() {
  stopped_ = true;
  close_after_ = true;
  LogBadRequest("files: %s asked again before its answer had gone; closing the connection once it has",
                qPrintable(peer().toString()));
  // The library is given nothing more of this connection.
  disconnect(socket_, &QIODevice::readyRead, nullptr, nullptr);
  connect(socket_, &QIODevice::readyRead, this, &Gate::Drain);
  Drain();
  if (held_ == 0) socket_->disconnectFromHost();
}

void Gate::Refuse(const FrontRefusal& refusal) {
  GiveBody();
  body_timer_.stop();
  state_ = State::kRefused;
  // The library is given nothing more of this connection; what is waiting goes unread.
  disconnect(socket_, &QIODevice::readyRead, nullptr, nullptr);
  connect(socket_, &QIODevice::readyRead, this, &Gate::Drain);
  Drain();
  LogBadRequest("files: answering %d to %s: %s", refusal.status, qPrintable(socket_->peerAddress().toString()),
                refusal.why.constData());
  const QByteArray body =
      QJsonDocument(QJsonObject{{"result", kRefusedResult}, {"error", QString::fromUtf8(refusal.why)}})
          .toJson(QJsonDocument::Compact);
  socket_->write("HTTP/1.1 " + QByteArray::number(refusal.status) + ' ' + refusal.reason +
                 "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\nX-Content-Type-Options: nosniff\r\n\r\n" + body);
  connect(socket_, &QIODevice::bytesWritten, this, &Gate::ShutWhenSent);
  timer_.start(kLingerMs);
}

// Once the refusal is sent the front says it sends no more, and reads on until the peer closes or the time is up.
void Gate::ShutWhenSent() {
  if (shut_ || socket_->bytesToWrite() > 0) return;
  shut_ = true;
  ::shutdown(static_cast<int>(socket_->socketDescriptor()), SHUT_WR);
}

void Gate::OnTimeout() {
  switch (state_) {
    case State::kRefused:
      socket_->abort();
      return;
    case State::kBody:
      Refuse({408, "Request Timeout", "the request stalled"});
      return;
    case State::kHead:
      if (!head_.isEmpty()) return Refuse({408, "Request Timeout", "the request head did not come whole in time"});
      if (!served_) return Refuse({408, "Request Timeout", "no request came in time"});
      // A closing socket waits for its answers to go: one whose peer reads none of them would stay for good.
      if (AnswerStalled(HttpFront::kIdleMs)) {
        LogBadRequest("files: closing a connection of %s that reads none of its answer", qPrintable(peer().toString()));
        socket_->abort();
        return;
      }
      if (held_ > 0 || socket_->bytesToWrite() > 0) return timer_.start(HttpFront::kIdleMs);
      socket_->disconnectFromHost();
      return;
  }
}

Gate* GateOf(QTcpSocket* socket) {
  if (!socket) return nullptr;
  for (QObject* child : socket->children()) {
    if (auto* gate = dynamic_cast<Gate*>(child)) return gate;
  }
  return nullptr;
}

}  // namespace

QHttpServerResponse BusyAnswer() {
  return QHttpServerResponse(
      QJsonObject{{"result", kRefusedResult}, {"error", QStringLiteral("too many answers wait for their peers")}},
      QHttpServerResponse::StatusCode::ServiceUnavailable);
}

namespace {

// Whether the answers' budget has room for `bytes` more on the connection of `socket` (a socket the front does not
// keep has no budget).
bool AnswerRoom(QTcpSocket* socket, qint64 bytes) {
  const Gate* gate = GateOf(socket);
  if (!gate || !gate->front() || gate->front()->AnswerRoom(bytes)) return true;
  LogBadRequest("files: answering 503 to %s: the answers not taken yet fill their budget",
                qPrintable(gate->peer().toString()));
  return false;
}

// A file's answer, written a piece at a time whenever what its socket holds falls below a piece. It lives as the
// socket's child: a connection that goes takes it along, and the file with it. The connection stays held until the
// last piece is written.
class FileStream : public QObject {
 public:
  FileStream(QHttpServerResponder&& responder, std::unique_ptr<QFile> file)
      : QObject(responder.socket()),
        responder_(std::move(responder)),
        socket_(static_cast<QTcpSocket*>(responder_.socket())),
        file_(std::move(file)),
        left_(file_->size()) {
    if (Gate* gate = GateOf(socket_)) {
      gate->Hold();
      gate_ = gate;
    }
    connect(socket_, &QIODevice::bytesWritten, this, &FileStream::Pump);
  }
  ~FileStream() override { Release(); }

  void Pump() {
    while (left_ > 0 && socket_->bytesToWrite() < HttpFront::kStreamPieceBytes) {
      const QByteArray piece = file_->read(std::min(left_, HttpFront::kStreamPieceBytes));
      if (piece.isEmpty()) {
        // What was promised cannot come whole: the peer must not take a part for the file.
        LogBadRequest("files: %s could not be read to its end", qPrintable(file_->fileName()));
        socket_->abort();
        return;
      }
      left_ -= piece.size();
      socket_->write(piece);
    }
    if (left_ == 0) {
      Release();
      deleteLater();
    }
  }

 private:
  void Release() {
    if (auto* gate = static_cast<Gate*>(gate_.data())) gate->Release();
    gate_ = nullptr;
  }

  QHttpServerResponder responder_;
  QTcpSocket* socket_;
  std::unique_ptr<QFile> file_;
  qint64 left_;
  QPointer<QObject> gate_;
};

}  // namespace

void WriteAnswer(QHttpServerResponder&& responder, QHttpServerResponse&& response) {
  if (!AnswerRoom(responder.socket(), response.data().size())) response = BusyAnswer();
  if (Gate* gate = GateOf(static_cast<QTcpSocket*>(responder.socket()))) gate->Charge(response.data().size());
  // No browser guesses another type than the one given.
  response.setHeader("X-Content-Type-Options", "nosniff");
  response.write(std::move(responder));
}

bool AnswerFits(QHttpServerResponder& responder, qint64 bytes) { return AnswerRoom(responder.socket(), bytes); }

void StreamFile(QHttpServerResponder&& responder, const QString& path, const QByteArray& type) {
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly))
    return WriteAnswer(std::move(responder), QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound));
  if (!responder.socket() || !AnswerRoom(responder.socket(), HttpFront::kStreamPieceBytes))
    return WriteAnswer(std::move(responder), BusyAnswer());
  QIODevice* socket = responder.socket();
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(file->size()) +
                "\r\nX-Content-Type-Options: nosniff\r\n\r\n");
  (new FileStream(std::move(responder), std::move(file)))->Pump();
}

HeldAnswer::HeldAnswer(QHttpServerResponder&& responder)
    : responder_(std::move(responder)), socket_(responder_.socket()) {
  if (Gate* gate = GateOf(static_cast<QTcpSocket*>(socket_.data()))) {
    gate->Hold();
    gate_ = gate;
  }
}

HeldAnswer::~HeldAnswer() { Release(); }

void HeldAnswer::Give(QHttpServerResponse&& response) {
  if (given_) return;
  given_ = true;
  if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
    WriteAnswer(std::move(responder_), std::move(response));
    socket_->flush();
  }
  Release();
}

void HeldAnswer::Release() {
  if (auto* gate = static_cast<Gate*>(gate_.data())) gate->Release();
  gate_ = nullptr;
}

QByteArray RequestHead::Field(const QByteArray& name) const {
  for (const auto& [field, value] : fields) {
    if (field == name) return value;
  }
  return {};
}

QByteArray RequestHead::path() const {
  const qsizetype query = target.indexOf('?');
  return query < 0 ? target : target.left(query);
}

HttpFront::HttpFront(HeadCheck check, QObject* parent) : QTcpServer(parent), check_(std::move(check)) {}

qint64 HttpFront::answers_held() const {
  qint64 held = 0;
  for (const QPointer<QObject>& gate : gates_) {
    if (gate) held += static_cast<const Gate*>(gate.data())->unsent();
  }
  return held;
}

bool HttpFront::TakeBody(uint32_t account, qint64 bytes) {
  qint64& of_account = bodies_of_[account];
  if (bytes > kBodiesInFlightBytes - bodies_in_flight_ || bytes > kBodiesOfAccountBytes - of_account) {
    if (of_account == 0) bodies_of_.erase(account);
    return false;
  }
  bodies_in_flight_ += bytes;
  of_account += bytes;
  return true;
}

void HttpFront::GiveBody(uint32_t account, qint64 bytes) {
  bodies_in_flight_ -= bytes;
  const auto it = bodies_of_.find(account);
  if (it != bodies_of_.end() && (it->second -= bytes) <= 0) bodies_of_.erase(it);
}

bool HttpFront::MakeRoom(const QHostAddress& address) {
  gates_.removeAll(nullptr);
  int of_address = 0;
  for (const QPointer<QObject>& g : gates_) of_address += static_cast<Gate*>(g.data())->peer() == address;
  const bool address_full = of_address >= kMaxConnectionsPerAddress;
  if (!address_full && gates_.size() < kMaxConnections) return true;
  qsizetype longest = -1;
  for (qsizetype i = 0; i < gates_.size(); ++i) {
    const Gate* gate = static_cast<Gate*>(gates_[i].data());
    if (!gate->evictable() || (address_full && gate->peer() != address)) continue;
    if (longest < 0 || gate->waiting_since() < static_cast<Gate*>(gates_[longest].data())->waiting_since()) {
      longest = i;
    }
  }
  if (longest < 0) return false;
  Gate* gate = static_cast<Gate*>(gates_[longest].data());
  gates_.removeAt(longest);
  open_ = static_cast<int>(gates_.size());
  gate->Evict();
  return true;
}

void HttpFront::incomingConnection(qintptr handle) {
  auto owned = std::make_unique<QTcpSocket>();
  if (!owned->setSocketDescriptor(handle)) {
    ::close(static_cast<int>(handle));
    return;
  }
  // The front owns the socket until the library takes it from the pending connections; the library deletes it once
  // it closes. The socket owns its gate.
  QTcpSocket* socket = owned.release();
  socket->setParent(this);
  const bool room = MakeRoom(socket->peerAddress());
  Gate* gate = std::make_unique<Gate>(socket, this, check_).release();
  if (!room) {
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    gate->Refuse({503, "Service Unavailable", "too many connections are open"});
    return;
  }
  gates_.append(gate);
  open_ = static_cast<int>(gates_.size());
  // The gate, the socket's child, still lives while the socket's end is told. An evicted one has left already.
  connect(socket, &QObject::destroyed, this, [this, gate] {
    gates_.removeOne(QPointer<QObject>(gate));
    open_ = static_cast<int>(gates_.size());
  });
  addPendingConnection(socket);
}

}  // namespace server
