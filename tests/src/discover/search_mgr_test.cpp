// The search manager through the real host and server: what each search puts into
// its request, the cookies its callers are answered by, and what they hear.

#include <gtest/gtest.h>

#include <chrono>

#include "discover/api/search_codec.h"
#include "discover/api/search_items.h"
#include "discover/api/search_mgr.h"
#include "net/api/request_keys.h"
#include "server/demo/demo_users.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

using namespace std::chrono_literals;
using server::ControlAction;
using server::ControlRule;

// Drives the search manager against a running test server and checks three things: the request it
// builds, the value it returns at once, and the answer its caller hears later. Searches with a key
// sink are heard in log_, and those with a reply callback in a CReplies. Arguments refused locally
// return an error and send nothing, while refusals by the server and time-outs arrive as answers.
// One step of this length is enough to pass the time-out, and two make 62 seconds, which also
// passes a reply delayed by 40.
constexpr auto kPastTimeOut = 31s;

// Keeps each answer in the order of arrival. The ComPtr holds a reference to the data, so a test
// can still read it, or compare its address with the sent request, after the callback has
// returned.
class CReplies final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData* data) override {
    calls.push_back({result, ComPtr<IMVData>(data)});
    return S_OK;
  }
  struct Call {
    LONG result;
    ComPtr<IMVData> data;
  };
  std::vector<Call> calls;
};

// The defaulted comparison covers id and bytes, so whole item lists can be checked with one
// EXPECT_EQ, their order included.
struct Item {
  WORD id;
  MVBuffer value;
  bool operator==(const Item&) const = default;
};

// Gives the items in the order in which they stand in the request, and an empty list if it has no
// item array. The request itself must not be null.
std::vector<Item> ItemsOf(IMVData* request) {
  std::vector<Item> out;
  ComPtr<IMVArray> items = request->Value(SearchItemKey::kItems);
  for (DWORD i = 0; items && i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    items->GetAt(i, &item);
    out.push_back({item->Value(SearchItemKey::kId), item->Value(SearchItemKey::kValue)});
  }
  return out;
}

std::vector<WORD> ItemIds(IMVData* request) {
  std::vector<WORD> ids;
  for (const Item& i : ItemsOf(request)) ids.push_back(i.id);
  return ids;
}

// Folds the bytes high byte first, so {0, 0, 1, 0} gives 256. For an 8-byte value a shift by 54
// then leaves the top 10 bits, where the tests expect the entrance id. Beyond 8 bytes the leading
// ones would be shifted out.
UINT64 StampOf(const MVBuffer& value) {
  UINT64 v = 0;
  for (BYTE b : value) v = v << 8 | b;
  return v;
}

// Takes a plain pointer and accepts null. Callers pass get() of a temporary ComPtr, which is fine
// because the temporary lives until the end of the whole expression.
std::vector<std::u16string> Texts(IMVArray* array) {
  std::vector<std::u16string> out;
  for (DWORD i = 0; array && i < array->GetCount(); ++i) {
    std::u16string s;
    array->GetAt(i, &s);
    out.push_back(s);
  }
  return out;
}

// Builds a condition record from just the fields listed. Absent and zero are different inputs for
// the manager, so a case that wants a zero has to name the field.
ComPtr<IMVData> Record(std::initializer_list<std::pair<const char16_t*, MVValue>> fields) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  for (const auto& [k, v] : fields) r->SetValue(k, v);
  return r;
}

// Gives null both when the answer has no data and when the data has no reply, as after a time-out.
ComPtr<IMVData> ReplyOf(const net_test::Heard& h) {
  return h.data ? h.data->Value(SearchResultKey::kReplyData) : nullptr;
}

class SearchMgrTest : public SubCmdTest {
 protected:
  // Initialised after the base class, whose world_ it needs, and released before it.
  ComPtr<ISkribSearchMgr> mgr = world_.Service<ISkribSearchMgr>();
  // The newest request with this sub command, or null if there was none. It looks at requests and
  // not at answers, so it can be used right after the call returns.
  ComPtr<IMVData> Last(WORD sub) {
    auto all = Requests(sub);
    return all.empty() ? nullptr : all.back();
  }
};

