// What the home page's publishing box attaches and picks, driven with real clicks,
// drops and keys over the demo world: pictures by drop, capture and the host's hot
// key, the strip's arrows, a shared video, faces and names, and the pickers that
// close when the list moves.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include "core/api/events.h"
#include "data/api/data_center.h"
#include "data/api/permission_info.h"
#include "media/api/music_share.h"
#include "media/api/picture_container.h"
#include "media/api/video_input.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/scroll.h"
#include "platform/services/control_bits.h"
#include "platform/services/user_action_notice.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_page_callback.h"
#include "ui/pages/home_embed_input.h"
#include "ui/publish/api/input_ctrl.h"
#include "ui/publish/api/msg_edit.h"
#include "zimo/services/shell_services.h"
#include "zimo/windows/main_window.h"
#include "zimo/windows/screen_capture.h"

namespace {

using namespace std::chrono_literals;
// Opens the home page over a seeded demo world and works its publishing box through clicks, keys,
// drops, fired events and direct calls. The fixture keeps two ways into the same box: the edit
// element that takes input, and the control interface that takes content and gives access to the
// preview rows. Results are read back from the controls themselves: text, picture count, pushed
// buttons and tips. Much of the work finishes on a later turn, so a test runs Idle, Settle or
// RunUntil before it reads, and an answer to a dialog is queued before the click that opens it.
constexpr int64_t kSelf = 10001;
// Stored in url_infos and typed into the video window by the same test. The two must stay equal
// for the stored title and short link to come back.
constexpr char16_t kVideoPage[] = u"http://video.example/watch/7";

class HomeInputMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
    panel = support::OpenHomeWithBox(world, &home);
    ASSERT_TRUE(panel);
    edit = ui::Find(home.get(), u"InputMsgEdit");
    ASSERT_TRUE(edit);
    box = QueryAs<ISkribInputCtrl>(ui::Find(home.get(), u"EmbedInputCtrl").get());
    ASSERT_TRUE(box);
    // Puts the caret in the edit before a test begins, so that typed keys and inserted text have a
    // place to go.
    ASSERT_TRUE(ui::Click(edit.get()));
    ui::Idle();
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    // SetUp may have stopped before the panel existed, and TearDown runs even then.
    if (panel) panel->Close();
    ui::Idle();
  }

  // Writes a plain PNG into the temporary directory, which is removed with the fixture. The save
  // is checked with EXPECT because ASSERT cannot be used in a function that returns a value. Using
  // a name again overwrites the earlier file.
  QString Picture(const QString& name, int width = 48) {
    const QString path = dir.filePath(name);
    QImage picture(width, 32, QImage::Format_RGB32);
    picture.fill(QColor(40, 140, 60));
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
  }
  DWORD PictureCount() {
    ComPtr<ILWControl> row;
    box->GetControlByName(u"ImagePreviewContainer", row.Put());
    DWORD n = 0;
    // A row that does not offer the picture container leaves the count at 0, so "no row" and
    // "empty row" read the same here.
    if (auto pictures = QueryAs<ISkribPicturePreviewContainer>(row.get())) pictures->GetPictureCount(&n);
    return n;
  }
  // False both when no tip is up and when the tip shows another text, so an EXPECT_FALSE on it
  // does not prove that there is no tip at all.
  bool TipShows(std::u16string_view text) {
    auto tip = ui::TopWindow(ILWPopupTip::kIid);
    return tip && ui::FindByText(tip.get(), text);
  }
  bool Pushed(std::u16string_view button) {
    BOOL pushed = FALSE;
    QueryAs<ILWButton>(ui::Find(home.get(), button).get())->GetPushed(&pushed);
    return pushed != FALSE;
  }
  static void AnswerWhenAsked(std::u16string button) {
    ui::Later([button] {
      if (!ui::AnswerDialog(button)) AnswerWhenAsked(button);
    });
  }
  // Reads the message text from the edit control inside the box, not from the screen element that
  // the tests type into.
  std::u16string Text() {
    ComPtr<ILWControl> control;
    box->GetControlByName(u"InputMsgEdit", control.Put());
    std::u16string text;
    QueryAs<ISkribMsgEdit>(control.get())->GetMsgText(&text, FALSE);
    return text;
  }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
  ComPtr<IUnknown> home;
  ComPtr<ILWElement> edit;
  ComPtr<ISkribInputCtrl> box;
  QTemporaryDir dir;
};

