#include "support/test_world.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/corekit/encode.h"
#include "platform/corekit/mv_log.h"
#include "platform/lw/api/input_state.h"
#include "platform/services/login_key_service.h"
#include "platform/services/plugin_exports.h"
#include "platform/services/url.h"
#include "platform/taskline/async_loops.h"
#include "platform/taskline/manual_clock.h"
#include "server/transport/skrib_server.h"
#include "support/ui/app.h"
#include "support/wait_limit.h"
#include "ui/base/api/business_area_ctrl.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/host_dialogs.h"

namespace support {
namespace {

namespace fs = std::filesystem;

/// How long RunUntil waits in all. Some tests hold a server's answer back on purpose for seconds.
constexpr int kQuietLimitMs = kWaitLimitMs;
/// How long the host's own waits (its stop draining the requests still out) run the loop, as before.
constexpr int kHostPumpLimitMs = 5000;
/// The longest single wait for the next event.
constexpr int kWakeMs = 10;
/// Every virtual key code the input state keeps.
constexpr int kVirtualKeys = 256;

/// The plug-in linked into the test program, reached as a host reaches a library.
zimo::PluginExports LinkedPlugin() {
  return {&DllGetClassObject, &DllCanUnloadNow, &DllRegisterServer, &DllUnregisterServer};
}

/// A loopback port where nobody listens.
uint16_t DeadPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();  // closed again when `probe` goes
}

}  // namespace

TempFolder::TempFolder() {
  std::random_device rd;
  path_ = fs::temp_directory_path() / ("skrib-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  fs::create_directories(path_);
}

TempFolder::TempFolder(fs::path kept) : path_(std::move(kept)), kept_(!path_.empty()) {
  if (!kept_) {
    *this = TempFolder();
    return;
  }
  fs::create_directories(path_);
}

TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::move(other.path_)), kept_(other.kept_) {
  other.path_.clear();
}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
  std::swap(path_, other.path_);
  std::swap(kept_, other.kept_);
  return *this;
}

