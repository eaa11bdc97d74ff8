#include "platform/lw/text/rich_edit_engine.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <cmath>

#include "platform/lw/skin/theme.h"
#include "support/ui/app.h"

namespace {

using lw::text::RichEditEngine;

constexpr QChar kFace(0xFFFC);

class RichEditEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    edit_.SetFont(lw::skin::Theme::Get().Font("body"));
    edit_.SetWidth(240);
    edit_.SetChangeCallback([this] { changes_.push_back(edit_.Text()); });
  }
  void Type(const QString& text) {
    for (QChar c : text) edit_.Key(0, Qt::NoModifier, QString(c));
  }

  RichEditEngine edit_;
  std::vector<QString> changes_;
};

TEST_F(RichEditEngineTest, AFaceBetweenTwoCharactersIsOneUnitAndEveryEditReportsAtOnce) {
  Type("ab");
  edit_.SetSel(1, 1);
  edit_.InsertFace(7);
  EXPECT_EQ(edit_.Text(), QString("a") + kFace + "b");
  EXPECT_EQ(edit_.Length(), 3);
  EXPECT_EQ(edit_.FaceAt(1), 7);
  EXPECT_EQ(edit_.FaceAt(0), -1);
  EXPECT_EQ(edit_.FacePositions(), QList<int>{1});
  int start = -1, end = -1;
  edit_.GetSel(&start, &end);
  EXPECT_EQ(start, 2);  // the caret stands after the face
  // Typing after a face gives text, not another picture.
  Type("c");
  EXPECT_EQ(edit_.Text(), QString("a") + kFace + "cb");
  EXPECT_EQ(edit_.FaceAt(2), -1);
  // Each change is reported before the call returns: typing, code, deletion.
  EXPECT_EQ(changes_, (std::vector<QString>{"a", "ab", QString("a") + kFace + "b", QString("a") + kFace + "cb"}));
  edit_.SetSel(1, 2);
  edit_.Key(Qt::Key_Backspace, Qt::NoModifier, {});
  EXPECT_EQ(changes_.back(), "acb");
  // Swapping one face for another is a change too.
  edit_.SetSel(1, 1);
  edit_.InsertFace(3);
  changes_.clear();
  edit_.SetSel(1, 2);
  edit_.InsertFace(4);
  EXPECT_EQ(changes_.size(), 1u);
  EXPECT_EQ(edit_.FaceAt(1), 4);
}

TEST_F(RichEditEngineTest, FormatChangesAreNoTextChanges) {
  edit_.SetText("hello world");
  changes_.clear();
  edit_.SetSel(0, 5);
  lw::text::EditFormat bold;
  bold.bold = true;
  bold.color = QColor(Qt::red);
  edit_.SetSelectionFormat(bold);
  EXPECT_TRUE(changes_.empty());
  EXPECT_TRUE(*edit_.FormatAt(0).bold);
  EXPECT_FALSE(*edit_.FormatAt(6).bold);
  // A formatted insert changes the text and carries its format.
  edit_.SetSel(-1, -1);
  edit_.InsertText("!", &bold);
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_EQ(changes_[0], "hello world!");
  EXPECT_EQ(*edit_.FormatAt(11).color, QColor(Qt::red));
}

TEST_F(RichEditEngineTest, SelectionKeysAndReadOnly) {
  edit_.SetText(QString::fromUtf8("中文 text"));
  edit_.SetSel(-1, -1);
  edit_.Key(Qt::Key_Left, Qt::ShiftModifier, {});
  edit_.Key(Qt::Key_Left, Qt::ShiftModifier, {});
  EXPECT_EQ(edit_.SelectedText(), "xt");
  edit_.Key(Qt::Key_Home, Qt::NoModifier, {});
  edit_.Key(Qt::Key_Right, Qt::ShiftModifier, {});
  EXPECT_EQ(edit_.SelectedText(), QString::fromUtf8("中"));
  edit_.Key(Qt::Key_A, Qt::ControlModifier, {});
  EXPECT_EQ(edit_.SelectedText(), edit_.Text());
  edit_.SetReadOnly(true);
  changes_.clear();
  EXPECT_FALSE(edit_.Key(0, Qt::NoModifier, "x"));
  edit_.Key(Qt::Key_Backspace, Qt::NoModifier, {});
  edit_.InputMethod(QString::fromUtf8("字"), {});
  EXPECT_TRUE(changes_.empty());
  // Code still edits a read-only edit.
  edit_.SetText("set");
  EXPECT_EQ(changes_.size(), 1u);
}

