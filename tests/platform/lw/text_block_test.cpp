// Plain text measured in lines: each text takes the size of its own font, width and
// options, whatever was measured before it.

#include "platform/lw/core/text_block.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <vector>

#include "platform/lw/skin/theme.h"
#include "support/ui/app.h"

namespace {

TEST(TextBlockTest, AMeasuredTextTakesTheSizeOfItsOwnFontWidthAndOptionsInAnyOrder) {
  ui::EnsureApp();
  const QFont small = lw::skin::Theme::Get().Font("body");
  QFont large = small;
  if (small.pixelSize() > 0) {
    large.setPixelSize(small.pixelSize() * 2);
  } else {
    large.setPointSizeF(small.pointSizeF() * 2);
  }
  const QString texts[] = {QStringLiteral("Guangzhou and Guangyuan"), QStringLiteral("广州 广元 贵港")};
  const QFont fonts[] = {small, large};
  const int widths[] = {-1, 60};
  const lw::TextOptions options[] = {{}, {.single_line = true}, {.single_line = true, .ellipsis = true}};
  struct Case {
    int text, font, width, option;
    QSize size;
    int lines = 0;
  };
  std::vector<Case> cases;
  for (int t = 0; t < 2; ++t) {
    for (int f = 0; f < 2; ++f) {
      for (int w = 0; w < 2; ++w) {
        for (int o = 0; o < 3; ++o) cases.push_back({t, f, w, o});
      }
    }
  }
  const auto measure = [&](Case& c) {
    c.size = lw::MeasureText(texts[c.text], fonts[c.font], widths[c.width], options[c.option], &c.lines);
  };
  for (Case& c : cases) measure(c);
  // The same cases again, last first: each measures as it did.
  for (auto c = cases.rbegin(); c != cases.rend(); ++c) {
    Case again = *c;
    measure(again);
    EXPECT_EQ(again.size, c->size) << c->text << c->font << c->width << c->option;
    EXPECT_EQ(again.lines, c->lines) << c->text << c->font << c->width << c->option;
  }
  const auto at = [&](int text, int font, int width, int option) {
    return cases[static_cast<std::size_t>(((text * 2 + font) * 2 + width) * 3 + option)];
  };
  for (int text = 0; text < 2; ++text) {
    const QString& t = texts[text];
    SCOPED_TRACE(t.toStdString());
    EXPECT_EQ(at(text, 0, 0, 1).size, QSize(QFontMetrics(small).horizontalAdvance(t), QFontMetrics(small).height()));
    EXPECT_GT(at(text, 1, 0, 1).size.width(), at(text, 0, 0, 1).size.width()) << "a larger font is wider";
    EXPECT_GT(at(text, 0, 1, 0).lines, 1) << "wrapped at the width";
    EXPECT_EQ(at(text, 0, 0, 0).lines, 1) << "no width, no wrapping";
    EXPECT_LE(at(text, 0, 1, 2).size.width(), 60) << "cut with an ellipsis";
    EXPECT_EQ(at(text, 0, 1, 1).size.width(), 60) << "one line at the width";
  }
}

// Cut to its last line, a text's later lines run on in that line: the line breaks between
// them read as blanks, so that "line8" and "line9" never show as one word.
TEST(TextBlockTest, LinesPastTheLastRunOnInItWithABlankForEachLineBreak) {
  ui::EnsureApp();
  const QFont font = lw::skin::Theme::Get().Font("body");
  const QFontMetrics fm(font);
  const lw::TextOptions two_lines{.ellipsis = true, .max_lines = 2};
  for (const int width : {-1, 1000}) {
    int lines = 0;
    const QSize size = lw::MeasureText(QStringLiteral("a\nline8\nline9\nline10"), font, width, two_lines, &lines);
    EXPECT_EQ(lines, 2) << width;
    EXPECT_EQ(size.width(), fm.horizontalAdvance(QStringLiteral("line8 line9 line10"))) << width;
  }
}

}  // namespace
