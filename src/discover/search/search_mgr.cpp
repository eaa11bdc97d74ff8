// The search manager: each operation belongs to one member job, which builds,
// sends and answers its request.

#include "discover/api/search_mgr.h"

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "discover/search/broadcast_search.h"
#include "discover/search/fuzzy_search.h"
#include "discover/search/smart_search.h"
#include "discover/search/user_record_job.h"
#include "discover/search/user_search.h"

namespace {

// These values go unchanged into the cOpType field of a record change, since SendChange does not
// check the op it is given.
constexpr BYTE kOpAdd = 2;
constexpr BYTE kOpDelete = 4;
constexpr BYTE kOpClear = 5;

// The jobs are held by value, so each lives as long as the manager. The name search and the school
// and company search each count cookies from 1, so both can hand out the same number, and a cookie
// has meaning only together with the operation that gave it.
class CMVSkribSearchMgr final : public com::Containable<Service<ISkribSearchMgr>> {
 public:
  static constexpr CLSID kClsid = "011CB86F-2CAD-4C12-A91B-5A014F13256F"_guid;

  HRESULT AdvancedSearchUserByName(BSTR keyword, DWORD page, DWORD per_page, IMVData* conditions,
                                   IMVCallbackKey* callback, DWORD* cookie) override {
    return users_.SendData(keyword, page, per_page, conditions, callback, cookie);
  }
  // The two zeros stand where TagAggregateSearch passes its search type and sort type; a topic
  // search takes neither from its caller.
  HRESULT FuzzySearchTopic(BSTR keyword, DWORD page, IMVCallbackKey* callback, IMVData* ext) override {
    return topics_.SendData(keyword, page, 0, 0, callback, ext);
  }
  HRESULT FullContextSearch(BSTR keyword, DWORD page, IMVData* conditions, IMVCallbackKey* callback,
                            DWORD* cookie) override {
    return full_text_.SendData(keyword, page, conditions, callback, cookie);
  }
  HRESULT HotTopicBroadcastCount(BSTR keyword, DWORD page, IMVData* conditions, IMVCallbackKey* callback,
                                 DWORD* cookie) override {
    return hot_topic_count_.SendData(keyword, page, conditions, callback, cookie);
  }
  HRESULT SmartSearchForSchoolAndCompany(BSTR keyword, WORD count, DWORD type, DWORD option, IMVCallbackKey* callback,
                                         DWORD* cookie) override {
    return school_company_.SendData(keyword, count, type, option, callback, cookie);
  }
  HRESULT SmartSearchPrompt(BSTR keyword, WORD count, DWORD option, ISkribReplyCallback* callback) override {
    return prompt_.SendData(keyword, count, option, callback);
  }
  HRESULT AddUserRecords(IMVArray* records, WORD service, ISkribReplyCallback* callback) override {
    return records_.SendChange(records, service, kOpAdd, callback);
  }
  HRESULT DeleteUserRecords(IMVArray* records, WORD service, ISkribReplyCallback* callback) override {
    return records_.SendChange(records, service, kOpDelete, callback);
  }
  // SendChange refuses a null array with E_INVALIDARG, so a clear must bring an empty one, which
  // makes the request's count 0.
  HRESULT ClearUserRecords(WORD service, ISkribReplyCallback* callback) override {
    ComPtr<IMVArray> none = Util::Data::CreateMVArray();
    if (!none) return E_FAIL;
    return records_.SendChange(none.get(), service, kOpClear, callback);
  }
  // The callback comes in as a plain IUnknown here and in FetchUserRecords, and the job keeps it
  // under an interface id of its own.
  HRESULT SetUserRecordPositions(WORD service, WORD pos1, WORD pos2, IUnknown* callback) override {
    return records_.SendPositions(service, pos1, pos2, callback);
  }
  HRESULT FetchUserRecords(WORD service, WORD pos, WORD count, IUnknown* callback) override {
    return records_.SendFetch(service, pos, count, callback);
  }
  HRESULT QueryUserRecords(WORD service, IMVArray* records, ISkribReplyCallback* callback) override {
    return records_.SendQuery(service, records, callback);
  }
  HRESULT TagAggregateSearch(BSTR keyword, DWORD page, WORD search_type, BYTE sort_type, IMVCallbackKey* callback,
                             IMVData* ext) override {
    return tags_.SendData(keyword, page, search_type, sort_type, callback, ext);
  }

 private:
  search::FuzzySearchUserByName users_;
  // Topics and tags use one class told apart by Kind, but as two objects, so neither shares the
  // other's state.
  search::CFuzzySearch topics_{search::CFuzzySearch::Kind::kTopics};
  // The flag is what separates this job from hot_topic_count_, which is the same class built with
  // false.
  search::CBroadcastSearch full_text_{true};
  search::CSmartSearchPrompt prompt_;
  // One job serves all the record operations, so changes, position updates and fetches draw their
  // sequence numbers from a single counter.
  search::UserRecordJob records_;
  search::CFuzzySearch tags_{search::CFuzzySearch::Kind::kTags};
  search::CSchoolCompanySearch school_company_;
  search::CBroadcastSearch hot_topic_count_{false};
};

SKRIB_OBJECT_ENTRY(CMVSkribSearchMgr);

}  // namespace
