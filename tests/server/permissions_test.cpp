// The permission, recommendation and signature-sync handlers, driven with request bytes as a client lays them out.

#include "server/handlers/commands.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server_harness.h"

#include <gtest/gtest.h>

#include <map>

namespace server_test {
namespace {

constexpr uint16_t kQuery = 0xf7e8;
constexpr uint16_t kSet = 0xf763;
constexpr uint16_t kRecommendSet = 0xf7b6;
constexpr uint16_t kRecommendQuery = 0xf7b7;
constexpr uint16_t kSignSyncCommand = 0x67;
constexpr uint32_t kPass = 0x5A17C0DE;
constexpr uint32_t kSelf = 10001;

class PermissionsTest : public ServerTest {
 protected:
  void SetUp() override {
    server::ServerOptions options;
    options.services.sign_sync_pass = kPass;
    server_ = std::make_unique<server::SkribServer>(options);
    QString error;
    ASSERT_TRUE(server_->Start(error)) << error.toStdString();
  }

  // The reply body after its 12-byte header, for a request of `sub` with `body`.
  QByteArray Ask(uint16_t sub, const QByteArray& body, uint32_t uin = kSelf) {
    Client(uin).Request(server::kMicroblogCommand, RequestHeader(sub) + body, uin);
    std::optional<server::Frame> reply = Client(uin).NextFrame();
    EXPECT_TRUE(reply && ReplyResult(*reply, sub));
    return reply ? reply->body.mid(server::kReplyHeaderBytes) : QByteArray();
  }

  static QByteArray Query(std::vector<uint16_t> types, std::vector<uint32_t> uins) {
    server::ByteWriter w;
    w.WriteU16(static_cast<uint16_t>(types.size()));
    for (uint16_t t : types) w.WriteU16(t);
    w.WriteU16(static_cast<uint16_t>(uins.size()));
    for (uint32_t u : uins) w.WriteU32(u);
    w.WriteZeros(8);
    return w.bytes();
  }

  static QByteArray Set(uint32_t uin, uint8_t type, std::vector<std::pair<uint16_t, uint8_t>> changes) {
    server::ByteWriter w;
    w.WriteU32(uin);
    w.WriteU8(type);
    w.WriteU16(static_cast<uint16_t>(changes.size()));
    for (auto [index, op] : changes) {
      w.WriteU16(index);
      w.WriteU8(op);
    }
    w.WriteZeros(8);
    return w.bytes();
  }

  // uin -> type -> value of a query reply.
  static std::map<uint32_t, std::map<uint16_t, uint32_t>> Values(const QByteArray& reply) {
    std::map<uint32_t, std::map<uint16_t, uint32_t>> out;
    server::ByteReader in(reply);
    uint8_t result = 0xFF;
    uint16_t uins = 0;
    in.ReadU8(result);
    in.ReadU16(uins);
    for (uint16_t u = 0; u < uins; ++u) {
      uint32_t uin = 0;
      uint16_t items = 0;
      in.ReadU32(uin);
      in.ReadU16(items);
      for (uint16_t i = 0; i < items; ++i) {
        uint16_t type = 0, length = 0;
        in.ReadU16(type);
        in.ReadU16(length);
        if (length == 1) {
          uint8_t v = 0;
          in.ReadU8(v);
          out[uin][type] = v;
        } else {
          in.ReadU32(out[uin][type]);
        }
      }
    }
    EXPECT_TRUE(result == 0 && !in.failed() && in.AtEnd());
    return out;
  }

