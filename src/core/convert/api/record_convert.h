#pragma once
// Records and arrays as text: a JSON object or array, or the attributes of an XML
// file's root element.
//
//   CMVStringW json;
//   if (SUCCEEDED(Skrib::JsonConvert::ConvertMVDataToJson(record, json))) ...

#include "core/api/export.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"

namespace Skrib::JsonConvert {

/// Compact JSON, members in ascending key order. A flag is 0 or 1; 64-bit values
/// are written signed, so those from 2^63 up come out negative. A message's content
/// pack is its text; any other object in a record is left out. E_FAIL, with `json`
/// untouched, for a null record. A nested record or array that fails keeps what it
/// converted, and the rest goes on.
SKRIB_EXPORT HRESULT ConvertMVDataToJson(IMVData* record, CMVStringW& json);
/// The same for an array; an array of strings or objects fails.
SKRIB_EXPORT HRESULT ConvertMVArrayToJson(IMVArray* array, CMVStringW& json);

}  // namespace Skrib::JsonConvert

namespace Skrib::XmlConvert {

/// Writes `record` as the attributes of the root element `root` of a UTF-8 XML
/// file at `path` (a host path); each array becomes one child element per record
/// in it, named by the array's key. FALSE, with no file written, for a null record,
/// a name that is no XML name, a nested record or an array item that is no record,
/// and FALSE when the file cannot be written.
SKRIB_EXPORT BOOL SkribConvertMVDataToXML(LPCWSTR root, IMVData* record, LPCWSTR path);

}  // namespace Skrib::XmlConvert

/// ConvertMVDataToJson as an HRESULT for the web views: E_FAIL for a null record or
/// out string, or a failed conversion.
HRESULT ConvertMVDataToJsonHr(IMVData* record, CMVStringW* json);
