// The web-kit element: holds the engine's page, places its view over the
// element's rectangle in the window, and turns script calls into VARIANT calls
// of the owner's handler and back.

#include <dlfcn.h>

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_log.h"
#include "platform/lw/api/webkit.h"
#include "platform/lw/core/kind.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/rich/registrar.h"
#include "platform/lw/webengine/web_view.h"

namespace lw {
namespace {

// The engine is loaded at run time; without it an element can still be made, but the calls that
// act on the page return E_FAIL. Events of the element, paints of its window and a timer all lead
// to WebKitNode::Sync, which works out the view's place and visibility anew each time. A call from
// the page passes through ScriptCall, which converts the arguments, runs the handler and converts
// its answer back. Calls into the page go out as script text and bring back no value.
constexpr const char16_t* kTag = u"LW|WebKit";
// While a view is shown, how often it checks that its element is still where it was (hidden ancestors, scrolling).
constexpr int kFollowIntervalMs = 150;

inline constexpr Key<std::u16string> kEvtUrl{webkit_event::kUrl};
inline constexpr Key<BOOL> kEvtOk{webkit_event::kOk};

// The engine's maker, from the module beside this library; null when it cannot be loaded (logged once).
web::MakeView EngineMaker() {
  // The static runs its initializer once, so a failed load is remembered too: later elements get
  // null without another try.
  static const web::MakeView maker = [] {
    Dl_info info{};
    QString folder = QStringLiteral(".");
    // The address of this very function makes dladdr name the library that holds this code, not
    // the program that loaded it. If that fails, the folder stays the current directory.
    if (dladdr(reinterpret_cast<void*>(&EngineMaker), &info) && info.dli_fname)
      folder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    static QLibrary module(QDir(folder).filePath(QString::fromLatin1(web::kModuleName)));
    auto make = reinterpret_cast<web::MakeView>(module.resolve(web::kMakeViewSymbol));
    if (!make)
      Util::Log::Write(1, kTag, u"the browser engine cannot be loaded: %s", ToU16(module.errorString()).c_str());
    return make;
  }();
  return maker;
}

// Script values as VARIANTs: texts, whole numbers, booleans, empty; the rest as its text.
CMVVariant FromScript(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::String:
      return CMVVariant(std::u16string_view(ToU16(v.toString())));
    case QJsonValue::Bool:
      return CMVVariant(v.toBool());
    case QJsonValue::Double: {
      const double d = v.toDouble();
      // The range is tested before the cast, since casting a double that does not fit is
      // undefined. So 3.0 becomes the LONG 3, while 2.5 fails the whole-number test and goes on as
      // the text "2.5".
      if (d >= INT_MIN && d <= INT_MAX && d == static_cast<double>(static_cast<LONG>(d)))
        return CMVVariant(static_cast<LONG>(d));
      // Whole numbers above INT_MAX that still fit in 32 bits, such as 3000000000, stay numbers as
      // ULONG. Larger ones become text, with 17 digits so that the exact double can be read back.
      if (d > INT_MAX && d <= UINT_MAX && d == static_cast<double>(static_cast<ULONG>(d)))
        return CMVVariant(static_cast<ULONG>(d));
      return CMVVariant(std::u16string_view(ToU16(QString::number(d, 'g', 17))));
    }
    case QJsonValue::Array:
      return CMVVariant(
          std::u16string_view(ToU16(QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)))));
    case QJsonValue::Object:
      return CMVVariant(
          std::u16string_view(ToU16(QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)))));
    // Null and undefined both arrive as an empty VARIANT.
    default:
      return {};
  }
}

// Not a full mirror of FromScript: an array that came in as JSON text goes back as a plain string.
// Types not listed, the empty VARIANT among them, become null. A null BSTR counts as an empty
// text, as is usual for BSTR.
QJsonValue ToScript(const VARIANT& v) {
  switch (v.vt) {
    case VT_BSTR:
      return v.bstrVal ? ToQ(v.bstrVal) : QString();
    case VT_I4:
      return static_cast<double>(v.lVal);
    case VT_UI4:
      return static_cast<double>(v.ulVal);
    case VT_BOOL:
      return v.boolVal != VARIANT_FALSE;
    default:
      return QJsonValue::Null;
  }
}

// Arguments reach the page as strings, a null one as "". For the name go with a and b, the two
// parts are ["go"] and ["a","b"]. The name sits in an array of one because a QJsonDocument holds
// only an array or object, hence the [0] in the script. If the page has no such function, the
// script does nothing.
QString ScriptCallText(std::u16string_view name, DWORD argc, const BSTR* args) {
  QJsonArray list;
  for (DWORD i = 0; i < argc; ++i) list.append(args[i] ? ToQ(args[i]) : QString());
  const QString fn = QString::fromUtf8(QJsonDocument(QJsonArray{ToQ(name)}).toJson(QJsonDocument::Compact));
  const QString argv = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
  // The name is data: the function is looked up, never spliced into the script.
  return QStringLiteral("(function(){var f=window[%1[0]];if(typeof f==='function')f.apply(window,%2);})();")
      .arg(fn, argv);
}

