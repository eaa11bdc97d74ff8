// The home timeline against a model of its server and its page, over thousands of seeded random runs of refreshes,
// older pages, gap fills, deletions, restarts and pages opened again. The page keeps rows and gap rows as its list
// does: a gap a reply opens goes under the oldest row that reply brought, a fill moves it under the oldest row the fill
// brought. After every step, every message between the page's newest row and its oldest one is a row or lies behind
// exactly one gap row, standing where the rows stop meeting. A gap row between two rows that meet stands only over
// messages deleted where the client could not see it, or until its first click finds that it hides nothing and closes
// it; a click on a gap row that hides messages brings rows.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "data/api/data_center.h"
#include "platform/com/object.h"
#include "platform/services/msg_data_fetch.h"
#include "support/test_world.h"
#include "timeline/api/block_msg_updating_logic.h"
#include "timeline/api/msg_codec.h"
#include "timeline/api/msg_record_keys.h"
#include "ui/items/api/msg_page_callback.h"
#include "zimo/core/host_core.h"

namespace {

constexpr int kCases = 2000;
constexpr DWORD kFirstTime = 1000;

// Message ids follow their times, so that a record put in the store once serves every run.
UINT64 IdAt(DWORD time) { return UINT64{time} * 4 + 1; }

// Times newest first.
using Times = std::set<DWORD, std::greater<>>;

struct Request {
  BOOL has_pos;
  DWORD time;
  WORD count;
};

// What the user sees: message rows by time, and one gap row per block at its sort value (a row's time or one less).
class CModelPage final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG, IMVData* reply) override {
    if (!reply) return E_INVALIDARG;
    Update(reply->Value(TimelineKey::kUpdatingType), reply->Value(TimelineKey::kMsgList).get(),
           reply->Value(TimelineKey::kBlockId), reply->Value(TimelineKey::kFaultOperation));
    return S_OK;
  }
  void Update(DWORD type, IMVArray* msgs, DWORD block, DWORD fault_operation) {
    std::optional<DWORD> oldest_new;
    const DWORD count = msgs ? msgs->GetCount() : 0;
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<IMVData> msg;
      if (!msgs->GetAt(i, &msg) || !msg) continue;
      const DWORD time = msg->Value(MsgRecKey::kTime);
      if (!rows.insert(time).second) continue;
      if (!oldest_new || time < *oldest_new) oldest_new = time;
    }
    if (fault_operation == EFaultOperate_Show && oldest_new) {
      gaps[block] = *oldest_new - 1;
    } else if (fault_operation == EFaultOperate_Remove) {
      gaps.erase(block);
    } else if (fault_operation == EFaultOperate_None && type == kUpdatingGap) {
      if (count == 0) {
        gaps.erase(block);
      } else if (oldest_new && gaps.count(block)) {
        gaps[block] = *oldest_new - 1;
      }
    }
  }
  void Drop(IMVArray* ids) {
    for (DWORD i = 0; ids && i < ids->GetCount(); ++i) {
      UINT64 id = 0;
      if (ids->GetAt(i, &id)) rows.erase(static_cast<DWORD>(id / 4));
    }
  }

  Times rows;
  std::map<DWORD, DWORD> gaps;  // block -> sort value
};

struct Model;

// The home logic's part towards the server and the page; its id requests wait for the model to answer them.
class CModelTimeline final : public CBlockMsgUpdatingLogic {
 public:
  explicit CModelTimeline(Model& model) : model_(model) {}
  ~CModelTimeline() override { SaveHistoryMsg(); }

  using CBlockMsgList::FindBlock;

 protected:
  HRESULT RequestMsgIds(UINT64, DWORD time, BOOL has_pos, WORD count, IMVCallbackKey*, int, IMVData*) override;
  void OnNewMsgUpdae(IMVArray* msgs, DWORD block, DWORD fault_operation) override;
  void OnScattedMsgUpdae(IMVArray* msgs) override;
  void SaveHistoryToCache(IMVArray* entries) override;
  void LoadHistoryFromCache(IMVArray** entries) override;
  void OnDeleteFault(DWORD id, BOOL refresh) override;
  void OnTimelineDropped(IMVArray* ids) override;

 private:
  Model& model_;
};

struct Model {
  explicit Model(unsigned seed) : rng(seed) {}

