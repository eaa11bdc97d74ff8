// Renders the skin's image table into PNG files at 1x and 2x.
//
//   skin_render --icons DIR --theme styles/theme.xml --out OUTDIR TABLE...
//
// Each table line is "name size source option=value...": see docs/skin.md. Any
// fault names the file and line and fails the build.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>
#include <QXmlStreamReader>
#include <cstdio>
#include <optional>

namespace {

// Each table line is rendered once per scale, and drawn anew each time rather than enlarged from
// the smaller picture.
constexpr int kScales[] = {1, 2};
// The PNG text key under which a .gft picture carries its stretch margins.
constexpr char kStretchKey[] = "stretch";

// What went wrong and where, as a path or "file:line". Functions return it in an optional, so an
// empty result means success.
struct Fault {
  QString where;
  QString what;
};

void Report(const Fault& f) { std::fprintf(stderr, "%s: %s\n", qPrintable(f.where), qPrintable(f.what)); }

using Palette = QHash<QString, QColor>;

// Colours of the theme: <color name="accent" value="#FF3366E6"/>.
std::optional<Fault> LoadPalette(const QString& path, Palette* out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Fault{path, "cannot read the theme"};
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"color") continue;
    // Names are stored in lower case, matching the lookup in ParseColor. A name given again
    // replaces the earlier colour.
    const QString name = xml.attributes().value("name").toString().toLower();
    const QColor color = QColor::fromString(xml.attributes().value("value"));
    if (name.isEmpty() || !color.isValid())
      return Fault{QString("%1:%2").arg(path).arg(xml.lineNumber()), "a colour needs a name and a valid value"};
    out->insert(name, color);
  }
  // The loop also ends on malformed XML, so only this check tells a broken theme from a finished
  // one.
  if (xml.hasError()) return Fault{QString("%1:%2").arg(path).arg(xml.lineNumber()), xml.errorString()};
  return std::nullopt;
}

// "#RRGGBB", "#AARRGGBB", a palette name, either with "/NN" for NN percent opacity.
std::optional<QColor> ParseColor(const Palette& palette, const QString& text) {
  QString base = text;
  int percent = 100;
  // A slash at the very start is not split off; such text then matches neither form and is
  // refused.
  if (const int slash = text.indexOf('/'); slash > 0) {
    bool ok = false;
    percent = text.mid(slash + 1).toInt(&ok);
    if (!ok || percent < 0 || percent > 100) return std::nullopt;
    base = text.left(slash);
  }
  QColor c;
  if (base.startsWith('#')) {
    c = QColor::fromString(base);
  } else if (auto it = palette.find(base.toLower()); it != palette.end()) {
    c = *it;
  }
  // `c` starts out invalid, so an unknown palette name and a malformed "#" value both end here.
  if (!c.isValid()) return std::nullopt;
  // The percentage multiplies the opacity the colour already has: "#80FFFFFF/50" goes from about
  // 0.50 to about 0.25.
  c.setAlphaF(c.alphaF() * percent / 100.0);
  return c;
}

// One table line, split but not fully checked: option values stay text until the Renderer reads
// them.
struct Entry {
  QString name;  // backslash path below the skin root
  QSize size;
  QString kind;  // "icon" or a shape
  QString icon;  // icon name for kind "icon"
  QHash<QString, QString> options;
};

