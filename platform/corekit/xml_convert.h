#pragma once
// XML text to a record, for server configuration files and the like.
//
//   <cfg><Limit max="5"/><Limit max="7"><Note>hi</Note></Limit></cfg>
//   -> { "Limit": [ {"max": "5"}, {"max": "7", "Note": [ {"#text": "hi"} ]} ] }
//
// The record stands for the root element, whose name is dropped. Each child element
// name becomes an array (also for a single element) of records; attributes become
// string fields; an element's text, trimmed, becomes the string field "#text" when
// not empty.

#include <string_view>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

struct IMVData;

namespace Util::Convert {

inline constexpr std::u16string_view kXmlTextKey = u"#text";

/// Fills `out` with the document's content (source wins over fields it had). E_INVALIDARG
/// for a null record, E_FAIL for text that is not well-formed XML or nests too deep;
/// `out` is then unchanged.
COREKIT_EXPORT HRESULT ConvertXMLStrToMVData(std::u16string_view xml, IMVData* out);

}  // namespace Util::Convert
