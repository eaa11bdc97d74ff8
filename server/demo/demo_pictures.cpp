/*
 * Draws cartoon heads and small landscapes with Qt and stores them for demo people and messages
 * that have none. The Draw functions paint one scene each on a Canvas, taking their random numbers
 * from a Dice seeded by uin, or by scene and variant, so the same input repeats the same sequence
 * of numbers. SeedDemoPictures first gives out heads, then matches messages to scenes by words in
 * their text. Each match goes through AttachDemoLandscape, which draws the picture, hands it to
 * the PictureStore, and then writes the media row and the content mark.
 */
#include "server/demo/demo_pictures.h"

#include "server/demo/demo_world.h"
#include "server/handlers/head_pictures.h"
#include "server/store/database.h"
#include "server/transport/byte_writer.h"
#include "server/transport/picture_store.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QString>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace server {

namespace {

constexpr int kHeadSide = 120;
constexpr int kLandscapeWidth = 480, kLandscapeHeight = 320;
constexpr int kLandscapeQuality = 88;
constexpr uint16_t kPicturesTlv = 20005;
// Six 32-bit and two 16-bit numbers, 28 bytes in all. It has to agree with what PictureItem writes
// after it.
constexpr uint16_t kPictureDetailsSize = 6 * 4 + 2 * 2;
constexpr uint32_t kDpi = 72;
constexpr int kContentPictures = 0x04;

// Callers may pass a hue beyond the circle: 359 + 180 = 539 comes back as 179, and -30 as 330.
// QColor takes the hue as a fraction from 0 to 1, so the division comes after the wrapping.
QColor Hsv(int hue, double saturation, double value) {
  return QColor::fromHsvF(static_cast<float>(((hue % 360) + 360) % 360) / 360.0f, static_cast<float>(saturation),
                          static_cast<float>(value));
}

// The colour comes in by value, so the caller's own stays opaque.
QColor Alpha(QColor c, double alpha) {
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

// The same kind of small generator as the world's, so that every start draws the same pictures.
class Dice {
 public:
  // The product wraps at 64 bits. The multiplier is odd, so different seeds give different states,
  // and the added 1 keeps seed 0 from starting at state 0.
  explicit Dice(uint64_t seed) : state_(seed * 2654435761ULL + 1) {}
  double Unit() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 24 bits of the state divided by 2^24: the result can be 0 but stays below 1.
    return static_cast<double>(state_ >> 40) / static_cast<double>(1ULL << 24);
  }
  // Takes exactly one number from the sequence. An extra call anywhere in a drawing shifts the
  // values of everything drawn after it.
  double Between(double low, double high) { return low + (high - low) * Unit(); }

 private:
  uint64_t state_;
};

/// A picture being drawn, smoothed, on an opaque white ground.
class Canvas {
 public:
  // QImage leaves its pixels undefined at first, so the fill has to come before any drawing. With
  // no pen set, shapes are filled without an outline.
  Canvas(int width, int height) : image_(width, height, QImage::Format_RGB32), painter_(&image_) {
    image_.fill(Qt::white);
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setPen(Qt::NoPen);
  }

  // The gradient ends at `until`, but the whole picture is filled: below that height Qt carries on
  // with the bottom colour, and the scenes paint their ground over it.
  void Sky(const QColor& top, const QColor& bottom, double until) {
    QLinearGradient sky(0, 0, 0, until);
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    painter_.fillRect(image_.rect(), sky);
  }
  void Disc(double x, double y, double r, const QColor& colour) { Ellipse(x, y, r, r, colour); }
  void Ellipse(double x, double y, double rx, double ry, const QColor& colour) {
    painter_.setBrush(colour);
    painter_.drawEllipse(QPointF(x, y), rx, ry);
  }
  void Polygon(const QPolygonF& points, const QColor& colour) {
    painter_.setBrush(colour);
    painter_.drawPolygon(points);
  }
  void Box(const QRectF& box, const QColor& colour) { painter_.fillRect(box, colour); }
  /// Everything below the curve `top(x)`.
  void Below(const std::function<double(double x)>& top, const QColor& colour) {
    // The outline starts at the bottom left corner, follows the curve and ends at the bottom
    // right. The curve is sampled every 4 pixels, so a width of 480 gives 121 points, the last
    // exactly on the right edge.
    QPolygonF ground;
    ground << QPointF(0, height());
    for (int x = 0; x <= width(); x += 4) ground << QPointF(x, top(x));
    ground << QPointF(width(), height());
    Polygon(ground, colour);
  }
  // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The pen is taken
  // away again at the end, or every later shape on this canvas would get an outline.
  void Arc(const QRectF& box, int start_degrees, int span_degrees, const QColor& colour, double width) {
    painter_.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawArc(box, start_degrees * 16, span_degrees * 16);
    painter_.setPen(Qt::NoPen);
  }

