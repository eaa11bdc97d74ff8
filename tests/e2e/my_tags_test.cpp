// The "My tags" window as a person meets it: the tag in the panel's header opens it beside the panel with the
// user's own tags; a tag written there or a recommended one clicked is stored on the server and shown, and one the
// user has already is refused with the panel's message.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <vector>

#include "platform/lw/core/node.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

constexpr int64_t kAlice = 10001;

class MyTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
  }
  void TearDown() override {
    if (panel) panel->Close();
    ui::Idle();
  }

  // The user's tags as the server keeps them.
  std::vector<QString> Stored() {
    std::vector<QString> texts;
    server::Statement rows = world.server().db().Prepare(
        "SELECT t.text FROM user_tags u JOIN tags t ON t.id = u.tag_id WHERE u.uin = ?1 ORDER BY u.seq");
    rows.Bind(1, kAlice);
    while (rows.Step()) texts.push_back(rows.ColumnText(0));
    return texts;
  }
  bool IsStored(const QString& text) {
    const std::vector<QString> texts = Stored();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Whether the window's strip of own tags shows `text`.
  bool Shows(ILWWindow* window, std::u16string_view text) {
    return ui::IsShown(ui::FindByText(ui::Find(window, u"MyTagsStrip").get(), text).get());
  }
  ComPtr<ILWWindow> OpenWindow() {
    if (!ui::Click(ui::Find(panel->window(), u"TagsBtn").get())) return nullptr;
    world.Settle();
    ui::Idle();
    return ui::WindowWith(u"AddTagArea");
  }
  void Write(ILWWindow* window, const QString& text) {
    ComPtr<ILWElement> edit = ui::Find(window, u"SearchEdit");
    ASSERT_TRUE(ui::Click(edit.get()));
    ASSERT_TRUE(ui::Type(edit.get(), text));
  }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
};

TEST_F(MyTagsTest, WithoutTagsTheWindowSaysSo) {
  ComPtr<ILWWindow> window = OpenWindow();
  ASSERT_TRUE(window) << "the tag in the header opens the window";
  EXPECT_TRUE(world.RunUntil([&] { return ui::IsShown(ui::Find(window.get(), u"MyTagsNone").get()); }));
  ui::Screenshot(window.get(), "my_tags_window_none");
}

