#pragma once
// The topic questions: a topic's message ids page by page, the topic list,
// information by id (over as many answers as the server needs) and ids by text.

#include <map>

#include "discover/topics/topic_job.h"

namespace topics {

class TopicQueryJob final : public CTopicJob {
 public:
  HRESULT QueryTopicTweetIds(IMVData* request, IMVCallbackKey* callback, DWORD* cookie);
  HRESULT QueryTopicList(DWORD begin, WORD count, IMVCallbackKey* callback, DWORD* cookie);
  HRESULT FetchInfoOfTopic(IMVArray* ids, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene);
  HRESULT QueryTopicIdsByText(IMVArray* texts, IMVCallbackKey* callback, DWORD* cookie);

 private:
  HRESULT SendInfo(IMVArray* ids, DWORD cookie, IMVData* scene);
  HRESULT OnRecvReply(IMVData* reply, IMVData* request) override;
  HRESULT OnTimeOut(IMVData* request) override;
  HRESULT OnTweetIds(IMVData* reply, DWORD cookie);
  HRESULT OnInfo(IMVData* reply, IMVData* request, DWORD cookie);
  HRESULT OnIdsByText(IMVData* reply, DWORD cookie);
  void FinishTopicQuery(LONG result, DWORD cookie, IMVData* data);

  /// Topic information collected over the answers of one request.
  std::map<DWORD, ComPtr<IMVArray>> collected_;
};

}  // namespace topics
