#include "platform/lw/api/activity.h"

#include <QApplication>
#include <QWidget>

namespace Util::LW {

namespace {

bool TakesFocus(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return (type == Qt::Window || type == Qt::Dialog) && !w->testAttribute(Qt::WA_ShowWithoutActivating) &&
         !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

}  // namespace

class ActivityWatch::Filter final : public QObject {
 public:
  explicit Filter(Handler handler) : handler_(std::move(handler)) {
    if (qApp) qApp->installEventFilter(this);
  }
  ~Filter() override {
    if (qApp) qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    // Only the kinds of event that count are looked at: others also reach objects that are still being made.
    Activity what{};
    switch (e->type()) {
      case QEvent::Show:
        what = Activity::kWindowShown;
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        what = Activity::kPress;
        break;
      case QEvent::Wheel:
        what = Activity::kWheel;
        break;
      case QEvent::KeyPress:
        what = Activity::kKey;
        break;
      default:
        return false;
    }
    // Input reaches the native window first and its widget next: only widgets count, once each.
    // Found among the widgets rather than asked of the target: some of Qt's own windows keep their type
    // hidden from other libraries, and a call through such an object cannot be checked.
    QWidget* w = nullptr;
    for (QWidget* each : QApplication::allWidgets()) {
      if (static_cast<QObject*>(each) == target) {
        w = each;
        break;
      }
    }
    if (!w) return false;
    // A tooltip is part of what it explains, not a window of its own.
    if (what == Activity::kWindowShown && (!w->isWindow() || w->windowType() == Qt::ToolTip)) return false;
    // The handler may end this watch: it runs on a copy.
    Handler handler = handler_;
    const auto where = static_cast<UINT_PTR>(w->window()->internalWinId());
    handler(what, where);
    if (what == Activity::kWindowShown && TakesFocus(w)) handler(Activity::kFocusWindowShown, where);
    return false;
  }

 private:
  Handler handler_;
};

ActivityWatch::ActivityWatch(Handler handler) : filter_(std::make_unique<Filter>(std::move(handler))) {}
ActivityWatch::~ActivityWatch() = default;

}  // namespace Util::LW