  int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); }
  template <class Set>
  DWORD Any(const Set& set) {
    auto it = set.begin();
    std::advance(it, Pick(0, static_cast<int>(set.size()) - 1));
    return *it;
  }

  // The server's answer to each id request, on a later turn as the channel gives it.
  void Answer() {
    while (!asked.empty()) {
      const Request request = asked.front();
      asked.erase(asked.begin());
      ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
      auto it = request.has_pos ? server.upper_bound(request.time) : server.begin();
      for (; it != server.end() && ids->GetCount() < request.count; ++it) {
        ComPtr<IMVData> entry = Util::Data::CreateMVData();
        entry->Set(MsgRecKey::kTweetId, IdAt(*it));
        entry->Set(MsgRecKey::kTime, *it);
        ids->Append(entry);
      }
      ComPtr<IMVData> reply = Util::Data::CreateMVData();
      reply->Set(MsgReplyKey::kTweets, ids);
      reply->Set(MsgReplyKey::kStorageFlag, it == server.end() ? kMsgStorageEnd : BYTE{0});
      if (timeline) timeline->OnCallback_UpdateId(0, 0, reply.get());
    }
    if (refresh_asked && timeline && !timeline->IsUpdating()) {
      refresh_asked = false;
      Refresh();
    }
  }

  void Refresh() {
    timeline->UpdateNewMsg(page.get(), 4, nullptr);
    Answer();
  }
  void Older() {
    ComPtr<IMVArray> now;
    if (timeline->GetOldMsgInternal(now.Put(), page.get()) == S_OK) page->Update(kUpdatingOlder, now.get(), 0, 0);
    Answer();
  }
  // The page opens with the saved rows and starts its first update, which may already wait for its ids when the
  // history is read.
  void Open() {
    page = com::Make<CModelPage>();
    timeline = std::make_unique<CModelTimeline>(*this);
    const bool update_first = Pick(0, 1) == 0;
    if (update_first) timeline->UpdateNewMsg(page.get(), 4, nullptr);
    ComPtr<IMVArray> restored;
    timeline->GetHistoryMsg(restored.Put(), nullptr);
    page->Update(kUpdatingTop, restored.get(), 0, EFaultOperate_None);
    if (!update_first) timeline->UpdateNewMsg(page.get(), 4, nullptr);
    Answer();
  }
  void Restart() {
    timeline.reset();
    Open();
  }
  // The panel closes and opens again: a new page over the logic that lives on, which has had its first update.
  void Reopen() {
    page = com::Make<CModelPage>();
    ComPtr<IMVArray> restored;
    timeline->GetHistoryMsg(restored.Put(), nullptr);
    page->Update(kUpdatingTop, restored.get(), 0, EFaultOperate_None);
  }
  void Publish(int n) {
    ComPtr<IMVArray> records = Util::Data::CreateMVArray();
    for (int i = 0; i < n; ++i) {
      clock += static_cast<DWORD>(Pick(2, 4));
      server.insert(clock);
      ComPtr<IMVData> msg = Util::Data::CreateMVData();
      msg->Set(MsgRecKey::kTweetId, IdAt(clock));
      msg->Set(MsgRecKey::kTime, clock);
      msg->Set(MsgRecKey::kStatus, BYTE{0});
      records->Append(msg);
    }
    ComPtr<IMVDataCenterMgr> center;
    if (QueryDataCenterMgr(center.Put()) && center) center->SetArray(kStoreMsg, records.get(), FALSE);
  }
  // Somebody deletes a message on the server; nobody tells the client.
  void DeleteUnseen() {
    if (server.empty()) return;
    const DWORD time = Any(server);
    server.erase(time);
    unseen.insert(time);
  }
  // The user deletes one of the rows: the page and the logic hear of it.
  void DeleteRow() {
    if (page->rows.empty()) return;
    const DWORD time = Any(page->rows);
    server.erase(time);
    page->rows.erase(time);
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    ids->Append(IdAt(time));
    timeline->OnDeleteMsg(1, ids.get());
  }

  // Where a gap row stands: the rows just above and below its sort value (0 when none).
  std::pair<DWORD, DWORD> Around(DWORD sort) const {
    DWORD above = 0, below = 0;
    for (DWORD row : page->rows) {
      if (row > sort) above = row;
      if (row <= sort && !below) below = row;
    }
    return {above, below};
  }
  DWORD GapUnder(DWORD row) const {
    for (const auto& [block, sort] : page->gaps) {
      if (Around(sort).first == row) return block;
    }
    return 0;
  }
  static int CountBetween(const Times& times, DWORD older, DWORD newer) {
    if (older >= newer) return 0;
    return static_cast<int>(std::distance(times.upper_bound(newer), times.lower_bound(older)));
  }

  std::string FillGap() {
    if (page->gaps.empty()) {
      Older();
      return {};
    }
    auto it = page->gaps.begin();
    std::advance(it, Pick(0, static_cast<int>(page->gaps.size()) - 1));
    const DWORD block = it->first;
    const auto [above, below] = Around(it->second);
    const int hidden = CountBetween(server, below, above);
    const int rows_before = CountBetween(page->rows, below, above);
    ComPtr<IMVArray> now;
    const HRESULT hr = timeline->GetFaultMsgInternal(block, now.Put(), page.get());
    if (hr == S_OK) page->Update(kUpdatingGap, now.get(), block, EFaultOperate_None);
    Answer();
    if (CountBetween(page->rows, below, above) > rows_before) return {};
    if (hidden > 0) {
      return "a click on the gap row under " + std::to_string(above) + " brought none of the " +
             std::to_string(hidden) + " messages it hides (hr " + std::to_string(hr) + ")";
    }
    if (page->gaps.count(block)) return "a click on the gap row under " + std::to_string(above) + " left it";
    return {};
  }

  std::string Check() const {
    std::string faults;
    const auto fault = [&](const std::string& text) { faults += text + "; "; };
    if (timeline->IsUpdating()) fault("an update still runs");
    for (const auto& [block, sort] : page->gaps) {
      if (page->rows.empty() || sort >= *page->rows.begin()) fault("a gap row above the newest row");
      TweetBlock* b = timeline->FindBlock(block);
      if (!b || !b->bFault) fault("the gap row under " + std::to_string(Around(sort).first) + " has no gap behind it");
    }
    if (page->rows.empty()) return faults;
    for (auto it = page->rows.begin(); it != page->rows.end(); ++it) {
      const DWORD newer = *it;
      const auto next = std::next(it);
      const DWORD older = next == page->rows.end() ? 0 : *next;
      int gaps = 0;
      for (const auto& [block, sort] : page->gaps) gaps += sort >= older && sort < newer;
      if (!server.count(newer) && !unseen.count(newer)) fault("the row " + std::to_string(newer) + " was deleted");
      if (gaps > 1) fault(std::to_string(gaps) + " gap rows under " + std::to_string(newer));
      if (next == page->rows.end()) break;
      const int missing = CountBetween(server, older, newer);
      if (missing > 0 && gaps == 0) {
        fault(std::to_string(missing) + " messages missing between " + std::to_string(newer) + " and " +
              std::to_string(older));
      }
      // A gap the logic has not yet fetched to its end may turn out to hold nothing; the click that finds so
      // closes it.
      TweetBlock* block = gaps > 0 ? timeline->FindBlock(GapUnder(newer)) : nullptr;
      if (missing == 0 && block && block->bFaultOver && CountBetween(unseen, older, newer) == 0) {
        fault("a gap row between " + std::to_string(newer) + " and " + std::to_string(older) + ", which meet");
      }
    }
    return faults;
  }

  // The blocks as "time* ... {flags}" (shown times starred; f fault, o over, s bar shown), then the page's list.
  std::string Shape() const {
    std::string out;
    for (TweetBlock* b = timeline->FirstBlock(); b; b = b->pNextBlock.get()) {
      out += "[" + std::to_string(b->dwBlockId) + ": ";
      for (TweetNode* n = b->pBeginTweet; n && b->pEndTweet; n = n->pNext.get()) {
        out += std::to_string(n->dwTime) + (n->eTweetState == ETweetState_Finish ? "* " : " ");
        if (n == b->pEndTweet) break;
      }
      out +=
          std::string("{") + (b->bFault ? "f" : "") + (b->bFaultOver ? "o" : "") + (b->bFaultShown ? "s" : "") + "}] ";
    }
    out += "\npage:";
    for (DWORD row : page->rows) {
      out += " " + std::to_string(row);
      if (const DWORD block = GapUnder(row)) out += " (gap " + std::to_string(block) + ")";
    }
    return out;
  }

  std::mt19937 rng;
  Times server, unseen;
  DWORD clock = kFirstTime;
  std::vector<Request> asked;
  bool refresh_asked = false;
  ComPtr<IMVArray> history;
  ComPtr<CModelPage> page;
  std::unique_ptr<CModelTimeline> timeline;
};

