#include "zimo/services/protocol_links.h"

#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/host_ext_mgr.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

/// Longer links are nobody's.
constexpr qsizetype kMaxLink = 4096;

}  // namespace

HRESULT OpenProtocolLink(CHostCore& core, std::u16string_view link) {
  // The length is checked before any parsing, so an oversized link costs nothing and is not
  // logged.
  if (link.size() > static_cast<size_t>(kMaxLink)) return E_INVALIDARG;
  const QUrl url(QString::fromUtf16(link.data(), static_cast<qsizetype>(link.size())), QUrl::StrictMode);
  // Empty parts are skipped, so a doubled or trailing slash does not change the count of two.
  const QStringList path = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (!url.isValid() || url.scheme() != QLatin1String("zimo") || url.host() != QLatin1String("apply") ||
      path.size() != 2) {
    HostLog("links", "not a link of the host's protocol");
    return E_INVALIDARG;
  }
  ComPtr<IMVData> params = Util::Data::CreateMVData();
  for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
    params->SetAs(key.toStdU16String(), value.toStdU16String());
  }
  CMVBSTR app(path[0].toStdU16String()), kind(path[1].toStdU16String());
  // This answer stands when no extension is registered.
  HRESULT answer = S_FALSE;
  core.managers().Each<IHostApplyExtension>(
      kApplyPoint, [&](IHostApplyExtension* apply) { answer = apply->OnApply(app, kind, params.get()); });
  return answer;
}

}  // namespace zimo
