// The paged page logics over the real id manager, pump and server: the aggregation of one message, the areas, the
// just-looking list and the hot lists. Each cycle shows at most 15 messages and asks for ids only when every id
// known has been shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "src/timeline/pump_fixture.h"
#include "timeline/api/aggregation_page_logic.h"
#include "timeline/api/area_page_logic.h"
#include "timeline/api/hot_msg_logic.h"
#include "timeline/api/id_mgr.h"
#include "timeline/api/just_looking_page_logic.h"
#include "timeline/api/paged_page_logic_keys.h"
#include "timeline/ids/id_request_keys.h"

namespace timeline_test {
namespace {

using namespace std::chrono_literals;
namespace IdReqKey = ids::IdReqKey;

constexpr WORD kNewestIds = 0xf711;
constexpr WORD kAreaIds = 0xf704;
constexpr WORD kAggregationIds = 0xf705;
constexpr WORD kHotIds = 0xf7b8;
constexpr WORD kBodies = 0xf102;

class PagedLogicTest : public PumpTest {
 protected:
  struct Cycle {
    HRESULT hr = E_UNEXPECTED;
    std::vector<UINT64> ids;  // newest first
    ComPtr<IMVData> answer;   // the callback's record, when it answered
  };

  /// Runs one cycle started by `start` to its end, through the callback or at once.
  Cycle Run(const std::function<HRESULT(IMVArray**, IUnknown*)>& start) {
    Cycle c;
    ComPtr<IMVArray> now;
    const std::size_t before = reply_->answers.size();
    c.hr = start(now.Put(), reply_.get());
    if (c.hr == S_FALSE) {
      EXPECT_TRUE(world_.RunUntil([&] { return reply_->answers.size() > before; }));
      world_.Settle();
      if (reply_->answers.size() <= before) return c;
      EXPECT_EQ(reply_->answers.size(), before + 1);
      EXPECT_EQ(reply_->answers[before].result, CALLBACK_RESULT_SUCCEED);
      c.answer = reply_->answers[before].data;
      c.ids = TweetIds(RecordsOf(c.answer.get(), PagedKey::kMsgList));
    } else {
      EXPECT_TRUE(now) << "an ended cycle hands out an array";
      c.ids = TweetIds(now.get());
      world_.Settle();
      EXPECT_EQ(reply_->answers.size(), before) << "an ended cycle calls nobody back";
    }
    std::sort(c.ids.rbegin(), c.ids.rend());  // records come in the order they became ready
    return c;
  }
  /// `n` messages of `sender` from `time` on, one second apart, each with the next of `ids` (0: any); newest first.
  std::vector<UINT64> Messages(std::size_t n, uint32_t time, server::NewMessage like = {}) {
    std::vector<UINT64> out;
    for (std::size_t i = 0; i < n; ++i) {
      server::NewMessage m = like;
      if (!m.sender_uin) m.sender_uin = kBob;
      if (m.id) m.id += i;
      m.time = time + static_cast<uint32_t>(i);
      m.text = QStringLiteral("message %1").arg(i);
      out.insert(out.begin(), AddMessage(m));
    }
    return out;
  }
  static std::vector<UINT64> Slice(const std::vector<UINT64>& ids, std::size_t from, std::size_t n) {
    return std::vector<UINT64>(ids.begin() + from, ids.begin() + std::min(ids.size(), from + n));
  }

