/*
 * Installs the two callbacks that answer a question for a head with the path of a PNG file. Both
 * go through HeadFile, which takes the picture in the folder first, then one drawn earlier, and
 * else draws and saves a new one. An empty path means that there is no head to give. The id picks
 * the colour and the name the letter, so the same input leads to the same file.
 */
#include "zimo/windows/head_files.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <utility>

#include "platform/services/head_files.h"

namespace zimo {

namespace {

constexpr int kHeadPixels = 40;
constexpr QRgb kTiles[] = {0xFF4A7C96, 0xFFD9822B, 0xFF3B9C6E, 0xFF8E5CB8, 0xFFC8504B, 0xFF2F8FBF};

// A letter is the name's first visible character, a pair of surrogates whole: blanks and
// marks that only steer the text (direction, joining) come before it. "#" for a name without one.
QString FirstLetter(const std::u16string& name) {
  const QString text = QString::fromStdU16String(name);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A lone half of a pair is taken as a single code unit, so that surrogateToUcs4 gets two
    // matching halves.
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    const char32_t code = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
    const QChar::Category kind = QChar::category(code);
    if (QChar::isSpace(code) || kind == QChar::Other_Format || kind == QChar::Other_Control) {
      // Steps over the second half too; looked at alone it is neither a blank nor a steering mark
      // and would be returned as the letter.
      if (pair) ++i;
      continue;
    }
    return text.mid(i, pair ? 2 : 1).toUpper();
  }
  return QStringLiteral("#");
}

bool Draw(const QString& path, DWORD id, const QString& letter, bool disc) {
  QImage head(kHeadPixels, kHeadPixels, QImage::Format_ARGB32_Premultiplied);
  head.fill(Qt::transparent);
  {
    // The painter has its own block so that it has finished with the image before the image is
    // saved.
    QPainter p(&head);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The remainder keeps the index inside the table of six: id 10 gives 10 % 6 = 4, the fifth
    // colour.
    p.setBrush(QColor::fromRgba(kTiles[id % std::size(kTiles)]));
    const QRectF box(0, 0, kHeadPixels, kHeadPixels);
    if (disc) {
      p.drawEllipse(box);
    } else {
      p.drawRoundedRect(box, 6, 6);
    }
    QFont font;
    font.setPixelSize(kHeadPixels / 2);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, letter);
  }
  // QSaveFile puts the file in place at commit, so a write that fails leaves no half picture for
  // HeadFile to find later.
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && head.save(&file, "PNG") && file.commit();
}

// The folder's own picture, else the one drawn for the name's letter (drawn now when it is missing); empty when
// none can be kept.
std::u16string HeadFile(const QString& folder, const QString& stem, DWORD id, const std::u16string& name, bool disc) {
  const QString own = QDir(folder).filePath(stem + QStringLiteral(".png"));
  // A file that does not decode as a picture counts as missing.
  if (QFile::exists(own) && !QImage(own).isNull()) return own.toStdU16String();
  const QString drawn = QDir(folder).filePath(QStringLiteral("drawn"));
  if (!QDir().mkpath(drawn)) return {};
  const QString letter = FirstLetter(name);
  // The letter's code in hex is part of the file name: contact 123 named "bob" gets 123-42.png,
  // for "B".
  const QString path =
      QDir(drawn).filePath(QStringLiteral("%1-%2.png").arg(stem).arg(QString::number(letter.toUcs4().value(0), 16)));
  if (!QFile::exists(path) && !Draw(path, id, letter, disc)) return {};
  return path.toStdU16String();
}

}  // namespace

void InstallHeadFiles(std::string folder, std::function<std::u16string(DWORD)> contact_name,
                      std::function<std::optional<std::u16string>(DWORD)> group_name) {
  const QString dir = QString::fromStdString(folder);
  Util::Contact::SetPublicHeadFiles([dir, contact_name = std::move(contact_name)](DWORD uin) {
    return HeadFile(dir, QString::number(uin), uin, contact_name ? contact_name(uin) : std::u16string(), true);
  });
  Util::Group::SetGroupHeadFiles([dir, group_name = std::move(group_name)](DWORD id) {
    const std::optional<std::u16string> name = group_name ? group_name(id) : std::nullopt;
    if (!name) return std::u16string();
    return HeadFile(dir, QStringLiteral("group_%1").arg(id), id, *name, false);
  });
}

void RemoveHeadFiles() {
  Util::Contact::SetPublicHeadFiles({});
  Util::Group::SetGroupHeadFiles({});
}

}  // namespace zimo
