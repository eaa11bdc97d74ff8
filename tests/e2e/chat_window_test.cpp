// The chat window with a buddy, through the real host, plug-in and server: the
// buddy's newest message shows in the compact bar once, its footer follows the
// pointer; the title's flag, the share entry of the menus and the signature toggle.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/api/settings.h"
#include "core/api/singleton.h"
#include "core/skchat/api/sk_chat.h"
#include "host/api/buddy_skrib_info_mgr.h"
#include "host/api/chat_frame_ctrl.h"
#include "host/api/sync_sig_ctrl.h"
#include "media/api/image_preview_container.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/services/account_store.h"
#include "platform/services/chat_frame_ext.h"
#include "platform/services/chat_session.h"
#include "platform/services/host_ext_mgr.h"
#include "platform/services/host_value_service.h"
#include "server/demo/demo_pictures.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/skrib_server.h"
#include "support/broadcast_recorder.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/publish/api/input_wnd.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/buddy_flags.h"
#include "zimo/windows/chat_window.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// Opens a chat with a buddy whose newest message the server already holds, and checks what the
// plug-in adds to the window: the bar with the message, the flag in the title, the share entry of
// the menus and the signature toggle. SetUp stores the message, starts the host and waits until
// the buddy list shows the news; after that OpenChat double-clicks the buddy's row. Derived
// fixtures change the news by overriding AddBensNews or by setting `text` in their constructor,
// and keep the rest of the start. Recorders for reports and broadcasts are made before the action
// they watch, and delays pass through world.Advance.
constexpr DWORD kBen = 10002;
// A buddy for whom this fixture stores no message, used for the chat without a bar.
constexpr DWORD kZhang = 10005;

class ChatWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    // Does nothing when the pair is already there, so it doesn't matter whether the world brings
    // it.
    server::Statement buddy =
        world.server().db().Prepare("INSERT OR IGNORE INTO buddies (uin, buddy_uin) VALUES (10001, ?1)");
    buddy.Bind(1, kBen);
    ASSERT_TRUE(buddy.Run());
    // Virtual, and called from SetUp and not from a constructor, so a derived fixture's override
    // is the one that runs.
    AddBensNews();
    world.StartHost();
    panel = zimo::OpenMainPanel(world.host());
    ASSERT_TRUE(panel);
    // Eleven pictures are the playing flag, while a resting one has a single picture. Waiting for
    // them makes sure that the news has arrived before a chat opens.
    ASSERT_TRUE(world.RunUntil([&] { return panel->buddy_flags()->PicturesOf(kBen).size() == 11; }))
        << "the host's refresh knows Ben's newest message";
  }
  void TearDown() override {
    if (panel) panel->Close();
    ui::Idle();
  }

  // Stored before the host starts, so that its first refresh brings it. Later than
  // the demo world's messages of Ben, and than the clock.
  virtual void AddBensNews() {
    // An id of 0 means that nothing was stored. The ASSERT leaves only this method, so SetUp would
    // go on and then fail at its wait for the flag.
    ASSERT_NE(server::AddMessage(world.server().db(), {.sender_uin = kBen, .time = kNewsTime, .text = text}), 0u);
  }

  static constexpr uint32_t kNewsTime = 1900000000;
  // Newer than the demo world's messages of Ben.
  static uint32_t Now() { return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch()) - 60; }
  // Returns null when the row is missing, the double click fails or no window exists for Ben, so
  // callers assert the result before use. With the chat already open it gives the same window
  // again.
  zimo::ChatWindow* OpenChat() {
    auto row = ui::FindByText(panel->window(), u"Ben Cole");
    if (!row || !ui::DoubleClick(row.get())) return nullptr;
    ui::Idle();
    return panel->chat_windows() ? panel->chat_windows()->Find(kBen) : nullptr;
  }
  // Writes a small one-coloured image into the test's profile and returns its path. `name` needs
  // an extension, because QImage::save picks the format from it.
  std::u16string Picture(const char* name, Qt::GlobalColor color) {
    const QString path = QString::fromStdString((world.profile() / name).string());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    image.save(path);
    return path.toStdU16String();
  }

  // The host must not start with the world: the buddy and his message have to be stored first. The
  // second option turns on the refresh that SetUp waits for.
  support::TestWorld world{{.start = false, .refresh_buddy_newest = true}};
  std::unique_ptr<zimo::MainWindow> panel;
  // Read by AddBensNews during SetUp, so a derived constructor is early enough to change it.
  QString text = QStringLiteral("On air at nine tonight");
};

