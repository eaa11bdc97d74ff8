/*
 * Runs a program through a QProcess that appends its merged output to a log file, and answers
 * questions about that output by reading the file back. Start() sets the log path, the slip reader
 * and the process that the other methods depend on; before it they find no process and report
 * nothing running. Stop() goes from a polite end to a kill, and collects the slip lines only after
 * it has waited for the end. The state of the process is refreshed through running(), since no
 * event loop need be turning.
 */
#include "support/child_program.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <signal.h>

#include "platform/corekit/mv_log.h"
#include "support/slips/logged_slips.h"
#include "support/x_display.h"

namespace support {
namespace {

constexpr int kStartMs = 10000;
constexpr int kKillMs = 3000;
// A debugger attached to a sanitized program of many threads takes its time to walk them all.
constexpr int kStacksMs = 60000;
constexpr int kStackDepth = 40;

int Ms(std::chrono::milliseconds d) { return static_cast<int>(d.count()); }

}  // namespace

ChildProgram::ChildProgram() = default;

ChildProgram::~ChildProgram() {
  // The process must end before the members go: slips_ is declared last, so it is destroyed first,
  // while process_ still exists.
  if (running()) Stop(std::chrono::milliseconds(kKillMs));
}  // slips_ reads the rest

bool ChildProgram::Start(const std::filesystem::path& program, const QStringList& args, const QProcessEnvironment& env,
                         const std::filesystem::path& log) {
  log_ = log;
  slips_ = std::make_unique<ChildSlips>(program.filename().string());
  process_ = std::make_unique<QProcess>();
  process_->setProcessEnvironment(WithSlipFile(env, *slips_));
  process_->setProcessChannelMode(QProcess::MergedChannels);
  // Append matters twice: gdb writes to the same file later without overwriting, and what the log
  // already held stays. WaitForLine() reads from the top, so it also matches a line that was there
  // before this start.
  process_->setStandardOutputFile(QString::fromStdString(log.string()), QIODevice::Append);
  // A question (SIGUSR1, docs/host.md) that comes before the program has taken it would end the program; ignored
  // across the exec, it is lost instead, and the program takes it first thing.
  process_->setChildProcessModifier([] { ::signal(SIGUSR1, SIG_IGN); });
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
        // A program that has ended stops the wait early instead of using up the bound; `found`
        // then stays empty.
        return !running();
      },
      bound);
  return found;
}

bool ChildProgram::Stop(std::chrono::milliseconds bound) {
  if (!process_) return false;
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    // A program that leaves SIGTERM to its default action ends within the bound, yet Stop() gives
    // false, because QProcess counts an end by signal as a crash. An orderly exit gives true
    // whatever its exit code.
    if (!process_->waitForFinished(Ms(bound))) {
      // Before the kill, as gdb can only attach to a process that is still alive.
      AppendStacks();
      process_->kill();
      process_->waitForFinished(kKillMs);
      slips_->Collect();
      return false;
    }
  }
  slips_->Collect();
  return process_->exitStatus() == QProcess::NormalExit;
}

QProcessEnvironment WithSlipFile(QProcessEnvironment env, const ChildSlips& slips) {
  // insert() replaces a value inherited from the test's own environment. `env` is a copy, so the
  // caller's stays as it was.
  env.insert(QString::fromLatin1(Util::Log::kSlipFileVariable), QString::fromStdString(slips.file()));
  return env;
}

std::string FileTail(const std::filesystem::path& path, qint64 bytes) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) return "(no file " + path.string() + ")";
  // With 10000 bytes in the file and 8000 asked for, reading starts at byte 2000, which may be in
  // the middle of a line.
  if (file.size() > bytes) file.seek(file.size() - bytes);
  return file.readAll().toStdString();
}

std::string ChildProgram::Tail(qint64 bytes) const { return FileTail(log_, bytes); }

void ChildProgram::AppendStacks() const {
  const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
  if (gdb.isEmpty() || !running()) return;
  {
    // The inner block closes the file, and so flushes the heading, before gdb starts to append its
    // stacks below it.
    QFile file(QString::fromStdString(log_.string()));
    if (file.open(QIODevice::Append)) file.write("\n--- did not end when asked; its threads now ---\n");
  }
  QProcess debugger;
  debugger.setProcessChannelMode(QProcess::MergedChannels);
  debugger.setStandardOutputFile(QString::fromStdString(log_.string()), QIODevice::Append);
  debugger.start(gdb, {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-p"), QString::number(pid()),
                       QStringLiteral("-ex"), QStringLiteral("thread apply all bt %1").arg(kStackDepth)});
  if (!debugger.waitForFinished(kStacksMs)) {
    debugger.kill();
    debugger.waitForFinished(kKillMs);
  }
}

int ChildProgram::exit_code() const {
  // running() comes before the exit status because it may be the call that notices the end; the
  // status and code mean something only after that.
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
