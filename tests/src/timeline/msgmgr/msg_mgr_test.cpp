// The message manager and the fragment sender against the server's handlers: publishing whole and in slices,
// deleting with verification, collecting, and message contents fetched in passes.

#include <gtest/gtest.h>

#include "net/api/request_keys.h"
#include "server/store/database.h"
#include "server/store/message_tables.h"
#include "src/net/sub_cmd_fixture.h"
#include "src/timeline/msg_events.h"
#include "timeline/api/msg_codec.h"
#include "timeline/api/msg_fragment_mgr.h"
#include "timeline/api/msg_mgr.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/api/msg_tlv.h"
#include "timeline/fragments/msg_fragment_codec.h"
#include "timeline/msgmgr/msg_update_task.h"

namespace subcmd_test {
namespace {

using namespace MsgRecKey;
using namespace std::chrono_literals;
using timeline_test::CMsgEvents;
using timeline_test::IdArray;
using timeline_test::RecordsOf;

constexpr uint32_t kBob = 10002;

// The defaults make a plain text message; a content byte other than 0 announces attachments, which
// the caller must add to the record.
ComPtr<IMVData> Message(const std::u16string& text, BYTE type = 1, BYTE content = 0) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(kType, type);
  r->Set(kContentType, content);
  r->Set(kContent, text);
  return r;
}

// Encodes with a codec of its own, so measuring leaves no trace in the service under test. A
// failed encoding fails the test but still returns a size.
std::size_t EncodedSize(IMVData* request) {
  ComPtr<CMsgCodec> codec = com::Make<CMsgCodec>();
  MVBuffer bytes;
  EXPECT_EQ(codec->CodeMVData(request, &bytes), S_OK);
  return bytes.size();
}

// Gives a null string when there is no such row, so isEmpty() holds for a removed message as well
// as for one without text.
QString TextInStore(server::Database& db, uint64_t id) {
  server::Statement row = db.Prepare("SELECT text FROM messages WHERE id = ?1");
  row.Bind(1, static_cast<int64_t>(id));
  return row.Step() ? row.ColumnText(0) : QString();
}

// Bob serves the tests as the mentioned user, the parent's sender and the author of messages. The
// listener is a member, so it is in place before a test body sends anything.
class MsgMgrTest : public SubCmdTest {
 protected:
  MsgMgrTest() { AddAccount(kBob, QStringLiteral("bob"), QStringLiteral("Bob")); }