// Where the buttons end above the window's foot: the messages take the rest of the height.
LONG GapUnderButtons(zimo::ChatWindow* chat) {
  // Distance from the lower edge of Send to that of the window: with edges at 488 and 500 it is
  // 12. A bar that took too much height, or none, would show up as a larger gap.
  RECT window{}, send{};
  chat->window()->GetWindowRect(&window);
  QueryAs<ILWFrame>(ui::Find(chat->window(), u"SendBtn").get())->GetRect(&send);
  return window.bottom - send.bottom;
}
// Tests allow one pixel more than this.
constexpr LONG kWindowMargin = 12;

TEST_F(ChatWindowTest, TheBarShowsOnceAndItsCompactFooterHidesAWhileAfterThePointerLeft) {
  zimo::ChatWindow* chat = OpenChat();
  ASSERT_TRUE(chat);
  ASSERT_TRUE(chat->news_bar()) << "Ben's newest message is news in his chat";
  EXPECT_TRUE(chat->news_bar_is_compact());
  auto message = ui::Find(chat->news_bar(), u"SkribMessage");
  auto footer = ui::Find(chat->news_bar(), u"FooterPanel");
  ASSERT_TRUE(message && footer);
  EXPECT_NE(ui::ShownText(message.get()).find(u"On air at nine tonight"), std::u16string::npos);
  EXPECT_FALSE(ui::IsShown(footer.get())) << "the compact footer waits for the pointer";
  EXPECT_LE(GapUnderButtons(chat), kWindowMargin + 1) << "no blank band under Close and Send";

  ASSERT_TRUE(ui::Hover(message.get()));
  EXPECT_TRUE(ui::IsShown(footer.get()));
  ui::Screenshot(chat->window(), "chat_window_bar");
  // Moving to the buddy's name takes the pointer off the bar and starts the delay.
  ASSERT_TRUE(ui::Hover(ui::Find(chat->window(), u"BuddyName").get()));
  // 799 ms and then 1 ms more pin the delay from both sides: a footer that hides earlier fails the
  // first check, one that hides later fails the second.
  world.Advance(799ms);
  EXPECT_TRUE(ui::IsShown(footer.get())) << "still there just before the delay";
  world.Advance(1ms);
  EXPECT_FALSE(ui::IsShown(footer.get())) << "gone 800 ms after the pointer left";

  ASSERT_TRUE(ui::Hover(message.get()));
  ASSERT_TRUE(ui::Hover(ui::Find(chat->window(), u"BuddyName").get()));
  // 500 ms away and 500 ms back make 1000 ms since the pointer left, beyond the 800 ms delay. A
  // leave that wasn't cancelled by the return would have hidden the footer by now.
  world.Advance(500ms);
  ASSERT_TRUE(ui::Hover(message.get()));
  world.Advance(500ms);
  EXPECT_TRUE(ui::IsShown(footer.get())) << "back under the pointer, the earlier leave does not hide it";

  // On its way from the text to a button the pointer keeps the footer.
  for (const char16_t* button : {u"SendSkrib", u"CommentSkrib"}) {
    // Two points on the same button, so the pointer both enters it and moves within it.
    ASSERT_TRUE(ui::Hover(ui::Find(chat->news_bar(), button).get(), QPoint(8, 4)));
    ASSERT_TRUE(ui::Hover(ui::Find(chat->news_bar(), button).get(), QPoint(10, 8)));
    // Longer than the 800 ms delay, so a footer still waiting to hide would be gone.
    world.Advance(1s);
    EXPECT_TRUE(ui::IsShown(footer.get())) << "the pointer is on the button";
  }

  // Showing the bar once used up the news; the second window for the same message must come
  // without it.
  chat->Close();
  chat = OpenChat();
  ASSERT_TRUE(chat);
  EXPECT_FALSE(chat->news_bar()) << "the same message shows once";
}

