// skrib-server: the stand-in server as a process of its own on loopback.

#include "server/transport/skrib_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kUsageError = 2;
constexpr int kStartError = 1;

std::optional<uint16_t> ParsePort(const QString& text) {
  bool ok = false;
  const uint value = text.toUInt(&ok);
  if (!ok || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

int g_stop_pipe[2] = {-1, -1};

void OnStopSignal(int) {
  const char byte = 0;
  [[maybe_unused]] const auto written = write(g_stop_pipe[1], &byte, 1);
}

// A terminating signal ends the event loop, so that the temporary database goes with the server; the server also
// goes when the process that started it dies.
std::unique_ptr<QSocketNotifier> QuitOnStopSignals(QCoreApplication& app) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (pipe(g_stop_pipe) != 0) return nullptr;
  auto notifier = std::make_unique<QSocketNotifier>(g_stop_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGHUP, OnStopSignal);
  return notifier;
}

// The signature-sync service's pass comes from the environment, so that it shows in no process list; its value is
// never printed.
constexpr char kServicePassVariable[] = "SKRIB_SERVICE_PASS";

// False when the variable is set to something other than a number; without it the pass stays empty.
bool ServicePassFromEnvironment(std::optional<uint32_t>* pass) {
  pass->reset();
  if (!qEnvironmentVariableIsSet(kServicePassVariable)) return true;
  bool ok = false;
  const uint value = qEnvironmentVariable(kServicePassVariable).toUInt(&ok);
  if (ok) *pass = value;
  return ok;
}

int Fail(int code, const QString& message) {
  std::fprintf(stderr, "skrib-server: %s\n", qPrintable(message));
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever the server keeps is its user's alone, whatever the umask it was started under: picture ids are file
  // names, and the store holds private messages.
  ::umask(077);
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Stand-in server for the microblog plug-in, on 127.0.0.1."));
  const QCommandLineOption port_option(QStringLiteral("port"), QStringLiteral("Command port (0 picks one)."),
                                       QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption http_option(QStringLiteral("http-port"), QStringLiteral("File port (0 picks one)."),
                                       QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption db_option(QStringLiteral("db"), QStringLiteral("Database file (default: a temporary one)."),
                                     QStringLiteral("FILE"));
  const QCommandLineOption faults_option(
      QStringLiteral("faults"),
      QStringLiteral("Answer requests late, out of order, refused or never, as drawn from SEED (for tests)."),
      QStringLiteral("SEED"));
  const QCommandLineOption control_option(
      QStringLiteral("control"),
      QStringLiteral("Obey control frames: test rules, pushes and counts (for tests and benchmarks)."));
  const QCommandLineOption help_option({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this."));
  parser.addOptions({port_option, http_option, db_option, faults_option, control_option, help_option});

  if (!parser.parse(app.arguments())) return Fail(kUsageError, parser.errorText());
  if (parser.isSet(help_option)) {
    std::fputs(qPrintable(parser.helpText()), stdout);
    return 0;
  }
  if (!parser.positionalArguments().isEmpty())
    return Fail(kUsageError, QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
  const auto port = ParsePort(parser.value(port_option));
  if (!port) return Fail(kUsageError, QStringLiteral("--port needs a number from 0 to 65535"));
  const auto http_port = ParsePort(parser.value(http_option));
  if (!http_port) return Fail(kUsageError, QStringLiteral("--http-port needs a number from 0 to 65535"));
  if (parser.isSet(db_option) && parser.value(db_option).isEmpty())
    return Fail(kUsageError, QStringLiteral("--db needs a file name"));

  std::optional<uint32_t> fault_seed;
  if (parser.isSet(faults_option)) {
    bool ok = false;
    fault_seed = parser.value(faults_option).toUInt(&ok);
    if (!ok) return Fail(kUsageError, QStringLiteral("--faults needs a number"));
  }

  std::optional<uint32_t> pass;
  if (!ServicePassFromEnvironment(&pass))
    return Fail(kUsageError, QStringLiteral("%1 needs a number").arg(kServicePassVariable));

  const auto stop_signals = QuitOnStopSignals(app);
  server::SkribServer skrib_server({*port,
                                    *http_port,
                                    parser.value(db_option),
                                    /*demo_users=*/true,
                                    {pass},
                                    /*demo_world=*/true,
                                    fault_seed,
                                    parser.isSet(control_option)});
  QString error;
  if (!skrib_server.Start(error)) return Fail(kStartError, error);
  std::printf("listening on %u %u\n", skrib_server.port(), skrib_server.http_port());
  std::fflush(stdout);
  return app.exec();
}
