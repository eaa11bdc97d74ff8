#include "platform/services/url.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <mutex>

#include "platform/com/com_ptr.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_log.h"
#include "platform/os/regulated_time.h"
#include "platform/services/contact.h"
#include "platform/services/host_link.h"
#include "platform/services/login_key_service.h"
#include "platform/services/mv_core.h"

namespace Util::URL {
namespace {

constexpr char kDesktopOpener[] = "xdg-open";

struct UrlState {
  std::mutex mu;
  std::u16string root = u"http://127.0.0.1";
  UrlOpener opener;
};

UrlState& State() {
  static UrlState state;
  return state;
}

QString Q(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }
std::u16string W(const QString& text) { return text.toStdU16String(); }

QByteArray WebKey() {
  ComPtr<IMVCore> core = Host::Core();
  ComPtr<IMVLoginKeyService> keys;
  MVBuffer key;
  if (!core || FAILED(core->QueryService(IMVLoginKeyService::kIid, keys.PutVoid())) || !keys ||
      FAILED(keys->GetKeyBuffer(kLoginKeyWeb, &key))) {
    return {};
  }
  return QByteArray(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size()));
}

int DefaultPort(const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

bool Launch(std::u16string_view url) { return QProcess::startDetached(kDesktopOpener, {Q(url)}); }

}  // namespace

BOOL GetSignFmt(CFmtString& fmt) {
  fmt.PropertyStr(u"WebRoot", GetWebRoot());
  const DWORD uin = Util::Contact::GetSelfUin();
  if (!uin) return FALSE;
  const INT64 now = Util::Time::GetRegulatedTime();
  const QByteArray message = QByteArray::number(uin) + ':' + QByteArray::number(static_cast<qlonglong>(now));
  const QByteArray sign = QMessageAuthenticationCode::hash(message, WebKey(), QCryptographicHash::Sha256).toHex();
  fmt.PropertyDWord(u"SignUin", uin);
  fmt.PropertyStr(u"SignTime", W(QString::number(now)));
  fmt.PropertyStr(u"Sign", W(QString::fromLatin1(sign)));
  return TRUE;
}

std::u16string AdjustUrl(std::u16string_view url, DWORD modify_level, std::u16string_view tag) {
  const std::u16string as_given(url);
  if (modify_level == kModifyNone) return as_given;
  QUrl parsed(Q(url), QUrl::StrictMode);
  const QUrl root(Q(GetWebRoot()), QUrl::StrictMode);
  // The sign goes to the service's own pages only.
  if (!parsed.isValid() || (parsed.scheme() != "http" && parsed.scheme() != "https") ||
      parsed.scheme() != root.scheme() || parsed.host().compare(root.host(), Qt::CaseInsensitive) != 0 ||
      parsed.port(DefaultPort(parsed)) != root.port(DefaultPort(root))) {
    return as_given;
  }
  CFmtString sign;
  if (!GetSignFmt(sign)) return as_given;
  QUrlQuery query(parsed);
  query.addQueryItem(QStringLiteral("uin"), Q(sign.DoFormat(u"$SignUin$")));
  query.addQueryItem(QStringLiteral("t"), Q(sign.DoFormat(u"$SignTime$")));
  query.addQueryItem(QStringLiteral("sign"), Q(sign.DoFormat(u"$Sign$")));
  // Reserved characters of the tag stay inside its value.
  query.addQueryItem(QStringLiteral("from"), QString::fromLatin1(QUrl::toPercentEncoding(Q(tag))));
  parsed.setQuery(query);
  return W(parsed.toString(QUrl::FullyEncoded));
}

BOOL OpenUrlInIM(LPCWSTR url, DWORD modify_level, LPCWSTR tag) {
  if (!url) return FALSE;
  const std::u16string_view address(url);
  const QUrl parsed(Q(address), QUrl::TolerantMode);
  // Only web pages: another scheme (file:, a program's own) is outside text gone wrong.
  if (!parsed.isValid() || (parsed.scheme() != "http" && parsed.scheme() != "https") || parsed.host().isEmpty()) {
    Util::Log::Write(2, u"Corekit|Url", u"refused to open an address that is no web page");
    return FALSE;
  }
  UrlOpener opener;
  {
    std::lock_guard lock(State().mu);
    opener = State().opener;
  }
  const std::u16string_view tag_text = tag ? std::u16string_view(tag) : std::u16string_view();
  const bool started = opener ? opener(address, modify_level, tag_text) : Launch(address);
  return started ? TRUE : FALSE;
}

void SetWebRoot(std::u16string root) {
  while (!root.empty() && root.back() == u'/') root.pop_back();
  std::lock_guard lock(State().mu);
  State().root = std::move(root);
}

std::u16string GetWebRoot() {
  std::lock_guard lock(State().mu);
  return State().root;
}

void SetUrlOpener(UrlOpener opener) {
  std::lock_guard lock(State().mu);
  State().opener = std::move(opener);
}

}  // namespace Util::URL
