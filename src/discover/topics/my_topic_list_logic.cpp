#include "discover/topics/my_topic_list_logic.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/api/log.h"
#include "discover/api/topic_mgr.h"
#include "platform/services/contact.h"

namespace topics {

namespace {

constexpr WORD kIdsPerRequest = 25;
// The server is taken to have more only when an answer holds more than a page.
constexpr DWORD kMoreAfter = 10;
constexpr char16_t kTag[] = u"Skrib|TopicItem";

}  // namespace

CMyTopicListLogic::CMyTopicListLogic() {
  if (ids_sink_.get()) ids_sink_->SetHandler(&CMyTopicListLogic::OnFetchTopicIds);
  if (info_sink_.get()) info_sink_->SetHandler(&CMyTopicListLogic::OnFetchTopicInfo);
}

CMyTopicListLogic::~CMyTopicListLogic() {
  ids_sink_.Reset();
  info_sink_.Reset();
}

BOOL CMyTopicListLogic::Start(DWORD page, IMVCallbackKey* sink) {
  if (InProgress()) return FALSE;
  sink_ = sink;
  page_ = page;
  if (state_ == State::kNotRead) {
    FetchTopicIds();
  } else if (state_ == State::kRead) {
    RequestTopicInfo();
  }
  return TRUE;
}

void CMyTopicListLogic::ForgetIds() {
  state_ = State::kNotRead;
  ids_.clear();
  cursor_id_ = 0;
  cursor_time_ = 0;
}

void CMyTopicListLogic::FetchTopicIds() {
  ComPtr<IMVData> page = Util::Data::CreateMVData();
  ComPtr<ISkribTopicMgr> mgr;
  GetTopicMgr(mgr.Put());
  state_ = State::kReading;
  if (page) {
    page->Set(TopicKey::kPageFlag, static_cast<BYTE>(cursor_id_ != 0 && cursor_time_ != 0 ? 1 : 0));
    page->Set(TopicKey::kTopicId, cursor_id_);
    page->Set(TopicKey::kStartTime, cursor_time_);
    page->Set(TopicKey::kReqNum, kIdsPerRequest);
  }
  if (!page || !mgr || !ids_sink_.get() ||
      FAILED(mgr->QueryCollectedTopicList(Util::Contact::GetSelfUin(), page.get(), ids_sink_.get()))) {
    ForgetIds();
    ReportPage(false);
  }
}

HRESULT CMyTopicListLogic::OnFetchTopicIds(LONG result, UINT_PTR, IMVData* data) {
  if (result != CALLBACK_RESULT_SUCCEED || !data) {
    ForgetIds();
    ReportPage(false);
    return E_FAIL;
  }
  ComPtr<IMVArray> items = data->Value(TopicKey::kCollected);
  if (!items) {
    state_ = State::kRead;
    RequestTopicInfo();
    return S_OK;
  }
  const UINT64 asked_after_id = cursor_id_;
  const DWORD asked_after_time = cursor_time_;
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    if (!items->GetAt(i, &item) || !item) continue;
    const UINT64 id = item->Value(TopicKey::kTopicId);
    if (id != 0) {
      SKLOG(3, kTag, u"OnFetchTopicIds: ddwTopicId = %I64d", id);
      ids_.push_back(id);
    }
    cursor_id_ = id;
    cursor_time_ = item->Value(TopicKey::kActionTime);
  }
  // A page that ends where the one before it ended would be asked for again and again.
  const bool moved = cursor_id_ != asked_after_id || cursor_time_ != asked_after_time;
  if (items->GetCount() > kMoreAfter && moved) {
    FetchTopicIds();
  } else {
    state_ = State::kRead;
    RequestTopicInfo();
  }
  return S_OK;
}

void CMyTopicListLogic::RequestTopicInfo() {
  if (!InProgress()) return;
  const std::size_t start = std::size_t{page_} * kPerPage;
  if (start >= ids_.size()) {
    ReportPage(ids_.empty());
    return;
  }
  ComPtr<IMVArray> missing = Util::Data::CreateMVArray();
  if (!missing) {
    ReportPage(false);
    return;
  }
  const std::size_t end = std::min(ids_.size(), start + kPerPage);
  for (std::size_t i = start; i < end; ++i)
    if (!info_.contains(ids_[i])) missing->Append(ids_[i]);
  if (missing->GetCount() == 0) {
    ReportPage(true);
    return;
  }
  ComPtr<ISkribTopicMgr> mgr;
  GetTopicMgr(mgr.Put());
  if (!mgr || !info_sink_.get() || FAILED(mgr->FetchInfoOfTopic(missing.get(), info_sink_.get(), nullptr, nullptr)))
    ReportPage(false);
}

HRESULT CMyTopicListLogic::OnFetchTopicInfo(LONG result, UINT_PTR, IMVData* data) {
  ComPtr<IMVArray> items = data ? data->Value(TopicKey::kInfo) : nullptr;
  if (result != CALLBACK_RESULT_SUCCEED || !items) {
    ReportPage(false);
    return E_FAIL;
  }
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    if (!items->GetAt(i, &item) || !item) continue;
    const UINT64 id = item->Value(TopicKey::kTopicId);
    MyTopicInfo info{item->Value(TopicKey::kFollowers), item->Value(TopicKey::kMessages), item->Value(TopicKey::kText)};
    SKLOG(3, kTag, u"OnFetchTopicInfo: ddwTopicId = %I64d,strName=\"%s\",dwFans=%d,dwMsgs=%d", id, info.name.c_str(),
          static_cast<int>(info.fans), static_cast<int>(info.msgs));
    info_[id] = std::move(info);
  }
  ReportPage(true);
  return S_OK;
}

void CMyTopicListLogic::ReportPage(bool ok) {
  if (!InProgress()) return;
  ComPtr<IMVCallbackKey> sink = std::move(sink_);
  const DWORD page = page_;
  page_ = kNoPage;
  if (!ok) {
    if (sink) sink->OnCallback(CALLBACK_RESULT_FAILED, 0, nullptr);
    return;
  }
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  ComPtr<IMVArray> list = Util::Data::CreateMVArray();
  if (!record || !list) {
    if (sink) sink->OnCallback(CALLBACK_RESULT_FAILED, 0, nullptr);
    return;
  }
  const std::size_t start = std::size_t{page} * kPerPage;
  for (std::size_t i = start; i < std::min(ids_.size(), start + kPerPage); ++i) {
    auto it = info_.find(ids_[i]);
    if (it == info_.end() || it->second.name.empty()) continue;
    ComPtr<IMVData> entry = Util::Data::CreateMVData();
    if (!entry) continue;
    entry->Set(TopicPageKey::kTopicId, ids_[i]);
    entry->Set(TopicPageKey::kName, it->second.name);
    entry->Set(TopicPageKey::kFans, it->second.fans);
    entry->Set(TopicPageKey::kMsgs, it->second.msgs);
    list->Append(entry);
  }
  record->Set(TopicPageKey::kList, list);
  if (sink) sink->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
}

}  // namespace topics
