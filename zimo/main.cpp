// zimo: the stand-in host. Starts its own skrib-server unless given one, loads the
// plug-in beside it and runs until its window closes or it is told to end.

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/taskline/async_loops.h"
#include "zimo/core/command_line.h"
#include "zimo/core/host.h"
#include "zimo/core/host_log.h"
#include "zimo/core/server_process.h"
#include "zimo/services/cs_link.h"
#include "zimo/services/host_panel_service.h"
#include "zimo/services/protocol_links.h"
#include "zimo/windows/host_dialogs.h"
#include "zimo/windows/main_window.h"
#include "zimo/windows/shown_windows.h"
#include "zimo/windows/window_slot.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kStartError = 1;

// Signals only write a byte here (and mark a stop); the loop reads what was asked. They are taken from the first
// moment on, so that a stop asked while the host still starts ends it in order, with its own server, once the start
// is through, and a question about its windows never ends it.
int g_signal_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_stop_asked = 0;
constexpr char kAskStop = 0;
constexpr char kAskShownWindows = 1;

// The write end does not block: while the loop is busy for long the bytes pile up, and a full pipe drops one
// rather than hold the signal's thread.
void Ask(char what) { [[maybe_unused]] const auto written = write(g_signal_pipe[1], &what, 1); }
void OnStopSignal(int) {
  g_stop_asked = 1;
  Ask(kAskStop);
}
void OnShownWindowsSignal(int) { Ask(kAskShownWindows); }

void TakeSignals() {
  if (pipe2(g_signal_pipe, O_CLOEXEC) != 0) return;
  fcntl(g_signal_pipe[1], F_SETFL, fcntl(g_signal_pipe[1], F_GETFL) | O_NONBLOCK);
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGUSR1, OnShownWindowsSignal);
}

bool StopAsked() { return g_stop_asked != 0; }

// Ends every loop that runs, a menu's or a message box's too, not by closing the windows: a window may refuse
// that, and a close would run what a user's close runs.
void EndLoops() { QCoreApplication::exit(0); }

