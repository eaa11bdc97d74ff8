#pragma once
// A window that takes the activation for a while (a typed-into popup, a menu) hands
// it back when it hides, as a window manager would for a transient window: to the
// window that had it when it showed, while that one still shows. A window activated
// meanwhile keeps it. UI thread only.
//
//   FocusReturn back(popup_widget, QApplication::activeWindow());   // before showing the popup

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace lw {

class FocusReturn final : public QObject {
 public:
  FocusReturn(QWidget* popup, QWidget* back) : popup_(popup), back_(back) { popup->installEventFilter(this); }
  ~FocusReturn() override {
    if (popup_) popup_->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() != QEvent::Hide || target != popup_.data() || !back_ || !back_->isVisible()) return false;
    const bool active = QApplication::activeWindow() == popup_.data() ||
                        (popup_->windowHandle() && QGuiApplication::focusWindow() == popup_->windowHandle());
    if (active) back_->activateWindow();
    return false;
  }

 private:
  QPointer<QWidget> popup_, back_;
};

}  // namespace lw