// A tag to take is a framed button: its letters, those that reach below the line too, stand inside the frame.
TEST_F(MyTagsTest, TheTagsToTakeShowTheirLettersInsideTheirFrames) {
  ComPtr<ILWWindow> window = OpenWindow();
  ASSERT_TRUE(window);
  ComPtr<ILWElement> tag;
  ASSERT_TRUE(world.RunUntil([&] {
    return ui::IsShown((tag = ui::FindByText(ui::Find(window.get(), u"ItemContainerFirst").get(), u"Hiking")).get());
  }));
  const QImage shot(ui::Screenshot(window.get(), "my_tags_tags_to_take"));
  ASSERT_FALSE(shot.isNull());
  const lw::Node* node = lw::Node::From(tag.get());
  const QRect frame(node->WindowOrigin() * shot.devicePixelRatio(), node->rect().size() * shot.devicePixelRatio());
  // The text is the link's blue, the frame a grey line.
  const auto letters_in_row = [&](int y) {
    int n = 0;
    for (int x = frame.left(); x <= frame.right(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      n += c.blue() > c.red() + 60;
    }
    return n;
  };
  for (int y : {frame.top(), frame.top() + 1, frame.bottom() - 1, frame.bottom()}) {
    EXPECT_EQ(letters_in_row(y), 0) << "row " << y - frame.top() << " of " << frame.height();
  }
  int letters = 0;
  for (int y = frame.top(); y <= frame.bottom(); ++y) letters += letters_in_row(y);
  EXPECT_GT(letters, 20) << "the tag's text shows";
}

// Escape closes the window from its edit, as it does the host's other windows, and what was being written goes
// nowhere; the tag in the header opens it again.
TEST_F(MyTagsTest, EscapeClosesTheWindowAndTheHeaderOpensItAgain) {
  ComPtr<ILWWindow> window = OpenWindow();
  ASSERT_TRUE(window);
  Write(window.get(), QStringLiteral("Kites"));
  ASSERT_TRUE(ui::Key(ui::Find(window.get(), u"SearchEdit").get(), Qt::Key_Escape));
  world.Settle();
  ui::Idle();
  BOOL closed = FALSE;
  ASSERT_EQ(window->IsClosed(&closed), S_OK);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(IsStored(QStringLiteral("Kites")));
  ComPtr<ILWWindow> again = OpenWindow();
  ASSERT_TRUE(again);
  EXPECT_NE(again.get(), window.get());
}

TEST_F(MyTagsTest, ATagWrittenOrTakenIsStoredAndShownAndOneHeldAlreadyIsRefused) {
  // She has one tag before the window opens.
  ASSERT_TRUE(
      world.server().db().Exec("INSERT INTO tags (id, text, creator, created) VALUES (901, 'Old maps', 10001, 1);"
                               "INSERT INTO user_tags (uin, tag_id, added, seq) VALUES (10001, 901, 1, 1)"));
  const std::vector<QString> before = Stored();
  ASSERT_EQ(before, std::vector<QString>{QStringLiteral("Old maps")});
  ComPtr<ILWWindow> window = OpenWindow();
  ASSERT_TRUE(window) << "the tag in the header opens the window";
  RECT beside{}, at{};
  panel->window()->GetWindowRect(&beside);
  window->GetWindowRect(&at);
  EXPECT_GE(at.left, beside.right) << "it opens beside the panel";
  EXPECT_TRUE(world.RunUntil([&] { return Shows(window.get(), u"Old maps"); })) << "it shows the user's tags";
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"MyTagsNone").get()));

  // A tag of her own, written and entered with the key.
  Write(window.get(), QStringLiteral("  Birdwatching "));
  ASSERT_TRUE(ui::Key(ui::Find(window.get(), u"SearchEdit").get(), Qt::Key_Return));
  ASSERT_TRUE(world.RunUntil([&] { return IsStored(QStringLiteral("Birdwatching")); })) << "the server keeps it";
  EXPECT_TRUE(world.RunUntil([&] { return Shows(window.get(), u"Birdwatching"); })) << "the window shows it";
  EXPECT_EQ(ui::ShownText(ui::Find(window.get(), u"SearchEdit").get()), u"");

  // A recommended one, clicked.
  ComPtr<ILWElement> recommended = ui::FindByText(ui::Find(window.get(), u"ItemContainerFirst").get(), u"Hiking");
  ASSERT_TRUE(recommended);
  ASSERT_TRUE(ui::Click(recommended.get()));
  ASSERT_TRUE(world.RunUntil([&] { return IsStored(QStringLiteral("Hiking")); }));
  EXPECT_TRUE(world.RunUntil([&] { return Shows(window.get(), u"Hiking"); }));
  ui::Screenshot(window.get(), "my_tags_window");

  // One she had before the window opened, and one added in it: each is refused with the panel's message, and the
  // server's list stays as it is.
  const std::vector<QString> now = Stored();
  for (const QString& again : {before[0], QStringLiteral("Birdwatching")}) {
    SCOPED_TRACE(again.toStdString());
    Write(window.get(), again);
    bool refused = false;
    ui::Later([&] {
      refused = ui::WindowShowing(u"You have this tag already.") != nullptr;
      ui::AnswerDialog(u"OK");
    });
    ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"InputButton").get()));
    world.Settle();
    ui::Idle();
    EXPECT_TRUE(refused);
    ASSERT_TRUE(ui::Key(ui::Find(window.get(), u"SearchEdit").get(), Qt::Key_A, Qt::ControlModifier));
    ASSERT_TRUE(ui::Key(ui::Find(window.get(), u"SearchEdit").get(), Qt::Key_Delete));
  }
  EXPECT_EQ(Stored(), now);
}

}  // namespace
