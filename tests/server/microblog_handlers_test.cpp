// Every microblog handler reads its whole body before it answers: a body that breaks off is refused as unreadable
// and changes nothing.

#include "server/handlers/commands.h"
#include "server/transport/byte_writer.h"
#include "server_harness.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

// Sends a request with a valid header and a three-byte body for each command pair in a table, and
// checks the code that comes back. Body builds the packet, one client carries the requests in
// turn, and each reply is read before the next request goes out. The tables are counted once,
// after the last reply, so a stray row shows that some request wrote, not which.
struct Handled {
  uint16_t command;
  uint16_t sub_command;
};

// Only pairs listed here are tested; a new handler needs its own entry.
constexpr Handled kHandled[] = {
    {0x165, 0x105c}, {0x165, 0x151},  {0x165, 0x22b},  {0x165, 0x22c},  {0x165, 0x249},  {0x165, 0xf106},
    {0x165, 0xf706}, {0x165, 0x109},  {0x165, 0x138},  {0x165, 0x187},  {0x165, 0x11b3}, {0x165, 0x11b4},
    {0x165, 0x19d},  {0x165, 0x1d2},  {0x165, 0x1085}, {0x165, 0x1070}, {0x165, 0x257},  {0x165, 0x282},
    {0x165, 0xf709}, {0x165, 0xf743}, {0x165, 0xf744}, {0x165, 0xf7ca}, {0x165, 0x108d}, {0x165, 0xf760},
    {0x165, 0xf7e1}, {0x165, 0x13a},  {0x6ff, 0x13eb}, {0x165, 0xf107}, {0x165, 0xf105}, {0x165, 0xf7af},
    {0x165, 0xf711}, {0x165, 0xf704}, {0x165, 0xf705}, {0x165, 0x2f0},  {0x165, 0xf7b8}, {0x165, 0x103},
    {0x165, 0xf7b9}, {0x165, 0xf7ba}, {0x165, 0xf7bb}, {0x165, 0x13f},  {0x165, 0x13d},  {0x165, 0x11c},
    {0x165, 0x11d},  {0x165, 0x11e},  {0x165, 0x11f},  {0x165, 0x120},  {0x165, 0x121},  {0x165, 0x122},
    {0x165, 0x123},  {0x165, 0x124},  {0x165, 0x125},  {0x165, 0x126},  {0x165, 0x127},  {0x165, 0x128},
    {0x165, 0x129},  {0x165, 0x12a},  {0x165, 0x12b},  {0x165, 0x12c},
};

// The big-data command wraps the sub-command packet: service type, inner command, an empty login key.
QByteArray Body(const Handled& h, const QByteArray& rest) {
  server::ByteWriter body;
  // These eight bytes go ahead of the sub-command header, so the cut still falls in the
  // sub-command's own body, not in the wrapper.
  if (h.command == server::kBigDataCommand) {
    body.WriteU16(2);
    body.WriteU32(0x0a);
    body.WriteU16(0);
  }
  body.WriteBytes(RequestHeader(h.sub_command));
  body.WriteBytes(rest);
  return body.bytes();
}

using MicroblogHandlers = ServerTest;

TEST_F(MicroblogHandlers, ABodyThatBreaksOffIsRefusedAsUnreadable) {
  RawClient client(srv().port(), srv().secret());
  for (const Handled& h : kHandled) {
    // The trace prints the sub-command in decimal: 0x105c shows as 4188.
    SCOPED_TRACE(h.sub_command);
    // Three bytes: too short for any of them.
    client.Request(h.command, Body(h, QByteArray(3, '\x01')));
    const std::optional<server::Frame> reply = client.NextFrame();
    // A missing reply ends the test here, since the next line dereferences it; a wrong code is
    // noted and the loop goes on.
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyResult(*reply, h.sub_command), server::kResultMalformed);
  }
  // Zero holds only if the fixture's store starts with these tables empty.
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM praises"), 0);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM user_flags"), 0);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM topics"), 0);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM favourites"), 0);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM publish_fragments"), 0);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM named_lists"), 0);
}

}  // namespace
}  // namespace server_test
