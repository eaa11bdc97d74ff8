#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/sub_header.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

TEST(SubHeader, ReadsTheSceneBlockOnlyWhenItIsThere) {
  // sub 0x11ef, version 1, from 1, head ext 0, fetch 5, reserved, flag 10, then a scene of type 0x10.
  const QByteArray with_scene =
      Hex("11ef 0001 01 00 05 00000000 0a"
          "0012 10 10 00000007 0003 00000009 000000000000"
          "abcd");
  server::ByteReader in(with_scene);
  server::SubHeader header;
  ASSERT_TRUE(server::ReadSubHeader(in, header));
  EXPECT_EQ(header.sub_command, 0x11ef);
  EXPECT_EQ(header.fetch_id, 5);
  ASSERT_TRUE(header.scene);
  EXPECT_EQ(header.scene->pub_from, 7u);
  EXPECT_EQ(header.scene->luer_id, 3);
  EXPECT_EQ(header.scene->fake_app_id, 9u);
  EXPECT_EQ(in.position(), 32);

  // The flag without a block: the body starts right after the twelve header bytes.
  const QByteArray flag_only = Hex("11ef 0001 01 00 00 00000000 0a 00000001");
  server::ByteReader plain(flag_only);
  ASSERT_TRUE(server::ReadSubHeader(plain, header));
  EXPECT_FALSE(header.scene);
  EXPECT_EQ(plain.position(), 12);

  // A message request: the server reserve and the id-query status stand where the others have head ext and fetch id.
  const QByteArray home = Hex("f107 0001 01 00 04 00000000 00");
  server::ByteReader ids(home);
  ASSERT_TRUE(server::ReadSubHeader(ids, header));
  EXPECT_EQ(header.server_reserve(), 0);
  EXPECT_EQ(header.query_id_status(), 4);

  const QByteArray cut = flag_only.left(11);
  server::ByteReader short_one(cut);
  EXPECT_FALSE(server::ReadSubHeader(short_one, header));
}

TEST(SubHeader, ReplyHeaderEchoesTheRequest) {
  server::SubHeader request;
  request.sub_command = 0x1131;
  request.version = 2;
  request.from = 5;
  server::ByteWriter out;
  server::WriteReplyHeader(out, request);
  EXPECT_EQ(out.bytes(), Hex("1131 0002 05 00000000000000"));
}

TEST(ByteReader, FailsOnceAndStaysFailed) {
  const QByteArray bytes = Hex("0102 0003 616263 0002 c328");
  server::ByteReader in(bytes);
  uint16_t word = 0;
  QString text;
  EXPECT_TRUE(in.ReadU16(word));
  EXPECT_EQ(word, 0x0102);
  EXPECT_TRUE(in.ReadString16(text));
  EXPECT_EQ(text, QStringLiteral("abc"));
  EXPECT_FALSE(in.ReadString16(text)) << "not UTF-8";
  EXPECT_TRUE(in.failed());
  EXPECT_FALSE(in.ReadU16(word)) << "a failed reader reads nothing more";

  const QByteArray short_text = Hex("0005 6162");
  server::ByteReader past(short_text);
  EXPECT_FALSE(past.ReadString16(text));
  EXPECT_EQ(text, QStringLiteral("abc")) << "a failed read leaves the caller's value";
}

TEST(ByteWriter, StringsCarryTheirUtf8ByteCount) {
  server::ByteWriter out;
  EXPECT_TRUE(out.WriteString16(QStringLiteral("李a")));
  EXPECT_TRUE(out.WriteString8(QString()));
  EXPECT_FALSE(out.WriteString8(QString(256, QLatin1Char('x'))));
  EXPECT_EQ(out.bytes(), Hex("0004 e69d8e 61 00"));
}

}  // namespace
}  // namespace server_test
