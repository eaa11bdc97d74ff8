/*
 * Reads the skin's colours, fonts and styles from the XML files in its styles folder on the first
 * Get(), then answers look-ups from memory. The theme file is read first. The other files' styles
 * are gathered raw and merged with their bases only once all are in, so a style may build on one
 * from a later file. Names are stored in lower case and looked up the same way. A faulty entry is
 * noted and left out while loading goes on, and Get() logs what was noted.
 */
#include "platform/lw/skin/theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolTip>
#include <QXmlStreamReader>
#include <memory>

#include "platform/lw/api/skin.h"
#include "platform/lw/skin/skin_files.h"

namespace lw::skin {
namespace {

constexpr char kThemeFile[] = "theme.xml";
constexpr char kDefaultFamily[] = "WenQuanYi Micro Hei";
constexpr int kBodySize = 13;

// The one shared theme. The pointer is null before the first Get() and again after Reload(), which
// is how Get() knows that it has to load.
std::unique_ptr<Theme>& Current() {
  static std::unique_ptr<Theme> theme;
  return theme;
}

QString Where(const QString& file, const QXmlStreamReader& xml) {
  return QString("%1:%2").arg(QFileInfo(file).fileName()).arg(xml.lineNumber());
}

}  // namespace

const Theme& Theme::Get() {
  auto& t = Current();
  if (!t) {
    t = std::make_unique<Theme>();
    t->Load(Root());
    for (const QString& f : t->faults_) Util::LW::Log(2, (QStringLiteral("skin: ") + f).toStdU16String());
    t->StyleToolTips();
  }
  return *t;
}

// Tooltips are the application's own; they take the theme's "ToolTip" looks.
void Theme::StyleToolTips() const {
  // QToolTip belongs to the widgets module, so without a QApplication (a console tool, or a plain
  // QGuiApplication) the tooltips are left alone.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  const Style* s = FindStyle(QStringLiteral("ToolTip"));
  if (!s) return;
  QPalette pal = QToolTip::palette();
  // A style without a background takes the palette's tipBg, and black when the palette lacks that
  // too.
  pal.setColor(QPalette::ToolTipBase,
               Color(s->Value(QStringLiteral("background"), QStringLiteral("@tipBg")), Qt::black));
  pal.setColor(QPalette::ToolTipText, Color(s->Value(QStringLiteral("color")), Qt::white));
  QToolTip::setPalette(pal);
  QToolTip::setFont(Font(s->Value(QStringLiteral("font"), QStringLiteral("small"))));
}

// Only drops the theme; the next Get() loads it from the root set by then. References from Get()
// and pointers from FindStyle() are invalid after this call.
void Theme::Reload() { Current().reset(); }

void Theme::Load(const QString& root) {
  const QDir styles(QDir(root).filePath("styles"));
  // Set before any file is read, so that Font() has a body font to fall back on even when the
  // theme file is missing.
  body_ = QFont(QStringList{kDefaultFamily});
  body_.setPixelSize(kBodySize);
  LoadTheme(styles.filePath(kThemeFile));
  QHash<QString, std::pair<QString, QHash<QString, QString>>> raw;
  // Names are told by their ending: a name filter would compile a pattern, and load the whole
  // pattern engine, for one suffix.
  for (const QString& name : styles.entryList(QDir::Files, QDir::Name)) {
    // Files come in name order, which decides which one wins when two give the same style: the
    // first read is kept.
    if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) && name.compare(kThemeFile, Qt::CaseInsensitive) != 0)
      LoadStyles(styles.filePath(name), &raw);
  }
  Resolve(raw);
}