TEST_F(HomeInputMediaTest, ADropAddsPicturesUpToTheFirstRefusedFile) {
  QFile text(dir.filePath("notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  // Closed before the drop so that the bytes are on disk when the box looks at the file.
  text.close();
  // The refused file stands in the middle on purpose: a count of 1 means the box stopped there,
  // while 2 would mean it skipped the text file and went on.
  ASSERT_TRUE(ui::Drop(edit.get(), {Picture("one.png"), text.fileName(), Picture("three.png")}));
  world.Settle();  // the edit hands its files over on a later turn
  EXPECT_EQ(PictureCount(), 1u) << "the third is not tried";
  EXPECT_TRUE(TipShows(u"This file is no picture that can be sent."));
  EXPECT_TRUE(ui::IsShown(ui::Find(home.get(), u"RichInfoPanel").get()));
  EXPECT_EQ(Text(), u"") << "the edit took no file names";
  ui::Screenshot(panel->window(), "home_input_dropped");
}

// The box takes the files of a drop once, wherever in it they fall, and leaves the drop
// to the element under the pointer: the edit hands its files to the box, a button takes none.
TEST_F(HomeInputMediaTest, ADropIsTakenOnceAndGoesOnToWhatIsUnderThePointer) {
  ASSERT_TRUE(ui::Drop(edit.get(), {Picture("a.png"), Picture("b.png")})) << "the edit took the drop";
  world.Settle();
  // Two files give two pictures; if the box and the edit both added them, the count would be 4.
  EXPECT_EQ(PictureCount(), 2u);
  ComPtr<ILWElement> button = ui::Find(home.get(), u"InputImage");
  ASSERT_TRUE(button && ui::IsShown(button.get()));
  // The drop reports false, yet the count below still rises from 2 to 3: the box has taken the
  // file although the button did not claim the drop.
  EXPECT_FALSE(ui::Drop(button.get(), {Picture("c.png")})) << "nothing claimed the drop after the box";
  world.Settle();
  EXPECT_EQ(PictureCount(), 3u);
  EXPECT_EQ(Text(), u"");
}

// The hint that pictures can be edited shows when the row becomes full, for the picture that filled it.
TEST_F(HomeInputMediaTest, TheEditHintFollowsThePictureThatFillsTheRow) {
  const QString png = Picture("still.png");
  // A GIF by its name, which is what tells one.
  const QString gif = dir.filePath("moving.gif");
  // The copy has the same bytes as the PNG, so the two files differ in nothing but their names.
  ASSERT_TRUE(QFile::copy(png, gif));
  // Hands the paths over as one array in one call, so the row fills within a single AddPictures. A
  // failed assertion in here leaves the lambda, not the test, which is why the count is asserted
  // after it.
  const auto add = [&](std::initializer_list<QString> paths) {
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    for (const QString& p : paths) list->Append(p.toStdU16String());
    ASSERT_EQ(box->AddPictures(list.get()), S_OK);
    ui::Idle();
  };
  constexpr char16_t kHint[] = u"Attached pictures can be edited before you publish.";
  const QString p[] = {Picture("1.png"), Picture("2.png"), Picture("3.png"), Picture("4.png"),
                       Picture("5.png"), Picture("6.png"), Picture("7.png"), Picture("8.png")};
  add({p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], gif});
  ASSERT_EQ(PictureCount(), 9u);
  EXPECT_FALSE(TipShows(kHint)) << "the ninth is a GIF";

  // Empties the row so that the second batch fills it anew; with nine pictures left in it there
  // would be no filling to observe.
  box->ClearContent();
  ui::Idle();
  ASSERT_EQ(PictureCount(), 0u);
  // Seven PNGs, the GIF and one more PNG make nine again. Both batches hold a GIF, so what decides
  // is which picture comes last.
  add({p[0], p[1], p[2], p[3], p[4], p[5], p[6], gif, png});
  ASSERT_EQ(PictureCount(), 9u);
  EXPECT_TRUE(TipShows(kHint)) << "the ninth is no GIF";
}

TEST_F(HomeInputMediaTest, CapturesOfTheButtonAndOfTheHostsHotKeyArriveAsPictures) {
  // Has to be queued first: the capture asks its question while the click is being handled.
  ui::Later([] { ui::AnswerDialog(u"OK"); });
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"CutImage").get()));
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return PictureCount() == 1;
  })) << "the button's capture is pasted into the box";

  // The host's own capture lands in the box the user is writing in.
  ASSERT_TRUE(ui::Click(edit.get()));
  ui::Later([] { ui::AnswerDialog(u"OK"); });
  EXPECT_EQ(zimo::RunHotKeyCapture(*world.host().core()), S_OK);
  // Waits for a total of 2, so the host's capture has to join the first picture and not replace
  // it.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return PictureCount() == 2;
  }));
  ui::Screenshot(panel->window(), "home_input_captured");
}