// "scheme://host[:port]", or empty for a document without an origin.
std::u16string OriginText(const QUrl& origin) {
  if (!origin.isValid() || origin.host().isEmpty()) return {};
  QString text = origin.scheme() + QStringLiteral("://") + origin.host();
  // QUrl gives -1 when the address names no port, so a default port is not written out.
  if (origin.port() != -1) text += u':' + QString::number(origin.port());
  return ToU16(text);
}

class WebKitNode;

// Follows the window: each paint of the window, and a slow tick while a view is shown.
class Follower final : public QObject {
 public:
  explicit Follower(WebKitNode* node) : node_(node) {
    tick_.setInterval(kFollowIntervalMs);
    QObject::connect(&tick_, &QTimer::timeout, this, [this] { Sync(); });
  }
  void Watch(QWidget* window) {
    // Sync calls this every time, so an unchanged window must cost nothing. window_ is a QPointer
    // and turns null when the window dies, so no filter is removed from a dead widget.
    if (window == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window) window->installEventFilter(this);
  }
  /// A sync on the next turn of the loop (never inside the window's paint).
  void Request() {
    // Many paints before the loop turns lead to one sync.
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Cleared before the sync, so that a request made during it is queued and not lost.
          pending_ = false;
          Sync();
        },
        Qt::QueuedConnection);
  }
  void SetTicking(bool on) {
    // Starting a running timer would restart its interval, and frequent syncs could then put off
    // the tick again and again.
    if (on && !tick_.isActive()) tick_.start();
    if (!on) tick_.stop();
  }
  ~Follower() override {
    if (window_) window_->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Sync();
  // A plain pointer is enough, as the follower is a member of the node and cannot outlive it.
  WebKitNode* node_;
  QPointer<QWidget> window_;
  QTimer tick_;
  bool pending_ = false;
};

class WebKitNode final : public Kind<ILWWebKit>, public web::ViewHost {
 public:
  WebKitNode() {
    // The view gets this node as its host, through which the engine reports script calls and page
    // events.
    if (web::MakeView make = EngineMaker()) view_.reset(make(this));
  }

  // ILWWebKit
  HRESULT Navigate(std::u16string_view url) override {
    if (!view_) return E_FAIL;
    view_->Navigate(QUrl(ToQ(url)));
    Sync();
    return S_OK;
  }
  HRESULT Reload() override {
    if (!view_) return E_FAIL;
    view_->Reload();
    return S_OK;
  }
  HRESULT SetCookie(std::u16string_view url, std::u16string_view name, std::u16string_view value,
                    std::u16string_view domain, std::u16string_view path) override {
    if (!view_) return E_FAIL;
    const QUrl address(ToQ(url));
    if (!address.isValid() || address.host().isEmpty() || name.empty()) return E_INVALIDARG;
    view_->SetCookie(address, ToQ(name).toUtf8(), ToQ(value).toUtf8(), ToQ(domain), ToQ(path));
    return S_OK;
  }
  HRESULT SetScriptHandler(ILWWebKitHandler* handler) override {
    // A null handler is allowed; script calls then get E_NOTIMPL.
    handler_ = handler;
    return S_OK;
  }
  HRESULT RegisterScriptNames(const char16_t* const* names, DWORD count, DWORD flags) override {
    if (count && !names) return E_POINTER;
    if (!view_) return E_FAIL;
    for (DWORD i = 0; i < count; ++i) {
      if (!names[i]) continue;
      const QString name = ToQ(names[i]);
      // Names add up over calls and are compared without case, so "Go" and then "go" leave one
      // entry.
      if (!IsRegistered(name)) names_.append(name);
    }
    // Once one call asks for all frames, this stays on for the whole list, earlier names included.
    all_frames_ = all_frames_ || (flags & webkit::kNamesAllFrames);
    view_->SetNames(names_, all_frames_);
    return S_OK;
  }
  HRESULT CallScriptFunction(std::u16string_view name, DWORD argc, const BSTR* args, VARIANT* result) override {
    // The script's value is never fetched, so a caller who wants one is refused before anything
    // runs.
    if (result) return E_INVALIDARG;
    return InvokeScriptFunction(name, argc, args);
  }
  HRESULT InvokeScriptFunction(std::u16string_view name, DWORD argc, const BSTR* args) override {
    if (argc && !args) return E_POINTER;
    if (!view_ || name.empty()) return E_FAIL;
    return view_->RunScript(ScriptCallText(name, argc, args)) ? S_OK : E_FAIL;
  }
  // Works only while the handler's Invoke is running; at other times it gives E_UNEXPECTED. An
  // empty text with S_OK means the calling document has no origin.
  HRESULT GetCallerAddress(std::u16string* out) override {
    if (!out) return E_POINTER;
    if (callers_.empty()) return E_UNEXPECTED;
    *out = callers_.back();
    return S_OK;
  }
  HRESULT GetUrl(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = view_ ? ToU16(view_->Url().toString()) : std::u16string();
    return S_OK;
  }

