// Full-text searches of messages, one logic per set of words, paged by the caller.

#include <map>
#include <memory>

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "discover/api/search_mgr.h"
#include "timeline/api/full_context_search_logic_mgr.h"
#include "timeline/paged/paged_msg_logic.h"

namespace search {

namespace {

constexpr DWORD kMessageResults = 6;

inline constexpr Key<ComPtr<IMVArray>> kResultIds{u"arrSearchddwId"};
inline constexpr Key<DWORD> kTotal{u"dwSearchTotalNum"};
inline constexpr Key<UINT64> kTotalBeforeDup{u"ddwTotalNumBeforDup"};

std::u16string Text(BSTR s) { return s ? std::u16string(s) : std::u16string(); }

class CFullContextSearchLogic final : public paged::CPagedMsgLogic {
 public:
  CFullContextSearchLogic() : CPagedMsgLogic(u"SKMsg", true) {}

  HRESULT Search(const std::u16string& words, DWORD page, IMVArray** msgs, IMVCallbackKey* key, IMVData* options) {
    if (!msgs) return E_INVALIDARG;
    if (IsUpdating()) return E_FAIL;
    words_ = words;
    options_ = options;
    page_ = page;
    return Start(msgs, key);
  }
  DWORD total() const { return total_; }
  UINT64 total_before_dup() const { return total_before_dup_; }

 private:
  HRESULT RequestIds(IMVCallbackKey* key) override {
    ComPtr<ISkribSearchMgr> searches = Util::Core::GetService<ISkribSearchMgr>();
    if (!searches) return E_FAIL;
    if (!options_) options_ = Util::Data::CreateMVData();
    options_->Set(SearchCondKey::kResultType, kMessageResults);
    CMVBSTR words(words_);
    return FAILED(searches->FullContextSearch(words.get(), page_, options_.get(), key, nullptr)) ? E_FAIL : S_FALSE;
  }

  // The ids of a result page, greatest first, each once; 0 is no id.
  TweetNodePtr ReadIdPage(IMVData* result) override {
    related_.Reset();
    ComPtr<IMVData> reply;
    if (!result || !result->Get(SearchResultKey::kReplyData, &reply) || !reply) return nullptr;
    ComPtr<IMVArray> ids;
    reply->Get(kResultIds, &ids);
    reply->Get(FullSearchKey::kRelated, &related_);
    reply->Get(FullSearchKey::kQc, &qc_);
    if (!ids) return nullptr;
    reply->Get(kTotal, &total_);
    reply->Get(kTotalBeforeDup, &total_before_dup_);
    TweetNodePtr page;
    for (DWORD i = 0; i < ids->GetCount(); ++i) {
      UINT64 id = 0;
      if (ids->GetAt(i, &id) && id != 0) page = TweetList::InsertMsgIdNode(std::move(page), id, 0);
    }
    return page;
  }

  ComPtr<IMVData> MakeAnswer(IMVArray* msgs) override {
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(FullSearchKey::kMsgs, ComPtr<IMVArray>(msgs));
    if (related_) answer->Set(FullSearchKey::kRelated, related_);
    answer->Set(FullSearchKey::kQc, qc_);
    return answer;
  }

  std::u16string words_;
  ComPtr<IMVData> options_;
  DWORD page_ = 0;
  DWORD total_ = 0;
  ComPtr<IMVArray> related_;
  std::u16string qc_;
  UINT64 total_before_dup_ = 0;
};

}  // namespace

class CMVSkribFullContextSearchLogicMgr final : public Service<ISkribFullContextSearchLogicMgr> {
 public:
  static constexpr CLSID kClsid = "C2CD7E4C-4C7B-4D28-A409-50F6CAC371F6"_guid;

  HRESULT Search(BSTR words, DWORD page, IMVArray** msgs, IMVCallbackKey* key, IMVData* options, BOOL fresh) override {
    const std::u16string text = Text(words);
    if (fresh) logics_.erase(text);
    std::unique_ptr<CFullContextSearchLogic>& logic = logics_[text];
    if (!logic) logic = std::make_unique<CFullContextSearchLogic>();
    return logic->Search(text, page, msgs, key, options);
  }
  HRESULT RemoveSearch(BSTR words) override {
    logics_.erase(Text(words));
    return S_OK;
  }
  HRESULT GetSearchTotalNum(BSTR words, DWORD* total) override {
    if (!total) return E_INVALIDARG;
    auto found = logics_.find(Text(words));
    if (found == logics_.end()) return E_FAIL;
    *total = found->second->total();
    return S_OK;
  }
  HRESULT GetTotalNumBeforDup(BSTR words, UINT64* total) override {
    if (!total) return E_INVALIDARG;
    auto found = logics_.find(Text(words));
    if (found == logics_.end()) return E_FAIL;
    *total = found->second->total_before_dup();
    return S_OK;
  }

 private:
  std::map<std::u16string, std::unique_ptr<CFullContextSearchLogic>> logics_;
};

}  // namespace search

using search::CMVSkribFullContextSearchLogicMgr;
SKRIB_OBJECT_ENTRY(CMVSkribFullContextSearchLogicMgr);
