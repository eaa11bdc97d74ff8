#pragma once
// The host: a profile, its stores and services, and one plug-in started on them.
//
//   ZimoHost host(options);
//   if (!host.Start(&error)) ...;   // loads the library and starts its entry
//   ...                             // the event loop runs
//   host.Stop();                    // also run by the destructor

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/com_ptr.h"
#include "platform/com/types.h"
#include "zimo/core/buddy_file.h"
#include "zimo/core/manifest.h"
#include "zimo/core/plugin_library.h"
#include "zimo/services/buddy_newest_start.h"

struct IPluginEntry;
namespace Util::LW {
class ActivityWatch;
}

namespace zimo {

class CCsCmdChannel;
class CHostPanelService;
class CHostCore;
class ProfileDb;

/// The host version that it reports: 20.28.
inline constexpr DWORD kHostMajorVersion = 20;
inline constexpr DWORD kHostMinorVersion = 28;

/// The account used without --user: the first of the server's demo accounts.
inline constexpr DWORD kDefaultUin = 10001;

inline constexpr int kLogEverything = 9;
/// What a host started from the command line keeps unless asked for more: no trace or debug lines.
inline constexpr int kReleaseLogLevel = 2;
inline constexpr int kErrorLogLevel = 1;
/// The variable that asks a host started from the command line for another log level.
inline constexpr char kLogLevelVariable[] = "ZIMO_LOG_LEVEL";

struct HostOptions {
  std::string profile_dir;  // holds the key store, the log and one folder per user
  std::string plugin_dir;   // holds the library and "<plugin>.manifest"
  std::string plugin = "skrib";
  std::string server;              // "host:port" of the server
  std::string file_server;         // "http://host:port" of its file server, for the upload addresses
  std::string server_secret_file;  // the server's sign-in secret, beside its database; empty: no sign-in
  DWORD uin = kDefaultUin;         // the account
  /// Makes the GUI framework's objects (message boxes ...) that CreateInstance hands
  /// out; REGDB_E_CLASSNOTREG for a class it does not know. Empty: none.
  std::function<HRESULT(REFCLSID, REFIID, void**)> framework_classes;
  /// The signature-sync service's pass, handed to the plug-in as a value of the run
  /// and kept nowhere else; without one the plug-in cannot use that service.
  std::optional<DWORD> service_pass;
  /// The highest level of line written to zimo.log: 1 errors, 2 warnings and the host's own
  /// notes, 3 and above the plug-in's trace and debug lines. Errors go to standard error too.
  int log_level = kLogEverything;
  /// Whether the host refreshes the buddies' newest messages at start and once a minute.
  bool refresh_buddy_newest = true;
  /// Shows the stand-in's own advertisement in the plug-in's advertisement frames
  /// (off: the host has none, and the plug-in shows the server's content instead).
  bool stand_in_ad = false;
};

/// The variable that gives the host and the server they start the service pass.
inline constexpr char kServicePassVariable[] = "SKRIB_SERVICE_PASS";
/// The temporary value under which the plug-in finds the pass.
inline constexpr char16_t kServicePassKey[] = u"dwServicePass";

/// "$XDG_DATA_HOME/zimo", or "~/.local/share/zimo".
std::string DefaultProfileDir();

class ZimoHost {
 public:
  explicit ZimoHost(HostOptions options);
  ~ZimoHost();
  ZimoHost(const ZimoHost&) = delete;
  ZimoHost& operator=(const ZimoHost&) = delete;

  /// Opens the profile, loads the plug-in library named by the manifest with
  /// dlopen, and starts its entry. False with `*error` set when that fails.
  bool Start(std::string* error);
  /// The same with entry points that are linked in (tests).
  bool StartLinked(const PluginExports& exports, std::string* error);
  /// Runs the shut-down in order; again: nothing.
  void Stop();

  /// Closes the windows first at Stop.
  void SetCloseWindows(std::function<void()> close) { close_windows_ = std::move(close); }
  /// Runs once the core is ready and before the entry starts: the place for the
  /// host's own listeners of the plug-in's start.
  void SetOnCoreReady(std::function<void(CHostCore&)> ready) { core_ready_ = std::move(ready); }
  /// Runs the event loop until `idle` holds or a bound passes; false on the bound. Stop
  /// uses it to let the last usage reports leave. By default Qt's loop, for at most a
  /// few seconds; tests pass their own, which also moves their clock's queue.
  using EventPump = std::function<bool(const std::function<bool()>& idle)>;
  void SetEventPump(EventPump pump) { pump_ = std::move(pump); }

  /// The signed-in user's presence changes to `status` (Util::Contact's values), as
  /// when the user picks it; the host's status listeners hear the change. Offline
  /// closes the link to the server and refuses requests; leaving offline connects
  /// and signs in again.
  void SetOwnStatus(DWORD status);

  /// The server is there again (the host started it anew): the link tries at once, not at the end of its wait.
  void ServerBack();

  bool running() const { return running_; }
  CHostCore* core() const { return core_.get(); }
  const HostOptions& options() const { return options_; }
  /// The user's folder in the profile.
  std::string user_dir() const;
  /// Stays loaded only while the library may not be unloaded.
  PluginLibrary* library() const { return library_.get(); }
  /// True the first time the profile asks about `what`, and never again: for what the host shows a user once.
  bool FirstTime(std::u16string_view what);
  /// The main panel service, which the panel's window drives once it opens; null while stopped.
  CHostPanelService* panel() const { return panel_.get(); }

 private:
  bool OpenProfile(std::string* error);
  bool StartPlugin(const PluginExports& exports, std::string* error);
  void InstallServices();
  void InstallCommandChannel();
  void SetRoots();
  /// The skin's strings beside the plug-in, afresh on every start.
  void LoadStrings();
  void CloseStores();
  bool Pump(const std::function<bool()>& idle);

  HostOptions options_;
  Manifest manifest_;
  std::unique_ptr<PluginLibrary> library_;
  BuddyNewestRefresh newest_;
  std::shared_ptr<ProfileDb> settings_db_, user_data_db_, config_db_, server_config_db_;
  std::shared_ptr<BuddyFile> buddy_file_;  // the buddy folders and their contacts
  std::function<void()> save_user_data_, save_config_;
  std::function<void()> fetch_login_data_;  // the sign-in snapshot of the user's relations, and the session keys
  std::shared_ptr<int> sign_ins_open_;      // its requests not answered yet
  ComPtr<CHostCore> core_;
  ComPtr<CCsCmdChannel> channel_;
  ComPtr<CHostPanelService> panel_;
  ComPtr<IPluginEntry> entry_;
  std::function<void()> close_windows_;
  std::unique_ptr<Util::LW::ActivityWatch> windows_shown_;  // tells the plug-in of other windows coming up
  std::function<void(CHostCore&)> core_ready_;
  EventPump pump_;
  bool running_ = false;
  unsigned runs_ = 0;                                    // starts so far
  std::shared_ptr<int> life_ = std::make_shared<int>();  // expires with the host
};

}  // namespace zimo
