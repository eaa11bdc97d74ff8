#include "attack_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <utility>

#include "platform/corekit/mv_log.h"

extern char** environ;

namespace attack {

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

std::string ProgramDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

bool LongForm() {
  const char* value = std::getenv("SKRIB_ATTACK_LONG");
  return value && *value && std::strcmp(value, "0") != 0;
}

std::vector<std::string> MeasuredEnvironment() {
  if (kQuarantineKb == 0) return {};
  const char* given = std::getenv("ASAN_OPTIONS");
  return {"ASAN_OPTIONS=" + std::string(given ? given : "") +
          ":quarantine_size_mb=" + std::to_string(kQuarantineKb / 1024)};
}

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

bool HoldsOpen(pid_t pid, const std::string& path) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error).string() == path) return true;
  }
  return false;
}

ServerProcess::ServerProcess(const std::vector<std::string>& options, const std::vector<std::string>& environment,
                             const std::string& program) {
  std::string folder = (std::filesystem::temp_directory_path() / "skrib-attack-XXXXXX").string();
  if (!mkdtemp(folder.data())) return;
  dir_ = folder;

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const std::string errors = dir_ + "/stderr.txt";
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<std::string> arguments = {program.empty() ? ProgramDir() + "/skrib-server" : program, "--db", db_path()};
  arguments.insert(arguments.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // The entries given take the place of those of the same name.
  slips_ = std::make_unique<support::ChildSlips>(std::filesystem::path(arguments[0]).filename().string());
  std::vector<std::string> env_entries = environment;
  env_entries.push_back(std::string(Util::Log::kSlipFileVariable) + "=" + slips_->file());
  for (char** entry = environ; *entry; ++entry) {
    const std::string name = std::string(*entry).substr(0, std::string(*entry).find('='));
    bool replaced = false;
    for (const std::string& given : environment) replaced = replaced || given.substr(0, given.find('=')) == name;
    if (!replaced && name != Util::Log::kSlipFileVariable) env_entries.emplace_back(*entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : env_entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(out[0]);
    return;
  }
  // The first line says where it listens.
  std::string line;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kProgramMs);
  pollfd wait{out[0], POLLIN, 0};
  while (line.find('\n') == std::string::npos && poll(&wait, 1, MsLeft(deadline)) > 0) {
    char buffer[256];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  std::smatch match;
  if (std::regex_search(line, match, std::regex(R"(^listening on (\d+) (\d+))"))) {
    port_ = static_cast<uint16_t>(std::stoul(match[1]));
    http_port_ = static_cast<uint16_t>(std::stoul(match[2]));
  }
}

ServerProcess::~ServerProcess() {
  Stop();
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

bool ServerProcess::Stop() {
  if (pid_ <= 0) return false;
  const pid_t pid = std::exchange(pid_, -1);
  kill(pid, SIGTERM);
  int status = 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kProgramMs);
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && MsLeft(deadline) > 0) usleep(10000);
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  slips_->Collect();
  if (done == 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Bytes ServerProcess::SecretFile() const { return ReadFile(secret_path()); }

Bytes ServerProcess::Secret() const {
  Bytes secret = SecretFile();
  while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
  return secret;
}

std::string ServerProcess::Errors() const { return ReadFile(dir_ + "/stderr.txt"); }

RawConnection::RawConnection(uint16_t port, int timeout_ms, const char* source, int receive_bytes) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  if (receive_bytes > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_bytes, sizeof receive_bytes);
  if (source) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    if (inet_pton(AF_INET, source, &from.sin_addr) != 1 ||
        bind(fd_, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
      Close();
      return;
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return;
  pollfd wait{fd_, POLLOUT, 0};
  int error = 0;
  socklen_t length = sizeof error;
  if (errno != EINPROGRESS || poll(&wait, 1, timeout_ms) != 1 ||
      getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    Close();
  }
}

RawConnection::~RawConnection() { Close(); }

RawConnection::RawConnection(RawConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      received_(std::move(other.received_)),
      peer_closed_(other.peer_closed_),
      sequence_(other.sequence_) {}

RawConnection& RawConnection::operator=(RawConnection&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    received_ = std::move(other.received_);
    peer_closed_ = other.peer_closed_;
    sequence_ = other.sequence_;
  }
  return *this;
}

void RawConnection::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool RawConnection::Write(const Bytes& bytes, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  size_t done = 0;
  while (fd_ >= 0 && done < bytes.size()) {
    const ssize_t wrote = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
      continue;
    }
    if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    pollfd wait{fd_, POLLOUT, 0};
    if (poll(&wait, 1, MsLeft(deadline)) != 1 || (wait.revents & (POLLERR | POLLHUP))) return false;
  }
  return fd_ >= 0;
}

void RawConnection::ShutdownWrite() {
  if (fd_ >= 0) shutdown(fd_, SHUT_WR);
}

bool RawConnection::ReadSome(int timeout_ms) {
  if (fd_ < 0 || peer_closed_) return false;
  pollfd wait{fd_, POLLIN, 0};
  if (poll(&wait, 1, timeout_ms) != 1) return true;
  char buffer[64 * 1024];
  while (true) {
    const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    if (got > 0) {
      received_.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (got < 0 && errno == EINTR) continue;
    peer_closed_ = true;  // the end of the stream, or a reset
    return false;
  }
}

bool RawConnection::WaitClosed(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (ReadSome(MsLeft(deadline))) {
    if (MsLeft(deadline) == 0) return false;
  }
  return peer_closed_;
}

std::optional<cs::Frame> RawConnection::NextFrame(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    cs::FrameReader reader;
    reader.Feed(reinterpret_cast<const uint8_t*>(received_.data()), received_.size());
    cs::Frame frame;
    if (reader.Next(&frame) == cs::FrameReader::Result::kFrame) {
      received_.erase(0, received_.size() - reader.pending());
      return frame;
    }
    if (!ReadSome(MsLeft(deadline)) || MsLeft(deadline) == 0) {
      // What came with the end of the stream may still hold a frame.
      cs::FrameReader last;
      last.Feed(reinterpret_cast<const uint8_t*>(received_.data()), received_.size());
      if (last.Next(&frame) == cs::FrameReader::Result::kFrame) {
        received_.erase(0, received_.size() - last.pending());
        return frame;
      }
      return std::nullopt;
    }
  }
}

std::optional<cs::Frame> RawConnection::NextReply(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::optional<cs::Frame> frame;
  while ((frame = NextFrame(MsLeft(deadline))) && frame->kind == cs::FrameKind::kPush) {
  }
  return frame;
}

uint32_t RawConnection::Request(uint16_t command, uint32_t uin, const Bytes& body) {
  Write(RequestFrame(command, ++sequence_, uin, body));
  return sequence_;
}

std::optional<uint8_t> RawConnection::SignIn(uint32_t uin, const Bytes& secret, int timeout_ms) {
  const uint32_t sequence = ++sequence_;
  if (!Write(RequestFrame(kHostUserCommand, sequence, uin, SignInBody(secret)), timeout_ms)) return std::nullopt;
  const std::optional<cs::Frame> reply = NextReply(timeout_ms);
  if (!reply || reply->sequence != sequence) return std::nullopt;
  return ReplyResult(*reply, kSignInSub);
}

Bytes Encode(const cs::Frame& frame) {
  const std::vector<uint8_t> bytes = cs::EncodeFrame(frame);
  return Bytes(bytes.begin(), bytes.end());
}

Bytes RequestFrame(uint16_t command, uint32_t sequence, uint32_t uin, const Bytes& body) {
  return Encode(
      cs::Frame{cs::FrameKind::kRequest, command, sequence, uin, std::vector<uint8_t>(body.begin(), body.end())});
}

Body& Body::U8(uint8_t value) {
  bytes_.push_back(static_cast<char>(value));
  return *this;
}

Body& Body::U16(uint16_t value) { return U8(static_cast<uint8_t>(value >> 8)).U8(static_cast<uint8_t>(value)); }

Body& Body::U32(uint32_t value) { return U16(static_cast<uint16_t>(value >> 16)).U16(static_cast<uint16_t>(value)); }

Body& Body::U64(uint64_t value) { return U32(static_cast<uint32_t>(value >> 32)).U32(static_cast<uint32_t>(value)); }

Body& Body::Text16(const Bytes& text) { return U16(static_cast<uint16_t>(text.size())).Raw(text); }

Body& Body::Raw(const Bytes& bytes) {
  bytes_ += bytes;
  return *this;
}

Bytes RequestHeader(uint16_t sub_command) { return Body().U16(sub_command).U16(1).U8(1).Raw(Bytes(7, '\0')); }

Bytes SignInBody(const Bytes& secret) { return Body().Raw(RequestHeader(kSignInSub)).Text16(secret); }

std::optional<uint8_t> ReplyResult(const cs::Frame& reply, uint16_t sub_command) {
  if (reply.body.size() <= kReplyHeaderBytes) return std::nullopt;
  const uint16_t sub = static_cast<uint16_t>(reply.body[0] << 8 | reply.body[1]);
  if (sub != sub_command) return std::nullopt;
  return reply.body[kReplyHeaderBytes];
}

}  // namespace attack
