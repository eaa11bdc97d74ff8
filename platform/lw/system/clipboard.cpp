// The clipboard over the application's one.

#include "platform/lw/api/clipboard.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryFile>
#include <QUrl>
#include <memory>

namespace Util::Clipboard {
namespace {

// Null when there is no GUI application, since Qt's clipboard needs one. The callers turn that
// into a failure or an empty result.
QClipboard* Board() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

QString Format(std::string_view format) {
  return QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size()));
}

}  // namespace

bool SetText(std::u16string_view text) {
  QClipboard* b = Board();
  if (!b) return false;
  // The length is passed along because a view need not end in a zero.
  b->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  return true;
}

// A null `out` only asks whether there is text; on failure `out` is left as it was.
bool GetText(std::u16string* out) {
  QClipboard* b = Board();
  const QMimeData* mime = b ? b->mimeData() : nullptr;
  if (!mime || !mime->hasText()) return false;
  if (out) *out = mime->text().toStdU16String();
  return true;
}

bool SetData(std::string_view format, const std::vector<BYTE>& bytes) {
  QClipboard* b = Board();
  if (!b || format.empty()) return false;
  auto mime = std::make_unique<QMimeData>();
  mime->setData(Format(format),
                QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  b->setMimeData(mime.release());  // the clipboard owns it
  return true;
}

// Both forms go into one QMimeData because setting the clipboard replaces all it held: SetText()
// followed by SetData() would leave only the data.
bool SetTextAndData(std::u16string_view text, std::string_view format, const std::vector<BYTE>& bytes) {
  QClipboard* b = Board();
  if (!b || format.empty()) return false;
  auto mime = std::make_unique<QMimeData>();
  mime->setText(QString::fromStdU16String(std::u16string(text)));
  mime->setData(Format(format),
                QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  b->setMimeData(mime.release());  // the clipboard owns it
  return true;
}

bool GetData(std::string_view format, std::vector<BYTE>* out) {
  QClipboard* b = Board();
  const QMimeData* mime = b ? b->mimeData() : nullptr;
  if (!mime || !mime->hasFormat(Format(format))) return false;
  const QByteArray data = mime->data(Format(format));
  // Replaces what the vector held. A format present with no bytes still counts as success and
  // leaves it empty.
  if (out) out->assign(data.begin(), data.end());
  return true;
}

bool HasFormat(std::string_view format) {
  QClipboard* b = Board();
  const QMimeData* mime = b ? b->mimeData() : nullptr;
  return mime && mime->hasFormat(Format(format));
}

bool SetFiles(const std::vector<std::u16string>& paths) {
  QClipboard* b = Board();
  if (!b) return false;
  QList<QUrl> urls;
  for (const auto& p : paths) urls << QUrl::fromLocalFile(QString::fromStdU16String(p));
  auto mime = std::make_unique<QMimeData>();
  mime->setUrls(urls);
  b->setMimeData(mime.release());
  return true;
}

// Web links among the URLs are skipped: one file and one https link give one path. With no local
// file at all the result is false and `out` is untouched.
bool GetFiles(std::vector<std::u16string>* out) {
  QClipboard* b = Board();
  const QMimeData* mime = b ? b->mimeData() : nullptr;
  if (!mime || !mime->hasUrls()) return false;
  std::vector<std::u16string> files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdU16String());
  if (files.empty()) return false;
  if (out) *out = std::move(files);
  return true;
}

// Writes the clipboard's picture as a new PNG file in `folder` and returns its absolute path, or
// an empty string when there is no picture or it cannot be written.
std::u16string SaveImage(std::u16string_view folder) {
  QClipboard* b = Board();
  const QImage image = b ? b->image() : QImage();
  if (image.isNull()) return {};
  const QDir dir(QString::fromStdU16String(std::u16string(folder)));
  // Creates the folder along with missing parents, and succeeds when it already exists.
  if (!dir.mkpath(QStringLiteral("."))) return {};
  QTemporaryFile file(dir.filePath(QStringLiteral("clip_XXXXXX.png")));
  // The file has to outlive this object, which would otherwise delete it on return. A failed save
  // therefore removes it by hand below.
  file.setAutoRemove(false);
  if (!file.open() || !image.save(&file, "PNG")) {
    file.remove();
    return {};
  }
  return QFileInfo(file.fileName()).absoluteFilePath().toStdU16String();
}

void Clear() {
  if (QClipboard* b = Board()) b->clear();
}

}  // namespace Util::Clipboard