  ComPtr<CReplyLog> reply_ = com::Make<CReplyLog>();
};

// ---- aggregation ----

class AggregationTest : public PagedLogicTest {
 protected:
  ComPtr<ISkribAggregationAllPageLogic> logic_ = world_.Create<ISkribAggregationAllPageLogic>();
  std::function<HRESULT(IMVArray**, IUnknown*)> Update(UINT64 root, UINT64 current = 0, BOOL restart = FALSE) {
    return [=, this](IMVArray** msgs, IUnknown* cb) { return logic_->UpdateMsg(root, restart, msgs, cb, current); };
  }
  /// The root message and `n` comments under it, newest first.
  std::vector<UINT64> Gathered(UINT64 root_id, std::size_t n, uint32_t time) {
    AddMessage({.id = root_id, .sender_uin = kCarol, .time = time - 1, .text = QStringLiteral("root")});
    return Messages(n, time, {.type = server::kMessageComment, .root_id = root_id, .parent_id = root_id});
  }
};

TEST_F(AggregationTest, ShowsFifteenAtATimeAndAsksForIdsOnlyWhenAllAreShown) {
  ASSERT_TRUE(logic_);
  const std::vector<UINT64> all = Gathered(500, 110, 1000);  // a page of 70 ids, then one of 40
  ASSERT_EQ(logic_->SetMsgType(70), S_OK);
  std::vector<std::size_t> sizes;
  std::vector<UINT64> shown;
  for (int i = 0; i < 8; ++i) {
    Cycle c = Run(Update(500));
    ASSERT_EQ(c.hr, S_FALSE);
    EXPECT_EQ(c.ids, Slice(all, shown.size(), c.ids.size()));
    EXPECT_EQ(c.answer->Value(PagedKey::kRootId), UINT64{500});
    EXPECT_EQ(c.answer->Value(PagedKey::kType), DWORD{66}) << "the answer names the page's own type";
    sizes.push_back(c.ids.size());
    shown.insert(shown.end(), c.ids.begin(), c.ids.end());
    EXPECT_EQ(Requests(kAggregationIds).size(), shown.size() <= 70 ? 1u : 2u);
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{15, 15, 15, 15, 10, 15, 15, 10}));
  EXPECT_EQ(shown, all);

  const auto requests = Requests(kAggregationIds);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]->Value(IdReqKey::kPageFlag), kPageNewest);
  EXPECT_EQ(requests[0]->Value(IdKey::kTweetId), UINT64{0});
  EXPECT_EQ(requests[0]->Value(IdReqKey::kPageTime), DWORD{0});
  EXPECT_EQ(requests[1]->Value(IdReqKey::kPageFlag), kPageOlder);
  EXPECT_EQ(requests[1]->Value(IdKey::kTweetId), all[69]);
  EXPECT_EQ(requests[1]->Value(IdReqKey::kPageTime), DWORD{1000 + 110 - 70});
  EXPECT_EQ(requests[1]->Value(IdReqKey::kType), DWORD{70});

  // The second page said no more ids follow.
  Cycle over = Run(Update(500));
  EXPECT_EQ(over.hr, S_OK);
  EXPECT_TRUE(over.ids.empty());
  EXPECT_EQ(Requests(kAggregationIds).size(), 2u);
}

TEST_F(AggregationTest, EachPairOfIdsHasItsOwnList) {
  const std::vector<UINT64> under5 = Gathered(5, 3, 1000);
  const std::vector<UINT64> under10 = Gathered(10, 4, 2000);
  // The sums are equal; a logic shared by both would be busy for the second.
  ComPtr<IMVArray> now;
  EXPECT_EQ(logic_->UpdateMsg(5, FALSE, now.Put(), reply_.get(), 10), S_FALSE);
  EXPECT_EQ(logic_->UpdateMsg(10, FALSE, now.Put(), reply_.get(), 5), S_FALSE);
  ASSERT_TRUE(world_.RunUntil([&] { return reply_->answers.size() == 2; }));
  for (const CReplyLog::Answer& a : reply_->answers) {
    std::vector<UINT64> ids = TweetIds(RecordsOf(a.data.get(), PagedKey::kMsgList));
    std::sort(ids.rbegin(), ids.rend());
    const UINT64 root = a.data->Value(PagedKey::kRootId);
    EXPECT_EQ(a.data->Value(PagedKey::kCurrentId), root == 5 ? UINT64{10} : UINT64{5});
    EXPECT_EQ(ids, root == 5 ? under5 : under10);
  }
}

