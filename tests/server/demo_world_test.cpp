// The demo world as a newcomer reads it: every message written once, by one person, and every picture its
// message's own.

#include <gtest/gtest.h>

#include <QString>

#include <set>

#include "server/store/database.h"
#include "server/transport/skrib_server.h"

namespace {

TEST(DemoWorldTest, EachTextIsWrittenOnceAndEachPictureBelongsToOneMessage) {
  server::ServerOptions options;
  options.demo_users = true;
  options.demo_world = true;
  server::SkribServer srv(options);
  QString error;
  ASSERT_TRUE(srv.Start(error)) << error.toStdString();

  // Originals and rebroadcasts say something of their own; a short answer may be anybody's.
  server::Statement texts = srv.db().Prepare(
      "SELECT text, COUNT(*), COUNT(DISTINCT sender_uin) FROM messages WHERE type = 1 GROUP BY text HAVING COUNT(*) > "
      "1");
  while (texts.Step()) ADD_FAILURE() << "written more than once: " << texts.ColumnText(0).toStdString();
  ASSERT_TRUE(texts.ok());
  server::Statement originals = srv.db().Prepare("SELECT COUNT(*) FROM messages WHERE type = 1");
  ASSERT_TRUE(originals.Step());
  EXPECT_GE(originals.ColumnInt(0), 60) << "a timeline's worth of their own";

  server::Statement pictures =
      srv.db().Prepare("SELECT item, COUNT(DISTINCT message_id) FROM message_media GROUP BY item HAVING COUNT(*) > 1");
  while (pictures.Step()) ADD_FAILURE() << "one picture under several messages";
  ASSERT_TRUE(pictures.ok());
  server::Statement with_pictures = srv.db().Prepare("SELECT COUNT(DISTINCT message_id) FROM message_media");
  ASSERT_TRUE(with_pictures.Step());
  EXPECT_GE(with_pictures.ColumnInt(0), 10);
}

}  // namespace
