// What one account keeps to itself, as another signed-in account probes for it: another user's private list, a
// private message between two others, the boxes and groups of another account. Every command that names such a
// thing answers the prober exactly as it answers for a thing that never existed, so that nothing of it shows, not
// even that it is there; and nothing of it changes. Nor does another user's list change but as its creator lets it.

#include "attack_peer.h"

#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace attack {
namespace {

constexpr uint8_t kResultOk = 0;
constexpr uint32_t kMarta = 10007;     // a member of Ben's private list
constexpr uint32_t kStranger = 10009;  // nothing to do with it
constexpr uint32_t kNobody = 99999;    // an account the server does not know
// The demo world's private list of Ben's, which Ann follows, and an id no list ever had.
constexpr uint64_t kBensPrivateList = (uint64_t{1} << 32) + 1101;
constexpr uint64_t kBensPublicList = kBensPrivateList + 1;
constexpr uint64_t kNoList = (uint64_t{1} << 40) + 7;
constexpr uint64_t kNoMessage = 0x7fff'0000'0000'0001;
constexpr uint16_t kPageVisitCommand = 0x0162;

Bytes U32Bytes(uint32_t value) { return Body().U32(value); }
Bytes U64Bytes(uint64_t value) { return Body().U64(value); }

// Every occurrence of `from` in `bytes` as `to`: an answer about one id written as if about another.
Bytes Replaced(Bytes bytes, const Bytes& from, const Bytes& to) {
  for (size_t at = bytes.find(from); at != Bytes::npos; at = bytes.find(from, at + to.size()))
    bytes.replace(at, from.size(), to);
  return bytes;
}

// A first page of the private messages that `uin` received (0x22b) or sent (0x22c).
Bytes PrivateBox(uint16_t sub, uint64_t uin) {
  return Body()
      .Raw(RequestHeader(sub))
      .U32(static_cast<uint32_t>(uin))
      .U8(0)
      .U16(20)
      .U32(0)
      .U32(0)
      .U64(0)
      .U8(0x1f)
      .U32(0)
      .U16(0)
      .bytes();
}

constexpr uint16_t kEveryListField[] = {15001, 15003, 15004, 15005, 15006, 15007, 15008, 15009, 25001, 25002, 25006};

Bytes ListInfo(uint64_t list,
               const std::vector<uint16_t>& fields = {std::begin(kEveryListField), std::end(kEveryListField)}) {
  Body body;
  body.Raw(RequestHeader(0x11f)).U8(1).U64(list).Raw(Bytes(8, '\0'));
  body.U8(static_cast<uint8_t>(fields.size()));
  for (uint16_t field : fields) body.U16(field);
  return body;
}

uint16_t U16At(const Bytes& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]));
}

// The entries of the one list a 0x11f reply answers, by field id, their values as text.
std::map<uint16_t, Bytes> ListEntries(const Bytes& reply) {
  std::map<uint16_t, Bytes> entries;
  size_t at = kReplyHeaderBytes + 2;  // result, inner result
  if (reply.size() <= at || reply[at] != 1) return entries;
  at += 1 + 8 + 8;  // count, id, zeros
  const int count = static_cast<uint8_t>(reply[at++]);
  for (int i = 0; i < count && at + 4 <= reply.size(); ++i) {
    const uint16_t field = U16At(reply, at), length = U16At(reply, at + 2);
    entries[field] = reply.substr(at + 4, length);
    at += 4 + length;
  }
  return entries;
}

class OthersListsAttack : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.started());
    for (const auto& [connection, uin] :
         {std::pair{&ann_, kAnn}, std::pair{&ben_, kBen}, std::pair{&stranger_, kStranger}})
      ASSERT_EQ(connection->SignIn(uin, server_.Secret()), kResultOk) << uin;
  }

  // The reply body of a request, empty when none came.
  Bytes Ask(RawConnection& connection, uint32_t uin, uint16_t command, const Bytes& body) {
    connection.Request(command, uin, body);
    const std::optional<cs::Frame> reply = connection.NextReply();
    return reply ? Bytes(reply->body.begin(), reply->body.end()) : Bytes();
  }

  // Ann's private message to Ben; 0 when it was not taken.
  uint64_t PrivateMessage() {
    const Bytes reply = Ask(ann_, kAnn, kMicroblogCommand,
                            Body()
                                .Raw(RequestHeader(0x229))
                                .U32(7)  // sequence
                                .U16(3)
                                .U16(2)
                                .Text16(Bytes("\x03\x00\x01\x00", 4))
                                .U16(10)
                                .Text16(Body().U64(0).U32(0).U64(0).U32(kBen))
                                .U16(20001)
                                .Text16("only for Ben"));
    // The header, u32 sequence, u8 result, u32 0, then the id.
    if (reply.size() < kReplyHeaderBytes + 17 || reply[kReplyHeaderBytes + 4] != kResultOk) return 0;
    uint64_t id = 0;
    for (size_t i = 0; i < 8; ++i) id = id << 8 | static_cast<uint8_t>(reply[kReplyHeaderBytes + 9 + i]);
    return id;
  }

  ServerProcess server_;
  RawConnection ann_{server_.port()};
  RawConnection ben_{server_.port()};
  RawConnection stranger_{server_.port()};
};

