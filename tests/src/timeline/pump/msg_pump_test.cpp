// The pump against the server: batches of fifteen, raw then ready records with their senders and text items,
// failures of both stages (and none for a message asked for twice); and the text rules of the ready stage on small
// records.

#include <gtest/gtest.h>

#include "data/api/msg_query.h"
#include "platform/corekit/mv_msg_pack.h"
#include "src/timeline/pump_fixture.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/pump/msg_text_info.h"

namespace timeline_test {
namespace {

using subcmd_test::kSelf;

class MsgPumpTest : public PumpTest {
 protected:
  // Adds up ready and failed ids over all ready events heard so far, so n is a running total and
  // not a count since the last call. Ids that fail in the raw stage do not reach this sum.
  bool ReadyCovers(std::size_t n) {
    return world_.RunUntil([&] {
      std::size_t seen = 0;
      for (const auto& e : pump_events_->ready) seen += e.ids.size() + e.failed.size();
      return seen >= n;
    });
  }
  ComPtr<ISkribMsgPump> pump_ = GetMsgPumpMgr();
};

TEST_F(MsgPumpTest, FortyIdsGoInBatchesOfFifteenAndComeBackReady) {
  std::vector<uint32_t> times;
  for (uint32_t t = 1000; t < 1040; ++t) times.push_back(t);
  const std::vector<UINT64> ids = PostAt(times);
  ASSERT_TRUE(pump_);
  EXPECT_EQ(pump_->UpdateMsg(IdRecords(ids).get(), FALSE, 0, nullptr), S_OK);
  ASSERT_TRUE(ReadyCovers(40));
  std::vector<std::size_t> batches;
  // There is one raw event per batch, so 40 ids show as 15, 15 and 10.
  for (const auto& e : pump_events_->raw) batches.push_back(e.ids.size());
  EXPECT_EQ(batches, (std::vector<std::size_t>{15, 15, 10}));
  std::size_t ready = 0;
  for (const auto& e : pump_events_->ready) {
    EXPECT_TRUE(e.failed.empty());
    for (const auto& rec : e.records) {
      ++ready;
      EXPECT_EQ(rec->Value(ReadyKey::kNick), u"Bob");
      EXPECT_EQ(rec->Value(ReadyKey::kId), u"bob");
      ComPtr<IMVArray> items = rec->Value(ReadyKey::kTextInfo);
      ASSERT_TRUE(items && items->GetCount() == 1);
      ComPtr<IMVData> item;
      items->GetAt(0, &item);
      EXPECT_EQ(item->Value(TextItemKey::kText), u"hello");
      EXPECT_TRUE(UtilSkrib::Msg::HasThisMsg(rec->Value(MsgRecKey::kTweetId)));
    }
  }
  EXPECT_EQ(ready, 40u);
  EXPECT_EQ(pump_->UpdateMsg(nullptr, FALSE, 0, nullptr), E_INVALIDARG);
}

TEST_F(MsgPumpTest, MissingMessagesFailRawAndSendersWithoutAccountFailReady) {
  // Three fates in one batch: a message with a known sender, one whose sender has no account, and
  // an id that was never posted.
  const UINT64 fine = Post(100);
  const UINT64 stranger = Post(101, QStringLiteral("who"), kNoAccount);
  const UINT64 missing = 987654321;
  pump_->UpdateMsg(IdRecords({fine, missing, stranger}).get(), FALSE, 0, nullptr);
  // Two and not three: the missing id ends in the raw stage, so waiting for a third would run out.
  ASSERT_TRUE(ReadyCovers(2));
  ASSERT_EQ(pump_events_->raw.size(), 1u);
  // The stranger's body is found, so it passes the raw stage; it fails when the sender is looked
  // up, and then is not put in the store.
  EXPECT_EQ(pump_events_->raw[0].ids, (std::vector<UINT64>{fine, stranger}));
  EXPECT_EQ(pump_events_->raw[0].failed, std::vector<UINT64>{missing});
  ASSERT_EQ(pump_events_->ready.size(), 1u);
  EXPECT_EQ(pump_events_->ready[0].ids, std::vector<UINT64>{fine});
  EXPECT_EQ(pump_events_->ready[0].failed, std::vector<UINT64>{stranger});
  EXPECT_FALSE(UtilSkrib::Msg::HasThisMsg(stranger));

  // A message asked for twice in one batch comes once, and has not failed.
  pump_events_->raw.clear();
  pump_->UpdateMsg(IdRecords({fine, fine}).get(), FALSE, 0, nullptr);
  // raw was emptied above, so a non-empty list means the event of this request.
  ASSERT_TRUE(world_.RunUntil([&] { return !pump_events_->raw.empty(); }));
  EXPECT_EQ(pump_events_->raw[0].ids, std::vector<UINT64>{fine});
  EXPECT_TRUE(pump_events_->raw[0].failed.empty());
}

TEST_F(MsgPumpTest, MentionsOfKnownAccountsCarryTheAccountAndOthersStayText) {
  const UINT64 id = Post(100, QStringLiteral("hi @carol and @nobody"));
  pump_->UpdateMsg(IdRecords({id}).get(), FALSE, 0, nullptr);
  ASSERT_TRUE(ReadyCovers(1));
  ASSERT_EQ(pump_events_->ready.back().records.size(), 1u);
  ComPtr<IMVArray> items = pump_events_->ready.back().records[0]->Value(ReadyKey::kTextInfo);
  std::vector<std::pair<BYTE, std::u16string>> seen;
  ComPtr<IMVData> carol;
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    items->GetAt(i, &item);
    seen.emplace_back(item->Value(TextItemKey::kType), item->Value(TextItemKey::kText));
    if (item->Value(TextItemKey::kType) == kTextItemMention) carol = item;
  }
  // The mention drops its @ and carries the account's fields, while @nobody keeps its @ and stands
  // as a plain item of its own, not joined to the " and " before it.
  EXPECT_EQ(seen, (std::vector<std::pair<BYTE, std::u16string>>{{kTextItemPlain, u"hi "},
                                                                {kTextItemMention, u"carol"},
                                                                {kTextItemPlain, u" and "},
                                                                {kTextItemPlain, u"@nobody"}}));
  ASSERT_TRUE(carol);
  EXPECT_EQ(carol->Value(TextItemKey::kNick), u"Carol");
  EXPECT_EQ(carol->Value(TextItemKey::kId), u"carol");
  EXPECT_EQ(carol->Value(TextItemKey::kUin), kCarol);
}

// Runs of \r and \n count as one break. In the first case the leading run and the last \n vanish
// and \r\r becomes a single \n; text made of breaks alone ends up empty. The helper edits the
// string in place.
TEST(MsgTextInfoTest, LineBreaksShrinkToSingleLineFeedsInside) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"\r\n\r\nfirst\r\rsecond\n", u"first\nsecond"},
      {u"a\n\n\nb", u"a\nb"},
      {u"\n\n", u""},
      {u"plain", u"plain"},
  };
  for (const Case& c : cases) {
    std::u16string text = c.in;
    CMsgTextInfoHelper::NormalizeLineBreaks(text);
    EXPECT_EQ(text, c.out);
  }
}