void Theme::LoadTheme(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    faults_ << file + ": cannot read the theme";
    return;
  }
  QXmlStreamReader xml(&in);
  QStringList families{kDefaultFamily};
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto a = xml.attributes();
    if (xml.name() == u"theme") {
      // An absent attribute reads as an empty string and is dropped from the list. Fonts copy the
      // list as it stands when they are read, so this element has to come before them.
      families = {a.value("family").toString(), a.value("fallback").toString()};
      families.removeAll(QString());
      body_.setFamilies(families);
    } else if (xml.name() == u"color") {
      const QColor c = QColor::fromString(a.value("value"));
      if (a.value("name").isEmpty() || !c.isValid()) {
        faults_ << Where(file, xml) + ": a colour needs a name and a valid value";
        continue;
      }
      colors_.insert(a.value("name").toString().toLower(), c);
    } else if (xml.name() == u"font") {
      bool ok = false;
      const int size = a.value("size").toInt(&ok);
      if (a.value("name").isEmpty() || !ok || size <= 0) {
        faults_ << Where(file, xml) + ": a font needs a name and a size";
        continue;
      }
      QFont f(families);
      f.setPixelSize(size);
      if (a.value("weight") == u"bold") f.setWeight(QFont::DemiBold);
      if (a.value("underline") == u"true") f.setUnderline(true);
      fonts_.insert(a.value("name").toString().toLower(), f);
    }
  }
  if (xml.hasError()) faults_ << Where(file, xml) + ": " + xml.errorString();
  // A font named "body" replaces the built-in one, wherever it stood in the file.
  if (auto it = fonts_.constFind("body"); it != fonts_.constEnd()) body_ = *it;
}

void Theme::LoadStyles(const QString& file, QHash<QString, std::pair<QString, QHash<QString, QString>>>* raw) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    faults_ << file + ": cannot read";
    return;
  }
  QXmlStreamReader xml(&in);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"style") continue;
    QHash<QString, QString> attrs;
    for (const auto& a : xml.attributes()) attrs.insert(a.qualifiedName().toString(), a.value().toString());
    // Taken out of the attributes, so that a style built on this one does not inherit its name.
    const QString name = attrs.take("name");
    if (name.isEmpty()) {
      faults_ << Where(file, xml) + ": a style needs a name";
      continue;
    }
    if (raw->contains(name.toLower())) {
      faults_ << Where(file, xml) + ": style " + name + " is given twice";
      continue;
    }
    raw->insert(name.toLower(), {name, attrs});
  }
  if (xml.hasError()) faults_ << Where(file, xml) + ": " + xml.errorString();
}

// Merges each style with its bases, the nearer one winning. If A gives color=red and font=small,
// and B has base=A and color=blue, the chain is A, B and the result is color=blue, font=small.
void Theme::Resolve(const QHash<QString, std::pair<QString, QHash<QString, QString>>>& raw) {
  for (auto it = raw.begin(); it != raw.end(); ++it) {
    // Collect the chain from the style up to its first base; a circle or an unknown base is a fault.
    QList<const QHash<QString, QString>*> chain;
    QStringList seen;
    QString key = it.key();
    QString written = it.value().first;
    bool ok = true;
    while (!key.isEmpty()) {
      if (seen.contains(key)) {
        faults_ << "style " + it.value().first + ": its bases form a circle";
        ok = false;
        break;
      }
      seen << key;
      auto found = raw.constFind(key);
      if (found == raw.constEnd()) {
        faults_ << "style " + it.value().first + ": unknown base " + written;
        ok = false;
        break;
      }
      // Put in front, so the farthest base is applied first. The pointers stay valid because raw
      // is not changed here.
      chain.prepend(&found->second);
      written = found->second.value("base");
      key = written.toLower();
    }
    // The style is left out whole, and so is each style built on it, since their chains run into
    // the same fault.
    if (!ok) continue;
    Style s{it.value().first, {}};
    for (const auto* attrs : chain) {
      for (auto a = attrs->begin(); a != attrs->end(); ++a) s.attributes.insert(a.key(), a.value());
    }
    s.attributes.remove("base");
    styles_.insert(it.key(), s);
  }
}

QColor Theme::Color(const QString& value, const QColor& fallback) const {
  if (value.isEmpty()) return fallback;
  if (value.startsWith('#')) {
    const QColor c = QColor::fromString(value);
    return c.isValid() ? c : fallback;
  }
  // "@tipBg" and "tipBg" both become the key "tipbg".
  const QString name = (value.startsWith('@') ? value.mid(1) : value).toLower();
  return colors_.value(name, fallback);
}

QFont Theme::Font(const QString& name) const { return fonts_.value(name.toLower(), body_); }

const Style* Theme::FindStyle(const QString& name) const {
  auto it = styles_.constFind(name.toLower());
  return it == styles_.constEnd() ? nullptr : &*it;
}

}  // namespace lw::skin