TEST_F(ChatWindowTest, SharingTextWithTwoPicturesBroadcastsTheTextAndTheFirstPicture) {
  auto input = com::Make<support::CBroadcastRecorder>();
  // The recorder takes the service's place before the chat opens. The lambda holds its own
  // reference and hands out the same object at each call, so the test can read what arrived.
  world.host().core()->AddHostService(ISkribInputMgr::kIid,
                                      [input] { return ComPtr<IUnknown>(static_cast<ISkribInputMgr*>(input.get())); });
  zimo::ChatWindow* chat = OpenChat();
  ASSERT_TRUE(chat);
  auto box = ui::Find(chat->window(), u"InputBox");
  // The spaces at both ends are there to be trimmed: the broadcast below must carry "the view from
  // here" without them.
  ASSERT_TRUE(ui::Type(box.get(), QStringLiteral("  the view from here ")));
  const std::u16string red = Picture("red.png", Qt::red), blue = Picture("blue.png", Qt::blue);
  ASSERT_TRUE(chat->AddPicture(red));
  ASSERT_TRUE(chat->AddPicture(blue));
  // A path without a file is refused, and the selection below still holds just the two real
  // pictures.
  EXPECT_FALSE(chat->AddPicture(u"/no/such/picture.png"));
  // From 0 to -1 selects everything: the text and both pictures.
  chat->input()->SetSel(0, -1);
  // Made after the chat opened, so reports sent while opening don't count.
  auto reports = com::Make<support::CReportLog>();
  std::u16string offered;
  // Queued before the right click, so that it runs while the menu is up; it notes the entries and
  // then chooses one.
  ui::Later([&] {
    offered = ui::ShownText(ui::TopWindow(ILWMenu::kIid).get());
    ui::Screenshot(ui::TopWindow(ILWMenu::kIid).get(), "chat_input_menu");
    ui::ChooseMenuItem(u"Share on the microblog");
  });
  ASSERT_TRUE(ui::RightClick(box.get()));
  ui::Idle();
  ASSERT_EQ(input->texts.size(), 1u) << std::string(offered.begin(), offered.end());
  EXPECT_EQ(input->texts[0], u"the view from here");
  ASSERT_EQ(input->pictures.size(), 1u);
  EXPECT_EQ(input->pictures[0], std::vector<std::u16string>{red}) << "the first picture only";
  EXPECT_EQ(reports->Count(u"3E8EFDC9-6439-45fd-ABA4-87D7A8ACEA32"), 1);
  EXPECT_EQ(reports->Count(u"ED29F027-C646-4555-9F90-F62D563364CC"), 1);
}

TEST_F(ChatWindowTest, APicturesMenuSharesThatPictureAndASavedFaceGetsNoEntryOrADisabledOne) {
  auto input = com::Make<support::CBroadcastRecorder>();
  world.host().core()->AddHostService(ISkribInputMgr::kIid,
                                      [input] { return ComPtr<IUnknown>(static_cast<ISkribInputMgr*>(input.get())); });
  zimo::ChatWindow* chat = OpenChat();
  ASSERT_TRUE(chat);
  const std::u16string red = Picture("red.png", Qt::red);
  ASSERT_TRUE(chat->AddPicture(red));
  // The picture is the input's only content, so character 0 is the picture itself. The click lands
  // 4 pixels in from that position, on the picture and not on its edge.
  POINT at{};
  ASSERT_EQ(chat->input()->GetCharPos(0, &at), S_OK);
  auto reports = com::Make<support::CReportLog>();
  std::u16string offered;
  ui::Later([&] {
    offered = ui::ShownText(ui::TopWindow(ILWMenu::kIid).get());
    ui::ChooseMenuItem(u"Share on the microblog");
  });
  ASSERT_TRUE(ui::Click(ui::Find(chat->window(), u"InputBox").get(), QPoint(at.x + 4, at.y + 4), Qt::RightButton));
  ui::Idle();
  ASSERT_EQ(input->pictures.size(), 1u) << std::string(offered.begin(), offered.end());
  EXPECT_EQ(input->pictures[0], std::vector<std::u16string>{red});
  EXPECT_TRUE(input->texts[0].empty());
  // Compares the whole list, so an extra report or a changed order fails as well as a missing one.
  EXPECT_EQ(reports->ids, (std::vector<std::u16string>{u"0x800203f", u"ED29F027-C646-4555-9F90-F62D563364CC"}));

  // A saved face under the menu: the picture's entry shows disabled, a selection's none.
  ComPtr<IMVData> context = Util::Data::CreateMVData();
  context->Set(Key<BOOL>{u"bsIsStoreFace"}, TRUE);
  context->Set(Key<std::u16string>{u"bsFile"}, red);
  // Asks every item at an extension point and keeps the answer of those that gave an entry or
  // succeeded; if several do, the last one wins. When none does, `*hr` keeps the caller's value
  // and the result is null.
  auto entry_of = [&](const GUID& point, HRESULT* hr) {
    ComPtr<IMVData> entry;
    world.host().core()->managers().Each<IHostExtensionItem>(point, [&](IHostExtensionItem* object) {
      ComPtr<IMVData> given;
      const HRESULT answer = object->GetData(0, CMVBSTR(u"default"), context.get(), given.Put());
      if (given || SUCCEEDED(answer)) *hr = answer, entry = given;
    });
    return entry;
  };
  // Set to a failure first, so a later S_OK can only come from an item that answered.
  HRESULT hr = E_UNEXPECTED;
  ComPtr<IMVData> picture_entry = entry_of(HostExtPoint::kChatPictureMenu, &hr);
  ASSERT_TRUE(picture_entry);
  EXPECT_FALSE(picture_entry->Value(Key<bool>{u"enable"}, true));
  EXPECT_EQ(picture_entry->Value(Key<std::u16string>{u"text"}), u"Share on the microblog");
  // A selection's entry needs selected content and the chat it belongs to, so text is typed and
  // selected, and the frame's id and type join the same context.
  ASSERT_TRUE(ui::Type(ui::Find(chat->window(), u"InputBox").get(), QStringLiteral("look")));
  chat->input()->SetSel(0, -1);
  context->Set(Key<DWORD>{u"dwChatFrameID"}, chat->frame_id());
  context->Set(Key<int>{u"nChatFrameType"}, 1);
  // Set back, or the answer for the picture's menu could pass for this one.
  hr = E_UNEXPECTED;
  EXPECT_FALSE(entry_of(HostExtPoint::kChatInputMenu, &hr));
  EXPECT_EQ(hr, S_OK) << "a selection under a saved face: allowed, but no entry";
  // Only this value changes between the two lookups, so the entry's return is due to it alone.
  context->Set(Key<BOOL>{u"bsIsStoreFace"}, FALSE);
  EXPECT_TRUE(entry_of(HostExtPoint::kChatInputMenu, &hr)) << "the same selection otherwise offers it";
}

