// The browser engine behind the web-kit element: one page and, once it is shown,
// one view widget inside the element's window. Script calls travel as prompts
// with a tag of their own, so the script waits for the answer.

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>
#include <utility>

#include "platform/lw/webengine/web_view.h"

namespace lw::web {
namespace {

const QString kCallTag = QStringLiteral("\u0001lw-call");
// The engine cuts a prompt's text at 10240 units: longer calls come in parts of this size first.
const QString kPartTag = QStringLiteral("\u0001lw-part");
constexpr qsizetype kMaxCallText = 16 * 1024 * 1024;
const QString kBridgeScriptName = QStringLiteral("lw-bridge");
constexpr long kErrNoAnswer = static_cast<long>(0x80004005u);  // E_FAIL

// Settings the engine reads once, before its first page.
void PrepareEngine() {
  static const bool done = [] {
    // The engine's own sandbox needs kernel features that containers and test machines often lack; the pages it
    // shows are the service's and what their links reach, and script reaches the program only through the bridge.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Without a display's GPU (offscreen, a virtual X server) the engine draws in software.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu")) flags += " --disable-gpu";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    return true;
  }();
  (void)done;
}

// One profile for the process, kept in memory: cookies of a run die with it.
QWebEngineProfile* Profile() {
  static QPointer<QWebEngineProfile> profile;
  if (!profile) {
    profile = new QWebEngineProfile(QCoreApplication::instance());  // off the record
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  }
  return profile;
}

QString BridgeScript(const QStringList& names) {
  const QString list =
      QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
  return QStringLiteral(R"JS((function () {
  if (window.lw && window.lw.__bridge) return;
  var ask = window.prompt.bind(window);
  var tag = "\u0001lw-call", partTag = "\u0001lw-part", part = 8000;
  var hr = 0;
  var lw = { __bridge: true };
  Object.defineProperty(lw, "hr", { get: function () { return hr; } });
  function pack(a) {
    if (a === undefined) return null;
    if (typeof a === "number" && !Number.isInteger(a)) return String(a);
    if (typeof a === "bigint") return String(a);
    return a;
  }
  lw.call = function (name) {
    var args = Array.prototype.slice.call(arguments, 1).map(pack);
    var text = JSON.stringify({ n: String(name), a: args });
    for (var at = 0; text.length > part && at < text.length; at += part) {
      if (ask(text.substr(at, part), partTag) === null) { hr = -2147467259; return undefined; }
    }
    var answer = ask(text.length > part ? "" : text, tag);
    if (answer === null) { hr = -2147467259; return undefined; }
    var r = JSON.parse(answer);
    hr = r.hr;
    return r.v === null ? undefined : r.v;
  };
  %1.forEach(function (name) {
    lw[name] = function () {
      return lw.call.apply(null, [name].concat(Array.prototype.slice.call(arguments)));
    };
  });
  Object.defineProperty(window, "lw", { value: Object.freeze(lw), writable: false, configurable: false });
})();)JS")
      .arg(list);
}

class Page final : public QWebEnginePage {
 public:
  Page(ViewHost* host, QWebEngineProfile* profile) : QWebEnginePage(profile), host_(host) {}

 protected:
  bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& tag, QString* result) override {
    if (tag == kPartTag) {
      if (parts_.size() + msg.size() > kMaxCallText) return false;  // the call fails
      parts_ += msg;
      result->clear();
      return true;
    }
    if (tag != kCallTag) return false;  // pages get no dialogs of their own
    const QString text = parts_.isEmpty() ? msg : std::exchange(parts_, QString());
    const QJsonObject call = QJsonDocument::fromJson(text.toUtf8()).object();
    QJsonValue value;
    const long hr = call.isEmpty() || !call.value(QStringLiteral("n")).isString()
                        ? kErrNoAnswer
                        : host_->ScriptCall(call.value(QStringLiteral("n")).toString(),
                                            call.value(QStringLiteral("a")).toArray(), origin, &value);
    QJsonObject answer{{QStringLiteral("hr"), static_cast<double>(hr)}, {QStringLiteral("v"), value}};
    *result = QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    return true;
  }
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    const QString scheme = url.scheme();
    return scheme == u"http" || scheme == u"https" || scheme == u"about" || scheme == u"data";
  }
  // Pages open no windows of their own.
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

 private:
  ViewHost* host_;
  QString parts_;
};

class EngineView final : public View {
 public:
  explicit EngineView(ViewHost* host) : host_(host) {
    PrepareEngine();
    page_ = std::make_unique<Page>(host, Profile());
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    QObject::connect(page_.get(), &QWebEnginePage::loadFinished, page_.get(),
                     [this](bool ok) { host_->LoadFinished(page_->url(), ok); });
    QObject::connect(page_.get(), &QWebEnginePage::renderProcessTerminated, page_.get(),
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                       if (status != QWebEnginePage::NormalTerminationStatus) host_->PageLost(page_->url());
                     });
  }
  ~EngineView() override {
    delete view_.data();  // the window may have taken it already
    page_.reset();
  }

  void Place(QWidget* window, const QRect& rect, bool visible) override {
    if (!view_) {
      if (!window || !visible) return;
      view_ = new QWebEngineView(window);
      view_->setPage(page_.get());
    }
    if (view_->parentWidget() != window) {
      if (!window) {
        view_->hide();
        return;
      }
      view_->setParent(window);
    }
    if (view_->geometry() != rect) view_->setGeometry(rect);
    if (view_->isVisible() != visible) view_->setVisible(visible);
  }
  void Navigate(const QUrl& url) override {
    navigated_ = true;
    page_->load(url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url);
  }
  void Reload() override { page_->triggerAction(QWebEnginePage::Reload); }
  void SetCookie(const QUrl& url, const QByteArray& name, const QByteArray& value, const QString& domain,
                 const QString& path) override {
    QNetworkCookie cookie(name, value);
    cookie.setPath(path.isEmpty() ? QStringLiteral("/") : path);
    // An address or the page's own host makes a cookie of that host alone.
    if (!domain.isEmpty() && domain != url.host() && QHostAddress(domain).isNull()) cookie.setDomain(domain);
    page_->profile()->cookieStore()->setCookie(cookie, url);
  }
  void SetNames(const QStringList& names, bool all_frames) override {
    QWebEngineScriptCollection& scripts = page_->scripts();
    for (const QWebEngineScript& old : scripts.find(kBridgeScriptName)) scripts.remove(old);
    QWebEngineScript script;
    script.setName(kBridgeScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(all_frames);
    script.setSourceCode(BridgeScript(names));
    scripts.insert(script);
  }
  bool RunScript(const QString& script) override {
    if (!navigated_) return false;
    page_->runJavaScript(script);
    return true;
  }
  QUrl Url() const override { return page_->url(); }

 private:
  ViewHost* host_;
  std::unique_ptr<Page> page_;
  QPointer<QWebEngineView> view_;
  bool navigated_ = false;
};

}  // namespace
}  // namespace lw::web

extern "C" __attribute__((visibility("default"))) lw::web::View* lw_web_make_view(lw::web::ViewHost* host) {
  return new lw::web::EngineView(host);  // NOLINT(cppcoreguidelines-owning-memory): the element owns it
}