HRESULT CModelTimeline::RequestMsgIds(UINT64, DWORD time, BOOL has_pos, WORD count, IMVCallbackKey*, int, IMVData*) {
  model_.asked.push_back({has_pos, time, count});
  return S_FALSE;
}
void CModelTimeline::OnNewMsgUpdae(IMVArray* msgs, DWORD block, DWORD fault_operation) {
  model_.page->Update(kUpdatingTop, msgs, block, fault_operation);
}
void CModelTimeline::OnScattedMsgUpdae(IMVArray* msgs) { model_.page->Update(kUpdatingTop, msgs, 0, 0); }
void CModelTimeline::SaveHistoryToCache(IMVArray* entries) { model_.history = ComPtr<IMVArray>(entries); }
void CModelTimeline::LoadHistoryFromCache(IMVArray** entries) {
  if (model_.history) model_.history.CopyTo(entries);
}
// The page takes the gap row away, and refreshes when asked to.
void CModelTimeline::OnDeleteFault(DWORD id, BOOL refresh) {
  model_.page->gaps.erase(id);
  if (refresh) model_.refresh_asked = true;
}
void CModelTimeline::OnTimelineDropped(IMVArray* ids) { model_.page->Drop(ids); }

// The host's refresh of shown messages asks a server the model does not have: it is left out.
class CNoRefresh final : public com::Object<IHostMsgDataFetch> {
 public:
  HRESULT FetchMsg(IMVArray*, IMVCallbackKey*, int, IMVData*) override { return E_FAIL; }
  HRESULT RefreshMsgs(IMVArray*, IMVData*) override { return S_OK; }
};

