#include "platform/os/http_download.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryFile>
#include <QUuid>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/detail/fs_path.h"
#include "platform/taskline/detail/ui_dispatcher.h"

namespace {

using os::detail::FromWide;
using os::detail::ToWide;
using Taskline::detail::UiDispatcher;

constexpr char16_t kReplyFolder[] = u"GlobalSysTemp:HttpTransfer\\";

std::u16string NewReplyPath() {
  return ToWide(QString::fromUtf16(kReplyFolder) + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp"));
}

bool IsTokenChar(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         QStringView(u"!#$%&'*+-.^_`|~").contains(c);
}

bool HasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(0)); }

// A name inside a quoted form-data parameter.
QString QuotedParam(QString s) {
  for (QChar& c : s) {
    if (c == u'"' || c == u'\\' || c == u'\r' || c == u'\n') c = u'_';
  }
  return s;
}

}  // namespace

CMVHttpDownloadSink::CMVHttpDownloadSink() : alive_(std::make_shared<int>(0)) {}
CMVHttpDownloadSink::~CMVHttpDownloadSink() = default;

struct CMVHttpDownload::Impl {
  explicit Impl(CMVHttpDownload* owner) : self(owner) {}
  ~Impl() { Stop(); }

  // Calls the sink if it and this object still live and the transfer is the same;
  // false when the caller must not touch the transfer any more.
  template <class F>
  bool Tell(F&& call) {
    std::weak_ptr<int> me = alive;
    UINT64 transfer = generation;
    if (auto sink_alive = sink_token.lock(); sink_alive && sink) {
      ++telling;
      call(sink);
      if (me.expired()) return false;
      --telling;
    }
    return !me.expired() && transfer == generation;
  }