// A capture first, then the picture button: a refusal of the chosen file points at the
// picture button, as it does for the next choice.
TEST_F(HomeInputMediaTest, ARefusedChosenFileAfterACaptureTipsAtThePictureButton) {
  ui::Later([] { ui::AnswerDialog(u"OK"); });
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"CutImage").get()));
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return PictureCount() == 1;
  }));
  QFile text(dir.filePath("notes.png"));
  // The name ends in .png but the content is text, so it is the content that gets this file
  // refused.
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  const auto tip_at = [&] {
    const QString path = text.fileName();
    // Tries again until the file dialog has been answered. The path is copied into both lambdas
    // because they run later than this statement.
    ui::LaterUntil([path] { return ui::AnswerFileDialog(path); });
    EXPECT_TRUE(ui::Click(ui::Find(home.get(), u"InputImage").get()));
    ui::Idle();
    EXPECT_TRUE(TipShows(u"This file is no picture that can be sent."));
    RECT at{};
    // Without a tip the rectangle stays zero and the result is 0; the check on the tip's text just
    // above reports that case.
    if (auto tip = ui::TopWindow(ILWPopupTip::kIid)) QueryAs<ILWWindow>(tip.get())->GetWindowRect(&at);
    return at.left;
  };
  // The first refusal follows the capture, the second follows another refusal. If the capture
  // still had a say in where the tip goes, the two left edges would differ.
  const LONG after_capture = tip_at();
  EXPECT_EQ(after_capture, tip_at()) << "the same refusal from the same button points at the same place";
  EXPECT_EQ(PictureCount(), 1u);
}