TEST_F(ChatWindowTest, TheSyncToggleStartsGreyFollowsTheHostAndReportsTheStoredState) {
  zimo::ChatWindow* chat = OpenChat();
  ASSERT_TRUE(chat);
  ASSERT_EQ(chat->tool_controls().size(), 1u);
  auto toggle = QueryAs<ISkribSyncSigCtrl>(chat->tool_controls()[0].get());
  ASSERT_TRUE(toggle);
  // Gives the index and value of the single reported state. Anything other than exactly one entry
  // becomes {0, -1}, which matches none of the expected pairs.
  auto state = [&] {
    ComPtr<IMVArray> report = chat->CollectStateReport();
    ComPtr<IMVData> value;
    if (!report || report->GetCount() != 1 || !report->GetAt(0, &value) || !value) return std::pair<INT, int>{0, -1};
    return std::pair<INT, int>{value->Value(kStateReportIndex), value->Value(kStateReportValue)};
  };
  EXPECT_EQ(state(), (std::pair<INT, int>{116, 2})) << "nothing stored yet: synchronising";
  // The host's state reaches the toggle later than the window opens, so the shown state is read
  // only after this.
  world.Settle();
  EXPECT_TRUE(toggle->GetShownSyncSig()) << "the host told its state";

  auto reports = com::Make<support::CReportLog>();
  auto icon = ui::Find(chat->tool_controls()[0].get(), u"SkribIcon");
  // The toggle's picture turns at once, but the stored value follows the host's answer: after the
  // click it still reads 2, and 1 only after Settle.
  ASSERT_TRUE(ui::Click(icon.get()));
  EXPECT_FALSE(toggle->GetShownSyncSig());
  EXPECT_EQ(state(), (std::pair<INT, int>{116, 2})) << "the click alone stores nothing";
  world.Settle();
  EXPECT_EQ(state(), (std::pair<INT, int>{116, 1})) << "the host's answer is stored";
  ASSERT_TRUE(ui::Click(icon.get()));
  world.Settle();
  EXPECT_EQ(state(), (std::pair<INT, int>{116, 2}));
  // Off first and on second, one report for each click, in that order.
  EXPECT_EQ(reports->ids, (std::vector<std::u16string>{u"0x80022cb", u"0x80022ca"}));
  ui::Screenshot(chat->window(), "chat_window_toggle");
}

TEST_F(ChatWindowTest, TheTitleFlagAnimatesUntilClickedThenRestsStill) {
  SKCommon::API::SetSettingBool(u"bAIOIcon", TRUE);
  zimo::ChatWindow* chat = OpenChat();
  ASSERT_TRUE(chat);
  ASSERT_EQ(chat->title_icons().size(), 1u);
  auto flag = QueryAs<ILWFrameImage>(chat->title_icons()[0].get());
  ASSERT_TRUE(flag);
  DWORD frames = 0;
  flag->GetFrameCount(&frames);
  EXPECT_EQ(frames, 11u);
  // Eleven frames in 1100 ms come to 100 ms each. Frames count from 0, so the last is 10; a flag
  // that started over would show another one.
  world.Advance(1100ms);
  DWORD shown = 0;
  flag->GetShownFrame(&shown);
  EXPECT_EQ(shown, 10u) << "played once, resting on the last frame";
  // Cleared so that the single address checked below is this click's.
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(flag.get()));
  ASSERT_EQ(world.opened_urls().size(), 1u);
  EXPECT_NE(world.opened_urls()[0].url.find(u"ben_cole"), std::u16string::npos);
  chat->Close();
  chat = OpenChat();
  ASSERT_TRUE(chat && chat->title_icons().size() == 1u);
  // Asked for again, because the earlier flag belonged to the window that was closed.
  flag = QueryAs<ILWFrameImage>(chat->title_icons()[0].get());
  flag->GetFrameCount(&frames);
  EXPECT_EQ(frames, 1u) << "clicked: still until a newer message";
}