  QByteArray SignSync(uint8_t service, uint32_t pass, uint8_t operation, uint8_t value, uint32_t uin) {
    server::ByteWriter w;
    w.WriteU8(0x10);
    w.WriteU8(service);
    w.WriteU32(pass);
    w.WriteU8(operation);
    w.WriteU8(value);
    w.WriteU32(uin);
    Client(kSelf).Request(kSignSyncCommand, w.bytes(), kSelf);
    std::optional<server::Frame> reply = Client(kSelf).NextFrame();
    return reply ? reply->body : QByteArray();
  }
};

TEST_F(PermissionsTest, AQueryAnswersAccountsWithEveryTypeAskedAndASetChangesOnlyItsBits) {
  auto values = Values(Ask(kQuery, Query({1, 2, 4, 9}, {kSelf, 424242, 10002})));
  ASSERT_EQ(values.size(), 2u) << "an unknown uin is left out";
  EXPECT_EQ(values[kSelf], (std::map<uint16_t, uint32_t>{{1, 0}, {2, 0x2}, {4, 0x180}}));

  EXPECT_EQ(Ask(kSet, Set(kSelf, 4, {{0, 1}, {7, 1}, {8, 0}})), QByteArray(1, 0));
  values = Values(Ask(kQuery, Query({4}, {kSelf, 10002})));
  EXPECT_EQ(values[kSelf][4], 0x81u);
  EXPECT_EQ(values[10002][4], 0x180u) << "other accounts keep theirs";
}

TEST_F(PermissionsTest, ASetOfAnotherAccountOrOfGrayPermissionsIsRefused) {
  struct Case {
    const char* what;
    QByteArray body;
    uint8_t result;
  } cases[] = {
      {"another account", Set(10002, 4, {{0, 1}}), server::kResultRefused},
      {"gray permissions", Set(kSelf, 1, {{0, 1}}), server::kResultRefused},
      {"unknown type", Set(kSelf, 3, {{0, 1}}), server::kResultRefused},
      {"bit past 31", Set(kSelf, 2, {{32, 1}}), server::kResultMalformed},
      {"operation 2", Set(kSelf, 2, {{1, 2}}), server::kResultMalformed},
      {"trailing bytes", Set(kSelf, 2, {}) + QByteArray(1, 0), server::kResultMalformed},
      {"cut short", Set(kSelf, 2, {{1, 1}}).left(9), server::kResultMalformed},
  };
  for (const Case& c : cases) EXPECT_EQ(Ask(kSet, c.body), QByteArray(1, static_cast<char>(c.result))) << c.what;
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM permissions"), 0);
}

TEST_F(PermissionsTest, RecommendFlagsAreSetByTheirOwnerAndReadByAnyone) {
  server::ByteWriter set;
  set.WriteU32(kSelf);
  set.WriteU8(0);
  set.WriteU32(0);
  EXPECT_EQ(Ask(kRecommendSet, set.bytes()), QByteArray(1, 0));
  EXPECT_EQ(Ask(kRecommendSet, set.bytes(), 10002), QByteArray(1, server::kResultRefused));

  server::ByteWriter query;
  query.WriteU32(77);
  query.WriteU16(3);
  for (uint32_t uin : {kSelf, 5u, 10002u}) query.WriteU32(uin);
  server::ByteWriter want;
  want.WriteU8(0);
  want.WriteU32(77);
  want.WriteU16(2);
  want.WriteU32(kSelf);
  want.WriteU8(0);
  want.WriteU32(10002);
  want.WriteU8(1);
  EXPECT_EQ(Ask(kRecommendQuery, query.bytes()), want.bytes());
}

TEST_F(PermissionsTest, TheSignatureSwitchNeedsTheServicesPassAndTheOwnAccount) {
  struct Case {
    const char* what;
    uint8_t service;
    uint32_t pass;
    uint32_t uin;
  } refused[] = {
      {"wrong pass", 1, kPass + 1, kSelf}, {"other service", 2, kPass, kSelf}, {"other uin", 1, kPass, 10002}};
  for (const Case& c : refused) {
    QByteArray reply = SignSync(c.service, c.pass, 1, 1, c.uin);
    ASSERT_GE(reply.size(), 2) << c.what;
    EXPECT_EQ(static_cast<uint8_t>(reply[1]), server::kResultRefused) << c.what;
  }
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM sign_sync"), 0);

  const QByteArray set = SignSync(1, kPass, 1, 5, kSelf);
  EXPECT_EQ(set, QByteArray::fromHex("1000") + QByteArray::fromHex("0000271101"));
  EXPECT_EQ(SignSync(1, kPass, 0, 0, kSelf), set);
  EXPECT_EQ(srv().commands().RequestCount(kSignSyncCommand, 0x10), 5);
}

TEST(SignSyncWithoutPassTest, AServerWithoutAPassRefusesEverySignatureRequest) {
  server::SkribServer bare;
  QString error;
  ASSERT_TRUE(bare.Start(error));
  RawClient client(bare.port(), bare.secret());
  server::ByteWriter w;
  w.WriteU8(0x10);
  w.WriteU8(1);
  w.WriteU32(0);
  w.WriteU8(0);
  w.WriteU8(0);
  w.WriteU32(kSelf);
  client.Request(kSignSyncCommand, w.bytes(), kSelf);
  std::optional<server::Frame> reply = client.NextFrame();
  ASSERT_TRUE(reply && reply->body.size() >= 2);
  EXPECT_EQ(static_cast<uint8_t>(reply->body[1]), server::kResultRefused);
}

}  // namespace
}  // namespace server_test
