#include "discover/search/fuzzy_search.h"

#include "core/api/log.h"
#include "discover/api/search_codec.h"
#include "discover/api/search_items.h"
#include "discover/api/search_mgr.h"
#include "discover/api/tag_codec.h"
#include "net/api/cmd_data.h"

namespace search {

namespace {

constexpr DWORD kPerPage = 15;
constexpr WORD kStampItem = 0x10;
// The topic search carries its stamp in the reserve: a mark, then the stamp.
constexpr BYTE kTopicReserveMark[] = {0x55, 0x16};

constexpr Key<DWORD> kOption{u"dwOption"};
constexpr Key<std::u16string> kPosition{u"cstrPosition"};
constexpr Key<MVBuffer> kReserve{u"bufReserveSearch"};

struct KindText {
  const char16_t* entrance_log;
  const char16_t* source_log;
  const char16_t* success;
  const char16_t* failure;
};

constexpr KindText kTagText = {
    u"标签模糊搜索协议，准备发包，入口ID为：%d",
    u"标签模糊搜索协议，准备发包，搜索来源字段为：%s",
    u"TagAggregateSearch_OnRecvReply, 搜索成功",
    u"TagAggregateSearch_OnRecvReply, 搜索失败",
};
constexpr KindText kTopicText = {
    u"话题模糊搜索协议，准备发包，入口ID为：%d",
    u"话题模糊搜索协议，准备发包，搜索来源字段为：%s",
    u"FuzzySearchTopic_OnRecvReply, 搜索成功",
    u"FuzzySearchTopic_OnRecvReply, 搜索失败",
};

const KindText& TextOf(CFuzzySearch::Kind kind) { return kind == CFuzzySearch::Kind::kTags ? kTagText : kTopicText; }

}  // namespace

CFuzzySearch::CFuzzySearch(Kind kind) : kind_(kind) {
  if (!sink_.get()) return;
  sink_->SetReplyHandler(&CFuzzySearch::OnRecvReply);
  sink_->SetTimeOutHandler(&CFuzzySearch::OnTimeOut);
}

CFuzzySearch::~CFuzzySearch() { sink_.Reset(); }

WORD CFuzzySearch::sub_command() const { return kind_ == Kind::kTags ? TagSub::kAggregateSearch : SearchSub::kTopics; }

HRESULT CFuzzySearch::SendData(BSTR keyword, DWORD page, WORD search_type, BYTE sort_type, IMVCallbackKey* key,
                               IMVData* ext) {
  if (!keyword) return E_FAIL;
  const bool tags = kind_ == Kind::kTags;
  const KindText& text = TextOf(kind_);
  ComPtr<IMVData> request;
  if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, sub_command(), request.Put(), nullptr) || !request)
    return E_FAIL;
  ComPtr<IMVArray> items;
  if (tags && !(items = Util::Data::CreateMVArray())) return E_FAIL;

  WORD entrance = kDefaultEntranceId;
  std::u16string source = kDefaultReportSource;
  if (ext) {
    entrance = ext->Value(SearchCondKey::kEntranceId);
    ext->Get(SearchCondKey::kReportSource, &source);
    if (entrance == 0) {
      entrance = kDefaultEntranceId;
      source = kDefaultReportSource;
    }
  }
  MVBuffer stamp;
  SearchItems::AppendU64(stamp, SearchItems::MakeEntranceStamp(entrance));
  SKLOG(3, kSearchTag, text.entrance_log, static_cast<int>(entrance));

  if (key) request->SetObject(kCallback.name, key);
  request->Set(SearchKey::kKeyword, std::u16string(keyword, SysStringLen(keyword)));
  request->Set(SearchKey::kNumPerPage, kPerPage);
  request->Set(SearchKey::kPageId, page);
  request->Set(SearchCondKey::kSearchType, tags ? search_type : WORD{0});
  request->Set(SearchCondKey::kSortType, tags ? sort_type : BYTE{0});
  request->Set(kOption, DWORD{0});
  request->Set(SearchCondKey::kResultType, tags ? DWORD{0} : DWORD{1});
  request->Set(kPosition, source);
  if (tags) {
    request->Set(kReserve, MVBuffer(kSearchReserveLong, 0));
    SearchItems::Add(items.get(), kStampItem, stamp);
    request->Set(SearchItemKey::kItems, items);
  } else {
    MVBuffer reserve(std::begin(kTopicReserveMark), std::end(kTopicReserveMark));
    reserve.insert(reserve.end(), stamp.begin(), stamp.end());
    reserve.resize(kSearchReserveShort, 0);
    request->Set(kReserve, reserve);
  }
  SKLOG(3, kSearchTag, text.source_log, CMVStringW(source));
  if (tags) return SendSearchCmd(request.get(), sink_.get(), &::CreateTagCodec);
  return SendSearchCmd(request.get(), sink_.get(), &CreateSearchCodec, u"FuzzySearchTopic::SendData Fail",
                       u"FuzzySearchTopic::SendData OK");
}

HRESULT CFuzzySearch::OnRecvReply(IMVData* reply, IMVData* request) {
  WORD sub = 0;
  if (!request || !request->Get(CmdKey::kSubCmd, &sub) || sub != sub_command()) return E_FAIL;
  const KindText& text = TextOf(kind_);
  const bool ok = reply && ResultOf(reply) == 0;
  SKLOG(3, kSearchTag, ok ? text.success : text.failure);
  Finish(ok ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, reply, request);
  return S_OK;
}

HRESULT CFuzzySearch::OnTimeOut(IMVData* request) {
  if (!request || request->Value(CmdKey::kSubCmd) != sub_command()) return E_FAIL;
  return Finish(CALLBACK_RESULT_TIMEOUT, nullptr, request);
}

HRESULT CFuzzySearch::Finish(LONG result, IMVData* reply, IMVData* request) {
  ComPtr<IMVCallbackKey> key = request ? TakeCallback<IMVCallbackKey>(request) : nullptr;
  if (!key) return E_FAIL;
  ComPtr<IMVData> record = MakeSearchResultRecord(request, reply);
  return key->OnCallback(result, 0, record.get());
}

}  // namespace search
