#include "discover/topics/topic_collection_job.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "discover/api/topic_mgr.h"
#include "discover/topics/topic_codec.h"
#include "net/api/request_keys.h"
#include "platform/services/contact.h"
#include "platform/services/host_counts_service.h"

namespace topics {

namespace {

constexpr BYTE kCollected = 1;
constexpr BYTE kUncollected = 2;
constexpr BYTE kFromTopicPage = 3;
constexpr std::size_t kItemReserveBytes = 7;
constexpr WORD kMyListPage = 200;
constexpr BYTE kCallerPage = 1;
constexpr BYTE kMyList = 0;
constexpr char16_t kCollectionFull[] = u"900009";

constexpr Key<DWORD> kUin{u"dwUin"};
constexpr Key<DWORD> kSeq{u"dwSeq"};
constexpr Key<BYTE> kLevel{u"cLevel"};
constexpr Key<BYTE> kFrom{u"cFrom"};
constexpr Key<MVBuffer> kReserved{u"bufReserved"};
constexpr Key<ComPtr<IMVArray>> kItems{u"arrCollTagInfo"};
constexpr Key<BYTE> kFetchListFlag{u"c_FetchListFlag"};

void RefreshCollectedCount() {
  if (ComPtr<IHostCountsService> counts = Util::Core::GetService<IHostCountsService>())
    counts->RefreshFavorTopicCount(0);
}

ComPtr<IMVData> FailPrompt(IMVData* reply) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  std::u16string prompt;
  reply->Get(TopicKey::kPrompt, &prompt);
  if (record) record->Set(TopicKey::kFailPrompt, prompt);
  return record;
}

}  // namespace

HRESULT TopicCollectionJob::SendChange(WORD sub, DWORD uin, const BYTE* level, IMVArray* ids, IMVCallbackKey* callback,
                                       const char16_t* fail_log) {
  if (!ids || uin == 0) return E_INVALIDARG;
  ComPtr<IMVData> request = NewRequest(sub);
  if (!request) return E_FAIL;
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  if (!items) return E_FAIL;
  const BYTE status = sub == TopicSub::kCollect ? kCollected : kUncollected;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    UINT64 id = 0;
    ids->GetAt(i, &id);
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    if (!item) continue;
    item->Set(TopicKey::kTopicId, id);
    item->Set(TopicKey::kStatus, status);
    item->Set(kFrom, kFromTopicPage);
    item->Set(kReserved, MVBuffer(kItemReserveBytes, 0));
    items->Append(item);
  }
  request->Set(kUin, uin);
  request->Set(kSeq, DWORD{0});
  if (level) request->Set(kLevel, *level);
  request->Set(CmdKey::kCookie, NextCookie());
  request->Set(kItems, items);
  if (FAILED(Send(request.get(), fail_log))) return E_FAIL;
  Keep(TakeCookie(), callback, nullptr);
  return S_OK;
}

HRESULT TopicCollectionJob::CollectTopic(DWORD uin, BYTE level, IMVArray* ids, IMVCallbackKey* callback) {
  return SendChange(TopicSub::kCollect, uin, &level, ids, callback, u"CollectTopic::SendData Fail");
}

HRESULT TopicCollectionJob::RemoveCollectedTopic(DWORD uin, IMVArray* ids, IMVCallbackKey* callback) {
  return SendChange(TopicSub::kUncollect, uin, nullptr, ids, callback, u"RemoveCollectedTopic::SendData Fail");
}

HRESULT TopicCollectionJob::FetchCollectedTopicList(BYTE flag, DWORD cookie, DWORD uin, BYTE page_flag, UINT64 topic,
                                                    DWORD start, WORD count) {
  ComPtr<IMVData> request = NewRequest(TopicSub::kCollectedList);
  if (!request) return E_FAIL;
  request->Set(kUin, uin);
  request->Set(kSeq, DWORD{0});
  request->Set(TopicKey::kPageFlag, page_flag);
  request->Set(TopicKey::kTopicId, topic);
  request->Set(TopicKey::kStartTime, start);
  request->Set(TopicKey::kReqNum, count);
  request->Set(TopicKey::kStatus, kCollected);
  // The same key as the header's origin byte, which this request carries too.
  request->Set(kFrom, kFromTopicPage);
  request->Set(kReserved, MVBuffer(kItemReserveBytes, 0));
  request->Set(CmdKey::kCookie, cookie);
  request->Set(kFetchListFlag, flag);
  return Send(request.get(), u"FetchCollectedTopicList:;SendData Fail");
}