// A server the host started that ends by itself is started again, on its ports, after the link's reconnect delay;
// the delay doubles, up to eight times, for each start in a row that fails or lives less than a minute.
class ServerKeeper {
 public:
  ServerKeeper(zimo::ServerProcess& server, zimo::ZimoHost& host) : server_(server), host_(host) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { StartAgain(); });
    lived_.start();
    server_.set_on_ended([this](int code) {
      failures_ = lived_.elapsed() < kShortLifeMs ? failures_ + 1 : 0;
      const std::string how = code < 0 ? "killed" : "exit code " + std::to_string(code);
      zimo::HostLog("host", "the server ended (" + how + "); starting it again in " + Seconds(Delay()));
      timer_.start(Delay());
    });
  }
  ~ServerKeeper() { server_.set_on_ended(nullptr); }
  ServerKeeper(const ServerKeeper&) = delete;
  ServerKeeper& operator=(const ServerKeeper&) = delete;

 private:
  static constexpr qint64 kShortLifeMs = 60000;
  static constexpr int kMaxDoublings = 3;

  std::chrono::milliseconds Delay() const {
    return zimo::kCsReconnectDelay * (1 << std::min(std::max(failures_ - 1, 0), kMaxDoublings));
  }
  static std::string Seconds(std::chrono::milliseconds d) { return std::to_string(d.count() / 1000) + " s"; }

  void StartAgain() {
    if (StopAsked()) return;
    std::string error;
    if (server_.Restart(&error)) {
      lived_.start();
      zimo::HostLog("host", "the server is started again, listening on " + server_.address());
      host_.ServerBack();
      return;
    }
    ++failures_;
    zimo::HostLog("host", "the server did not start again: " + error + "; trying again in " + Seconds(Delay()));
    timer_.start(Delay());
  }

  zimo::ServerProcess& server_;
  zimo::ZimoHost& host_;
  QTimer timer_;
  QElapsedTimer lived_;
  int failures_ = 0;
};

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "zimo: %s\n", message.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever the host, its server and its helpers make is the user's alone: the profile holds private messages.
  ::umask(077);
  std::vector<std::string> args(argv + 1, argv + argc);
  zimo::CommandLine cl;
  std::string error;
  if (!zimo::ParseCommandLine(args, &cl, &error)) return Fail(kUsageError, error);
  if (cl.help) {
    std::fputs(zimo::UsageText(), stdout);
    return 0;
  }

  TakeSignals();
  if (!cl.screenshot.empty()) zimo::UseOffscreenWithoutDisplay();
  // Web views may be made later; their engine shares the application's drawing contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  std::unique_ptr<QSocketNotifier> notifier;
  if (g_signal_pipe[0] >= 0) {
    notifier = std::make_unique<QSocketNotifier>(g_signal_pipe[0], QSocketNotifier::Read);
    const std::filesystem::path shown = std::filesystem::path(cl.host.profile_dir) / zimo::kShownWindowsFile;
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &app, [shown] {
      char what = kAskStop;
      if (read(g_signal_pipe[0], &what, 1) != 1) return;
      if (what == kAskShownWindows) {
        zimo::WriteShownWindows(shown);
      } else {
        EndLoops();
      }
    });
  }
  // The main-thread loop runs on the application's event loop; slow work on a thread of its own.
  Taskline::ScopedAsyncLoops loops;
  std::string bin = QCoreApplication::applicationDirPath().toStdString();
  cl.host.plugin_dir = bin;
  cl.host.framework_classes = &zimo::CreateWindowObject;

  // The service pass comes from the environment; a host that starts its own server makes one up for the run.
  if (const char* pass = std::getenv(zimo::kServicePassVariable)) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(pass, &end, 10);
    if (*pass == 0 || *end != 0 || value > 0xFFFFFFFFul) {
      return Fail(kUsageError, std::string(zimo::kServicePassVariable) + " needs a number");
    }
    cl.host.service_pass = static_cast<DWORD>(value);
  } else if (cl.host.server.empty()) {
    cl.host.service_pass = QRandomGenerator::system()->generate();
    setenv(zimo::kServicePassVariable, std::to_string(*cl.host.service_pass).c_str(), 1);
  }

  zimo::ServerProcess server;
  const bool own_server = cl.host.server.empty();
  if (own_server) {
    std::string db = (std::filesystem::path(cl.host.profile_dir) / "server" / "skrib.db").string();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(db).parent_path(), ec);
    if (ec) return Fail(kStartError, "the profile " + cl.host.profile_dir + " cannot be used: " + ec.message());
    server.set_stop_asked(StopAsked);
    if (!server.Start((std::filesystem::path(bin) / "skrib-server").string(), db, &error)) {
      return StopAsked() ? 0 : Fail(kStartError, error);
    }
    // The server goes on with a new store; the user hears where the old one is.
    if (!server.damaged_store_set_aside().empty()) {
      std::fprintf(stderr,
                   "zimo: the server store %s was damaged; it is kept as %s and the server starts on a new one\n",
                   db.c_str(), server.damaged_store_set_aside().c_str());
    }
    cl.host.server = server.address();
    cl.host.server_secret_file = server.secret_file();
    cl.host.file_server = "http://127.0.0.1:" + std::to_string(server.http_port());
  }

  zimo::ZimoHost host(cl.host);
  if (StopAsked()) {
    server.Stop();
    return 0;
  }
  if (!host.Start(&error)) return Fail(kStartError, error);
  std::optional<ServerKeeper> keeper;
  if (own_server) keeper.emplace(server, host);

  int code = 0;
  // The panel outlives the host's stop, which closes it first.
  std::unique_ptr<zimo::MainWindow> panel;
  if (!cl.screenshot.empty()) {
    code = zimo::RunScreenshot(host, cl.screenshot, cl.page);
  } else if (!StopAsked()) {
    const zimo::WindowSlot slot(zimo::WindowSlot::DefaultFolder());
    panel = zimo::OpenMainPanel(host, slot.index());
    if (!panel) return Fail(kStartError, "no main window");
    host.SetCloseWindows([&panel] { panel->Close(); });
    // A link given on the command line opens as soon as the user is signed in.
    QTimer link_wait;
    if (!cl.open_link.empty()) {
      const std::u16string link = QString::fromStdString(cl.open_link).toStdU16String();
      link_wait.setInterval(100);
      QObject::connect(&link_wait, &QTimer::timeout, [&host, &link_wait, link] {
        if (!host.core() || !host.panel() || !host.panel()->connected()) return;
        link_wait.stop();
        if (zimo::OpenProtocolLink(*host.core(), link) == E_INVALIDARG) {
          std::fputs("zimo: the link given with --open is not one of the host's protocol\n", stderr);
        }
      });
      link_wait.start();
    }
    // A stop asked while the panel opened has ended only the loops that ran then; the main one does not start.
    if (!StopAsked()) code = app.exec();
  }
  host.Stop();
  server.Stop();
  return code;
}
