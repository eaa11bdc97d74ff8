#pragma once
// The host's connection to the server: frames out and in over one TCP socket,
// each request matched to its reply by sequence, a time-out for every request,
// and a new connection after a failure. UI thread only.
//
// Every request is answered exactly once, later and never inside Send: with its
// reply frame, or with nothing when no reply came in time, the server dropped it
// past its deadline, the connection broke under it, or the link shut down. Cancel
// drops the answers of an owner.
//
// A connection is up once its sign-in is taken (without a sign-in, once it connects); one whose sign-in is refused
// is closed, and the link tries again after its delay. From the end of a
// connection, or a try that found no server, until the next connection comes, the link is lost: a request sent then
// is answered with nothing on the next turn, and the link tries again only after its reconnect delay, whether the
// port refused, the server closed before the sign-in's answer or a working connection broke. The log says once that
// the connection is down and once that it is up again.
//
// To a server that takes them, requests go timed: the server drops one that it
// has not begun by its deadline, set well inside the link's time-out, so that
// what the link answered with nothing is not done later when a stalled server
// comes back. What goes before the sign-in is answered goes plain.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/services/cs_frame.h"

namespace zimo {

/// How long a request waits for its reply.
inline constexpr std::chrono::milliseconds kCsCmdTimeout = std::chrono::seconds(30);
/// How long the link waits before each new try after a connection ends or a try fails.
inline constexpr std::chrono::milliseconds kCsReconnectDelay = std::chrono::seconds(2);

/// What a server's answer to a sign-in says.
struct CsSignIn {
  bool taken = false;
  bool timed = false;  // it takes timed requests
};

struct CsLinkOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  /// The account that every frame names.
  std::uint32_t uin = 0;
  std::chrono::milliseconds timeout = kCsCmdTimeout;
  std::chrono::milliseconds reconnect_delay = kCsReconnectDelay;
  /// The request that opens every connection before anything queued goes out: the sign-in that the server asks
  /// of a connection before it answers for the account. No body: none is sent.
  std::uint16_t sign_in_command = 0;
  std::vector<std::uint8_t> sign_in_body;
  /// Told the server's answer to each sign-in (null when none came): whether it took the sign-in, and whether it
  /// takes timed requests. Without it, any answer counts as taken.
  std::function<CsSignIn(const cs::Frame* reply)> on_sign_in;
};

class CsLink : public std::enable_shared_from_this<CsLink> {
 public:
  /// `reply` is null when the request ends without one.
  using Answer = std::function<void(const cs::Frame* reply)>;
  using PushHandler = std::function<void(const cs::Frame& push)>;
  /// Told when a connection is up (true) and when an up one is lost (false).
  using StateHandler = std::function<void(bool connected)>;

  static std::shared_ptr<CsLink> Create(CsLinkOptions options);
  virtual ~CsLink() = default;

  /// Starts connecting unless connected or connecting, at once even while the link waits to try again; pushes need
  /// a connection.
  virtual void Connect() = 0;
  /// Queues a request and returns its sequence, or 0 when the link is shut down,
  /// no event loop runs, or the body does not fit in a frame. `owner` names the
  /// request for Cancel.
  virtual std::uint32_t Send(std::uint16_t command, std::vector<std::uint8_t> body, IUnknown* owner, Answer answer) = 0;
  /// Drops every pending request of `owner`; false when there was none.
  virtual bool Cancel(IUnknown* owner) = 0;
  /// Drops one request; false when it was no longer pending.
  virtual bool CancelSequence(std::uint32_t sequence) = 0;
  /// Answers every pending request with nothing, now, closes the connection and
  /// refuses later requests.
  virtual void Shutdown() = 0;
  /// Offline the link has no connection: what is pending is answered with nothing
  /// on the next turn, later requests are refused (Send gives 0) and it does not
  /// connect again until it is back online, when it connects at once.
  virtual void SetOffline(bool offline) = 0;

  virtual void SetPushHandler(PushHandler handler) = 0;
  virtual void SetStateHandler(StateHandler handler) = 0;
  /// For requests sent from now on.
  virtual void SetTimeout(std::chrono::milliseconds timeout) = 0;
  virtual void SetReconnectDelay(std::chrono::milliseconds delay) = 0;
  /// Where to connect next time (the current connection stays).
  virtual void SetServer(std::string host, std::uint16_t port) = 0;

  virtual bool connected() const = 0;
  /// The last connection ended or the last try found none, and no connection has come since.
  virtual bool lost() const = 0;
  /// Requests sent and not yet answered.
  virtual std::size_t pending() const = 0;
};

}  // namespace zimo
