// Full-text searches sent by the search codec and answered by the server over real message tables.

#include <gtest/gtest.h>

#include <functional>

#include "discover/api/search_codec.h"
#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

// Sends searches through the codec and compares the decoded replies with messages the tests put in
// the server's tables. Each test adds its rows, then walks a table of cases: a fill callback
// writes the request record, Send passes it on, and Ids unpacks the reply. One sink serves all
// sends of a test, so the reply to case i is log_[i]. Waiting for i + 1 replies before the next
// send keeps cases and log in step.
class CSearchJob final : public CSKCsSubJob<CSearchCodec> {
 public:
  // A template, so that the lambdas and the std::function of the refusal cases both fit.
  template <class Fill>
  HRESULT Send(WORD sub, IMVCallbackKey* callback, Fill&& fill) {
    return SendSubCmd(sub, callback, nullptr, std::forward<Fill>(fill));
  }
};

// One search condition. The id decides how the server reads the bytes, whose numbers are written
// high byte first.
struct Item {
  WORD id;
  MVBuffer value;
};

// Builds a request the server accepts; tests then change single fields. The item array is set even
// when empty, and the paging test relies on that when it appends to it.
void FillSearch(IMVData* r, const std::u16string& keyword, DWORD page, DWORD per_page,
                std::initializer_list<Item> items = {}) {
  r->Set(SearchKey::kKeyword, keyword);
  r->Set(SearchKey::kPageId, page);
  r->Set(SearchKey::kNumPerPage, per_page);
  // These bytes must be present and zero: the last test sets one of them and is refused.
  r->Set(Key<MVBuffer>(u"bufReserveSearch"), MVBuffer(kSearchReserveLong, 0));
  ComPtr<IMVArray> tlvs = Util::Data::CreateMVArray();
  for (const Item& i : items) {
    ComPtr<IMVData> tlv = Util::Data::CreateMVData();
    tlv->Set(Key<WORD>(u"wTLVFieldID"), i.id);
    tlv->Set(Key<MVBuffer>(u"bufTLVValue"), i.value);
    tlvs->Append(tlv);
  }
  r->Set(Key<ComPtr<IMVArray>>(u"arrTLVInfo"), tlvs);
}

// Keeps the reply's order, so comparisons check the ranking as well as the set. A reply without
// the array gives an empty list, but the reply itself must not be null.
std::vector<UINT64> Ids(IMVDataRead* reply) {
  std::vector<UINT64> out;
  ComPtr<IMVArray> ids = reply->Value(SearchKey::kMsgIds);
  for (DWORD i = 0; ids && i < ids->GetCount(); ++i) {
    UINT64 id = 0;
    ids->GetAt(i, &id);
    out.push_back(id);
  }
  return out;
}

using MessageSearchTest = SubCmdTest;

TEST_F(MessageSearchTest, QuotesPercentSignsUnderscoresAndChineseAreSearchedForAsText) {
  const uint64_t percent = AddMessage({.sender_uin = kSelf, .time = 10, .text = QStringLiteral("50% off")});
  // Would match "50%" if the percent sign worked as a wildcard. In the same way "axb" guards the
  // underscore in "a_b".
  AddMessage({.sender_uin = kSelf, .time = 11, .text = QStringLiteral("5000 off")});
  const uint64_t quoted = AddMessage({.sender_uin = kSelf, .time = 12, .text = QStringLiteral("say \"hi\" o'clock")});
  const uint64_t underscore = AddMessage({.sender_uin = kSelf, .time = 13, .text = QStringLiteral("a_b")});
  AddMessage({.sender_uin = kSelf, .time = 14, .text = QStringLiteral("axb")});
  const uint64_t chinese = AddMessage({.sender_uin = kSelf, .time = 15, .text = QStringLiteral("今天中文很好")});
  // The space parts the two characters, so a search that matched them one by one would wrongly
  // return this row.
  AddMessage({.sender_uin = kSelf, .time = 16, .text = QStringLiteral("中 文")});
  // Holds "50%" too, but is private: it must be missing from the results for both "50%" and "%".
  AddMessage({.sender_uin = kSelf, .time = 17, .type = server::kMessagePrivate, .text = QStringLiteral("50% secret")});

  const struct {
    std::u16string keyword;
    std::vector<UINT64> ids;
  } cases[] = {
      {u"50%", {percent}},  {u"\"hi\" o'", {quoted}}, {u"a_b", {underscore}},
      {u"中文", {chinese}}, {u"%", {percent}},        {u"nothing", {}},
  };
  CSearchJob job;
  auto key = Sink();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_EQ(job.Send(SearchSub::kFullText, key.get(), [&](IMVData* r) { FillSearch(r, cases[i].keyword, 1, 10); }),
              S_OK);
    ASSERT_TRUE(Heard(i + 1));
    ASSERT_EQ(log_[i].result, CALLBACK_RESULT_SUCCEED) << i;
    EXPECT_EQ(Ids(log_[i].data.get()), cases[i].ids) << i;
    EXPECT_EQ(log_[i].data->Value(SearchKey::kTotal), cases[i].ids.size()) << i;
  }
  // Index 3 is the Chinese keyword's case, so reordering the table breaks this line.
  EXPECT_EQ(log_[3].data->Value(SearchKey::kParticiple), u"中文");
}