TEST_F(MsgPumpTest, APraiseLosesItsMarkerUpToTheBars) {
  // Type 13 loses /Praise at the very start and keeps what follows, bars included. The marker
  // further in, or in a message of type 1, stays as it is.
  struct Case {
    BYTE type;
    std::u16string text, shown;
  } cases[] = {
      {13, u"/Praise||nice one", u"||nice one"},
      {13, u"/Praise well done", u" well done"},
      {13, u"so /Praise", u"so /Praise"},
      {1, u"/Praise||kept", u"/Praise||kept"},
  };
  for (const Case& c : cases) {
    ComPtr<IMVData> msg = Util::Data::CreateMVData();
    // The id doubles as the key under which entries is read below, so the two fives must agree.
    msg->Set(MsgRecKey::kTweetId, UINT64{5});
    msg->Set(MsgRecKey::kType, c.type);
    ComPtr<IMVMsgPack> pack = Util::Msg::CreateMsgPack();
    ComPtr<IMVMsgElement> element;
    pack->AddElement(kMsgElementText, element.Put());
    ComPtr<IMVMsgTextElement> text;
    element->QueryInterface(IMVMsgTextElement::kIid, text.PutVoid());
    text->SetText(c.text);
    msg->SetObject(MsgRecKey::kMsgPack, pack.get());
    ComPtr<IMVArray> msgs = Util::Data::CreateMVArray();
    msgs->Append(msg);
    SenderUins senders;
    MsgIdsBySender by_sender;
    MentionIds mentions;
    ReadyEntries entries;
    // Called directly with empty containers, without going through the pump: the text rules need
    // just the record and its pack.
    CMsgTextInfoHelper::BuildMsgTextInfo(msgs.get(), senders, by_sender, mentions, entries);
    std::u16string joined;
    ComPtr<IMVArray> items = entries[5].arrTextInfo;
    for (DWORD i = 0; i < items->GetCount(); ++i) {
      ComPtr<IMVData> item;
      items->GetAt(i, &item);
      // The items are joined because the cases check the text shown, not how it is cut into items.
      joined += item->Value(TextItemKey::kText);
    }
    EXPECT_EQ(joined, c.shown) << static_cast<int>(c.type);
    EXPECT_EQ(by_sender.count(0), 1u);  // filed under uin 0 without a sender
  }
}

}  // namespace
}  // namespace timeline_test
