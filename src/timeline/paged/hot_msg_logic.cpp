// The hot-message lists of the square, one per list type. Each id page is ranked by
// hot value; pages follow one another as the server ranks them and are not merged,
// so a message may come again in a later page.

#include <map>
#include <memory>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "platform/com/dispatch.h"
#include "timeline/api/hot_msg_logic.h"
#include "timeline/api/id_mgr.h"
#include "timeline/api/paged_page_logic_keys.h"
#include "timeline/paged/paged_msg_logic.h"

namespace paged {

namespace {

constexpr char16_t kTag[] = u"Skrib|Square";
inline constexpr Key<DWORD> kHot{u"dwHot"};

class CHotMsgUpdatingLogic final : public CPagedMsgLogic {
 public:
  explicit CHotMsgUpdatingLogic(WORD type) : CPagedMsgLogic(kTag, true), type_(type) {}

  bool HotValue(UINT64 id, DWORD* hot) const {
    auto found = hot_.find(id);
    if (found == hot_.end()) return false;
    *hot = found->second;
    return true;
  }

 private:
  HRESULT RequestIds(IMVCallbackKey* key) override {
    ComPtr<ISkribIdMgr> ids = GetIdMgr();
    if (!ids) return E_FAIL;
    return FAILED(ids->UpdateTweetIdForHotMsg(type_, next_top_pos_, kMaxIdsPerPage, key)) ? E_FAIL : S_FALSE;
  }

  // The hot value stands in for the time, so that a page is ranked highest first.
  TweetNodePtr ReadIdPage(IMVData* reply) override {
    ComPtr<IMVArray> hot_msgs;
    if (!reply || !reply->Get(IdKey::kHotMsgs, &hot_msgs) || !hot_msgs) return nullptr;
    SKLOG(3, kTag, u"热门消息页消息ID返回消息ID数:%u", hot_msgs->GetCount());
    next_top_pos_ = reply->Value(IdKey::kNextTopPos);
    TweetNodePtr page;
    for (DWORD i = 0; i < hot_msgs->GetCount(); ++i) {
      ComPtr<IMVData> rec;
      if (!hot_msgs->GetAt(i, &rec) || !rec) continue;
      const UINT64 id = rec->Value(IdKey::kTweetId);
      const DWORD hot = rec->Value(kHot);
      if (id != 0) hot_[id] = hot;
      page = TweetList::InsertMsgIdNode(std::move(page), id, hot);
    }
    return page;
  }

  ComPtr<IMVData> MakeAnswer(IMVArray* msgs) override {
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(PagedKey::kMsgList, ComPtr<IMVArray>(msgs));
    return answer;
  }

  std::map<UINT64, DWORD> hot_;
  const WORD type_;
  DWORD next_top_pos_ = 0;
};

}  // namespace

class CMVSkribHotMsgLogicMgr final : public com::Object<ISkribHotMsgLogic, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = kHotMsgLogicClsid;

  HRESULT GetHotMsg(WORD type, BOOL reset, IMVArray** msgs, IUnknown* callback) override {
    if (reset) logics_.erase(type);
    std::unique_ptr<CHotMsgUpdatingLogic>& logic = logics_[type];
    if (!logic) logic = std::make_unique<CHotMsgUpdatingLogic>(type);
    return logic->Start(msgs, callback);
  }

  HRESULT RemoveHotMsgLogic(WORD type) override {
    logics_.erase(type);
    return S_OK;
  }

  HRESULT GetHotValue(WORD type, UINT64 tweet_id, DWORD* hot) override {
    auto found = logics_.find(type);
    if (found == logics_.end()) return E_FAIL;
    if (!hot) return E_INVALIDARG;
    return found->second->HotValue(tweet_id, hot) ? S_OK : E_FAIL;
  }

 private:
  std::map<WORD, std::unique_ptr<CHotMsgUpdatingLogic>> logics_;
};

}  // namespace paged

using paged::CMVSkribHotMsgLogicMgr;
SKRIB_OBJECT_ENTRY(CMVSkribHotMsgLogicMgr);
