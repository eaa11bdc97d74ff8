// Reading messages by id: the read dresses a record with its sender and, on
// request, its origin; holders are counted and the last release removes it.

#include "data/api/msg_query.h"

#include "data_world.h"

namespace data_test {
namespace {

using namespace UtilSkrib::Msg;

// Exercises message reads over the two records that SetUp stores: message 100 by kAuthor and
// message 200, a rebroadcast of it by kRebroadcaster. QueryMsg writes the sender's account fields
// into the stored record, attaches the origin if asked and counts a holder on both. ReleaseMsg
// takes the counts back, and the last release removes the records from the store.
constexpr DWORD kAuthor = 20001;
constexpr DWORD kRebroadcaster = 20002;

class MsgQueryTest : public DataWorldTest {
 protected:
  void SetUp() override {
    KeepAccount(kAuthor, u"ann", u"Ann", 0x1);  // famous
    // Flag 0x8000 appears as kMember in the read, as 0x1 appears as kFamous.
    KeepAccount(kRebroadcaster, u"bob", u"Bob", 0x8000);
    Put(MakeMsg(100, 1, kAuthor, u"origin"));
    ComPtr<IMVData> rebroadcast = MakeMsg(200, 2, kRebroadcaster, u"look");
    rebroadcast->Set(MsgKey::kType, kMsgTypeRebroadcast);
    rebroadcast->Set(MsgKey::kRootId, UINT64{100});
    // No message 150 is stored, so a read that took the parent for the origin of a rebroadcast
    // would fail.
    rebroadcast->Set(MsgKey::kParentId, UINT64{150});
    Put(rebroadcast);
  }
  void Put(const ComPtr<IMVData>& msg) { Center()->SetData(kStoreMsg, msg->Value(MsgKey::kTweetId), msg.get()); }
  // Gives -1 for a record that is no longer stored, which sets it apart from one without holders.
  INT Count(UINT64 id) { return Stored(id) ? Stored(id)->Value(MsgKey::kRefCount) : -1; }
};

TEST_F(MsgQueryTest, ARebroadcastComesWithItsSenderAndItsOrigin) {
  ComPtr<IMVData> msg;
  ASSERT_TRUE(QueryMsg(200, TRUE, msg.Put()));
  EXPECT_EQ(msg->Value(MsgKey::kNick), u"Bob");
  EXPECT_EQ(msg->Value(MsgKey::kAccountId), u"bob");
  EXPECT_TRUE(msg->Value(MsgKey::kMember));
  EXPECT_FALSE(msg->Value(MsgKey::kFamous));
  ComPtr<IMVData> origin = msg->Value(MsgKey::kOriginMsg);
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin.get(), Stored(100).get());  // the stored record itself
  EXPECT_EQ(origin->Value(MsgKey::kNick), u"Ann");
  EXPECT_TRUE(origin->Value(MsgKey::kFamous));
  EXPECT_EQ(TextOf(origin.get()), u"origin");
  EXPECT_EQ(Count(200), 1);
  EXPECT_EQ(Count(100), 1);

  // The second read raises both counts to 2, so the first release leaves 1 on each and the second
  // removes both.
  ASSERT_TRUE(QueryMsg(200, TRUE, msg.Put()));
  ReleaseMsg(200, TRUE);
  EXPECT_EQ(Count(200), 1);
  EXPECT_EQ(Count(100), 1);
  ReleaseMsg(200, TRUE);
  EXPECT_FALSE(HasThisMsg(200));
  EXPECT_FALSE(HasThisMsg(100));
  // The holder's pointer still reads; a third release only logs.
  EXPECT_EQ(TextOf(msg.get()), u"look");
  ReleaseMsg(200, TRUE);
  EXPECT_NE(world_.LogText().find("没有Query到消息"), std::string::npos);
}

TEST_F(MsgQueryTest, AMissingOriginFailsTheReadAndCountsNothing) {
  Center()->RemoveData(kStoreMsg, 100);
  ComPtr<IMVData> msg;
  EXPECT_FALSE(QueryMsg(200, TRUE, msg.Put()));
  EXPECT_TRUE(msg);  // the caller holds the first record and releases it
  // The failed read counted nothing, so the caller owes no ReleaseMsg for it.
  EXPECT_FALSE(Stored(200)->HasField(MsgKey::kRefCount.name));
  EXPECT_TRUE(QueryMsg(200, FALSE, msg.Put()));
  EXPECT_EQ(Count(200), 1);
}

TEST_F(MsgQueryTest, ACommentRelatesToItsParent) {
  ComPtr<IMVData> comment = MakeMsg(300, 3, kAuthor);
  comment->Set(MsgKey::kType, kMsgTypeComment);
  // Root and parent are both stored, so the test shows which is taken: 200, the parent. The read
  // stops there; message 100, the origin of 200, gets no count.
  comment->Set(MsgKey::kRootId, UINT64{100});
  comment->Set(MsgKey::kParentId, UINT64{200});
  Put(comment);
  ComPtr<IMVData> msg;
  ASSERT_TRUE(QueryMsg(300, TRUE, msg.Put()));
  EXPECT_EQ(msg->Value(MsgKey::kOriginMsg).get(), Stored(200).get());
  EXPECT_EQ(Count(200), 1);
  EXPECT_FALSE(Stored(100)->HasField(MsgKey::kRefCount.name));
}

TEST_F(MsgQueryTest, AnUncountedRecordIsNeverReleasedAway) {
  // The record has no count field, so the release only logs and leaves it stored.
  ReleaseMsg(100, FALSE);
  EXPECT_TRUE(HasThisMsg(100));
  EXPECT_NE(world_.LogText().find("居然查不到"), std::string::npos);
  AddMsgRef(0, FALSE);
  EXPECT_FALSE(HasThisMsg(0));
  ComPtr<IMVData> kept = MakeMsg(1, 1, 1);
  // Preset to a known pointer, to show that a miss does not write even null.
  IMVData* out = kept.get();
  EXPECT_FALSE(QueryMsgUnAddRef(999, FALSE, &out));
  EXPECT_EQ(out, kept.get());
}

TEST_F(MsgQueryTest, ASenderWithoutAnAccountKeepsTheFieldsAndLosesTheMarks) {
  // No account is kept for 55555. The nick that came with the message stays, but the famous mark,
  // preset to true here, is cleared.
  ComPtr<IMVData> msg = MakeMsg(400, 4, 55555);
  msg->Set(MsgKey::kNick, std::u16string(u"as fetched"));
  msg->Set(MsgKey::kFamous, true);
  Put(msg);
  ComPtr<IMVData> read;
  // This variant dresses the record in the same way but leaves no count behind.
  ASSERT_TRUE(QueryMsgUnAddRef(400, FALSE, read.Put()));
  EXPECT_EQ(read->Value(MsgKey::kNick), u"as fetched");
  EXPECT_FALSE(read->HasField(MsgKey::kAccountId.name));
  EXPECT_FALSE(read->Value(MsgKey::kFamous));
  EXPECT_FALSE(read->HasField(MsgKey::kRefCount.name));
}

}  // namespace
}  // namespace data_test
