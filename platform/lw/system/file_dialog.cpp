// The file dialog: Qt's own dialog (never the desktop's), so that it works the
// same offscreen and in tests.

#include "platform/lw/api/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

namespace {

// "Images|*.png;*.jpg|All|*.*" -> "Images (*.png *.jpg);;All (*.*)".
QString QtFilter(const std::u16string& filter) {
  const QStringList parts = QString::fromStdU16String(filter).split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  return out.join(";;");
}

QWidget* OwnerWidget(ILWFrame* owner) {
  if (!owner) return QApplication::activeWindow();
  ComPtr<ILWWindow> window;
  UINT_PTR id = 0;
  if (SUCCEEDED(owner->GetOwnerWindow(window.Put())) && window && SUCCEEDED(window->GetHWND(&id)) && id)
    if (QWidget* w = QWidget::find(static_cast<WId>(id))) return w;
  return QApplication::activeWindow();
}

// Centred over the owner at the size it will show with, and moved inside the owner's screen: a narrow owner at the
// screen's edge would leave part of the dialog off it.
void PlaceOver(QWidget* dialog, const QWidget* owner) {
  dialog->resize(dialog->sizeHint().expandedTo(dialog->size()));
  QRect r(QPoint(), dialog->size());
  r.moveCenter(owner->frameGeometry().center());
  if (const QScreen* screen = owner->screen()) {
    const QRect area = screen->availableGeometry();
    r.moveRight(std::min(r.right(), area.right()));
    r.moveBottom(std::min(r.bottom(), area.bottom()));
    r.moveLeft(std::max(r.left(), area.left()));
    r.moveTop(std::max(r.top(), area.top()));
  }
  dialog->move(r.topLeft());
}

}  // namespace

CMVFileDialog::CMVFileDialog(bool open, std::u16string default_ext, std::u16string file_name, DWORD flags,
                             std::u16string filter)
    : open_(open),
      default_ext_(std::move(default_ext)),
      file_name_(std::move(file_name)),
      filter_(std::move(filter)),
      flags_(flags) {}

bool CMVFileDialog::DoModal(ILWFrame* owner) {
  paths_.clear();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  // Parentless and application-modal: an owner that goes away while it shows cannot take it along.
  QFileDialog dialog;
  QFileDialog* dlg = &dialog;
  dlg->setWindowModality(Qt::ApplicationModal);
  dlg->setOption(QFileDialog::DontUseNativeDialog);
  dlg->setObjectName("lwFileDialog");
  dlg->setAcceptMode(open_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dlg->setFileMode(open_ ? ((flags_ & kOfnAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile)
                         : QFileDialog::AnyFile);
  if (!open_ && !(flags_ & kOfnOverwritePrompt)) dlg->setOption(QFileDialog::DontConfirmOverwrite);
  if (!title_.empty()) dlg->setWindowTitle(QString::fromStdU16String(title_));
  if (!folder_.empty()) dlg->setDirectory(QString::fromStdU16String(folder_));
  if (!default_ext_.empty()) dlg->setDefaultSuffix(QString::fromStdU16String(default_ext_));
  if (!filter_.empty()) dlg->setNameFilter(QtFilter(filter_));
  if (!file_name_.empty()) dlg->selectFile(QString::fromStdU16String(file_name_));
  if (const QWidget* w = OwnerWidget(owner)) PlaceOver(dlg, w);
  const bool chosen = dlg->exec() == QDialog::Accepted;
  if (chosen)
    for (const QString& f : dlg->selectedFiles()) paths_.push_back(f.toStdU16String());
  return chosen && !paths_.empty();
}
