// The host's picture viewer closes by its own button and by Escape, so that it can be closed without a window
// manager; closed, it opens again on the next picture.

#include "zimo/windows/picture_viewer_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <functional>

#include "platform/com/bstr.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

class PictureViewerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    file_ = folder_.filePath(QStringLiteral("sky.png"));
    ASSERT_TRUE(picture.save(file_));
  }
  void TearDown() override {
    viewer_->Close();
    ui::Idle();
  }

  // Shows the picture file; the viewer's window, or null.
  ComPtr<ILWWindow> Show() {
    if (FAILED(viewer_->ShowFile(CMVBSTR(file_.toStdU16String())))) return nullptr;
    ui::Idle();
    return ui::WindowWith(u"Picture");
  }
  bool Open() { return SUCCEEDED(viewer_->GetShown(nullptr, nullptr, nullptr)); }

  QTemporaryDir folder_;
  QString file_;
  ComPtr<IHostPictureViewerWindow> viewer_ = zimo::MakePictureViewerWindow(nullptr);
};

TEST_F(PictureViewerWindowTest, ItsCloseButtonAndEscapeCloseItAndItOpensAgain) {
  const struct {
    const char* how;
    std::function<bool(ILWWindow*)> close;
  } ways[] = {
      {"the close button", [](ILWWindow* w) { return ui::Click(ui::Find(w, u"Close").get()); }},
      {"Escape", [](ILWWindow* w) { return ui::Key(w, Qt::Key_Escape); }},
      {"Escape over a focused button",
       [](ILWWindow* w) {
         return ui::Click(ui::Find(w, u"Prev").get()) && ui::Key(ui::Find(w, u"Prev").get(), Qt::Key_Escape);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    ComPtr<ILWWindow> window = Show();
    ASSERT_TRUE(window) << "the viewer shows the picture";
    ASSERT_TRUE(Open());
    ui::Screenshot(window.get(), QStringLiteral("picture_viewer"));
    ASSERT_TRUE(ui::IsShown(ui::Find(window.get(), u"Close").get()));
    ASSERT_TRUE(way.close(window.get()));
    ui::Idle();
    EXPECT_FALSE(Open()) << "closed";
    BOOL closed = FALSE;
    EXPECT_TRUE(SUCCEEDED(window->IsClosed(&closed)) && closed) << "its window is gone";
  }
  // Another key leaves it open.
  ComPtr<ILWWindow> window = Show();
  ASSERT_TRUE(window);
  ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
  ui::Idle();
  EXPECT_TRUE(Open());
}

}  // namespace
