// The host's picture viewer closes by its own button and by Escape, so that it can be closed without a window
// manager; closed, it opens again on the next picture. Opened on a message, it pages through that message's
// pictures alone.

#include "zimo/windows/picture_viewer_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <functional>

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/picture_viewer.h"
#include "src/data/api/data_center.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

// Gives each test a small picture on disk and a viewer of its own, made without a host core, which
// showing a file does not need. The viewer is declared after the folder and so is released before
// the folder is deleted.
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
    // The tests end with the viewer open, and a failed ASSERT can leave it so as well; this keeps
    // its window out of the next test.
    viewer_->Close();
    ui::Idle();
  }

  // Shows the picture file; the viewer's window, or null.
  ComPtr<ILWWindow> Show() {
    // Reads file_ at the time of the call, so a test chooses another picture by changing that
    // member first.
    if (FAILED(viewer_->ShowFile(CMVBSTR(file_.toStdU16String())))) return nullptr;
    ui::Idle();
    return ui::WindowWith(u"Picture");
  }
  // GetShown fails when nothing is shown. The result alone is wanted, so all three outputs are
  // left null.
  bool Open() { return SUCCEEDED(viewer_->GetShown(nullptr, nullptr, nullptr)); }

  QTemporaryDir folder_;
  QString file_;
  ComPtr<IHostPictureViewerWindow> viewer_ = zimo::MakePictureViewerWindow(nullptr);
};

