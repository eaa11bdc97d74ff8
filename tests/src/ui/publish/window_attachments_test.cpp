// The broadcast window's attachments over the real server: pictures chosen or
// dropped, refused with their tips, uploaded before the message; a shared video
// that goes out with it; and the strip that grows the window while it shows.

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/lw/api/button.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/popup.h"
#include "server/store/database.h"
#include "server/store/message_tables.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"
#include "zimo/core/host.h"
#include "zimo/windows/screen_capture.h"

namespace {

using namespace std::chrono_literals;
constexpr char16_t kSent[] = u"Sent";
constexpr char16_t kNetwork[] = u"The network is busy. Please try again later.";
constexpr char16_t kVideoPage[] = u"http://video.example/watch/7";

// Each test gets its own world, folder and open broadcast window. Actions go through the window's
// elements by name, and results are read from tips, element states or the server's database.
class WindowAttachmentsTest : public ::testing::Test {
 protected:
  // A fatal failure in here keeps gtest from running the test body, which is why the tests use
  // window and edit without checking them again. Broadcast hands back only a result code, so the
  // window is fetched as the topmost one with the interface's id.
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(dir.isValid());
    inputs = world.Service<ISkribInputMgr>();
    ASSERT_TRUE(inputs);
    ASSERT_EQ(inputs->Broadcast(nullptr, nullptr, nullptr), S_OK);
    window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
    ASSERT_TRUE(window);
    edit = ui::Find(window.get(), u"InputMsgEdit");
    ASSERT_TRUE(edit);
  }
  // Runs before the members are destroyed, so the windows close while the world they work with
  // still exists.
  void TearDown() override { inputs->ClearAllInputWin(); }

  // The pixels are the same for each call; only the name differs. The save is checked with EXPECT
  // because gtest's ASSERT macros need a function that returns void.
  QString Picture(const QString& name) {
    const QString path = dir.filePath(name);
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(QColor(200, 90, 40));
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
  }
  // Answers the file dialog once it shows; the step outlives this call, so it holds nothing of it.
  static void AnswerWhenShown(const QString& path) {
    // An answer that finds no dialog yet queues a new step, so this polls until a dialog has taken
    // the path.
    ui::Later([path] {
      if (!ui::AnswerFileDialog(path)) AnswerWhenShown(path);
    });
  }
  void Choose(const QString& path) {
    // The answer has to be queued before the click: a dialog that runs modally inside the click
    // would leave no later point at which to give it.
    AnswerWhenShown(path);
    ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"InputImage").get()));
    ui::Idle();
  }
  // Looks once, at the topmost tip only, and doesn't wait. Callers let the event loop run first or
  // poll it through RunUntil; no tip at all counts as false.
  bool TipShows(std::u16string_view text) {
    auto tip = ui::TopWindow(ILWPopupTip::kIid);
    return tip && ui::FindByText(tip.get(), text);
  }
  LONG Height() {
    RECT at{};
    window->GetWindowRect(&at);
    return at.bottom - at.top;
  }
  // Counts the attachments of one kind on the message with the highest id. COUNT(*) yields a row
  // even when nothing matches, so 0 means no such attachment, while -1 means the query gave no
  // row.
  int MediaOfLastMessage(int kind) {
    server::Statement media = world.server().db().Prepare(
        "SELECT COUNT(*) FROM message_media WHERE kind = ?1 AND message_id = (SELECT MAX(id) FROM messages)");
    // Parameters are numbered from 1, as in ?1, but result columns from 0.
    media.Bind(1, kind);
    return media.Step() ? static_cast<int>(media.ColumnInt(0)) : -1;
  }
  bool Closed() {
    BOOL closed = FALSE;
    window->IsClosed(&closed);
    return closed;
  }

  // Members are destroyed in reverse order, so the references to the edit, the window and the
  // manager are released before the world goes. Keep the world first.
  support::TestWorld world;
  QTemporaryDir dir;
  ComPtr<ISkribInputMgr> inputs;
  ComPtr<ISkribInputWnd> window;
  ComPtr<ILWElement> edit;
};

