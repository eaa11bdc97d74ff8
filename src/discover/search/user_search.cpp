/*
 * Turns a keyword and a record of conditions into one user search request. SendData first checks
 * that the conditions amount to a search, lets them override the paging and sort values, and has
 * AddItems encode each condition as a typed binary item. The items, closed by an entrance stamp,
 * go into the request, and the base class sends it and keeps the caller under a cookie. Replies
 * and time-outs are handled by the base class alone.
 */
#include "discover/search/user_search.h"

#include <string>

#include "core/api/log.h"
#include "discover/api/search_codec.h"
#include "discover/api/search_items.h"
#include "discover/api/search_mgr.h"
#include "net/api/cmd_data.h"
#include "platform/corekit/convert.h"
#include "platform/services/contact.h"

namespace search {

namespace {

// The limit is inclusive: with conditions, 50 users a page pass and 51 are refused.
constexpr DWORD kMaxPerPage = 50;
constexpr DWORD kLastConstellation = 12;

// Each id tells which condition an item's bytes hold, so id and byte layout must change together.
// The numbers are not contiguous; 13 and 14 are not used here.
enum ItemId : WORD {
  kConstellationItem = 4,
  kSchoolItem = 5,
  kIndustryItem = 6,
  kCompanyItem = 7,
  kHomeItem = 8,
  kGenderItem = 9,
  kAreaItem = 10,
  kTagItem = 11,
  kBirthdayItem = 12,
  kRelationItem = 15,
  kEntranceItem = 16,
};

constexpr Key<std::u16string> kPosition{u"cstrPosition"};
constexpr Key<MVBuffer> kReserve{u"bufReserveSearch"};

constexpr CCookieJob::Lines kLines = {
    u"FuzzySearchUserByName_OnRecvReply, 搜索成功",
    u"FuzzySearchUserByName_OnRecvReply, 搜索失败",
    u"FuzzySearchUserByName_OnTimeOut, 搜索失败",
};

// UTF-8 and a closing zero byte.
MVBuffer TextItem(const std::u16string& text) {
  const std::string utf8 = Util::Convert::Utf8FromWS(text);
  MVBuffer value(utf8.begin(), utf8.end());
  // The zero is part of the value: "AB" becomes three bytes, and an empty text still becomes one.
  value.push_back(0);
  return value;
}

void AddAreaItem(IMVArray* items, WORD id, DWORD country, DWORD province, DWORD city) {
  // All zeros mean that no area was chosen. One code is enough to send all three, so a country
  // alone is followed by zeros for province and city, and each code keeps its place.
  if (country == 0 && province == 0 && city == 0) return;
  MVBuffer area;
  for (DWORD code : {country, province, city}) SearchItems::AppendArea(area, code);
  SearchItems::Add(items, id, area);
}

}  // namespace

// Conditions are required even when there is a keyword, so SendData asks only when it has them. A
// keyword counts by its pointer, so an empty but non-null one is enough.
BOOL HasUserSearchCondition(BSTR keyword, IMVData* conditions) {
  using namespace SearchCondKey;
  if (!conditions) return FALSE;
  if (keyword) return TRUE;
  // Presence is what counts here, not the value. Industry, gender and constellation are not in the
  // list, so they can narrow a search but not make one.
  for (std::u16string_view name : {kSchoolId.name, kCompanyName.name, kCountry.name, kProvince.name, kCity.name,
                                   kHomeCountry.name, kHomeProvince.name, kHomeCity.name, kTagContent.name}) {
    if (conditions->HasField(name)) return TRUE;
  }
  // A birthday carries a search by itself only when complete: 1990, 5, 0 does not, though AddItems
  // would send it as an item beside another condition.
  return conditions->Value(kBirthYear) != 0 && conditions->Value(kBirthMonth) != 0 && conditions->Value(kBirthDay) != 0;
}

FuzzySearchUserByName::FuzzySearchUserByName() : CCookieJob(SearchSub::kUsers, kLines) {}

// May return E_INVALIDARG after some items were already appended, so on failure the caller must
// drop the array.
HRESULT FuzzySearchUserByName::AddItems(IMVData* c, IMVArray* items) {
  using namespace SearchCondKey;
  const DWORD year = c->Value(kBirthYear), month = c->Value(kBirthMonth), day = c->Value(kBirthDay);
  if (year != 0 || month != 0 || day != 0) {
    MVBuffer birthday;
    for (DWORD part : {year, month, day}) SearchItems::AppendU32(birthday, part);
    SearchItems::Add(items, kBirthdayItem, birthday);
  }
  DWORD constellation = 0;
  if (c->Get(kConstellation, &constellation)) {
    // Tested on presence, so a stored 0 is refused while an absent field is skipped.
    if (constellation < 1 || constellation > kLastConstellation) return E_INVALIDARG;
    MVBuffer value;
    SearchItems::AppendU32(value, constellation);
    SearchItems::Add(items, kConstellationItem, value);
  }
  // Lives outside the industry block because the school block falls back on it: with industry
  // version 3 and no school version the school is sent with 3, and with no industry either, with
  // 1. Industry must therefore be read before school.
  WORD version = 1;
  DWORD industry = 0;
  if (c->Get(kIndustryId, &industry)) {
    version = c->Value(kIndustryVersion, WORD{1});
    MVBuffer value;
    SearchItems::AppendU16(value, version);
    SearchItems::AppendU32(value, industry);
    SearchItems::Add(items, kIndustryItem, value);
  }
  DWORD school = 0;
  if (c->Get(kSchoolId, &school)) {
    // Without a version of its own the school takes the industry's.
    MVBuffer value;
    SearchItems::AppendU16(value, c->Value(kSchoolVersion, version));
    SearchItems::AppendU32(value, school);
    SearchItems::AppendU32(value, c->Value(kAcademyId));
    SearchItems::Add(items, kSchoolItem, value);
  }
  std::u16string company;
  if (c->Get(kCompanyInfo, &company)) SearchItems::Add(items, kCompanyItem, TextItem(company));
  AddAreaItem(items, kHomeItem, c->Value(kHomeCountry), c->Value(kHomeProvince), c->Value(kHomeCity));
  // Zero means no choice and sends nothing, unlike the relation below, where a stored 0 is still
  // sent.
  if (const DWORD gender = c->Value(kGender); gender != 0) {
    MVBuffer value;
    SearchItems::AppendU32(value, gender);
    SearchItems::Add(items, kGenderItem, value);
  }
  AddAreaItem(items, kAreaItem, c->Value(kCountry), c->Value(kProvince), c->Value(kCity));
  std::u16string tag;
  if (c->Get(kTagContent, &tag)) SearchItems::Add(items, kTagItem, TextItem(tag));
  BYTE relation = 0;
  if (c->Get(kUserRelationType, &relation)) {
    // The braces make a buffer of one byte with this value; parentheses would make that many bytes
    // instead. The user's own uin follows it.
    MVBuffer value{relation};
    SearchItems::AppendU32(value, Util::Contact::GetSelfUin());
    SearchItems::Add(items, kRelationItem, value);
  }
  return S_OK;
}

HRESULT FuzzySearchUserByName::SendData(BSTR keyword, DWORD page, DWORD per_page, IMVData* conditions,
                                        IMVCallbackKey* key, DWORD* cookie) {
  // Pages count from 1.
  if ((!keyword && !conditions) || page == 0) return E_INVALIDARG;
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  if (!items) return E_FAIL;
  // These values stand for a plain keyword search; a condition record replaces just those that it
  // holds.
  WORD search_type = 3, option = 1, result_type = 5;
  BYTE sort_type = 0;
  std::u16string source;
  if (conditions) {
    using namespace SearchCondKey;
    if (!HasUserSearchCondition(keyword, conditions)) return E_INVALIDARG;
    // Page size and page number in the conditions win over the arguments, which is why the size
    // limit is tested after these reads.
    conditions->Get(kNumPerPage, &per_page);
    conditions->Get(kPageId, &page);
    conditions->Get(kSearchType, &search_type);
    conditions->Get(kSortType, &sort_type);
    conditions->Get(kUserResultType, &result_type);
    conditions->Get(kOption, &option);
    conditions->Get(kReportSource, &source);
    if (per_page > kMaxPerPage) return E_INVALIDARG;
    if (const HRESULT hr = AddItems(conditions, items.get()); FAILED(hr)) return hr;
    WORD entrance = conditions->Value(kEntranceId);
    // Id and source are replaced together, so a source given without an entrance id is not sent.
    if (entrance == 0) {
      entrance = kDefaultEntranceId;
      source = kDefaultReportSource;
    }
    MVBuffer stamp;
    SearchItems::AppendU64(stamp, SearchItems::MakeEntranceStamp(entrance));
    SearchItems::Add(items.get(), kEntranceItem, stamp);
    SKLOG(3, kSearchTag, u"人名搜索协议，准备发包，入口ID为：%d", static_cast<int>(entrance));
  }

  ComPtr<IMVData> request;
  if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, SearchSub::kUsers, request.Put(), nullptr) || !request)
    return E_FAIL;
  // A search by conditions alone has a null keyword and sends an empty text.
  request->Set(SearchKey::kKeyword, keyword ? std::u16string(keyword, SysStringLen(keyword)) : std::u16string());
  request->Set(SearchKey::kNumPerPage, per_page);
  request->Set(SearchKey::kPageId, page);
  request->Set(SearchCondKey::kSearchType, search_type);
  request->Set(SearchCondKey::kSortType, sort_type);
  request->Set(SearchCondKey::kOption, option);
  request->Set(SearchCondKey::kUserResultType, result_type);
  request->Set(kPosition, source);
  request->Set(kReserve, MVBuffer(kSearchReserveLong, 0));
  // The array is set even when it is empty, as in a search without conditions.
  request->Set(SearchItemKey::kItems, items);
  SKLOG(3, kSearchTag, u"人名搜索协议，准备发包，搜索来源字段为：%s", CMVStringW(source));
  return SendAndKeep(request.get(), key, cookie, u"SendData Fail");
}

}  // namespace search
