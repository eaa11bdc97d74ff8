// One user's messages for a page with a message search: the user's list by kind
// without words, a full-text search within the user's messages with words.

#include <optional>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "discover/api/search_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/services/contact.h"
#include "timeline/api/full_context_search_logic_mgr.h"
#include "timeline/api/id_mgr.h"
#include "timeline/api/msg_updating_logic_base.h"
#include "timeline/api/page_msg_search_logic.h"
#include "timeline/api/paged_page_logic_keys.h"

namespace search {

namespace {

constexpr char16_t kTag[] = u"Skrib|CMVSkribPageMsgSearchLogic";
constexpr std::size_t kBatch = 15;
constexpr DWORD kAnyType = 59;
constexpr DWORD kOwnAnyType = 123;
constexpr BYTE kAllContent = 31;
constexpr BYTE kQueryFirstPage = 4;
constexpr BYTE kQueryNextPage = 0;
constexpr WORD kOwnEntrance = 352, kGuestEntrance = 351;
constexpr char16_t kOwnSource[] = u"txt.client_ourself.a";
constexpr char16_t kGuestSource[] = u"txt.client_guest.a";
constexpr BYTE kSearchOneUser = 1;

struct Kind {
  const char16_t* name;
  DWORD type;             // without words
  BYTE content;           // without words
  BYTE searched_content;  // with words; the type is the same
};
constexpr Kind kKinds[] = {
    {u"AllMsg", kAnyType, kAllContent, 0}, {u"BroadcastMsg", 1, kAllContent, 0}, {u"PicMsg", kAnyType, 4, 4},
    {u"VideoMsg", kAnyType, 8, 8},         {u"MusicMsg", kAnyType, 16, 16},
};
constexpr Kind kOtherKind = {u"", kAnyType, kAllContent, 0};

const Kind& KindOf(const std::u16string& name) {
  for (const Kind& k : kKinds)
    if (name == k.name) return k;
  return kOtherKind;
}

}  // namespace

class CMVSkribPageMsgSearchLogic final : public com::Object<ISkribPageMsgSearchLogic, com::NoClassInfo>,
                                         public CMsgUpdatingLogicBase {
 public:
  static constexpr CLSID kClsid = kPageMsgSearchLogicClsid;

  CMVSkribPageMsgSearchLogic() {
    search_sink_->SetHandler(&CMVSkribPageMsgSearchLogic::OnFullContextSearchResult);
    id_sink_->SetHandler(&CMVSkribPageMsgSearchLogic::OnCallback_UpdateId);
  }
  ~CMVSkribPageMsgSearchLogic() override {
    search_sink_.Reset();
    id_sink_.Reset();
    ClearUpdateState();
    TweetList::FreeMsgIdList(std::move(list_));
  }

  HRESULT SetUin(DWORD uin) override {
    uin_ = uin;
    return S_OK;
  }
  HRESULT SetForceSearch(BOOL force) override {
    force_ = force != FALSE;
    return S_OK;
  }

  HRESULT SearchMsg(IMVData* search, ISkribReplyCallback* callback) override {
    if (!search) return E_INVALIDARG;
    // A fetch under way refers to the list that goes now.
    ClearUpdateState();
    words_.clear();
    type_name_ = u"AllMsg";
    TweetList::FreeMsgIdList(std::move(list_));
    updating_ = false;
    page_ = 1;
    total_ = 0;
    searching_ = false;
    options_.Reset();
    const std::u16string words = search->Value(PageSearchKey::kWords);
    no_words_ = words.empty();
    const HRESULT hr = no_words_ ? SearchWithoutKeyWords(search) : SearchWithKeyWords(search);
    last_no_words_ = no_words_;
    callback_ = callback;
    return hr;
  }

  HRESULT GetNormalMsg(DWORD) override { return no_words_ ? NextOwnMsgs() : NextSearchPage(); }

  HRESULT UpdateTweetIdForUser(UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count, IMVCallbackKey* key,
                               DWORD type, BYTE content_type, BYTE query_id_status) override {
    ComPtr<ISkribIdMgr> ids = GetIdMgr();
    if (!ids) return E_FAIL;
    if (uin_ == Util::Contact::GetSelfUin() && type == kAnyType) type = kOwnAnyType;
    const HRESULT hr = ids->UpdateTweetIdForUser(uin_, tweet_id, page_time, page_flag, count, key, query_id_status,
                                                 type, content_type);
    SKLOG(3, u"SKMsg", SUCCEEDED(hr) ? u"发起UpdateTweetIdForUser成功" : u"发起UpdateTweetIdForUser失败");
    updating_ = SUCCEEDED(hr);
    return hr;
  }

  void NotifyMsgList(IMVData*) override {
    ComPtr<IMVArray> msgs = TakeReadyMsgs();
    updating_ = false;
    // The callback stays for the later answers of the same search.
    if (ComPtr<ISkribReplyCallback> callback = callback_) {
      ComPtr<IMVData> answer = Util::Data::CreateMVData();
      answer->Set(PagedKey::kMsgList, msgs);
      callback->OnReply(CALLBACK_RESULT_SUCCEED, answer.get());
    }
  }
  BOOL IsUpdating() override { return updating_; }
  void DeleteMsgNotify(UINT64) override {}

 private:
  HRESULT SearchWithoutKeyWords(IMVData* search) {
    std::u16string name = u"AllMsg";
    search->Get(PageSearchKey::kType, &name);
    const DWORD old_type = type_;
    const BYTE old_content = content_;
    const Kind& kind = KindOf(name);
    type_ = kind.type;
    content_ = kind.content;
    if (!force_ && last_no_words_ && *last_no_words_ == no_words_ && type_ == old_type && content_ == old_content) {
      SKLOG(3, kTag, u"CMVSkribPageMsgSearchLogic::SearchWithoutKeyWords 搜索条件没变，不进行搜索");
      return S_FALSE;
    }
    const HRESULT hr =
        UpdateTweetIdForUser(0, 0, kPageNewest, kMaxIdsPerPage, id_sink_.get(), type_, content_, kQueryFirstPage);
    SKLOG(3, kTag,
          SUCCEEDED(hr) ? u"SearchWithoutKeyWords: the id request went out"
                        : u"SearchWithoutKeyWords: the id request failed");
    return SUCCEEDED(hr) ? S_OK : E_FAIL;
  }

  HRESULT SearchWithKeyWords(IMVData* search) {
    const std::u16string words = search->Value(PageSearchKey::kWords);
    std::u16string name = u"AllMsg";
    search->Get(PageSearchKey::kType, &name);
    const Kind& kind = KindOf(name);
    ComPtr<IMVData> options = Util::Data::CreateMVData();
    if (!options) return E_FAIL;
    options->Set(SearchCondKey::kMsgType, kind.type);
    options->Set(SearchCondKey::kContentType, kind.searched_content);
    WORD entrance = kGuestEntrance;
    std::u16string source = kGuestSource;
    if (uin_ == Util::Contact::GetSelfUin()) {
      entrance = kOwnEntrance;
      source = kOwnSource;
    } else {
      search->Get(PageSearchKey::kEntranceId, &entrance);
      search->Get(PageSearchKey::kReportSource, &source);
    }
    options->Set(SearchCondKey::kEntranceId, entrance);
    options->Set(SearchCondKey::kReportSource, source);
    options->Set(SearchCondKey::kSearchObject, kSearchOneUser);
    options->Set(SearchCondKey::kUinKey, uin_);
    ComPtr<ISkribFullContextSearchLogicMgr> searches = GetFullContextSearchLogicMgr();
    if (!searches) return E_FAIL;
    CMVBSTR text(words);
    searches->RemoveSearch(text.get());
    ComPtr<IMVArray> unused;
    if (FAILED(searches->Search(text.get(), page_, unused.Put(), search_sink_.get(), options.get(), TRUE)))
      return E_FAIL;
    searching_ = true;
    options_ = options;
    words_ = words;
    type_name_ = name;
    return S_OK;
  }

  HRESULT OnFullContextSearchResult(LONG result, UINT_PTR, IMVData* data) {
    ++page_;
    searching_ = false;
    if (result != CALLBACK_RESULT_SUCCEED || !data) {
      if (ComPtr<ISkribReplyCallback> callback = callback_) callback->OnReply(CALLBACK_RESULT_FAILED, nullptr);
      return E_FAIL;
    }
    ComPtr<ISkribFullContextSearchLogicMgr> searches = GetFullContextSearchLogicMgr();
    if (!searches) return E_FAIL;
    CMVBSTR text(words_);
    searches->GetSearchTotalNum(text.get(), &total_);
    if (ComPtr<ISkribReplyCallback> callback = callback_) {
      ComPtr<IMVData> answer = Util::Data::CreateMVData();
      answer->Set(PagedKey::kMsgList, data->Value(FullSearchKey::kMsgs));
      answer->Set(FullSearchKey::kQc, data->Value(FullSearchKey::kQc));
      callback->OnReply(CALLBACK_RESULT_SUCCEED, answer.get());
    }
    return S_OK;
  }

  HRESULT OnCallback_UpdateId(LONG, UINT_PTR, IMVData* data) {
    if (!data || !IsUpdating()) {
      NotifyMsgList(nullptr);
      SKLOG(3, kTag, u"CMVSkribPageMsgSearchLogic::OnCallback_UpdateId pDataCallback == NULL || !IsUpdating()");
      return E_FAIL;
    }
    TweetNodePtr page = TweetList::BuildMsgIdListFromArray(data->Value(IdKey::kTweets).get());
    if (!page) {
      NotifyMsgList(nullptr);
      return E_FAIL;
    }
    TweetNode* const first = page.get();
    if (TweetNode* last = TweetList::LastMsgIdNode(list_.get())) {
      first->pPre = last;
      last->pNext = std::move(page);
    } else {
      list_ = std::move(page);
    }
    TweetNodeList nodes = From(first);
    if (DoUpdateMsg(nodes, 0, nullptr) == S_FALSE) return S_FALSE;
    NotifyMsgList(nullptr);
    return E_FAIL;
  }

  static TweetNodeList From(TweetNode* first) {
    TweetNodeList nodes;
    for (TweetNode* n = first; n && nodes.size() < kBatch; n = n->pNext.get()) nodes.push_back(n->Self());
    return nodes;
  }

  // The batch after the last one handed out, or the next id page when all are out.
  HRESULT NextOwnMsgs() {
    ClearUpdateState();
    if (!list_) return E_FAIL;
    TweetNode* start = list_.get();
    for (TweetNode* n = list_.get(); n; n = n->pNext.get())
      if (n->eTweetState == ETweetState_Finish) start = n->pNext.get();
    if (start) {
      TweetNodeList nodes = From(start);
      const HRESULT hr = DoUpdateMsg(nodes, 0, nullptr);
      if (hr == S_FALSE) {
        SKLOG(3, u"SKMsg", u"CMVSkribPageMsgSearchLogic::GetNormalMsg DoUpdateMsg() hr == S_FALSE");
        updating_ = true;
      } else if (hr == S_OK) {
        SKLOG(3, u"SKMsg", u"CMVSkribPageMsgSearchLogic::GetNormalMsg DoUpdateMsg() hr == S_OK");
        NotifyMsgList(nullptr);
      }
      return hr;
    }
    SKLOG(3, u"SKMsg", u"发起id拉取");
    const TweetNode* last = TweetList::LastMsgIdNode(list_.get());
    return UpdateTweetIdForUser(last->ddwTweetID, last->dwTime, kPageOlder, kMaxIdsPerPage, id_sink_.get(), type_,
                                content_, kQueryNextPage);
  }

  HRESULT NextSearchPage() {
    ComPtr<ISkribFullContextSearchLogicMgr> searches = GetFullContextSearchLogicMgr();
    if (!searches) return E_FAIL;
    // The total is compared as the server gives it, not as a number of pages.
    if (!options_ || searching_ || page_ > total_) return E_FAIL;
    CMVBSTR text(words_);
    ComPtr<IMVArray> unused;
    const HRESULT hr = searches->Search(text.get(), page_, unused.Put(), search_sink_.get(), options_.get(), TRUE);
    if (SUCCEEDED(hr)) searching_ = true;
    return hr;
  }

  TweetNodePtr list_;
  bool updating_ = false;
  bool no_words_ = true;
  DWORD uin_ = Util::Contact::GetSelfUin();
  bool force_ = true;
  std::optional<bool> last_no_words_;
  DWORD page_ = 1;
  DWORD total_ = 0;
  bool searching_ = false;
  std::u16string words_, type_name_ = u"AllMsg";
  ComPtr<IMVData> options_;
  DWORD type_ = kAnyType;
  BYTE content_ = kAllContent;
  CCallbackSinkHolder<CallbackKeySink<CMVSkribPageMsgSearchLogic>> search_sink_{this};
  ComPtr<ISkribReplyCallback> callback_;
  CCallbackSinkHolder<CallbackKeySink<CMVSkribPageMsgSearchLogic>> id_sink_{this};
};

}  // namespace search

using search::CMVSkribPageMsgSearchLogic;
SKRIB_OBJECT_ENTRY(CMVSkribPageMsgSearchLogic);
