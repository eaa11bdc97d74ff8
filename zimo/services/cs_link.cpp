#include "zimo/services/cs_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>

#include "platform/os/clock.h"
#include "platform/taskline/callback_sink.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

enum TimerId : DWORD { kTimeoutTimer = 1, kReconnectTimer = 2, kFlushPost = 3, kConnectTimer = 4 };

// A timed request's deadline, as a share of the link's time-out: what the server begins by then has the rest of
// the time-out to come back in.
constexpr int kDeadlineShareNum = 4;
constexpr int kDeadlineShareDen = 5;

// The server reads the system's clock, whatever clock the host's own timers run on.
std::uint64_t SystemTimeMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::string Hex(unsigned v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", v);
  return text;
}

class CsLinkImpl final : public CsLink {
 public:
  explicit CsLinkImpl(CsLinkOptions options) : options_(std::move(options)) {}
  ~CsLinkImpl() override {
    sink_.Reset();
    if (socket_) {
      socket_->disconnect();
      socket_->abort();
    }
  }

  void Connect() override {
    if (closed_ || offline_ || connecting_ || connected_ || !QCoreApplication::instance()) return;
    EnsureSocket();
    socket_->abort();  // whatever is left of the last connection
    connecting_ = true;
    signing_in_ = 0;
    timed_ = false;
    sink_.Erase(kReconnectTimer);
    reader_.Reset();
    // A connection that neither comes nor fails in a request's time is given up.
    sink_.SetTimeout(static_cast<DWORD>(options_.timeout.count()), kConnectTimer);
    if (ConnectAtOnce()) return OnConnected();
    socket_->connectToHost(QString::fromStdString(options_.host), options_.port);
  }

  std::uint32_t Send(std::uint16_t command, std::vector<std::uint8_t> body, IUnknown* owner, Answer answer) override {
    if (closed_ || offline_ || !QCoreApplication::instance() || body.size() > cs::kMaxTimedBody) return 0;
    Request r;
    r.sequence = NextSequence();
    r.deadline = os::MonotonicMs() + static_cast<UINT64>(options_.timeout.count());
    r.server_deadline =
        SystemTimeMs() + static_cast<std::uint64_t>(options_.timeout.count()) * kDeadlineShareNum / kDeadlineShareDen;
    r.owner = QueryAs<IUnknown>(owner);
    r.answer = std::move(answer);
    r.command = command;
    r.body = std::move(body);
    const std::uint32_t sequence = r.sequence;
    if (lost_) {
      // The connection is known to be gone and the next try is the reconnect timer's: no server will see this.
      ready_.push_back({std::move(r), std::nullopt});
      sink_.Post(kFlushPost);
      return sequence;
    }
    pending_.emplace(sequence, std::move(r));
    if (connected_) {
      WriteQueued();
    } else {
      Connect();
    }
    ArmTimeout();
    return sequence;
  }