HRESULT TopicCollectionJob::QueryCollectedTopicList(DWORD uin, IMVData* page, IMVCallbackKey* callback) {
  if (uin == 0) return E_INVALIDARG;
  BYTE page_flag = 0;
  UINT64 topic = 0;
  DWORD start = 0;
  WORD count = 0;
  if (page) {
    page->Get(TopicKey::kPageFlag, &page_flag);
    page->Get(TopicKey::kTopicId, &topic);
    page->Get(TopicKey::kStartTime, &start);
    page->Get(TopicKey::kReqNum, &count);
  }
  if (FAILED(FetchCollectedTopicList(kCallerPage, NextCookie(), uin, page_flag, topic, start, count))) return E_FAIL;
  Keep(TakeCookie(), callback, nullptr);
  return S_OK;
}

HRESULT TopicCollectionJob::FetchWeatherCollectedTopic(DWORD uin, UINT64 topic, IMVCallbackKey* callback) {
  if (uin == 0) return E_INVALIDARG;
  ComPtr<IMVData> request = NewRequest(TopicSub::kIsCollected);
  if (!request) return E_FAIL;
  request->Set(kUin, uin);
  request->Set(kSeq, DWORD{0});
  request->Set(TopicKey::kTopicId, topic);
  request->Set(CmdKey::kCookie, NextCookie());
  if (FAILED(Send(request.get(), u"FetchWeatherCollectedTopic::SendData Fail"))) return E_FAIL;
  Keep(TakeCookie(), callback, nullptr);
  return S_OK;
}

HRESULT TopicCollectionJob::FetchMyCollectedTopics(ISkribReplyCallback* sink) {
  if (my_list_waiters_.IsBusy()) {
    my_list_waiters_.Add(sink);
    return E_PENDING;
  }
  // A new array: callers of an earlier fetch keep the one they were given. The sink
  // waits before the fetch starts, which may answer at once.
  collected_topic_cache_.Reset();
  my_list_waiters_.Add(sink);
  if (FAILED(FetchCollectedTopicList(kMyList, 0, Util::Contact::GetSelfUin(), 0, 0, 0, kMyListPage))) {
    my_list_waiters_.Clear();
    return E_FAIL;
  }
  return S_OK;
}

void TopicCollectionJob::FinishMyCollectedTopics(LONG result) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (record && collected_topic_cache_) record->Set(TopicKey::kCollected, collected_topic_cache_);
  // A sink that asks again from inside its answer starts the next fetch.
  my_list_waiters_.Answer(result, record.get());
}

HRESULT TopicCollectionJob::OnRecvReply(IMVData* reply, IMVData* request) {
  WORD sub = 0;
  if (!request || !request->Get(CmdKey::kSubCmd, &sub)) return E_FAIL;
  const bool known = sub == TopicSub::kCollect || sub == TopicSub::kUncollect || sub == TopicSub::kCollectedList ||
                     sub == TopicSub::kIsCollected;
  if (!known) return E_FAIL;
  const BYTE list_flag = request->Value(kFetchListFlag);
  if (sub == TopicSub::kCollectedList && list_flag == kMyList) return OnMyList(reply, request);
  if (sub == TopicSub::kCollectedList && list_flag != kCallerPage) return E_FAIL;
  DWORD uin = 0, cookie = 0;
  if (!request->Get(kUin, &uin) || !request->Get(CmdKey::kCookie, &cookie)) return E_FAIL;
  if (!reply) {
    Finish(CALLBACK_RESULT_FAILED, cookie, nullptr);
    return S_OK;
  }
  const BYTE result = reply->Value(CmdKey::kResult, BYTE{1});
  const DWORD logged = result;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  switch (sub) {
    case TopicSub::kCollect:
      SKLOG(3, kCmdTag, u"CS CmdNo=0x165, SubCmd=0xf720(用户收藏话题), OnRecvReply.dwUin=%lu,cResult=%lu", uin, logged);
      break;
    case TopicSub::kUncollect:
      SKLOG(3, kCmdTag, u"CS CmdNo=0x165, SubCmd=0xf721(用户删除收藏话题, OnRecvReply.dwUin=%lu,cResult=%lu", uin,
            logged);
      break;
    case TopicSub::kCollectedList:
      SKLOG(3, kCmdTag, u"CS CmdNo=0x165, SubCmd=0xf722(读取用户话题收藏列表), OnRecvReply.dwUin=%lu,cResult=%lu", uin,
            logged);
      break;
    default:
      SKLOG(3, kCmdTag, u"CS CmdNo=0x165, SubCmd=0xf723(读取是否收藏某话题), OnRecvReply.dwUin=%lu,cResult=%lu", uin,
            logged);
      break;
  }
  if (!record) {
    Finish(CALLBACK_RESULT_FAILED, cookie, nullptr);
    return S_OK;
  }
  if (sub == TopicSub::kCollect) {
    if (result == 0) {
      record->Set(CmdKey::kResult, BYTE{0});
      Finish(CALLBACK_RESULT_SUCCEED, cookie, record.get());
      RefreshCollectedCount();
    } else {
      const bool full = reply->Value(TopicKey::kPrompt) == kCollectionFull;
      record->Set(CmdKey::kResult, full ? kCollectFull : kCollectRefused);
      Finish(CALLBACK_RESULT_FAILED, cookie, record.get());
    }
    return S_OK;
  }
  if (result != 0) {
    Finish(kTopicRefused, cookie, FailPrompt(reply).get());
    return S_OK;
  }
  if (sub == TopicSub::kUncollect) {
    Finish(CALLBACK_RESULT_SUCCEED, cookie, record.get());
    RefreshCollectedCount();
    return S_OK;
  }
  if (sub == TopicSub::kCollectedList) {
    record->CopyField(reply, TopicKey::kAllNum.name);
    record->CopyField(reply, TopicKey::kCollected.name);
  } else {
    record->CopyField(reply, TopicKey::kTopicId.name);
    record->CopyField(reply, TopicKey::kFlag.name);
  }
  Finish(CALLBACK_RESULT_SUCCEED, cookie, record.get());
  return S_OK;
}