  /// The picture as `format` ("PNG", "JPG"); empty when it cannot be written.
  QByteArray Encode(const char* format, int quality = -1) {
    // Painting has to be finished before the image is saved. Nothing can be drawn on this canvas
    // afterwards, so Encode is the last step.
    painter_.end();
    QByteArray bytes;
    QBuffer out(&bytes);
    if (!out.open(QIODevice::WriteOnly) || !image_.save(&out, format, quality)) return {};
    return bytes;
  }

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }

 private:
  // The painter works on the image, so the image is declared first: it is built before the painter
  // and destroyed after it.
  QImage image_;
  QPainter painter_;
};

// Rolling ground: a sum of two waves around `level`.
std::function<double(double)> Hills(double level, double height, double phase, double length) {
  // The lambda copies its values because it outlives this call. The weights 0.6 and 0.4 add up to
  // 1, so the curve stays within `height` of `level`: level 302 and height 10 give 292 to 312. As
  // y grows downwards, subtracting the waves turns their crests into hilltops.
  return [=](double x) {
    return level - height * (0.6 * std::sin(x / length + phase) + 0.4 * std::sin(x / (length * 0.45) + phase * 2));
  };
}

void DrawSunset(Canvas& c, Dice& dice) {
  const double horizon = c.height() * dice.Between(0.58, 0.66);
  c.Sky(QColor(0x3b2a6b), QColor(0xff9a4d), horizon);
  const double sun_x = dice.Between(0.3, 0.7) * c.width();
  c.Disc(sun_x, horizon, 64, Alpha(QColor(0xffc46b), 0.25));
  c.Disc(sun_x, horizon, 44, QColor(0xffd27a));
  // Drawn after the sun, whose centre lies on the horizon, so the water hides its lower half.
  c.Box(QRectF(0, horizon, c.width(), c.height() - horizon), QColor(0x2d3a6e));
  // The sun's glitter on the water.
  for (int i = 0; i < 14; ++i) {
    // The streaks shorten as they come nearer: half the length is 40 for the first and 11.4 for
    // the last, each changed by up to 6.
    const double half = std::max(4.0, 40 - i * 2.2 + dice.Between(-6, 6));
    c.Ellipse(sun_x + dice.Between(-8, 8), horizon + 8 + i * 7, half, 1.6, Alpha(QColor(0xffc78a), 0.7));
  }
  c.Below(Hills(c.height() - 18, 10, dice.Between(0, 6), 70), QColor(0x1b1f3a));
}

void DrawNightSky(Canvas& c, Dice& dice) {
  c.Sky(QColor(0x070b24), QColor(0x23306a), c.height());
  for (int i = 0; i < 140; ++i) {
    // About nine stars in ten are small.
    const double r = dice.Unit() < 0.9 ? 0.8 : 1.5;
    const double x = dice.Between(0, c.width()), y = dice.Between(0, c.height() * 0.75);
    c.Disc(x, y, r, Alpha(QColor(0xf4f1de), dice.Between(0.5, 1)));
  }
  // A bright planet with four small moons in a line.
  const double px = dice.Between(0.35, 0.75) * c.width(), py = dice.Between(50, 110);
  c.Disc(px, py, 11, Alpha(QColor(0xfff2c8), 0.2));
  c.Disc(px, py, 5, QColor(0xfff2c8));
  // The moons' height follows their distance from the planet, which tilts the line a little: the
  // one at -34 sits 2.7 pixels higher than the planet, the one at 27 about 2.2 lower.
  for (double dx : {-34.0, -19.0, 15.0, 27.0}) c.Disc(px + dx, py + dx * 0.08, 1.4, QColor(0xe8e6ff));
  c.Below(Hills(c.height() - 50, 22, dice.Between(0, 6), 90), QColor(0x0c1020));
}