TEST_F(HomeInputMediaTest, TheStripScrollsInStepsOf38UpTo259) {
  // Adds the nine pictures in nine calls, with widths from 60 to 68 pixels and a file name of
  // their own.
  for (int i = 0; i < 9; ++i) {
    auto paths = Util::Data::CreateMVArray();
    paths->Append(Picture(QString("wide%1.png").arg(i), 60 + i).toStdU16String());
    ASSERT_EQ(box->AddPictures(paths.get()), S_OK);
  }
  ui::Idle();
  ASSERT_EQ(PictureCount(), 9u);
  auto left = ui::Find(home.get(), u"left_button"), right = ui::Find(home.get(), u"right_button");
  ASSERT_TRUE(ui::IsShown(left.get())) << "nine pictures are wider than the strip";
  // The strip scrolls by moving its panel to the left, so a left margin of -38 reads as an offset
  // of 38.
  auto offset = [&] {
    RECT margin{};
    QueryAs<ILWFrame>(ui::Find(home.get(), u"ImagePanel").get())->GetMargin(&margin);
    return -margin.left;
  };
  auto enabled = [](ILWElement* button) {
    BOOL on = FALSE;
    QueryAs<ILWFrame>(button)->IsEnabled(&on);
    return on != FALSE;
  };
  // At offset 0 there is nothing to go back to, so the button for going back starts disabled.
  EXPECT_FALSE(enabled(right.get()));
  std::vector<LONG> seen;
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(ui::Click(left.get()));
    seen.push_back(offset());
  }
  // Six steps give 6 * 38 = 228. A seventh full step would give 266, so it is cut to the end at
  // 259, a move of 31.
  EXPECT_EQ(seen, (std::vector<LONG>{38, 76, 114, 152, 190, 228, 259}));
  EXPECT_FALSE(enabled(left.get()));
  EXPECT_TRUE(enabled(right.get()));
  ASSERT_TRUE(ui::Click(right.get()));
  // Going back takes a full step from the end, 259 - 38 = 221, and does not return to the earlier
  // stop at 228.
  EXPECT_EQ(offset(), 221);
  EXPECT_TRUE(enabled(left.get()));
  EXPECT_TRUE(TipShows(u"Attached pictures can be edited before you publish.")) << "the ninth filled the row";
  ui::Screenshot(panel->window(), "home_input_strip");
}

TEST_F(HomeInputMediaTest, ASharedVideoRemovedAgainLeavesTheEditAsItWas) {
  // Puts the address into the server's table with a title and a short link; both turn up in the
  // text that the share writes into the edit.
  server::Statement known = world.server().db().Prepare(
      "INSERT INTO url_infos (url, mini_pic_url, real_url, player_url, title, short_url) VALUES "
      "(?1, 'http://video.example/p/7.jpg', 'http://video.example/v/7.mp4', 'http://video.example/player/7', 'Seven', "
      "'http://t.example/v7')");
  known.Bind(1, QString::fromStdU16String(kVideoPage));
  ASSERT_TRUE(known.Run());
  auto share = [&] {
    ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"InputVideo").get()));
    auto popup = ui::TopWindow(ILWPopupWindow::kIid);
    ASSERT_TRUE(popup);
    auto address = ui::Find(popup.get(), u"InputEdit");
    ASSERT_TRUE(ui::Type(address.get(), QString::fromStdU16String(kVideoPage)));
    ASSERT_TRUE(ui::Key(address.get(), Qt::Key_Return));
    // The panel is hidden while nothing is attached, so its showing tells that the video has
    // arrived. The second share can wait on it too, because the removal in between hides it again.
    ASSERT_TRUE(world.RunUntil([&] {
      ui::Idle();
      return ui::IsShown(ui::Find(home.get(), u"RichInfoPanel").get());
    }));
  };
  auto remove = [&] {
    ComPtr<ILWControl> row;
    box->GetControlByName(u"VideoPreviewContainer", row.Put());
    ASSERT_TRUE(row);
    // The pointer goes onto the preview first, then to the delete icon that belongs to it.
    ASSERT_TRUE(ui::Hover(ui::Find(row.get(), u"VideoPreviewUnit").get()));
    ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"DeleteIcon").get()));
    ui::Idle();
  };

  share();
  EXPECT_EQ(Text(), u"#Shared video#Sevenhttp://t.example/v7 ");
  EXPECT_FALSE(Pushed(u"InputVideo")) << "the button follows its closed window";
  // Starts as TRUE so that a call that fails to fill it in cannot pass for a disabled button.
  BOOL more = TRUE;
  QueryAs<ILWFrame>(ui::Find(home.get(), u"InputVideo").get())->IsEnabled(&more);
  EXPECT_FALSE(more) << "one video fills the message";
  ui::Screenshot(panel->window(), "home_input_video");
  remove();
  EXPECT_EQ(Text(), u"") << "untouched, the video's text goes with it";
  EXPECT_FALSE(ui::IsShown(ui::Find(home.get(), u"RichInfoPanel").get()));

  // Begins again from an empty edit and a removed video, so what differs from the first round is
  // the word typed before the removal.
  share();
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("look")));
  remove();
  EXPECT_EQ(Text(), u"#Shared video#Sevenhttp://t.example/v7 look") << "written into, the text stays";
}