// The flag opens the buddy's page also when the host does not hold his account: it is asked for first. When it
// cannot be had, no page opens (the user's own least of all) and a tip on the flag says so.
TEST_F(ChatWindowTest, TheTitleFlagOfAnAccountNotHeldFetchesItAndOpensNoPageWhenItCannot) {
  zimo::ChatWindow* chat = OpenChat();
  ASSERT_TRUE(chat && chat->title_icons().size() == 1u);
  auto flag = chat->title_icons()[0];
  auto accounts = Util::Core::GetSingleton<IHostAccountStore>();
  ASSERT_TRUE(accounts);
  // Both ways to the account are shut before the click: the host's record is removed, and the
  // server that could send it again is stopped.
  accounts->RemoveRecord(kBen, kAccountRecord);
  world.StopServer();
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(flag.get()));
  // True only for a tip window that holds this very text, so another tip doesn't count.
  auto tip_shows = [] {
    auto tip = ui::TopWindow(ILWPopupTip::kIid);
    return tip && ui::FindByText(tip.get(), u"The page could not be opened. Please try again later.");
  };
  // Waits up to 30 * 100 ms = 3 s and stops as soon as the tip shows; the ASSERT after the loop
  // tells the two endings apart.
  for (int i = 0; i < 30 && !tip_shows(); ++i) world.Advance(100ms);
  ASSERT_TRUE(tip_shows());
  EXPECT_TRUE(world.opened_urls().empty());
  EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWPopupTip::kIid).get(), "chat_flag_page_not_opened").isEmpty());
  // Taken away before the second half, which expects the page to open.
  BubbleTipMgr2::HideBubbleTip();

  world.StartServer();
  world.Advance(3000ms);
  ASSERT_TRUE(ui::Click(flag.get()));
  // The account has to be fetched first, so the page opens some time after the click and is waited
  // for.
  ASSERT_TRUE(world.RunUntil([&] { return !world.opened_urls().empty(); }));
  EXPECT_NE(world.opened_urls()[0].url.find(u"/web/u/ben_cole?"), std::u16string::npos);
}

TEST_F(ChatWindowTest, ClickingTheBarsTextOpensTheCommentWindowAndCountsAsTheBuddyListsClick) {
  zimo::ChatWindow* chat = OpenChat();
  ASSERT_TRUE(chat && chat->news_bar());
  // Made after the bar came up, so that only the click's own reports are counted.
  auto reports = com::Make<support::CReportLog>();
  ASSERT_TRUE(ui::Click(ui::Find(chat->news_bar(), u"SkribMessage").get()));
  ui::Idle();
  EXPECT_TRUE(ui::TopWindow(ISkribInputWnd::kIid)) << "the comment window";
  EXPECT_EQ(reports->Count(u"0x80026cb"), 1) << "the compact bar's report";
  // Asks the plug-in again for Ben's flag. It comes back empty because the chat and the buddy list
  // share what was seen.
  panel->buddy_flags()->Refresh(kBen, u"default");
  EXPECT_TRUE(panel->buddy_flags()->PicturesOf(kBen).empty()) << "seen in the chat: the buddy list's flag is gone";
}

TEST_F(ChatWindowTest, AChatThePlugInOpensShowsInAHostWindowThatClosesWithItsSession) {
  // No row is double-clicked here: the plug-in opens the session, and the panel must answer it
  // with a window of its own.
  SKCommon::API::OpenSKChatFrame(kBen);
  ui::Idle();
  zimo::ChatWindow* chat = panel->chat_windows()->Find(kBen);
  ASSERT_TRUE(chat) << "the session opened a window";
  EXPECT_TRUE(chat->news_bar()) << "the same window a double click opens";
  EXPECT_EQ(ui::ShownText(ui::Find(chat->window(), u"BuddyName").get()), u"Ben Cole");
  // Compares pointers: a second window for the same buddy would fail even if it looked the same.
  EXPECT_EQ(OpenChat(), chat) << "asked again, the same window";

  // A session is looked up by a key that carries the buddy's number; the frame found with it is
  // then closed from code.
  ComPtr<IChatSessionKey> key = world.Create<IChatSessionKey>();
  ASSERT_TRUE(key);
  key->SetContactUin(kBen);
  ComPtr<IChatFrame> frame;
  ASSERT_EQ(world.Service<IChatFrameService>()->FindChatFrame(key.get(), frame.Put()), S_OK);
  EXPECT_EQ(frame->Close(1), S_OK);
  // Found anew and not through `chat`, which must not be used once its window is closed.
  EXPECT_FALSE(panel->chat_windows()->Find(kBen)) << "closed by code, the window goes";

  chat = OpenChat();
  ASSERT_TRUE(chat);
  EXPECT_TRUE(Util::ChatSession::IsContactChatSessionOpen(kBen));
  // The other way round: the user closes the window, and the session has to end with it.
  ASSERT_TRUE(ui::Click(ui::Find(chat->window(), u"CloseBtn").get()));
  ui::Idle();
  EXPECT_FALSE(Util::ChatSession::IsContactChatSessionOpen(kBen)) << "closed by the user, the session ends";
}

