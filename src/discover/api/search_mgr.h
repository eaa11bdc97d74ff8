#pragma once
// The one way to ask the server to look something up: users, topics, messages by
// their text, the message count of a hot-topic word, school and company names,
// typing prompts and tags, plus the per-user record list the server keeps. It keeps
// no results. Each call sends one request; its caller hears once, with
// CALLBACK_RESULT_SUCCEED, _FAILED or _TIMEOUT and a search result record
// ("dataSendData" the request, "dataReplayData" the reply when one came). A
// service of the plug-in; UI thread only.

#include "net/api/reply_callback.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

namespace SearchResultKey {
inline constexpr Key<ComPtr<IMVData>> kSendData{u"dataSendData"};
inline constexpr Key<ComPtr<IMVData>> kReplyData{u"dataReplayData"};
/// The words of "strParticiple" on a successful message search.
inline constexpr Key<ComPtr<IMVArray>> kParticipleList{u"arrParticipleList"};
}  // namespace SearchResultKey

/// Keys of the condition records that the searches read; each is optional.
namespace SearchCondKey {
inline constexpr Key<DWORD> kNumPerPage{u"dwNumPerPage"};
inline constexpr Key<DWORD> kPageId{u"dwPageId"};
inline constexpr Key<WORD> kSearchType{u"wSearchType"};
inline constexpr Key<BYTE> kSortType{u"cSortType"};
inline constexpr Key<DWORD> kResultType{u"dwResultType"};
inline constexpr Key<BYTE> kContentType{u"cContentType"};
inline constexpr Key<DWORD> kMsgType{u"dwMsgType"};
inline constexpr Key<DWORD> kStartTime{u"dwStartTime"};
inline constexpr Key<DWORD> kEndTime{u"dwEndTime"};
inline constexpr Key<DWORD> kCountry{u"dwCountry"};
inline constexpr Key<DWORD> kProvince{u"dwProvince"};
inline constexpr Key<DWORD> kCity{u"dwCity"};
/// 0 the own messages, 1 those of "dwUinKey".
inline constexpr Key<BYTE> kSearchObject{u"cSearchObject"};
inline constexpr Key<DWORD> kUinKey{u"dwUinKey"};
inline constexpr Key<std::u16string> kReportSource{u"strReportSourceForFindara"};
inline constexpr Key<WORD> kEntranceId{u"wEntranceID"};
// The user search's own keys.
inline constexpr Key<WORD> kUserResultType{u"wResultType"};
inline constexpr Key<WORD> kOption{u"wOption"};
inline constexpr Key<DWORD> kBirthYear{u"dwYearOfBirthday"};
inline constexpr Key<DWORD> kBirthMonth{u"dwMonthOfBirthday"};
inline constexpr Key<DWORD> kBirthDay{u"dwDayOfBirthday"};
inline constexpr Key<DWORD> kConstellation{u"dwConstellation"};
inline constexpr Key<DWORD> kIndustryId{u"dwIndustryId"};
inline constexpr Key<WORD> kIndustryVersion{u"wIndustryVersion"};
inline constexpr Key<DWORD> kSchoolId{u"dwSchoolId"};
inline constexpr Key<WORD> kSchoolVersion{u"wSchoolVersion"};
inline constexpr Key<DWORD> kAcademyId{u"dwAcademyId"};
inline constexpr Key<std::u16string> kCompanyInfo{u"cstrCompanyInfo"};
inline constexpr Key<std::u16string> kCompanyName{u"strCompanyName"};
inline constexpr Key<DWORD> kHomeCountry{u"dwHomeCountry"};
inline constexpr Key<DWORD> kHomeProvince{u"dwHomeProvince"};
inline constexpr Key<DWORD> kHomeCity{u"dwHomeCity"};
inline constexpr Key<DWORD> kGender{u"dwGender"};
inline constexpr Key<std::u16string> kTagContent{u"strTagContent"};
inline constexpr Key<BYTE> kUserRelationType{u"cUserRelationType"};
}  // namespace SearchCondKey

struct ISkribSearchMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "65262091-F99A-4E73-8E54-CE5A735E7BF9"_guid;

  // Searches answered by cookie: S_OK sent (the cookie in *cookie when given, the
  // callback hears (result, cookie, record) once), E_INVALIDARG refused arguments,
  // E_FAIL not sent. A failed send uses up no cookie.

  /// Users by a name keyword, by conditions, or both; one page of uins.
  virtual HRESULT AdvancedSearchUserByName(BSTR keyword, DWORD page, DWORD per_page, IMVData* conditions,
                                           IMVCallbackKey* callback, DWORD* cookie) = 0;
  /// Topics whose text holds the keyword; the callback hears with cookie 0.
  virtual HRESULT FuzzySearchTopic(BSTR keyword, DWORD page, IMVCallbackKey* callback, IMVData* ext) = 0;
  /// Messages by their text; the reply gains "arrParticipleList".
  virtual HRESULT FullContextSearch(BSTR keyword, DWORD page, IMVData* conditions, IMVCallbackKey* callback,
                                    DWORD* cookie) = 0;
  /// How many messages carry a hot-topic word: "dwSearchTotalNum" of the reply.
  virtual HRESULT HotTopicBroadcastCount(BSTR keyword, DWORD page, IMVData* conditions, IMVCallbackKey* callback,
                                         DWORD* cookie) = 0;
  virtual HRESULT SmartSearchForSchoolAndCompany(BSTR keyword, WORD count, DWORD type, DWORD option,
                                                 IMVCallbackKey* callback, DWORD* cookie) = 0;
  /// Typing prompts for the keyword; the callback hears (result, record).
  virtual HRESULT SmartSearchPrompt(BSTR keyword, WORD count, DWORD option, ISkribReplyCallback* callback) = 0;

  // The own record list of a service type. S_OK sent, E_INVALIDARG for a missing
  // array, E_FAIL not sent. A null callback is allowed; a time-out hands the
  // callback the request record itself.
  virtual HRESULT AddUserRecords(IMVArray* records, WORD service, ISkribReplyCallback* callback) = 0;
  virtual HRESULT DeleteUserRecords(IMVArray* records, WORD service, ISkribReplyCallback* callback) = 0;
  virtual HRESULT ClearUserRecords(WORD service, ISkribReplyCallback* callback) = 0;
  virtual HRESULT SetUserRecordPositions(WORD service, WORD pos1, WORD pos2, IUnknown* callback) = 0;
  virtual HRESULT FetchUserRecords(WORD service, WORD pos, WORD count, IUnknown* callback) = 0;
  virtual HRESULT QueryUserRecords(WORD service, IMVArray* records, ISkribReplyCallback* callback) = 0;

  /// Tags whose text holds the keyword; the callback hears with cookie 0.
  virtual HRESULT TagAggregateSearch(BSTR keyword, DWORD page, WORD search_type, BYTE sort_type,
                                     IMVCallbackKey* callback, IMVData* ext) = 0;

 protected:
  ~ISkribSearchMgr() = default;
};
