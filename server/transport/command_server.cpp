#include "server/transport/command_server.h"

#include "server/handlers/commands.h"
#include "server/handlers/dispatcher.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/control_protocol.h"
#include "server/transport/frame.h"
#include "server/transport/sign_in_secret.h"
#include "server/transport/stream_socket.h"
#include "server/transport/sub_header.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTimer>
#include <QtDebug>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

namespace server {

struct CommandServer::Connection {
  std::unique_ptr<StreamSocket> socket;
  QString peer;
  std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();
  uint64_t order = 0;  // accepted before every connection of a higher one
  FrameSplitter splitter;
  bool turn_scheduled = false;    // more frames wait for the next turn of the event loop
  bool waiting_for_peer = false;  // the peer reads its answers too slowly: nothing more is taken until it does
  bool waiting_for_room = false;  // the frames half read on all connections fill their budget: nothing more is read
  qint64 counted = 0;             // what its frame half read holds of that budget
  std::chrono::steady_clock::time_point counted_since;  // when it began to hold some
  bool peer_ended = false;       // the peer ended its side: what it sent before is answered, then the connection closes
  uint32_t uin = 0;              // the account signed in on the connection; 0 before the sign-in
  std::vector<QByteArray> held;  // reordered replies, waiting for the next one
  std::vector<QByteArray> kept;  // answers to the pairs held back, waiting for their release
  bool closing = false;
  bool erase_scheduled = false;
};

namespace {

constexpr uint32_t kPushSequence = 0;  // pushes answer no request

// Signed-in connections and those not signed in yet have budgets of their own, so that connections without the
// secret never keep out one with it; a sign-in over the signed-in budget is refused. A new connection over the other
// budget closes the oldest one not signed in that has had its grace for its first bytes; while every one is younger,
// the new one is closed. However fast peers without the secret are closed and come again, each connection keeps its
// grace, and the budget is well above what one process of the machine holds open by default.
constexpr int kMaxSignedInConnections = 512;
constexpr int kMaxUnsignedConnections = 2048;
constexpr int kMinUnsignedConnections = 64;
constexpr auto kFirstBytesGrace = std::chrono::seconds(1);
// Descriptors beside the command port's connections: the file port's connections, the store, the log, the worker's.
constexpr int kOtherDescriptors = 256 + 64;
// Before its sign-in is answered a connection may send frames of a sign-in's size only: a longer one closes it.
constexpr qint64 kMaxUnsignedFrameBytes = 4 + kFrameHeadBytes + kRequestHeaderBytes + kSceneBlockBytes + 2 + 256;
// What the frames half read on every signed-in connection may hold together, beyond the first `kReadAheadBytes` of
// each: a crowd of peers that each send most of a large frame and never its end cannot take the server's memory.
constexpr qint64 kFramesInFlightBytes = 32 * 1024 * 1024;
// A frame that holds some of that budget must come whole within this time, or its connection is closed: a peer that
// never ends its frames gives its share back, and those that wait for room read again.
constexpr auto kLargeFrameWithin = std::chrono::seconds(10);
// Frames a connection is served in one turn of the event loop before the others have theirs.
constexpr int kFramesPerTurn = 16;
// What is read of a connection ahead of the frame being served: Qt's buffer and one chunk of ours.
constexpr qint64 kReadAheadBytes = 64 * 1024;
// Answers not yet taken by the peer beyond which its further requests wait.
constexpr qint64 kMaxUnsentBytes = 4 * 1024 * 1024;
// A connection that has not signed in by then is closed.
constexpr auto kSignInWithin = std::chrono::seconds(3);
constexpr int kSweepMs = 250;
// How long a closing connection may take to hand over what was written before it.
constexpr int kCloseGraceMs = 5000;

enum class PeerState { kOpen, kEnded, kGone };

// Whether the peer ended its side of the stream (a half-close, or all of its socket), or the connection broke.
PeerState Probe(int descriptor) {
  pollfd probe{descriptor, POLLRDHUP, 0};
  if (descriptor < 0) return PeerState::kGone;
  if (poll(&probe, 1, 0) <= 0) return PeerState::kOpen;
  if ((probe.revents & (POLLHUP | POLLERR)) != 0) return PeerState::kGone;
  return (probe.revents & POLLRDHUP) != 0 ? PeerState::kEnded : PeerState::kOpen;
}

// Whether the connection broke: the peer reset it, or has gone and refused an answer. What it sent is then nobody's to
// answer. A peer that ended its side may only have half-closed it and still read: what was answered goes out at once,
// and a peer that has gone refuses it before the next frame is served.
bool PeerGone(StreamSocket& socket) {
  switch (Probe(socket.descriptor())) {
    case PeerState::kOpen:
      return false;
    case PeerState::kGone:
      return true;
    case PeerState::kEnded:
      socket.Flush();
      return Probe(socket.descriptor()) == PeerState::kGone;
  }
  return false;
}

// Whether bytes (or the end of the stream) wait to be read.
bool HasInput(int descriptor) {
  pollfd probe{descriptor, POLLIN, 0};
  return descriptor >= 0 && poll(&probe, 1, 0) > 0 && (probe.revents & POLLIN) != 0;
}

QString PeerOf(int descriptor) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET)
    return QStringLiteral("?");
  return QHostAddress(ntohl(address.sin_addr.s_addr)).toString();
}

