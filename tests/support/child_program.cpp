#include "support/child_program.h"

#include <QFile>
#include <QProcess>

#include "support/x_display.h"

namespace support {
namespace {

constexpr int kStartMs = 10000;
constexpr int kKillMs = 3000;

int Ms(std::chrono::milliseconds d) { return static_cast<int>(d.count()); }

}  // namespace

ChildProgram::ChildProgram() = default;

ChildProgram::~ChildProgram() {
  if (running()) Stop(std::chrono::milliseconds(kKillMs));
}

bool ChildProgram::Start(const std::filesystem::path& program, const QStringList& args, const QProcessEnvironment& env,
                         const std::filesystem::path& log) {
  log_ = log;
  process_ = std::make_unique<QProcess>();
  process_->setProcessEnvironment(env);
  process_->setProcessChannelMode(QProcess::MergedChannels);
  process_->setStandardOutputFile(QString::fromStdString(log.string()), QIODevice::Append);
  process_->start(QString::fromStdString(program.string()), args);
  return process_->waitForStarted(kStartMs);
}

QString ChildProgram::WaitForLine(const QString& prefix, std::chrono::milliseconds bound) const {
  QString found;
  WaitUntil(
      [&] {
        QFile file(QString::fromStdString(log_.string()));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
        for (const QByteArray& line : file.readAll().split('\n')) {
          const QString text = QString::fromUtf8(line);
          if (text.startsWith(prefix)) {
            found = text;
            return true;
          }
        }
        return !running();
      },
      bound);
  return found;
}

bool ChildProgram::Stop(std::chrono::milliseconds bound) {
  if (!process_) return false;
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(Ms(bound))) {
      process_->kill();
      process_->waitForFinished(kKillMs);
      return false;
    }
  }
  return process_->exitStatus() == QProcess::NormalExit;
}

int ChildProgram::exit_code() const {
  if (!process_ || running() || process_->exitStatus() != QProcess::NormalExit) return -1;
  return process_->exitCode();
}

bool ChildProgram::running() const {
  if (!process_ || process_->state() == QProcess::NotRunning) return false;
  process_->waitForFinished(0);  // takes in an end that no event loop has seen yet
  return process_->state() != QProcess::NotRunning;
}

qint64 ChildProgram::pid() const { return process_ ? process_->processId() : 0; }

}  // namespace support