TEST_F(WindowAttachmentsTest, AChosenPictureGrowsTheWindowIsRefusedTwiceAndGoesUpBeforeTheMessage) {
  // Measured before anything is attached, so the check below tests the 72 px of growth and not the
  // layout's full height.
  const LONG plain = Height();
  const QString path = Picture("roof.png");
  Choose(path);
  EXPECT_TRUE(ui::IsShown(ui::Find(window.get(), u"RichInfoPanel").get()));
  EXPECT_EQ(Height(), plain + 72) << "the strip takes its room below the edit";
  Choose(path);
  EXPECT_TRUE(TipShows(u"This picture is attached already."));
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_window_picture").isEmpty());

  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("the roof")));
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"SendMsg").get()));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(kSent); }));
  // The same path was chosen twice, so a count of 1 and not 2 also shows that the refused copy was
  // not sent.
  EXPECT_EQ(MediaOfLastMessage(20005), 1) << "the uploaded picture went with the message";
  world.Advance(650ms);  // the wait, then the fade
  world.Settle();
  EXPECT_TRUE(Closed());
}

TEST_F(WindowAttachmentsTest, AFailedUploadKeepsTextAndPictureAndTheNextSendGoesOut) {
  const QString path = Picture("gone.png");
  Choose(path);
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("kept")));
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The bytes are kept so that the identical file can be put back under the same path for the
  // second send.
  const QByteArray bytes = saved.readAll();
  saved.close();
  // Removed only after it was attached: choosing it succeeds, and the failure comes when the send
  // needs the file.
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"SendMsg").get()));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(kNetwork); }));
  EXPECT_EQ(ui::ShownText(edit.get()), u"kept");
  EXPECT_TRUE(ui::IsShown(ui::Find(window.get(), u"RichInfoPanel").get()));
  BOOL enabled = FALSE;
  QueryAs<ILWFrame>(ui::Find(window.get(), u"InputImage").get())->IsEnabled(&enabled);
  EXPECT_TRUE(enabled);

  QFile again(path);
  ASSERT_TRUE(again.open(QIODevice::WriteOnly));
  again.write(bytes);
  again.close();
  // Nothing is typed or chosen again, so this send depends on the text and picture the window
  // kept.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"SendMsg").get()));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(kSent); }));
  EXPECT_EQ(MediaOfLastMessage(20005), 1);
}

TEST_F(WindowAttachmentsTest, ADropStopsAtTheFirstFileThatIsNoPicture) {
  QFile text(dir.filePath("list.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("milk, bread");
  text.close();
  const LONG plain = Height();
  // The order matters: the text file comes first and a valid picture second. If the drop merely
  // skipped bad files, the picture would be attached and the strip would show.
  ASSERT_TRUE(ui::Drop(edit.get(), {text.fileName(), Picture("after.png")}));
  ui::Idle();
  EXPECT_TRUE(TipShows(u"This file is no picture that can be sent."));
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"RichInfoPanel").get())) << "nothing was attached";
  EXPECT_EQ(Height(), plain);
  // The files were dropped on the edit itself, so this also checks that their paths did not end up
  // as text.
  EXPECT_EQ(ui::ShownText(edit.get()), u"");
}