TEST_F(AggregationTest, ARestartWhileFetchingStartsAfreshAndTheOldCycleNeverAnswers) {
  const std::vector<UINT64> all = Gathered(500, 20, 1000);
  ComPtr<IMVArray> now;
  ASSERT_EQ(logic_->UpdateMsg(500, FALSE, now.Put(), reply_.get(), 0), S_FALSE);
  ASSERT_EQ(logic_->UpdateMsg(500, FALSE, now.Put(), reply_.get(), 0), E_FAIL) << "busy";
  Cycle fresh = Run(Update(500, 0, TRUE));
  EXPECT_EQ(fresh.hr, S_FALSE);
  EXPECT_EQ(fresh.ids, Slice(all, 0, 15));
  world_.Advance(45s);
  world_.Settle();
  EXPECT_EQ(reply_->answers.size(), 1u);
  ASSERT_EQ(Requests(kAggregationIds).size(), 2u);
  EXPECT_EQ(Requests(kAggregationIds)[1]->Value(IdReqKey::kPageFlag), kPageNewest);

  // Removing the list also starts it again from the newest.
  ASSERT_EQ(logic_->RemoveLogic(500, 0), S_OK);
  EXPECT_EQ(Run(Update(500)).ids, Slice(all, 0, 15));
}

TEST_F(AggregationTest, AFailedIdRequestEndsTheCycleWithAnEmptyAnswer) {
  Gathered(500, 5, 1000);
  world_.server().controls().Add({.command = 0x165, .sub_command = kAggregationIds, .argument = 1});
  Cycle refused = Run(Update(500));
  EXPECT_EQ(refused.hr, S_FALSE);
  EXPECT_TRUE(refused.ids.empty());
  // The next update asks again from the newest.
  Cycle next = Run(Update(500));
  EXPECT_EQ(next.ids.size(), 5u);
  EXPECT_EQ(Requests(kAggregationIds)[1]->Value(IdReqKey::kPageFlag), kPageNewest);
}

// ---- areas ----

class AreaTest : public PagedLogicTest {
 protected:
  AreaTest() {
    Exec("INSERT OR REPLACE INTO profiles (uin, country, province, city) VALUES (?1, 49, 12851, 0)",
         {kBob});  // "1", "23"
    Exec("INSERT OR REPLACE INTO profiles (uin, country, province, city) VALUES (?1, 12594, 51, 0)",
         {kCarol});  // "12", "3"
  }
  std::function<HRESULT(IMVArray**, IUnknown*)> Update(std::u16string country, std::u16string province,
                                                       BOOL restart = FALSE) {
    return [=, this](IMVArray** msgs, IUnknown* cb) {
      std::u16string c = country, p = province, city;
      return logic_->UpdateMsg(c.data(), p.data(), city.data(), restart, msgs, cb);
    };
  }
  ComPtr<ISkribAreaPageLogic> logic_ = world_.Create<ISkribAreaPageLogic>();
};

TEST_F(AreaTest, PagesByTheServersPositionUntilItSaysOver) {
  ASSERT_TRUE(logic_);
  // Ids 189 down to 110: the first page of 70 ends at 120.
  const std::vector<UINT64> all = Messages(80, 1000, {.id = 110});
  Messages(5, 3000, {.sender_uin = kCarol});  // elsewhere
  std::vector<UINT64> shown;
  std::vector<std::size_t> sizes;
  for (int i = 0; i < 6; ++i) {
    Cycle c = Run(Update(u"1", u"23"));
    ASSERT_EQ(c.hr, S_FALSE);
    EXPECT_EQ(c.ids, Slice(all, shown.size(), c.ids.size()));
    sizes.push_back(c.ids.size());
    EXPECT_EQ(c.answer->Value(PagedKey::kCountry), u"1");
    EXPECT_EQ(c.answer->Value(PagedKey::kProvince), u"23");
    shown.insert(shown.end(), c.ids.begin(), c.ids.end());
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{15, 15, 15, 15, 10, 10}));
  EXPECT_EQ(shown, all);
  const auto requests = Requests(kAreaIds);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]->Value(IdKey::kLastPos), DWORD{0});
  EXPECT_EQ(requests[1]->Value(IdKey::kLastPos), DWORD{120});
  EXPECT_EQ(requests[1]->Value(IdReqKey::kStartTime), DWORD{0});
  EXPECT_EQ(requests[1]->Value(IdReqKey::kEndTime), DWORD{0});

  Cycle over = Run(Update(u"1", u"23"));
  EXPECT_EQ(over.hr, S_OK);
  EXPECT_TRUE(over.ids.empty());
  EXPECT_EQ(Requests(kAreaIds).size(), 2u);
}

