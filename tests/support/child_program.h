#pragma once
// A program of the build run as a process of its own, its output in a file. It is
// asked to end (SIGTERM) and, when it does not, killed: always by its own id. Before
// such a kill the stacks of its threads are added to its output (when gdb is there),
// so that a test that fails on a program that hangs can print why (Tail()). The slip lines it logs fail the test
// (support/slips/logged_slips.h): read when it is stopped, and at the end of each test while it runs.
//
//   support::ChildProgram server;
//   ASSERT_TRUE(server.Start(BuildBin() / "skrib-server", {"--db", db}, env, folder / "server.log"));
//   const QString line = server.WaitForLine("listening on ", 10s);

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

class QProcess;

namespace support {

class ChildSlips;

class ChildProgram {
 public:
  static constexpr qint64 kTailBytes = 8000;

  ChildProgram();
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  /// Starts `program`; its standard output and error go to `log`. False when it does not start.
  bool Start(const std::filesystem::path& program, const QStringList& args, const QProcessEnvironment& env,
             const std::filesystem::path& log);
  /// The first line of its output that starts with `prefix`, waiting up to `bound`; empty when none came.
  QString WaitForLine(const QString& prefix, std::chrono::milliseconds bound) const;
  /// Asks it to end and waits up to `bound`; kills it when it is still there, after its stacks went to its output.
  /// True when it ended by itself.
  bool Stop(std::chrono::milliseconds bound);
  /// The end of its output (at most `bytes`), for a failure's message.
  std::string Tail(qint64 bytes = kTailBytes) const;
  /// The exit code once it has ended by itself; -1 before, or when it was killed or crashed.
  int exit_code() const;
  bool running() const;
  qint64 pid() const;

 private:
  void AppendStacks() const;

  std::unique_ptr<QProcess> process_;
  std::filesystem::path log_;
  std::unique_ptr<ChildSlips> slips_;
};

/// `env` naming the file of `slips` for a program that a test starts with a QProcess of its own.
QProcessEnvironment WithSlipFile(QProcessEnvironment env, const ChildSlips& slips);

/// The end of a file (at most `bytes`), for a failure's message; says so when there is no such file.
std::string FileTail(const std::filesystem::path& file, qint64 bytes = ChildProgram::kTailBytes);

}  // namespace support
