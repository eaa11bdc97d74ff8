// The file dialog: Qt's own dialog (never the desktop's), so that it works the
// same offscreen and in tests.

#include "platform/lw/api/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>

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
  if (QWidget* w = OwnerWidget(owner)) dlg->move(w->geometry().center() - dlg->rect().center());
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
  const bool chosen = dlg->exec() == QDialog::Accepted;
  if (chosen)
    for (const QString& f : dlg->selectedFiles()) paths_.push_back(f.toStdU16String());
  return chosen && !paths_.empty();
}