  bool Begin(const QUrl& url, const QString& target, std::u16string target_host) {
    if (reply || !QCoreApplication::instance()) return false;
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty()) return false;
    if (target.isEmpty() || QFileInfo(target).isDir() || !os::detail::MakeParentFolder(target)) return false;
    auto file = std::make_unique<QTemporaryFile>(target + QStringLiteral(".XXXXXX.part"));
    if (!file->open()) return false;
    body = std::move(file);
    reply_path = target;
    reply_host_path = std::move(target_host);
    status = 0;
    timed_out = file_failed = started = false;
    return true;
  }

  // The network object is shared, its cookies are not: each object's go out of its own jar.
  QNetworkRequest MakeRequest(const QUrl& url) {
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (with_cookie && cookies) {
      const QList<QNetworkCookie> kept = cookies->cookiesForUrl(url);
      if (!kept.isEmpty()) request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(kept));
    }
    return request;
  }

  void KeepCookies() {
    const auto set = reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
    if (set.isEmpty()) return;
    if (!cookies) cookies = std::make_unique<QNetworkCookieJar>();
    cookies->setCookiesFromUrl(set, reply->url());
  }

  // The application's one network object, for every transfer (all run on the UI thread): they
  // share its connections and its worker thread, made once rather than for each transfer.
  static QNetworkAccessManager& Network() {
    static QPointer<QNetworkAccessManager> network;
    if (!network) network = new QNetworkAccessManager(QCoreApplication::instance());
    return *network;
  }

  template <class Signal, class Slot>
  void On(Signal signal, Slot slot) {
    connections.push_back(QObject::connect(reply.data(), signal, reply.data(), std::move(slot)));
  }

  void Watch(QNetworkReply* r) {
    reply = r;
    ++generation;
    last_activity = os::MonotonicMs();
    ArmTimeout(timeout_ms);
    On(&QNetworkReply::socketStartedConnecting,
       [this] { Tell([&](CMVHttpDownloadSink* s) { s->OnConnecting(self); }); });
    On(&QNetworkReply::requestSent, [this] {
      last_activity = os::MonotonicMs();
      Tell([&](CMVHttpDownloadSink* s) { s->OnConnected(self); });
    });
    On(&QNetworkReply::redirected,
       [this](const QUrl& to) { Tell([&](CMVHttpDownloadSink* s) { s->OnRedirected(self, ToWide(to.toString())); }); });
    On(&QNetworkReply::metaDataChanged, [this] {
      if (with_cookie) KeepCookies();
      if (started) return;
      started = true;
      UINT64 total = reply->header(QNetworkRequest::ContentLengthHeader).toULongLong();
      Tell([&](CMVHttpDownloadSink* s) { s->OnDownloadStart(self, total); });
    });
    On(&QNetworkReply::uploadProgress, [this](qint64, qint64) { last_activity = os::MonotonicMs(); });
    On(&QNetworkReply::readyRead, [this] { TakeBody(); });
    On(&QNetworkReply::downloadProgress, [this](qint64 done, qint64 total) {
      last_activity = os::MonotonicMs();
      Tell([&](CMVHttpDownloadSink* s) {
        s->OnProgress(self, static_cast<UINT64>(std::max<qint64>(done, 0)),
                      static_cast<UINT64>(std::max<qint64>(total, 0)));
      });
    });
    On(&QNetworkReply::finished, [this] { Finish(); });
  }

  // Lets go of the reply; Qt deletes it later (or with the network object).
  QNetworkReply* Unwatch() {
    for (auto& c : connections) QObject::disconnect(c);
    connections.clear();
    QNetworkReply* r = reply.data();
    reply.clear();
    if (r) r->deleteLater();
    ++generation;
    return r;
  }

  void TakeBody() {
    last_activity = os::MonotonicMs();
    QByteArray chunk = reply->readAll();
    if (!file_failed && body->write(chunk) != chunk.size()) {
      file_failed = true;
      reply->abort();
    }
  }

  // Inactivity time-out on the platform clock, so that tests can run it out by hand.
  void ArmTimeout(UINT64 delay) {
    timeout_work = UiDispatcher::Get().Post(delay, [this] {
      timeout_work = 0;
      UINT64 idle = os::MonotonicMs() - last_activity;
      if (idle < timeout_ms) {
        ArmTimeout(timeout_ms - idle);
        return;
      }
      timed_out = true;
      reply->abort();
    });
  }

  void DisarmTimeout() {
    if (timeout_work) UiDispatcher::Get().Cancel(std::exchange(timeout_work, 0));
  }

  DWORD Result() const {
    if (timed_out) return kHttpTimedOut;
    if (file_failed) return kHttpFileError;
    if (status >= 200 && status < 300) {
      if (reply->error() != QNetworkReply::NoError) return kHttpNoConnection;  // broke off
      return status == 200 ? kHttpDone : kHttpDoneOther;
    }
    return status ? kHttpStatusError : kHttpNoConnection;
  }

  void Finish() {
    DisarmTimeout();
    if (!file_failed && reply->bytesAvailable()) TakeBody();
    status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toUInt();
    DWORD result = Result();
    if (result <= kHttpDoneOther) {
      if (os::detail::CommitFile(*body, reply_path)) {
        body->setAutoRemove(false);
        done_path = reply_host_path;
      } else {
        result = kHttpFileError;
      }
    }
    if (result > kHttpDoneOther) done_path.clear();
    body.reset();
    Unwatch();
    if (result > kHttpDoneOther && !Tell([&](CMVHttpDownloadSink* s) { s->OnError(self, result); })) return;
    Tell([&](CMVHttpDownloadSink* s) { s->OnHttpComplete(self, result); });
  }

  // Ends the transfer without a word to the sink.
  void Stop() {
    DisarmTimeout();
    if (QNetworkReply* r = Unwatch()) r->abort();
    body.reset();
  }

  CMVHttpDownload* self;
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  UINT64 generation = 0;
  int telling = 0;

  CMVHttpDownloadSink* sink = nullptr;
  std::weak_ptr<int> sink_token;
  bool with_cookie = true;
  DWORD timeout_ms = kDefaultTimeoutMs;
  std::vector<std::pair<QByteArray, QByteArray>> headers;
  std::vector<std::pair<QString, QString>> form;

  std::unique_ptr<QNetworkCookieJar> cookies;  // made at the first cookie a server sets
  QPointer<QNetworkReply> reply;               // the network object's child, gone with the application
  std::vector<QMetaObject::Connection> connections;
  std::unique_ptr<QTemporaryFile> body;
  QString reply_path;
  std::u16string reply_host_path;
  std::u16string done_path;
  DWORD status = 0;
  bool started = false;
  bool timed_out = false;
  bool file_failed = false;
  UINT64 last_activity = 0;
  UINT64 timeout_work = 0;
};