// A length below the frame head: the peer must take the stream as garbled.
QByteArray GarbledFrame() {
  ByteWriter out;
  out.WriteU32(kFrameHeadBytes - 6);
  out.WriteZeros(kFrameHeadBytes - 6);
  return out.bytes();
}

// A client may show the secret file as it reads it, with the one line end the server wrote.
QByteArray WithoutLineEnd(QByteArray given) {
  if (given.endsWith('\n')) given.chop(given.endsWith("\r\n") ? 2 : 1);
  return given;
}

QByteArray OversizeFrameHead(const Frame& reply) {
  QByteArray bytes = EncodeFrame(reply).left(4 + kFrameHeadBytes);
  ByteWriter length;
  length.WriteU32(kMaxFrameLength + 1);
  bytes.replace(0, 4, length.bytes());
  return bytes;
}

}  // namespace

CommandServer::CommandServer(Database& db, ServiceConfig config, Admission admission)
    : db_(db), config_(config), admission_(std::move(admission)) {}

CommandServer::~CommandServer() {
  for (auto& [socket, connection] : connections_) {
    socket->on_readable = nullptr;
    socket->on_written = nullptr;
    socket->on_closed = nullptr;
  }
  connections_.clear();
  listener_.reset();
}

namespace {

// The budget of connections not signed in that the process's descriptors allow beside everything else; the soft
// limit is raised toward the hard one as far as the budgets need.
int UnsignedBudget() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return kMaxUnsignedConnections;
  const rlim_t wanted = kMaxSignedInConnections + kMaxUnsignedConnections + kOtherDescriptors;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return kMaxUnsignedConnections;
  const auto room = static_cast<long long>(limit.rlim_cur) - kMaxSignedInConnections - kOtherDescriptors;
  return static_cast<int>(std::clamp<long long>(room, kMinUnsignedConnections, kMaxUnsignedConnections));
}

}  // namespace

bool CommandServer::Listen(uint16_t port, QString& error) {
  unsigned_budget_ = UnsignedBudget();
  if (unsigned_budget_ < kMaxUnsignedConnections) {
    qWarning("server: the descriptor limit leaves room for %d connections that have not signed in, not %d",
             unsigned_budget_, kMaxUnsignedConnections);
  }
  listener_ = std::make_unique<StreamListener>([this](int descriptor) { OnAccepted(descriptor); });
  if (!listener_->Listen(port, kMaxSignedInConnections + unsigned_budget_, error)) {
    listener_.reset();
    return false;
  }
  sweep_ = std::make_unique<QTimer>();
  QObject::connect(sweep_.get(), &QTimer::timeout, sweep_.get(), [this] { Sweep(); });
  sweep_->start(kSweepMs);
  return true;
}

