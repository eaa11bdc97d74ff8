// The server configuration files as the plug-in reads them: UTF-8 XML of any
// shape into a record, or a refusal that leaves the record alone.

#include <string_view>

#include "fuzz/fuzz_targets.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/xml_convert.h"

namespace fuzz {

int ConfigXml(const uint8_t* data, std::size_t size) {
  QuietLogs();
  const std::u16string xml = Util::Convert::Utf8ToWS(std::string_view(reinterpret_cast<const char*>(data), size));
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->SetAs(u"kept", std::u16string(u"kept"));
  MVBuffer before;
  record->SaveToBuffer(&before);
  if (FAILED(Util::Convert::ConvertXMLStrToMVData(xml, record.get()))) {
    MVBuffer after;
    record->SaveToBuffer(&after);
    Expect(after == before, "a refused file leaves the record unchanged");
  }
  return 0;
}

}  // namespace fuzz