TEST_F(HomeInputMediaTest, AFaceAndANameGoInAndThePickersKeepTheBoxBusy) {
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"Face").get()));
  // The face window is found by an element it contains, named 1, which is also the face clicked
  // next.
  auto picker = ui::WindowWith(u"1");
  ASSERT_TRUE(picker);
  ui::Screenshot(panel->window(), "home_input_faces");
  ASSERT_TRUE(ui::Click(ui::Find(picker.get(), u"1").get()));
  EXPECT_EQ(Text(), u"/laugh");
  EXPECT_FALSE(Pushed(u"Face"));

  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"AtUser").get()));
  auto list = ui::TopWindow(ILWPopupWindow::kIid);
  ASSERT_TRUE(list);
  EXPECT_TRUE(Pushed(u"AtUser"));
  // The open list keeps the box in use, even with the focus elsewhere.
  auto home_box = QueryAs<IHomeEmbedInputCtrl>(ui::Find(home.get(), u"EmbedInputCtrl").get());
  ASSERT_TRUE(home_box);
  // A click on the title takes the focus out of the edit, so the open list is what is left to keep
  // the box busy.
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKTitleSta").get()));
  // Starts as FALSE, so the check passes just when the box itself answers that it is busy.
  BOOL busy = FALSE;
  ASSERT_EQ(home_box->GetInputState(&busy), S_OK);
  EXPECT_TRUE(busy);
}

TEST_F(HomeInputMediaTest, ScrollingTheListClosesTheFaceGrid) {
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"Face").get()));
  ASSERT_TRUE(Pushed(u"Face"));
  ComPtr<ILWScrollView> view;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(home.get())->GetScrollView(view.Put()), S_OK);
  // Scrolls through the view's interface and not by the pointer, so no click or hover can be what
  // closes the grid.
  view->SetScrollPos(0, 300);
  ui::Idle();
  EXPECT_TRUE(Pushed(u"Face")) << "the check waits for the scrolling to settle";
  world.Advance(50ms);
  world.Settle();
  EXPECT_FALSE(Pushed(u"Face"));
  // The box is asked as well as the button, and the value starts as TRUE so that an unfilled
  // answer would fail.
  BOOL pushed = TRUE;
  EXPECT_EQ(box->IsFaceButtonPushed(&pushed), S_OK);
  EXPECT_FALSE(pushed);
}

TEST_F(HomeInputMediaTest, EscAndAMoveOfTheWindowPutThePickerButtonsBack) {
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"Music").get()));
  ASSERT_TRUE(Pushed(u"Music"));
  // Moves the pointer off the button that was just clicked, so that this round and the next differ
  // in where the pointer rests when Esc is pressed.
  ASSERT_TRUE(ui::Hover(ui::Find(panel->window(), u"SKTitleSta").get()));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Escape));
  EXPECT_FALSE(Pushed(u"Music")) << "Esc closes the music window, the pointer being elsewhere";
  // With the pointer resting on the button, Esc lets it go all the same, and the next click opens the window.
  auto music = ui::Find(home.get(), u"Music");
  ASSERT_TRUE(ui::Click(music.get()));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Escape));
  EXPECT_FALSE(Pushed(u"Music"));
  // If Esc had left the button taking the next click for a closing one, this click would not show
  // it as pushed.
  ASSERT_TRUE(ui::Click(music.get()));
  EXPECT_TRUE(Pushed(u"Music"));
  EXPECT_TRUE(ui::WindowWith(u"MusicWebKit")) << "the window shows again";
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Escape));

  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"Face").get()));
  ASSERT_TRUE(Pushed(u"Face"));
  RECT at{};
  panel->window()->GetWindowRect(&at);
  // Moves the four edges by the same 40 and 20, so the window changes its place and keeps its
  // size.
  ASSERT_EQ(panel->window()->MoveWindow(RECT{at.left + 40, at.top + 20, at.right + 40, at.bottom + 20}), S_OK);
  ui::Idle();
  EXPECT_FALSE(Pushed(u"Face")) << "the face grid does not stay behind when the window moves";
}

