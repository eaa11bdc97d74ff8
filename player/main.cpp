// skrib-player: plays the music of messages for the client's mini player. It reads
// commands from its standard input and writes answers and events to its standard
// output (player_core.h); it ends when its input closes.
//
//   skrib-player [--version-text TEXT]   the version it reports (SKRIB_PLAYER_VERSION, else 7.66)
//                [--source-folder DIR]   shared with the user's other players: who plays now

#include <unistd.h>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <cstdio>

#include "player/player_core.h"

namespace {

constexpr char kDefaultVersion[] = "7.66";

QString Argument(const QStringList& args, const char* name) {
  const qsizetype at = args.indexOf(QString::fromLatin1(name));
  return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

// The version an installation reports: its argument, else the environment's (an older player stood in for), else ours.
QString VersionArgument(const QStringList& args) {
  const QString argument = Argument(args, "--version-text");
  if (!argument.isEmpty()) return argument;
  const QString given = qEnvironmentVariable("SKRIB_PLAYER_VERSION");
  return given.isEmpty() ? QString::fromLatin1(kDefaultVersion) : given;
}

}  // namespace

int main(int argc, char** argv) {
  // The player shows no window; it needs the platform only for the media framework.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  player::PlayerCore core(
      VersionArgument(app.arguments()),
      [](const QJsonObject& line) {
        const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        std::fflush(stdout);
      },
      Argument(app.arguments(), "--source-folder"));
  QByteArray pending;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      input.setEnabled(false);
      QGuiApplication::quit();
      return;
    }
    pending.append(buffer, n);
    for (qsizetype at = pending.indexOf('\n'); at >= 0; at = pending.indexOf('\n')) {
      const QByteArray line = pending.left(at).trimmed();
      pending.remove(0, at + 1);
      if (!line.isEmpty()) core.Handle(line);
    }
  });
  return QGuiApplication::exec();
}
