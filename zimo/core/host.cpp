/*
 * Runs one plug-in on one user's profile, from opening the stores to unloading the library. Start
 * and StartLinked read the manifest and meet in StartPlugin, which opens the profile, builds the
 * core with its services and then starts the plug-in's entry. The services share the databases,
 * the listener registry inside the core and the main panel object, and many reach the server
 * through the command channel that is installed last. Stop takes this down in a fixed order:
 * windows, last requests, services, entry, core, library, stores. Callbacks that may come late
 * check a life token and a run number before they touch the host.
 */
#include "zimo/core/host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_log.h"
#include "platform/corekit/string_bundle.h"
#include "platform/lw/api/activity.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/os/file_roots.h"
#include "platform/os/owner_only.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "platform/services/contact_status_evt.h"
#include "platform/services/data_report_evt.h"
#include "platform/services/host_link.h"
#include "platform/services/key_store.h"
#include "platform/services/pic_thumbnail.h"
#include "platform/services/plugin_entry.h"
#include "platform/services/screen_capture.h"
#include "platform/services/url.h"
#include "platform/services/user_config_store.h"
#include "platform/taskline/async_loops.h"
#include "platform/taskline/dead_queue.h"
#include "zimo/core/buddy_file.h"
#include "zimo/core/demo_buddies.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"
#include "zimo/services/ad_frame.h"
#include "zimo/services/address_service.h"
#include "zimo/services/app_center.h"
#include "zimo/services/buddy_groups.h"
#include "zimo/services/buddy_info_service.h"
#include "zimo/services/buddy_newest_start.h"
#include "zimo/services/buddy_services.h"
#include "zimo/services/chat_frames.h"
#include "zimo/services/chat_sessions.h"
#include "zimo/services/chat_settings.h"
#include "zimo/services/contact_cache.h"
#include "zimo/services/control_bits.h"
#include "zimo/services/cs_channel_install.h"
#include "zimo/services/downloader.h"
#include "zimo/services/exit_service.h"
#include "zimo/services/face_service.h"
#include "zimo/services/filter_masks.h"
#include "zimo/services/folder_registry.h"
#include "zimo/services/guess_component.h"
#include "zimo/services/host_counts.h"
#include "zimo/services/host_download_service.h"
#include "zimo/services/host_groups.h"
#include "zimo/services/host_panel_service.h"
#include "zimo/services/host_pushes.h"
#include "zimo/services/hot_key_service.h"
#include "zimo/services/login_key_service.h"
#include "zimo/services/msg_data_fetch_service.h"
#include "zimo/services/msg_operation_service.h"
#include "zimo/services/music_install.h"
#include "zimo/services/notice_service.h"
#include "zimo/services/picture_viewer_service.h"
#include "zimo/services/profile_db.h"
#include "zimo/services/relation_service.h"
#include "zimo/services/roaming_options.h"
#include "zimo/services/server_config_service.h"
#include "zimo/services/session_keys.h"
#include "zimo/services/setting_store.h"
#include "zimo/services/shell_services.h"
#include "zimo/services/sign_in.h"
#include "zimo/services/tips_window.h"
#include "zimo/services/unread_counts.h"
#include "zimo/services/user_config_store.h"
#include "zimo/services/user_data_install.h"
#include "zimo/services/user_data_service.h"
#include "zimo/services/user_record_service.h"
#include "zimo/services/video_player.h"
#include "zimo/services/window_look.h"
#include "zimo/windows/head_files.h"
#include "zimo/windows/pic_thumbnail.h"
#include "zimo/windows/screen_capture.h"