TEST_F(MessageSearchTest, PagesTotalsAndConditionItemsNarrowTheSearch) {
  AddAccount(10002, QStringLiteral("ben"), QStringLiteral("Ben"));
  std::vector<uint64_t> mine;
  // Times run from 1 to 23, so mine[n] has time n + 1. Ben's message at 100 is the newest of all.
  for (uint32_t t = 1; t <= 23; ++t)
    mine.push_back(AddMessage({.sender_uin = kSelf, .time = t, .text = QStringLiteral("tea %1").arg(t)}));
  const uint64_t bens = AddMessage({.sender_uin = 10002, .time = 100, .text = QStringLiteral("tea too")});

  CSearchJob job;
  auto key = Sink();
  // The last four bytes are 0x2712, which is 10002, Ben's uin.
  const MVBuffer of_ben = {0, 1, 0, 0, 0x27, 0x12};
  // 0x2711 is 10001, the uin whose messages this item must leave.
  const MVBuffer own = {0, 0, 0x27, 0x11};
  // Two four-byte times, 5 and 7, both included: times 5, 6 and 7 are mine[4] to mine[6].
  const MVBuffer times_5_to_7 = {0, 0, 0, 5, 0, 0, 0, 7};
  const MVBuffer stamp = {0x5B, 0xC0, 0, 0, 0, 0, 0, 1};
  const struct {
    const char* what;
    DWORD page;
    std::vector<Item> items;
    // Counts all matches, not those on the page: 23 and Ben's one make 24. At 10 a page, the third
    // page has 24 - 20 = 4 left.
    DWORD total;
    std::vector<UINT64> ids;
  } cases[] = {
      {"first page, newest first",
       1,
       {},
       24,
       {bens, mine[22], mine[21], mine[20], mine[19], mine[18], mine[17], mine[16], mine[15], mine[14]}},
      {"last page", 3, {}, 24, {mine[3], mine[2], mine[1], mine[0]}},
      {"another user's", 1, {{3, of_ben}, {9, stamp}}, 1, {bens}},
      {"own, in a time range",
       1,
       {{1, times_5_to_7}, {4, own}, {11, {0, 0}}, {9, stamp}},
       3,
       {mine[6], mine[5], mine[4]}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_EQ(job.Send(SearchSub::kFullText, key.get(),
                       [&](IMVData* r) {
                         // The case's items are in a vector, which cannot be passed as an
                         // initializer_list, so they are appended afterwards. This works because
                         // Value hands back the array the request holds, not a copy.
                         FillSearch(r, u"tea", cases[i].page, 10, {});
                         ComPtr<IMVArray> tlvs = r->Value(Key<ComPtr<IMVArray>>(u"arrTLVInfo"));
                         for (const Item& it : cases[i].items) {
                           ComPtr<IMVData> tlv = Util::Data::CreateMVData();
                           tlv->Set(Key<WORD>(u"wTLVFieldID"), it.id);
                           tlv->Set(Key<MVBuffer>(u"bufTLVValue"), it.value);
                           tlvs->Append(tlv);
                         }
                       }),
              S_OK);
    ASSERT_TRUE(Heard(i + 1)) << cases[i].what;
    ASSERT_EQ(log_[i].result, CALLBACK_RESULT_SUCCEED) << cases[i].what;
    EXPECT_EQ(log_[i].data->Value(SearchKey::kTotal), cases[i].total) << cases[i].what;
    EXPECT_EQ(Ids(log_[i].data.get()), cases[i].ids) << cases[i].what;
  }
}

TEST_F(MessageSearchTest, KindsOfContentAndOriginalsNarrowTheSearchAndTopicsNearTheWordsComeWithIt) {
  const uint64_t picture =
      AddMessage({.sender_uin = kSelf, .time = 1, .content_type = 0x04, .text = QStringLiteral("garden a")});
  const uint64_t video =
      AddMessage({.sender_uin = kSelf, .time = 2, .content_type = 0x08, .text = QStringLiteral("garden b")});
  const uint64_t rebroadcast =
      AddMessage({.sender_uin = kSelf, .time = 3, .type = 2, .text = QStringLiteral("garden c")});
  // For "garden", topic 3 has 500 followers but equals the keyword, and topic 5 has 900 but lacks
  // the word. That leaves 100, 50 and 10 followers, in that order.
  Exec(
      "INSERT INTO topics (id, text, followers) VALUES (1, 'garden week', 100), (2, 'garden tools', 50), "
      "(3, 'garden', 500), (4, 'roof garden', 10), (5, 'kitchen', 900)");
  CSearchJob job;
  auto key = Sink();
  const struct {
    const char* what;
    BYTE content;
    // 0 leaves the kind open, as the first case shows. 1 drops the rebroadcast, which was added
    // with type 2.
    DWORD msg_type;
    std::vector<UINT64> ids;
  } cases[] = {
      {"all", 0, 0, {rebroadcast, video, picture}},
      {"pictures", 0x04, 0, {picture}},
      {"video", 0x08, 0, {video}},
      {"originals", 0, 1, {video, picture}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_EQ(job.Send(SearchSub::kFullText, key.get(),
                       [&](IMVData* r) {
                         FillSearch(r, u"garden", 1, 10);
                         // A content value of 0 sets no limit; 0x04 and 0x08 each leave the one
                         // message added with that value.
                         r->Set(Key<BYTE>(u"cContentType"), cases[i].content);
                         r->Set(Key<DWORD>(u"dwMsgType"), cases[i].msg_type);
                       }),
              S_OK);
    ASSERT_TRUE(Heard(i + 1)) << cases[i].what;
    ASSERT_EQ(log_[i].result, CALLBACK_RESULT_SUCCEED) << cases[i].what;
    EXPECT_EQ(Ids(log_[i].data.get()), cases[i].ids) << cases[i].what;
    EXPECT_EQ(log_[i].data->Value(SearchKey::kTotalBeforeDup), cases[i].ids.size()) << cases[i].what;
  }
  // The most followed topic holding the words, other than the words themselves, is what may have been meant; the
  // next ones are related searches.
  EXPECT_EQ(log_[0].data->Value(SearchKey::kQc), u"garden week");
  ComPtr<IMVArray> related = log_[0].data->Value(SearchKey::kRelated);
  ASSERT_TRUE(related);
  // Three topics qualify and the first went to kQc, so two remain.
  ASSERT_EQ(related->GetCount(), 2u);
  std::u16string first, second;
  related->GetAt(0, &first);
  related->GetAt(1, &second);
  EXPECT_EQ(first, u"garden tools");
  EXPECT_EQ(second, u"roof garden");
}

TEST_F(MessageSearchTest, AMisplacedByteOrAnOutOfRangeRequestIsRefused) {
  // Matches the keyword of every case below, so an empty result comes from the refusal and not
  // from a lack of messages.
  AddMessage({.sender_uin = kSelf, .time = 1, .text = QStringLiteral("tea")});
  CSearchJob job;
  auto key = Sink();
  const struct {
    const char* what;
    // Each callback spoils one thing in a request that would otherwise be accepted, so a failure
    // points to that one rule.
    std::function<void(IMVData*)> fill;
  } cases[] = {
      {"a time item one byte short",
       [](IMVData* r) {
         // Seven bytes, where two four-byte times need eight.
         FillSearch(r, u"tea", 1, 10, {{1, {0, 0, 0, 5, 0, 0, 7}}});
       }},
      {"a reversed time range",
       [](IMVData* r) {
         // Right in length, but it runs from 9 back to 7, so only a check of the values can refuse
         // it.
         FillSearch(r, u"tea", 1, 10, {{1, {0, 0, 0, 9, 0, 0, 0, 7}}});
       }},
      {"an unknown item",
       [](IMVData* r) {
         FillSearch(r, u"tea", 1, 10, {{77, {0}}});
       }},
      {"a reserve that is not zeros",
       [](IMVData* r) {
         FillSearch(r, u"tea", 1, 10);
         // Keeps the full length and changes a single byte, so the refusal is due to the content
         // and not to the size.
         MVBuffer reserve(kSearchReserveLong, 0);
         reserve[29] = 1;
         r->Set(Key<MVBuffer>(u"bufReserveSearch"), reserve);
       }},
      {"page 0", [](IMVData* r) { FillSearch(r, u"tea", 0, 10); }},
      {"51 a page", [](IMVData* r) { FillSearch(r, u"tea", 1, 51); }},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Sending still succeeds; the refusal arrives later, through the callback.
    ASSERT_EQ(job.Send(SearchSub::kFullText, key.get(), cases[i].fill), S_OK);
    ASSERT_TRUE(Heard(i + 1)) << cases[i].what;
    EXPECT_EQ(log_[i].result, CALLBACK_RESULT_FAILED) << cases[i].what;
    // Even a failed callback must carry a data record here, since Ids reads from it without a null
    // check.
    EXPECT_TRUE(Ids(log_[i].data.get()).empty()) << cases[i].what;
  }
}

}  // namespace
}  // namespace subcmd_test