TEST_F(SearchMgrTest, AMessageSearchOfResultType6IsMarkedWithTheDefaultEntranceAndSplitsTheParticiple) {
  const UINT64 id = AddMessage({.sender_uin = kSelf, .time = 10, .text = QStringLiteral("green tea at noon")});
  // Contains only one of the two words, so the single id found below shows that both have to
  // match.
  AddMessage({.sender_uin = kSelf, .time = 11, .text = QStringLiteral("green apples")});
  ASSERT_TRUE(mgr);
  auto key = Sink();
  DWORD cookie = 0;
  ASSERT_EQ(mgr->FullContextSearch(CMVBSTR(u"green tea").get(), 1,
                                   Record({{u"dwResultType", mv::Pack(DWORD{6})}}).get(), key.get(), &cookie),
            S_OK);
  EXPECT_EQ(cookie, 1u);
  ComPtr<IMVData> sent = Last(SearchSub::kFullText);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Value(Key<std::u16string>(u"cstrPosition")), u"txt.client_pingtai.a");
  EXPECT_EQ(sent->Value(Key<DWORD>(u"dwResultType")), 6u);
  const std::vector<Item> items = ItemsOf(sent.get());
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, 9);
  ASSERT_EQ(items[0].value.size(), 8u);
  // The item's 8 bytes hold more than the entrance. Only the top 10 bits are compared, and the
  // rest is left unchecked.
  EXPECT_EQ(StampOf(items[0].value) >> 54, kDefaultEntranceId);

  ASSERT_TRUE(Heard(1));
  // Running on after the first answer and counting again catches a caller that is answered twice.
  world_.Settle();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(log_[0].key, 1u);
  ComPtr<IMVData> reply = ReplyOf(log_[0]);
  ASSERT_TRUE(reply);
  ComPtr<IMVArray> ids = reply->Value(SearchKey::kMsgIds);
  UINT64 found = 0;
  ASSERT_TRUE(ids && ids->GetCount() == 1 && ids->GetAt(0, &found));
  EXPECT_EQ(found, id);
  EXPECT_EQ(Texts(reply->Value(SearchResultKey::kParticipleList).get()),
            (std::vector<std::u16string>{u"green", u"tea"}));
  // Compares addresses: the caller gets the very record that was sent, not a copy.
  EXPECT_TRUE(log_[0].data->Value(SearchResultKey::kSendData).get() == sent.get());
}