TEST_F(HomeInputMediaTest, PageKeysInTheEditGoOnToThePage) {
  // Notes the key code, which a key-down event carries in x, and whether someone had already
  // handled the key when it got here. It leaves the handled flag alone, so listening does not
  // change where the key goes.
  struct Heard final : com::Object<ILWFrameListener> {
    HRESULT OnNotify(ILWElement*, LWEvent* event, BOOL* handled, LRESULT*) override {
      if (event->id == FrameEvent::kKeyDown) keys.push_back({event->x, *handled != FALSE});
      return S_OK;
    }
    std::vector<std::pair<LONG, bool>> keys;
  };
  ComPtr<ILWScrollView> view;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(home.get())->GetScrollView(view.Put()), S_OK);
  auto heard = com::Make<Heard>();
  auto host = QueryAs<ILWListenerHost>(view.get());
  ASSERT_TRUE(host);
  // Added just before the two keys and removed right after them, so that the record holds nothing
  // else.
  host->AddListener(heard.get());
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_PageDown));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_PageUp));
  host->RemoveListener(heard.get());
  // Both keys reach the scroll view in the order pressed and still unhandled, which leaves the
  // page free to act on them.
  EXPECT_EQ(heard->keys, (std::vector<std::pair<LONG, bool>>{{kVkNext, false}, {kVkPrior, false}}));
}

TEST_F(HomeInputMediaTest, ListenersOfOtherInputsChangeNothingAndASendTellsTheHost) {
  // The first argument tells which input an event is meant for. This box ignores 3 and takes the
  // text that comes with -2, passed as a DWORD.
  Fire(&ISkribVideoInputEvt::OnVideoInputInfoForCommonUrl, DWORD{3}, CMVBSTR(u"http://elsewhere.example"));
  EXPECT_EQ(Text(), u"");
  Fire(&ISkribVideoInputEvt::OnVideoInputInfoForCommonUrl, static_cast<DWORD>(-2), CMVBSTR(u"http://here.example"));
  EXPECT_EQ(Text(), u"http://here.example");

  // Read before the send and compared as a difference, so actions counted earlier do not matter.
  const DWORD before = zimo::UserActionCount(*world.host().core(), kUserActionPublished);
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"SendMsg").get()));
  // The edit becomes empty once the message has gone out, so the count is not read before that.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Text().empty();
  }));
  EXPECT_EQ(zimo::UserActionCount(*world.host().core(), kUserActionPublished), before + 1);
}

// One piece of music fills the row: a second one shared is not taken, and the music button stays off until the
// piece goes.
TEST_F(HomeInputMediaTest, OnePieceOfMusicFillsTheRow) {
  auto piece = [](DWORD id, const char16_t* name) {
    ComPtr<IMVData> music = Util::Data::CreateMVData();
    music->Set(MusicKey::kId, id);
    music->Set(MusicKey::kSourceId, DWORD{2});
    music->Set(MusicKey::kName, std::u16string(name));
    return music;
  };
  // Gives 0 when the container is missing, refuses its list or has none. The check for 1 after the
  // first piece shows that the lookup works, which gives the later 0 its meaning.
  auto pieces = [&] {
    ComPtr<ILWControl> control;
    box->GetControlByName(u"MusicContainer", control.Put());
    ComPtr<IMVArray> list;
    auto row = QueryAs<ISkribMusicContainer>(control.get());
    return row && SUCCEEDED(row->GetMusicList(list.Put())) && list ? list->GetCount() : 0u;
  };
  auto enabled = [&] {
    BOOL on = FALSE;
    QueryAs<ILWButton>(ui::Find(home.get(), u"Music").get())->IsEnabled(&on);
    return on != FALSE;
  };
  Fire(&ISkribMusicSelectEvt::OnSelectMusicInfo, static_cast<DWORD>(-2), piece(5, u"Hymn").get());
  ui::Idle();
  EXPECT_EQ(pieces(), 1u);
  EXPECT_FALSE(enabled());
  // The id differs from the first piece's, 6 against 5, so it is turned down because the row is
  // full and not as a duplicate.
  Fire(&ISkribMusicSelectEvt::OnSelectMusicInfo, static_cast<DWORD>(-2), piece(6, u"Walk").get());
  ui::Idle();
  EXPECT_EQ(pieces(), 1u) << "the second piece is not taken";
  box->ClearContent();
  ui::Idle();
  EXPECT_EQ(pieces(), 0u);
  EXPECT_TRUE(enabled());
}

