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
#include <QVBoxLayout>
#include <QWidget>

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
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(account);
  layout->addWidget(songs);
  window.resize(360, 240);
  app.setQuitOnLastWindowClosed(false);
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);

  music_client::ClientCore* core_ptr = nullptr;
  music_client::ClientCore core([&] {
    account->setText(core_ptr->account() ? QStringLiteral("Signed in as %1").arg(core_ptr->account())
                                         : QStringLiteral("Not signed in"));
    songs->clear();
    for (const auto& value : core_ptr->songs()) {
      const QJsonObject song = value.toObject();
      songs->addItem(song.contains("name")
                         ? QStringLiteral("%1 - %2").arg(song.value("name").toString(), song.value("singer").toString())
                         : QStringLiteral("Song %1 of the music service").arg(song.value("id").toString()));
    }
    if (!core_ptr->songs().isEmpty()) window.show();
  });
  core_ptr = &core;
  account->setText(QStringLiteral("Not signed in"));

  QLocalServer::removeServer(endpoint);
  QLocalServer server;
  if (!server.listen(endpoint)) return 1;
  QObject::connect(&server, &QLocalServer::newConnection, [&] {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, [socket, buffer, &core] {
        buffer->append(socket->readAll());
        for (qsizetype at = buffer->indexOf('\n'); at >= 0; at = buffer->indexOf('\n')) {
          const QJsonDocument request = QJsonDocument::fromJson(buffer->left(at));
          buffer->remove(0, at + 1);
          const QJsonObject answer = core.Handle(request.object());
          socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
          if (core.quitting()) {
            socket->flush();
            QApplication::quit();
          }
        }
      });
    }
  });
  return QApplication::exec();
}