// Letters as key presses to the window, wherever its focus is.
void TypeKeys(ILWWindow* window, const QString& text) {
  // Only the letters A to Z fit: 'h' becomes 'H', 7 places after 'A', and Key_A + 7 is Key_H. The
  // text passed along keeps the letter's own case.
  for (QChar c : text) ui::Key(window, Qt::Key_A + (c.toUpper().unicode() - 'A'), {}, QString(c));
}

// A null element counts as not focused, and so does a call that fails.
bool Focused(IUnknown* element) {
  BOOL has = FALSE;
  return element && SUCCEEDED(QueryAs<ILWControl>(element)->HasFocus(&has)) && has;
}

// The host's send mode (option 17) decides which of Enter and Ctrl+Enter sends; Tab leaves the input, Escape closes.
TEST_F(ChatWindowTest, TheKeyboardAloneWritesSendsInTheHostsSendModeAndClosesTheWindow) {
  zimo::ChatWindow* chat = OpenChat();
  ASSERT_TRUE(chat);
  ILWWindow* window = chat->window();
  // No click goes before this: the typed keys are sent to the window, so they reach the input only
  // if it already has the focus.
  EXPECT_TRUE(Focused(chat->input())) << "the caret waits in the input";
  auto text = [](ILWRichEdit* edit) {
    std::u16string out;
    edit->GetText(&out);
    return out;
  };
  TypeKeys(window, "hi");
  ASSERT_TRUE(ui::Key(window, Qt::Key_Return, {}, "\r"));
  TypeKeys(window, "there");
  EXPECT_EQ(text(chat->input()), u"hi\nthere") << "by default Enter breaks the line";
  ASSERT_TRUE(ui::Key(window, Qt::Key_Return, Qt::ControlModifier, "\r"));
  // An empty input together with the new line in the messages shows that the text was sent and not
  // merely cleared.
  EXPECT_EQ(text(chat->input()), u"");
  EXPECT_EQ(text(chat->messages()), u"Me: hi\nthere") << "and Ctrl+Enter sends";

  // A variable because SetValue takes the value's address. The chat stays open during the change,
  // so the new mode must work without reopening it.
  const DWORD by_enter = 1;
  ASSERT_TRUE(SUCCEEDED(world.Service<IHostValueService>()->SetValue(17, 0, &by_enter)));
  TypeKeys(window, "yo");
  ASSERT_TRUE(ui::Key(window, Qt::Key_Return, Qt::ControlModifier, "\r"));
  TypeKeys(window, "ok");
  EXPECT_EQ(text(chat->input()), u"yo\nok") << "Enter sends: Ctrl+Enter breaks the line";
  ASSERT_TRUE(ui::Key(window, Qt::Key_Return, {}, "\r"));
  EXPECT_EQ(text(chat->input()), u"");
  // The first message stays and the second is added below it, each with its own line break inside.
  EXPECT_EQ(text(chat->messages()), u"Me: hi\nthere\nMe: yo\nok");

  ASSERT_TRUE(ui::Key(window, Qt::Key_Tab));
  EXPECT_TRUE(Focused(ui::Find(window, u"CloseBtn").get())) << "Tab leaves the input for the buttons";
  ui::Screenshot(window, "chat_window_keys");
  // Sent while the Close button has the focus, so Escape must work from outside the input too.
  ASSERT_TRUE(ui::Key(window, Qt::Key_Escape));
  ui::Idle();
  EXPECT_FALSE(panel->chat_windows()->Find(kBen)) << "Escape closes the window";
  EXPECT_FALSE(Util::ChatSession::IsContactChatSessionOpen(kBen)) << "as its Close button does";
}

TEST_F(ChatWindowTest, ABuddyWithoutNewsGetsNoBar) {
  // Goes through the row itself, since OpenChat knows only Ben.
  auto row = ui::FindByText(panel->window(), u"张伟");
  ASSERT_TRUE(row && ui::DoubleClick(row.get()));
  ui::Idle();
  zimo::ChatWindow* chat = panel->chat_windows()->Find(kZhang);
  ASSERT_TRUE(chat);
  EXPECT_FALSE(chat->news_bar());
  // The height rule holds without a bar too: the messages take all the room the bar would need.
  EXPECT_LE(GapUnderButtons(chat), kWindowMargin + 1);
  ui::Screenshot(chat->window(), "chat_window_no_bar");
}