void DrawMountains(Canvas& c, Dice& dice) {
  const double w = c.width(), h = c.height();
  c.Sky(QColor(0x6fb1e8), QColor(0xd9ecf7), h * 0.7);
  // The far ridge comes first, with its peak at 0.18 of the height, and the nearer, lower one at
  // 0.36 is painted over it.
  for (int layer = 0; layer < 2; ++layer) {
    const double peak_x = dice.Between(0.25, 0.75) * w, peak_y = h * (layer == 0 ? 0.18 : 0.36);
    const double slope = dice.Between(0.7, 1.0);
    // The distance from the peak is added to y, so the ground falls away in a straight line on
    // both sides.
    c.Below([=](double x) { return peak_y + std::fabs(x - peak_x) * slope; },
            layer == 0 ? QColor(0x7d8aa6) : QColor(0x5a6b7f));
    if (layer == 0) {  // snow on the first ridge's top
      const double snow = 34;
      // The cap's lower corners lie on the ridge line: 34 pixels below the peak the mountain
      // reaches 34 / slope to either side, which is 42.5 for a slope of 0.8.
      c.Polygon(QPolygonF({QPointF(peak_x - snow / slope, peak_y + snow), QPointF(peak_x, peak_y),
                           QPointF(peak_x + snow / slope, peak_y + snow)}),
                QColor(0xf6f8fb));
    }
  }
  c.Below(Hills(h * 0.8, 12, dice.Between(0, 6), 60), QColor(0x4f8a3c));
  c.Below(Hills(h * 0.92, 8, dice.Between(0, 6), 40), QColor(0x3d7030));
}

void DrawGarden(Canvas& c, Dice& dice) {
  const double w = c.width(), h = c.height();
  c.Sky(QColor(0x8ec9f0), QColor(0xe4f3fb), h * 0.5);
  c.Disc(w * dice.Between(0.7, 0.9), h * 0.15, 26, QColor(0xfff0a8));
  c.Box(QRectF(0, h * 0.55, w, h * 0.45), QColor(0x6a4a2f));
  for (int plant = 0; plant < 5; ++plant) {
    // The stems stand at 0.12 to 0.88 of the width, each moved by up to 10 pixels, so all five
    // stay inside the picture.
    const double x = w * (0.12 + 0.19 * plant) + dice.Between(-10, 10);
    c.Box(QRectF(x - 2.5, h * 0.2, 5, h * 0.6), QColor(0x2f6b2a));
    for (int leaf = 0; leaf < 4; ++leaf) {
      // Even leaves go to the left and odd ones to the right, each 0.12 of the height below the
      // last.
      c.Ellipse(x + (leaf % 2 == 0 ? -14.0 : 14.0), h * (0.28 + 0.12 * leaf), 15, 7, QColor(0x3f8f35));
    }
    for (int fruit = 0; fruit < 3; ++fruit) {
      const double fx = x + dice.Between(-22, 22), fy = h * dice.Between(0.3, 0.7);
      // The third fruit of each plant is orange, the others red.
      c.Disc(fx, fy, dice.Between(8, 12), fruit == 2 ? QColor(0xf08a2e) : QColor(0xd93a2b));
      c.Disc(fx - 3, fy - 3, 2.5, Alpha(Qt::white, 0.5));
    }
  }
}

