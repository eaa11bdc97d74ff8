#include "platform/lw/text/rich_edit_engine.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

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

}  // namespace