void CommandServer::SetFaults(std::optional<uint32_t> seed) {
  faults_.reset();
  if (seed) faults_.emplace(*seed);
}

uint16_t CommandServer::port() const { return listener_ ? listener_->port() : 0; }

int CommandServer::connection_count() const {
  int open = 0;
  for (const auto& [socket, connection] : connections_) open += connection->closing ? 0 : 1;
  return open;
}

int CommandServer::SignedInCount() const {
  int open = 0;
  for (const auto& [socket, connection] : connections_) open += !connection->closing && connection->uin != 0;
  return open;
}

int CommandServer::RequestCount(uint16_t command, uint16_t sub_command) const {
  const auto found = request_counts_.find({command, sub_command});
  return found == request_counts_.end() ? 0 : found->second;
}

void CommandServer::OnAccepted(int descriptor) {
  auto connection = std::make_unique<Connection>();
  connection->socket = std::make_unique<StreamSocket>(descriptor);
  connection->peer = PeerOf(descriptor);
  connection->order = ++accepted_;
  StreamSocket* socket = connection->socket.get();
  Connection* raw = connection.get();
  socket->on_readable = [this, raw] { Serve(*raw); };
  socket->on_written = [this, raw] {
    if (raw->waiting_for_peer && raw->socket->bytesToWrite() <= kMaxUnsentBytes / 2) {
      raw->waiting_for_peer = false;
      Serve(*raw);
    }
  };
  socket->on_closed = [this, socket] { OnDisconnected(socket); };
  connections_.emplace(socket, std::move(connection));
  unsigned_.emplace(raw->order, raw);
  // A sign-in that came with the connection is taken at once, before any connection is closed to make room.
  Serve(*raw);
  MakeRoomForUnsigned();
}

void CommandServer::MakeRoomForUnsigned() {
  while (unsigned_.size() > static_cast<size_t>(unsigned_budget_)) {
    Connection* oldest = unsigned_.begin()->second;
    // What it sent already (perhaps the sign-in, in a turn not yet come) is read before it is judged.
    if (!oldest->turn_scheduled && !oldest->waiting_for_peer && HasInput(oldest->socket->descriptor())) {
      Serve(*oldest);
      if (oldest->closing || oldest->uin != 0) continue;
    }
    if (std::chrono::steady_clock::now() - oldest->opened < kFirstBytesGrace) {
      // Every one is still in its grace: the newest goes, which is the one just accepted.
      Connection* newest = unsigned_.rbegin()->second;
      if (bad_requests_.Allow()) {
        qWarning("server: closing a new connection from %s: %d that have not signed in are all in their first second",
                 qPrintable(newest->peer), unsigned_budget_);
      }
      Drop(*newest);
      continue;
    }
    if (bad_requests_.Allow()) {
      qWarning("server: closing the oldest connection from %s that has not signed in, to make room for a new one",
               qPrintable(oldest->peer));
    }
    Drop(*oldest);
  }
}

void CommandServer::DropGone() {
  std::vector<Connection*> gone;
  for (auto& [socket, connection] : connections_) {
    if (!connection->closing && Probe(socket->descriptor()) == PeerState::kGone) gone.push_back(connection.get());
  }
  for (Connection* connection : gone) Drop(*connection);
}

void CommandServer::Sweep() {
  // Connections whose peers have gone, with their work not served yet, make room; so do late sign-ins, and large
  // frames that do not come whole in time.
  DropGone();
  DropLateSignIns();
  DropStalledFrames();
}

void CommandServer::DropStalledFrames() {
  const auto now = std::chrono::steady_clock::now();
  std::vector<Connection*> stalled;
  for (auto& [socket, connection] : connections_) {
    if (!connection->closing && connection->counted > 0 && now - connection->counted_since > kLargeFrameWithin)
      stalled.push_back(connection.get());
  }
  for (Connection* connection : stalled) {
    if (bad_requests_.Allow()) {
      qWarning("server: closing a connection from %s whose frame of more than %lld bytes did not come whole in time",
               qPrintable(connection->peer), static_cast<long long>(kReadAheadBytes));
    }
    Drop(*connection);
  }
}

