#include "platform/lw/text/rich_document.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/lw/core/text_block.h"
#include "platform/lw/skin/theme.h"
#include "support/ui/app.h"

namespace {

using lw::text::RichDocument;
using lw::text::RichPiece;

RichPiece TextRun(const QString& text) {
  RichPiece p;
  p.text = text;
  return p;
}

RichPiece Link(const QString& text, const QString& label) {
  RichPiece p = TextRun(text);
  p.kind = RichPiece::Kind::kLink;
  p.label = label;
  p.color = Qt::blue;
  p.hoverColor = Qt::red;
  return p;
}

RichPiece Picture(int size) {
  RichPiece p;
  p.kind = RichPiece::Kind::kImage;
  p.image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
  p.image.fill(Qt::green);
  p.imageSize = QSizeF(size, size);
  return p;
}

class RichDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    doc_.SetDefaultFont(lw::skin::Theme::Get().Font("body"));
  }
  RichDocument doc_;
};

TEST_F(RichDocumentTest, WrapsAtTheWidthAndStopsAtTheRowLimit) {
  doc_.Append(TextRun(QString("word ").repeated(60)));
  doc_.Append(TextRun(QString::fromUtf8("中文的句子也会换行。").repeated(6)));
  const QSizeF wide = doc_.Layout(600);
  const QSizeF narrow = doc_.Layout(200);
  EXPECT_LE(narrow.width(), 200);
  EXPECT_GT(narrow.height(), wide.height());
  const int rows = doc_.RowCount();
  EXPECT_GT(rows, 3);
  doc_.SetMaxRows(2);
  const qreal two = doc_.HeightForWidth(200);
  EXPECT_LT(two, narrow.height());
  EXPECT_NEAR(two, narrow.height() * 2 / rows, narrow.height() / rows);
  EXPECT_EQ(doc_.RowCount(), rows);  // the limit hides rows, it drops none
  EXPECT_EQ(doc_.Layout(-1).height(), doc_.HeightForWidth(-1));
}

TEST_F(RichDocumentTest, TheLastRowThatShowsEndsInAnEllipsisWhenRowsAreLeftOut) {
  const int link = doc_.Append(Link(QStringLiteral("@reader"), QStringLiteral("user")));
  doc_.Append(TextRun(QString::fromUtf8(" 一条很长的消息，").repeated(4) + QString("and more words ").repeated(12)));
  doc_.SetMaxRows(2);
  const QSizeF size = doc_.Layout(180);
  const QString shown = doc_.ShownText();
  ASSERT_TRUE(doc_.Cut());
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(doc_.PlainText().startsWith(shown.chopped(1)));
  EXPECT_GT(doc_.RowCount(), 2);  // the rows left out still count
  EXPECT_EQ(doc_.HeightForWidth(180), size.height());
  EXPECT_EQ(doc_.HitTest(QPointF(3, size.height() / 4)), link);

  // Wider, it cuts later; without a limit, or when everything fits, nothing is cut.
  doc_.Layout(400);
  EXPECT_GT(doc_.ShownText().size(), shown.size());
  EXPECT_TRUE(doc_.ShownText().endsWith(QChar(0x2026)));
  doc_.SetMaxRows(0);
  doc_.Layout(180);
  EXPECT_FALSE(doc_.Cut());
  EXPECT_EQ(doc_.ShownText(), doc_.PlainText());
  doc_.Clear();
  doc_.Append(TextRun("short"));
  doc_.SetMaxRows(1);
  doc_.Layout(180);
  EXPECT_EQ(doc_.ShownText(), QString("short"));
  // Spaces and breaks at the cut do not push the mark onto a row of its own.
  doc_.Clear();
  doc_.Append(TextRun(QString("first row\n\n\nthird")));
  doc_.SetMaxRows(1);
  doc_.Layout(180);
  EXPECT_EQ(doc_.ShownText(), QString("first row") + QChar(0x2026));
  // A row that its writer already ended in a cut mark keeps that one alone.
  for (const QString& own : {QString("Thanks for sharing..."), QString("Thanks for sharing") + QChar(0x2026)}) {
    doc_.Clear();
    doc_.Append(TextRun(own + "\nOriginal: Looks great!"));
    doc_.Layout(180);
    EXPECT_TRUE(doc_.Cut());
    EXPECT_EQ(doc_.ShownText(), own);
  }
}