namespace zimo {

namespace {

namespace fs = std::filesystem;

// How long Stop waits at most for the last requests to be answered.
constexpr std::chrono::milliseconds kStopDrainLimit{3000};
// One round of Pump handles events for about this long before it looks at its condition and at
// kStopDrainLimit again, so a wait may pass the limit by roughly one slice.
constexpr int kPumpSliceMs = 50;

// IF NOT EXISTS lets the same text run on a database that has the tables already. It also means
// that a column added here does not reach an existing table; that takes a migration of its own.
// FirstTime keeps its names in host_once.
constexpr char kSettingsSchema[] =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS options(id INTEGER PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS roaming(id INTEGER PRIMARY KEY, data BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS host_once(name TEXT PRIMARY KEY);";
// The three-part key allows one record for each owner, section and number, so equal numbers in
// different sections do not collide.
constexpr char kUserDataSchema[] =
    "CREATE TABLE IF NOT EXISTS records(owner TEXT NOT NULL, section TEXT NOT NULL, key INTEGER NOT NULL, "
    "data BLOB NOT NULL, PRIMARY KEY(owner, section, key));";
constexpr char16_t kHotKeyConfig[] = u"HotKey_Config";
constexpr char16_t kHotKeySection[] = u"HotKey";
constexpr char kConfigSchema[] = "CREATE TABLE IF NOT EXISTS sections(name TEXT PRIMARY KEY, data BLOB NOT NULL);";

std::u16string Wide(const std::string& s) { return fs::path(s).u16string(); }

// Gives the code as eight hex digits, E_FAIL as "0x80004005" for example. That takes 11 bytes with
// the closing zero, so the buffer of 16 cannot cut it short.
std::string Hex(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

}  // namespace

// A relative XDG_DATA_HOME is passed over, since it would move the profile with the working
// directory. With HOME=/home/u and no usable XDG_DATA_HOME the result is
// "/home/u/.local/share/zimo"; without HOME the folder lies below the current one.
std::string DefaultProfileDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return (fs::path(xdg) / "zimo").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "zimo").string();
}

ZimoHost::ZimoHost(HostOptions options) : options_(std::move(options)) {}

// Stop returns at once on a host that is not running, so an owner may have called it before.
ZimoHost::~ZimoHost() { Stop(); }

// Built from the options at each call: profile "/p" and account 10001 give "/p/users/10001". A
// relative profile folder gives a relative result, which SetRoots makes absolute for itself.
std::string ZimoHost::user_dir() const {
  return (fs::path(options_.profile_dir) / "users" / std::to_string(options_.uin)).string();
}

// Prepares everything on disk before a service is made. The log is set up ahead of the stores so
// that the later steps have a place for their notes. A missing log, demo buddy or key store is
// noted and passed over; a missing folder or database ends the start.
bool ZimoHost::OpenProfile(std::string* error) {
  std::error_code ec;
  // Makes the profile folder too, as the user's folder lies inside it. Folders that exist already
  // are no error.
  fs::create_directories(user_dir(), ec);
  if (ec) {
    *error = "cannot create the profile folder " + user_dir() + ": " + ec.message();
    return false;
  }
  // What the profile holds is the user's alone, also what a looser umask made before (the host runs under 077). A
  // profile that is a link is the user's own choice of place: the folder it names is made private.
  const fs::path profile = fs::canonical(options_.profile_dir, ec);
  // When the path cannot be resolved, the path as it was given is used instead.
  os::MakeOwnerOnly(ec ? options_.profile_dir : profile.string());
  Util::Log::SetLevel(options_.log_level);
  Util::Log::SetEchoLevel(kErrorLogLevel);
  const fs::path log = fs::path(options_.profile_dir) / "zimo.log";
  if (!Util::Log::SetLogFile(Wide(log.string()))) {
    HostLog("host", "the log " + log.string() +
                        " is not a plain file of this user's that can be written (a link is not followed); "
                        "the log goes to standard error");
  }
  if (!SeedDemoBuddies(user_dir(), options_.uin)) HostLog("store", "the demo buddies could not be written");
  SetRoots();
  InstallFilterMasks();
  if (!KeyStore::UseFile(Wide((fs::path(options_.profile_dir) / "keys.json").string()))) {
    HostLog("store", "damaged key store set aside; starting with an empty one");
  }
  InstallMusicPrograms(fs::absolute(options_.plugin_dir).u16string());
  const fs::path user(user_dir());
  // Each database is opened only if the one before it did, so the last pointer alone tells whether
  // all four are open, and `*error` keeps the message of the first that failed.
  settings_db_ =
      ProfileDb::Open((user / "settings.db").string(), std::string(kSettingsSchema) + kContactCacheSchema, error);
  if (settings_db_) user_data_db_ = ProfileDb::Open((user / "userdata.db").string(), kUserDataSchema, error);
  if (user_data_db_) config_db_ = ProfileDb::Open((user / "config.db").string(), kConfigSchema, error);
  if (config_db_) {
    server_config_db_ = ProfileDb::Open((user / "serverconfig.db").string(), kServerConfigSchema, error);
  }
  if (server_config_db_) return true;
  // A store held by another program (a second host on this profile, one still
  // saving): start nothing rather than work beside it.
  settings_db_.reset();
  user_data_db_.reset();
  config_db_.reset();
  return false;
}

// Maps the platform's named roots to folders. The paths are made absolute, so a later change of
// the working directory does not move them. With profile "/p" and account 10001, "UserDataImage:"
// becomes "/p/users/10001/Image".
void ZimoHost::SetRoots() {
  fs::path profile = fs::absolute(options_.profile_dir);
  fs::path user = fs::absolute(user_dir());
  struct Root {
    const char16_t* name;
    fs::path folder;
  } roots[] = {
      {u"UserDataRoot:", user},
      {u"UserDataImage:", user / "Image"},
      {u"GlobalSysTemp:", profile / "tmp"},
      {u"GlobalSysRoot:", profile / "global"},
      {u"GlobalDataMisc:", profile / "global" / "misc"},
      {u"OSRoot:", "/"},
  };
  for (const Root& r : roots) {
    // A root that cannot be set is logged and the others are still tried.
    if (!FS::SetRootFolder(r.name, r.folder.u16string().c_str())) {
      HostLog("host", "cannot set a file root to " + r.folder.string());
    }
  }
}

void ZimoHost::LoadStrings() {
  fs::path folder = fs::path(options_.plugin_dir) / "skin" / "strings";
  // Cleared first, so that strings from an earlier start do not linger when the folder has changed
  // or cannot be read.
  MVStringBundle::Clear();
  if (MVStringBundle::LoadFolder(folder.u16string()) < 0) HostLog("host", "no strings in " + folder.string());
}

// Sets up the link to the server, with or without an address and a sign-in secret: a fault in
// either is logged and the channel is still installed, so the plug-in can start without a server.
// Runs at the end of InstallServices, because the state handler needs the panel, the sign-in
// function and the count of open sign-ins.
void ZimoHost::InstallCommandChannel() {
  CsLinkOptions link;
  if (!ParseServerAddress(options_.server, &link)) {
    HostLog("host", "no server address; requests will find no server");
  }
  link.uin = options_.uin;
  if (!options_.server_secret_file.empty()) {
    std::string error;
    // An empty result means that the file gave no secret; the link then goes on without sign-in
    // data.
    const std::string secret = ReadSignInSecret(options_.server_secret_file, &error);
    if (secret.empty()) {
      HostLog("host", error + "; the server will refuse this host's requests");
    } else {
      UseSignIn(&link, secret);
    }
  }
  channel_ = InstallCsChannel(*core_, link);
  if (channel_) InstallHostPushes(channel_->link(), core_.get());
  // The main panel's status says whether the server is there. A connection that finds no sign-in on its way (the
  // last one was lost, or the start's sign-in found no server) signs in again first: a restarted server has new keys.
  if (channel_ && panel_) {
    channel_->link().SetStateHandler([this, panel = panel_](bool connected) {
      // The count keeps one sign-in from being asked for twice. At start the requests are already
      // under way when the first connection comes up, so the count is above zero and nothing more
      // is sent; after a lost connection with all requests answered it is 0, and both are asked
      // for again.
      if (connected && fetch_login_data_ && *sign_ins_open_ == 0) fetch_login_data_();
      panel->SetConnected(connected);
    });
  }
}

void ZimoHost::ServerBack() {
  // Does nothing while the host is stopped, when there is no link to wake.
  if (running_ && channel_) channel_->link().Connect();
}

// Registers factories with the core by interface id. A factory that captures a finished object
// hands out that same object throughout the run; the others build theirs when the factory is
// called. The order matters where one service is an ingredient of a later one, as with the option
// values, the user data and the buddy file.
void ZimoHost::InstallServices() {
  CHostCore* core = core_.get();
  ComPtr<IHostAppCenter> app_center = MakeAppCenter();
  core->AddHostService(IHostAppCenter::kIid, [app_center] { return ComPtr<IUnknown>(app_center.get()); });
  ComPtr<IHostNoticeService> notices = MakeNoticeService();
  core->AddHostService(IHostNoticeService::kIid, [notices] { return ComPtr<IUnknown>(notices.get()); });
  core->AddHostService(IFaceService::kIid, [] { return ComPtr<IUnknown>(MakeFaceService().get()); });
  buddy_file_ = std::make_shared<BuddyFile>(user_dir() + "/buddies.txt");
  // One object answers for both the groups and the list, so the two interfaces work on the same
  // buddy data.
  ComPtr<IUnknown> buddy_groups = MakeBuddyGroups(buddy_file_);
  core->AddHostService(IHostBuddyGroups::kIid, [buddy_groups] { return buddy_groups; });
  core->AddHostService(IHostBuddyList::kIid, [buddy_groups] { return buddy_groups; });
  core->AddHostService(IHostGroups::kIid,
                       [file = user_dir() + "/groups.txt"] { return ComPtr<IUnknown>(MakeHostGroups(file).get()); });
  core->AddHostService(IHostGroupReports::kIid, [] { return ComPtr<IUnknown>(MakeHostGroupReports().get()); });
  // A buddy of the file is named as the file names him, another contact as the host knows him.
  auto contact_name = [buddies = buddy_file_](DWORD uin) {
    const BuddyLine* line = buddies->Find(uin);
    return line && !line->name.empty() ? line->name : Util::Contact::GetPublicName(uin);
  };
  InstallHeadFiles(user_dir() + "/heads", contact_name, [file = user_dir() + "/groups.txt"](DWORD id) {
    ComPtr<IHostGroup> group;
    std::u16string name;
    // A group that cannot be found gives an empty optional, which the caller can tell from a group
    // that exists but has an empty name.
    if (FAILED(MakeHostGroups(file)->GetGroupObject(id, group.Put())) || !group) return std::optional<std::u16string>();
    group->GetName(&name);
    return std::optional<std::u16string>(name);
  });
  core->AddHostClass(IHostPicThumbnail::kIid, [core, dir = user_dir() + "/thumbnails"](REFIID iid, void** out) {
    return CreatePicThumbnail(core, dir, iid, out);
  });
  ComPtr<ISkribSettingStore> settings = MakeSettingStore(settings_db_);
  // Although registered as a class, each creation answers with the one shared store. That is how
  // the pass put into its temporary data below reaches the plug-in.
  core->AddHostClass(ISkribSettingStore::kIid,
                     [settings](REFIID iid, void** out) { return settings->QueryInterface(iid, out); });
  ComPtr<IMVData> temp;
  if (options_.service_pass && SUCCEEDED(settings->GetTempData(temp.Put())) && temp) {
    temp->SetAs(kServicePassKey, *options_.service_pass);
  }

  UserDataStore data = MakeUserDataService(user_data_db_);
  // Kept for CloseStores, which must run it while the database is still open.
  save_user_data_ = data.save_all;
  core->AddHostService(IUserDataService::kIid, [s = data.service] { return ComPtr<IUnknown>(s.get()); });

  UserConfigStore config = MakeUserConfigStore(config_db_);
  save_config_ = config.save_all;
  core->AddHostService(IUserConfigStore::kIid, [s = config.service] { return ComPtr<IUnknown>(s.get()); });
  // The host keeps its hot keys' settings in its configuration, one record a hot key.
  ComPtr<IUserConfigSection> hot_keys, hot_key_records;
  if (SUCCEEDED(config.service->OpenSection(kHotKeyConfig, 0, 0, hot_keys.Put())) && hot_keys) {
    hot_keys->OpenSection(kHotKeySection, hot_key_records.Put());
  }

  std::shared_ptr<ProfileDb> db = settings_db_;
  // A bare pointer into the core, valid as long as the core is. Code that keeps it must not use it
  // after Stop has released the core.
  ExtensionRegistry* listeners = &core->extensions();
  InstallAdFrame(*core, listeners, options_.stand_in_ad);
  // Made ahead of the chat settings, window effects, appearance and screen capture, which are all
  // built on it.
  ComPtr<IHostValueService> options = MakeHostValueService(db, listeners);
  core->AddHostService(IHostValueService::kIid, [options] { return ComPtr<IUnknown>(options.get()); });
  core->AddHostService(IHostChatSettings::kIid,
                       [options] { return ComPtr<IUnknown>(MakeChatSettings(options).get()); });
  core->AddHostService(IHostWindowEffects::kIid,
                       [options] { return ComPtr<IUnknown>(MakeWindowEffects(options).get()); });
  core->AddHostService(IHostAppearance::kIid,
                       [options, listeners] { return ComPtr<IUnknown>(MakeAppearance(options, listeners).get()); });
  core->AddHostService(IHostHotKeyService::kIid,
                       [listeners] { return ComPtr<IUnknown>(MakeHotKeyService(listeners).get()); });
  core->AddHostService(IHostScreenCapture::kIid,
                       [listeners, options] { return MakeScreenCapture(listeners, options); });
  // One panel object answers for both the panel and the setting pages. The host keeps its own
  // reference for the window that drives it and for the connection state.
  panel_ = com::Make<CHostPanelService>();
  core->AddHostService(IHostPanelService::kIid, [panel = panel_] { return ComPtr<IUnknown>(panel->Identity()); });
  core->AddHostService(ISettingPageService::kIid, [panel = panel_] { return ComPtr<IUnknown>(panel->Identity()); });
  core->AddHostService(IHostMainPanelService::kIid,
                       [core, listeners] { return ComPtr<IUnknown>(MakeUnreadCounts(core, listeners).get()); });
  core->AddHostService(IHostCountsService::kIid,
                       [core, listeners] { return ComPtr<IUnknown>(MakeHostCounts(core, listeners).get()); });
  InstallChatSessions(*core);
  InstallChatFrames(*core);
  core->AddHostService(IHostControlBits::kIid,
                       [listeners] { return ComPtr<IUnknown>(MakeControlBits(listeners).get()); });
  std::shared_ptr<ProfileDb> server_config = server_config_db_;
  // StartPlugin falls back to the same address for the web root; change the two together.
  std::string file_server = options_.file_server.empty() ? "http://127.0.0.1" : options_.file_server;
  core->AddHostService(IHostServerConfigService::kIid, [server_config, listeners, file_server] {
    return ComPtr<IUnknown>(MakeServerConfigService(server_config, listeners, file_server).get());
  });
  ComPtr<IMVLoginKeyService> login_keys = MakeLoginKeyService();
  core->AddHostService(IMVLoginKeyService::kIid, [login_keys] { return ComPtr<IUnknown>(login_keys.get()); });
  // The handles returned here are copied into the record and relation services and into the
  // sign-in function below, so all of them work on the same user data.
  UserData users = InstallUserData(*core);
  // Until the server answers (or while it is away) the own account is named as the last run knew it.
  RestoreOwnRecord(*db, options_.uin, users.accounts.get());
  core->AddHostService(IUserRecordService::kIid,
                       [core, users, db] { return ComPtr<IUnknown>(MakeUserRecordService(core, users, db).get()); });
  core->AddHostService(IHostAddressService::kIid, [] { return ComPtr<IUnknown>(MakeAddressService().get()); });
  core->AddHostService(IUserRelationService::kIid,
                       [core, users] { return ComPtr<IUnknown>(MakeRelationService(core, users).get()); });
  // A forced exit ends this run only: the host may be gone or started again before it comes.
  auto exit = MakeExitService([this, alive = std::weak_ptr<int>(life_), run = runs_](DWORD code) {
    // The life token must be tested first, since the other two tests read members of a host that
    // may be gone. An exit asked for in run 1 that arrives when runs_ is 2 is dropped.
    if (alive.expired() || run != runs_ || !running_) return;
    Stop();
    QCoreApplication::exit(static_cast<int>(code));
  });
  core->AddHostService(IHostExitService::kIid, [exit] { return ComPtr<IUnknown>(exit.get()); });
  // A new counter for each run, shared with the callbacks. A late answer from an earlier run
  // lowers that run's counter and leaves the present one alone.
  sign_ins_open_ = std::make_shared<int>(0);
  fetch_login_data_ = [this, alive = std::weak_ptr<int>(life_), run = runs_, core, users, login_keys, db,
                       open = sign_ins_open_] {
    auto answered = [open] { --*open; };
    // The buddies are known once the sign-in answers: their newest messages are refreshed then, and what the server
    // still counts unread (from before this start, say) is asked for.
    auto signed_in = [this, alive, run, open] {
      // Counted down before the checks, so the answer is counted even when the host has stopped in
      // the meantime and the rest is skipped.
      --*open;
      if (!alive.expired() && run == runs_ && running_ && core_) {
        newest_.Start(*core_, options_.refresh_buddy_newest);
        ComPtr<IHostMainPanelService> counts;
        core_->QueryService(IHostMainPanelService::kIid, counts.PutVoid());
        if (!FetchKeptCounts(counts.get(), &core_->extensions())) HostLog("counts", "cannot ask for the unread counts");
      }
    };
    if (FetchLoginData(core, users, db, signed_in)) {
      // Counted only when the request went out; a refused one would otherwise hold the count above
      // 0 and block the sign-in at the next connection. With both requests out the count is 2, and
      // 0 after both answers. An answer that came during the call itself would also even out, from
      // -1 to 0.
      ++*open;
    } else {
      HostLog("users", "cannot ask for the sign-in data");
    }
    if (FetchSessionKeys(core, login_keys, answered)) {
      ++*open;
    } else {
      HostLog("users", "cannot ask for the session keys");
    }
  };
  InstallDownloader(*core);
  InstallShellServices(*core);
  InstallFolderRegistry(*core);
  InstallTipsWindow(*core);
  panel_->SetOnShown([core] { NotifyMainWindowShown(*core); });
  windows_shown_ = WatchWindowsShown(*core);
  InstallHostDownloadService(*core);
  InstallPictureViewer(*core);
  InstallVideoPlayer(*core);
  InstallGuessComponent(*core);
  InstallMsgOperationService(*core);
  InstallBuddyServices(*core);
  InstallBuddyInfoService(*core, users.accounts, buddy_file_);
  InstallMsgDataFetchService(*core);
  // Comes last because the channel's handler uses panel_, fetch_login_data_ and sign_ins_open_.
  // With panel_ still null no state handler would be set at all.
  InstallCommandChannel();
}

// On a running host this answers true and changes nothing. The manifest is read first because it
// names the library, and the library is loaded before the profile is opened, so a plug-in that
// cannot be loaded leaves the profile untouched.
bool ZimoHost::Start(std::string* error) {
  if (running_) return true;
  fs::path manifest_dir = fs::path(options_.plugin_dir) / (options_.plugin + ".manifest");
  if (!LoadManifest(manifest_dir.string(), &manifest_, error)) return false;
  library_ = PluginLibrary::Open((fs::path(options_.plugin_dir) / manifest_.library).string(), error);
  if (!library_) return false;
  return StartPlugin(library_->exports(), error);
}

// Leaves library_ alone, as there is nothing to load; the rest of the start is the same.
bool ZimoHost::StartLinked(const PluginExports& exports, std::string* error) {
  if (running_) return true;
  fs::path manifest_dir = fs::path(options_.plugin_dir) / (options_.plugin + ".manifest");
  if (!LoadManifest(manifest_dir.string(), &manifest_, error)) return false;
  return StartPlugin(exports, error);
}

// The common part of both starts. Everything that the plug-in may ask for has to stand before its
// entry is created: strings, version, web root, services, the global core pointer, the account and
// the restored buddies.
bool ZimoHost::StartPlugin(const PluginExports& exports, std::string* error) {
  if (!exports.Complete()) {
    *error = "the plug-in lacks an entry point";
    return false;
  }
  if (!OpenProfile(error)) return false;
  LoadStrings();
  Version::SetHostVersion(kHostMajorVersion, kHostMinorVersion);
  // The stand-in server's web side serves the web site's pages.
  Util::URL::SetWebRoot(Wide(options_.file_server.empty() ? "http://127.0.0.1" : options_.file_server));
  // Raised before InstallServices, whose callbacks copy the number to recognise their own run.
  ++runs_;
  core_ = com::Make<CHostCore>(manifest_, exports);
  core_->SetFrameworkClasses(options_.framework_classes);
  InstallServices();
  // Lets code that has no core at hand find it through Host. Stop sets it back to null before it
  // gives up its reference.
  Host::SetCore(core_.get());
  // The account of the profile is the signed-in user for the whole run.
  Util::Contact::SetSelfUin(options_.uin);
  Util::Contact::SetStatus(options_.uin, Util::Contact::kStatusOnline);
  // Until the sign-in answers (or while the server is away) the last sign-in's flags and buddies stand: the plug-in's
  // services, started below, keep what they hold of those buddies.
  RestoreMaskWords(*settings_db_);
  RestoreBuddies(*settings_db_);
  if (fetch_login_data_) fetch_login_data_();
  if (core_ready_) core_ready_(*core_);

  HRESULT hr = core_->CreatePluginObject(manifest_.entry, IPluginEntry::kIid, entry_.PutVoid());
  if (FAILED(hr) || !entry_) {
    *error = "cannot create the plug-in entry: " + Hex(hr);
    running_ = true;  // let Stop undo what was opened
    Stop();
    return false;
  }
  // Set before the entry's Start, since SetOwnStatus, ServerBack and a forced exit do nothing
  // while this is false, and the plug-in may cause such calls from inside its Start.
  running_ = true;
  HostLog("host", "host " + std::to_string(kHostMajorVersion) + "." + std::to_string(kHostMinorVersion) +
                      " starts the plug-in for account " + std::to_string(options_.uin));
  hr = entry_->Start(core_.get(), nullptr);
  // An error from the entry is logged but does not fail the start: the host keeps running and the
  // caller gets true.
  if (FAILED(hr)) HostLog("plugin", "the entry's Start answered " + Hex(hr));
  // The buddies' refresh waits for the sign-in, which names the buddies.
  newest_.Start(*core_, false);
  // The roaming options as the servers last had them.
  ApplyRoamingDownload(core_->extensions(), *settings_db_);
  return true;
}

// Updates the stored status, then the link, and tells the listeners last. A stopped host, a
// missing account and a status that is already set are all ignored, so listeners hear real changes
// only.
void ZimoHost::SetOwnStatus(DWORD status) {
  const DWORD uin = Util::Contact::GetSelfUin();
  if (!running_ || !core_ || uin == 0) return;
  const DWORD previous = Util::Contact::GetStatus(uin);
  if (previous == status) return;
  Util::Contact::SetStatus(uin, status);
  HostLog("host", "own status " + std::to_string(previous) + " -> " + std::to_string(status));
  // Offline the host has no link to the server; back online it connects and signs in again before the
  // listeners hear of it, so that what they ask for then waits for the connection.
  const bool offline = status == Util::Contact::kStatusOffline;
  if (channel_) channel_->link().SetOffline(offline);
  if (offline) CloseTipsWindow(*core_);  // a profile card is of no use without the server
  // Only the step out of offline signs in again; a change between two online states keeps the
  // present sign-in. The requests opened here raise the count, so the connection that comes up
  // afterwards does not ask a second time.
  if (!offline && previous == Util::Contact::kStatusOffline && fetch_login_data_) fetch_login_data_();
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  // Both values are stored as 16-bit words, so a listener has to read them with that type.
  record->Set(ContactStatusKey::kStatus, static_cast<WORD>(status));
  record->Set(ContactStatusKey::kPreviousStatus, static_cast<WORD>(previous));
  core_->extensions().Fire<IContactStatusEvt>(
      [&](IContactStatusEvt* sink) { sink->OnStatusChanged(uin, record.get()); });
}

// Ends the run step by step, each step using only what is still standing. What sends requests
// comes before the wait for the link, what needs services comes before the core's shutdown, and
// the library goes after the objects whose code it holds.
void ZimoHost::Stop() {
  if (!running_) return;
  // Cleared first because the wait below runs the event loop. A second Stop, a forced exit or a
  // status change that arrives during it then returns at once.
  running_ = false;
  if (close_windows_) close_windows_();
  windows_shown_.reset();
  core_->managers().Stop();
  // Ended before the wait, so that the refresh adds no requests to those being waited for.
  newest_.Stop();
  BubbleTipMgr2::HideBubbleTip();  // the one tip shown goes with the windows
  // Done ahead of the wait, so that requests made here get their chance to be answered before the
  // channel goes.
  UploadRoamingOptions(core_->extensions(), *settings_db_);
  // The last usage reports go out while every service still works.
  core_->extensions().Fire<IMVDataReportEvt>([](IMVDataReportEvt* sink) { sink->OnDataReport(); });
  // Reports go in batches, each after the reply to the one before.
  if (channel_ && !Pump([this] { return channel_->link().pending() == 0; })) {
    // Running out of time is only noted. The shutdown goes on, so a silent server cannot hold up
    // the exit for good.
    HostLog("host", "the last requests were still under way at exit");
  }
  core_->ExitServices();
  Util::Misc::RunDeadQueue();
  if (entry_) {
    entry_->Stop();
    entry_.Reset();
  }
  Util::Contact::SetStatus(options_.uin, Util::Contact::kStatusOffline);
  Util::Contact::SetSelfUin(0);
  Util::Contact::ForgetContacts();
  RemoveHeadFiles();
  // Drops the host's copy of the function and with it the references it holds to the user data,
  // the login keys and the settings database.
  fetch_login_data_ = nullptr;
  if (channel_) {
    // Both handlers are taken off before the core and the panel are released; the state handler
    // holds a panel reference and the host's bare pointer.
    channel_->link().SetPushHandler({});
    channel_->link().SetStateHandler({});
  }
  // Runs while Host still names the core, so that objects released during the shutdown can find
  // it.
  core_->Shutdown();
  Host::SetCore(nullptr);
  core_.Reset();
  panel_->Attach({});
  panel_.Reset();
  channel_.Reset();
  // Tasks the plug-in left waiting would run, or be destroyed, in code that is gone.
  Taskline::DropWaitingTasks();
  // Tried only after the entry, the core and the waiting tasks have been let go, since any of them
  // may hold objects whose code lies in the library.
  if (library_ && !library_->Unload()) {
    HostLog("plugin", "objects of the plug-in still live; the library stays loaded");
  }
  // The stores go last, so that everything released above can still write to them.
  CloseStores();
}

// Looks for the name in host_once and records it if it is missing: the first call with u"tip"
// gives true, the next false, also after a restart. While no profile is open the answer is false,
// so nothing is shown that could not be remembered.
bool ZimoHost::FirstTime(std::u16string_view what) {
  if (!settings_db_) return false;
  bool seen = false;
  settings_db_->Run("SELECT 1 FROM host_once WHERE name = ?1", {std::u16string(what)},
                    [&seen](const DbRow&) { seen = true; });
  if (seen) return false;
  settings_db_->Run("INSERT OR IGNORE INTO host_once (name) VALUES (?1)", {std::u16string(what)});
  return true;
}

// A pump set from outside replaces the whole loop, its time limit included. The built-in one tests
// `idle` first, so with nothing pending it returns true without handling an event.
bool ZimoHost::Pump(const std::function<bool()>& idle) {
  if (pump_) return pump_(idle);
  QElapsedTimer waited;
  waited.start();
  while (!idle()) {
    if (waited.elapsed() > kStopDrainLimit.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, kPumpSliceMs);
  }
  return true;
}

void ZimoHost::CloseStores() {
  // The save functions run before the databases are closed below. They are cleared afterwards,
  // which also drops what they hold and makes a second call do nothing here.
  if (save_user_data_) save_user_data_();
  if (save_config_) save_config_();
  save_user_data_ = nullptr;
  save_config_ = nullptr;
  // Objects that the plug-in still holds find their store closed, not freed.
  for (auto* db : {&settings_db_, &user_data_db_, &config_db_, &server_config_db_}) {
    if (*db) (*db)->Close();
    db->reset();
  }
  // Flushed ahead of the Reset below, so that keys still waiting to be written are not dropped
  // with the memory.
  KeyStore::Flush();
  KeyStore::UseFile(u"");
  KeyStore::Reset();
  // Closed last, so that the steps before it can still write to the log.
  Util::Log::CloseLogFile();
}

}  // namespace zimo
