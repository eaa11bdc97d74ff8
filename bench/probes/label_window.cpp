// The smallest Qt program that shows something: one window with one label. Prints
// "painted SECONDS" once the label has been painted, with the processor time it took
// so far, and its peak memory ("peak KB"), then quits.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>

#include "bench/probes/probe_figures.h"

namespace {

class FirstPaint final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && event->type() == QEvent::Paint) {
      done_ = true;
      QTimer::singleShot(0, qApp, [] {
        std::printf("painted %.6f\n", probe::CpuSeconds());
        probe::PrintPeak();
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("Hello"));
  FirstPaint first_paint;
  label.installEventFilter(&first_paint);
  label.show();
  return app.exec();
}
