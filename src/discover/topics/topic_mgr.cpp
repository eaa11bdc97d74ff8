// The topic manager: the questions about topics and the collected topics, each
// half a job of its own.

#include "discover/api/topic_mgr.h"

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "discover/topics/topic_collection_job.h"
#include "discover/topics/topic_query_job.h"

namespace {

// Holds no logic of its own: each call goes unchanged to one of two jobs, and the job's result
// comes straight back. Questions go to query_, collecting and the collected lists to collection_.
class CSkribTopicMgr final : public com::Containable<Service<ISkribTopicMgr>> {
 public:
  static constexpr CLSID kClsid = "C808DDD4-9DFE-4CFA-933B-2A5B098BD7FD"_guid;

  HRESULT QueryTopicTweetIds(IMVData* request, IMVCallbackKey* callback, DWORD* cookie) override {
    return query_.QueryTopicTweetIds(request, callback, cookie);
  }
  HRESULT QueryTopicList(DWORD begin, WORD count, IMVCallbackKey* callback, DWORD* cookie) override {
    return query_.QueryTopicList(begin, count, callback, cookie);
  }
  HRESULT FetchInfoOfTopic(IMVArray* ids, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene) override {
    return query_.FetchInfoOfTopic(ids, callback, cookie, scene);
  }
  HRESULT QueryTopicIdsByText(IMVArray* texts, IMVCallbackKey* callback, DWORD* cookie) override {
    return query_.QueryTopicIdsByText(texts, callback, cookie);
  }
  // From here on the methods have no cookie pointer, so a caller that runs several requests must
  // tell the answers apart by the callback it gave.
  HRESULT CollectTopic(DWORD uin, BYTE level, IMVArray* ids, IMVCallbackKey* callback) override {
    return collection_.CollectTopic(uin, level, ids, callback);
  }
  HRESULT RemoveCollectedTopic(DWORD uin, IMVArray* ids, IMVCallbackKey* callback) override {
    return collection_.RemoveCollectedTopic(uin, ids, callback);
  }
  HRESULT QueryCollectedTopicList(DWORD uin, IMVData* page, IMVCallbackKey* callback) override {
    return collection_.QueryCollectedTopicList(uin, page, callback);
  }
  HRESULT FetchWeatherCollectedTopic(DWORD uin, UINT64 topic, IMVCallbackKey* callback) override {
    return collection_.FetchWeatherCollectedTopic(uin, topic, callback);
  }
  HRESULT FetchMyCollectedTopics(ISkribReplyCallback* sink) override {
    return collection_.FetchMyCollectedTopics(sink);
  }

 private:
  // Cookies handed out by the query methods are numbered by query_ alone.
  topics::TopicQueryJob query_;
  topics::TopicCollectionJob collection_;
};

SKRIB_OBJECT_ENTRY(CSkribTopicMgr);

}  // namespace

// On success the caller owns one reference, since Detach gives it up without releasing it. Without
// the service *out is overwritten with null and the answer is FALSE, so callers may test either
// one; a null `out` is refused before the service is looked up.
int GetTopicMgr(ISkribTopicMgr** out) {
  if (!out) return FALSE;
  *out = Util::Core::GetService<ISkribTopicMgr>().Detach();
  return *out ? TRUE : FALSE;
}