void CommandServer::DropLateSignIns() {
  const auto now = std::chrono::steady_clock::now();
  // The oldest come first.
  while (!unsigned_.empty() && now - unsigned_.begin()->second->opened > kSignInWithin) {
    Connection* late = unsigned_.begin()->second;
    if (bad_requests_.Allow()) {
      qWarning("server: closing a connection from %s that did not sign in", qPrintable(late->peer));
    }
    Drop(*late);
  }
}

void CommandServer::OnDisconnected(StreamSocket* socket) {
  const auto found = connections_.find(socket);
  if (found == connections_.end() || found->second->erase_scheduled) return;
  found->second->closing = true;
  unsigned_.erase(found->second->order);
  std::erase(waiting_for_room_, found->second.get());
  Recount(*found->second);
  found->second->erase_scheduled = true;
  // The socket is inside its own signal here; it goes once that has returned.
  QTimer::singleShot(0, listener_.get(), [this, socket] { connections_.erase(socket); });
}

void CommandServer::Drop(Connection& connection) {
  connection.closing = true;
  connection.socket->Abort();
  OnDisconnected(connection.socket.get());
}

void CommandServer::Close(Connection& connection) {
  connection.closing = true;
  unsigned_.erase(connection.order);
  // What was answered before goes out first; a peer that does not take it loses the connection a while later.
  connection.socket->CloseAfterWrites(kCloseGraceMs);
}

void CommandServer::Serve(Connection& connection) {
  if (connection.closing || connection.waiting_for_peer) return;
  Frame frame;
  int served = 0;
  while (!connection.closing) {
    switch (connection.splitter.Next(frame)) {
      case FrameSplitter::Status::kNeedMore: {
        const bool signed_in = connection.uin != 0;
        // Reading no more than a sign-in's size, a frame not whole at that size is longer.
        if (!signed_in && connection.splitter.pending() >= kMaxUnsignedFrameBytes) {
          if (bad_requests_.Allow()) {
            qWarning("server: closing a connection from %s that sent a frame longer than a sign-in before signing in",
                     qPrintable(connection.peer));
          }
          return Drop(connection);
        }
        if (connection.peer_ended) return Close(connection);  // everything it sent is answered
        // Reads no further ahead than the frame being served; before the sign-in, no further than a sign-in.
        const qint64 room =
            signed_in ? kReadAheadBytes : kMaxUnsignedFrameBytes - static_cast<qint64>(connection.splitter.pending());
        if (signed_in && !TakeFrameRoom(connection, room)) return;
        QByteArray bytes;
        switch (connection.socket->Read(bytes, room)) {
          case StreamSocket::ReadResult::kData:
            connection.splitter.Append(bytes);
            Recount(connection);
            break;
          case StreamSocket::ReadResult::kNothingYet:
            connection.socket->WatchReadable();
            return;
          case StreamSocket::ReadResult::kEnded:
            connection.peer_ended = true;
            break;
          case StreamSocket::ReadResult::kBroken:
            return Drop(connection);
        }
        break;
      }
      case FrameSplitter::Status::kGarbled:
        if (bad_requests_.Allow()) {
          qWarning("server: garbled stream from %s, closing the connection", qPrintable(connection.peer));
        }
        Close(connection);
        return;
      case FrameSplitter::Status::kFrame:
        Recount(connection);
        // The work of a connection whose peer has gone is dropped, not answered.
        if (PeerGone(*connection.socket)) return Drop(connection);
        if (cs::IsRequest(frame.kind)) {
          OnRequest(connection, frame);
        } else if (frame.kind == FrameKind::kControl) {
          OnControl(connection, frame);
        } else if (bad_requests_.Allow()) {
          qWarning("server: ignoring a frame of kind %d from a client", static_cast<int>(frame.kind));
        }
        if (connection.socket->bytesToWrite() > kMaxUnsentBytes) {
          connection.waiting_for_peer = true;
          return;
        }
        if (++served == kFramesPerTurn) return ServeLater(connection);
        break;
    }
  }
}