TEST_F(SearchMgrTest, MessageSearchConditionsBecomeItemsOrAreRefused) {
  ASSERT_TRUE(mgr);
  // 0x2711 is 10001, the uin that is expected in the item for the user's own messages.
  const MVBuffer own = {0, 0, 0x27, 0x11};
  const struct {
    const char* what;
    bool hot_topic;
    std::initializer_list<std::pair<const char16_t*, MVValue>> conditions;
    bool no_record;
    HRESULT hr;
    std::vector<WORD> ids;
    // The position text is expected along with the ids because the two are chosen together.
    // Without a record there is neither item 9 nor a position. An entrance of 5 without a source
    // keeps its item and leaves the position empty, whereas entrance 0 overrides even the given
    // source "mine" with the default.
    std::u16string position;
  } cases[] = {
      {"no conditions", false, {}, true, S_OK, {}, u""},
      {"own messages",
       false,
       {{u"cSearchObject", mv::Pack(BYTE{0})}},
       false,
       S_OK,
       {4, 11, 9},
       u"txt.client_pingtai.a"},
      {"another user's without a uin",
       false,
       {{u"cSearchObject", mv::Pack(BYTE{1})}},
       false,
       S_OK,
       {9},
       u"txt.client_pingtai.a"},
      {"areas",
       false,
       {{u"dwCountry", mv::Pack(DWORD{1})}, {u"dwCity", mv::Pack(DWORD{5})}, {u"cSearchObject", mv::Pack(BYTE{2})}},
       false,
       S_OK,
       {2, 9},
       u"txt.client_pingtai.a"},
      {"open time range", false, {{u"dwStartTime", mv::Pack(DWORD{100})}}, false, S_OK, {9}, u"txt.client_pingtai.a"},
      {"own entrance, no source", false, {{u"wEntranceID", mv::Pack(WORD{5})}}, false, S_OK, {9}, u""},
      {"entrance 0 replaces the source",
       false,
       {{u"wEntranceID", mv::Pack(WORD{0})}, {u"strReportSourceForFindara", mv::Pack(std::u16string(u"mine"))}},
       false,
       S_OK,
       {9},
       u"txt.client_pingtai.a"},
      {"reversed times",
       false,
       {{u"dwStartTime", mv::Pack(DWORD{100})}, {u"dwEndTime", mv::Pack(DWORD{50})}},
       false,
       E_FAIL,
       {},
       u""},
      {"51 a page", false, {{u"dwNumPerPage", mv::Pack(DWORD{51})}}, false, E_INVALIDARG, {}, u""},
      {"0 a page", false, {{u"dwNumPerPage", mv::Pack(DWORD{0})}}, false, S_OK, {9}, u"txt.client_pingtai.a"},
      {"hot topic, 0 a page", true, {{u"dwNumPerPage", mv::Pack(DWORD{0})}}, false, E_INVALIDARG, {}, u""},
      {"hot topic, reversed times",
       true,
       {{u"dwStartTime", mv::Pack(DWORD{100})}, {u"dwEndTime", mv::Pack(DWORD{50})}},
       false,
       E_INVALIDARG,
       {},
       u""},
      {"hot topic", true, {}, true, S_OK, {}, u"hot.client.a"},
  };
  auto key = Sink();
  for (const auto& c : cases) {
    // Both searches run through the same table but differ in their rules: 0 a page is accepted for
    // messages and refused for hot topics, and reversed times give E_FAIL in one and E_INVALIDARG
    // in the other.
    const WORD sub = c.hot_topic ? SearchSub::kHotTopicCount : SearchSub::kFullText;
    const std::size_t before = Requests(sub).size();
    // Null and an empty record are separate inputs, so a case without conditions passes no record
    // at all.
    ComPtr<IMVData> conditions = c.no_record ? nullptr : Record(c.conditions);
    // Reset for every case, so that a refused call can be shown to leave the caller's variable
    // untouched.
    DWORD cookie = 0;
    const HRESULT hr = c.hot_topic
                           ? mgr->HotTopicBroadcastCount(CMVBSTR(u"tea").get(), 1, conditions.get(), key.get(), &cookie)
                           : mgr->FullContextSearch(CMVBSTR(u"tea").get(), 1, conditions.get(), key.get(), &cookie);
    EXPECT_EQ(hr, c.hr) << c.what;
    if (FAILED(c.hr)) {
      EXPECT_EQ(Requests(sub).size(), before) << c.what;
      EXPECT_EQ(cookie, 0u) << c.what;
      // Nothing was sent, so Last would return the request of an earlier case.
      continue;
    }
    ComPtr<IMVData> sent = Last(sub);
    EXPECT_EQ(ItemIds(sent.get()), c.ids) << c.what;
    EXPECT_EQ(sent->Value(Key<std::u16string>(u"cstrPosition")), c.position) << c.what;
    if (c.no_record) {
      // Without a record the manager fills in its own page size of 15.
      EXPECT_EQ(sent->Value(SearchKey::kNumPerPage), 15u) << c.what;
    }
  }
  // The values of the own and area items.
  auto full = Requests(SearchSub::kFullText);
  // The indexes count sent message searches, not table rows: 1 is "own messages", 3 is "areas" and
  // 5 is "own entrance". A new accepted case placed before them shifts these numbers.
  EXPECT_EQ(ItemsOf(full[1].get())[0], (Item{4, own}));
  EXPECT_EQ(ItemsOf(full[1].get())[1], (Item{11, {0, 0}}));
  // Country 1 and city 5 share one item of four bytes each. No such item appears for a search
  // without areas.
  EXPECT_EQ(ItemsOf(full[3].get())[0], (Item{2, {0, 0, 0, 1, 0, 0, 0, 5}}));
  EXPECT_EQ(StampOf(ItemsOf(full[5].get())[0].value) >> 54, 5u);
  // Refused searches used up no cookie: the sent ones were numbered 1 to 8 and 1 by their jobs.
  ASSERT_TRUE(Heard(9));
  EXPECT_EQ(full.back()->Value(CmdKey::kCookie), 8u);
  EXPECT_EQ(Last(SearchSub::kHotTopicCount)->Value(CmdKey::kCookie), 1u);
}

