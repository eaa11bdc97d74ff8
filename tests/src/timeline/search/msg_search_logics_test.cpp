// The message searches over a stand-in search manager (the page of ids the server found) and the real pump and
// server: full-text result pages turned into records 15 at a time, and a user page's search with and without
// words.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/api/service.h"
#include "discover/api/search_mgr.h"
#include "src/timeline/pump_fixture.h"
#include "timeline/api/full_context_search_logic_mgr.h"
#include "timeline/api/page_msg_search_logic.h"
#include "timeline/api/paged_page_logic_keys.h"
#include "timeline/ids/id_request_keys.h"
#include "zimo/core/host_core.h"

namespace timeline_test {
namespace {

using subcmd_test::kSelf;
namespace IdReqKey = ids::IdReqKey;

// Runs the full-text search and the user page's search against a fake search manager, while
// messages, bodies and id lists go through the pump and the server. A test starts a search,
// answers it by hand with Answer, then waits in Answered or Replied, which run the loop until the
// n-th answer is there and return its message ids greatest first. Answers pile up in key_ and
// reply_ for the whole test, so n counts from the start of the test and not from the latest
// search.
constexpr WORD kUserIds = 0xf105;

// The search manager as far as the message searches use it: each full-text search waits until the test answers it.
class CSearches final : public Service<ISkribSearchMgr> {
 public:
  // One search as it was asked. It holds its own references to the options and the key, so a test
  // can read the options and answer long after the call has returned.
  struct Asked {
    std::u16string words;
    DWORD page;
    ComPtr<IMVData> options;
    ComPtr<IMVCallbackKey> key;
  };
  HRESULT FullContextSearch(BSTR words, DWORD page, IMVData* options, IMVCallbackKey* key, DWORD*) override {
    // Refusing comes before recording, so a refused search leaves no entry that a later Answer
    // would take for an open one.
    if (refuse) return E_FAIL;
    // A string cannot be built from a null pointer, so null words are recorded as empty ones.
    asked.push_back({words ? words : u"", page, ComPtr<IMVData>(options), ComPtr<IMVCallbackKey>(key)});
    return S_OK;
  }
  /// Answers the oldest open search with `ids` as the server found them.
  void Answer(const std::vector<UINT64>& ids, DWORD total = 0, const std::u16string& qc = u"") {
    // Answers go out strictly in the order of asking. A search that the logic has dropped still
    // holds its place and must be answered before the one after it.
    ASSERT_LT(answered, asked.size());
    ComPtr<IMVData> reply = Util::Data::CreateMVData(), result = Util::Data::CreateMVData();
    ComPtr<IMVArray> found = Util::Data::CreateMVArray(), related = Util::Data::CreateMVArray();
    // The ids go out just as given, zeros and duplicates included, because cleaning them up is the
    // job of the logic under test.
    for (UINT64 id : ids) found->Append(id);
    related->Append(std::u16string(u"related"));
    reply->Set(Key<ComPtr<IMVArray>>(u"arrSearchddwId"), found);
    reply->Set(Key<ComPtr<IMVArray>>(u"arrRelatedSearchList"), related);
    reply->Set(Key<DWORD>(u"dwSearchTotalNum"), total);
    // An empty `qc` leaves the field out altogether instead of sending an empty text.
    if (!qc.empty()) reply->Set(Key<std::u16string>(u"strQC"), qc);
    result->Set(SearchResultKey::kReplyData, reply);
    // The index moves on before the callback runs, so a search started from inside the callback is
    // queued as a later one and gets the next Answer.
    asked[answered++].key->OnCallback(CALLBACK_RESULT_SUCCEED, 0, result.get());
  }
  std::vector<Asked> asked;
  // Index of the oldest open search, never above asked.size(). Answered entries stay in the list,
  // so tests can address a search by its position.
  std::size_t answered = 0;
  bool refuse = false;

