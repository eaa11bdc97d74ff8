// A Qt program that shows a timeline as a list view: the rows of a file (one a line,
// "uin<TAB>nick<TAB>text") with their heads, their texts laid out once and kept, in a
// window of the main panel's size. It scrolls through every row, so that each is laid
// out and painted once, prints "rows N" and its peak memory ("peak KB") and quits.
//   list_window ROWS_FILE WIDTH HEIGHT

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <map>

#include "bench/probes/probe_figures.h"
#include "bench/support/kept_layout_delegate.h"

namespace {

constexpr int kHeadPixels = 50;
constexpr int kStepMs = 1;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: list_window ROWS_FILE WIDTH HEIGHT\n");
    return 1;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "list_window: cannot read %s\n", argv[1]);
    return 1;
  }
  QStandardItemModel model;
  std::map<uint32_t, QPixmap> heads;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 3) continue;
    const uint32_t uin = fields[0].toUInt();
    auto [it, added] = heads.try_emplace(uin);
    if (added) it->second = bench::HeadPicture(uin, kHeadPixels);
    bench::AppendRow(model, QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2]), it->second);
  }
  QListView view;
  bench::KeptLayoutDelegate delegate(view.font(), kHeadPixels);
  view.setItemDelegate(&delegate);
  view.setModel(&model);
  view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view.resize(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
  view.show();
  view.doItemsLayout();
  QTimer step;
  QObject::connect(&step, &QTimer::timeout, [&] {
    QScrollBar* bar = view.verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() < bar->maximum()) {
      bar->setValue(bar->value() + bar->pageStep());
      return;
    }
    std::printf("rows %d\n", model.rowCount());
    probe::PrintPeak();
    app.quit();
  });
  step.start(kStepMs);
  return app.exec();
}
