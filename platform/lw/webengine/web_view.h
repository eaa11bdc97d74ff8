#pragma once
// Between the web-kit element and the browser engine, which lives in a module of
// its own that the element loads on first use. Both sides are framework code:
// the element speaks VARIANTs and elements, the engine Qt and script.

#include <QJsonArray>
#include <QJsonValue>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace lw::web {

/// What the engine asks of its element. UI thread only.
class ViewHost {
 public:
  /// A call of page script, answered before the script goes on. `origin` is the
  /// calling document's origin as the engine saw it. Returns the HRESULT for lw.hr.
  virtual long ScriptCall(const QString& name, const QJsonArray& args, const QUrl& origin, QJsonValue* result) = 0;
  virtual void LoadFinished(const QUrl& url, bool ok) = 0;
  virtual void PageLost(const QUrl& url) = 0;

 protected:
  ~ViewHost() = default;
};

class View {
 public:
  virtual ~View() = default;
  /// Shows the page inside `window` (null: nowhere) at `rect` of its coordinates.
  virtual void Place(QWidget* window, const QRect& rect, bool visible) = 0;
  virtual void Navigate(const QUrl& url) = 0;
  virtual void Reload() = 0;
  virtual void SetCookie(const QUrl& url, const QByteArray& name, const QByteArray& value, const QString& domain,
                         const QString& path) = 0;
  /// The names the page's bridge object offers as functions.
  virtual void SetNames(const QStringList& names, bool all_frames) = 0;
  /// Runs `script` in the page; false when no page is there to run it.
  virtual bool RunScript(const QString& script) = 0;
  virtual QUrl Url() const = 0;
};

/// The module's one export: `extern "C" View* lw_web_make_view(ViewHost*)`.
using MakeView = View* (*)(ViewHost* host);
inline constexpr char kMakeViewSymbol[] = "lw_web_make_view";
inline constexpr char kModuleName[] = "lw_webengine";

}  // namespace lw::web
