#pragma once
// The one record that describes a search on its way to the search result page,
// whatever opened it: the words, the kind of search and the usage source with its
// entrance number that travel with it to the server.
//
//   auto request = MakeSearchRequest(u"rain", ESearchType::kBroadcast);
//   SetSearchEntrance(request.get(), kEntranceHotTopic);
//   SKPage::API::OpenSearchResultPage(request.get());

#include <string>

#include "platform/corekit/mv_data.h"

enum class ESearchType : INT {
  kPeople = 1,
  kTopic = 2,
  kBroadcast = 3,  // messages by their text
  kTag = 4,        // users by tag
};

namespace SearchRequestKey {
inline constexpr Key<std::u16string> kText{u"strSearchText"};
inline constexpr Key<INT> kType{u"enumSearchType"};
/// Tag searches only; no step of the search reads them.
inline constexpr Key<UINT64> kTagId{u"n64TagID"};
inline constexpr Key<BOOL> kMyTag{u"bMyTag"};
inline constexpr Key<std::u16string> kReportSource{u"strReportSourceForFindara"};
inline constexpr Key<WORD> kEntranceId{u"wEntranceID"};
/// The result page of the find page: no tab strip, its own search-box report.
inline constexpr Key<BOOL> kFindSearchPage{u"bFindSearchPage"};
}  // namespace SearchRequestKey

/// Where a search was started: the usage source and the entrance number, one pair.
struct SearchEntrance {
  const char16_t* source;
  WORD id;
};

inline constexpr SearchEntrance kEntranceDefault{u"txt.client_pingtai.a", 367};
inline constexpr SearchEntrance kEntranceOwnPage{u"txt.client_ourself.a", 352};
inline constexpr SearchEntrance kEntranceGuestPage{u"txt.client_guest.a", 352};
inline constexpr SearchEntrance kEntranceHotTopic{u"reci.client_yunying.a ", 353};
inline constexpr SearchEntrance kEntranceRelatedSearch{u"hint.client_lista.b", 354};
inline constexpr SearchEntrance kEntranceBroadcastBox{u"txt.client_lista.a", 355};
inline constexpr SearchEntrance kEntranceBroadcastFilter{u"sizer.client_lista.b", 356};
inline constexpr SearchEntrance kEntranceBoxWithPrompt{u"txt.client_smart.b", 357};
inline constexpr SearchEntrance kEntrancePromptPeople{u"txt.client_smartb.c", 357};
inline constexpr SearchEntrance kEntrancePromptTopic{u"txt.client_smartc.b", 357};
inline constexpr SearchEntrance kEntrancePromptBroadcast{u"txt.client_smarta.d", 357};
inline constexpr SearchEntrance kEntrancePromptTag{u"txt.client_smartd.b", 357};
inline constexpr SearchEntrance kEntranceTabPeople{u"sizer.client_lista.e", 358};
inline constexpr SearchEntrance kEntranceTabTopic{u"sizer.client_lista.f", 359};
inline constexpr SearchEntrance kEntranceTabTag{u"sizer.client_lista.g", 360};
inline constexpr SearchEntrance kEntrancePeopleBox{u"txt.client_listb.a", 361};
inline constexpr SearchEntrance kEntrancePeopleFilter{u"sizer.client_listb.b", 362};
inline constexpr SearchEntrance kEntranceTabBroadcast{u"sizer.client_listb.e", 363};
inline constexpr SearchEntrance kEntranceTopicBox{u"txt.client_listc.a", 364};
inline constexpr SearchEntrance kEntranceTagBox{u"txt.client_listd.a", 365};
inline constexpr SearchEntrance kEntranceHomeBox{u"txt.client_home.a", 366};
inline constexpr SearchEntrance kEntranceSuggestedWords{u"qc.client_list.a", 368};

/// A request of `type` for `text`; null when no record can be made.
ComPtr<IMVData> MakeSearchRequest(std::u16string_view text, ESearchType type);
/// Writes the pair into the request.
void SetSearchEntrance(IMVData* request, const SearchEntrance& entrance);

/// The pair a search is sent with: without a source (or with an empty one) the
/// default pair, whatever entrance the request names; with a source its entrance
/// (0 when absent).
struct SentEntrance {
  std::u16string source;
  WORD id;
};
SentEntrance ReadSearchEntrance(IMVDataRead* request);

/// The four kinds and nothing else.
bool IsValidSearchType(INT type);
/// The kind's tab title in the string bundle; null for an invalid kind.
const char16_t* SearchTabTitle(ESearchType type);
/// Searching as a whole and the kind's own switch both allow it.
bool IsSearchTypeEnabled(INT type);
