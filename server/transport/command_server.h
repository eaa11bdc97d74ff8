#pragma once
// The command port: accepts connections on loopback, answers request frames through the handlers, sends pushes and
// obeys the test controls. A stream that breaks the framing costs only its own connection.

#include "server/handlers/service_config.h"
#include "server/transport/controls.h"
#include "server/transport/faults.h"
#include "server/transport/log_limiter.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "server/export.h"

class QTimer;

namespace server {

class Database;
struct Frame;
class StreamListener;
class StreamSocket;

/// Who may do what on the command port.
struct Admission {
  /// What a sign-in must show; every other request waits for a sign-in on its connection.
  QByteArray secret;
  /// Control frames are obeyed only on a server started for tests (or benchmarks); otherwise they are refused.
  bool controls = false;
};

/// The sign-in: command 0x0F10, sub-command 9, the secret as text16 after the header.
inline constexpr uint16_t kSignInSub = 0x0009;
/// What a sign-in's reply says after its result 0 of what this server takes: a byte of flags.
inline constexpr uint8_t kSignInTakesTimedRequests = 0x01;

class SERVER_EXPORT CommandServer {
 public:
  /// Sees every request after it was dealt with (not one dropped past its deadline), with the uin of its connection;
  /// the sub-command is missing when the header could not be read.
  using RequestObserver = std::function<void(uint16_t command, std::optional<uint16_t> sub_command, uint32_t uin)>;

  CommandServer(Database& db, ServiceConfig config, Admission admission);
  CommandServer(const CommandServer&) = delete;
  CommandServer& operator=(const CommandServer&) = delete;
  ~CommandServer();

  /// Listens on 127.0.0.1; port 0 picks a free one.
  bool Listen(uint16_t port, QString& error);
  uint16_t port() const;

  Controls& controls() { return controls_; }
  /// Faults every request that no control rule takes, from `seed`; none answers every request plainly again.
  void SetFaults(std::optional<uint32_t> seed);
  /// Sends a push frame to every connection signed in for the uin (0: for any); gives how many got it.
  int Push(uint32_t uin, uint16_t command, const QByteArray& body);
  /// Requests seen for the pair since start, whatever the controls did with them.
  int RequestCount(uint16_t command, uint16_t sub_command) const;
  int connection_count() const;
  void SetRequestObserver(RequestObserver observer) { observer_ = std::move(observer); }
  /// Keeps back the answers to the pair, each on its connection, until ReleaseHeldAnswers: a test makes the client's
  /// next step come before them. A control rule that takes a request shapes its answer instead.
  void HoldAnswers(uint16_t command, uint16_t sub_command) { holding_.insert({command, sub_command}); }
  /// Sends what was kept back, in order, and keeps back no more.
  void ReleaseHeldAnswers();

 private:
  struct Connection;

  void OnAccepted(int descriptor);
  /// Closes the oldest connections not signed in while they are over their budget.
  void MakeRoomForUnsigned();
  int SignedInCount() const;
  /// Serves the frames that came on the connection, a few a turn, and reads ahead only as far as it serves.
  void Serve(Connection& connection);
  void ServeLater(Connection& connection);
  /// What the connection's frame half read holds of the budget of frames in flight.
  static qint64 Held(const Connection& connection);
  /// Whether `bytes` more may be read into the connection's frame; when not, it waits until the budget has room.
  bool TakeFrameRoom(Connection& connection, qint64 bytes);
  /// Counts again what the connection's frame holds; room given back lets the waiting ones read again.
  void Recount(Connection& connection);
  /// Closes once what was written has gone out.
  void Close(Connection& connection);
  void Sweep();
  void DropLateSignIns();
  void DropGone();
  void DropStalledFrames();
  void OnDisconnected(StreamSocket* socket);
  void OnRequest(Connection& connection, const Frame& frame);
  void OnControl(Connection& connection, const Frame& frame);
  void OnSignIn(Connection& connection, const Frame& frame, Frame& reply);
  /// The refusal code when the connection may not send `frame`; none when it may.
  std::optional<uint8_t> Refusal(const Connection& connection, const Frame& frame, std::optional<uint16_t> sub_command);
  void Answer(Connection& connection, const Frame& reply, const std::optional<ControlRule>& rule);
  void SendReply(Connection& connection, const QByteArray& bytes);
  void Drop(Connection& connection);

  Database& db_;
  ServiceConfig config_;
  Admission admission_;
  LogLimiter bad_requests_;
  bool control_refusal_logged_ = false;
  Controls controls_;
  std::optional<Faults> faults_;
  std::unique_ptr<StreamListener> listener_;
  uint64_t accepted_ = 0;  // connections accepted so far
  std::unique_ptr<QTimer> sweep_;
  std::map<StreamSocket*, std::unique_ptr<Connection>> connections_;
  std::map<uint64_t, Connection*> unsigned_;   // the open connections not signed in, the oldest first
  int unsigned_budget_ = 0;                    // how many of them may be open at once
  qint64 frames_in_flight_ = 0;                // held by the frames half read, beyond each one's read-ahead
  std::vector<Connection*> waiting_for_room_;  // until the frames half read leave room
  std::map<std::pair<uint16_t, uint16_t>, int> request_counts_;
  std::set<std::pair<uint16_t, uint16_t>> holding_;  // the pairs whose answers are kept back
  RequestObserver observer_;
};

}  // namespace server
