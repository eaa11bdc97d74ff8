#include "zimo/core/server_process.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <signal.h>
#include <sys/prctl.h>

namespace zimo {
namespace {

constexpr int kStartTimeoutMs = 10000;
// A new store is first filled with the demo world; on a busy machine, or with the program's files not yet read from
// the disk, the server may say nothing for a long while before it listens. Its end ends the wait at once.
constexpr std::chrono::milliseconds kListenBound{60000};
constexpr int kStopTimeoutMs = 3000;
constexpr qint64 kStopCheckMs = 50;
constexpr char kServerPrefix[] = "skrib-server: ";
constexpr char kStorePrefix[] = "store: ";

// The name a damaged store was set aside under, when the server says it started on a new one.
std::string SetAsideName(const QString& said) {
  static const QRegularExpression kSetAside(
      QStringLiteral("^store: .* is damaged; set aside as (.*), starting on a new store\\s*$"),
      QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = kSetAside.match(said);
  return m.hasMatch() ? m.captured(1).toStdString() : std::string();
}

std::string Duration(std::chrono::milliseconds d) {
  return d.count() % 1000 == 0 ? std::to_string(d.count() / 1000) + " s" : std::to_string(d.count()) + " ms";
}

}  // namespace

std::string StartFailure(const std::string& program, const std::string& db_file, const std::string& said, StartEnd how,
                         std::chrono::milliseconds bound) {
  // The store's own complaint names the cause best; else the server's last line, without its name.
  std::string cause, last;
  size_t begin = 0;
  while (begin < said.size()) {
    size_t end = said.find('\n', begin);
    if (end == std::string::npos) end = said.size();
    std::string line = said.substr(begin, end - begin);
    begin = end + 1;
    if (line.empty()) continue;
    if (line.rfind(kStorePrefix, 0) == 0 && cause.empty()) cause = line.substr(sizeof kStorePrefix - 1);
    last = line.rfind(kServerPrefix, 0) == 0 ? line.substr(sizeof kServerPrefix - 1) : line;
  }
  // A server that still runs is only slow: its store may be sound, whatever it said on the way.
  if (how == StartEnd::kStillRunning) {
    std::string text = program + " did not say where it listens within " + Duration(bound);
    return last.empty() ? text : text + "; it last said: " + last;
  }
  if (!cause.empty()) return "the server store " + db_file + " cannot be used: " + cause;
  return last.empty() ? program + " ended before it listened" : program + " ended before it listened: " + last;
}

ServerProcess::ServerProcess() : listen_bound_(kListenBound) {}

ServerProcess::~ServerProcess() { Stop(); }

bool ServerProcess::Start(const std::string& program, const std::string& db_file, std::string* error,
                          const std::vector<std::string>& extra_args) {
  set_aside_.clear();
  program_ = program;
  db_file_ = db_file;
  extra_args_ = extra_args;
  process_ = std::make_unique<QProcess>();
  // What the server says on standard error reaches ours once it runs; while it starts it is kept, so that a
  // server that cannot start is told in one sentence.
  process_->setProcessChannelMode(QProcess::SeparateChannels);
  // Started again, it takes the ports it had: the host's link and the plug-in's addresses stay right.
  QStringList args = {QStringLiteral("--port"),    QString::number(port_), QStringLiteral("--http-port"),
                      QString::number(http_port_), QStringLiteral("--db"), QString::fromStdString(db_file)};
  for (const std::string& arg : extra_args) args.append(QString::fromStdString(arg));
  const std::filesystem::path db(db_file);
  secret_file_ = (db.parent_path() / (db.stem().string() + ".secret")).string();
  // A host that is killed takes its server with it, as one that stops does.
  process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  process_->start(QString::fromStdString(program), args);
  if (!process_->waitForStarted(kStartTimeoutMs)) {
    *error = "cannot start " + program + ": " + process_->errorString().toStdString();
    process_.reset();
    return false;
  }
  // The server says "listening on PORT HTTP_PORT" once both ports are open. The wait is cut in slices, so that a
  // stop asked meanwhile ends it, with the server.
  static const QRegularExpression kListening(QStringLiteral("^listening on (\\d+) (\\d+)\\s*$"));
  QDeadlineTimer deadline(listen_bound_);
  while (WaitForOutput(deadline) || process_->canReadLine()) {
    if (stop_asked_ && stop_asked_()) {
      Stop();
      error->clear();
      return false;
    }
    while (process_->canReadLine()) {
      QString line = QString::fromUtf8(process_->readLine());
      QRegularExpressionMatch m = kListening.match(line);
      if (m.hasMatch()) {
        port_ = m.captured(1).toUInt();
        http_port_ = m.captured(2).toUInt();
        const QByteArray said = process_->readAllStandardError();
        std::fwrite(said.constData(), 1, static_cast<size_t>(said.size()), stderr);
        set_aside_ = SetAsideName(QString::fromUtf8(said));
        QObject::connect(process_.get(), &QProcess::readyReadStandardError, [process = process_.get()] {
          const QByteArray said = process->readAllStandardError();
          std::fwrite(said.constData(), 1, static_cast<size_t>(said.size()), stderr);
        });
        QObject::connect(process_.get(), &QProcess::finished, [this](int code, QProcess::ExitStatus status) {
          if (on_ended_) on_ended_(status == QProcess::NormalExit ? code : -1);
        });
        return true;
      }
    }
  }
  // Within the bound the wait ends with the server's output: it is ending, or has ended.
  const bool ended = process_->state() == QProcess::NotRunning ||
                     (!deadline.hasExpired() && process_->waitForFinished(kStopTimeoutMs));
  const StartEnd end = ended ? StartEnd::kEnded : StartEnd::kStillRunning;
  *error = StartFailure(program, db_file, QString::fromUtf8(process_->readAllStandardError()).toStdString(), end,
                        listen_bound_);
  Stop();
  return false;
}

bool ServerProcess::WaitForOutput(const QDeadlineTimer& deadline) {
  while (!deadline.hasExpired()) {
    const auto slice = std::min<qint64>(deadline.remainingTime(), kStopCheckMs);
    QElapsedTimer waited;
    waited.start();
    if (process_->waitForReadyRead(static_cast<int>(slice))) return true;
    if (process_->state() == QProcess::NotRunning) return false;
    // Output that has ended comes back at once; a slice that ran out only asks again.
    if (waited.elapsed() < slice / 2) return false;
    if (stop_asked_ && stop_asked_()) return true;
  }
  return false;
}

bool ServerProcess::Restart(std::string* error) {
  if (program_.empty()) {
    *error = "no server was started";
    return false;
  }
  if (process_ && process_->state() != QProcess::NotRunning) return true;
  // The ended process is let go on a later turn: this may run inside its own signal.
  if (process_) {
    process_->disconnect();
    process_.release()->deleteLater();
  }
  return Start(program_, db_file_, error, extra_args_);
}

void ServerProcess::Stop() {
  if (!process_) return;
  process_->disconnect();  // a stop is no end to tell
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(kStopTimeoutMs)) {
      process_->kill();
      process_->waitForFinished(kStopTimeoutMs);
    }
  }
  process_.reset();
}

std::string ServerProcess::address() const { return "127.0.0.1:" + std::to_string(port_); }

}  // namespace zimo