// Fills `e` as it goes, so after a fault the entry may be half set and must not be rendered.
std::optional<Fault> ParseLine(const QString& where, const QString& line, Entry* e) {
  static const QRegularExpression kSpace("\\s+");
  const QStringList f = line.split(kSpace, Qt::SkipEmptyParts);
  if (f.size() < 3) return Fault{where, "a line needs a name, a size and a source"};
  e->name = f[0];
  // One number means a square: "24" gives 24x24, and "24x16" gives width 24 and height 16.
  static const QRegularExpression kSize("^(\\d+)(?:x(\\d+))?$");
  const auto m = kSize.match(f[1]);
  if (!m.hasMatch()) return Fault{where, "size must be N or WxH: " + f[1]};
  const int w = m.captured(1).toInt();
  const int h = m.captured(2).isEmpty() ? w : m.captured(2).toInt();
  // Also catches numbers too large for an int, because toInt returns 0 for those.
  if (w <= 0 || h <= 0 || w > 1024 || h > 1024) return Fault{where, "size out of range: " + f[1]};
  e->size = QSize(w, h);
  if (f[2].startsWith("icon:")) {
    e->kind = "icon";
    e->icon = f[2].mid(5);
  } else if (f[2].startsWith("shape:")) {
    e->kind = f[2].mid(6);
  } else {
    return Fault{where, "source must be icon:NAME or shape:KIND: " + f[2]};
  }
  for (int i = 3; i < f.size(); ++i) {
    const int eq = f[i].indexOf('=');
    // Refuses a missing "=" and an empty key alike. An empty value passes, a value may itself
    // contain "=", and of a repeated key the last one counts.
    if (eq <= 0) return Fault{where, "option must be key=value: " + f[i]};
    e->options.insert(f[i].left(eq), f[i].mid(eq + 1));
  }
  const QString lower = e->name.toLower();
  if (!lower.endsWith(".png") && !lower.endsWith(".gft")) return Fault{where, "name must end in .png or .gft"};
  return std::nullopt;
}

// Draws entries from the icon folder and the palette. Rendering changes neither, so one instance
// serves all lines and scales.
class Renderer {
 public:
  Renderer(QString icons, Palette palette) : icons_(std::move(icons)), palette_(std::move(palette)) {}