TEST_F(RichDocumentTest, HitTestFindsThePieceUnderThePointAndImagesCountAsOneCharacter) {
  doc_.Append(TextRun("Hello "));
  const int link = doc_.Append(Link("@someone", "user"));
  const int face = doc_.Append(Picture(20));
  doc_.Append(TextRun(" <b>not bold</b>"));
  const QSizeF size = doc_.Layout(-1);
  ASSERT_GT(size.width(), 0);
  EXPECT_EQ(doc_.PlainText(), QString("Hello @someone") + QChar(0xFFFC) + " <b>not bold</b>");
  // Walk along the middle of the row and record which pieces the points fall on.
  QList<int> seen;
  for (int x = 0; x < size.width(); ++x) {
    const int hit = doc_.HitTest(QPointF(x, size.height() / 2));
    if (hit >= 0 && (seen.isEmpty() || seen.last() != hit)) seen << hit;
  }
  EXPECT_EQ(seen, (QList<int>{0, link, face, 3}));
  EXPECT_EQ(doc_.HitTest(QPointF(size.width() + 5, 1)), -1);
  EXPECT_EQ(doc_.HitTest(QPointF(2, size.height() + 5)), -1);
}

// A link moves whole to the next row when the rest of a row cannot hold it; one wider than a row breaks where the
// row ends and still keeps inside the width.
TEST_F(RichDocumentTest, ALinkMovesWholeToTheNextRowAndBreaksOnlyWhenWiderThanARow) {
  const QString topic = QString::fromUtf8("#读书会#");
  const QFontMetricsF fm(lw::skin::Theme::Get().Font("body"));
  doc_.Append(TextRun(QString::fromUtf8("参加 ")));
  const int link = doc_.Append(Link(topic, "topic"));
  doc_.Append(TextRun(QString::fromUtf8(" 吧")));
  // Room for the text before and the link without its last mark.
  const qreal width = std::ceil(fm.horizontalAdvance(QString::fromUtf8("参加 #读书会"))) + 2;
  doc_.Layout(width);
  EXPECT_EQ(doc_.RowCount(), 2);
  const QRectF bounds = doc_.PieceBounds(link);
  EXPECT_GT(bounds.top(), 0) << "the link starts the second row";
  EXPECT_GE(bounds.width(), std::floor(fm.horizontalAdvance(topic))) << "the whole link stands on that row";
  EXPECT_EQ(doc_.ShownText(), QString::fromUtf8("参加 #读书会# 吧"));
  EXPECT_EQ(doc_.PlainText(), doc_.ShownText());

  RichDocument wide;
  wide.SetDefaultFont(lw::skin::Theme::Get().Font("body"));
  wide.Append(Link(QString("#") + QString("bookclub").repeated(6) + "#", "topic"));
  const QSizeF size = wide.Layout(120);
  EXPECT_LE(size.width(), 120);
  EXPECT_GT(wide.RowCount(), 1);
}

