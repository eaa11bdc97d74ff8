#pragma once
// A small server for channel tests: it listens on loopback, cuts what it reads
// into frames, and writes what a test tells it to.

#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <vector>

#include "platform/services/cs_frame.h"

namespace cs_test {

/// Runs the event loop until `done` holds, for at most two seconds of socket I/O.
bool WaitFor(const std::function<bool()>& done);

class TestPeer {
 public:
  TestPeer();
  ~TestPeer();

  /// Listens on `port` (0: any free one); false when the port is taken.
  bool Listen(std::uint16_t port = 0);
  /// Stops listening and drops the connection: the server is down.
  void Stop();
  std::uint16_t port() const { return port_; }

  bool WaitForRequests(std::size_t count) {
    return WaitFor([&] { return requests.size() >= count; });
  }
  bool WaitForConnection() {
    return WaitFor([&] { return client_ != nullptr; });
  }
  /// Answers `request` with `body` (same command and sequence).
  void Reply(const cs::Frame& request, std::vector<std::uint8_t> body);
  void Write(const cs::Frame& frame);
  void WriteRaw(const std::vector<std::uint8_t>& bytes);
  /// Closes the connection, as a server killed in mid-request.
  void Kill();

  std::vector<cs::Frame> requests;
  std::size_t connections = 0;

 private:
  QTcpServer server_;
  QTcpSocket* client_ = nullptr;
  cs::FrameReader reader_;
  std::uint16_t port_ = 0;
};

}  // namespace cs_test