  ComPtr<ISkribMsgMgr> mgr_ = world_.Service<ISkribMsgMgr>();
  ComPtr<CMsgEvents> events_ = com::Make<CMsgEvents>();
};

TEST_F(MsgMgrTest, APublishAnswersWithTheNewIdAndTellsEveryListener) {
  ASSERT_TRUE(mgr_);
  ComPtr<IMVData> msg = Message(u"hello @bob");
  ASSERT_EQ(mgr_->PublishMsg(msg.get(), Sink().get()), S_OK);
  // The log grows through the whole test, so Heard takes the running total of answers, not the
  // number of new ones.
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  const UINT64 id = log_[0].data->Value(kTweetId);
  EXPECT_EQ(TextInStore(world_.server().db(), id), QStringLiteral("hello @bob"));
  ASSERT_EQ(events_->published.size(), 1u);
  EXPECT_EQ(events_->published[0].id, id);
  EXPECT_NE(events_->published[0].time, 0u);
  EXPECT_EQ(events_->published[0].sent->Value(kContent), u"hello @bob");
  UINT64 last = 0;
  EXPECT_EQ(mgr_->GetLastPublishedMsgId(&last), S_OK);
  EXPECT_EQ(last, id);

  // A refusal is the caller's to read; the listeners still hear of it, without an id.
  ASSERT_EQ(mgr_->PublishMsg(Message(u"").get(), Sink().get()), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_SUCCEED);
  // The callback result only tells that a reply came; the server's verdict on the message is in
  // kResult, where 0 is success and 1 this refusal.
  EXPECT_EQ(log_[1].data->Value(CmdKey::kResult), 1);
  ASSERT_EQ(events_->published.size(), 2u);
  EXPECT_EQ(events_->published[1].id, 0u);
  // A null message is turned down by the call itself.
  EXPECT_EQ(mgr_->PublishMsg(nullptr, Sink().get()), E_INVALIDARG);
}

TEST_F(MsgMgrTest, PrivateMessagesAndSharesTakeTheirOwnSubCommands) {
  struct Case {
    BYTE type;
    bool tips;
    WORD sub;
  } cases[] = {
      {kMsgTypePrivate, true, MsgSub::kPublishPrivate},  // the type wins over the tips
      {1, true, MsgSub::kPublishShare},
      {1, false, MsgSub::kPublish},
  };
  for (const Case& c : cases) {
    ComPtr<IMVData> msg = Message(u"psst", c.type);
    msg->SetAs(u"bOlympicTips", c.tips ? TRUE : FALSE);  // an INT-typed BOOL, as every flag of the record
    msg->Set(kRootId, UINT64{0});
    msg->Set(kRootSenderUin, DWORD{0});
    msg->Set(kParentId, UINT64{0});
    msg->Set(kParentSenderUin, kBob);  // the receiver of a private message
    // The count is compared with the one before the call, so a case does not depend on what
    // earlier cases sent.
    const int before = Sent(c.sub);
    ASSERT_EQ(mgr_->PublishMsg(msg.get(), Sink().get()), S_OK);
    ASSERT_TRUE(Heard(log_.size() + 1));
    EXPECT_EQ(Sent(c.sub), before + 1) << c.sub;
    EXPECT_EQ(log_.back().data->Value(CmdKey::kResult), 0) << c.sub;
  }
}

TEST_F(MsgMgrTest, UpTo800EncodedBytesGoWholeAndLongerMessagesInSlices) {
  ASSERT_EQ(mgr_->PublishMsg(Message(u"x").get(), Sink().get()), S_OK);
  ASSERT_TRUE(Heard(1));
  const std::size_t one = EncodedSize(Requests(MsgSub::kPublish).back().get());
  // Each further ASCII letter adds one byte. If the one-letter request took 60 bytes, the text
  // would have 1 + 800 - 60 = 741 letters, and the request 60 + 740 = 800 bytes.
  const std::size_t at_limit = 1 + 800 - one;  // text length of an 800-byte request

  ASSERT_EQ(mgr_->PublishMsg(Message(std::u16string(at_limit, u'a')).get(), Sink().get()), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(EncodedSize(Requests(MsgSub::kPublish).back().get()), 800u);
  // The one-letter message and the one at the limit; neither touched the fragment sub-command.
  EXPECT_EQ(Sent(MsgSub::kPublish), 2);
  EXPECT_EQ(Sent(MsgFragment::kFirstSub), 0);

  ASSERT_EQ(mgr_->PublishMsg(Message(std::u16string(at_limit + 1, u'b')).get(), Sink().get()), S_OK);
  ASSERT_TRUE(Heard(3));
  // Still 2: one byte over the limit moves the message to the fragment sub-commands altogether,
  // with no whole publish beside them.
  EXPECT_EQ(Sent(MsgSub::kPublish), 2);
  EXPECT_EQ(Sent(MsgFragment::kFirstSub), 1);
  EXPECT_EQ(log_[2].result, CALLBACK_RESULT_SUCCEED);
  // The stored text has its full length, which shows that the server joined the slices without
  // losing or repeating a letter.
  EXPECT_EQ(TextInStore(world_.server().db(), log_[2].data->Value(kTweetId)),
            QString(static_cast<int>(at_limit + 1), QLatin1Char('b')));
}

TEST_F(MsgMgrTest, A1500ByteMessageGoesIn700ByteSlicesAtTheOffsetsTheServerAsksFor) {
  // The message part of a short publish tells how long the text must be; the fragments carry the same part.
  ASSERT_EQ(mgr_->PublishMsg(Message(u"").get(), Sink().get()), S_OK);
  ASSERT_TRUE(Heard(1));
  const std::size_t base = MsgTlv::PublishBody(Requests(MsgSub::kPublish).back().get()).size();
  // Pads the message part to exactly 1500 bytes, since the empty message has already measured
  // everything except the text.
  const std::u16string text(1500 - base, u'z');
  ASSERT_EQ(mgr_->PublishMsg(Message(text).get(), Sink().get()), S_OK);
  ASSERT_TRUE(Heard(2));
  ASSERT_EQ(log_[1].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(log_[1].data->Value(CmdKey::kResult), 0);
  const UINT64 id = log_[1].data->Value(kTweetId);
  EXPECT_EQ(TextInStore(world_.server().db(), id), QString::fromStdU16String(text));
  EXPECT_EQ(Sent(MsgFragment::kFirstSub), 1);
  // 1500 bytes make slices of 700, 700 and 100: one goes with the first sub-command and two with
  // the next one.
  EXPECT_EQ(Sent(MsgFragment::kNextSub), 2);
  // The empty message was announced too, so the long one is the second entry.
  ASSERT_EQ(events_->published.size(), 2u);
  EXPECT_EQ(events_->published[1].id, id);

  // The slices of that message: the first with the checksum, the later ones where the server asked.
  const std::vector<ComPtr<IMVData>> sent = Requests(MsgFragment::kNextSub);  // one record, sent for every slice
  ASSERT_EQ(sent.size(), 1u);
  ComPtr<IMVData> request = sent[0];
  ComPtr<fragments::MsgFragmentCodec> codec = com::Make<fragments::MsgFragmentCodec>();
  // Encodes the slice at a given offset from a clone, so the request that was really sent keeps
  // its own sub-command and offset. The length is returned only after checking that the slice ends
  // the packet.
  const auto slice = [&](WORD sub, WORD offset) {
    ComPtr<IMVData> r;
    request->Clone(r.Put());
    r->Set(CmdKey::kSubCmd, sub);
    r->Set(MsgFragment::kNextOffset, offset);
    MVBuffer bytes;
    EXPECT_EQ(codec->CodeMVData(r.get(), &bytes), S_OK);
    const std::size_t at = sub == MsgFragment::kFirstSub ? 55 : 40;  // the slice's length field
    // The length is two bytes, high byte first: 700 is 0x02 0xBC, or 2 * 256 + 188.
    const std::size_t length = (bytes[at] << 8) | bytes[at + 1];
    EXPECT_EQ(bytes.size(), at + 2 + length);
    return length;
  };
  EXPECT_EQ(slice(MsgFragment::kFirstSub, 0), 700u);
  // After the first slice the codec holds the whole message, not only the 700 bytes it put in the
  // packet. The same codec then serves the later offsets.
  EXPECT_EQ(codec->message().size(), 1500u);
  EXPECT_EQ(slice(MsgFragment::kNextSub, 700), 700u);
  EXPECT_EQ(slice(MsgFragment::kNextSub, 1400), 100u);
  // An offset at the end of the message, or 100 bytes beyond it, must give an empty slice and
  // still a well-formed packet.
  EXPECT_EQ(slice(MsgFragment::kNextSub, 1500), 0u);
  EXPECT_EQ(slice(MsgFragment::kNextSub, 1600), 0u);
}

TEST_F(MsgMgrTest, ASliceThatTimesOutEndsTheMessage) {
  // The first slice is answered as usual; silence meets only the request for the second one.
  world_.server().controls().Add({0x165, MsgFragment::kNextSub, server::ControlAction::kSilent});
  ASSERT_EQ(mgr_->PublishMsg(Message(std::u16string(1000, u'q')).get(), Sink().get()), S_OK);
  // Lets the first slice be answered and the second go out before the clock moves, so that it is
  // the second one that times out.
  world_.Settle();
  world_.Advance(31s);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_TIMEOUT);
  EXPECT_FALSE(log_[0].data);
  // Unlike a refusal, which is announced with id 0, a time-out is not announced at all.
  EXPECT_TRUE(events_->published.empty());
  // The silent slice was not sent a second time.
  EXPECT_EQ(Sent(MsgFragment::kNextSub), 1);
}

TEST_F(MsgMgrTest, ALongMessageThatMustBeVerifiedEndsWithTheChallengeAndNoNewId) {
  server::RequireVerification(world_.server().db(), kSelf, QByteArray("\x07", 1));
  ASSERT_EQ(mgr_->PublishMsg(Message(std::u16string(1000, u'v')).get(), Sink().get()), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(log_[0].data->Value(CmdKey::kResult), kMsgResultVerify);
  EXPECT_EQ(log_[0].data->Value(MsgReplyKey::kVerification), MVBuffer{7});
  // The challenge already answers the first slice, so no further slice goes out.
  EXPECT_EQ(Sent(MsgFragment::kNextSub), 0);
  // The listeners hear of the attempt, but id 0 tells them that no message came of it.
  ASSERT_EQ(events_->published.size(), 1u);
  EXPECT_EQ(events_->published[0].id, 0u);
  server::Statement none = world_.server().db().Prepare("SELECT COUNT(*) FROM messages");
  ASSERT_TRUE(none.Step());
  EXPECT_EQ(none.ColumnInt(0), 0);
}

TEST_F(MsgMgrTest, ADeleteTellsListenersOnlyWhenTheServerRemovedTheMessage) {
  const uint64_t id = AddMessage({.sender_uin = kSelf, .time = 100, .text = QStringLiteral("bye")});
  server::RequireVerification(world_.server().db(), kSelf, QByteArray("\x0a\x0b", 2));
  // Sends one delete and returns a copy of its answer, which stays valid while the log grows. It
  // uses EXPECT because ASSERT needs a function that returns void.
  const auto remove = [&](bool verified, MVBuffer answer) {
    ComPtr<IMVData> verify = Util::Data::CreateMVData();
    verify->Set(Key<BOOL>(u"bVarified"), BOOL{verified});
    verify->Set(MsgReplyKey::kVerification, answer);
    EXPECT_EQ(mgr_->DeleteMsg(verify.get(), id, Sink().get()), S_OK);
    EXPECT_TRUE(Heard(log_.size() + 1));
    return log_.back();
  };
  // Asked to verify, then a wrong answer: the challenge comes back and nobody hears of a deletion.
  for (auto [verified, result] : {std::pair{false, kMsgResultVerify}, std::pair{true, kMsgResultVerifyAgain}}) {
    net_test::Heard heard = remove(verified, {9});
    EXPECT_EQ(heard.result, CALLBACK_RESULT_SUCCEED);
    EXPECT_EQ(heard.data->Value(CmdKey::kResult), result);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(heard.data->Value(MsgReplyKey::kVerification), (MVBuffer{0x0a, 0x0b}));
    EXPECT_EQ(heard.data->Value(kTweetId), id);
  }
  EXPECT_TRUE(events_->deleted.empty());

  // The same bytes as the challenge are the right answer here, so this third try removes the
  // message.
  net_test::Heard done = remove(true, {0x0a, 0x0b});
  EXPECT_EQ(done.data->Value(CmdKey::kResult), 0);
  ASSERT_EQ(events_->deleted.size(), 1u);
  EXPECT_EQ(events_->deleted[0].flag, 1);
  EXPECT_EQ(events_->deleted[0].ids, std::vector<UINT64>{id});
  EXPECT_TRUE(TextInStore(world_.server().db(), id).isEmpty());
  EXPECT_EQ(mgr_->DeleteMsg(nullptr, id, Sink().get()), E_INVALIDARG);
}

TEST_F(MsgMgrTest, ADeleteThatTimesOutAnswersMinus5AndALateReplyNobody) {
  const uint64_t id = AddMessage({.sender_uin = kSelf, .time = 100, .text = QStringLiteral("stay")});
  world_.server().controls().Add({0x165, MsgSub::kDelete, server::ControlAction::kDelay, 40000});
  ComPtr<IMVData> verify = Util::Data::CreateMVData();
  ASSERT_EQ(mgr_->DeleteMsg(verify.get(), id, Sink().get()), S_OK);
  // The delete must be on its way before the clock moves, or the wait would not count against it.
  world_.Settle();
  world_.Advance(31s);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_TIMEOUT);
  // 31 s and 10 s make 41 s, just past the 40 s delay, so the reply does arrive, long after its
  // request has ended.
  world_.Advance(10s);
  world_.Settle();
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_TRUE(events_->deleted.empty());
}

TEST_F(MsgMgrTest, CollectingAndRemovingAreToldAndAMissingMessageIsRefused) {
  const uint64_t a = AddMessage({.sender_uin = kBob, .time = 100, .text = QStringLiteral("a")});
  const uint64_t b = AddMessage({.sender_uin = kBob, .time = 101, .text = QStringLiteral("b")});
  ASSERT_EQ(mgr_->CollectMsg(IdArray({a, b}).get(), Sink().get()), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  ASSERT_EQ(mgr_->RemoveCollectedMsg(IdArray({a}).get(), Sink().get()), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_SUCCEED);
  // One id is known and the other is not; the request fails as a whole, and the listeners hear
  // nothing of either.
  ASSERT_EQ(mgr_->CollectMsg(IdArray({a, 987654}).get(), Sink().get()), S_OK);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(log_[2].result, CALLBACK_RESULT_FAILED);

  EXPECT_EQ(events_->collected, (std::vector<std::vector<UINT64>>{{a, b}}));
  EXPECT_EQ(events_->uncollected, (std::vector<std::vector<UINT64>>{{a}}));
  // Both were collected, a was taken out again, and the refused request did not bring it back, so
  // b is the only row left.
  server::Statement kept = world_.server().db().Prepare("SELECT message_id FROM favourites WHERE uin = ?1");
  kept.Bind(1, kSelf);
  ASSERT_TRUE(kept.Step());
  EXPECT_EQ(static_cast<uint64_t>(kept.ColumnInt(0)), b);
  EXPECT_FALSE(kept.Step());
  EXPECT_EQ(mgr_->CollectMsg(nullptr, Sink().get()), E_INVALIDARG);
}

// Keeps the order and any duplicates of the ids, so a test can hand in an untidy list. All items
// get the same signature bytes.
ComPtr<IMVArray> ToUpdate(std::initializer_list<UINT64> ids) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (UINT64 id : ids) {
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    item->Set(kTweetId, id);
    item->Set(kSignature, MVBuffer{1, 2});
    out->Append(item);
  }
  return out;
}

class MsgContentsTest : public MsgMgrTest {
 protected:
  // One message with music and video (published, so that the server keeps its media) and one plain message.
  void SetUp() override {
    // 0x18 joins two flags, 0x10 for music and 0x08 for video; the task test below shows them
    // apart.
    ComPtr<IMVData> media = Message(u"listen", 1, 0x18);
    ComPtr<IMVData> song = Util::Data::CreateMVData();
    song->Set(kMusicName, std::u16string(u"song"));
    ComPtr<IMVData> clip = Util::Data::CreateMVData();
    clip->Set(kTitle, std::u16string(u"clip"));
    ComPtr<IMVArray> songs = Util::Data::CreateMVArray(), clips = Util::Data::CreateMVArray();
    songs->Append(song);
    clips->Append(clip);
    media->Set(kMusic, songs);
    media->Set(kVideos, clips);
    ASSERT_EQ(mgr_->PublishMsg(media.get(), Sink().get()), S_OK);
    ASSERT_TRUE(Heard(1));
    media_id_ = log_[0].data->Value(kTweetId);
    plain_id_ = AddMessage({.sender_uin = kBob, .time = 100, .text = QStringLiteral("plain")});
    // Drops the answer to the publish, so the tests count their own answers from 1. What events_
    // noted stays.
    log_.clear();
  }
  UINT64 media_id_ = 0;
  UINT64 plain_id_ = 0;
};

TEST_F(MsgContentsTest, MusicAndVideoComeInPassesOfTheirOwnAndJoinTheMessagesRecord) {
  ComPtr<IMVData> scene = Util::Data::CreateMVData();
  ASSERT_EQ(mgr_->UpdateMsg(ToUpdate({plain_id_, media_id_, plain_id_}).get(), Sink().get(), 1, scene.get()), S_OK);
  ASSERT_TRUE(Heard(1));
  // One pass each for the base fields, the music and the video. The plain message takes part only
  // in the first.
  EXPECT_EQ(Sent(MsgSub::kContents), 3);
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  // The list of what was asked comes back with its duplicate, 3 entries, while the records hold
  // each message once, 2 entries.
  EXPECT_EQ(RecordsOf(log_[0].data.get(), MsgMgrKey::kUpdateIdAndSign).size(), 3u);
  std::vector<ComPtr<IMVData>> got = RecordsOf(log_[0].data.get(), MsgMgrKey::kUpdateMsgInfo);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(log_[0].data->Value(MsgMgrKey::kScene), scene);
  // Picks the record by id, since the order of the records is not part of what is tested.
  ComPtr<IMVData> media = got[0]->Value(kTweetId) == media_id_ ? got[0] : got[1];
  ASSERT_EQ(RecordsOf(media.get(), kMusic).size(), 1u);
  EXPECT_EQ(RecordsOf(media.get(), kMusic)[0]->Value(kMusicName), u"song");
  ASSERT_EQ(RecordsOf(media.get(), kVideos).size(), 1u);
  EXPECT_EQ(RecordsOf(media.get(), kVideos)[0]->Value(kTitle), u"clip");

  // Every message asks for the base fields only, or with counters when one asks for them.
  const auto field_types = [&](std::size_t i) {
    return Requests(MsgSub::kContents)[i]->Value(Key<ComPtr<IMVArray>>(u"arrFieldType"))->GetCount();
  };
  EXPECT_EQ(field_types(0), 11u);
  ASSERT_EQ(mgr_->UpdateMsg(ToUpdate({plain_id_}).get(), Sink().get(), kUpdateWithCounts, nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  // Index 3 is the single pass of the second fetch, after the three of the first; the counters add
  // 3 field types to the 11.
  EXPECT_EQ(field_types(3), 14u);
}

// The ids of a pass's request, in its order.
std::vector<UINT64> PassIds(IMVDataRead* request) {
  std::vector<UINT64> ids;
  for (const ComPtr<IMVData>& r : RecordsOf(request, Key<ComPtr<IMVArray>>(u"arrMsgIdAndTime")))
    ids.push_back(r->Value(kTweetId));
  return ids;
}

TEST_F(MsgContentsTest, AMessageTheBasePassDidNotBringIsAskedForAgainBeforeAnyMusic) {
  // Higher than both stored ids, so the server cannot know it.
  const UINT64 missing = std::max(media_id_, plain_id_) + 1000;
  ASSERT_EQ(mgr_->UpdateMsg(ToUpdate({plain_id_, media_id_, missing}).get(), Sink().get(), 1, nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  const std::vector<ComPtr<IMVData>> passes = Requests(MsgSub::kContents);
  ASSERT_EQ(passes.size(), 2u) << "the server brings nothing for the missing one, which ends the fetch";
  // Type 1 is the base pass again, now for the missing id alone. It brings nothing, so the music
  // of the media message is never asked for.
  EXPECT_EQ(passes[1]->Value(Key<INT>(u"nUpdateType")), 1);
  EXPECT_EQ(PassIds(passes[1].get()), (std::vector<UINT64>{missing}));
  // The fetch still counts as a success and hands over the two messages that did come.
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(RecordsOf(log_[0].data.get(), MsgMgrKey::kUpdateMsgInfo).size(), 2u);
}

// Builds a reply by hand: the content byte of a base record tells the task which further passes
// that message needs.
ComPtr<IMVArray> Records(std::initializer_list<std::pair<UINT64, BYTE>> id_and_content) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (const auto& [id, content] : id_and_content) {
    ComPtr<IMVData> r = Util::Data::CreateMVData();
    r->Set(kTweetId, id);
    r->Set(kContentType, content);
    out->Append(r);
  }
  return out;
}

TEST(MsgUpdateTaskTest, EachPassTakesTheFirstKindStillWantedAndAReplyOfStrangersEndsIt) {
  // The ids go in as 9, 3, 5 and come out of the passes in ascending order; 7 is the cookie that
  // each pass must carry.
  msgmgr::MsgUpdateTask task(7, ToUpdate({9, 3, 5}).get(), 1);
  const auto next = [&] {
    ComPtr<IMVData> request = Util::Data::CreateMVData();
    // Type 0 with no ids stands for "no pass left", which keeps the end of the task comparable
    // with an ordinary pass.
    if (!task.FillNextPass(request.get())) return std::pair<INT, std::vector<UINT64>>{0, {}};
    EXPECT_EQ(request->Value(CmdKey::kCookie), 7u);
    return std::pair{request->Value(Key<INT>(u"nUpdateType")), PassIds(request.get())};
  };
  using Pass = std::pair<INT, std::vector<UINT64>>;
  EXPECT_EQ(next(), (Pass{1, {3, 5, 9}}));
  // 3 wants music and video, 5 wants nothing more, and 9 was not answered, so the next pass is for
  // the base fields of 9.
  EXPECT_TRUE(task.ProcessUpdateReply(msgmgr::UpdateKind::kBase, Records({{3, 0x18}, {5, 0}}).get()));
  EXPECT_EQ(next(), (Pass{1, {9}}));
  EXPECT_TRUE(task.ProcessUpdateReply(msgmgr::UpdateKind::kBase, Records({{9, 0x10}}).get()));
  EXPECT_EQ(next(), (Pass{2, {3, 9}}));
  // Only 9 got its music, so the music pass is repeated for 3 before any video is asked for.
  EXPECT_TRUE(task.ProcessUpdateReply(msgmgr::UpdateKind::kMusic, Records({{9, 0}}).get()));
  EXPECT_EQ(next(), (Pass{2, {3}}));
  // Records of messages the pass did not want move nothing: asking again would never end.
  EXPECT_FALSE(task.ProcessUpdateReply(msgmgr::UpdateKind::kMusic, Records({{9, 0}, {42, 0}}).get()));
  // The content byte 0 in a music record does not cancel the video that the base record of 3
  // announced.
  EXPECT_TRUE(task.ProcessUpdateReply(msgmgr::UpdateKind::kMusic, Records({{3, 0}}).get()));
  EXPECT_EQ(next(), (Pass{3, {3}}));
  EXPECT_TRUE(task.ProcessUpdateReply(msgmgr::UpdateKind::kVideo, Records({{3, 0}}).get()));
  EXPECT_TRUE(task.done());
  EXPECT_EQ(next(), (Pass{0, {}}));
}

TEST_F(MsgContentsTest, ATimeOutInALaterPassAnswersMinus5WithWhatCameBefore) {
  // The zero delay is spent on the base pass and lets it through at once, so the silence falls on
  // the music pass that follows.
  world_.server().controls().Add({0x165, MsgSub::kContents, server::ControlAction::kDelay, 0});
  world_.server().controls().Add({0x165, MsgSub::kContents, server::ControlAction::kSilent});
  ASSERT_EQ(mgr_->UpdateMsg(ToUpdate({media_id_}).get(), Sink().get(), 1, Util::Data::CreateMVData().get()), S_OK);
  world_.Settle();
  world_.Advance(31s);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_TIMEOUT);
  // The record from the base pass is handed over although its music never came.
  EXPECT_EQ(RecordsOf(log_[0].data.get(), MsgMgrKey::kUpdateMsgInfo).size(), 1u);
  // A scene was passed in, but the answer to a time-out does not carry it.
  EXPECT_FALSE(log_[0].data->HasField(MsgMgrKey::kScene.name));

  // A refusal ends the fetch at once, with nothing.
  world_.server().controls().Add({0x165, MsgSub::kContents, server::ControlAction::kRefuse, 1});
  ASSERT_EQ(mgr_->UpdateMsg(ToUpdate({media_id_}).get(), Sink().get(), 1, nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  // As with a refused publish, the callback reports success because a reply did come; the empty
  // list shows that it brought no messages.
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_TRUE(RecordsOf(log_[1].data.get(), MsgMgrKey::kUpdateMsgInfo).empty());

  EXPECT_EQ(mgr_->UpdateMsg(Util::Data::CreateMVArray().get(), Sink().get(), 1, nullptr), E_FAIL);
  ComPtr<IMVArray> many = Util::Data::CreateMVArray();
  // One id more than the limit, all of them different, so dropping duplicates could not bring the
  // list back under it.
  for (UINT64 i = 1; i <= kMaxUpdateMsgs + 1; ++i) ToUpdate({i})->AppendTo(many.get());
  EXPECT_EQ(mgr_->UpdateMsg(many.get(), Sink().get(), 1, nullptr), E_FAIL);
}

}  // namespace
}  // namespace subcmd_test