TEST_F(RichDocumentTest, DrawsTheHoveredLinkInItsHoverColour) {
  const int link = doc_.Append(Link(QString(20, QChar('M')), "l"));
  const QSizeF size = doc_.Layout(-1);
  auto count = [&](int hover, QRgb colour) {
    QImage img(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    doc_.Draw(&p, QPointF(0, 0), QRectF(), hover);
    p.end();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
    return n;
  };
  EXPECT_GT(count(-1, qRgb(0, 0, 255)), 0);
  EXPECT_EQ(count(-1, qRgb(255, 0, 0)), 0);
  EXPECT_GT(count(link, qRgb(255, 0, 0)), 0);
}

// A long list lays out every row but shows few: past the limit, the documents used
// longest ago let their laid-out text go, answer their size from the last layout and
// draw, hit and cut as before once they are used again.
TEST_F(RichDocumentTest, DocumentsUsedLongAgoLetTheirTextGoAndComeBackTheSame) {
  auto fill = [](RichDocument& doc) {
    doc.SetDefaultFont(lw::skin::Theme::Get().Font("body"));
    doc.Append(Link(QStringLiteral("@reader"), QStringLiteral("user")));
    doc.Append(TextRun(QString::fromUtf8(" 一条很长的消息，").repeated(3) + QString("and more words ").repeated(8)));
    doc.Append(Picture(16));
    doc.SetMaxRows(2);
  };
  auto picture = [](RichDocument& doc, QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    doc.Draw(&p, QPointF(0, 0), QRectF(), 0);
    return img;
  };
  const int before = RichDocument::HeldCount();
  constexpr int kRows = 300;
  std::vector<std::unique_ptr<RichDocument>> rows;
  for (int i = 0; i < kRows; ++i) {
    rows.push_back(std::make_unique<RichDocument>());
    fill(*rows.back());
    rows.back()->Layout(180);
  }
  EXPECT_LT(RichDocument::HeldCount(), kRows / 2);

  RichDocument fresh;
  fill(fresh);
  const QSizeF size = fresh.Layout(180);
  RichDocument& first = *rows.front();
  const int held = RichDocument::HeldCount();
  EXPECT_EQ(first.Layout(180), size);
  EXPECT_EQ(RichDocument::HeldCount(), held) << "a size asked again is answered from the last layout";
  EXPECT_TRUE(first.Cut());
  EXPECT_EQ(first.RowCount(), fresh.RowCount());
  EXPECT_EQ(picture(first, size.toSize()), picture(fresh, size.toSize()));
  EXPECT_EQ(first.HitTest(QPointF(3, size.height() / 4)), 0);
  EXPECT_EQ(first.ShownText(), fresh.ShownText());
  EXPECT_GT(first.Layout(400).width(), size.width()) << "another width lays the text out again";
  rows.clear();
  EXPECT_LE(RichDocument::HeldCount(), before + 1);  // `fresh` at most
}

// Text from others never steers its drawing: control characters and direction overrides show as the replacement
// mark, one for one, in plain and in rich text; line breaks, tabs and everything printable stay as they are.
TEST_F(RichDocumentTest, ControlCharactersAndDirectionOverridesShowAsTheReplacementMark) {
  const QChar mark = QChar::ReplacementCharacter;
  const struct {
    QString in, shown;
  } cases[] = {
      {QStringLiteral("plain <b>中文</b> & more"), QStringLiteral("plain <b>中文</b> & more")},
      {QStringLiteral("a") + QChar(0x07) + "b" + QChar(0x1b) + "[31m",
       QStringLiteral("a") + mark + "b" + mark + "[31m"},
      {QStringLiteral("x") + QChar(0x202E) + "y" + QChar(0x2066) + "z" + QChar(0x202C),
       QStringLiteral("x") + mark + "y" + mark + "z" + mark},
      {QString(QChar(0x7F)) + QChar(0x85) + QChar(0) + "end", QString(mark) + mark + mark + "end"},
      {QStringLiteral("tab\tcr\rlf\nend"), QStringLiteral("tab\tcr\rlf\nend")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.toStdString());
    EXPECT_EQ(lw::PrintableText(c.in), c.shown);
  }
  const QFont font = lw::skin::Theme::Get().Font("body");
  EXPECT_EQ(lw::MeasureText(QStringLiteral("a") + QChar(0x07) + "b", font, -1, {}),
            lw::MeasureText(QStringLiteral("a") + mark + "b", font, -1, {}));
  doc_.Append(TextRun(QStringLiteral("bell") + QChar(0x07) + " "));
  doc_.Append(Link(QString(QChar(0x202E)) + "knil", QStringLiteral("l")));
  doc_.Layout(400);
  EXPECT_EQ(doc_.ShownText(), QStringLiteral("bell") + mark + " " + mark + "knil");
}

}  // namespace
