#include "zimo/core/server_process.h"

#include <gtest/gtest.h>

#include <QTcpSocket>

#include <cstdio>
#include <filesystem>

#include "support/test_world.h"
#include "support/ui/app.h"

namespace {

TEST(ServerProcess, StartsTheServerOnAFreePortAndStopsIt) {
  ui::EnsureApp();
  support::TempFolder folder;
  zimo::ServerProcess server;
  std::string error;
  ASSERT_TRUE(server.Start((support::BuildBin() / "skrib-server").string(), (folder.path() / "s.db").string(), &error))
      << error;
  std::string address = server.address();
  ASSERT_EQ(address.rfind("127.0.0.1:", 0), 0u) << address;
  quint16 port = static_cast<quint16>(std::stoul(address.substr(10)));
  EXPECT_NE(port, 0);
  EXPECT_NE(server.http_port(), 0u);

  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  EXPECT_TRUE(socket.waitForConnected(5000)) << socket.errorString().toStdString();
  socket.abort();

  server.Stop();
  QTcpSocket again;
  again.connectToHost(QHostAddress::LocalHost, port);
  EXPECT_FALSE(again.waitForConnected(5000));
}

TEST(ServerProcess, ADamagedStoreIsSetAsideAndTheServerStartsOnANewOne) {
  ui::EnsureApp();
  support::TempFolder folder;
  const std::string db = (folder.path() / "s.db").string();
  std::FILE* junk = std::fopen(db.c_str(), "wb");
  ASSERT_TRUE(junk);
  for (int i = 0; i < 4096; ++i) std::fputc("not a store"[i % 11], junk);
  std::fclose(junk);
  zimo::ServerProcess server;
  std::string error;
  ASSERT_TRUE(server.Start((support::BuildBin() / "skrib-server").string(), db, &error)) << error;
  EXPECT_EQ(server.damaged_store_set_aside(), db + ".damaged");
  EXPECT_TRUE(std::filesystem::exists(db + ".damaged"));

  // A sound store is no news.
  server.Stop();
  ASSERT_TRUE(server.Start((support::BuildBin() / "skrib-server").string(), db, &error)) << error;
  EXPECT_EQ(server.damaged_store_set_aside(), "");
}

TEST(ServerProcess, AProgramThatCannotStartIsAnError) {
  ui::EnsureApp();
  zimo::ServerProcess server;
  std::string error;
  EXPECT_FALSE(server.Start("/nonexistent/skrib-server", "/tmp/unused.db", &error));
  EXPECT_NE(error.find("cannot start"), std::string::npos) << error;
}

}  // namespace