// Ben's news carries a picture.
class PictureNewsChatTest : public ChatWindowTest {
 protected:
  void AddBensNews() override {
    auto& db = world.server().db();
    // The message comes first because the picture is attached to its id. Both are stored before
    // the host starts, so the refresh finds them together.
    const uint64_t id = server::AddMessage(db, {.sender_uin = kBen, .time = kNewsTime, .text = text});
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(server::AttachDemoLandscape(db, *world.server().pictures(), id, kBen, server::DemoScene::kRiver, 1));
  }
};

TEST_F(PictureNewsChatTest, TheFullBarPreviewsThePictureAndShowsItOnceItArrives) {
  // Builds the bar alone, in a plain window made here, to get its full form; the chat window in
  // these tests shows the compact one. The buddy is set before OnCreate puts the bar into the
  // window.
  ComPtr<ISkribChatFrameCtrl> bar = world.Create<ISkribChatFrameCtrl>();
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->SetBuddy(kBen, kChatBarFull), S_OK);
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_TRUE(window && SUCCEEDED(window->Create(nullptr, RECT{100, 100, 600, 360}, kWindowNormal)));
  ASSERT_EQ(bar->OnCreate(window.get(), nullptr), S_OK);
  window->ShowWindow(kShowNormal);
  auto previews = QueryAs<ISkribImagePreviewContainer>(ui::Find(window.get(), u"ImagePreviewContainer").get());
  ASSERT_TRUE(previews);
  DWORD units = 0;
  previews->GetUnitCount(&units);
  ASSERT_EQ(units, 1u) << "the message's one picture";
  // The path shown right after creation is kept, and the picture's arrival is then seen as any
  // other path taking its place.
  CMVBSTR waiting, url;
  previews->GetUnitImagePath(0, &waiting);
  previews->GetUnitImageUrl(0, &url);
  EXPECT_NE(url.Str().find(u"/mblogpic/"), std::u16string::npos);
  auto shown = [&] {
    CMVBSTR path;
    previews->GetUnitImagePath(0, &path);
    return path.Str();
  };
  ASSERT_TRUE(world.RunUntil([&] { return shown() != waiting.Str(); }))
      << "the arrived picture replaces the waiting one";
  EXPECT_FALSE(shown().empty());
  ui::Screenshot(window.get(), "chat_full_bar_picture");
  // Closed by hand, because TearDown knows only the panel.
  window->CloseWindow(FALSE);
}

// Ben is a famous account.
class FamousBuddyChatTest : public ChatWindowTest {
 protected:
  void AddBensNews() override {
    // The usual news is stored first. The profile's row is then created if it is missing, and only
    // after that updated: an UPDATE without a row would succeed and change nothing.
    ChatWindowTest::AddBensNews();
    for (const char* sql :
         {"INSERT OR IGNORE INTO profiles (uin) VALUES (10002)", "UPDATE profiles SET flag1 = 1 WHERE uin = 10002"})
      ASSERT_TRUE(world.server().db().Prepare(sql).Run()) << sql;
  }
};

TEST_F(FamousBuddyChatTest, TheTitleFlagShowsTheCertificateStillAndAClickReportsTheFamous) {
  SKCommon::API::SetSettingBool(u"bAIOIcon", TRUE);
  // Made before the chat opens, unlike in most tests here, because showing the flag already sends
  // reports that are checked below.
  auto reports = com::Make<support::CReportLog>();
  zimo::ChatWindow* chat = OpenChat();
  ASSERT_TRUE(chat && chat->title_icons().size() == 1u);
  auto flag = QueryAs<ILWFrameImage>(chat->title_icons()[0].get());
  ASSERT_TRUE(flag);
  DWORD frames = 0;
  flag->GetFrameCount(&frames);
  EXPECT_EQ(frames, 1u) << "a famous buddy's flag never animates";
  std::u16string image;
  flag->GetFrameImage(0, &image);
  EXPECT_NE(image.find(u"FamousCertificate.png"), std::u16string::npos) << std::string(image.begin(), image.end());
  EXPECT_EQ(reports->Count(u"0x8002627"), 1);
  EXPECT_EQ(reports->Count(u"0x8003135"), 1);
  // The zero counts matter as much as the ones: they show that the famous flag's reports replace
  // others and don't come on top of them.
  EXPECT_EQ(reports->Count(u"0x8003134"), 0);
  ui::Screenshot(chat->window(), "chat_window_famous_flag");
  ASSERT_TRUE(ui::Click(flag.get()));
  EXPECT_EQ(reports->Count(u"0x8002628"), 1) << "the famous click";
  EXPECT_EQ(reports->Count(u"7A053E5E-4468-474e-B475-999C0173448E"), 0);
  EXPECT_EQ(reports->Count(u"0x8003137"), 1) << "it did not animate";
}