qint64 CommandServer::Held(const Connection& connection) {
  return std::max<qint64>(0, static_cast<qint64>(connection.splitter.pending()) - kReadAheadBytes);
}

bool CommandServer::TakeFrameRoom(Connection& connection, qint64 bytes) {
  const qint64 after =
      std::max<qint64>(0, static_cast<qint64>(connection.splitter.pending()) + bytes - kReadAheadBytes);
  const qint64 more = after - Held(connection);
  if (more <= 0 || frames_in_flight_ + more <= kFramesInFlightBytes) return true;
  if (!connection.waiting_for_room) {
    connection.waiting_for_room = true;
    waiting_for_room_.push_back(&connection);
    if (bad_requests_.Allow()) {
      qWarning("server: the frames half read take %lld bytes; reading no more of the connection from %s for now",
               static_cast<long long>(frames_in_flight_), qPrintable(connection.peer));
    }
  }
  return false;
}

void CommandServer::Recount(Connection& connection) {
  const qint64 held = connection.closing ? 0 : Held(connection);
  frames_in_flight_ += held - connection.counted;
  if (connection.counted == 0 && held > 0) connection.counted_since = std::chrono::steady_clock::now();
  const bool freed = held < connection.counted;
  connection.counted = held;
  if (!freed || waiting_for_room_.empty()) return;
  // Room came back: those that waited for it read again, in the order they came to wait.
  std::vector<Connection*> waiting;
  waiting.swap(waiting_for_room_);
  for (Connection* other : waiting) {
    other->waiting_for_room = false;
    if (!other->closing) ServeLater(*other);
  }
}

void CommandServer::ServeLater(Connection& connection) {
  if (connection.turn_scheduled) return;
  connection.turn_scheduled = true;
  Connection* raw = &connection;
  QTimer::singleShot(0, connection.socket.get(), [this, raw] {
    raw->turn_scheduled = false;
    Serve(*raw);
  });
}

std::optional<uint8_t> CommandServer::Refusal(const Connection& connection, const Frame& frame,
                                              std::optional<uint16_t> sub_command) {
  if (connection.uin != 0 && frame.uin == connection.uin) return std::nullopt;
  if (bad_requests_.Allow()) {
    qWarning("server: refusing command 0x%x sub-command 0x%x for %u from %s: %s", frame.command,
             sub_command.value_or(0), frame.uin, qPrintable(connection.peer),
             connection.uin == 0 ? "the connection has not signed in" : "the connection signed in for another account");
  }
  return kResultNotAllowed;
}

void CommandServer::OnSignIn(Connection& connection, const Frame& frame, Frame& reply) {
  ByteReader in(frame.body);
  SubHeader header;
  ReadSubHeader(in, header);
  uint16_t length = 0;
  QByteArray given;
  in.ReadU16(length);
  in.ReadBytes(length, given);
  ByteWriter out;
  WriteReplyHeader(out, header);
  if (in.failed() || !in.AtEnd()) {
    out.WriteU8(kResultMalformed);
  } else if (frame.uin != 0 && (connection.uin == 0 || connection.uin == frame.uin) &&
             SameSecret(WithoutLineEnd(given), admission_.secret) && HostUserKnown(db_, frame.uin)) {
    if (connection.uin == 0 && SignedInCount() >= kMaxSignedInConnections) {
      if (bad_requests_.Allow()) {
        qWarning("server: refusing the sign-in for %u from %s: %d connections are signed in", frame.uin,
                 qPrintable(connection.peer), kMaxSignedInConnections);
      }
      out.WriteU8(kResultRefused);
    } else {
      connection.uin = frame.uin;
      unsigned_.erase(connection.order);
      out.WriteU8(kResultOk);
      out.WriteU8(kSignInTakesTimedRequests);
    }
  } else {
    if (bad_requests_.Allow()) {
      qWarning("server: refusing the sign-in for %u from %s", frame.uin, qPrintable(connection.peer));
    }
    out.WriteU8(kResultRefused);
  }
  reply.body = out.bytes();
}