  // Node
  HRESULT ApplyAttribute(const QString& name, const QString& value) override {
    if (name == u"scriptargs") {
      if (value != u"inorder" && value != u"lastfirst") {
        LastAttributeError() = QStringLiteral("scriptargs is \"inorder\" or \"lastfirst\"");
        return E_INVALIDARG;
      }
      in_order_ = value == u"inorder";
      return S_OK;
    }
    return Node::ApplyAttribute(name, value);
  }

  // ViewHost
  long ScriptCall(const QString& name, const QJsonArray& args, const QUrl& origin, QJsonValue* result) override {
    // An unknown name is reported as such even when no handler is set. Both early returns leave
    // the result untouched.
    if (!IsRegistered(name)) return DISP_E_UNKNOWNNAME;
    if (!handler_) return E_NOTIMPL;
    std::vector<CMVVariant> values;
    values.reserve(static_cast<size_t>(args.size()));
    for (const QJsonValue& a : args) values.push_back(FromScript(a));
    // DISPPARAMS by convention holds the last argument first, so f(1, 2, 3) is passed as 3, 2, 1.
    // With scriptargs="inorder" it stays 1, 2, 3.
    if (!in_order_) std::reverse(values.begin(), values.end());
    DISPPARAMS params;
    // The parameters point into the local vector, so they are valid only until Invoke returns.
    params.rgvarg = values.empty() ? nullptr : values.data();
    params.cArgs = static_cast<UINT>(values.size());
    CMVVariant answer;
    // The handler may destroy this element or run nested loops that call again.
    ComPtr<IUnknown> hold(Outer());
    // OnDestroying or SetScriptHandler may drop handler_ during the call; this reference keeps the
    // handler alive until it returns.
    ComPtr<ILWWebKitHandler> handler = handler_;
    // A stack, since calls can nest: an inner call sees its own origin, and its pop brings back
    // the outer one.
    callers_.push_back(OriginText(origin));
    const HRESULT hr = handler->Invoke(ToU16(name), &params, &answer);
    callers_.pop_back();
    *result = ToScript(answer);
    return hr;
  }
  void LoadFinished(const QUrl& url, bool ok) override {
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(kEvtUrl, ToU16(url.toString()));
    rec->Set(kEvtOk, ok ? TRUE : FALSE);
    // A listener may destroy the element while the event is being raised, so it is held until the
    // end.
    ComPtr<IUnknown> hold(Outer());
    RaiseEvent(webkit::kEvtLoadFinished, rec.get());
  }
  void PageLost(const QUrl& url) override {
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(kEvtUrl, ToU16(url.toString()));
    ComPtr<IUnknown> hold(Outer());
    RaiseEvent(webkit::kEvtPageLost, rec.get());
  }

  /// Puts the view where the element is shown, or hides it.
  void Sync() {
    if (!view_) return;
    // A destroyed element counts as having no window, so its view is hidden.
    WindowNode* w = destroyed() ? nullptr : Window();
    QWidget* widget = w ? w->widget() : nullptr;
    const bool shown = widget && Visible() && !rect().isEmpty();
    if (widget) follower_.Watch(widget);
    view_->Place(widget, QRect(WindowOrigin(), rect().size()), shown);
    // The timer runs only while the view is shown; a hidden one waits for an event or a paint.
    follower_.SetTicking(shown);
  }

 protected:
  ~WebKitNode() override = default;
  // Draws nothing itself; being painted is taken as a sign that the element may have moved.
  void PaintContent(QPainter&, const QRect&) override { follower_.Request(); }
  void DefaultEvent(LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event->id == FrameEvent::kVisibilityChanged || event->id == FrameEvent::kHiddenChanged ||
        event->id == FrameEvent::kSizeChanged || event->id == FrameEvent::kPositionChanged)
      Sync();
    Node::DefaultEvent(event, handled, result);
  }
  // Watching stops before the view goes. A sync already queued can still arrive, and returns at
  // once because view_ is null.
  void OnDestroying() override {
    follower_.SetTicking(false);
    follower_.Watch(nullptr);
    handler_.Reset();
    view_.reset();
  }

 private:
  bool IsRegistered(const QString& name) const { return names_.contains(name, Qt::CaseInsensitive); }

  std::unique_ptr<web::View> view_;
  ComPtr<ILWWebKitHandler> handler_;
  QStringList names_;
  bool all_frames_ = false;
  bool in_order_ = false;
  std::vector<std::u16string> callers_;
  // Declared last and so destroyed first, while the members its sync uses still exist.
  Follower follower_{this};
};

bool Follower::eventFilter(QObject* watched, QEvent* e) {
  // Only listens: the base filter lets the event go on to the window.
  if (e->type() == QEvent::Paint || e->type() == QEvent::Show) Request();
  return QObject::eventFilter(watched, e);
}

void Follower::Sync() { node_->Sync(); }

const KindRegistrar kRegistrar{ILWWebKit::kIid, u"webkit",
                               [] { return ComPtr<IUnknown>(com::Make<WebKitNode>()->SelfIdentity()); }};

}  // namespace
}  // namespace lw