  // The rest of the interface only makes the class concrete. A call to one of these gets
  // E_NOTIMPL, not a success that would hide it.
  HRESULT AdvancedSearchUserByName(BSTR, DWORD, DWORD, IMVData*, IMVCallbackKey*, DWORD*) override { return E_NOTIMPL; }
  HRESULT FuzzySearchTopic(BSTR, DWORD, IMVCallbackKey*, IMVData*) override { return E_NOTIMPL; }
  HRESULT HotTopicBroadcastCount(BSTR, DWORD, IMVData*, IMVCallbackKey*, DWORD*) override { return E_NOTIMPL; }
  HRESULT SmartSearchForSchoolAndCompany(BSTR, WORD, DWORD, DWORD, IMVCallbackKey*, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT SmartSearchPrompt(BSTR, WORD, DWORD, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT AddUserRecords(IMVArray*, WORD, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT DeleteUserRecords(IMVArray*, WORD, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT ClearUserRecords(WORD, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT SetUserRecordPositions(WORD, WORD, WORD, IUnknown*) override { return E_NOTIMPL; }
  HRESULT FetchUserRecords(WORD, WORD, WORD, IUnknown*) override { return E_NOTIMPL; }
  HRESULT QueryUserRecords(WORD, IMVArray*, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT TagAggregateSearch(BSTR, DWORD, WORD, BYTE, IMVCallbackKey*, IMVData*) override { return E_NOTIMPL; }
};

// Keeps each answer with its result code, failures too, so that Answered can check the code and a
// test can count answers that should not have come.
class CKeyAnswers final : public com::Object<IMVCallbackKey> {
 public:
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData* data) override {
    answers.push_back({result, ComPtr<IMVData>(data)});
    return S_OK;
  }
  std::vector<CReplyLog::Answer> answers;
};

// Sorting through reverse iterators puts the greatest id first. Duplicates stay in, so a message
// delivered twice still fails a comparison.
std::vector<UINT64> Newest(std::vector<UINT64> ids) {
  std::sort(ids.rbegin(), ids.rend());
  return ids;
}

class MsgSearchTest : public PumpTest {
 protected:
  // The manager has to be registered here: the derived fixtures create their logic_ in member
  // initializers, which run after this constructor. The factory hands out the same object each
  // time, the one the tests answer through.
  MsgSearchTest() {
    ComPtr<CSearches> searches = searches_;
    world_.host().core()->AddHostService(
        ISkribSearchMgr::kIid, [searches] { return ComPtr<IUnknown>(static_cast<ISkribSearchMgr*>(searches.get())); });
  }
  // Posts `n` messages with rising times and returns their ids greatest first. Messages(4, kCarol,
  // 2000) uses the times 2000 to 2003.
  std::vector<UINT64> Messages(std::size_t n, uint32_t sender = kBob, uint32_t time = 1000) {
    std::vector<UINT64> out;
    for (std::size_t i = 0; i < n; ++i)
      out.push_back(Post(time + static_cast<uint32_t>(i), QStringLiteral("m"), sender));
    return Newest(out);
  }
  /// Waits for the next answer of `key` and gives the ids of its messages, greatest first.
  std::vector<UINT64> Answered(CKeyAnswers& key, std::size_t n) {
    // A function that returns a value cannot use ASSERT, so a timeout is noted here and the size
    // check below keeps the index within the list.
    EXPECT_TRUE(world_.RunUntil([&] { return key.answers.size() >= n; }));
    // Lets work still under way finish, so that a surplus answer is already in the list when a
    // test counts.
    world_.Settle();
    if (key.answers.size() < n) return {};
    EXPECT_EQ(key.answers[n - 1].result, CALLBACK_RESULT_SUCCEED);
    return Newest(TweetIds(RecordsOf(key.answers[n - 1].data.get(), FullSearchKey::kMsgs)));
  }
  // The counterpart of Answered for the user page's reply. It does not check the result code, so a
  // reply with any result counts towards `n`.
  std::vector<UINT64> Replied(std::size_t n) {
    EXPECT_TRUE(world_.RunUntil([&] { return reply_->answers.size() >= n; }));
    world_.Settle();
    if (reply_->answers.size() < n) return {};
    return Newest(TweetIds(RecordsOf(reply_->answers[n - 1].data.get(), PagedKey::kMsgList)));
  }

  ComPtr<CSearches> searches_ = com::Make<CSearches>();
  ComPtr<CKeyAnswers> key_ = com::Make<CKeyAnswers>();
  ComPtr<CReplyLog> reply_ = com::Make<CReplyLog>();
};

// ---- full-text search ----

class FullContextSearchTest : public MsgSearchTest {
 protected:
  // `now` is filled on failure too, which lets a test tell an empty array from none. S_FALSE means
  // that the answer will come through the key, S_OK that the records are already in the array.
  HRESULT Search(const std::u16string& words, DWORD page, BOOL fresh = FALSE, ComPtr<IMVArray>* now = nullptr) {
    ComPtr<IMVArray> out;
    CMVBSTR text(words);
    const HRESULT hr = logic_->Search(text.get(), page, out.Put(), key_.get(), nullptr, fresh);
    if (now) *now = out;
    return hr;
  }
  ComPtr<ISkribFullContextSearchLogicMgr> logic_ = world_.Service<ISkribFullContextSearchLogicMgr>();
};

TEST_F(FullContextSearchTest, APageOfIdsIsFetchedGreatestFirstEachOnceWithoutZeros) {
  ASSERT_TRUE(logic_);
  const std::vector<UINT64> m = Messages(3);  // m[0] the greatest
  ASSERT_EQ(Search(u"cats", 1), S_FALSE);
  ASSERT_EQ(searches_->asked.size(), 1u);
  EXPECT_EQ(searches_->asked[0].words, u"cats");
  EXPECT_EQ(searches_->asked[0].options->Value(SearchCondKey::kResultType), DWORD{6});
  // Five ids out of order, with one zero and m[0] twice, must shrink to the three messages.
  searches_->Answer({m[2], m[0], 0, m[0], m[1]}, 40, u"cat");
  EXPECT_EQ(Answered(*key_, 1), m);
  EXPECT_EQ(Sent(0xf102), 1) << "one fetch for the page";
  IMVData* answer = key_->answers[0].data.get();
  EXPECT_EQ(answer->Value(FullSearchKey::kQc), u"cat");
  EXPECT_EQ(RecordsOf(answer, FullSearchKey::kRelated).size(), 0u) << "texts, not records";
  EXPECT_TRUE(answer->HasField(u"arrRelatedSearchList", MVT_ARRAY));
  DWORD total = 0;
  // The total is the server's figure, 40, not the number of ids received, and it is kept by words:
  // "dogs" was never searched and has none.
  EXPECT_EQ(logic_->GetSearchTotalNum(CMVBSTR(u"cats").get(), &total), S_OK);
  EXPECT_EQ(total, 40u);
  EXPECT_EQ(logic_->GetSearchTotalNum(CMVBSTR(u"dogs").get(), &total), E_FAIL);
}

TEST_F(FullContextSearchTest, IdsLeftFromAPageComeFirstAndHeldOnesAtOnce) {
  // Twenty ids make one full batch of 15 and a rest of 5.
  const std::vector<UINT64> m = Messages(20);
  ASSERT_EQ(Search(u"cats", 1), S_FALSE);
  searches_->Answer(m);
  EXPECT_EQ(Answered(*key_, 1), std::vector<UINT64>(m.begin(), m.begin() + 15));
  // The ids are at hand but their bodies are not, so this still answers through the key.
  ASSERT_EQ(Search(u"cats", 2), S_FALSE);
  EXPECT_EQ(Answered(*key_, 2), std::vector<UINT64>(m.begin() + 15, m.end()));
  EXPECT_EQ(searches_->asked.size(), 1u) << "the rest of the first page needs no server";
  // Nothing is left over now, so the server is asked. The caller's page number goes out unchanged,
  // although page 2 was never asked for.
  ASSERT_EQ(Search(u"cats", 3), S_FALSE);
  ASSERT_EQ(searches_->asked.size(), 2u);
  EXPECT_EQ(searches_->asked[1].page, 3u);

  // Other words over the same messages, all held by now: the rest comes at once, without the key.
  ASSERT_EQ(Search(u"kittens", 1), S_FALSE);
  searches_->Answer({});  // the open "cats" page: nothing found
  // An empty result page is an answer as well: the key hears success with no messages.
  EXPECT_TRUE(Answered(*key_, 3).empty());
  searches_->Answer(m);
  EXPECT_EQ(Answered(*key_, 4), std::vector<UINT64>(m.begin(), m.begin() + 15));
  ComPtr<IMVArray> now;
  EXPECT_EQ(Search(u"kittens", 2, FALSE, &now), S_OK);
  EXPECT_EQ(Newest(TweetIds(now.get())), std::vector<UINT64>(m.begin() + 15, m.end()));
  world_.Settle();
  // The records handed over at once must not arrive a second time through the key.
  EXPECT_EQ(key_->answers.size(), 4u);
}

TEST_F(FullContextSearchTest, AFreshSearchWhileOneRunsDropsItAndARefusalEndsAtOnce) {
  const std::vector<UINT64> m = Messages(2);
  ASSERT_EQ(Search(u"cats", 1), S_FALSE);
  EXPECT_EQ(Search(u"cats", 1), E_FAIL) << "busy";
  ASSERT_EQ(Search(u"cats", 1, TRUE), S_FALSE);
  // Two searches stand in the list, the dropped one first, so two answers are needed to reach the
  // live one.
  searches_->Answer(m);  // to the dropped search: nobody hears
  searches_->Answer(m);
  EXPECT_EQ(Answered(*key_, 1), m);
  world_.Settle();
  EXPECT_EQ(key_->answers.size(), 1u);

  searches_->refuse = true;
  ComPtr<IMVArray> now;
  EXPECT_EQ(Search(u"dogs", 1, FALSE, &now), E_FAIL);
  // A refusal still gives the caller an array, an empty one.
  ASSERT_TRUE(now);
  EXPECT_EQ(now->GetCount(), 0u);
  // The manager is still refusing, so E_INVALIDARG instead of E_FAIL shows that the missing array
  // is noticed before anything is asked.
  EXPECT_EQ(logic_->Search(CMVBSTR(u"dogs").get(), 1, nullptr, key_.get(), nullptr, FALSE), E_INVALIDARG);
}

// ---- a user page's search ----

class PageSearchTest : public MsgSearchTest {
 protected:
  HRESULT SearchMsg(const std::u16string& words, const std::u16string& type) {
    ComPtr<IMVData> info = Util::Data::CreateMVData();
    info->Set(PageSearchKey::kWords, words);
    info->Set(PageSearchKey::kType, type);
    return logic_->SearchMsg(info.get(), reply_.get());
  }
  ComPtr<ISkribPageMsgSearchLogic> logic_ = world_.Create<ISkribPageMsgSearchLogic>(kPageMsgSearchLogicClsid);
};

TEST_F(PageSearchTest, WithoutWordsTheUsersListOfTheKindComesFifteenAtATime) {
  ASSERT_TRUE(logic_);
  // One id list holds up to 70 ids, so 75 messages leave 5 for a second request.
  const std::vector<UINT64> m = Messages(75);
  logic_->SetUin(kBob);
  ASSERT_EQ(SearchMsg(u"", u"PicMsg"), S_OK);
  ASSERT_EQ(Requests(kUserIds).size(), 1u);
  IMVData* first = Requests(kUserIds)[0].get();
  EXPECT_EQ(first->Value(IdReqKey::kType), DWORD{59});
  EXPECT_EQ(first->Value(IdReqKey::kContentType), BYTE{4});
  EXPECT_EQ(first->Value(IdReqKey::kReqNum), WORD{70});
  EXPECT_EQ(first->Value(Key<BYTE>(u"cQueryIdStatus")), BYTE{4});
  // This reply has to be waited for, or it would be taken for the second one below.
  Replied(1);  // Bob's messages have no pictures

  ASSERT_EQ(SearchMsg(u"", u"AllMsg"), S_OK);
  std::vector<UINT64> shown = Replied(2);
  // The search itself showed 15. These four calls bring 15, 15, 15 and 10, which uses up the 70
  // ids without another request.
  for (int i = 0; i < 4; ++i) {
    const std::size_t n = reply_->answers.size();
    ASSERT_TRUE(SUCCEEDED(logic_->GetNormalMsg(0)));
    const std::vector<UINT64> more = Replied(n + 1);
    shown.insert(shown.end(), more.begin(), more.end());
  }
  EXPECT_EQ(shown, std::vector<UINT64>(m.begin(), m.begin() + 70));
  EXPECT_EQ(Requests(kUserIds).size(), 2u);
  ASSERT_EQ(logic_->GetNormalMsg(0), S_OK);
  ASSERT_EQ(Requests(kUserIds).size(), 3u);
  IMVData* older = Requests(kUserIds)[2].get();
  EXPECT_EQ(older->Value(IdReqKey::kPageFlag), BYTE{1});
  // The next list continues from the last id shown, the 70th, at index 69.
  EXPECT_EQ(older->Value(Key<UINT64>(u"ddwTweetID")), m[69]);
  EXPECT_EQ(older->Value(Key<BYTE>(u"cQueryIdStatus")), BYTE{0});
  EXPECT_EQ(Replied(reply_->answers.size() + 1), std::vector<UINT64>(m.begin() + 70, m.end()));

  // The own page asks for its own kind of list.
  logic_->SetUin(kSelf);
  ASSERT_EQ(SearchMsg(u"", u"PicMsg"), S_OK);
  EXPECT_EQ(Requests(kUserIds).back()->Value(IdReqKey::kType), DWORD{123});
}

TEST_F(PageSearchTest, AnUnchangedSearchIsSkippedOnlyWhenAllowed) {
  Messages(3);
  logic_->SetUin(kBob);
  ASSERT_EQ(SearchMsg(u"", u"BroadcastMsg"), S_OK);
  EXPECT_EQ(Requests(kUserIds).back()->Value(IdReqKey::kType), DWORD{1});
  EXPECT_EQ(Requests(kUserIds).back()->Value(IdReqKey::kContentType), BYTE{31});
  Replied(1);
  ASSERT_EQ(SearchMsg(u"", u"BroadcastMsg"), S_OK) << "forced by default";
  Replied(2);
  logic_->SetForceSearch(FALSE);
  EXPECT_EQ(SearchMsg(u"", u"BroadcastMsg"), S_FALSE);
  // Three searches but two requests: the skipped one never reached the server.
  EXPECT_EQ(Requests(kUserIds).size(), 2u);
  EXPECT_EQ(logic_->GetNormalMsg(0), E_FAIL) << "the list was dropped and nothing asked";
  EXPECT_EQ(logic_->SearchMsg(nullptr, reply_.get()), E_INVALIDARG);
}

TEST_F(PageSearchTest, ANewSearchDropsTheMessagesOfTheOneStillFetching) {
  // Fifteen of Bob's messages go out with the first reply, which leaves five for GetNormalMsg to
  // fetch.
  Messages(20, kBob);
  const std::vector<UINT64> carols = Messages(4, kCarol, 2000);
  logic_->SetUin(kBob);
  ASSERT_EQ(SearchMsg(u"", u"AllMsg"), S_OK);
  Replied(1);  // Bob's account is known from now on: his next bodies are ready as soon as they arrive
  // S_FALSE: the five bodies have been asked for and are not here yet, the state in which the next
  // search has to interrupt.
  ASSERT_EQ(logic_->GetNormalMsg(0), S_FALSE);
  // Carol's ids come after Bob's last five bodies, which are on their way.
  world_.server().controls().Add(
      {.command = 0x165, .sub_command = kUserIds, .action = server::ControlAction::kDelay, .argument = 300});
  logic_->SetUin(kCarol);
  ASSERT_EQ(SearchMsg(u"", u"AllMsg"), S_OK);
  // If Bob's five still got through, they would be the second reply and this comparison would
  // fail.
  EXPECT_EQ(Replied(2), carols);
  world_.Settle();
  EXPECT_EQ(reply_->answers.size(), 2u);
}

TEST_F(PageSearchTest, WithWordsEachCallAsksTheNextResultPageWithinTheUsersMessages) {
  const std::vector<UINT64> m = Messages(3);
  // SetUin has not been called, and the search then runs for the user's own page.
  ASSERT_EQ(SearchMsg(u"cats", u"BroadcastMsg"), S_OK);  // the own page
  ASSERT_EQ(searches_->asked.size(), 1u);
  IMVData* own = searches_->asked[0].options.get();
  EXPECT_EQ(own->Value(SearchCondKey::kMsgType), DWORD{1});
  EXPECT_EQ(own->Value(SearchCondKey::kContentType), BYTE{0});
  EXPECT_EQ(own->Value(SearchCondKey::kEntranceId), WORD{352});
  EXPECT_EQ(own->Value(SearchCondKey::kReportSource), u"txt.client_ourself.a");
  EXPECT_EQ(own->Value(SearchCondKey::kSearchObject), BYTE{1});
  EXPECT_EQ(own->Value(SearchCondKey::kUinKey), DWORD{kSelf});
  EXPECT_EQ(searches_->asked[0].page, 1u);
  EXPECT_EQ(logic_->GetNormalMsg(0), E_FAIL) << "the first page is on its way";

  searches_->Answer(m, 3, u"cat");
  EXPECT_EQ(Replied(1), m);
  EXPECT_EQ(reply_->answers[0].data->Value(FullSearchKey::kQc), u"cat");
  ASSERT_TRUE(SUCCEEDED(logic_->GetNormalMsg(0)));
  ASSERT_EQ(searches_->asked.size(), 2u);
  // The logic counts the result pages itself; the caller passes no page number.
  EXPECT_EQ(searches_->asked[1].page, 2u);

  // Another user's page without its own entrance.
  logic_->SetUin(kBob);
  ASSERT_EQ(SearchMsg(u"cats", u"PicMsg"), S_OK);
  // The own page's second search was never answered and is still in the list, so the new one is
  // read from the end.
  IMVData* guest = searches_->asked.back().options.get();
  EXPECT_EQ(guest->Value(SearchCondKey::kEntranceId), WORD{351});
  EXPECT_EQ(guest->Value(SearchCondKey::kReportSource), u"txt.client_guest.a");
  EXPECT_EQ(guest->Value(SearchCondKey::kContentType), BYTE{4});
  EXPECT_EQ(guest->Value(SearchCondKey::kUinKey), DWORD{kBob});
}

}  // namespace
}  // namespace timeline_test
