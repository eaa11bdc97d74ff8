#include "zimo/core/server_process.h"

#include <QProcess>
#include <QRegularExpression>
#include <filesystem>

namespace zimo {
namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 3000;

}  // namespace

ServerProcess::ServerProcess() = default;

ServerProcess::~ServerProcess() { Stop(); }

bool ServerProcess::Start(const std::string& program, const std::string& db_file, std::string* error,
                          const std::vector<std::string>& extra_args) {
  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList args = {QStringLiteral("--port"), QStringLiteral("0"),    QStringLiteral("--http-port"),
                      QStringLiteral("0"),      QStringLiteral("--db"), QString::fromStdString(db_file)};
  for (const std::string& arg : extra_args) args.append(QString::fromStdString(arg));
  const std::filesystem::path db(db_file);
  secret_file_ = (db.parent_path() / (db.stem().string() + ".secret")).string();
  process_->start(QString::fromStdString(program), args);
  if (!process_->waitForStarted(kStartTimeoutMs)) {
    *error = "cannot start " + program + ": " + process_->errorString().toStdString();
    process_.reset();
    return false;
  }
  // The server says "listening on PORT HTTP_PORT" once both ports are open.
  static const QRegularExpression kListening(QStringLiteral("^listening on (\\d+) (\\d+)\\s*$"));
  while (process_->waitForReadyRead(kStartTimeoutMs) || process_->canReadLine()) {
    while (process_->canReadLine()) {
      QString line = QString::fromUtf8(process_->readLine());
      QRegularExpressionMatch m = kListening.match(line);
      if (m.hasMatch()) {
        port_ = m.captured(1).toUInt();
        http_port_ = m.captured(2).toUInt();
        return true;
      }
    }
  }
  *error = program + " did not say where it listens";
  Stop();
  return false;
}

void ServerProcess::Stop() {
  if (!process_) return;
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
