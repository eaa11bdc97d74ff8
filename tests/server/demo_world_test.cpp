// The demo world as a newcomer reads it: every message written once, by one person, and every picture its
// message's own.

#include <gtest/gtest.h>

#include <QString>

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

}  // namespace
