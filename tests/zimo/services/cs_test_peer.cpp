#include "tests/zimo/services/cs_test_peer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace cs_test {

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.elapsed() > 2000) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

TestPeer::TestPeer() {
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
      if (client_) client_->deleteLater();
      client_ = s;
      ++connections;
      reader_.Reset();
      QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
        QByteArray bytes = s->readAll();
        reader_.Feed(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
        cs::Frame f;
        while (reader_.Next(&f) == cs::FrameReader::Result::kFrame) requests.push_back(f);
      });
    }
  });
}

TestPeer::~TestPeer() { Stop(); }

bool TestPeer::Listen(std::uint16_t port) {
  if (!server_.listen(QHostAddress::LocalHost, port)) return false;
  port_ = server_.serverPort();
  return true;
}

void TestPeer::Stop() {
  Kill();
  server_.close();
}

void TestPeer::Kill() {
  if (!client_) return;
  client_->disconnect();
  client_->abort();
  client_->deleteLater();
  client_ = nullptr;
}

void TestPeer::Reply(const cs::Frame& request, std::vector<std::uint8_t> body) {
  Write({cs::FrameKind::kReply, request.command, request.sequence, request.uin, std::move(body)});
}

void TestPeer::Write(const cs::Frame& frame) { WriteRaw(cs::EncodeFrame(frame)); }

void TestPeer::WriteRaw(const std::vector<std::uint8_t>& bytes) {
  if (!client_) return;
  client_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  client_->flush();
}

}  // namespace cs_test
