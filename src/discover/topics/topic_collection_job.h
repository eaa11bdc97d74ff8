#pragma once
// Collected topics: collect and uncollect, a page of a user's list, whether a
// user collected a topic, and the own whole list fetched page by page for every
// sink that waits for it.

#include "discover/topics/topic_job.h"
#include "net/api/callback_key_list.h"

namespace topics {

class TopicCollectionJob final : public CTopicJob {
 public:
  HRESULT CollectTopic(DWORD uin, BYTE level, IMVArray* ids, IMVCallbackKey* callback);
  HRESULT RemoveCollectedTopic(DWORD uin, IMVArray* ids, IMVCallbackKey* callback);
  HRESULT QueryCollectedTopicList(DWORD uin, IMVData* page, IMVCallbackKey* callback);
  HRESULT FetchWeatherCollectedTopic(DWORD uin, UINT64 topic, IMVCallbackKey* callback);
  HRESULT FetchMyCollectedTopics(ISkribReplyCallback* sink);

 private:
  HRESULT SendChange(WORD sub, DWORD uin, const BYTE* level, IMVArray* ids, IMVCallbackKey* callback,
                     const char16_t* fail_log);
  HRESULT FetchCollectedTopicList(BYTE flag, DWORD cookie, DWORD uin, BYTE page_flag, UINT64 topic, DWORD start,
                                  WORD count);
  HRESULT OnRecvReply(IMVData* reply, IMVData* request) override;
  HRESULT OnTimeOut(IMVData* request) override;
  HRESULT OnMyList(IMVData* reply, IMVData* request);
  void FinishMyCollectedTopics(LONG result);

  CCallbackKeyList my_list_waiters_;
  /// The own collected topics of the latest fetch; callers were handed the array.
  ComPtr<IMVArray> collected_topic_cache_;
};

}  // namespace topics
