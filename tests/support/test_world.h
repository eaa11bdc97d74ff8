#pragma once
// One world in the test's process: the server's logic on loopback, the host core
// with its stores in a temporary profile, and the plug-in linked in and started
// through its entry points. Time moves only by hand; nothing sleeps.
//
//   support::TestWorld world;
//   auto store = world.Create<ISkribSettingStore>();
//   world.server().controls().Add({0x162, 0x1131, server::ControlAction::kSilent});
//   ... send something ...
//   world.Advance(30s);                        // the time-out falls due
//   ASSERT_TRUE(world.RunUntil([&] { return answered; }));

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/services/mv_core.h"
#include "zimo/core/host.h"

namespace Taskline {
class ManualClock;
class ScopedAsyncLoops;
}  // namespace Taskline
namespace server {
class SkribServer;
}

namespace support {

/// A folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  /// The caller's folder `kept`, made when missing and left in place; empty: a temporary one as above.
  explicit TempFolder(std::filesystem::path kept);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&& other) noexcept;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};

/// The folder of the test program, where the build puts the library and its manifest.
std::filesystem::path BuildBin();

class TestWorld {
 public:
  struct Options {
    DWORD uin = zimo::kDefaultUin;
    bool with_server = true;  // false: the host points at a port where nobody listens
    bool dlopen = false;      // load bin/libskrib.so as the program does, not the linked plug-in
    bool start = true;        // false: call StartHost yourself
    /// The host's refresh of the buddies' newest messages at start and once a minute.
    bool refresh_buddy_newest = false;
    bool stand_in_ad = false;  // the host shows its own advertisement (--stand-in-ad on)
    /// A server running elsewhere (its own process) for the host to use, in place of one in this process;
    /// `with_server` is then ignored and server() must not be called.
    struct ExternalServer {
      std::string address;      // "127.0.0.1:PORT" of its command port
      std::string file_server;  // "http://127.0.0.1:PORT"
      std::string secret_file;
      DWORD service_pass = 0;  // the pass it was started with
    };
    std::optional<ExternalServer> external_server;
    /// Where the profile and the server's store live; they stay there after the world, so that another
    /// world (or another process) goes on with them. Empty: a temporary folder, removed with the world.
    std::filesystem::path folder;
  };

  TestWorld();
  explicit TestWorld(Options options);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  /// Starts the host on the profile (again after StopHost); fails the test when it cannot.
  void StartHost();
  /// The host's whole shut-down; the profile and the server stay.
  void StopHost();
  void Restart() {
    StopHost();
    StartHost();
  }
  /// Only with `with_server`: closes the server's ports; its store stays on disk.
  void StopServer();
  /// Opens the stopped server again on the same store and the same ports.
  void StartServer();

  /// Runs socket events and whatever is due now until `done` holds; false when
  /// nothing more happens for a while (a wall-clock bound, not a sleep).
  bool RunUntil(const std::function<bool()>& done);
  /// The same within `limit_ms` of real time.
  bool RunUntil(const std::function<bool()>& done, int limit_ms);
  /// Lets the events that are under way now happen, without moving the clock.
  void Settle();
  /// Moves the clock by `by`, running every timer and task at its due time, and
  /// the socket events that follow.
  void Advance(std::chrono::milliseconds by);

  Taskline::ManualClock& clock() { return *clock_; }
  zimo::ZimoHost& host() { return *host_; }
  /// The running host's core; null while stopped.
  IMVCore* core() const;
  /// Only with `with_server`.
  server::SkribServer& server() { return *server_; }
  /// The signature-sync pass that the host and the server share for this world.
  DWORD service_pass() const { return service_pass_; }
  const std::filesystem::path& profile() const { return profile_; }
  /// The profile's log so far.
  std::string LogText() const;

  /// An address handed to the desktop's opener; the world keeps them instead of opening them.
  struct OpenedUrl {
    std::u16string url;
    DWORD modify_level;
    std::u16string tag;
  };
  const std::vector<OpenedUrl>& opened_urls() const { return opened_urls_; }
  void ClearOpenedUrls() { opened_urls_.clear(); }

  /// The Cookie header the plug-in sends with its uploads, from the session keys the host holds; empty without them.
  std::u16string SessionCookie();

  /// The service registered for `sid` (by default I's own id), or null.
  template <class I>
  ComPtr<I> Service(REFIID sid = I::kIid) {
    ComPtr<I> out;
    if (core()) core()->QueryService(sid, out.PutVoid());
    return out;
  }
  /// A new object of `clsid` (by default I's own id) through the core, or null.
  template <class I>
  ComPtr<I> Create(REFCLSID clsid = I::kIid) {
    ComPtr<I> out;
    if (core()) core()->CreateInstance(clsid, I::kIid, out.PutVoid());
    return out;
  }

 private:
  Options options_;
  DWORD service_pass_;
  TempFolder folder_;
  std::filesystem::path profile_;
  std::unique_ptr<Taskline::ManualClock> clock_;
  std::unique_ptr<Taskline::ScopedAsyncLoops> loops_;
  std::unique_ptr<server::SkribServer> server_;
  uint16_t server_port_ = 0;
  uint16_t server_http_port_ = 0;
  std::unique_ptr<zimo::ZimoHost> host_;
  std::vector<OpenedUrl> opened_urls_;
};

}  // namespace support
