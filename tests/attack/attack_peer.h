#pragma once
// What the attack cases share: the real server program started as a process of its own, and connections to it made
// as any other process of the machine would make them: plain blocking sockets, bytes built by hand, no event loop.

#include "platform/services/cs_frame.h"
#include "support/slips/logged_slips.h"
#include "support/wait_limit.h"

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace attack {

using Bytes = std::string;

/// Every wait for an answer or a state; an absence is checked with a short span of its own.
inline constexpr int kWaitMs = support::kWaitLimitMs;
/// A program's start (which seeds the demo world on a new store) among a whole parallel test run.
inline constexpr int kProgramMs = 30000;

/// Accounts the server knows from its first start.
inline constexpr uint32_t kAnn = 10001;
inline constexpr uint32_t kBen = 10002;

/// The command of the host's user requests, and its sign-in sub-command.
inline constexpr uint16_t kHostUserCommand = 0x0F10;
inline constexpr uint16_t kSignInSub = 0x0009;
/// The microblog's command.
inline constexpr uint16_t kMicroblogCommand = 0x0165;

/// The folder the test program is built in, with the programs it starts.
std::string ProgramDir();
/// Whether the long forms run (`./dev stress`): the environment's SKRIB_ATTACK_LONG is set.
bool LongForm();
/// For cases that measure a program's memory. The address sanitizer holds freed memory back from reuse, up to the
/// size of its quarantine; a measured program is given a small one, and that much of its memory is not its own.
#ifdef SKRIB_TEST_ADDRESS_SANITIZER
inline constexpr long kQuarantineKb = 16 * 1024;
#else
inline constexpr long kQuarantineKb = 0;
#endif
/// The environment entries that give a measured program that quarantine (none without the sanitizer).
std::vector<std::string> MeasuredEnvironment();

/// The resident memory of a process, in kB; -1 when it cannot be read.
long ResidentKb(pid_t pid);
/// Whether the process holds `path` open, by its descriptors.
bool HoldsOpen(pid_t pid, const std::string& path);

/// The skrib-server program on free ports with a store of its own in a folder of its own; what it says on standard
/// error goes to a file there, and the slip lines it logs fail the test (support/slips/logged_slips.h). Ended
/// (SIGTERM) when it goes.
class ServerProcess {
 public:
  /// `program`: another build of the server to start in place of the one beside the tests.
  explicit ServerProcess(const std::vector<std::string>& options = {}, const std::vector<std::string>& environment = {},
                         const std::string& program = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// False when it did not say on which ports it listens.
  bool started() const { return port_ != 0; }
  uint16_t port() const { return port_; }
  uint16_t http_port() const { return http_port_; }
  pid_t pid() const { return pid_; }
  const std::string& dir() const { return dir_; }
  std::string db_path() const { return dir_ + "/server.db"; }
  std::string secret_path() const { return dir_ + "/server.secret"; }
  /// The secret file as written, line end and all.
  Bytes SecretFile() const;
  /// The secret without its line end.
  Bytes Secret() const;
  long ResidentKb() const { return attack::ResidentKb(pid_); }
  /// Everything it wrote to standard error so far.
  std::string Errors() const;
  /// Ends it and waits; gives whether it ended of the signal (not of a crash or a sanitizer's report).
  bool Stop();

 private:
  std::string dir_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  uint16_t http_port_ = 0;
  std::unique_ptr<support::ChildSlips> slips_;
};

/// One TCP connection to 127.0.0.1.
class RawConnection {
 public:
  /// Connects within `timeout_ms`, from `source` (another loopback address, say), with a receive buffer of
  /// `receive_bytes` when not 0 (so that the system keeps little of what the server sends); connected() tells whether
  /// it did.
  explicit RawConnection(uint16_t port, int timeout_ms = kWaitMs, const char* source = nullptr, int receive_bytes = 0);
  ~RawConnection();
  RawConnection(RawConnection&& other) noexcept;
  RawConnection& operator=(RawConnection&& other) noexcept;
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  /// Writes all of `bytes`, waiting while the peer does not take them; false when the connection broke or the wait
  /// ended first.
  bool Write(const Bytes& bytes, int timeout_ms = kWaitMs);
  /// Ends our side of the stream (a half-close): the peer reads the end, and may still answer.
  void ShutdownWrite();
  void Close();

  /// Reads what has come, waiting up to `timeout_ms` for a first byte; false when the peer closed or reset and
  /// nothing more is to come.
  bool ReadSome(int timeout_ms);
  /// Everything received and not taken as a frame yet.
  const Bytes& received() const { return received_; }
  void ClearReceived() { received_.clear(); }
  /// Whether the peer ended the stream (or reset it) within the wait; what came before it stays in received().
  bool WaitClosed(int timeout_ms = kWaitMs);
  bool closed_by_peer() const { return peer_closed_; }

  /// The next whole frame received, waiting for it.
  std::optional<cs::Frame> NextFrame(int timeout_ms = kWaitMs);
  /// The next frame that is not a push, waiting for it.
  std::optional<cs::Frame> NextReply(int timeout_ms = kWaitMs);
  /// Sends a request frame; gives its sequence.
  uint32_t Request(uint16_t command, uint32_t uin, const Bytes& body);
  /// Signs in for `uin` with `secret` and takes the answer: its result byte, none when no answer came.
  std::optional<uint8_t> SignIn(uint32_t uin, const Bytes& secret, int timeout_ms = kWaitMs);

 private:
  int fd_ = -1;
  Bytes received_;
  bool peer_closed_ = false;
  uint32_t sequence_ = 0;
};

/// A frame's bytes.
Bytes Encode(const cs::Frame& frame);
Bytes RequestFrame(uint16_t command, uint32_t sequence, uint32_t uin, const Bytes& body);

/// Request bodies written big-endian, field by field.
class Body {
 public:
  Body& U8(uint8_t value);
  Body& U16(uint16_t value);
  Body& U32(uint32_t value);
  Body& U64(uint64_t value);
  /// A u16 byte count, then the bytes.
  Body& Text16(const Bytes& text);
  Body& Raw(const Bytes& bytes);
  const Bytes& bytes() const { return bytes_; }
  operator const Bytes&() const { return bytes_; }

 private:
  Bytes bytes_;
};

/// The request header with no scene: sub-command, version 1, from 1, zeros, no extension flag (12 bytes).
Bytes RequestHeader(uint16_t sub_command);
/// The sign-in request body: its header and the secret as text16.
Bytes SignInBody(const Bytes& secret);
/// Bytes of the reply header, before the result byte.
inline constexpr size_t kReplyHeaderBytes = 12;
/// The result byte of a reply, when its header echoes `sub_command`.
std::optional<uint8_t> ReplyResult(const cs::Frame& reply, uint16_t sub_command);

}  // namespace attack
