#include "discover/search/broadcast_search.h"

#include "core/api/log.h"
#include "discover/api/search_codec.h"
#include "discover/api/search_items.h"
#include "discover/api/search_mgr.h"
#include "net/api/cmd_data.h"
#include "platform/services/contact.h"

namespace search {

namespace {

constexpr DWORD kDefaultPerPage = 15;
constexpr DWORD kMaxPerPage = 50;
constexpr DWORD kDefaultMsgType = 0x3B;
constexpr BYTE kSearchNobody = 0xFF;
constexpr BYTE kSearchOwn = 0;
constexpr BYTE kSearchUser = 1;
constexpr char16_t kHotTopicPosition[] = u"hot.client.a";

enum ItemId : WORD { kTimeItem = 1, kAreaItem = 2, kUserItem = 3, kOwnItem = 4, kEntranceItem = 9, kOwnExtraItem = 11 };

constexpr Key<DWORD> kOption{u"dwOption"};
constexpr Key<std::u16string> kPosition{u"cstrPosition"};
constexpr Key<MVBuffer> kReserve{u"bufReserveSearch"};

constexpr CCookieJob::Lines kFullTextLines = {
    u"FullContextSearch_OnRecvReply, 搜索成功",
    u"FullContextSearch_OnRecvReply, 搜索失败",
    u"FullContextSearch_OnTimeOut, 搜索失败",
};
constexpr CCookieJob::Lines kHotTopicLines = {
    u"OnRecvReply_HotTopicBroadcastCount, 搜索成功",
    u"OnRecvReply_HotTopicBroadcastCount, 搜索失败",
    u"OnTimeOut_HotTopicBroadcastCount, 搜索失败",
};

}  // namespace

CBroadcastSearch::CBroadcastSearch(bool full_text)
    : CCookieJob(full_text ? SearchSub::kFullText : SearchSub::kHotTopicCount,
                 full_text ? kFullTextLines : kHotTopicLines),
      full_text_(full_text) {}

HRESULT CBroadcastSearch::SendData(BSTR keyword, DWORD page, IMVData* conditions, IMVCallbackKey* key, DWORD* cookie) {
  if (!keyword || page == 0) return E_INVALIDARG;
  DWORD per_page = kDefaultPerPage, result_type = 1, msg_type = kDefaultMsgType;
  WORD search_type = 0;
  BYTE sort_type = 1, content_type = 0;
  std::u16string source;
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  if (!items) return E_FAIL;
  if (conditions) {
    using namespace SearchCondKey;
    conditions->Get(kNumPerPage, &per_page);
    conditions->Get(kSearchType, &search_type);
    conditions->Get(kSortType, &sort_type);
    conditions->Get(kResultType, &result_type);
    conditions->Get(kContentType, &content_type);
    if (per_page > kMaxPerPage || (!full_text_ && per_page == 0)) return E_INVALIDARG;
    msg_type = conditions->Value(kMsgType, kDefaultMsgType);
    const DWORD start = conditions->Value(kStartTime), end = conditions->Value(kEndTime);
    const DWORD country = conditions->Value(kCountry), province = conditions->Value(kProvince),
                city = conditions->Value(kCity);
    const BYTE object = conditions->Value(kSearchObject, kSearchNobody);
    const DWORD uin_key = conditions->Value(kUinKey);
    if (full_text_) conditions->Get(kReportSource, &source);

    if (start != 0 && end != 0) {
      if (start > end) return full_text_ ? E_FAIL : E_INVALIDARG;
      MVBuffer times;
      SearchItems::AppendU32(times, start);
      SearchItems::AppendU32(times, end);
      SearchItems::Add(items.get(), kTimeItem, times);
    }
    if (country != 0 || province != 0 || city != 0) {
      MVBuffer area;
      for (DWORD code : {country, province, city}) SearchItems::AppendArea(area, code);
      SearchItems::Add(items.get(), kAreaItem, area);
    }
    if (object == kSearchOwn) {
      if (const DWORD self = Util::Contact::GetSelfUin(); self != 0) {
        MVBuffer own;
        SearchItems::AppendU32(own, self);
        SearchItems::Add(items.get(), kOwnItem, own);
        if (full_text_) {
          MVBuffer zero;
          SearchItems::AppendU16(zero, 0);
          SearchItems::Add(items.get(), kOwnExtraItem, zero);
        }
      }
    } else if (object == kSearchUser && uin_key != 0) {
      MVBuffer user;
      SearchItems::AppendU16(user, 1);
      SearchItems::AppendU32(user, uin_key);
      SearchItems::Add(items.get(), kUserItem, user);
    }
    if (full_text_) {
      WORD entrance = conditions->Value(kEntranceId);
      if (entrance == 0) {
        entrance = kDefaultEntranceId;
        source = kDefaultReportSource;
      }
      MVBuffer stamp;
      SearchItems::AppendU64(stamp, SearchItems::MakeEntranceStamp(entrance));
      SearchItems::Add(items.get(), kEntranceItem, stamp);
      SKLOG(3, kSearchTag, u"全文搜索协议，入口ID为：%d", static_cast<int>(entrance));
    }
  }

  ComPtr<IMVData> request;
  if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, sub_command(), request.Put(), nullptr) || !request)
    return E_FAIL;
  request->Set(SearchKey::kKeyword, std::u16string(keyword, SysStringLen(keyword)));
  request->Set(SearchKey::kNumPerPage, per_page);
  request->Set(SearchKey::kPageId, page);
  request->Set(SearchCondKey::kSearchType, search_type);
  request->Set(SearchCondKey::kSortType, sort_type);
  request->Set(kOption, DWORD{0});
  request->Set(SearchCondKey::kResultType, result_type);
  request->Set(SearchCondKey::kContentType, content_type);
  request->Set(SearchCondKey::kMsgType, msg_type);
  request->Set(CmdKey::kFrom, kFromClient);
  request->Set(kPosition, full_text_ ? source : std::u16string(kHotTopicPosition));
  request->Set(kReserve, MVBuffer(kSearchReserveLong, 0));
  request->Set(SearchItemKey::kItems, items);
  if (full_text_) SKLOG(3, kSearchTag, u"全文搜索协议，准备发包，搜索来源字段为：%s", CMVStringW(source.c_str()));
  return SendAndKeep(request.get(), key, cookie, full_text_ ? u"SendData Fail" : nullptr);
}

void CBroadcastSearch::CompleteReply(IMVData* reply) {
  std::u16string participle;
  if (!reply->Get(SearchKey::kParticiple, &participle)) return;
  ComPtr<IMVArray> words;
  if (SearchItems::SplitParticiple(participle, words.Put()) && words)
    reply->Set(SearchResultKey::kParticipleList, words);
}

}  // namespace search