TEST_F(RichEditEngineTest, CopyAndPasteKeepFacesAndOutsideTextComesInPlain) {
  edit_.SetText("xy");
  edit_.SetSel(1, 1);
  edit_.InsertFace(12);
  edit_.SetSel(0, 3);
  edit_.Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "xy");  // plain text leaves the faces out
  edit_.SetSel(-1, -1);
  edit_.Paste();
  EXPECT_EQ(edit_.Text(), QString("x") + kFace + "yx" + kFace + "y");
  EXPECT_EQ(edit_.FaceAt(4), 12);

  QGuiApplication::clipboard()->setText("<b>one</b>\r\ntwo\x01");
  edit_.Clear();
  edit_.Paste();
  EXPECT_EQ(edit_.Text(), "<b>one</b>\ntwo");
  EXPECT_EQ(edit_.LineCount(), 2);

  QStringList pasted;
  edit_.SetFilesCallback([&](const QStringList& files) { pasted = files; });
  auto mime = std::make_unique<QMimeData>();
  mime->setUrls({QUrl::fromLocalFile("/tmp/a.png"), QUrl::fromLocalFile("/tmp/b.jpg")});
  QGuiApplication::clipboard()->setMimeData(mime.release());
  changes_.clear();
  edit_.Paste();
  EXPECT_EQ(pasted, (QStringList{"/tmp/a.png", "/tmp/b.jpg"}));
  EXPECT_TRUE(changes_.empty());
}

