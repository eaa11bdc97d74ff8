// Favourites from the host's own windows: the host's message operations reach the
// server's collection, answer once through the caller's key and refuse what the
// server refuses.

#include <gtest/gtest.h>

#include "core/msg/api/msg_api.h"
#include "platform/services/msg_operation_service.h"
#include "server/store/database.h"
#include "server/store/message_tables.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

constexpr uint32_t kBob = 10002;
// Sent() is asked about these two commands once the first three calls are answered. It must report
// 2 for the adds of a and b and 1 for the removal of a, so a request sent twice fails the test
// even if the server's table comes out right.
constexpr WORD kCollect = 0xf7b9, kUncollect = 0xf7ba;

class FavourOpsTest : public SubCmdTest {
 protected:
  FavourOpsTest() { AddAccount(kBob, QStringLiteral("bob"), QStringLiteral("Bob")); }
  // Reads the ids straight from the server's table, so the checks compare what the server stored.
  // Rows come back in ascending id order, so expected lists must be written that way.
  std::vector<uint64_t> Kept() {
    std::vector<uint64_t> ids;
    server::Statement kept =
        world_.server().db().Prepare("SELECT message_id FROM favourites WHERE uin = ?1 ORDER BY message_id");
    kept.Bind(1, kSelf);
    while (kept.Step()) ids.push_back(static_cast<uint64_t>(kept.ColumnInt(0)));
    return ids;
  }
};

TEST_F(FavourOpsTest, TheHostCollectsAndDropsAMessageAndAnswersOnceThroughTheKey) {
  const uint64_t a = AddMessage({.sender_uin = kBob, .time = 100, .text = QStringLiteral("a")});
  const uint64_t b = AddMessage({.sender_uin = kBob, .time = 101, .text = QStringLiteral("b")});
  // The log must still be empty when the call returns. Callers may therefore rely on not being
  // re-entered, and the first answer is looked for only by Heard(1).
  SKMsg::API::AddFavorMsg(a, Sink("add a").get());
  EXPECT_TRUE(log_.empty()) << "never inside the call";
  ASSERT_TRUE(Heard(1));
  SKMsg::API::AddFavorMsg(b, Sink("add b").get());
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(Kept(), (std::vector<uint64_t>{a, b}));
  SKMsg::API::RemoveFavorMsg(a, Sink("remove a").get());
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(Kept(), (std::vector<uint64_t>{b}));
  for (const auto& h : log_) EXPECT_EQ(h.result, CALLBACK_RESULT_SUCCEED) << h.who;
  EXPECT_EQ(Sent(kCollect), 2);
  EXPECT_EQ(Sent(kUncollect), 1);

  // A message the server does not know is refused, with its prompt; nothing changes.
  SKMsg::API::AddFavorMsg(987654, Sink("add missing").get());
  // Answers are counted through the whole test, so this refusal is the fourth one and sits at
  // log_[3].
  ASSERT_TRUE(Heard(4));
  EXPECT_EQ(log_[3].result, CALLBACK_RESULT_FAILED);
  ASSERT_TRUE(log_[3].data);
  EXPECT_FALSE(log_[3].data->Value(Key<std::u16string>{u"strPrompt"}).empty());
  EXPECT_EQ(Kept(), (std::vector<uint64_t>{b}));
  // Gives a second answer to an earlier request time to arrive before the size is checked.
  world_.Settle();
  EXPECT_EQ(log_.size(), 4u) << "each request is answered once";
}

TEST_F(FavourOpsTest, APrivateMessageOfTheUserIsDeletedAndBadIdsAreRefusedAtOnce) {
  auto ops = world_.Service<IHostMsgOperationService>();
  ASSERT_TRUE(ops);
  const uint64_t mine = AddMessage({.sender_uin = kSelf, .time = 100, .text = QStringLiteral("to bob")});
  const uint64_t theirs = AddMessage({.sender_uin = kBob, .time = 101, .text = QStringLiteral("to me")});
  // COUNT(*) yields a row even when no message has the id, so the count tells whether it exists
  // and Step() only guards against a failed query.
  auto stored = [&](uint64_t id) {
    server::Statement row = world_.server().db().Prepare("SELECT COUNT(*) FROM messages WHERE id = ?1");
    row.Bind(1, static_cast<int64_t>(id));
    return row.Step() && row.ColumnInt(0) > 0;
  };
  // Both calls return S_OK, so that value means no more than that the request was taken. The
  // different outcomes show only in the server's table.
  EXPECT_EQ(ops->DeletePrivateMsg(mine), S_OK);
  EXPECT_EQ(ops->DeletePrivateMsg(theirs), S_OK);
  // Waiting for the first deletion proves that requests got through. Without it, the other message
  // could still be there merely because nothing had run yet.
  ASSERT_TRUE(world_.RunUntil([&] { return !stored(mine); }));
  world_.Settle();
  EXPECT_TRUE(stored(theirs)) << "another user's message stays";

  // Id 0 is turned down by the return value itself, and the sink hears nothing, as the empty log
  // after Settle() shows.
  EXPECT_EQ(ops->AddFavorMsg(0, Sink().get()), E_INVALIDARG);
  EXPECT_EQ(ops->RemoveFavorMsg(0, Sink().get()), E_INVALIDARG);
  EXPECT_EQ(ops->DeletePrivateMsg(0), E_INVALIDARG);
  world_.Settle();
  EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace subcmd_test