void DrawRiver(Canvas& c, Dice& dice) {
  const double w = c.width(), h = c.height();
  c.Sky(QColor(0xf7c59f), QColor(0xfdf1d6), h * 0.45);
  c.Disc(w * dice.Between(0.2, 0.4), h * 0.3, 22, QColor(0xfff6d8));
  c.Below(Hills(h * 0.42, 10, dice.Between(0, 6), 80), QColor(0x8fb37a));
  c.Box(QRectF(0, h * 0.5, w, h * 0.5), QColor(0x6f9d57));
  // The river winds from the far bank to the front edge, wider as it comes nearer.
  const double phase = dice.Between(0, 6);
  QPolygonF left, right;
  for (int step = 0; step <= 40; ++step) {
    // t runs from 0 at the far bank to 1 at the front edge, while the river widens from 20 pixels
    // to 200.
    const double t = step / 40.0, y = h * (0.5 + 0.5 * t);
    const double centre = w * 0.5 + std::sin(t * 3.2 + phase) * w * 0.18, half = 10 + t * 90;
    left << QPointF(centre - half, y);
    // The right bank is collected in reverse, so that left + right runs down one side and up the
    // other. Appended in drawing order, the outline would cross itself.
    right.prepend(QPointF(centre + half, y));
  }
  c.Polygon(left + right, QColor(0x6cb4d8));
  for (int tree = 0; tree < 6; ++tree) {
    const double x = dice.Between(0, w), y = h * dice.Between(0.5, 0.62);
    c.Box(QRectF(x - 2, y - 4, 4, 20), QColor(0x5b4330));
    c.Disc(x, y - 10, dice.Between(10, 15), QColor(0x356d31));
  }
}

void DrawFlowers(Canvas& c, Dice& dice) {
  const double w = c.width(), h = c.height();
  c.Sky(QColor(0xf3efe6), QColor(0xe2d8c6), h);
  // A pot of succulents on a table, two of them in bloom.
  c.Box(QRectF(0, h * 0.78, w, h * 0.22), QColor(0xb08a62));
  const double pot_x = w * dice.Between(0.42, 0.58), rim = h * 0.52, foot = h * 0.82;
  c.Polygon(QPolygonF({QPointF(pot_x - 80, rim), QPointF(pot_x + 80, rim), QPointF(pot_x + 74, foot),
                       QPointF(pot_x - 74, foot)}),
            QColor(0xc8643c));
  for (int bloom = 0; bloom < 2; ++bloom) {
    const double bx = pot_x + (bloom == 0 ? -30.0 : 34.0), by = h * 0.22 + dice.Between(-10, 10);
    // The stalk ends at 0.45 of the height, above the pot's rim. The leaves, drawn last, cover
    // that end.
    c.Box(QRectF(bx - 1.8, by, 3.6, h * 0.45 - by), QColor(0x6f9a5e));
    for (int petal = 0; petal < 6; ++petal) {
      const double a = 6.28318 * petal / 6;
      c.Disc(bx + std::cos(a) * 11, by + std::sin(a) * 11, 9, QColor(0xf48fb1));
    }
    c.Disc(bx, by, 6, QColor(0xffd54f));
  }
  for (int leaf = 0; leaf < 9; ++leaf) {
    // Nine leaves fan out from 18 to 162 degrees, 18 apart.
    const double angle = 3.14159 * (0.1 + 0.8 * leaf / 8);
    const QColor green = QColor::fromRgbF(0.5f, static_cast<float>(dice.Between(0.68, 0.78)), 0.55f);
    c.Ellipse(pot_x + std::cos(angle) * 60, rim - std::sin(angle) * 38 + 4, 22, 12, green);
  }
}

struct SceneOfText {
  const char16_t* words;  // a message whose text holds these shows the scene
  DemoScene scene;
};
// Rows are tried from the top. A message that holds the words of two rows gets the earlier scene,
// since it has media by the time the later row is searched.
constexpr SceneOfText kScenes[] = {
    {u"晚霞", DemoScene::kSunset},           {u"Night sky", DemoScene::kNightSky},
    {u"爬山", DemoScene::kMountains},        {u"community garden", DemoScene::kGarden},
    {u"along the river", DemoScene::kRiver}, {u"多肉", DemoScene::kFlowers},
};

struct KeptPicture {
  QString address;
  int width = 0, height = 0;
  qsizetype bytes = 0;
};

