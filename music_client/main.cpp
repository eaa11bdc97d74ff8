// skrib-music: the music client. Started by the plug-in with "/RegServer --endpoint
// NAME", it listens on that local endpoint (client_core.h) and shows the account it
// is signed in with and the songs it was handed, and plays on the song it was handed
// last from where it was. A second start on the same endpoint ends at once.

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "music_client/client_core.h"
#include "music_client/song_player.h"

namespace {

constexpr QSize kWindowSize{360, 240};
constexpr int kGap = 8;
constexpr int kStatePlaying = 3, kStateLoading = 4;

QString Clock(int seconds) {
  return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString SongLine(const QJsonObject& song) {
  const QString name = song.value("name").toString(), singer = song.value("singer").toString();
  if (name.isEmpty()) return QStringLiteral("Song %1 of the music service").arg(song.value("id").toString());
  return singer.isEmpty() ? name : QStringLiteral("%1 - %2").arg(name, singer);
}

// Right of `rect` ([left, top, right, bottom] on the screen) where the window fits on that screen, else left of it,
// with its bottom on the rectangle's: the host opens the windows of its panel beside it at its top, and one of those
// would stand exactly over this one.
QPoint Beside(const QJsonArray& rect, QSize size) {
  const QRect from(QPoint(rect[0].toInt(), rect[1].toInt()), QPoint(rect[2].toInt() - 1, rect[3].toInt() - 1));
  QScreen* screen = QGuiApplication::screenAt(from.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect room = screen ? screen->availableGeometry() : QRect(from.topLeft(), size);
  int x = from.right() + 1 + kGap;
  if (x + size.width() > room.right() + 1) x = from.left() - kGap - size.width();
  x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - size.width()));
  const int y = std::clamp(from.bottom() + 1 - size.height(), room.top(),
                           std::max(room.top(), room.bottom() + 1 - size.height()));
  return {x, y};
}

QString EndpointArgument(const QStringList& args) {
  const qsizetype at = args.indexOf("--endpoint");
  return at >= 0 && at + 1 < args.size() ? args[at + 1] : QStringLiteral("skrib-music");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString endpoint = EndpointArgument(app.arguments());
  {
    QLocalSocket probe;
    probe.connectToServer(endpoint);
    if (probe.waitForConnected(100)) return 0;
  }
  QWidget window;
  window.setWindowTitle(QStringLiteral("Skrib music"));
  auto* account = new QLabel(&window);
  auto* now = new QLabel(&window);
  now->setTextFormat(Qt::PlainText);
  QFont bold = now->font();
  bold.setBold(true);
  now->setFont(bold);
  auto* time = new QLabel(&window);
  auto* toggle = new QPushButton(&window);
  auto* songs = new QListWidget(&window);
  auto* sign_out = new QPushButton(QStringLiteral("Sign out"), &window);
  auto* layout = new QVBoxLayout(&window);
  auto* playing_row = new QHBoxLayout;
  playing_row->addWidget(now, 1);
  playing_row->addWidget(time);
  playing_row->addWidget(toggle);
  auto* foot = new QHBoxLayout;
  foot->addWidget(account, 1);
  foot->addWidget(sign_out);
  layout->addLayout(playing_row);
  layout->addWidget(songs, 1);
  layout->addLayout(foot);
  window.resize(kWindowSize);
  app.setQuitOnLastWindowClosed(false);

  // The connections that attached hear the client's events.
  std::vector<QPointer<QLocalSocket>> attached;
  auto tell = [&attached](const QJsonObject& event) {
    const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n';
    for (const auto& socket : attached) {
      if (socket) socket->write(line);
    }
  };
  music_client::ClientCore* core_ptr = nullptr;
  music_client::SongPlayer* player_ptr = nullptr;
  auto show_playing = [&] {
    const music_client::SongPlayer& player = *player_ptr;
    const QJsonObject song = core_ptr->current();
    now->setText(song.isEmpty() ? QString() : SongLine(song));
    time->setText(player.length() > 0 ? Clock(player.seconds()) + QStringLiteral(" / ") + Clock(player.length())
                                      : Clock(player.seconds()));
    toggle->setText(player.state() == kStatePlaying || player.state() == kStateLoading ? QStringLiteral("Pause")
                                                                                       : QStringLiteral("Play"));
    toggle->setEnabled(!song.isEmpty());
  };
  music_client::SongPlayer player(show_playing);
  player_ptr = &player;
  music_client::ClientCore core(
      [&] {
        account->setText(core_ptr->account() ? QStringLiteral("Signed in as %1").arg(core_ptr->account())
                                             : QStringLiteral("Not signed in"));
        songs->clear();
        for (const auto& value : core_ptr->songs()) songs->addItem(SongLine(value.toObject()));
        songs->setCurrentRow(static_cast<int>(core_ptr->current_index()));
        show_playing();
        if (!core_ptr->songs().isEmpty()) window.show();
      },
      tell,
      [&](const QJsonObject& song, const QJsonValue& beside) {
        // The window comes up beside the one the song came from; once shown, it stays where the user keeps it.
        if (!window.isVisible() && beside.isArray()) window.move(Beside(beside.toArray(), window.frameSize()));
        player.Play(QUrl(song.value("url").toString()), song.value("at").toInt());
      },
      [&] {
        return QJsonObject{{"state", player.state()}, {"seconds", player.seconds()}, {"length", player.length()}};
      });
  core_ptr = &core;
  QObject::connect(toggle, &QPushButton::clicked, [&player] { player.Toggle(); });
  QObject::connect(songs, &QListWidget::itemActivated,
                   [&core, songs](QListWidgetItem* item) { core.PlaySong(songs->row(item)); });
  QObject::connect(sign_out, &QPushButton::clicked, [&core] { core.Handle({{"op", "logout"}}); });
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, [&] {
    core.Quit();
    for (const auto& socket : attached) {
      if (socket) socket->flush();
    }
    QApplication::quit();
  });
  account->setText(QStringLiteral("Not signed in"));
  show_playing();

  QLocalServer::removeServer(endpoint);
  QLocalServer server;
  if (!server.listen(endpoint)) return 1;
  QObject::connect(&server, &QLocalServer::newConnection, [&] {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, [socket, buffer, &core, &attached] {
        buffer->append(socket->readAll());
        for (qsizetype at = buffer->indexOf('\n'); at >= 0; at = buffer->indexOf('\n')) {
          const QJsonDocument request = QJsonDocument::fromJson(buffer->left(at));
          buffer->remove(0, at + 1);
          const QString op = request.object().value("op").toString();
          // A connection is attached from its "attach" until its "release".
          if (op == "attach" || op == "release") {
            std::erase_if(attached, [socket](const QPointer<QLocalSocket>& s) { return !s || s == socket; });
          }
          if (op == "attach") attached.emplace_back(socket);
          const QJsonObject answer = core.Handle(request.object());
          socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
          if (core.quitting()) {
            for (const auto& other : attached) {
              if (other) other->flush();
            }
            socket->flush();
            QApplication::quit();
          }
        }
      });
    }
  });
  return QApplication::exec();
}