// The same viewer object serves all rounds, so from the second round on Show also proves that a
// closed viewer opens again.
TEST_F(PictureViewerWindowTest, ItsCloseButtonAndEscapeCloseItAndItOpensAgain) {
  const struct {
    const char* how;
    std::function<bool(ILWWindow*)> close;
  } ways[] = {
      {"the close button", [](ILWWindow* w) { return ui::Click(ui::Find(w, u"Close").get()); }},
      {"Escape", [](ILWWindow* w) { return ui::Key(w, Qt::Key_Escape); }},
      {"Escape over a focused button",
       [](ILWWindow* w) {
         // The click gives the button the focus and Escape then goes to the button, not the
         // window; a button that kept the key to itself would fail here.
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
    // The pointer taken before closing keeps the window object alive to be asked. Starting from
    // FALSE, a call that sets nothing cannot pass as closed.
    BOOL closed = FALSE;
    EXPECT_TRUE(SUCCEEDED(window->IsClosed(&closed)) && closed) << "its window is gone";
  }
  // Another key leaves it open.
  ComPtr<ILWWindow> window = Show();
  ASSERT_TRUE(window);
  // Without this, a viewer that closed on any key would pass the loop above.
  ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
  ui::Idle();
  EXPECT_TRUE(Open());
}

TEST_F(PictureViewerWindowTest, EditTakesOnlyTheUsersOwnPictureNotTheOneSayingItCannotBeViewed) {
  const QString cannot_view = QString::fromUtf8(ui::SkinRoot()) + QStringLiteral("/Skrib/image/unlook.png");
  const struct {
    QString file;
    // The user's own file comes a second time to show that Edit is enabled again after the other
    // picture, not switched off for good.
    bool editable;
  } shown[] = {{file_, true}, {cannot_view, false}, {file_, true}};
  for (const auto& picture : shown) {
    SCOPED_TRACE(picture.file.toStdString());
    // The viewer is not closed between the rounds, so Edit has to follow a change of picture in a
    // viewer already open.
    file_ = picture.file;
    ComPtr<ILWWindow> window = Show();
    ASSERT_TRUE(window);
    BOOL on = FALSE;
    QueryAs<ILWFrame>(ui::Find(window.get(), u"Edit").get())->IsEnabled(&on);
    EXPECT_EQ(on != FALSE, picture.editable);
    if (!picture.editable) ui::Screenshot(window.get(), QStringLiteral("picture_viewer_cannot_view"));
  }
}

// A picture larger than the window is shown whole, its shape kept, and grows with the window.
TEST_F(PictureViewerWindowTest, ALargePictureIsFittedToTheWindowAndFollowsItsSize) {
  QImage large(2000, 1500, QImage::Format_RGB32);
  large.fill(Qt::darkCyan);
  // The mark shrinks with the picture: at 320/1500 it is about 21 pixels wide, and at 720/1500 =
  // 0.48 it is 48, so the points sampled below have to lie close to the picture's corner.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) large.setPixel(x, y, qRgb(255, 0, 0));  // the top-left corner
  file_ = folder_.filePath(QStringLiteral("large.png"));
  ASSERT_TRUE(large.save(file_));
  ComPtr<ILWWindow> window = Show();
  ASSERT_TRUE(window);
  // Takes a new picture of the window at each call, since the size changes between the two.
  const auto seen = [&](const char* name) { return QImage(ui::Screenshot(window.get(), name)); };
  // 536 x 320 for the picture: shrunk to 427 x 320, centred across.
  QImage shot = seen("picture_viewer_large");
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.pixel(72, 16), qRgb(255, 0, 0)) << "the picture's corner shows";
  EXPECT_EQ(shot.pixel(280, 328), QColor(Qt::darkCyan).rgb()) << "and its foot";
  // 536 - 427 leaves 109 columns, about 54 on either side. A picture stretched to the full width
  // would colour this point.
  EXPECT_NE(shot.pixel(40, 170), QColor(Qt::darkCyan).rgb()) << "beside it, the window";

  RECT at{};
  window->GetWindowRect(&at);
  // The top-left corner stays, so the window grows to the right and downwards.
  window->MoveWindow(RECT{at.left, at.top, at.left + 1000, at.top + 800});
  ui::Idle();
  // 976 x 720: 960 x 720.
  shot = seen("picture_viewer_large_grown");
  // The height still decides: 720/1500 = 0.48 is less than 976/2000 = 0.488. That gives 960
  // columns and leaves 8 on either side.
  EXPECT_EQ(shot.pixel(30, 20), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(500, 726), QColor(Qt::darkCyan).rgb()) << "the picture reaches down with the window";
  EXPECT_TRUE(ui::IsShown(ui::Find(window.get(), u"Close").get()));
}

// No expectation looks at the pictures' pixels, just at the caption, the buttons and the reported
// index, so the pictures need not load.
TEST(PictureViewerPagingTest, NextAndPreviousStayWithinTheMessagesPicturesAndStopAtItsEnds) {
  ui::EnsureApp();
  support::TestWorld world;
  constexpr UINT64 kMsg = 777;
  ComPtr<IMVData> msg = Util::Data::CreateMVData();
  ComPtr<IMVArray> pictures = Util::Data::CreateMVArray();
  for (const char16_t* url : {u"http://127.0.0.1:1/a.jpg", u"http://127.0.0.1:1/b.jpg", u"http://127.0.0.1:1/c.jpg"}) {
    ComPtr<IMVData> picture = Util::Data::CreateMVData();
    picture->Set(Key<std::u16string>(u"strPicUrl"), std::u16string(url));
    pictures->Append(picture);
  }
  msg->Set(Key<ComPtr<IMVArray>>(u"arrPicUrl"), pictures);
  msg->Set(Key<std::u16string>(u"strNick"), std::u16string(u"Ann"));
  // The message has to be in the data centre before ShowMessage, which is given its id and a
  // picture index and no pictures.
  ASSERT_EQ(world.Service<IMVDataCenterMgr>()->SetData(kStoreMsg, kMsg, msg.get()), S_OK);

  ComPtr<IHostPictureViewerWindow> viewer = zimo::MakePictureViewerWindow(world.core());
  ComPtr<IMVData> what = Util::Data::CreateMVData();
  what->Set(kViewerMsgId, kMsg);
  what->Set(kViewerPictureIndex, INT{0});
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  // The request is a record within a record: id and index go into the inner one, and the outer one
  // carries it under kViewerInit.
  init->Set(kViewerInit, what);
  ASSERT_EQ(viewer->ShowMessage(init.get()), S_OK);
  ui::Idle();
  ComPtr<ILWWindow> window = ui::WindowWith(u"Picture");
  ASSERT_TRUE(window);
  const auto enabled = [&](const char16_t* name) {
    BOOL on = FALSE;
    QueryAs<ILWFrame>(ui::Find(window.get(), name).get())->IsEnabled(&on);
    return on != FALSE;
  };
  const auto shown = [&] {
    UINT64 id = 0;
    // Starts outside the valid 0 to 2, as the id starts at 0 and not 777, so a GetShown that fails
    // cannot match an expected pair.
    DWORD index = 9;
    viewer->GetShown(nullptr, &id, &index);
    return std::pair{id, index};
  };
  // The caption counts from 1 and the index from 0: index 0 reads "1 of 3".
  EXPECT_EQ(ui::ShownText(ui::Find(window.get(), u"Caption").get()), u"Ann: picture 1 of 3");
  EXPECT_FALSE(enabled(u"Prev"));
  // Next is checked before each click: enabled at index 0 it leads to 1, enabled at 1 it leads to
  // 2, and there the loop ends on the last picture.
  for (DWORD i = 1; i < 3; ++i) {
    ASSERT_TRUE(enabled(u"Next"));
    ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Next").get()));
    EXPECT_EQ(shown(), (std::pair{kMsg, i}));
  }
  EXPECT_EQ(ui::ShownText(ui::Find(window.get(), u"Caption").get()), u"Ann: picture 3 of 3");
  EXPECT_FALSE(enabled(u"Next")) << "the last picture";
  // The driver reports the click as done even on the disabled button, so it is the unchanged index
  // that shows nothing happened.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Next").get()));
  EXPECT_EQ(shown(), (std::pair{kMsg, DWORD{2}})) << "no other message's pictures after it";
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Prev").get()));
  EXPECT_EQ(shown(), (std::pair{kMsg, DWORD{1}}));
  // Next was disabled at the end and has to come back once there is a picture after the one shown.
  EXPECT_TRUE(enabled(u"Next"));
  ui::Screenshot(window.get(), QStringLiteral("picture_viewer_paging"));
  // There is no fixture here to close the window, so the test does it while its world still
  // exists.
  viewer->Close();
  ui::Idle();
}

}  // namespace