  bool Cancel(IUnknown* owner) override {
    ComPtr<IUnknown> id = QueryAs<IUnknown>(owner);
    if (!id) return false;
    // The dropped answers go only after the tables are consistent again: letting go
    // of a callback may run code that calls back into the link.
    std::vector<Request> dropped;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->second.owner == id) {
        dropped.push_back(std::move(it->second));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = ready_.begin(); it != ready_.end();) {
      if (it->request.owner == id) {
        dropped.push_back(std::move(it->request));
        it = ready_.erase(it);
      } else {
        ++it;
      }
    }
    return !dropped.empty();
  }

  bool CancelSequence(std::uint32_t sequence) override {
    std::vector<Request> dropped;
    if (auto it = pending_.find(sequence); it != pending_.end()) {
      dropped.push_back(std::move(it->second));
      pending_.erase(it);
    }
    for (auto it = ready_.begin(); it != ready_.end(); ++it) {
      if (it->request.sequence == sequence) {
        dropped.push_back(std::move(it->request));
        ready_.erase(it);
        break;
      }
    }
    return !dropped.empty();
  }

  void Shutdown() override {
    if (closed_) return;
    closed_ = true;
    auto keep = shared_from_this();
    sink_.Erase();
    if (socket_) {
      // What was written leaves before the connection goes: the last usage reports are sent at exit.
      if (connected_) socket_->flush();
      socket_->disconnect();
      socket_->abort();
    }
    connected_ = connecting_ = up_ = false;
    for (auto& [sequence, r] : pending_) ready_.push_back({std::move(r), std::nullopt});
    pending_.clear();
    Flush();
  }

  void SetOffline(bool offline) override {
    if (closed_ || offline == offline_) return;
    offline_ = offline;
    if (!offline_) {
      lost_ = false;
      return Connect();
    }
    HostLog("cs", "offline: no connection to " + Address());
    auto keep = shared_from_this();
    sink_.Erase(kReconnectTimer);
    sink_.Erase(kConnectTimer);
    const bool lost = up_;
    connected_ = connecting_ = up_ = false;  // first: the socket's signals then find nothing to drop
    if (socket_) socket_->abort();
    reader_.Reset();
    // Nothing pending can reach the server now, sent or not.
    for (auto& [sequence, r] : pending_) ready_.push_back({std::move(r), std::nullopt});
    pending_.clear();
    if (!ready_.empty()) sink_.Post(kFlushPost);
    ArmTimeout();
    if (lost && state_) state_(false);
  }

  void SetPushHandler(PushHandler handler) override { push_ = std::move(handler); }
  void SetStateHandler(StateHandler handler) override { state_ = std::move(handler); }
  void SetTimeout(std::chrono::milliseconds timeout) override { options_.timeout = timeout; }
  void SetReconnectDelay(std::chrono::milliseconds delay) override { options_.reconnect_delay = delay; }
  void SetServer(std::string host, std::uint16_t port) override {
    options_.host = std::move(host);
    options_.port = port;
  }
  bool connected() const override { return connected_; }
  bool lost() const override { return lost_; }
  std::size_t pending() const override { return pending_.size() + ready_.size(); }

 private:
  struct Request {
    std::uint32_t sequence = 0;
    std::uint16_t command = 0;
    UINT64 deadline = 0;                // on the host's clock, when the link gives up
    std::uint64_t server_deadline = 0;  // on the system's, when the server is to drop it unbegun
    bool written = false;
    std::vector<std::uint8_t> body;  // until written
    ComPtr<IUnknown> owner;
    Answer answer;
  };
  struct Ready {
    Request request;
    std::optional<cs::Frame> reply;
  };

  std::string Address() const { return options_.host + ":" + std::to_string(options_.port); }

  std::uint32_t NextSequence() {
    if (++sequence_ == 0) ++sequence_;  // 0 is what pushes carry
    return sequence_;
  }

  // A connection to an address of this machine is most often made within the connect call itself. Then it is
  // taken up at once and the sign-in leaves now, not when the event loop comes to the connection, which may be long
  // at a start: a server beside a crowd of connections gives each only so long for its first bytes. Any other
  // connection is made by the socket, as it comes.
  bool ConnectAtOnce() {
    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(options_.host)) ||
        address.protocol() != QAbstractSocket::IPv4Protocol) {
      return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(options_.port);
    to.sin_addr.s_addr = htonl(address.toIPv4Address());
    bool made = connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    if (!made && errno == EINPROGRESS) {
      pollfd probe{fd, POLLOUT, 0};
      int failure = 0;
      socklen_t length = sizeof failure;
      made = poll(&probe, 1, 0) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) == 0 && failure == 0;
    }
    if (made && socket_->setSocketDescriptor(fd, QAbstractSocket::ConnectedState)) return true;
    close(fd);
    return false;
  }

  void EnsureSocket() {
    if (socket_) return;
    socket_ = std::make_unique<QTcpSocket>();
    QObject::connect(socket_.get(), &QTcpSocket::connected, [this] { OnConnected(); });
    QObject::connect(socket_.get(), &QTcpSocket::readyRead, [this] { OnReadyRead(); });
    QObject::connect(socket_.get(), &QTcpSocket::disconnected, [this] { Drop(); });
    QObject::connect(socket_.get(), &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError) { Drop(); });
  }

  void OnConnected() {
    sink_.Erase(kConnectTimer);
    connecting_ = false;
    connected_ = true;
    lost_ = false;
    WriteSignIn();
    WriteQueued();
    socket_->flush();
    if (options_.sign_in_body.empty()) Up();
  }

  // The connection is up once its sign-in is taken (without a sign-in, once it connects): the server on it
  // speaks. Only then does a loss later count as the loss of a working connection.
  void Up() {
    if (up_ || !connected_) return;
    up_ = true;
    if (down_logged_) HostLog("cs", "connected to " + Address() + " again");
    down_logged_ = false;
    if (state_) state_(true);
  }

  // The sign-in goes first on the stream; its answer says whether the server takes timed requests. What is
  // written before that answer goes plain, as to a server that does not.
  void WriteSignIn() {
    if (options_.sign_in_body.empty()) return;
    Request r;
    r.sequence = NextSequence();
    r.command = options_.sign_in_command;
    r.deadline = os::MonotonicMs() + static_cast<UINT64>(options_.timeout.count());
    r.answer = [this, sequence = r.sequence](const cs::Frame* reply) {
      // A sign-in that its connection's end answered says nothing the loss has not said.
      if (!reply && lost_) return;
      const CsSignIn answer = options_.on_sign_in ? options_.on_sign_in(reply) : CsSignIn{reply != nullptr};
      if (sequence != signing_in_) return;  // a sign-in of an earlier connection
      signing_in_ = 0;
      timed_ = answer.timed;
      if (answer.taken) return Up();
      // The server answers nothing for the account on this connection: it goes, and the next try waits.
      if (reply && connected_) {
        socket_->abort();
        Drop();
      }
    };
    signing_in_ = r.sequence;
    r.written = true;
    const std::vector<std::uint8_t> bytes = cs::EncodeFrame(
        cs::Frame{cs::FrameKind::kRequest, options_.sign_in_command, r.sequence, options_.uin, options_.sign_in_body});
    socket_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    pending_.emplace(r.sequence, std::move(r));
    ArmTimeout();
  }

  void WriteQueued() {
    for (auto& [sequence, r] : pending_) {
      if (r.written) continue;
      cs::Frame frame{timed_ ? cs::FrameKind::kTimedRequest : cs::FrameKind::kRequest,
                      r.command,
                      r.sequence,
                      options_.uin,
                      std::move(r.body),
                      timed_ ? r.server_deadline : 0};
      const std::vector<std::uint8_t> bytes = cs::EncodeFrame(frame);
      socket_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
      r.written = true;
      r.body = {};
    }
  }

  void OnReadyRead() {
    auto keep = shared_from_this();
    const QByteArray bytes = socket_->readAll();
    reader_.Feed(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    cs::Frame frame;
    for (;;) {
      auto result = reader_.Next(&frame);
      if (result == cs::FrameReader::Result::kNeedMore) break;
      if (result == cs::FrameReader::Result::kGarbled) {
        // Nothing on this stream can be trusted any more.
        HostLog("cs", "garbled frame from the server, dropping the connection");
        socket_->abort();
        Drop();
        return;
      }
      OnFrame(std::move(frame));
    }
    Flush();
  }

  void OnFrame(cs::Frame frame) {
    if (frame.kind == cs::FrameKind::kPush) {
      if (push_) push_(frame);
      return;
    }
    if (frame.kind != cs::FrameKind::kReply && frame.kind != cs::FrameKind::kExpired) return;
    auto it = pending_.find(frame.sequence);
    // A late reply (its request timed out or was cancelled) calls nobody.
    if (it == pending_.end() || !it->second.written || it->second.command != frame.command) return;
    if (frame.kind == cs::FrameKind::kExpired) {
      HostLog("cs", "request " + std::to_string(frame.sequence) + " of command " + Hex(frame.command) +
                        " reached the server after its deadline; the server dropped it");
      ready_.push_back({std::move(it->second), std::nullopt});
    } else {
      ready_.push_back({std::move(it->second), std::move(frame)});
    }
    pending_.erase(it);
  }

  // The connection is gone, or never came: no request pending can be answered any more, and until the next
  // connection comes none is sent.
  void Drop() {
    if (!connected_ && !connecting_) return;
    const bool was_up = up_;
    sink_.Erase(kConnectTimer);
    connected_ = connecting_ = up_ = false;
    lost_ = true;
    reader_.Reset();
    // One line for each change: a server that keeps closing what it accepts writes no line a try.
    if (!down_logged_) {
      HostLog("cs", was_up ? "connection to " + Address() + " lost"
                           : "no working connection to " + Address() + "; trying again every " +
                                 std::to_string(options_.reconnect_delay.count()) + " ms");
      down_logged_ = true;
    }
    for (auto& [sequence, r] : pending_) ready_.push_back({std::move(r), std::nullopt});
    pending_.clear();
    if (was_up && state_) state_(false);
    if (closed_ || offline_) return;
    // Socket signals may come from inside a call of ours: answer on the next turn.
    if (!ready_.empty()) sink_.Post(kFlushPost);
    // Whatever ended it (a refusal, a close before the sign-in's answer, a loss), the next try waits: no request
    // and no state change connects at once.
    sink_.SetTimeout(static_cast<DWORD>(options_.reconnect_delay.count()), kReconnectTimer);
  }

  void ArmTimeout() {
    if (pending_.empty()) {
      sink_.Erase(kTimeoutTimer);
      return;
    }
    UINT64 first = UINT64(-1);
    for (const auto& [sequence, r] : pending_) first = std::min(first, r.deadline);
    const UINT64 now = os::MonotonicMs();
    sink_.SetTimeout(static_cast<DWORD>(first > now ? first - now : 0), kTimeoutTimer);
  }

  void OnTimer(DWORD id) {
    auto keep = shared_from_this();
    if (id == kReconnectTimer) return Connect();
    if (id == kConnectTimer) {
      if (!connecting_) return;
      if (!down_logged_) HostLog("cs", "no connection to " + Address() + " in time");
      socket_->abort();
      return Drop();
    }
    if (id == kTimeoutTimer) {
      const UINT64 now = os::MonotonicMs();
      for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.deadline <= now) {
          HostLog("cs",
                  "request " + std::to_string(it->first) + " of command " + Hex(it->second.command) + " timed out");
          ready_.push_back({std::move(it->second), std::nullopt});
          it = pending_.erase(it);
        } else {
          ++it;
        }
      }
      ArmTimeout();
    }
    Flush();
  }

  // Answers in arrival order; an answer may send, cancel or shut the link down.
  void Flush() {
    auto keep = shared_from_this();
    while (!ready_.empty()) {
      Ready next = std::move(ready_.front());
      ready_.pop_front();
      if (next.request.answer) next.request.answer(next.reply ? &*next.reply : nullptr);
    }
    if (!closed_) ArmTimeout();
  }

  CsLinkOptions options_;
  std::unique_ptr<QTcpSocket> socket_;
  cs::FrameReader reader_;
  std::map<std::uint32_t, Request> pending_;
  std::deque<Ready> ready_;
  PushHandler push_;
  StateHandler state_;
  std::uint32_t sequence_ = 0;
  std::uint32_t signing_in_ = 0;  // the sign-in of this connection while it is not answered
  bool timed_ = false;            // this connection's server takes timed requests
  bool connected_ = false;
  bool connecting_ = false;
  bool up_ = false;           // connected, and its sign-in answered
  bool lost_ = false;         // the last connection ended or the last try failed; none has come since
  bool down_logged_ = false;  // the loss is in the log, and no connection has been up since
  bool closed_ = false;
  bool offline_ = false;
  MVTimer::CallbackSink sink_{[this](DWORD id) { OnTimer(id); }, [this](DWORD) { Flush(); }};
};

}  // namespace

std::shared_ptr<CsLink> CsLink::Create(CsLinkOptions options) {
  return std::make_shared<CsLinkImpl>(std::move(options));
}

}  // namespace zimo