HRESULT TopicCollectionJob::OnMyList(IMVData* reply, IMVData* request) {
  if (!request) return E_FAIL;
  if (!reply) {
    FinishMyCollectedTopics(CALLBACK_RESULT_FAILED);
    return E_FAIL;
  }
  const BYTE result = reply->Value(CmdKey::kResult, BYTE{1});
  SKLOG(3, kCmdTag, u"CS CmdNo=0x165, SubCmd=0xf722(读取我的话题收藏列表), OnRecvReply.cResult=%lu", DWORD{result});
  if (result != 0) {
    FinishMyCollectedTopics(CALLBACK_RESULT_FAILED);
    return S_OK;
  }
  const WORD total = reply->Value(TopicKey::kAllNum);
  ComPtr<IMVArray> page = reply->Value(TopicKey::kCollected);
  const DWORD n = page ? page->GetCount() : 0;
  if (!collected_topic_cache_) collected_topic_cache_ = Util::Data::CreateMVArray();
  if (collected_topic_cache_ && page) page->AppendTo(collected_topic_cache_.get());
  // Stops once the total is reached, also when the server gave more than it said.
  if (!collected_topic_cache_ || collected_topic_cache_->GetCount() >= total || n == 0) {
    FinishMyCollectedTopics(collected_topic_cache_ ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED);
    return S_OK;
  }
  ComPtr<IMVData> last;
  if (!page->GetAt(n - 1, &last) || !last) {
    FinishMyCollectedTopics(CALLBACK_RESULT_FAILED);
    return S_OK;
  }
  const WORD rest = static_cast<WORD>(total - collected_topic_cache_->GetCount());
  if (FAILED(FetchCollectedTopicList(kMyList, 0, Util::Contact::GetSelfUin(), 1, last->Value(TopicKey::kTopicId),
                                     last->Value(TopicKey::kActionTime), rest)))
    FinishMyCollectedTopics(CALLBACK_RESULT_FAILED);
  return S_OK;
}

HRESULT TopicCollectionJob::OnTimeOut(IMVData* request) {
  DWORD cookie = 0;
  WORD sub = 0;
  if (!request || !request->Get(CmdKey::kCookie, &cookie) || !request->Get(CmdKey::kSubCmd, &sub)) return E_FAIL;
  SKLOG(3, kCmdTag, u"CS CmdNo=0x165, SubCmd(话题), OnRecvReply.dwCookie=%lu,cResult=超时", cookie);
  if (sub == TopicSub::kCollectedList) {
    const BYTE flag = request->Value(kFetchListFlag);
    if (flag == kCallerPage) Finish(CALLBACK_RESULT_TIMEOUT, cookie, nullptr);
    if (flag == kMyList) FinishMyCollectedTopics(CALLBACK_RESULT_TIMEOUT);
    return S_OK;
  }
  Finish(CALLBACK_RESULT_TIMEOUT, cookie, nullptr);
  return S_OK;
}

}  // namespace topics
