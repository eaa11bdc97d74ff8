/*
 * Runs CMVFileDialog modally and answers it from within its own event loop. DoModal does not
 * return until the dialog is closed, so each test queues its answer with ui::Later first. The
 * first test checks the paths that come back, the second where the dialog stands on the screen.
 */
#include "platform/lw/api/file_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QScreen>
#include <QTemporaryDir>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/window.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

TEST(FileDialog, OpensAChosenFileAndCancelsToNothing) {
  ui::EnsureApp();
  QTemporaryDir dir;
  QFile f(dir.filePath("picture.png"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();

  CMVFileDialog open(true, {}, {}, kOfnFileMustExist, u"Images|*.png;*.jpg|All|*.*");
  open.SetInitialFolder(dir.path().toStdU16String());
  ui::Later([&] { EXPECT_TRUE(ui::AnswerFileDialog(f.fileName())); });
  ASSERT_TRUE(open.DoModal(nullptr));
  EXPECT_EQ(open.GetPathName(), f.fileName().toStdU16String());

  CMVFileDialog cancelled(true);
  // An empty answer cancels the dialog.
  ui::Later([] { EXPECT_TRUE(ui::AnswerFileDialog({})); });
  EXPECT_FALSE(cancelled.DoModal(nullptr));
  EXPECT_TRUE(cancelled.GetPathNames().empty());

  CMVFileDialog save(false, u"png", u"shot", kOfnOverwritePrompt);
  save.SetInitialFolder(dir.path().toStdU16String());
  // The name is given without an extension, so that the png passed to the constructor has to be
  // added.
  ui::Later([&] { EXPECT_TRUE(ui::AnswerFileDialog(dir.filePath("new"))); });
  ASSERT_TRUE(save.DoModal(nullptr));
  EXPECT_EQ(save.GetPathName(), dir.filePath("new.png").toStdU16String());  // the default extension added
  ui::Idle();
}

// A narrow panel at the screen's left edge: centred over it, the dialog would start left of the screen.
TEST(FileDialog, OverANarrowOwnerAtTheScreensEdgeItShowsWhollyOnTheScreen) {
  ui::EnsureApp();
  auto owner = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(owner->Create(nullptr, RECT{0, 40, 160, 440}, kWindowNormal), S_OK);
  owner->ShowWindow(kShowNormal);
  QRect placed, screen;
  ui::Later([&] {
    // The position must be read while the dialog is up, before the answer below ends it. The outer
    // variables carry it past DoModal.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
        placed = d->frameGeometry();
        screen = d->screen()->availableGeometry();
      }
    }
    EXPECT_TRUE(ui::AnswerFileDialog({}));
  });
  CMVFileDialog open(true);
  EXPECT_FALSE(open.DoModal(owner.get()));
  ASSERT_FALSE(placed.isEmpty()) << "the dialog showed";
  // Makes sure the case is the intended one: a dialog wider than 160 pixels, centred on x = 80,
  // would start left of zero.
  EXPECT_GT(placed.width(), 160) << "wider than its owner";
  EXPECT_TRUE(screen.contains(placed)) << "placed at " << placed.x() << "," << placed.y() << " size " << placed.width()
                                       << "x" << placed.height();
  EXPECT_EQ(placed.left(), screen.left()) << "as near to the owner's centre as the screen lets it";
  // The owner reaches from 40 to 440, so its middle is 240; the tolerance of 1 allows for
  // rounding.
  EXPECT_NEAR(placed.center().y(), 240, 1) << "centred over the owner from top to bottom";
  owner->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
