#include "platform/lw/api/file_dialog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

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
  ui::Later([] { EXPECT_TRUE(ui::AnswerFileDialog({})); });
  EXPECT_FALSE(cancelled.DoModal(nullptr));
  EXPECT_TRUE(cancelled.GetPathNames().empty());

  CMVFileDialog save(false, u"png", u"shot", kOfnOverwritePrompt);
  save.SetInitialFolder(dir.path().toStdU16String());
  ui::Later([&] { EXPECT_TRUE(ui::AnswerFileDialog(dir.filePath("new"))); });
  ASSERT_TRUE(save.DoModal(nullptr));
  EXPECT_EQ(save.GetPathName(), dir.filePath("new.png").toStdU16String());  // the default extension added
  ui::Idle();
}

}  // namespace