class TimelineModelTest : public ::testing::Test {
 protected:
  TimelineModelTest() {
    world_.host().SetOnCoreReady([](zimo::CHostCore& core) {
      core.AddHostService(IHostMsgDataFetch::kIid,
                          [] { return ComPtr<IUnknown>(com::Make<CNoRefresh>()->Identity()); });
    });
    world_.StartHost();
  }
  support::TestWorld world_{{.with_server = false, .start = false}};
};

TEST_F(TimelineModelTest, EveryMessageBetweenTheNewestAndTheOldestRowIsARowOrBehindOneGapRowWhereTheRowsStopMeeting) {
  // What a step may do, with how often it does it. Only a gap fill tells of a fault of its own.
  struct Action {
    const char* name;
    double weight;
    std::function<std::string(Model&)> run;
  };
  const auto quiet = [](void (Model::*step)()) {
    return [step](Model& model) {
      (model.*step)();
      return std::string();
    };
  };
  const std::vector<Action> actions = {
      {"publish", 12,
       [](Model& model) {
         model.Publish(model.Pick(1, 50));
         return std::string();
       }},
      {"delete-unseen", 5, quiet(&Model::DeleteUnseen)},
      {"delete-row", 5, quiet(&Model::DeleteRow)},
      {"refresh", 15, quiet(&Model::Refresh)},
      {"older", 20, quiet(&Model::Older)},
      {"fill", 25, &Model::FillGap},
      {"restart", 8, quiet(&Model::Restart)},
      {"reopen", 5, quiet(&Model::Reopen)},
  };
  std::vector<double> weights;
  for (const Action& action : actions) weights.push_back(action.weight);
  std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
  int failed = 0;
  for (unsigned seed = 1; seed <= kCases && failed == 0; ++seed) {
    Model model(seed);
    model.Publish(model.Pick(0, 120));
    model.Open();
    std::string trail = "open";
    const int steps = seed % 100 == 0 ? 100 : model.Pick(3, 10);
    for (int step = 1; step <= steps; ++step) {
      const Action& action = actions[pick(model.rng)];
      trail += std::string(" ") + action.name;
      const std::string progress = action.run(model);
      const std::string faults = progress + model.Check();
      if (!faults.empty()) {
        ADD_FAILURE() << "seed " << seed << ", step " << step << " (" << trail << "): " << faults << "\n"
                      << model.Shape();
        ++failed;
        break;
      }
    }
  }
}

}  // namespace
