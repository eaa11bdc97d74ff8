#include "platform/os/child_process.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <deque>

#include <signal.h>
#include <sys/prctl.h>

namespace os {

namespace {

constexpr unsigned long kPollMs = 10;

QStringList Arguments(const std::vector<std::u16string>& args) {
  QStringList out;
  for (const std::u16string& a : args) out << QString::fromStdU16String(a);
  return out;
}

}  // namespace

struct ChildProcess::Impl {
  std::unique_ptr<QProcess> process;
  QByteArray pending;
  std::deque<std::string> lines;  // read while a caller waited, not yet handed out
  LineHandler handler;
  bool waiting = false;
  bool flush_posted = false;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  void Read() {
    if (!process) return;
    pending += process->readAllStandardOutput();
    for (qsizetype at = pending.indexOf('\n'); at >= 0; at = pending.indexOf('\n')) {
      QByteArray line = pending.left(at);
      pending.remove(0, at + 1);
      if (line.endsWith('\r')) line.chop(1);
      lines.push_back(line.toStdString());
    }
    if (!waiting) Flush();
  }

  void Flush() {
    while (!lines.empty() && !waiting) {
      std::string line = std::move(lines.front());
      lines.pop_front();
      std::weak_ptr<bool> still(alive);
      LineHandler h = handler;
      if (h) h(line);
      if (still.expired()) return;
    }
  }

  void PostFlush() {
    if (flush_posted || lines.empty()) return;
    flush_posted = true;
    std::weak_ptr<bool> still(alive);
    QTimer::singleShot(0, [this, still] {
      if (still.expired()) return;
      flush_posted = false;
      Flush();
    });
  }
};

ChildProcess::ChildProcess() : impl_(std::make_unique<Impl>()) {}

ChildProcess::~ChildProcess() {
  *impl_->alive = false;
  impl_->alive.reset();
  Stop(0);
}

bool ChildProcess::Start(const std::u16string& program, const std::vector<std::u16string>& args) {
  if (IsRunning()) return false;
  auto process = std::make_unique<QProcess>();
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Impl* impl = impl_.get();
  QObject::connect(process.get(), &QProcess::readyReadStandardOutput, [impl] { impl->Read(); });
  // The program ends with its caller, also with one that is killed: it has no use of its own.
  process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  process->start(QString::fromStdU16String(program), Arguments(args));
  if (!process->waitForStarted()) return false;
  impl_->process = std::move(process);
  return true;
}

bool ChildProcess::IsRunning() const { return impl_->process && impl_->process->state() == QProcess::Running; }

bool ChildProcess::WriteLine(const std::string& line) {
  if (!IsRunning()) return false;
  QByteArray bytes = QByteArray::fromStdString(line);
  bytes.append('\n');
  return impl_->process->write(bytes) == bytes.size();
}

bool ChildProcess::WaitLine(int ms, const std::function<bool(const std::string&)>& accept, std::string* out) {
  Impl& impl = *impl_;
  QElapsedTimer clock;
  clock.start();
  impl.waiting = true;
  bool found = false;
  while (!found) {
    for (auto it = impl.lines.begin(); it != impl.lines.end(); ++it) {
      if (!accept(*it)) continue;
      if (out) *out = *it;
      impl.lines.erase(it);
      found = true;
      break;
    }
    const qint64 left = ms - clock.elapsed();
    if (found || left <= 0 || !IsRunning()) break;
    if (impl.process->waitForReadyRead(static_cast<int>(left))) {
      impl.pending += impl.process->readAllStandardOutput();
      for (qsizetype at = impl.pending.indexOf('\n'); at >= 0; at = impl.pending.indexOf('\n')) {
        QByteArray line = impl.pending.left(at);
        impl.pending.remove(0, at + 1);
        if (line.endsWith('\r')) line.chop(1);
        impl.lines.push_back(line.toStdString());
      }
    }
  }
  impl.waiting = false;
  impl.PostFlush();
  return found;
}

void ChildProcess::SetLineHandler(LineHandler handler) { impl_->handler = std::move(handler); }

void ChildProcess::Stop(int ms) {
  std::unique_ptr<QProcess> process = std::move(impl_->process);
  if (!process) return;
  QObject::disconnect(process.get(), nullptr, nullptr, nullptr);
  if (process->state() == QProcess::Running) {
    process->closeWriteChannel();
    if (ms <= 0 || !process->waitForFinished(ms)) {
      process->kill();
      process->waitForFinished(ms > 0 ? ms : 1000);
    }
  }
  impl_->lines.clear();
  impl_->pending.clear();
}

bool ChildProcess::StartDetached(const std::u16string& program, const std::vector<std::u16string>& args) {
  return QProcess::startDetached(QString::fromStdU16String(program), Arguments(args));
}

bool ChildProcess::RunAndWait(const std::u16string& program, const std::vector<std::u16string>& args, int ms) {
  qint64 pid = 0;
  if (!QProcess::startDetached(QString::fromStdU16String(program), Arguments(args), QString(), &pid)) return false;
  // A program still running after the wait goes on by itself.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms && ::kill(static_cast<pid_t>(pid), 0) == 0) QThread::msleep(kPollMs);
  return true;
}

}  // namespace os

#include <QLocalSocket>

namespace os {

struct LocalLineClient::Impl {
  std::unique_ptr<QLocalSocket> socket;
  QByteArray pending;
};

LocalLineClient::LocalLineClient() : impl_(std::make_unique<Impl>()) {}
LocalLineClient::~LocalLineClient() { Close(); }

bool LocalLineClient::Connect(const std::u16string& endpoint, int ms) {
  Close();
  // A program that was just started may not listen yet: it is asked again until the time is up.
  QElapsedTimer clock;
  clock.start();
  do {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(QString::fromStdU16String(endpoint));
    if (socket->waitForConnected(std::max<int>(1, ms - static_cast<int>(clock.elapsed())))) {
      impl_->socket = std::move(socket);
      return true;
    }
    QThread::msleep(kPollMs);
  } while (clock.elapsed() < ms);
  return false;
}

bool LocalLineClient::IsConnected() const {
  return impl_->socket && impl_->socket->state() == QLocalSocket::ConnectedState;
}

bool LocalLineClient::Request(const std::string& line, int ms, std::string* answer) {
  if (!IsConnected()) return false;
  QLocalSocket& s = *impl_->socket;
  s.write(QByteArray::fromStdString(line) + '\n');
  if (!s.waitForBytesWritten(ms)) return false;
  return ReadLine(ms, answer);
}

bool LocalLineClient::ReadLine(int ms, std::string* line) {
  if (!impl_->socket) return false;
  QLocalSocket& s = *impl_->socket;
  QElapsedTimer clock;
  clock.start();
  while (impl_->pending.indexOf('\n') < 0) {
    const qint64 left = ms - clock.elapsed();
    if (left <= 0 || !s.waitForReadyRead(static_cast<int>(left))) return false;
    impl_->pending += s.readAll();
  }
  const qsizetype at = impl_->pending.indexOf('\n');
  if (line) *line = impl_->pending.left(at).toStdString();
  impl_->pending.remove(0, at + 1);
  return true;
}

void LocalLineClient::Close() {
  if (impl_->socket) impl_->socket->abort();
  impl_->socket.reset();
  impl_->pending.clear();
}

}  // namespace os