  std::optional<Fault> Render(const QString& where, const Entry& e, int scale, QImage* out) const {
    // A misspelt option fails instead of being ignored. The list is common to all kinds, so a
    // known option that a kind does not use passes unnoticed.
    static const QStringList kKnown = {"color", "fill", "border", "width", "radius", "margins", "pad", "bg"};
    for (auto it = e.options.begin(); it != e.options.end(); ++it)
      if (!kKnown.contains(it.key())) return Fault{where, "unknown option: " + it.key()};
    QImage img(e.size * scale, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on drawing is in table units, and the painter maps them to pixels. DrawIcon steps
    // out of this for its glyph.
    p.scale(scale, scale);
    const QRectF box(QPointF(0, 0), QSizeF(e.size));
    if (e.kind == "icon") {
      if (auto f = DrawIcon(where, e, scale, box, &p)) return f;
    } else if (auto f = DrawShape(where, e, box, &p)) {
      return f;
    }
    p.end();
    if (e.name.toLower().endsWith(".gft")) {
      QList<int> m;
      // Margins are written in table units but stored in pixels of this picture: margins=4 becomes
      // 8,8,8,8 at 2x.
      for (const QString& part : e.options.value("margins").split(',', Qt::SkipEmptyParts)) m << part.toInt() * scale;
      if (m.size() == 1) m = {m[0], m[0], m[0], m[0]};
      if (m.size() != 4) return Fault{where, ".gft needs margins=N or margins=L,T,R,B"};
      // At least one pixel must remain between opposite margins: with a width of 10, margins of 5
      // are refused and margins of 4 leave 2.
      if (m[0] + m[2] >= img.width() || m[1] + m[3] >= img.height())
        return Fault{where, "stretch margins leave no middle to stretch"};
      img.setText(kStretchKey, QString("%1,%2,%3,%4").arg(m[0]).arg(m[1]).arg(m[2]).arg(m[3]));
    }
    *out = img;
    return std::nullopt;
  }

 private:
  // The fallback applies only when the option is absent; an option present with an empty value
  // gives no colour, which the callers report.
  std::optional<QColor> Color(const Entry& e, const char* key, const char* fallback) const {
    return ParseColor(palette_, e.options.value(key, fallback));
  }

  std::optional<Fault> DrawIcon(const QString& where, const Entry& e, int scale, const QRectF& box, QPainter* p) const {
    const QString file = icons_ + "/" + e.icon + ".svg";
    QSvgRenderer svg(file);
    if (!svg.isValid()) return Fault{where, "no such icon: " + e.icon};
    // Without a color option the palette entry "text" is used, so the theme must define it for
    // such icons.
    const auto color = Color(e, "color", "text");
    if (!color) return Fault{where, "bad colour: " + e.options.value("color", "text")};
    if (e.options.contains("bg")) {
      const auto bg = Color(e, "bg", "");
      if (!bg) return Fault{where, "bad colour: " + e.options.value("bg")};
      p->setPen(Qt::NoPen);
      p->setBrush(*bg);
      // Half the height by default, which makes a pill, or a circle when the box is square: 24x24
      // gets a radius of 12.
      const double r = e.options.value("radius", QString::number(box.height() / 2)).toDouble();
      p->drawRoundedRect(box, r, r);
    }
    const double pad = e.options.value("pad", "0").toDouble();
    // The glyph is drawn alone, tinted, then laid over the background.
    QImage glyph(box.size().toSize() * scale, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
      QPainter g(&glyph);
      g.setRenderHint(QPainter::Antialiasing);
      // The inset is in pixels here: a 24x24 icon with pad=4 at 2x has a 48x48 glyph picture and
      // is drawn from 8 to 40 on each axis.
      const QRectF inner =
          QRectF(QPointF(0, 0), box.size() * scale).adjusted(pad * scale, pad * scale, -pad * scale, -pad * scale);
      svg.setAspectRatioMode(Qt::KeepAspectRatio);
      svg.render(&g, inner);
      // SourceIn keeps the alpha already drawn and replaces its colour. Done on the main painter,
      // this would recolour the background as well, hence the separate picture.
      g.setCompositionMode(QPainter::CompositionMode_SourceIn);
      g.fillRect(glyph.rect(), *color);
    }
    p->save();
    // The glyph is already in pixels; under the painter's scale it would be enlarged a second
    // time.
    p->resetTransform();
    p->drawImage(0, 0, glyph);
    p->restore();
    return std::nullopt;
  }

  std::optional<Fault> DrawShape(const QString& where, const Entry& e, const QRectF& box, QPainter* p) const {
    const auto fill = Color(e, "fill", "#00000000");
    if (!fill) return Fault{where, "bad colour: " + e.options.value("fill")};
    const auto border = Color(e, "border", "#00000000");
    if (!border) return Fault{where, "bad colour: " + e.options.value("border")};
    const double width = e.options.value("width", "1").toDouble();
    // A transparent border or a zero width counts as no border, and then the shape takes up the
    // whole box.
    const bool stroked = border->alpha() > 0 && width > 0;
    // A pen is centred on the outline, so the outline moves in by half its width: a 20x20 box with
    // width=2 gives 1 to 19, and the stroke covers 0 to 20.
    const QRectF r = stroked ? box.adjusted(width / 2, width / 2, -width / 2, -width / 2) : box;
    p->setBrush(*fill);
    p->setPen(stroked ? QPen(*border, width) : QPen(Qt::NoPen));
    if (e.kind == "rect") {
      // Edges stay hard instead of being blended into neighbouring pixels. The fill covers the
      // whole box and the border is drawn over it.
      p->setRenderHint(QPainter::Antialiasing, false);
      p->fillRect(box, *fill);
      if (stroked) {
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(0, 0, -0.5, -0.5));
      }
    } else if (e.kind == "round") {
      const double radius = e.options.value("radius", "4").toDouble();
      p->drawRoundedRect(r, radius, radius);
    } else if (e.kind == "pill") {
      p->drawRoundedRect(r, r.height() / 2, r.height() / 2);
    } else if (e.kind == "circle") {
      // In a box that is not square, the circle takes the shorter side and sits in the middle.
      const double d = std::min(r.width(), r.height());
      p->drawEllipse(QRectF(r.center() - QPointF(d / 2, d / 2), QSizeF(d, d)));
    } else if (e.kind == "arrowup" || e.kind == "arrowdown") {
      // A bubble's pointer: filled, with the border on its two slanted sides only.
      const bool up = e.kind == "arrowup";
      // The tip stays one border width inside the box: pointing up at height 8 with width=1, the
      // base lies at y 8 and the tip at y 1.
      const double y0 = up ? box.bottom() : box.top(), y1 = up ? box.top() + width : box.bottom() - width;
      QPainterPath path;
      path.moveTo(box.left(), y0);
      path.lineTo(box.center().x(), y1);
      path.lineTo(box.right(), y0);
      p->setPen(Qt::NoPen);
      p->drawPath(path);
      if (stroked) {
        p->setPen(QPen(*border, width));
        p->drawLine(QPointF(box.left(), y0), QPointF(box.center().x(), y1));
        p->drawLine(QPointF(box.center().x(), y1), QPointF(box.right(), y0));
      }
    } else if (e.kind == "tagleft") {
      // A tag that points left: its left corners cut off at 45 degrees down to a point.
      const double depth = r.height() / 2;
      QPainterPath path;
      path.moveTo(r.left(), r.center().y());
      path.lineTo(r.left() + depth, r.top());
      path.lineTo(r.right(), r.top());
      path.lineTo(r.right(), r.bottom());
      path.lineTo(r.left() + depth, r.bottom());
      path.closeSubpath();
      p->drawPath(path);
    } else if (e.kind == "hline") {
      p->setRenderHint(QPainter::Antialiasing, false);
      // Here `width` is the line's thickness, centred vertically: height 5 with width=1 puts it at
      // y 2. A visible border colour wins over the fill.
      p->fillRect(QRectF(0, (box.height() - width) / 2, box.width(), width), stroked ? *border : *fill);
    } else {
      return Fault{where, "unknown shape: " + e.kind};
    }
    return std::nullopt;
  }

