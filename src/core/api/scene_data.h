#pragma once
// The two small records that travel with requests and usage reports: the scene
// (from which page and client surface a request comes) and one page report.

#include "core/api/export.h"
#include "core/api/page_type.h"
#include "platform/corekit/mv_data.h"

namespace SceneKey {

/// The page type plus 40000, kept to 16 bits.
inline constexpr Key<WORD> kLuerId{u"wLuerID"};
inline constexpr Key<DWORD> kPubFrom{u"dwPubFrom"};
/// Always kSceneFieldType in a scene record; readers keep a scene only then.
inline constexpr Key<BYTE> kFieldType{u"cFieldType"};
/// Present for the client types that have one.
inline constexpr Key<DWORD> kFakeAppId{u"dwZimoFakeAPPID"};

}  // namespace SceneKey

inline constexpr BYTE kSceneFieldType = 0x10;

namespace ReportKey {

inline constexpr Key<std::u16string> kPageUrl{u"wstrPageUrl"};
inline constexpr Key<BYTE> kAttrType{u"cAttrType"};
inline constexpr Key<DWORD> kAttrId{u"dwAttrId"};
inline constexpr Key<std::u16string> kAttrValue{u"wstrAttrValue"};
/// The regulated time in seconds, low 32 bits, when the record was built.
inline constexpr Key<DWORD> kPageTime{u"dwPageTime"};

}  // namespace ReportKey

namespace Util::Skrib {

/// A new scene record with one reference for the caller: 1, or 0 with *out untouched.
SKRIB_EXPORT int CreateSceneData(IMVData** out, ESKPAGE_TYPE page, SKMsg::ECLIENT_TYPE client);
/// A new report record with one reference for the caller: 1, or 0 with *out untouched.
/// Null texts are stored as empty ones.
SKRIB_EXPORT int CreateReportData(IMVData** out, LPCWSTR page_url, BYTE attr_type, DWORD attr_id, LPCWSTR attr_value);

}  // namespace Util::Skrib