void CommandServer::OnRequest(Connection& connection, const Frame& frame) {
  const std::optional<uint16_t> sub_command = PeekSubCommand(frame);
  if (sub_command) ++request_counts_[{frame.command, *sub_command}];
  // Its sender has given up on it by now: doing it would do what the sender was told had failed.
  if (frame.kind == FrameKind::kTimedRequest &&
      QDateTime::currentMSecsSinceEpoch() > static_cast<qint64>(std::min<uint64_t>(frame.deadline_ms, INT64_MAX))) {
    if (bad_requests_.Allow()) {
      qWarning("server: dropping command 0x%x sub-command 0x%x for %u: its deadline passed before it was served",
               frame.command, sub_command.value_or(0), frame.uin);
    }
    SendReply(connection, EncodeFrame(Frame{FrameKind::kExpired, frame.command, frame.sequence, frame.uin, {}}));
    return;
  }
  // The sign-in and the refusals of what a connection may not send are never shaped by the test controls.
  Frame refused{FrameKind::kReply, frame.command, frame.sequence, frame.uin, {}};
  if (frame.command == kHostUserCommand && sub_command == kSignInSub) {
    OnSignIn(connection, frame, refused);
  } else if (const std::optional<uint8_t> refusal = Refusal(connection, frame, sub_command)) {
    refused.body = Refuse(frame, *refusal);
  }
  if (!refused.body.isEmpty()) {
    if (observer_) observer_(frame.command, sub_command, connection.uin);
    if (!connection.closing) SendReply(connection, EncodeFrame(refused));
    return;
  }
  std::optional<ControlRule> rule = controls_.Take(frame.command, sub_command);
  if (!rule && faults_) rule = faults_->Next(frame.command, sub_command);
  const ControlAction action = rule ? rule->action : ControlAction::kDelay;
  Frame reply{FrameKind::kReply, frame.command, frame.sequence, frame.uin, {}};
  if (rule && action == ControlAction::kRefuse) {
    reply.body = Refuse(frame, static_cast<uint8_t>(rule->argument));
  } else if (!rule || (action != ControlAction::kSilent && action != ControlAction::kGarbleFrame &&
                       action != ControlAction::kOversizeFrame)) {
    reply.body = Dispatch(frame, db_, config_);
    // An answer that would not fit in a frame is refused with its own code rather than never sent.
    if (reply.body.size() > static_cast<qsizetype>(cs::kMaxFrameBody)) {
      qWarning("server: the answer to command 0x%x sub-command 0x%x would take %lld bytes; refusing it instead",
               frame.command, sub_command.value_or(0), static_cast<long long>(reply.body.size()));
      reply.body = Refuse(frame, kResultTooLarge);
    }
  }
  if (observer_) observer_(frame.command, sub_command, connection.uin);
  if (connection.closing) return;
  if (!rule && sub_command && holding_.contains({frame.command, *sub_command})) {
    connection.kept.push_back(EncodeFrame(reply));
    return;
  }
  Answer(connection, reply, rule);
}

void CommandServer::ReleaseHeldAnswers() {
  holding_.clear();
  for (auto& [socket, connection] : connections_) {
    std::vector<QByteArray> kept;
    kept.swap(connection->kept);
    if (connection->closing) continue;
    for (const QByteArray& bytes : kept) SendReply(*connection, bytes);
  }
}

