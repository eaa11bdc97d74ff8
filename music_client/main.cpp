// skrib-music: the music client. Started by the plug-in with "/RegServer --endpoint
// NAME", it listens on that local endpoint (client_core.h) and shows the account it
// is signed in with and the songs it was handed. A second start on the same
// endpoint ends at once.

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "music_client/client_core.h"

namespace {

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
  auto* songs = new QListWidget(&window);
  auto* sign_out = new QPushButton(QStringLiteral("Sign out"), &window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(account);
  layout->addWidget(songs);
  layout->addWidget(sign_out);
  window.resize(360, 240);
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
  music_client::ClientCore core(
      [&] {
        account->setText(core_ptr->account() ? QStringLiteral("Signed in as %1").arg(core_ptr->account())
                                             : QStringLiteral("Not signed in"));
        songs->clear();
        for (const auto& value : core_ptr->songs()) {
          const QJsonObject song = value.toObject();
          songs->addItem(
              song.contains("name")
                  ? QStringLiteral("%1 - %2").arg(song.value("name").toString(), song.value("singer").toString())
                  : QStringLiteral("Song %1 of the music service").arg(song.value("id").toString()));
        }
        if (!core_ptr->songs().isEmpty()) window.show();
      },
      tell);
  core_ptr = &core;
  QObject::connect(sign_out, &QPushButton::clicked, [&core] { core.Handle({{"op", "logout"}}); });
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, [&] {
    core.Quit();
    for (const auto& socket : attached) {
      if (socket) socket->flush();
    }
    QApplication::quit();
  });
  account->setText(QStringLiteral("Not signed in"));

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
