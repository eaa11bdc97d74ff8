// The demo world as a newcomer reads it: every message written once, by one person, and every picture its
// message's own.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <set>

#include "server/store/database.h"
#include "server/transport/skrib_server.h"

namespace {

// A server with the demo people and their world, as a new profile meets them.
class DemoWorldTest : public ::testing::Test {
 protected:
  DemoWorldTest() : srv_(Options()) {}
  void SetUp() override {
    QString error;
    ASSERT_TRUE(srv_.Start(error)) << error.toStdString();
  }
  server::Database& db() { return srv_.db(); }

 private:
  static server::ServerOptions Options() {
    server::ServerOptions options;
    options.demo_users = true;
    options.demo_world = true;
    return options;
  }
  server::SkribServer srv_;
};

TEST_F(DemoWorldTest, EachTextIsWrittenOnceAndEachPictureBelongsToOneMessage) {
  // Originals and rebroadcasts say something of their own; a short answer may be anybody's.
  server::Statement texts = db().Prepare(
      "SELECT text, COUNT(*), COUNT(DISTINCT sender_uin) FROM messages WHERE type = 1 GROUP BY text HAVING COUNT(*) > "
      "1");
  while (texts.Step()) ADD_FAILURE() << "written more than once: " << texts.ColumnText(0).toStdString();
  ASSERT_TRUE(texts.ok());
  server::Statement originals = db().Prepare("SELECT COUNT(*) FROM messages WHERE type = 1");
  ASSERT_TRUE(originals.Step());
  EXPECT_GE(originals.ColumnInt(0), 60) << "a timeline's worth of their own";

  server::Statement pictures =
      db().Prepare("SELECT item, COUNT(DISTINCT message_id) FROM message_media GROUP BY item HAVING COUNT(*) > 1");
  while (pictures.Step()) ADD_FAILURE() << "one picture under several messages";
  ASSERT_TRUE(pictures.ok());
  server::Statement with_pictures = db().Prepare("SELECT COUNT(DISTINCT message_id) FROM message_media");
  ASSERT_TRUE(with_pictures.Step());
  EXPECT_GE(with_pictures.ColumnInt(0), 10);
}

// The hot list shows each topic with the number of messages that carry it: none of the demo's reads "0".
TEST_F(DemoWorldTest, EachHotTopicIsCarriedByMessages) {
  server::Statement topics = db().Prepare(
      "SELECT t.text, (SELECT COUNT(*) FROM messages m WHERE m.type NOT IN (3, 20) AND instr(m.text, '#' || t.text || "
      "'#') > 0) FROM topics t WHERE t.hot > 0");
  int count = 0;
  while (topics.Step()) {
    ++count;
    EXPECT_GT(topics.ColumnInt(1), 0) << "no message carries #" << topics.ColumnText(0).toStdString() << "#";
  }
  ASSERT_TRUE(topics.ok());
  EXPECT_GT(count, 15) << "more than one page of hot topics";
}

// A job still held reads "as yet" on a card: its leaving year is the protocol's 9999, never a year before it began.
TEST_F(DemoWorldTest, EachJobLeftAfterItBeganOrIsStillHeld) {
  server::Statement jobs = db().Prepare("SELECT uin, company, enter_year, left_year FROM work_entries");
  int count = 0;
  while (jobs.Step()) {
    ++count;
    EXPECT_GE(jobs.ColumnInt(3), jobs.ColumnInt(2))
        << jobs.ColumnInt(0) << " at " << jobs.ColumnText(1).toStdString() << " left before beginning";
  }
  ASSERT_TRUE(jobs.ok());
  EXPECT_GE(count, 4);
}

// The demo fills a store once: started again on the same store, the server keeps what its users changed there.
TEST(DemoStoreTest, WhatTheUsersChangedStaysSoWhenTheServerStartsAgainOnItsStore) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  server::ServerOptions options;
  options.db_path = folder.filePath(QStringLiteral("server.db"));
  options.demo_users = true;
  options.demo_world = true;
  // Alice's follow of Ben, the lists she is on and the lists she follows.
  const char* const kHers[] = {"SELECT COUNT(*) FROM follows WHERE uin = 10001 AND idol_uin = 10002",
                               "SELECT COUNT(*) FROM list_members WHERE uin = 10001",
                               "SELECT COUNT(*) FROM list_followers WHERE uin = 10001"};
  const auto count = [](server::Database& db, const char* sql) {
    server::Statement rows = db.Prepare(sql);
    return rows.Step() ? rows.ColumnInt(0) : -1;
  };
  int64_t messages = 0;
  {
    server::SkribServer first(options);
    QString error;
    ASSERT_TRUE(first.Start(error)) << error.toStdString();
    for (const char* sql : kHers) EXPECT_GT(count(first.db(), sql), 0) << "a new store has the demo: " << sql;
    messages = count(first.db(), "SELECT COUNT(*) FROM messages");
    ASSERT_TRUE(first.db().Exec("DELETE FROM follows WHERE uin = 10001 AND idol_uin = 10002"));
    ASSERT_TRUE(first.db().Exec("DELETE FROM list_members WHERE uin = 10001"));
    ASSERT_TRUE(first.db().Exec("DELETE FROM list_followers WHERE uin = 10001"));
  }
  server::SkribServer again(options);
  QString error;
  ASSERT_TRUE(again.Start(error)) << error.toStdString();
  for (const char* sql : kHers) EXPECT_EQ(count(again.db(), sql), 0) << "put back: " << sql;
  EXPECT_EQ(count(again.db(), "SELECT COUNT(*) FROM messages"), messages);
}

}  // namespace