TEST_F(OthersListsAttack, AnotherUsersPrivateThingIsAnsweredAsOneThatNeverExisted) {
  const uint64_t message = PrivateMessage();
  ASSERT_NE(message, 0u);
  const Bytes list_before = Ask(ben_, kBen, kMicroblogCommand, ListInfo(kBensPrivateList));

  using Build = std::function<Bytes(uint64_t)>;
  const struct {
    const char* what;
    uint16_t command;
    Build body;
    uint64_t hidden, gone;  // the private thing, and one that never was
    bool uin;               // a uin (four bytes) rather than an id
  } cases[] = {
      // Lists.
      {"0x11d delete a list", kMicroblogCommand,
       [](uint64_t id) { return Body().Raw(RequestHeader(0x11d)).U64(id).Raw(Bytes(12, '\0')).bytes(); },
       kBensPrivateList, kNoList},
      {"0x11e change a list", kMicroblogCommand,
       [](uint64_t id) {
         return Body().Raw(RequestHeader(0x11e)).U64(id).Raw(Bytes(12, '\0')).U8(1).U16(25001).Text16("Taken").bytes();
       },
       kBensPrivateList, kNoList},
      {"0x11f a list's attributes", kMicroblogCommand, [](uint64_t id) { return ListInfo(id); }, kBensPrivateList,
       kNoList},
      {"0x120 add a member", kMicroblogCommand,
       [](uint64_t id) { return Body().Raw(RequestHeader(0x120)).U64(id).U16(1).U32(kStranger).bytes(); },
       kBensPrivateList, kNoList},
      {"0x121 take oneself off", kMicroblogCommand,
       [](uint64_t id) { return Body().Raw(RequestHeader(0x121)).U64(id).U16(1).U32(kStranger).bytes(); },
       kBensPrivateList, kNoList},
      {"0x121 take a member off", kMicroblogCommand,
       [](uint64_t id) { return Body().Raw(RequestHeader(0x121)).U64(id).U16(1).U32(kMarta).bytes(); },
       kBensPrivateList, kNoList},
      {"0x122 members", kMicroblogCommand,
       [](uint64_t id) { return Body().Raw(RequestHeader(0x122)).U64(id).U32(0).U16(10).U32(0).bytes(); },
       kBensPrivateList, kNoList},
      {"0x125 followers", kMicroblogCommand,
       [](uint64_t id) { return Body().Raw(RequestHeader(0x125)).U64(id).U32(0).U16(10).U32(0).bytes(); },
       kBensPrivateList, kNoList},
      {"0x123 follow", kMicroblogCommand,
       [](uint64_t id) { return Body().Raw(RequestHeader(0x123)).U8(1).U64(id).bytes(); }, kBensPrivateList, kNoList},
      {"0x124 unfollow", kMicroblogCommand,
       [](uint64_t id) { return Body().Raw(RequestHeader(0x124)).U8(1).U64(id).bytes(); }, kBensPrivateList, kNoList},
      {"0x12a which lists hold a member", kMicroblogCommand,
       [](uint64_t id) { return Body().Raw(RequestHeader(0x12a)).U32(kMarta).U8(1).U64(id).bytes(); }, kBensPrivateList,
       kNoList},
      {"0x12b one more share", kMicroblogCommand,
       [](uint64_t id) {
         return Body().Raw(RequestHeader(0x12b)).U64(id).Raw(Bytes(12, '\0')).U8(1).U8(1).U16(15008).U32(1).bytes();
       },
       kBensPrivateList, kNoList},
      {"0x151 a list's messages", kMicroblogCommand,
       [](uint64_t id) {
         return Body()
             .Raw(RequestHeader(0x151))
             .U32(kStranger)
             .U32(0)
             .U16(0)
             .U16(8)
             .U64(id)
             .U32(0)
             .U8(0)
             .U16(15)
             .U32(0)
             .U64(0)
             .Raw(Bytes(11, '\0'))
             .bytes();
       },
       kBensPrivateList, kNoList},
      // A private message between two others.
      {"0xf102 its contents", kMicroblogCommand,
       [](uint64_t id) { return Body().Raw(RequestHeader(0xf102)).U16(0).U16(1).U64(id).U16(0).U16(0).bytes(); },
       message, kNoMessage},
      {"0x11b4 praise it", kMicroblogCommand,
       [](uint64_t id) {
         return Body()
             .Raw(RequestHeader(0x11b4))
             .U32(kStranger)
             .U32(kAnn)
             .U64(id)
             .U32(kAnn)
             .U64(id)
             .U8(0)
             .U32(0)
             .Text16("")
             .Raw(Bytes(32, '\0'))
             .U16(0)
             .bytes();
       },
       message, kNoMessage},
      {"0x11b3 take a praise of it back", kMicroblogCommand,
       [](uint64_t id) {
         return Body()
             .Raw(RequestHeader(0x11b3))
             .U32(kStranger)
             .U64(1)
             .U32(kAnn)
             .U64(id)
             .U32(kAnn)
             .U64(id)
             .U8(0)
             .Raw(Bytes(32, '\0'))
             .U16(0)
             .bytes();
       },
       message, kNoMessage},
      {"0xf7b9 collect it", kMicroblogCommand,
       [](uint64_t id) {
         return Body()
             .Raw(RequestHeader(0xf7b9))
             .U32(kStranger)
             .U32(1)
             .U16(1)
             .U64(id)
             .U8(0)
             .Raw(Bytes(6, '\0'))
             .U8(0)
             .Raw(Bytes(10, '\0'))
             .U16(0)
             .bytes();
       },
       message, kNoMessage},
      {"0xf7ba uncollect it", kMicroblogCommand,
       [](uint64_t id) {
         return Body()
             .Raw(RequestHeader(0xf7ba))
             .U32(kStranger)
             .U32(1)
             .U16(1)
             .U64(id)
             .U8(0)
             .Raw(Bytes(6, '\0'))
             .U8(0)
             .Raw(Bytes(10, '\0'))
             .U16(0)
             .bytes();
       },
       message, kNoMessage},
      {"0xf7a3 delete it", kMicroblogCommand,
       [](uint64_t id) { return Body().Raw(RequestHeader(0xf7a3)).U8(0).U16(0).U16(0).U32(0).U16(0).U64(id).bytes(); },
       message, kNoMessage},
      {"0xf705 what is under it", kMicroblogCommand,
       [](uint64_t id) {
         return Body()
             .Raw(RequestHeader(0xf705))
             .U32(kAnn)
             .U64(id)
             .U64(id)
             .U8(0)
             .U32(0)
             .U64(0)
             .U8(0x1f)
             .U32(0)
             .U8(0)
             .U8(0)
             .U8(0)
             .U16(20)
             .U16(0)
             .bytes();
       },
       message, kNoMessage},
      // Another account's own boxes and groups.
      {"0x22b the private messages it received", kMicroblogCommand, [](uint64_t uin) { return PrivateBox(0x22b, uin); },
       kBen, kNobody, true},
      {"0x22c the private messages it sent", kMicroblogCommand, [](uint64_t uin) { return PrivateBox(0x22c, uin); },
       kAnn, kNobody, true},
      {"0xf7bb the messages it collected", kMicroblogCommand,
       [](uint64_t uin) {
         return Body()
             .Raw(RequestHeader(0xf7bb))
             .U32(static_cast<uint32_t>(uin))
             .U8(0)
             .U32(0)
             .U64(0)
             .U8(0)
             .U16(20)
             .U32(0)
             .Raw(Bytes(8, '\0'))
             .U16(0)
             .bytes();
       },
       kBen, kNobody, true},
      {"0xf7b2 the members of its special group", kMicroblogCommand,
       [](uint64_t uin) {
         return Body()
             .Raw(RequestHeader(0xf7b2))
             .U32(static_cast<uint32_t>(uin))
             .U32(3551)
             .U32(0)
             .U32(0)
             .U32(0)
             .U16(20);
       },
       kBen, kNobody, true},
      {"0xf7ac its groups", kPageVisitCommand,
       [](uint64_t uin) { return Body().Raw(RequestHeader(0xf7ac)).U32(static_cast<uint32_t>(uin)).bytes(); }, kBen,
       kNobody, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes hidden = c.uin ? U32Bytes(static_cast<uint32_t>(c.hidden)) : U64Bytes(c.hidden);
    const Bytes gone = c.uin ? U32Bytes(static_cast<uint32_t>(c.gone)) : U64Bytes(c.gone);
    const Bytes as_gone = Ask(stranger_, kStranger, c.command, c.body(c.gone));
    const Bytes as_hidden = Ask(stranger_, kStranger, c.command, c.body(c.hidden));
    ASSERT_GT(as_gone.size(), kReplyHeaderBytes);
    EXPECT_EQ(Replaced(as_hidden, hidden, gone), as_gone);
  }

  // Nothing of either changed, and their owners still have them.
  EXPECT_EQ(Ask(ben_, kBen, kMicroblogCommand, ListInfo(kBensPrivateList)), list_before);
  const Bytes contents =
      Ask(ben_, kBen, kMicroblogCommand, Body().Raw(RequestHeader(0xf102)).U16(0).U16(1).U64(message).U16(0).U16(0));
  EXPECT_NE(contents.find("only for Ben"), Bytes::npos);
}

// Ann follows Ben's private list: she has it among the lists she follows, and learns whose it is and that it is
// private, nothing more. The counts of a user's lists are those his pages give whoever asks.
TEST_F(OthersListsAttack, AFollowerOfAPrivateListLearnsOnlyWhoseItIsAndCountsAgreeWithPages) {
  const std::map<uint16_t, Bytes> seen = ListEntries(Ask(ann_, kAnn, kMicroblogCommand, ListInfo(kBensPrivateList)));
  EXPECT_EQ(seen, (std::map<uint16_t, Bytes>{{15001, "10002"}, {15007, "1"}}));
  EXPECT_EQ(ListEntries(Ask(ben_, kBen, kMicroblogCommand, ListInfo(kBensPrivateList))).size(),
            std::size(kEveryListField));

  const struct {
    uint32_t uin;
    uint16_t pages, count;
  } kinds[] = {{kAnn, 0x126, 11001}, {kBen, 0x127, 11002}, {kMarta, 0x128, 11003}};
  for (RawConnection* asker : {&stranger_, &ann_}) {
    const uint32_t asker_uin = asker == &ann_ ? kAnn : kStranger;
    for (const auto& k : kinds) {
      SCOPED_TRACE(std::to_string(asker_uin) + " asks about " + std::to_string(k.uin));
      const Bytes page = Ask(*asker, asker_uin, kMicroblogCommand,
                             Body().Raw(RequestHeader(k.pages)).U32(k.uin).U32(0).U16(50).U32(0));
      ASSERT_GT(page.size(), kReplyHeaderBytes + 9);
      const Bytes counted =
          Ask(*asker, asker_uin, kMicroblogCommand,
              Body().Raw(RequestHeader(0x129)).U8(1).U64(k.uin).Raw(Bytes(8, '\0')).U8(1).U16(k.count));
      // u8 0, u8 0, u8 1, u64 uin, 8 zeros, u8 1, u16 field, u16 length, the number.
      const size_t entry = kReplyHeaderBytes + 3 + 8 + 8 + 1;
      ASSERT_GT(counted.size(), entry + 4);
      EXPECT_EQ(counted.substr(entry + 4, U16At(counted, entry + 2)),
                std::to_string(U16At(page, kReplyHeaderBytes + 1 + 4 + 2)));
    }
  }
}

// One share moves another user's list's share count by one; only its creator sets it otherwise.
TEST_F(OthersListsAttack, AnotherUsersShareCountMovesByOneShareAtATime) {
  auto change = [&](RawConnection& connection, uint32_t uin, uint8_t operation, std::vector<uint32_t> amounts) {
    Body body;
    body.Raw(RequestHeader(0x12b)).U64(kBensPublicList).Raw(Bytes(12, '\0')).U8(operation);
    body.U8(static_cast<uint8_t>(amounts.size()));
    for (uint32_t amount : amounts) body.U16(15008).U32(amount);
    const Bytes reply = Ask(connection, uin, kMicroblogCommand, body);
    return reply.size() > kReplyHeaderBytes ? static_cast<int>(static_cast<uint8_t>(reply[kReplyHeaderBytes])) : -1;
  };
  auto shares = [&] {
    return ListEntries(Ask(ben_, kBen, kMicroblogCommand, ListInfo(kBensPublicList, {15008})))[15008];
  };
  constexpr uint8_t kAdd = 1, kSubtract = 2;
  constexpr int kRefused = 1;
  const struct {
    const char* what;
    bool creator;
    uint8_t operation;
    std::vector<uint32_t> amounts;
    int result;
    const char* after;
  } cases[] = {
      {"another user's share", false, kAdd, {1}, kResultOk, "1"},
      {"another user's share of 4,294,967,295", false, kAdd, {4294967295u}, kRefused, "1"},
      {"another user's two shares at once", false, kAdd, {1, 1}, kRefused, "1"},
      {"another user taking a share back", false, kSubtract, {1}, kRefused, "1"},
      {"another user's share again", false, kAdd, {1}, kResultOk, "2"},
      {"the creator's ten", true, kAdd, {10}, kResultOk, "12"},
      {"the creator's taking back more than there are", true, kSubtract, {100}, kResultOk, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        c.creator ? change(ben_, kBen, c.operation, c.amounts) : change(stranger_, kStranger, c.operation, c.amounts),
        c.result);
    EXPECT_EQ(shares(), c.after);
  }
}

}  // namespace
}  // namespace attack