  QString icons_;
  Palette palette_;
};

// "Skrib\Foo.png" at scale 2 -> OUT/Skrib/Foo@2x.png.
QString OutputPath(const QString& out, const QString& name, int scale) {
  QString rel = QString(name).replace('\\', '/');
  while (rel.startsWith('/')) rel.remove(0, 1);
  if (scale != 1) {
    const int dot = rel.lastIndexOf('.');
    rel.insert(dot, QString("@%1x").arg(scale));
  }
  return out + "/" + rel;
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the application object, which loads the platform plugin. With "offscreen"
  // the tool runs without a display, and a value already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QString icons, theme, out;
  QStringList tables;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--icons" && i + 1 < args.size()) {
      icons = args[++i];
    } else if (args[i] == "--theme" && i + 1 < args.size()) {
      theme = args[++i];
    } else if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else {
      tables << args[i];
    }
  }
  if (icons.isEmpty() || theme.isEmpty() || out.isEmpty()) {
    std::fprintf(stderr, "usage: skin_render --icons DIR --theme FILE --out DIR TABLE...\n");
    return 2;
  }
  Palette palette;
  if (auto f = LoadPalette(theme, &palette)) {
    Report(*f);
    return 1;
  }
  const Renderer renderer(icons, palette);
  QHash<QString, QString> seen;  // lower-case name -> where it was first given
  // Faults are counted rather than ending the run, so one run reports every faulty line.
  int faults = 0;
  for (const QString& table : tables) {
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      Report({table, "cannot read the table"});
      ++faults;
      continue;
    }
    QTextStream in(&file);
    for (int n = 1; !in.atEnd(); ++n) {
      // Everything from the first "#" is a comment, so table lines name colours through the
      // palette and not as "#RRGGBB". Blank and comment lines still count in `n`, which keeps
      // reported line numbers true.
      const QString line = in.readLine().section('#', 0, 0).trimmed();
      if (line.isEmpty()) continue;
      const QString where = QString("%1:%2").arg(QFileInfo(table).fileName()).arg(n);
      Entry e;
      std::optional<Fault> fault = ParseLine(where, line, &e);
      // Names that differ only in case count as the same picture, also across tables.
      if (!fault && seen.contains(e.name.toLower()))
        fault = Fault{where, "given twice, first at " + seen[e.name.toLower()]};
      for (int scale : kScales) {
        if (fault) break;
        QImage img;
        fault = renderer.Render(where, e, scale, &img);
        // The first fault ends the line; a 1x file may already have been written when the 2x one
        // fails.
        if (fault) break;
        const QString path = OutputPath(out, e.name, scale);
        QDir().mkpath(QFileInfo(path).path());
        // Written aside and renamed over the old picture, which a running program may be reading.
        QSaveFile png(path);
        // The format is named outright because .gft files hold PNG data too.
        if (!png.open(QIODevice::WriteOnly) || !img.save(&png, "PNG") || !png.commit())
          fault = Fault{where, "cannot write " + path};
      }
      if (fault) {
        Report(*fault);
        ++faults;
        continue;
      }
      // Only a line that rendered fully claims its name, so a later good line for the same name is
      // not reported as a duplicate.
      seen.insert(e.name.toLower(), where);
    }
  }
  return faults ? 1 : 0;
}
