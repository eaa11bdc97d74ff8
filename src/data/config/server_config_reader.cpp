/*
 * Fetches one entry of the common server configuration by id and hands it over as a data record.
 * The service returns the entry, its content bytes are taken as UTF-8 XML, widened to UTF-16 and
 * converted into a new record. A missing service, entry or content gives FALSE.
 */
#include "data/config/api/server_config_reader.h"

#include "core/api/core.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/xml_convert.h"
#include "platform/services/server_config_service.h"

BOOL ReadCommonServerConfig(DWORD id, IMVData** out) {
  if (!out) return FALSE;
  ComPtr<IHostServerConfigService> service = Util::Core::GetService<IHostServerConfigService>();
  if (!service) return FALSE;
  ComPtr<IMVData> entry;
  if (FAILED(service->GetContent(kServerConfigCommon, id, entry.Put())) || !entry) return FALSE;
  MVBuffer content;
  if (!entry->Get(kServerConfigContent, &content) || content.empty()) return FALSE;
  // The length goes in explicitly, so the buffer needs no terminating zero.
  std::u16string xml =
      Util::Convert::Utf8ToWS(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return FALSE;
  HRESULT hr = Util::Convert::ConvertXMLStrToMVData(xml, record.get());
  *out = record.Detach();
  return SUCCEEDED(hr) ? TRUE : FALSE;
}
