#pragma once
// What the tests of the tab's web pages share: a host of version 2.28, as the pages
// read it; a wait that lets the web engine load and run its script; the client's log;
// and the server's control bits pushed as the server pushes them.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "platform/os/sys_info.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "zimo/services/host_pushes.h"
#include "zimo/windows/main_window.h"

namespace web_test {

inline constexpr int kWaitMs = 30000;

/// A 16-bit number as the pushes write it, high byte first.
inline QByteArray U16(unsigned v) {
  QByteArray b;
  b.append(static_cast<char>(v >> 8)).append(static_cast<char>(v & 0xFF));
  return b;
}

class WebPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    Version::SetHostVersion(2, 28);
  }
  void TearDown() override { Version::SetHostVersion(20, 28); }
  bool Wait(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > kWaitMs) return false;
      world.Settle();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  bool Logged(const std::string& text) const { return world.LogText().find(text) != std::string::npos; }
  /// The server pushes these control bits, on or off.
  void PushBits(std::initializer_list<std::pair<unsigned, bool>> bits) {
    QByteArray body = U16(static_cast<unsigned>(bits.size()));
    for (const auto& [bit, on] : bits) body += U16(bit) + QByteArray(1, on ? 1 : 0);
    ASSERT_GT(world.server().commands().Push(zimo::kDefaultUin, zimo::kPushControlBits, body), 0);
    world.Settle();
  }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
};

}  // namespace web_test