TEST_F(WindowAttachmentsTest, ASharedVideoGoesOutWithTheMessage) {
  // Stores what the server knows about the page beforehand. The key must equal the address typed
  // below, or the lookup finds no title and no short link.
  server::Statement known = world.server().db().Prepare(
      "INSERT INTO url_infos (url, mini_pic_url, real_url, player_url, title, short_url) VALUES "
      "(?1, 'http://video.example/p/7.jpg', 'http://video.example/v/7.mp4', 'http://video.example/player/7', "
      "'Seven', 'http://t.example/v7')");
  known.Bind(1, QString::fromStdU16String(kVideoPage));
  ASSERT_TRUE(known.Run());
  auto button = ui::Find(window.get(), u"InputVideo");
  ASSERT_TRUE(ui::Click(button.get()));
  auto popup = ui::WindowWith(u"InsertBtn");
  ASSERT_TRUE(popup);
  auto address = ui::Find(popup.get(), u"InputEdit");
  ASSERT_TRUE(ui::Type(address.get(), QString::fromStdU16String(kVideoPage)));
  ASSERT_TRUE(ui::Key(address.get(), Qt::Key_Return));
  // The UI's queued events are run inside the condition, so that the window can act on the
  // server's answer between two checks.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return ui::IsShown(ui::Find(window.get(), u"RichInfoPanel").get());
  }));
  // The title "Seven" and the short link come from the stored row, not from the typed address; a
  // blank closes the inserted text.
  EXPECT_EQ(ui::ShownText(edit.get()), u"#Shared video#Sevenhttp://t.example/v7 ");
  // Both start as TRUE, so a call that writes nothing can't pass the FALSE checks below.
  BOOL pushed = TRUE, enabled = TRUE;
  QueryAs<ILWButton>(button.get())->GetPushed(&pushed);
  QueryAs<ILWFrame>(button.get())->IsEnabled(&enabled);
  EXPECT_FALSE(pushed);
  EXPECT_FALSE(enabled) << "one video fills the message";
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_window_video").isEmpty());

  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"SendMsg").get()));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(kSent); }));
  EXPECT_EQ(MediaOfLastMessage(20007), 1);
}

TEST_F(WindowAttachmentsTest, AWindowClosedFromOutsideTakesItsVideoWindowAlong) {
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"InputVideo").get()));
  auto popup = ui::WindowWith(u"InsertBtn");
  ASSERT_TRUE(popup);
  // Closes through the manager, not through the popup. The test's own reference keeps the popup
  // object alive, so its visibility can still be asked for afterwards.
  inputs->ClearAllInputWin();
  ui::Idle();
  BOOL visible = TRUE;
  popup->IsWindowVisible(&visible);
  EXPECT_FALSE(visible);
}

TEST_F(WindowAttachmentsTest, TheFacesAndTheMentionsCloseTheVideoWindowFirst) {
  auto video = ui::Find(window.get(), u"InputVideo");
  for (const char16_t* picker : {u"Face", u"AtUser"}) {
    // Narrows the name character by character, which loses nothing because both names are plain
    // ASCII.
    SCOPED_TRACE(std::string(picker, picker + std::char_traits<char16_t>::length(picker)));
    ASSERT_TRUE(ui::Click(video.get()));
    auto popup = ui::WindowWith(u"InsertBtn");
    ASSERT_TRUE(popup);
    ASSERT_TRUE(ui::Click(ui::Find(window.get(), picker).get()));
    ui::Idle();
    BOOL visible = TRUE, pushed = TRUE;
    popup->IsWindowVisible(&visible);
    QueryAs<ILWButton>(video.get())->GetPushed(&pushed);
    EXPECT_FALSE(visible);
    EXPECT_FALSE(pushed);
    // The second round needs a window with no picker open, since its first click must open the
    // video window again.
    ASSERT_TRUE(ui::Click(ui::Find(window.get(), picker).get()));  // and the picker goes again
  }
}