TEST_F(SearchMgrTest, EachCallerHearsOnceByItsCookieAndATimedOutSearchIgnoresItsLateReply) {
  AddMessage({.sender_uin = kSelf, .time = 10, .text = QStringLiteral("tea")});
  ASSERT_TRUE(mgr);
  auto first = Sink("first"), second = Sink("second");
  DWORD c1 = 0, c2 = 0;
  ASSERT_EQ(mgr->FullContextSearch(CMVBSTR(u"tea").get(), 1, nullptr, first.get(), &c1), S_OK);
  ASSERT_EQ(mgr->FullContextSearch(CMVBSTR(u"tea").get(), 1, nullptr, second.get(), &c2), S_OK);
  // A search without a key and without a place for the cookie is still sent. It has nobody to
  // answer, which is why three requests lead to two log entries.
  EXPECT_EQ(mgr->FullContextSearch(CMVBSTR(u"tea").get(), 1, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(c1 + 1, c2);
  ASSERT_TRUE(Heard(2));
  world_.Settle();
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[0].who, "first");
  EXPECT_EQ(log_[0].key, c1);
  EXPECT_EQ(log_[1].who, "second");
  EXPECT_EQ(log_[1].key, c2);
  EXPECT_EQ(Sent(SearchSub::kFullText), 3);

  // Answered after the time-out: the caller hears the time-out alone.
  world_.server().controls().Add(ControlRule{0x165, SearchSub::kFullText, ControlAction::kDelay, 40000});
  auto late = Sink("late");
  ASSERT_EQ(mgr->FullContextSearch(CMVBSTR(u"tea").get(), 1, nullptr, late.get(), nullptr), S_OK);
  world_.Settle();
  world_.Advance(kPastTimeOut);
  world_.Advance(kPastTimeOut);
  world_.Settle();
  // Still one entry for this search after the reply has come in. The count is 3 because the two
  // earlier answers stay in the log.
  ASSERT_EQ(log_.size(), 3u);
  EXPECT_EQ(log_[2].who, "late");
  EXPECT_EQ(log_[2].result, CALLBACK_RESULT_TIMEOUT);
  EXPECT_TRUE(log_[2].data->Value(SearchResultKey::kSendData));
  // The missing reply record is how a caller can tell a time-out from a refusal by its data, since
  // a refusal carries both records.
  EXPECT_FALSE(log_[2].data->Value(SearchResultKey::kReplyData));
}

TEST_F(SearchMgrTest, ARefusedSearchReachesItsCallerAsAFailureWithBothRecords) {
  ASSERT_TRUE(mgr);
  auto key = Sink();
  // An empty keyword passes the manager's own checks, so the call returns S_OK and the refusal
  // comes from the server with result 1 and a text.
  ASSERT_EQ(mgr->FullContextSearch(CMVBSTR(u"").get(), 1, nullptr, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_FAILED);
  ASSERT_TRUE(ReplyOf(log_[0]));
  EXPECT_EQ(ReplyOf(log_[0])->Value(CmdKey::kResult), 1);
  EXPECT_FALSE(ReplyOf(log_[0])->Value(SearchKey::kError).empty());
  // The participle list is added to successful replies; a failed one is handed on without it.
  EXPECT_FALSE(ReplyOf(log_[0])->Value(SearchResultKey::kParticipleList));

  // A refusal without its text breaks off and reaches the caller as a failure too.
  world_.server().controls().Add(ControlRule{0x165, SearchSub::kFullText, ControlAction::kRefuse, 3});
  ASSERT_EQ(mgr->FullContextSearch(CMVBSTR(u"tea").get(), 1, nullptr, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_FAILED);
  // The rule refuses with 3, yet the caller sees kResultMissing: the reply ends before its text,
  // and the codec then drops what it has read, the result included.
  EXPECT_EQ(ReplyOf(log_[1])->Value(CmdKey::kResult), kResultMissing);
}

TEST_F(SearchMgrTest, UsersAreFoundBySchoolAndAcademyWithoutAKeyword) {
  AddAccount(10003, QStringLiteral("cat"), QStringLiteral("Cat"));
  AddAccount(10004, QStringLiteral("dan"), QStringLiteral("Dan"));
  // Both users are at school 9 and differ in the academy, so finding one of them shows that the
  // academy is used too.
  Exec("INSERT INTO user_facts (uin, school_id, academy_id) VALUES (10003, 9, 3), (10004, 9, 4)");
  ASSERT_TRUE(mgr);
  auto key = Sink();
  // Without a keyword, gender alone is not enough to search by, nor is a missing record. Page 0 is
  // refused even with a keyword, as pages count from 1.
  EXPECT_EQ(mgr->AdvancedSearchUserByName(nullptr, 1, 40, Record({{u"dwGender", mv::Pack(DWORD{1})}}).get(), key.get(),
                                          nullptr),
            E_INVALIDARG);
  EXPECT_EQ(mgr->AdvancedSearchUserByName(nullptr, 1, 40, nullptr, key.get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(mgr->AdvancedSearchUserByName(CMVBSTR(u"cat").get(), 0, 40, nullptr, key.get(), nullptr), E_INVALIDARG);
  EXPECT_TRUE(Requests(SearchSub::kUsers).empty());

  ASSERT_EQ(
      mgr->AdvancedSearchUserByName(
          nullptr, 1, 40, Record({{u"dwSchoolId", mv::Pack(DWORD{9})}, {u"dwAcademyId", mv::Pack(DWORD{3})}}).get(),
          key.get(), nullptr),
      S_OK);
  ComPtr<IMVData> sent = Last(SearchSub::kUsers);
  EXPECT_EQ(ItemIds(sent.get()), (std::vector<WORD>{5, 16}));
  // Two bytes of version, then the school 9 and the academy 3 in four bytes each. The version is 1
  // here because the conditions give none.
  EXPECT_EQ(ItemsOf(sent.get())[0].value, (MVBuffer{0, 1, 0, 0, 0, 9, 0, 0, 0, 3}));
  EXPECT_EQ(sent->Value(SearchKey::kKeyword), u"");
  EXPECT_EQ(sent->Value(SearchKey::kNumPerPage), 40u);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> uins = ReplyOf(log_[0])->Value(SearchKey::kUins);
  DWORD uin = 0;
  ASSERT_TRUE(uins && uins->GetCount() == 1 && uins->GetAt(0, &uin));
  EXPECT_EQ(uin, 10003u);
}

TEST_F(SearchMgrTest, UserConditionsBecomeItemsInTheirOrder) {
  ASSERT_TRUE(mgr);
  const struct {
    const char* what;
    std::initializer_list<std::pair<const char16_t*, MVValue>> conditions;
    HRESULT hr;
    std::vector<Item> items;  // the entrance item left out
  } cases[] = {
      {"gender with a held city",
       {{u"dwGender", mv::Pack(DWORD{1})}, {u"dwCity", mv::Pack(DWORD{0})}},
       S_OK,
       {{9, {0, 0, 0, 1}}}},
      {"year and month only",
       {{u"dwYearOfBirthday", mv::Pack(DWORD{1990})}, {u"dwMonthOfBirthday", mv::Pack(DWORD{2})}},
       E_INVALIDARG,
       {}},
      {"whole birthday",
       {{u"dwYearOfBirthday", mv::Pack(DWORD{1990})},
        {u"dwMonthOfBirthday", mv::Pack(DWORD{2})},
        {u"dwDayOfBirthday", mv::Pack(DWORD{3})}},
       S_OK,
       {{12, {0, 0, 0x07, 0xC6, 0, 0, 0, 2, 0, 0, 0, 3}}}},
      {"constellation 12",
       {{u"dwConstellation", mv::Pack(DWORD{12})}, {u"dwCity", mv::Pack(DWORD{7})}},
       S_OK,
       {{4, {0, 0, 0, 12}}, {10, {0, 0, 0, 7}}}},
      {"constellation 13",
       {{u"dwConstellation", mv::Pack(DWORD{13})}, {u"dwCity", mv::Pack(DWORD{7})}},
       E_INVALIDARG,
       {}},
      {"school takes the industry's version",
       {{u"dwIndustryId", mv::Pack(DWORD{7})},
        {u"wIndustryVersion", mv::Pack(WORD{2})},
        {u"dwSchoolId", mv::Pack(DWORD{9})}},
       S_OK,
       {{6, {0, 2, 0, 0, 0, 7}}, {5, {0, 2, 0, 0, 0, 9, 0, 0, 0, 0}}}},
      {"company text and relation",
       {{u"cstrCompanyInfo", mv::Pack(std::u16string(u"中"))},
        {u"cUserRelationType", mv::Pack(BYTE{0})},
        {u"strCompanyName", mv::Pack(std::u16string(u"x"))}},
       S_OK,
       {{7, {0xE4, 0xB8, 0xAD, 0}}, {15, {0, 0, 0, 0x27, 0x11}}}},
      {"a page size of 51",
       {{u"dwCity", mv::Pack(DWORD{7})}, {u"dwNumPerPage", mv::Pack(DWORD{51})}},
       E_INVALIDARG,
       {}},
  };
  auto key = Sink();
  for (const auto& c : cases) {
    const std::size_t before = Requests(SearchSub::kUsers).size();
    EXPECT_EQ(mgr->AdvancedSearchUserByName(nullptr, 1, 15, Record(c.conditions).get(), key.get(), nullptr), c.hr)
        << c.what;
    if (FAILED(c.hr)) {
      EXPECT_EQ(Requests(SearchSub::kUsers).size(), before) << c.what;
      continue;
    }
    std::vector<Item> items = ItemsOf(Last(SearchSub::kUsers).get());
    // back() and pop_back() need an item, so an empty list has to end the test here.
    ASSERT_FALSE(items.empty()) << c.what;
    // With a condition record the entrance item 16 comes last. It is taken off before comparing
    // because the table leaves it out.
    EXPECT_EQ(items.back().id, 16) << c.what;
    items.pop_back();
    EXPECT_EQ(items, c.items) << c.what;
  }
  // A keyword without conditions sends no items and no page limit applies.
  ASSERT_EQ(mgr->AdvancedSearchUserByName(CMVBSTR(u"cat").get(), 2, 60, nullptr, key.get(), nullptr), S_OK);
  ComPtr<IMVData> plain = Last(SearchSub::kUsers);
  EXPECT_TRUE(ItemsOf(plain.get()).empty());
  EXPECT_EQ(plain->Value(SearchKey::kNumPerPage), 60u);
  EXPECT_EQ(plain->Value(SearchKey::kPageId), 2u);
}

TEST_F(SearchMgrTest, RecordsAddedWithTheFirstSequenceAreFetchedBack) {
  ASSERT_TRUE(mgr);
  auto added = com::Make<CReplies>(), fetched = com::Make<CReplies>(), queried = com::Make<CReplies>();
  ComPtr<IMVArray> texts = Util::Data::CreateMVArray();
  texts->Append(std::u16string(u"green tea"));
  texts->Append(std::u16string(u"绿茶"));
  // Refused calls come first on purpose: the add that follows still gets sequence 1, so a refusal
  // uses up no number.
  EXPECT_EQ(mgr->DeleteUserRecords(nullptr, 3, added.get()), E_INVALIDARG);
  EXPECT_EQ(mgr->QueryUserRecords(3, nullptr, added.get()), E_INVALIDARG);
  ASSERT_EQ(mgr->AddUserRecords(texts.get(), 3, added.get()), S_OK);
  ASSERT_EQ(mgr->QueryUserRecords(3, texts.get(), queried.get()), S_OK);
  ASSERT_EQ(mgr->FetchUserRecords(3, 0, 10, fetched.get()), S_OK);
  ComPtr<IMVData> add = Last(SearchSub::kRecordChange);
  EXPECT_EQ(add->Value(Key<DWORD>(u"dwSeqId")), 1u);
  EXPECT_EQ(add->Value(Key<BYTE>(u"cOpType")), 2);
  EXPECT_EQ(add->Value(Key<WORD>(u"wPos")), 0xFFFF);
  EXPECT_EQ(add->Value(Key<WORD>(u"wNum")), 2);
  // The query ran between the add and this fetch, and the fetch still gets 2: a query takes no
  // number from this sequence.
  EXPECT_EQ(Last(SearchSub::kRecordFetch)->Value(Key<DWORD>(u"dwSeqId")), 2u);
  ASSERT_TRUE(world_.RunUntil([&] { return !fetched->calls.empty(); }));
  // The loop above waits for the fetch alone, so the other two answers are given time to arrive
  // before they are counted.
  world_.Settle();
  ASSERT_EQ(added->calls.size(), 1u);
  EXPECT_EQ(added->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ASSERT_EQ(queried->calls.size(), 1u);
  EXPECT_EQ(queried->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ASSERT_EQ(fetched->calls.size(), 1u);
  ASSERT_EQ(fetched->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVData> page = fetched->calls[0].data->Value(SearchResultKey::kReplyData);
  ComPtr<IMVArray> records = page->Value(SearchKey::kRecords);
  std::vector<std::u16string> values;
  for (DWORD i = 0; records && i < records->GetCount(); ++i) {
    ComPtr<IMVData> r;
    records->GetAt(i, &r);
    values.push_back(r->Value(Key<std::u16string>(u"wstrValue")));
  }
  // Count and membership are checked, not the order in which the server returns the records.
  EXPECT_EQ(values.size(), 2u);
  EXPECT_NE(std::find(values.begin(), values.end(), u"绿茶"), values.end());

  // Cleared with an empty array; a time-out hands the caller its request.
  auto cleared = com::Make<CReplies>();
  world_.server().controls().Add(ControlRule{0x165, SearchSub::kRecordChange, ControlAction::kSilent});
  ASSERT_EQ(mgr->ClearUserRecords(3, cleared.get()), S_OK);
  // Read before the clock moves, and kept so that the answer can be compared with this exact
  // record.
  ComPtr<IMVData> clear = Last(SearchSub::kRecordChange);
  EXPECT_EQ(clear->Value(Key<BYTE>(u"cOpType")), 5);
  EXPECT_EQ(clear->Value(Key<WORD>(u"wNum")), 0);
  world_.Advance(kPastTimeOut);
  world_.Settle();
  ASSERT_EQ(cleared->calls.size(), 1u);
  EXPECT_EQ(cleared->calls[0].result, CALLBACK_RESULT_TIMEOUT);
  // For a reply callback the request is the data itself. A key sink gets it inside a record, under
  // kSendData.
  EXPECT_TRUE(cleared->calls[0].data.get() == clear.get());
}

TEST_F(SearchMgrTest, PromptSchoolAndTopicSearchesAnswerAndATimedOutOneHearsOnce) {
  // Clears topics that are already there, so that the prompts below can come only from the row and
  // the account added here.
  Exec("DELETE FROM topics");
  Exec("INSERT INTO topics (id, text, followers) VALUES (1, 'green tea', 5)");
  AddAccount(10003, QStringLiteral("greg"), QStringLiteral("Greg"));
  ASSERT_TRUE(mgr);
  auto prompts = com::Make<CReplies>();
  ASSERT_EQ(mgr->SmartSearchPrompt(CMVBSTR(u"gre").get(), 10, 1, prompts.get()), S_OK);
  EXPECT_EQ(mgr->SmartSearchPrompt(nullptr, 10, 1, prompts.get()), E_INVALIDARG);
  auto topics = Sink("topics");
  ASSERT_EQ(mgr->FuzzySearchTopic(CMVBSTR(u"tea").get(), 1, topics.get(), nullptr), S_OK);
  // The same missing keyword gives E_FAIL here and E_INVALIDARG for the prompt above. Callers that
  // look at the code have to allow for both.
  EXPECT_EQ(mgr->FuzzySearchTopic(nullptr, 1, topics.get(), nullptr), E_FAIL);
  ComPtr<IMVData> topic_request = Last(SearchSub::kTopics);
  const MVBuffer reserve = topic_request->Value(Key<MVBuffer>(u"bufReserveSearch"));
  ASSERT_EQ(reserve.size(), 32u);
  EXPECT_EQ(reserve[0], 0x55);
  EXPECT_EQ(reserve[1], 0x16);
  // A topic search carries its entrance stamp inside the 32 reserve bytes, behind the two leading
  // ones, at offsets 2 to 9, and not as an item.
  EXPECT_EQ(StampOf(MVBuffer(reserve.begin() + 2, reserve.begin() + 10)) >> 54, kDefaultEntranceId);
  EXPECT_EQ(topic_request->Value(Key<std::u16string>(u"cstrPosition")), u"txt.client_pingtai.a");

  ASSERT_TRUE(world_.RunUntil([&] { return !prompts->calls.empty() && !log_.empty(); }));
  world_.Settle();
  ASSERT_EQ(prompts->calls[0].result, CALLBACK_RESULT_SUCCEED);
  // The account's name comes before the topic in the merged list, and both match "gre" regardless
  // of case.
  EXPECT_EQ(Texts(prompts->calls[0].data->Value(SearchResultKey::kReplyData)->Value(SearchKey::kPrompts).get()),
            (std::vector<std::u16string>{u"Greg", u"green tea"}));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  // Topic searches have no cookie, so their answers carry key 0, and only the sink itself tells
  // them apart.
  EXPECT_EQ(log_[0].key, 0u);

  // Schools are answered by cookie, from 1; a school of another kind is not offered.
  Exec("INSERT INTO org_names (kind, name) VALUES (16, 'Green Hill School'), (16, 'Grey College'), (32, 'Green Ltd')");
  auto schools = Sink("schools");
  DWORD cookie = 0;
  // 0x10 is the 16 stored as the kind, so 'Green Ltd' with kind 32 is left out although its name
  // matches.
  ASSERT_EQ(mgr->SmartSearchForSchoolAndCompany(CMVBSTR(u"Gre").get(), 10, 0x10, 0, schools.get(), &cookie), S_OK);
  EXPECT_EQ(cookie, 1u);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].who, "schools");
  EXPECT_EQ(log_[1].key, 1u);
  ASSERT_EQ(log_[1].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Texts(ReplyOf(log_[1])->Value(SearchKey::kPrompts).get()),
            (std::vector<std::u16string>{u"Green Hill School", u"Grey College"}));

  // A prompt that times out and whose reply comes late is answered once, with the request.
  world_.server().controls().Add(ControlRule{0x165, SearchSub::kSmartPrompt, ControlAction::kDelay, 40000});
  auto late = com::Make<CReplies>();
  ASSERT_EQ(mgr->SmartSearchPrompt(CMVBSTR(u"gre").get(), 10, 1, late.get()), S_OK);
  world_.Settle();
  world_.Advance(kPastTimeOut);
  world_.Advance(kPastTimeOut);
  world_.Settle();
  ASSERT_EQ(late->calls.size(), 1u);
  EXPECT_EQ(late->calls[0].result, CALLBACK_RESULT_TIMEOUT);
  // The sub command can be read straight from the data, which shows that it is the request and not
  // a wrapper around it.
  EXPECT_TRUE(late->calls[0].data->Value(CmdKey::kSubCmd) == SearchSub::kSmartPrompt);
}

TEST_F(SearchMgrTest, TheDemoDataOffersSchoolsAndCompaniesByName) {
  ASSERT_TRUE(server::SeedDemoUsers(world_.server().db()));
  auto names = Sink("names");
  ASSERT_EQ(mgr->SmartSearchForSchoolAndCompany(CMVBSTR(u"青山").get(), 10, 0x10, 0, names.get(), nullptr), S_OK);
  ASSERT_EQ(mgr->SmartSearchForSchoolAndCompany(CMVBSTR(u"river").get(), 10, 0x20, 0, names.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  std::map<DWORD, std::vector<std::u16string>> offered;
  // Filed under the cookie, so the check holds whichever of the two answers comes first.
  for (const auto& heard : log_) offered[heard.key] = Texts(ReplyOf(heard)->Value(SearchKey::kPrompts).get());
  // Kind 0x10 is what the people filter's company edit asks for.
  EXPECT_EQ(offered, (std::map<DWORD, std::vector<std::u16string>>{
                         {1, {u"青山软件有限公司"}}, {2, {u"Riverside High School", u"Riverside University"}}}));
}

TEST_F(SearchMgrTest, TagSearchesFindTheUsersOfMatchingTagsAndCarryTheCallersEntrance) {
  AddAccount(10003, QStringLiteral("cat"), QStringLiteral("Cat"));
  AddAccount(10004, QStringLiteral("dan"), QStringLiteral("Dan"));
  // Two tags contain "tea", but tag 2 has status 1. Its user 10004 also holds 'coffee', which does
  // not match, so just 10003 is left.
  Exec(
      "INSERT INTO tags (id, text, creator, created, status) VALUES (1, 'green tea', 10003, 1, 0), "
      "(2, 'tea_time', 10004, 1, 1), (3, 'coffee', 10004, 1, 0)");
  Exec("INSERT INTO user_tags (uin, tag_id, added, seq) VALUES (10003, 1, 1, 1), (10004, 2, 1, 1), (10004, 3, 1, 2)");
  ASSERT_TRUE(mgr);
  auto key = Sink();
  ComPtr<IMVData> ext =
      Record({{u"wEntranceID", mv::Pack(WORD{12})}, {u"strReportSourceForFindara", mv::Pack(std::u16string(u"abc"))}});
  EXPECT_EQ(mgr->TagAggregateSearch(nullptr, 1, 0, 0, key.get(), ext.get()), E_FAIL);
  // The 2 arrives as wSearchType. There is no argument for a cookie, so the answer has key 0.
  ASSERT_EQ(mgr->TagAggregateSearch(CMVBSTR(u"tea").get(), 1, 2, 1, key.get(), ext.get()), S_OK);
  ComPtr<IMVData> sent = Last(0xf7cd);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Value(Key<std::u16string>(u"cstrPosition")), u"abc");
  EXPECT_EQ(sent->Value(SearchKey::kNumPerPage), 15u);
  EXPECT_EQ(sent->Value(Key<WORD>(u"wSearchType")), 2);
  const std::vector<Item> items = ItemsOf(sent.get());
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, 0x10);
  // The entrance 12 comes back from the top 10 bits of the stamp, and the source text "abc" given
  // with it becomes the position.
  EXPECT_EQ(StampOf(items[0].value) >> 54, 12u);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(log_[0].key, 0u);
  ComPtr<IMVArray> uins = ReplyOf(log_[0])->Value(SearchKey::kUins);
  DWORD uin = 0;
  ASSERT_TRUE(uins && uins->GetCount() == 1 && uins->GetAt(0, &uin));
  EXPECT_EQ(uin, 10003u);  // the removed tag counts for nobody

  // Entrance 0 takes both defaults; a refusal reaches the key as a failure with the reply.
  world_.server().controls().Add(ControlRule{0x165, 0xf7cd, ControlAction::kRefuse, 3});
  // The record still holds "abc" as its source. Setting just the entrance to 0 is enough to
  // replace both with the defaults.
  ext->Set(SearchCondKey::kEntranceId, WORD{0});
  ASSERT_EQ(mgr->TagAggregateSearch(CMVBSTR(u"tea").get(), 1, 0, 0, key.get(), ext.get()), S_OK);
  EXPECT_EQ(Last(0xf7cd)->Value(Key<std::u16string>(u"cstrPosition")), u"txt.client_pingtai.a");
  EXPECT_EQ(StampOf(ItemsOf(Last(0xf7cd).get())[0].value) >> 54, kDefaultEntranceId);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_FAILED);
  EXPECT_TRUE(ReplyOf(log_[1]));
}

}  // namespace
}  // namespace subcmd_test