CMVHttpDownload::CMVHttpDownload() : impl_(std::make_unique<Impl>(this)) {}
CMVHttpDownload::~CMVHttpDownload() = default;

void CMVHttpDownload::SetUIInterface(CMVHttpDownloadSink* sink) {
  impl_->sink = sink;
  impl_->sink_token = sink ? sink->alive_ : std::weak_ptr<int>();
}

void CMVHttpDownload::SetWithCookie(BOOL with_cookie) { impl_->with_cookie = with_cookie != FALSE; }
void CMVHttpDownload::SetTimeout(DWORD ms) { impl_->timeout_ms = std::max<DWORD>(ms, 1); }

BOOL CMVHttpDownload::AddInfo(LPCWSTR name, LPCWSTR value) {
  QString n = FromWide(name);
  QString v = FromWide(value);
  if (n.isEmpty() || !std::all_of(n.begin(), n.end(), IsTokenChar) || HasLineBreak(v)) return FALSE;
  impl_->headers.emplace_back(n.toLatin1(), v.toUtf8());
  return TRUE;
}

void CMVHttpDownload::ClearRequestHeader() { impl_->headers.clear(); }

BOOL CMVHttpDownload::AddFormData(LPCWSTR name, LPCWSTR value) {
  QString n = FromWide(name);
  if (n.isEmpty() || n != QuotedParam(n)) return FALSE;
  impl_->form.emplace_back(n, FromWide(value));
  return TRUE;
}

void CMVHttpDownload::ResetFormData() { impl_->form.clear(); }

BOOL CMVHttpDownload::Download(LPCWSTR url, LPCWSTR file) {
  std::u16string host_path = file ? std::u16string(file) : NewReplyPath();
  QUrl target(FromWide(url));
  if (!impl_->Begin(target, os::detail::ResolvePath(host_path.c_str()), host_path)) return FALSE;
  impl_->Watch(Impl::Network().get(impl_->MakeRequest(target)));
  return TRUE;
}

BOOL CMVHttpDownload::UploadFormData(LPCWSTR url, LPCWSTR file_part, LPCWSTR file_path) {
  QString part = FromWide(file_part);
  QString source = os::detail::ResolvePath(file_path);
  if (part.isEmpty() || part != QuotedParam(part) || source.isEmpty() || !QFileInfo(source).isFile()) return FALSE;
  auto upload = std::make_unique<QFile>(source);
  if (!upload->open(QIODevice::ReadOnly)) return FALSE;
  std::u16string host_path = NewReplyPath();
  QUrl target(FromWide(url));
  if (!impl_->Begin(target, os::detail::ResolvePath(host_path.c_str()), host_path)) return FALSE;

  auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
  for (const auto& [name, value] : impl_->form) {
    QHttpPart field;
    field.setRawHeader("Content-Disposition", QStringLiteral("form-data; name=\"%1\"").arg(name).toUtf8());
    field.setBody(value.toUtf8());
    form->append(field);
  }
  QHttpPart content;
  content.setRawHeader("Content-Disposition", QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                                                  .arg(part, QuotedParam(QFileInfo(source).fileName()))
                                                  .toUtf8());
  content.setRawHeader("Content-Type", "application/octet-stream");
  content.setBodyDevice(upload.get());
  upload.release()->setParent(form.get());
  form->append(content);

  QNetworkReply* reply = Impl::Network().post(impl_->MakeRequest(target), form.get());
  form.release()->setParent(reply);
  impl_->Watch(reply);
  return TRUE;
}

void CMVHttpDownload::CancelDownload() { impl_->Stop(); }
BOOL CMVHttpDownload::IsBusy() const { return impl_->reply ? TRUE : FALSE; }
std::u16string CMVHttpDownload::GetDownloadedFilePath() const { return impl_->done_path; }
DWORD CMVHttpDownload::GetStatusCode() const { return impl_->status; }