QByteArray PictureItem(const KeptPicture& p) {
  ByteWriter item;
  item.WriteString16(p.address);
  // The size stands before the details it counts, so a number added below needs
  // kPictureDetailsSize changed with it.
  item.WriteU16(kPictureDetailsSize);
  for (uint32_t v : {static_cast<uint32_t>(p.bytes), static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height),
                     kDpi, kDpi, uint32_t{0}})
    item.WriteU32(v);
  item.WriteU16(0);  // type and flags: the client reads the picture itself
  item.WriteU16(0);
  return item.bytes();
}

bool SeedHeads(Database& db) {
  // A person counts as without a head only if the profile has no address, or there is no profile
  // at all, and no head picture is stored either. The uins are read to the end before
  // StoreHeadPicture runs.
  Statement missing = db.Prepare(
      "SELECT a.uin FROM accounts a LEFT JOIN profiles p ON p.uin = a.uin WHERE a.uin BETWEEN ?1 AND ?2 "
      "AND COALESCE(p.head_url, '') = '' AND NOT EXISTS (SELECT 1 FROM head_pictures h WHERE h.uin = a.uin)");
  missing.Bind(1, kDemoFirstUin).Bind(2, kDemoLastUin);
  std::vector<uint32_t> uins;
  while (missing.Step()) uins.push_back(static_cast<uint32_t>(missing.ColumnInt(0)));
  // Step also ends the loop on an error, so ok() tells a failed query from a finished one.
  if (!missing.ok()) return false;
  for (uint32_t uin : uins) {
    const QByteArray head = DemoHead(uin);
    if (head.isEmpty() || !StoreHeadPicture(db, uin, head, QStringLiteral("image/png"))) return false;
  }
  return true;
}

bool SeedMessagePictures(Database& db, PictureStore& pictures) {
  // Media of any kind rules a message out here, not just pictures.
  Statement find = db.Prepare(
      "SELECT m.id, m.sender_uin FROM messages m WHERE m.id BETWEEN ?1 AND ?2 AND m.type = 1 AND instr(m.text, ?3) > 0 "
      "AND NOT EXISTS (SELECT 1 FROM message_media p WHERE p.message_id = m.id)");
  for (const SceneOfText& s : kScenes) {
    find.Bind(1, static_cast<int64_t>(kDemoFirstMessageId))
        .Bind(2, static_cast<int64_t>(kDemoFirstMessageId + kDemoMessageCount - 1))
        .Bind(3, QString::fromUtf16(s.words));
    std::vector<std::pair<int64_t, uint32_t>> messages;
    while (find.Step()) messages.emplace_back(find.ColumnInt(0), static_cast<uint32_t>(find.ColumnInt(1)));
    if (!find.ok()) return false;
    // The one statement serves every scene, so it is reset before the next values are bound.
    find.Reset();
    for (const auto& [id, sender] : messages) {
      // Each message its own picture of the scene.
      const uint32_t variant = static_cast<uint32_t>(id - static_cast<int64_t>(kDemoFirstMessageId));
      if (!AttachDemoLandscape(db, pictures, static_cast<uint64_t>(id), sender, s.scene, variant)) return false;
    }
  }
  return true;
}

}  // namespace

