// Everything gathered under one message, one list per (root id, current id), paged
// by the time and id of the last id held.

#include <map>
#include <memory>

#include "core/api/object_entry.h"
#include "platform/com/dispatch.h"
#include "timeline/api/aggregation_page_logic.h"
#include "timeline/api/id_mgr.h"
#include "timeline/api/paged_page_logic_keys.h"
#include "timeline/paged/paged_msg_logic.h"

namespace paged {

namespace {

constexpr BYTE kNoOlderIds = 2;

class CAggregationAllMsgLogic final : public CPagedMsgLogic {
 public:
  CAggregationAllMsgLogic(UINT64 root_id, UINT64 current_id)
      : CPagedMsgLogic(u"SKMsg", true), root_id_(root_id), current_id_(current_id) {}

  HRESULT Start(IMVArray** msgs, IUnknown* callback, DWORD type) {
    if (!msgs) return E_INVALIDARG;
    type_ = type;
    return CPagedMsgLogic::Start(msgs, callback);
  }

 private:
  HRESULT RequestIds(IMVCallbackKey* key) override {
    ComPtr<ISkribIdMgr> ids = GetIdMgr();
    if (!ids) return E_FAIL;
    const TweetNode* last = LastNode();
    const UINT64 id = last ? last->ddwTweetID : 0;
    const DWORD time = last ? last->dwTime : 0;
    const BYTE page_flag = id != 0 && time != 0 ? kPageOlder : kPageNewest;
    if (FAILED(ids->UpdateTweetIdForAggregationAll(root_id_, id, time, page_flag, key, current_id_, type_)))
      return E_FAIL;
    return S_FALSE;
  }

  TweetNodePtr ReadIdPage(IMVData* reply) override {
    ComPtr<IMVData> page;
    ComPtr<IMVArray> tweets;
    if (!reply || !reply->Get(IdKey::kReplyData, &page) || !page || !page->Get(IdKey::kTweets, &tweets) || !tweets)
      return nullptr;
    over_ = page->Value(IdKey::kStorageFlag) == kNoOlderIds;
    return TweetList::BuildMsgIdListFromArray(tweets.get());
  }

  ComPtr<IMVData> MakeAnswer(IMVArray* msgs) override {
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(PagedKey::kMsgList, ComPtr<IMVArray>(msgs));
    answer->Set(PagedKey::kRootId, root_id_);
    answer->Set(PagedKey::kCurrentId, current_id_);
    answer->Set(PagedKey::kType, kAggregationMsgType);
    return answer;
  }

  const UINT64 root_id_, current_id_;
  DWORD type_ = kAggregationMsgType;
};

}  // namespace

class CMVSkribAggregationAllPageLogicMgr final : public com::Object<ISkribAggregationAllPageLogic, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = kAggregationAllPageLogicClsid;

  HRESULT UpdateMsg(UINT64 root_id, BOOL restart, IMVArray** msgs, IUnknown* callback, UINT64 current_id) override {
    const Key key{root_id, current_id};
    if (restart) logics_.erase(key);
    std::unique_ptr<CAggregationAllMsgLogic>& logic = logics_[key];
    if (!logic) logic = std::make_unique<CAggregationAllMsgLogic>(root_id, current_id);
    return logic->Start(msgs, callback, type_);
  }

  HRESULT RemoveLogic(UINT64 root_id, UINT64 current_id) override {
    logics_.erase(Key{root_id, current_id});
    return S_OK;
  }

  HRESULT SetMsgType(DWORD type) override {
    type_ = type;
    return S_OK;
  }

 private:
  // Both ids count: (5, 10) and (10, 5) are different lists.
  using Key = std::pair<UINT64, UINT64>;

  std::map<Key, std::unique_ptr<CAggregationAllMsgLogic>> logics_;
  DWORD type_ = kAggregationMsgType;
};

}  // namespace paged

using paged::CMVSkribAggregationAllPageLogicMgr;
SKRIB_OBJECT_ENTRY(CMVSkribAggregationAllPageLogicMgr);
SKRIB_OBJECT_ALIAS(CMVSkribAggregationAllPageLogicMgr, ISkribAggregationAllPageLogic::kIid);
