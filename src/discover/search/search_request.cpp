/*
 * Builds the record that describes a search and answers questions about search types. The text and
 * type go in first, then an entrance may be added as a source and id pair, which the reader takes
 * back out or replaces with the default pair. The remaining functions map a type to its tab title
 * and to its permission switch.
 */
#include "discover/api/search_request.h"

#include "core/users/api/permission_api.h"

// Returns null when no record can be made. The type is stored as it comes; range checks are left
// to IsValidSearchType.
ComPtr<IMVData> MakeSearchRequest(std::u16string_view text, ESearchType type) {
  auto request = Util::Data::CreateMVData();
  if (!request) return nullptr;
  request->Set(SearchRequestKey::kText, std::u16string(text));
  request->Set(SearchRequestKey::kType, static_cast<INT>(type));
  return request;
}

void SetSearchEntrance(IMVData* request, const SearchEntrance& entrance) {
  // Lets the result of MakeSearchRequest be passed on without a test of its own.
  if (!request) return;
  request->Set(SearchRequestKey::kReportSource, std::u16string(entrance.source));
  request->Set(SearchRequestKey::kEntranceId, entrance.id);
}

SentEntrance ReadSearchEntrance(IMVDataRead* request) {
  std::u16string source;
  if (request) request->Get(SearchRequestKey::kReportSource, &source);
  // Source and id count as a pair: with no source the stored id is ignored and both defaults are
  // returned. A null request also leaves here, which is why the next read needs no null test.
  if (source.empty()) return {kEntranceDefault.source, kEntranceDefault.id};
  WORD id = 0;
  request->Get(SearchRequestKey::kEntranceId, &id);
  return {source, id};
}

// Works as a range test, so kPeople and kTag must stay the lowest and highest types.
bool IsValidSearchType(INT type) {
  return type >= static_cast<INT>(ESearchType::kPeople) && type <= static_cast<INT>(ESearchType::kTag);
}

const char16_t* SearchTabTitle(ESearchType type) {
  switch (type) {
    case ESearchType::kPeople:
      return u"Skrib_SearchTab_PersonTitle";
    case ESearchType::kTopic:
      return u"Skrib_Topic_BannerTitle";
    case ESearchType::kBroadcast:
      return u"Skrib_BroadcastCnt";
    case ESearchType::kTag:
      return u"Skrib_SearchTab_TagTitle";
  }
  return nullptr;
}

bool IsSearchTypeEnabled(INT type) {
  // The general switch outranks the single ones. A number that matches no type falls through to
  // false, so callers may pass an unchecked value.
  if (!SKPermission::API::IsEnableSearch()) return false;
  switch (static_cast<ESearchType>(type)) {
    case ESearchType::kPeople:
      return SKPermission::API::IsEnableUserSearch() != 0;
    case ESearchType::kTopic:
      return SKPermission::API::IsEnableTopicSearch() != 0;
    case ESearchType::kBroadcast:
      return SKPermission::API::IsEnableFullContextSearch() != 0;
    case ESearchType::kTag:
      return SKPermission::API::IsEnableTagSearch() != 0;
  }
  return false;
}