TEST_F(RichEditEngineTest, PositionsCountUtf16UnitsAndKeysNeverSplitAPair) {
  edit_.InputMethod(QString::fromUtf8("a😀b"), {});
  EXPECT_EQ(edit_.Length(), 4);  // the emoji is two units
  edit_.SetSel(-1, -1);
  edit_.Key(Qt::Key_Left, Qt::NoModifier, {});
  edit_.Key(Qt::Key_Backspace, Qt::NoModifier, {});
  EXPECT_EQ(edit_.Text(), "ab");
  int start = -1, end = -1;
  edit_.GetSel(&start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(edit_.TextRange(1, 1), "b");
}

TEST_F(RichEditEngineTest, InputMethodShowsPreeditThenCommitsOnce) {
  Type("a");
  edit_.InputMethod({}, "zhong");
  EXPECT_EQ(edit_.Text(), "a");
  EXPECT_EQ(edit_.Preedit(), "zhong");
  EXPECT_EQ(changes_.size(), 1u);
  edit_.InputMethod(QString::fromUtf8("中"), {});
  EXPECT_EQ(edit_.Text(), QString::fromUtf8("a中"));
  EXPECT_EQ(changes_.size(), 2u);
  EXPECT_TRUE(edit_.Preedit().isEmpty());
}

// Editors colour a whole text after every key; a stretch that has the colour already
// is left alone, so that the next undo takes back what the user did.
TEST_F(RichEditEngineTest, AFormatTheTextHasAlreadyChangesNothingAndLeavesNothingToUndo) {
  Type("ab");
  lw::text::EditFormat red;
  red.color = QColor(Qt::red);
  edit_.SetSel(0, 2);
  edit_.SetSelectionFormat(red);
  changes_.clear();
  edit_.SetSelectionFormat(red);
  edit_.SetSel(0, 1);
  edit_.SetSelectionFormat(red);
  EXPECT_TRUE(changes_.empty());
  edit_.SetSel(2, 2);
  edit_.Key(Qt::Key_Z, Qt::ControlModifier, {});
  EXPECT_EQ(edit_.Text(), "ab");
  EXPECT_NE(edit_.FormatAt(0).color, std::optional<QColor>(QColor(Qt::red))) << "one undo takes the colour back";
}

// A highlighter colours what a key typed after the key: that colour goes with the key's
// edit, so that one undo takes back the text and its colour together, and a redo both.
TEST_F(RichEditEngineTest, ARangeFormatGoesWithTheEditBeforeIt) {
  Type("ab #c#");
  lw::text::EditFormat red;
  red.color = QColor(Qt::red);
  EXPECT_TRUE(edit_.SetRangeFormat(3, 6, red));
  EXPECT_FALSE(edit_.SetRangeFormat(4, 5, red));
  int start = -1, end = -1;
  edit_.GetSel(&start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(6, 6)) << "the caret stays";
  edit_.Key(Qt::Key_Z, Qt::ControlModifier, {});
  EXPECT_NE(edit_.Text(), "ab #c#") << "the undo took back only the colour";
  edit_.Key(Qt::Key_Y, Qt::ControlModifier, {});
  EXPECT_EQ(edit_.Text(), "ab #c#");
  EXPECT_EQ(edit_.FormatAt(4).color, std::optional<QColor>(QColor(Qt::red)));
  EXPECT_NE(edit_.FormatAt(1).color, std::optional<QColor>(QColor(Qt::red)));
}

// An empty edit shows its hint where the text will go: wrapped when the rows on view hold it, else on its first row
// ended by an ellipsis, so that a one-row search box never shows half a hint cut at a word.
TEST_F(RichEditEngineTest, AHintTooLongForTheRowsOnViewEndsItsFirstRowWithAnEllipsis) {
  const QFontMetricsF metrics(lw::skin::Theme::Get().Font("body"));
  const QString hint = QStringLiteral("Search these messages");
  const int width = static_cast<int>(metrics.horizontalAdvance(hint) * 0.8);
  const int row = static_cast<int>(std::ceil(metrics.height()));
  const int first_row = static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("Search these"))));
  edit_.SetHint(hint);
  edit_.SetHintColor(Qt::black);
  edit_.SetWidth(width);
  auto draw = [&](int rows_on_view) {
    QImage image(width, row * 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    edit_.Draw(&painter, QRectF(0, 0, width, row * rows_on_view), false, false);
    return image;
  };
  auto inked = [](const QImage& image, const QRect& box) {
    int dark = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) dark += QColor(image.pixel(x, y)).lightness() < 128;
    return dark;
  };
  const QRect after_first_words(first_row + 4, 0, width - first_row - 6, row);
  const QRect second_row(0, row, width, row);

  const QImage one = draw(1);
  EXPECT_GT(inked(one, after_first_words), 0) << "the first row goes on to the ellipsis";
  EXPECT_EQ(inked(one, second_row), 0) << "nothing wraps below the row on view";
  const QImage two = draw(2);
  EXPECT_EQ(inked(two, after_first_words), 0) << "with room the hint wraps after its second word";
  EXPECT_GT(inked(two, second_row), 0);
}

// A face whose object asks for 26 x 26 takes that room, its picture 24 x 24 one pixel inside; a face
// without such an object stays as high as a line.
TEST_F(RichEditEngineTest, AFaceTakesTheRoomItsObjectAsksForAndItsPictureStandsOnePixelInside) {
  edit_.SetFaceImages([](int, int size) {
    QImage red(size * 2, size * 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    return red;
  });
  edit_.SetFaceTagger([](int face) { return face == 1 ? 7 : 0; });
  edit_.SetFaceFrames([](int tag) { return tag == 7 ? QSize(26, 26) : QSize(); });
  edit_.InsertFace(1);
  edit_.InsertFace(2);
  const int at = static_cast<int>(edit_.CharRect(0).left());
  EXPECT_EQ(static_cast<int>(edit_.CharRect(1).left()) - at, 26);
  EXPECT_LT(static_cast<int>(edit_.CharRect(2).left() - edit_.CharRect(1).left()), 26) << "as high as a line";

  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    edit_.Draw(&painter, QRectF(0, 0, 120, 60), false, false);
  }
  // The first face's column of red pixels and its rows.
  int left = -1, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = at; x < at + 26; ++x) {
      if (image.pixel(x, y) != qRgb(255, 0, 0)) continue;
      left = left < 0 ? x : std::min(left, x);
      right = std::max(right, x);
      top = top < 0 ? y : top;
      bottom = y;
    }
  }
  EXPECT_EQ(left, at + 1);
  EXPECT_EQ(right, at + 24);
  EXPECT_EQ(bottom - top + 1, 24);
}

}  // namespace
