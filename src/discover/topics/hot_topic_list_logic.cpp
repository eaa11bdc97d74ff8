/*
 * Builds a list of hot topics once and serves it in pages with message counts. The first Start
 * loads the topics chunk by chunk, then asks for their ids, then for the counts of the wanted
 * page; later calls go straight to the counts. One page runs at a time, held by sink_ and page_.
 * ReportProgress may call the sink several times until the page is complete, while ReportFailure
 * ends it at once. Counts are kept in counts_ across pages.
 */
#include "discover/topics/hot_topic_list_logic.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/users/api/permission_api.h"
#include "discover/api/search_mgr.h"
#include "discover/api/topic_mgr.h"
#include "platform/com/bstr.h"

namespace topics {

namespace {

// Two full requests of 15 reach this limit.
constexpr std::size_t kMostTopics = 30;
constexpr WORD kTopicsPerRequest = 15;
constexpr BYTE kSearchWords = 1;

bool EqualIgnoringCase(const std::u16string& a, const std::u16string& b) {
  // Folds ASCII letters and compares the rest exactly: "Cup" equals "cUP", but "É" differs from
  // "é". The bound also keeps the argument within the range std::tolower accepts.
  auto lower = [](char16_t c) { return c < 0x80 ? static_cast<char16_t>(std::tolower(c)) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

}  // namespace

CHotTopicListLogic::CHotTopicListLogic() {
  if (list_sink_.get()) list_sink_->SetHandler(&CHotTopicListLogic::OnTopicList);
  if (ids_sink_.get()) ids_sink_->SetHandler(&CHotTopicListLogic::OnTopicIds);
  if (info_sink_.get()) info_sink_->SetHandler(&CHotTopicListLogic::OnTopicInfo);
  if (count_sink_.get()) count_sink_->SetHandler(&CHotTopicListLogic::OnSearchCount);
}

CHotTopicListLogic::~CHotTopicListLogic() {
  // The sinks go before the topics and counts that their handlers write to.
  list_sink_.Reset();
  ids_sink_.Reset();
  info_sink_.Reset();
  count_sink_.Reset();
}

bool CHotTopicListLogic::IsLastAnswer(IMVData* record) { return record && record->Value(TopicPageKey::kFinished); }

// Clipped to the list, so the last page may be short. For a page past the end the result is not
// above PageStart, and loops over the page do nothing.
std::size_t CHotTopicListLogic::PageEnd() const { return std::min(topics_.size(), PageStart() + kPerPage); }

// Presence in the map is not enough, since ReportProgress inserts uncounted entries for rows it
// shows.
bool CHotTopicListLogic::Known(UINT64 id) const {
  auto it = counts_.find(id);
  return it != counts_.end() && it->second.counted;
}

// TRUE means that the page was accepted, not that it succeeded. The sink may be called before this
// returns, for instance when the counts are already known, so sink_ and page_ are set before any
// request.
BOOL CHotTopicListLogic::Start(DWORD page, IMVCallbackKey* sink) {
  if (InProgress()) return FALSE;
  sink_ = sink;
  page_ = page;
  if (state_ == State::kNotBuilt) {
    FetchTopicList();
  } else {
    RequestPageCounts();
  }
  return TRUE;
}

// Drops the list but not counts_, so counts already received are used again after a rebuild.
void CHotTopicListLogic::StartOver() {
  state_ = State::kNotBuilt;
  topics_.clear();
  next_pos_ = 0;
}

void CHotTopicListLogic::FetchTopicList() {
  ComPtr<ISkribTopicMgr> mgr;
  GetTopicMgr(mgr.Put());
  if (!mgr) return;  // nobody to ask: the page waits for a reset
  if (!list_sink_.get() || FAILED(mgr->QueryTopicList(next_pos_, kTopicsPerRequest, list_sink_.get(), nullptr))) {
    // Reset before the report: a caller that starts again from its callback must find an empty
    // list and position 0.
    StartOver();
    ReportFailure(false);
  }
}

HRESULT CHotTopicListLogic::OnTopicList(LONG result, UINT_PTR, IMVData* data) {
  ComPtr<IMVArray> items = data ? data->Value(TopicKey::kTopics) : nullptr;
  if (result != CALLBACK_RESULT_SUCCEED || !items) {
    // The topics and position reached so far are kept, so the next Start goes on from this chunk
    // instead of the beginning.
    ReportFailure(false);
    return S_OK;
  }
  // Taken before next_pos_ is overwritten, for the test below of whether the chunk moved anything.
  const DWORD asked_from = next_pos_;
  const std::size_t held_before = topics_.size();
  next_pos_ = data->Value(TopicKey::kNextPos);
  const BYTE over = data->Value(TopicKey::kOver);
  // The limit can cut a chunk short: with 25 topics held, a chunk of 15 named ones gives its first
  // 5. Entries without a name are skipped and do not count.
  for (DWORD i = 0; i < items->GetCount() && topics_.size() < kMostTopics; ++i) {
    ComPtr<IMVData> item;
    if (!items->GetAt(i, &item) || !item) continue;
    HotTopicEntry entry;
    entry.type = item->Value(TopicKey::kType);
    entry.name = item->Value(TopicKey::kDescription);
    entry.words = item->Value(TopicKey::kKeyWords);
    if (entry.name.empty()) continue;
    topics_.push_back(std::move(entry));
  }
  // A chunk that brings no topic and leaves the position where it was would be asked
  // for again and again: the list ends with what it holds.
  const bool stuck = topics_.size() == held_before && next_pos_ == asked_from;
  if (over != 0 || topics_.size() >= kMostTopics || stuck) {
    RequestTopicIds();
  } else {
    FetchTopicList();
  }
  return S_OK;
}

void CHotTopicListLogic::RequestTopicIds() {
  // Removed before the ids are asked for and the list is marked as built, so pages are cut from
  // the final list and do not shift later.
  if (SKPermission::API::IsEnableFullContextSearch() == 0)
    std::erase_if(topics_, [](const HotTopicEntry& e) { return e.type == kSearchWords; });
  ComPtr<ISkribTopicMgr> mgr;
  GetTopicMgr(mgr.Put());
  if (!mgr) return;
  ComPtr<IMVArray> texts = Util::Data::CreateMVArray();
  for (const HotTopicEntry& e : topics_)
    if (texts) texts->Append(e.name);
  if (!texts || !ids_sink_.get() || FAILED(mgr->QueryTopicIdsByText(texts.get(), ids_sink_.get(), nullptr))) {
    StartOver();
    ReportFailure(false);
  }
}

HRESULT CHotTopicListLogic::OnTopicIds(LONG result, UINT_PTR, IMVData* data) {
  if (result != CALLBACK_RESULT_SUCCEED || !data) {
    StartOver();
    ReportFailure(false);
    return S_OK;
  }
  if (ComPtr<IMVArray> items = data->Value(TopicKey::kInfo)) {
    for (DWORD i = 0; i < items->GetCount(); ++i) {
      ComPtr<IMVData> item;
      if (!items->GetAt(i, &item) || !item) continue;
      const UINT64 id = item->Value(TopicKey::kTopicId);
      const std::u16string text = item->Value(TopicKey::kText);
      if (id == 0 || text.empty()) continue;
      // Matched by exact text, and every entry with that name takes the id; an entry without an
      // answer keeps the id it had.
      for (HotTopicEntry& e : topics_)
        if (e.name == text) e.id = id;
    }
  }
  // Set before the counts are requested, because that step may report at once and a Start made
  // from the callback must not load the list again.
  state_ = State::kBuilt;
  RequestPageCounts();
  return S_OK;
}

void CHotTopicListLogic::RequestPageCounts() {
  if (!sink_ || !InProgress()) return;
  // An empty list is a valid answer, a finished page without rows; a page beyond a list that has
  // topics is a failure.
  if (PageStart() >= topics_.size()) {
    info_done_ = true;
    if (topics_.empty()) {
      ReportProgress();
    } else {
      ReportFailure(false);
    }
    return;
  }
  ComPtr<ISkribTopicMgr> topic_mgr;
  GetTopicMgr(topic_mgr.Put());
  ComPtr<ISkribSearchMgr> search_mgr = Util::Core::GetService<ISkribSearchMgr>();
  if (!topic_mgr || !search_mgr) return;
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  if (!ids) {
    info_done_ = true;
    ReportFailure(false);
    return;
  }
  for (std::size_t i = PageStart(); i < PageEnd(); ++i) {
    HotTopicEntry& e = topics_[i];
    // A count that failed before is asked again: only a counted entry is known.
    if (Known(e.id)) continue;
    // Counts come by two routes: these entries are gathered into one request for the whole page,
    // while each search-words entry gets a request of its own, recognised later by its cookie.
    if (e.type != kSearchWords) {
      ids->Append(e.id);
      continue;
    }
    DWORD cookie = 0;
    if (SUCCEEDED(search_mgr->HotTopicBroadcastCount(CMVBSTR(e.words).get(), 1, nullptr, count_sink_.get(), &cookie))) {
      e.cookie = cookie;
    } else {
      ReportProgress();
      // The report runs the caller's code, so the page is checked again before the loop goes on.
      if (!InProgress()) return;
    }
  }
  // Nothing to gather means that this half is done. The page finishes now if its search counts are
  // known too, otherwise when the last of them arrives.
  if (ids->GetCount() == 0) {
    info_done_ = true;
    ReportProgress();
    return;
  }
  if (!info_sink_.get() || FAILED(topic_mgr->FetchInfoOfTopic(ids.get(), info_sink_.get(), nullptr, nullptr))) {
    ReportFailure(false);
  } else {
    info_done_ = false;
  }
}

HRESULT CHotTopicListLogic::OnTopicInfo(LONG result, UINT_PTR, IMVData* data) {
  ComPtr<IMVArray> items = data ? data->Value(TopicKey::kInfo) : nullptr;
  if (result != CALLBACK_RESULT_SUCCEED || !items) {
    ReportFailure(true);
    return S_OK;
  }
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    if (!items->GetAt(i, &item) || !item) continue;
    const std::u16string text = item->Value(TopicKey::kText);
    // The reply is matched by name, ignoring ASCII case, and a text that fits no topic is skipped.
    auto it = std::find_if(topics_.begin(), topics_.end(),
                           [&](const HotTopicEntry& e) { return EqualIgnoringCase(e.name, text); });
    if (it == topics_.end()) continue;
    HotTopicEntry counted = *it;
    counted.id = item->Value(TopicKey::kTopicId);
    counted.msgs = item->Value(TopicKey::kMessages);
    counted.counted = true;
    counts_[counted.id] = counted;
  }
  // Set even if the reply left topics out: such a row is shown with the count of an uncounted
  // entry and does not hold the page open.
  info_done_ = true;
  ReportProgress();
  return S_OK;
}

HRESULT CHotTopicListLogic::OnSearchCount(LONG, UINT_PTR cookie, IMVData* data) {
  ComPtr<IMVData> sent = data ? data->Value(SearchResultKey::kSendData) : nullptr;
  ComPtr<IMVData> reply = data ? data->Value(SearchResultKey::kReplyData) : nullptr;
  if (!sent || !reply) {
    ReportFailure(true);
    return S_OK;
  }
  // Several searches may be under way, and the cookie stored when each was sent tells which entry
  // this reply counts.
  auto it = std::find_if(topics_.begin(), topics_.end(),
                         [&](const HotTopicEntry& e) { return e.type == kSearchWords && e.cookie == cookie; });
  if (it == topics_.end()) {
    ReportFailure(true);
    return S_OK;
  }
  HotTopicEntry counted = *it;
  // A refused count counts as no messages and does not fail the page.
  counted.msgs = reply->Value(Key<DWORD>(u"dwSearchTotalNum"));
  counted.counted = true;
  counts_[counted.id] = counted;
  ReportProgress();
  return S_OK;
}

// Ends the page before calling out: the sink is moved away and page_ cleared, so the callback may
// start another page, and further replies to the failed one stop at the first check.
void CHotTopicListLogic::ReportFailure(bool counts_failed) {
  if (!sink_ || !InProgress()) return;
  ComPtr<IMVCallbackKey> sink = std::move(sink_);
  page_ = kNoPage;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (record) record->Set(TopicPageKey::kCountsFailed, BOOL{counts_failed});
  sink->OnCallback(CALLBACK_RESULT_FAILED, 0, record.get());
}

// Sends all rows of the page each time, not just the changed ones. For a page with two ordinary
// topics and one search topic, the info reply gives rows marked unfinished, and the search reply
// then gives them again marked finished.
void CHotTopicListLogic::ReportProgress() {
  if (!sink_ || !InProgress()) return;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  ComPtr<IMVArray> list = Util::Data::CreateMVArray();
  if (!record || !list) return;
  bool complete = info_done_;
  for (std::size_t i = PageStart(); i < PageEnd(); ++i) {
    const HotTopicEntry& e = topics_[i];
    // Reading a count not there yet marks it as asked and not counted.
    HotTopicEntry& known = counts_.try_emplace(e.id, HotTopicEntry{}).first->second;
    // Checked for search entries alone; the others are covered together by info_done_.
    if (e.type == kSearchWords && !known.counted) complete = false;
    ComPtr<IMVData> row = Util::Data::CreateMVData();
    if (!row) continue;
    row->Set(TopicPageKey::kTopicId, e.id);
    row->Set(TopicPageKey::kName, e.name);
    row->Set(TopicPageKey::kSearchWords, e.words);
    row->Set(TopicPageKey::kMsgs, known.msgs);
    row->Set(TopicPageKey::kType, e.type);
    list->Append(row);
  }
  record->Set(TopicPageKey::kList, list);
  record->Set(TopicPageKey::kFinished, BOOL{complete});
  // This copy keeps the sink alive for the call below, after sink_ has been released to make room
  // for a new page.
  ComPtr<IMVCallbackKey> sink = sink_;
  if (complete) {
    sink_.Reset();
    page_ = kNoPage;
    info_done_ = false;
  }
  sink->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
}

}  // namespace topics