TEST_F(AreaTest, PlacesWhoseCodesJoinToTheSameTextAreDifferentPlaces) {
  const std::vector<UINT64> bobs = Messages(3, 1000);
  const std::vector<UINT64> carols = Messages(4, 2000, {.sender_uin = kCarol});
  ComPtr<IMVArray> now;
  std::u16string a = u"1", bc = u"23", ab = u"12", c = u"3", none;
  EXPECT_EQ(logic_->UpdateMsg(a.data(), bc.data(), none.data(), FALSE, now.Put(), reply_.get()), S_FALSE);
  EXPECT_EQ(logic_->UpdateMsg(ab.data(), c.data(), none.data(), FALSE, now.Put(), reply_.get()), S_FALSE);
  ASSERT_TRUE(world_.RunUntil([&] { return reply_->answers.size() == 2; }));
  for (const CReplyLog::Answer& answer : reply_->answers) {
    std::vector<UINT64> ids = TweetIds(RecordsOf(answer.data.get(), PagedKey::kMsgList));
    std::sort(ids.rbegin(), ids.rend());
    EXPECT_EQ(ids, answer.data->Value(PagedKey::kCountry) == u"1" ? bobs : carols);
  }
}

// ---- just looking ----

class JustLookingTest : public PagedLogicTest {
 protected:
  ComPtr<ISkribJustLookingPageLogic> New() { return world_.Create<ISkribJustLookingPageLogic>(); }
  static std::function<HRESULT(IMVArray**, IUnknown*)> Update(ISkribJustLookingPageLogic* logic) {
    return [logic](IMVArray** msgs, IUnknown* cb) { return logic->UpdateMsg(msgs, cb); };
  }
};

TEST_F(JustLookingTest, HeldBodiesAreHandedOutAtOnceAndTheEndNeedsNoRequest) {
  const std::vector<UINT64> all = Messages(20, 1000);
  ComPtr<ISkribJustLookingPageLogic> first = New(), second = New();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(Run(Update(first.get())).ids, Slice(all, 0, 15));
  EXPECT_EQ(Run(Update(first.get())).ids, Slice(all, 15, 5));
  const int bodies = Sent(kBodies);

  // The bodies are held now: the second list's ids page needs no fetch, its next cycle not even a callback. Only
  // the counts of each page's held messages are asked again, one request a page, so that their rows follow them.
  EXPECT_EQ(Run(Update(second.get())).ids, Slice(all, 0, 15));
  Cycle held = Run(Update(second.get()));
  EXPECT_EQ(held.hr, S_OK);
  EXPECT_EQ(held.ids, Slice(all, 15, 5));
  world_.Settle();
  EXPECT_EQ(Sent(kBodies), bodies + 2);

  Cycle over = Run(Update(second.get()));
  EXPECT_EQ(over.hr, S_OK);
  EXPECT_TRUE(over.ids.empty());
  EXPECT_EQ(Requests(kNewestIds).size(), 2u);

  // Dropped, the list starts again from the newest.
  ASSERT_EQ(second->RemoveLogic(), S_OK);
  EXPECT_EQ(Run(Update(second.get())).ids, Slice(all, 0, 15));
  EXPECT_EQ(Requests(kNewestIds).back()->Value(IdKey::kLastPos), DWORD{0});
}

TEST_F(JustLookingTest, ASecondUpdateWhileACycleRunsIsRefusedAndLeavesItRunning) {
  const std::vector<UINT64> all = Messages(5, 1000);
  ComPtr<ISkribJustLookingPageLogic> logic = New();
  ComPtr<IMVArray> now;
  ASSERT_EQ(logic->UpdateMsg(now.Put(), reply_.get()), S_FALSE);
  ComPtr<IMVArray> refused;
  EXPECT_EQ(logic->UpdateMsg(refused.Put(), reply_.get()), E_FAIL);
  EXPECT_FALSE(refused);
  ASSERT_TRUE(world_.RunUntil([&] { return reply_->answers.size() == 1; }));
  std::vector<UINT64> ids = TweetIds(RecordsOf(reply_->answers[0].data.get(), PagedKey::kMsgList));
  std::sort(ids.rbegin(), ids.rend());
  EXPECT_EQ(ids, all);
  EXPECT_EQ(Requests(kNewestIds).size(), 1u);
  EXPECT_EQ(logic->UpdateMsg(nullptr, reply_.get()), E_INVALIDARG);
}