// The video window left by Esc lets its button go, also while the pointer rests on the button (in this window or
// under another one): no click follows, and the next click opens the window again.
TEST_F(WindowAttachmentsTest, AVideoWindowLeftByEscLetsItsButtonGoUnderThePointerToo) {
  auto video = ui::Find(window.get(), u"InputVideo");
  for (const bool covered : {false, true}) {
    SCOPED_TRACE(covered ? "covered" : "uncovered");
    ASSERT_TRUE(ui::Click(video.get()));
    auto popup = ui::WindowWith(u"InsertBtn");
    ASSERT_TRUE(popup);
    RECT button{};
    QueryAs<ILWFrame>(video.get())->GetRect(&button);
    // The button's centre: edges at 100 and 140 give 120. The 40 px cover starts 20 px before it
    // on both axes, so the pointer rests in the cover's middle.
    const POINT middle{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    // Has no parent, so it is a window of its own, hidden until shown. It is destroyed at the end
    // of its round and can't cover the button for the last click.
    QWidget cover;
    cover.setGeometry(middle.x - 20, middle.y - 20, 40, 40);
    if (covered) cover.show();
    ui::Idle();
    // The pointer must be on the button before Esc, because the case tested is a popup that closes
    // while the pointer rests there.
    Util::LW::SetCursorPos(middle);
    ASSERT_TRUE(ui::Key(ui::Find(popup.get(), u"InputEdit").get(), Qt::Key_Escape));
    ui::Idle();
    BOOL visible = TRUE, pushed = TRUE;
    popup->IsWindowVisible(&visible);
    QueryAs<ILWButton>(video.get())->GetPushed(&pushed);
    EXPECT_FALSE(visible);
    EXPECT_FALSE(pushed);
  }
  ASSERT_TRUE(ui::Click(video.get()));
  EXPECT_TRUE(ui::WindowWith(u"InsertBtn")) << "the next click opens the window";
}

TEST_F(WindowAttachmentsTest, TheHostsHotKeyCaptureLandsInTheWindowInUse) {
  // The capture goes to the window in use, so this one is brought to the front first.
  window->BringToFront();
  ui::Idle();
  // Queued before the capture starts, for the same reason as the file dialog's answer.
  ui::Later([] { ui::AnswerDialog(u"OK"); });
  EXPECT_EQ(zimo::RunHotKeyCapture(*world.host().core()), S_OK);
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return ui::IsShown(ui::Find(window.get(), u"RichInfoPanel").get());
  })) << "the captured picture is attached";
  EXPECT_FALSE(Closed());
  BOOL visible = FALSE;
  window->IsWindowVisible(&visible);
  EXPECT_TRUE(visible) << "kept out of the picture, the window comes back";
}

// A capture first, then the picture button: a refusal of the chosen file points at the
// picture button, not at the capture's.
TEST_F(WindowAttachmentsTest, ARefusedChosenFileAfterACaptureTipsAtThePictureButton) {
  window->BringToFront();
  ui::Idle();
  ui::Later([] { ui::AnswerDialog(u"OK"); });
  ASSERT_EQ(zimo::RunHotKeyCapture(*world.host().core()), S_OK);
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return ui::IsShown(ui::Find(window.get(), u"RichInfoPanel").get());
  }));
  // Named like a picture but filled with text, so the extension can't be what causes the refusal.
  const QString text = dir.filePath("notes.png");
  QFile notes(text);
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("no picture in here");
  notes.close();
  // Gives the left edge of the refusal's tip. Without a tip it would be 0, but the TipShows check
  // has then already failed the test.
  const auto tip_at = [&] {
    Choose(text);
    EXPECT_TRUE(TipShows(u"This file is no picture that can be sent."));
    RECT at{};
    if (auto tip = ui::TopWindow(ILWPopupTip::kIid)) QueryAs<ILWWindow>(tip.get())->GetWindowRect(&at);
    return at.left;
  };
  // Only the first refusal directly follows the capture. If it still pointed at the capture's
  // button, its left edge would differ from the second one's.
  const LONG after_capture = tip_at();
  EXPECT_EQ(after_capture, tip_at()) << "the same refusal from the same button points at the same place";
}

TEST_F(WindowAttachmentsTest, AfterADeclinedVerificationEveryAttachmentButtonWorksAgain) {
  ASSERT_TRUE(server::RequireVerification(world.server().db(), 10001, QByteArray("yes")));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("checked")));
  // The question appears only once the send is under way, so the answer is retried until a dialog
  // accepts it.
  ui::LaterUntil([] { return ui::AnswerDialog(u"No"); });
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"SendMsg").get()));
  world.Settle();
  ui::Idle();
  for (const char16_t* name : {u"InputImage", u"CutImage", u"InputVideo", u"Music", u"SendMsg"}) {
    // Reset for each button, so one button's TRUE can't carry over to the next.
    BOOL enabled = FALSE;
    QueryAs<ILWFrame>(ui::Find(window.get(), name).get())->IsEnabled(&enabled);
    EXPECT_TRUE(enabled) << QString::fromStdU16String(name).toStdString();
  }
  EXPECT_EQ(ui::ShownText(edit.get()), u"checked");
}

}  // namespace