TempFolder::~TempFolder() {
  if (kept_ || path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path BuildBin() { return fs::read_symlink("/proc/self/exe").parent_path(); }

namespace {

// A host that ended through its exit service told the application to quit. With no main loop here for that to
// end, every modal loop after it (a menu, a file dialog, a message box) would end as soon as it began: one turn
// of the main loop takes the request back.
void TakeBackQuit() {
  QEventLoop probe;
  QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
  if (probe.exec() != -1) return;
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

}  // namespace

TestWorld::TestWorld() : TestWorld(Options{}) {}

TestWorld::TestWorld(Options options)
    : options_(options),
      service_pass_(std::random_device{}()),
      folder_(options.folder),
      profile_(folder_.path() / "profile") {
  ui::EnsureApp();
  TakeBackQuit();
  // The pointer and the keys are the process's: each world starts as the first did, whatever
  // the test before left over a window that is gone (a pointer on a head, a key held).
  Util::LW::SetCursorPos(POINT{});
  for (int key = 0; key < kVirtualKeys; ++key) Util::LW::SetKeyState(key, false);
  // So are the operations areas the user closed: a world is a run of its own.
  BusinessAreaClosed::ForgetAll();
  Util::URL::SetUrlOpener([this](std::u16string_view url, DWORD level, std::u16string_view tag) {
    opened_urls_.push_back({std::u16string(url), level, std::u16string(tag)});
    return true;
  });
  clock_ = std::make_unique<Taskline::ManualClock>();
  loops_ = std::make_unique<Taskline::ScopedAsyncLoops>(Taskline::LogicThread::kOnMainLoop);
  std::string address, file_server, secret_file;
  if (options_.external_server) {
    service_pass_ = options_.external_server->service_pass;
    address = options_.external_server->address;
    file_server = options_.external_server->file_server;
    secret_file = options_.external_server->secret_file;
  } else if (options_.with_server) {
    StartServer();
    address = "127.0.0.1:" + std::to_string(server_port_);
    file_server = "http://127.0.0.1:" + std::to_string(server_http_port_);
    secret_file = server_->secret_path().toStdString();
  } else {
    address = "127.0.0.1:" + std::to_string(DeadPort());
  }
  zimo::HostOptions ho;
  ho.profile_dir = profile_.string();
  ho.plugin_dir = BuildBin().string();
  ho.server = address;
  ho.file_server = file_server;
  ho.server_secret_file = secret_file;
  ho.uin = options_.uin;
  ho.framework_classes = &zimo::CreateWindowObject;
  ho.service_pass = service_pass_;
  ho.refresh_buddy_newest = options_.refresh_buddy_newest;
  ho.stand_in_ad = options_.stand_in_ad;
  host_ = std::make_unique<zimo::ZimoHost>(ho);
  host_->SetEventPump([this](const std::function<bool()>& idle) { return RunUntil(idle, kHostPumpLimitMs); });
  if (options_.start) StartHost();
}

TestWorld::~TestWorld() {
  StopHost();
  Settle();
  host_.reset();
  server_.reset();
  loops_.reset();
  clock_.reset();
  Util::URL::SetUrlOpener(nullptr);
}

void TestWorld::StartHost() {
  std::string error;
  bool ok = options_.dlopen ? host_->Start(&error) : host_->StartLinked(LinkedPlugin(), &error);
  ASSERT_TRUE(ok) << error;
  Settle();
}

void TestWorld::StopHost() {
  if (host_ && host_->running()) host_->Stop();
}

void TestWorld::StopServer() {
  server_.reset();
  Settle();
}

void TestWorld::StartServer() {
  server::ServerOptions so;
  so.services.sign_sync_pass = service_pass_;
  so.db_path = QString::fromStdString((folder_.path() / "server.db").string());
  so.port = server_port_;
  so.http_port = server_http_port_;
  so.control = true;
  server_ = std::make_unique<server::SkribServer>(so);
  QString error;
  EXPECT_TRUE(server_->Start(error)) << error.toStdString();
  server_port_ = server_->port();
  server_http_port_ = server_->http_port();
}

IMVCore* TestWorld::core() const {
  return host_ && host_->running() && host_->core() ? static_cast<IMVCore*>(host_->core()) : nullptr;
}

bool TestWorld::RunUntil(const std::function<bool()>& done) { return RunUntil(done, kQuietLimitMs); }

bool TestWorld::RunUntil(const std::function<bool()>& done, int limit_ms) {
  QElapsedTimer quiet;
  quiet.start();
  for (;;) {
    clock_->RunPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (done()) return true;
    if (quiet.elapsed() > limit_ms) return false;
    // Waits for the next socket event, or wakes soon to look again.
    QTimer::singleShot(kWakeMs, [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void TestWorld::Settle() {
  // Socket hand-overs on loopback take a few rounds of the event loop.
  constexpr int kRounds = 20;
  for (int i = 0; i < kRounds; ++i) {
    clock_->RunPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

void TestWorld::Advance(std::chrono::milliseconds by) {
  clock_->Advance(static_cast<UINT64>(by.count()));
  Settle();
}

std::u16string TestWorld::SessionCookie() {
  ComPtr<IMVLoginKeyService> keys = Service<IMVLoginKeyService>();
  MVBuffer signature, web_key;
  if (!keys || FAILED(keys->GetKeyBuffer(kLoginKeyValueAdded, &signature)) ||
      FAILED(keys->GetKeyBuffer(kLoginKeyWeb, &web_key)) || signature.empty() || web_key.empty()) {
    return {};
  }
  const std::string uin = std::to_string(options_.uin);
  return u"clientuin=" + std::u16string(uin.begin(), uin.end()) + u";  clientkey=" +
         Util::Encode::Encode16(signature.data(), signature.size()) + u";  skey=" +
         std::u16string(web_key.begin(), web_key.end()) + u";";
}

std::string TestWorld::LogText() const {
  Util::Log::Flush();
  std::ifstream f(profile_ / "zimo.log");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace support