// ---- hot lists ----

class HotTest : public PagedLogicTest {
 protected:
  std::function<HRESULT(IMVArray**, IUnknown*)> Update(WORD type, BOOL reset = FALSE) {
    return [=, this](IMVArray** msgs, IUnknown* cb) { return logic_->GetHotMsg(type, reset, msgs, cb); };
  }
  void Comment(UINT64 root, int n) {
    for (int i = 0; i < n; ++i)
      AddMessage({.sender_uin = kCarol,
                  .time = 5000,
                  .type = server::kMessageComment,
                  .text = QStringLiteral("c"),
                  .root_id = root,
                  .parent_id = root});
  }
  DWORD Hot(WORD type, UINT64 id) {
    DWORD hot = 0xdead;
    EXPECT_EQ(logic_->GetHotValue(type, id, &hot), S_OK);
    return hot;
  }
  ComPtr<ISkribHotMsgLogic> logic_ = world_.Create<ISkribHotMsgLogic>(kHotMsgLogicClsid);
};

TEST_F(HotTest, PagesFollowTheNextTopPositionAndAMessageMayComeTwice) {
  ASSERT_TRUE(logic_);
  const std::vector<UINT64> roots = Messages(80, 1000);  // all equally cold: ranked by id
  std::vector<UINT64> shown;
  for (int i = 0; i < 5; ++i) {
    Cycle c = Run(Update(7));
    EXPECT_EQ(c.hr, S_FALSE);
    shown.insert(shown.end(), c.ids.begin(), c.ids.end());
  }
  EXPECT_EQ(shown, Slice(roots, 0, 70));
  EXPECT_EQ(Hot(7, roots[69]), 0u);

  // The ranking changes: the second page's ten go to the top, so the first page's last ten come again, hotter.
  for (std::size_t i = 0; i < 70; ++i) Comment(roots[i], 1);
  for (std::size_t i = 70; i < 80; ++i) Comment(roots[i], 2);
  Cycle second = Run(Update(7));
  EXPECT_EQ(second.ids, Slice(roots, 60, 10));
  const auto requests = Requests(kHotIds);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]->Value(IdReqKey::kTopBegin), DWORD{0});
  EXPECT_EQ(requests[1]->Value(IdReqKey::kTopBegin), DWORD{70});
  EXPECT_EQ(requests[1]->Value(IdReqKey::kHotSubType), WORD{7});
  EXPECT_EQ(Hot(7, roots[69]), 1u) << "the later page's value";

  DWORD hot = 0;
  EXPECT_EQ(logic_->GetHotValue(8, roots[0], &hot), E_FAIL) << "no such list";
  EXPECT_EQ(logic_->GetHotValue(7, 1, &hot), E_FAIL) << "not listed";
  EXPECT_EQ(logic_->GetHotValue(7, roots[0], nullptr), E_INVALIDARG);
}

TEST_F(HotTest, AResetStartsTheListAgainFromTheTop) {
  const std::vector<UINT64> roots = Messages(20, 1000);
  EXPECT_EQ(Run(Update(7)).ids, Slice(roots, 0, 15));
  EXPECT_EQ(Run(Update(7, TRUE)).ids, Slice(roots, 0, 15));
  const auto requests = Requests(kHotIds);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1]->Value(IdReqKey::kTopBegin), DWORD{0});
  ASSERT_EQ(logic_->RemoveHotMsgLogic(7), S_OK);
  DWORD hot = 0;
  EXPECT_EQ(logic_->GetHotValue(7, roots[0], &hot), E_FAIL);
}

}  // namespace
}  // namespace timeline_test