void CommandServer::Answer(Connection& connection, const Frame& reply, const std::optional<ControlRule>& rule) {
  if (!rule) {
    SendReply(connection, EncodeFrame(reply));
    return;
  }
  switch (rule->action) {
    case ControlAction::kRefuse:
      SendReply(connection, EncodeFrame(reply));
      break;
    case ControlAction::kDelay: {
      const QByteArray bytes = EncodeFrame(reply);
      Connection* target = &connection;
      const int delay_ms = static_cast<int>(std::min<uint32_t>(rule->argument, std::numeric_limits<int>::max()));
      QTimer::singleShot(delay_ms, connection.socket.get(), [this, target, bytes] {
        if (!target->closing) SendReply(*target, bytes);
      });
      break;
    }
    case ControlAction::kReorder:
      connection.held.push_back(EncodeFrame(reply));
      break;
    case ControlAction::kAnswerInPart: {
      Frame part = reply;
      part.body.truncate(rule->argument);
      SendReply(connection, EncodeFrame(part));
      break;
    }
    case ControlAction::kCutShort:
      connection.socket->Write(EncodeFrame(reply).left(rule->argument));
      Close(connection);
      break;
    case ControlAction::kSilent:
      break;
    case ControlAction::kGarbleFrame:
      connection.socket->Write(GarbledFrame());
      break;
    case ControlAction::kOversizeFrame:
      connection.socket->Write(OversizeFrameHead(reply));
      break;
  }
}

void CommandServer::SendReply(Connection& connection, const QByteArray& bytes) {
  connection.socket->Write(bytes);
  std::vector<QByteArray> held;
  held.swap(connection.held);
  for (const QByteArray& late : held) connection.socket->Write(late);
}

int CommandServer::Push(uint32_t uin, uint16_t command, const QByteArray& body) {
  int sent = 0;
  for (auto& [socket, connection] : connections_) {
    if (connection->closing || connection->uin == 0 || (uin != 0 && connection->uin != uin)) continue;
    socket->Write(EncodeFrame(Frame{FrameKind::kPush, command, kPushSequence, connection->uin, body}));
    ++sent;
  }
  return sent;
}

void CommandServer::OnControl(Connection& connection, const Frame& frame) {
  ByteReader in(frame.body);
  ByteWriter answer;
  ControlStatus status = ControlStatus::kOk;
  uint32_t count = 0;
  const auto op = admission_.controls ? static_cast<ControlOp>(frame.command) : ControlOp::kNone;
  if (!admission_.controls) {
    status = ControlStatus::kNotAllowed;
    if (!control_refusal_logged_) {
      qWarning(
          "server: refusing control frames from %s and any later ones: this server was not started with "
          "--control or --faults",
          qPrintable(connection.peer));
      control_refusal_logged_ = true;
    }
  }
  switch (op) {
    case ControlOp::kNone:
      if (status == ControlStatus::kOk) status = ControlStatus::kUnknownOp;
      break;
    case ControlOp::kAddRule: {
      ControlRule rule;
      if (DecodeRule(in, rule)) {
        controls_.Add(rule);
      } else {
        status = ControlStatus::kMalformed;
      }
      break;
    }
    case ControlOp::kClearRules:
      if (in.AtEnd()) {
        controls_.Clear();
      } else {
        status = ControlStatus::kMalformed;
      }
      break;
    case ControlOp::kPush: {
      uint32_t uin = 0;
      uint16_t command = 0;
      in.ReadU32(uin);
      in.ReadU16(command);
      if (in.failed()) {
        status = ControlStatus::kMalformed;
      } else {
        count = static_cast<uint32_t>(Push(uin, command, in.ReadRest()));
      }
      break;
    }
    case ControlOp::kCountRequests: {
      uint16_t command = 0;
      uint16_t sub_command = 0;
      in.ReadU16(command);
      in.ReadU16(sub_command);
      if (in.failed() || !in.AtEnd()) {
        status = ControlStatus::kMalformed;
      } else {
        count = static_cast<uint32_t>(RequestCount(command, sub_command));
      }
      break;
    }
    default:
      status = ControlStatus::kUnknownOp;
      break;
  }
  answer.WriteU8(static_cast<uint8_t>(status));
  if (status == ControlStatus::kOk) answer.WriteU32(count);
  connection.socket->Write(
      EncodeFrame(Frame{FrameKind::kControl, frame.command, frame.sequence, frame.uin, answer.bytes()}));
}

}  // namespace server