class FaceNewsChatTest : public ChatWindowTest {
 protected:
  // Runs before SetUp, so the inherited AddBensNews stores this text without being overridden.
  FaceNewsChatTest() { text = QStringLiteral("Five stars /laugh at the pier"); }
};

TEST_F(FaceNewsChatTest, AFacesCodeInTheBarShowsAsTheFace) {
  zimo::ChatWindow* chat = OpenChat();
  ASSERT_TRUE(chat);
  ASSERT_TRUE(chat->news_bar());
  auto message = ui::Find(chat->news_bar(), u"SkribMessage");
  // U+FFFC stands for an embedded object: the six characters of "/laugh" become one. The tooltip
  // below keeps the code as it was typed.
  EXPECT_EQ(ui::ShownText(message.get()), u"Five stars \uFFFC at the pier") << "the face as its picture";
  std::u16string tip;
  QueryAs<ILWFrame>(message.get())->GetToolTip(&tip);
  EXPECT_EQ(tip, u"Five stars /laugh at the pier");
  ui::Screenshot(chat->window(), "chat_window_bar_face");
}

// Ben's news is a rebroadcast: his text and the original author's nick carry markup,
// control characters and 2,000 characters.
class ChatWindowHostileTextTest : public ChatWindowTest {
 protected:
  void AddBensNews() override {
    server::Statement rename = world.server().db().Prepare("UPDATE accounts SET nick = ?1 WHERE uin = ?2");
    rename.Bind(1, kHostileNick);
    rename.Bind(2, kMing);
    ASSERT_TRUE(rename.Run());
    // Ten seconds older than Ben's rebroadcast, so his stays the newest. Root and parent both name
    // this message, as he passes it on directly.
    const uint64_t origin = server::AddMessage(
        world.server().db(), {.sender_uin = kMing, .time = kNewsTime - 10, .text = QStringLiteral("the original")});
    ASSERT_NE(origin, 0u);
    ASSERT_NE(server::AddMessage(world.server().db(), {.sender_uin = kBen,
                                                       .time = kNewsTime,
                                                       .type = server::kMessageRebroadcast,
                                                       .text = kHostileText,
                                                       .root_id = origin,
                                                       .parent_id = origin}),
              0u);
  }

  static constexpr DWORD kMing = 10003;
  // Beside the tags there are two control characters; once the second is gone, the "[31m" behind
  // it stays as ordinary text, which the test looks for.
  const QString kHostileNick = QStringLiteral("<b>Ming</b>\x01\x1b[31m") + QString(2000, QLatin1Char('n'));
  const QString kHostileText =
      QStringLiteral("<a href='x'>look</a>\x02\x07 rang\x7f here ") + QString(2000, QLatin1Char('t'));
};

TEST_F(ChatWindowHostileTextTest, MarkupAndControlCharactersOfTextAndNickShowAsPlainText) {
  zimo::ChatWindow* chat = OpenChat();
  ASSERT_TRUE(chat);
  ASSERT_TRUE(chat->news_bar()) << "a rebroadcast is news too";
  auto message = ui::Find(chat->news_bar(), u"SkribMessage");
  ASSERT_TRUE(message);
  const std::u16string shown = ui::ShownText(message.get());
  // Control characters vanish and leave no gap: "look</a>", two of them and " rang" join to
  // "look</a> rang", while the spaces that were typed stay.
  EXPECT_NE(shown.find(u"<a href='x'>look</a> rang here t"), std::u16string::npos) << "markup stays text, no controls";
  EXPECT_NE(shown.find(u"<b>Ming</b>[31m"), std::u16string::npos) << "the original's nick, as text";
  // A line break is allowed in the bar's text, but the check on the tooltip further down allows
  // none.
  EXPECT_TRUE(
      std::none_of(shown.begin(), shown.end(), [](char16_t c) { return (c < 0x20 && c != u'\n') || c == 0x7F; }));
  std::u16string tip;
  QueryAs<ILWFrame>(message.get())->GetToolTip(&tip);
  EXPECT_TRUE(std::none_of(tip.begin(), tip.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; }));
  // With 2,000 characters in both the nick and the text, a bar sized by its content would reach
  // past the window's right edge.
  RECT bar{}, window{};
  QueryAs<ILWFrame>(chat->news_bar())->GetRect(&bar);
  QueryAs<ILWFrame>(chat->window())->GetRect(&window);
  EXPECT_LE(bar.right, window.right) << "the long text does not widen the bar";
  ui::Screenshot(chat->window(), "chat_window_hostile_text");
  ASSERT_TRUE(ui::Click(message.get()));
  ui::Idle();
  EXPECT_TRUE(ui::TopWindow(ISkribInputWnd::kIid)) << "still a message like any other";
}

}  // namespace