// A shared piece's text put in right after a link stands apart from it, so that the link goes out as a link and the
// music's topic as a topic; after a plain word it goes in where the caret is.
TEST_F(HomeInputMediaTest, AShareTextAfterALinkStandsApartFromItAndKeepsItsTopic) {
  // Begins with the # of a topic and ends with a space. The start is what could run into a link
  // standing before it.
  constexpr char16_t kShared[] = u"#Music# Evening-Ann ";
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hello")));
  Fire(&ISkribMusicSelectEvt::OnWebMusicUrlTransFinished, static_cast<DWORD>(-2), CMVBSTR(kShared));
  EXPECT_EQ(Text(), std::u16string(u"hello") + kShared);

  box->ClearContent();
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("see http://video.example.org/x")));
  Fire(&ISkribMusicSelectEvt::OnWebMusicUrlTransFinished, static_cast<DWORD>(-2), CMVBSTR(kShared));
  // One space is put between the two. Without it the # would directly follow the address and read
  // as the start of its fragment, and the topic would be lost.
  EXPECT_EQ(Text(), std::u16string(u"see http://video.example.org/x ") + kShared);
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"SendMsg").get()));
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Text().empty();
  }));
  // The highest id is the message just sent; the wait above makes sure that the edit was emptied
  // first.
  server::Statement last = world.server().db().Prepare("SELECT text FROM messages ORDER BY id DESC LIMIT 1");
  ASSERT_TRUE(last.Step());
  const QString sent = last.ColumnText(0);
  // The typed link has been replaced by a short one whose ending the server chooses, so the start
  // of the text is compared and not the whole.
  EXPECT_TRUE(sent.startsWith(QStringLiteral("see http://s.skrib.net/"))) << sent.toStdString();
  EXPECT_TRUE(sent.contains(QStringLiteral(" #Music# Evening-Ann"))) << sent.toStdString();
}

TEST_F(HomeInputMediaTest, ThePictureButtonsFollowTheRightToSendPictures) {
  world.Service<IHostControlBits>()->SetBit(116, FALSE);
  // Writes a new permission record for the user, with the picture right in a nested object, then
  // lets the page react. The page stays open, so the buttons have to follow the change in the
  // store.
  auto store = [&](bool pictures) {
    ComPtr<IMVData> gray = Util::Data::CreateMVData();
    gray->Set(PermissionKey::kHasImagePermission, pictures);
    ComPtr<IMVData> self = Util::Data::CreateMVData();
    self->Set(PermissionKey::kDataType, kPermissionDataSelf);
    self->Set(PermissionKey::kGray, gray);
    ComPtr<IMVDataCenterMgr> center;
    QueryDataCenterMgr(center.Put());
    center->SetData(kStorePermission, 1, self.get());
    ui::Idle();
  };
  store(false);
  EXPECT_FALSE(ui::IsShown(ui::Find(home.get(), u"InputImage").get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(home.get(), u"CutImage").get()));
  // Giving the right back shows that the buttons return as well, and that they were not simply
  // missing before.
  store(true);
  EXPECT_TRUE(ui::IsShown(ui::Find(home.get(), u"InputImage").get()));
  EXPECT_TRUE(ui::IsShown(ui::Find(home.get(), u"CutImage").get()));
}

}  // namespace