QByteArray DemoHead(uint32_t uin) {
  Dice dice(uin);
  Canvas c(kHeadSide, kHeadSide);
  // Neighbouring uins land 47 degrees apart: 10001 * 47 = 470047, which leaves hue 247.
  const int hue = static_cast<int>((uin * 47) % 360);
  c.Sky(Hsv(hue, 0.35, 0.98), Hsv(hue + 35, 0.5, 0.9), kHeadSide);
  const QColor skins[] = {QColor(0xf5d0b0), QColor(0xe8b48f), QColor(0xc98e66), QColor(0x9c6a48), QColor(0xf1c7a1)};
  const QColor hairs[] = {QColor(0x2b2220), QColor(0x5a3825), QColor(0x8a5a32),
                          QColor(0xc99a4e), QColor(0x3b3b46), QColor(0xa8432c)};
  // Skin changes with every uin, hair with every third: 10001 takes skin 1 and hair 3, while 10002
  // takes skin 2 and the same hair.
  const QColor skin = skins[uin % std::size(skins)], hair = hairs[(uin / 3) % std::size(hairs)];
  const double mid = kHeadSide / 2.0;
  // Shoulders, hair behind the face, the face, then its features.
  c.Ellipse(mid, kHeadSide + 8, 46, 34, Hsv(hue + 180, 0.45, 0.75));
  c.Ellipse(mid, 56, dice.Between(38, 44), dice.Between(38, 44), hair);
  c.Disc(mid, 64, 32, skin);
  c.Ellipse(mid, 38, 30, dice.Between(10, 16), hair);  // the fringe
  for (double side : {-1.0, 1.0}) {
    c.Disc(mid + side * 12, 64, 3.6, QColor(0x2a2a2a));
    c.Disc(mid + side * 20, 76, 5, Alpha(QColor(0xf28b82), 0.35));
  }
  // From 200 degrees on by 140, through the bottom of the circle: a smile.
  c.Arc(QRectF(mid - 11.5, 59, 23, 23), 200, 140, QColor(0xa0423a), 3);
  return c.Encode("PNG");
}

QByteArray DemoLandscape(DemoScene scene, uint32_t variant, int& width, int& height) {
  // The scene's number is part of the seed: variant 5 gives 5 for the sunset and 102 for the night
  // sky. Changing the order of DemoScene therefore changes the pictures.
  Dice dice(static_cast<uint64_t>(scene) * 97 + variant);
  Canvas c(kLandscapeWidth, kLandscapeHeight);
  // There is no default case: a scene added to the enum needs a case here, or its picture stays
  // white.
  switch (scene) {
    case DemoScene::kSunset:
      DrawSunset(c, dice);
      break;
    case DemoScene::kNightSky:
      DrawNightSky(c, dice);
      break;
    case DemoScene::kMountains:
      DrawMountains(c, dice);
      break;
    case DemoScene::kGarden:
      DrawGarden(c, dice);
      break;
    case DemoScene::kRiver:
      DrawRiver(c, dice);
      break;
    case DemoScene::kFlowers:
      DrawFlowers(c, dice);
      break;
  }
  width = c.width();
  height = c.height();
  return c.Encode("JPG", kLandscapeQuality);
}

// Opens no transaction of its own. A caller that wants the media row and the mark to stand or fall
// together has to hold one, as SeedDemoPictures does.
bool AttachDemoLandscape(Database& db, PictureStore& pictures, uint64_t id, uint32_t sender, DemoScene scene,
                         uint32_t variant) {
  KeptPicture kept;
  const QByteArray bytes = DemoLandscape(scene, variant, kept.width, kept.height);
  QString why;
  const QString picture = pictures.Keep(sender, QStringLiteral("demo.jpg"), bytes, 0, 0, why);
  // An empty name means the store refused the picture; nothing has been written to the two tables
  // yet.
  if (picture.isEmpty()) {
    qWarning("demo: a drawn picture could not be kept: %s", qPrintable(why));
    return false;
  }
  kept.address = PictureStore::Address(picture);
  kept.bytes = bytes.size();
  Statement attach = db.Prepare("INSERT INTO message_media (message_id, kind, position, item) VALUES (?1, ?2, 0, ?3)");
  Statement mark = db.Prepare("UPDATE messages SET content_type = content_type | ?2 WHERE id = ?1");
  attach.Bind(1, static_cast<int64_t>(id)).Bind(2, kPicturesTlv).Bind(3, PictureItem(kept));
  mark.Bind(1, static_cast<int64_t>(id)).Bind(2, kContentPictures);
  return attach.Run() && mark.Run();
}

bool SeedDemoPictures(Database& db, PictureStore& pictures) {
  if (!SeedHeads(db)) return false;  // each head in a transaction of its own
  Transaction transaction(db);
  // Commit is reached only when every message got its picture.
  return SeedMessagePictures(db, pictures) && transaction.Commit();
}

}  // namespace server
