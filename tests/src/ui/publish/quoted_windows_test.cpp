// The windows that answer a message, opened through the input manager over messages
// of the local store and sent to the real server: rebroadcast, comment and reply.

#include <gtest/gtest.h>

#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "core/api/settings.h"
#include "core/roaming/api/roaming_items.h"
#include "data/api/data_center.h"
#include "net/api/report_events.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/rich_static.h"
#include "platform/services/host_value_service.h"
#include "platform/services/picture_viewer.h"
#include "server/store/database.h"
#include "server/store/message_tables.h"
#include "server/store/microblog_tables.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/msg_records.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/items/reader/api/msg_info_keys.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"
#include "ui/publish/api/msg_edit.h"

namespace {

using items_test::Msg;
using items_test::Rebroadcast;
using namespace std::chrono_literals;

// The SQL in the private-answer and empty-reply tests spells Bob's number out as 20002, so a new
// value for kBob has to go in there too.
constexpr DWORD kAmy = 20001, kBob = 20002;
// The click test searches an opened address for the digits 5001, which ties kOrigin to that text.
// Other tests add messages of their own as 5003 and from 6001 up, so those numbers must stay apart
// from these two.
constexpr UINT64 kOrigin = 5001, kRelay = 5002;

// One row of the server's messages table. Published() fills it by position, so the order of the
// fields has to match the order in its braces.
struct Sent {
  int type;
  std::u16string text;
  int64_t root, parent;
};

// Gives each test two messages, Amy's original and Bob's rebroadcast of it, known both to the
// client's store and to the server. A test opens a window through inputs, calls Opened() to take
// hold of it, works on its controls, and reads the outcome from the server's table with
// SendAndWait() or Published().
class QuotedWindowsTest : public ::testing::Test {
 protected:
  // Both sides need the messages: without the store's record no window opens, as the last test
  // shows, and without the server's row the answer is refused when it is sent.
  void SetUp() override {
    ui::EnsureApp();
    inputs = world.Service<ISkribInputMgr>();
    ASSERT_TRUE(inputs);
    origin = Msg(kOrigin, 100, kAmy, u"Amy", {{kRunPlain, u"look "}, {kRunFace, u"/smile"}, {kRunPlain, u" here"}});
    origin->Set(MsgInfoKey::kId, std::u16string(u"amy"));
    // The rebroadcast test relies on this value: with it the picture button shows and the video
    // button stays hidden. The media test overwrites it on the same record.
    origin->Set(Key<BYTE>{u"cContentType"}, BYTE{0x05});
    // The rebroadcast is built around the original, so origin has to exist first.
    relay = Rebroadcast(kRelay, 200, kBob, u"Bob", {{kRunPlain, u"so true "}, {kRunFace, u"/sad"}}, origin.get());
    // The chain names its writer by this id, not by the nick: Bob's part is quoted as "||@bob: so
    // true /sad".
    relay->Set(MsgInfoKey::kId, std::u16string(u"bob"));
    ComPtr<IMVDataCenterMgr> center;
    ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
    center->SetData(kStoreMsg, kOrigin, origin.get());
    center->SetData(kStoreMsg, kRelay, relay.get());
    // The server holds them as well: it keeps an answer only under a message it has.
    server::Database& db = world.server().db();
    // The server's text is the three runs of the client's record joined, with the face written as
    // its code: "look " + "/smile" + " here".
    ASSERT_EQ(server::AddMessage(db, {.id = kOrigin, .sender_uin = kAmy, .time = 100, .text = "look /smile here"}),
              kOrigin);
    // A direct rebroadcast of the original, so root and parent are the same message. Type 2 is
    // also what the tests expect of the rebroadcasts they send.
    ASSERT_EQ(server::AddMessage(db, {.id = kRelay,
                                      .sender_uin = kBob,
                                      .time = 200,
                                      .type = 2,
                                      .text = "so true /sad",
                                      .root_id = kOrigin,
                                      .parent_id = kOrigin}),
              kRelay);
  }
  // Some tests end with their window still open, such as the one about a comment on a rebroadcast,
  // which sends nothing. It is closed here while the world and its services still exist.
  void TearDown() override { inputs->ClearAllInputWin(); }

  // Call this after each opening. It looks up the topmost input window and the controls inside it;
  // until then window, edit and send still refer to the window opened before.
  void Opened() {
    window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
    ASSERT_TRUE(window);
    edit = QueryAs<ISkribMsgEdit>(ui::Find(window.get(), u"InputMsgEdit").get());
    send = ui::Find(window.get(), u"SendMsg");
    ASSERT_TRUE(edit && send);
  }
  // Gives the text in the form the server receives, with faces as codes such as /sad.
  // ui::ShownText gives what stands in the edit instead, where a face is one U+FFFC character and
  // a mention keeps the blank after it.
  std::u16string MsgText() {
    std::u16string text;
    edit->GetMsgText(&text, TRUE);
    return text;
  }
  // Starts from FALSE, so a call that writes nothing reads as disabled.
  bool SendEnabled() {
    BOOL enabled = FALSE;
    QueryAs<ILWFrame>(send.get())->IsEnabled(&enabled);
    return enabled != FALSE;
  }
  // Reads the whole table, the fixture's own two rows included, so tests compare counts before and
  // after instead of expecting a fixed number. Sorting by id puts the newest message last, as long
  // as new ids are higher than the ones given in SetUp.
  std::vector<Sent> Published() {
    std::vector<Sent> found;
    server::Statement rows =
        world.server().db().Prepare("SELECT type, text, root_id, parent_id FROM messages ORDER BY id");
    while (rows.Step()) {
      found.push_back({static_cast<int>(rows.ColumnInt(0)), rows.ColumnText(1).toStdU16String(), rows.ColumnInt(2),
                       rows.ColumnInt(3)});
    }
    return found;
  }
  // Sends and waits until the server keeps one more message.
  Sent SendAndWait() {
    // Counted before the click, so that a quick answer from the server cannot slip into the
    // starting number.
    const size_t before = Published().size();
    EXPECT_TRUE(ui::Click(send.get()));
    // EXPECT is used because GoogleTest's ASSERT macros work only in functions that return void.
    // The wait asks for exactly one more row, so a message stored twice in one go does not satisfy
    // it.
    EXPECT_TRUE(world.RunUntil([&] { return Published().size() == before + 1; }));
    auto all = Published();
    // If the wait ran out, the last row is an older message, so the wait's own failure is the one
    // to read first.
    return all.empty() ? Sent{} : all.back();
  }

  // Declared first and therefore destroyed last: the pointers below are released while the
  // services behind them are still there.
  support::TestWorld world;
  ComPtr<ISkribInputMgr> inputs;
  // The fixture keeps its own hold on the records, so a test can change origin or put it into the
  // store again.
  ComPtr<IMVData> origin, relay;
  ComPtr<ISkribInputWnd> window;
  ComPtr<ISkribMsgEdit> edit;
  ComPtr<ILWElement> send;
};

// What is quoted and what is answered differ here: the panel goes back to Amy's original, while
// the message sent hangs under Bob's rebroadcast.
TEST_F(QuotedWindowsTest, ARebroadcastOfARebroadcastQuotesTheOriginAndContinuesTheChain) {
  ASSERT_EQ(inputs->ReBroadcast(kRelay), S_OK);
  Opened();
  // The panel shows Amy's message; the edit starts with Bob's part of the chain, caret in front.
  EXPECT_TRUE(ui::FindByText(window.get(), u"Amy"));
  std::u16string quoted;
  QueryAs<ILWRichStatic>(ui::Find(window.get(), u"ReplyText").get())->GetText(&quoted);
  EXPECT_NE(quoted.find(u"look"), std::u16string::npos);
  EXPECT_TRUE(ui::IsShown(ui::Find(window.get(), u"ImagePlayBtn").get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"VideoPlayBtn").get()));
  EXPECT_EQ(MsgText(), u"||@bob: so true /sad");
  // The chain "||@bob: so true /sad" has one face. Had it been put in as plain text, the edit
  // would show the letters /sad and no U+FFFC at all.
  const std::u16string shown = ui::ShownText(edit.get());
  EXPECT_EQ(std::count(shown.begin(), shown.end(), u'\uFFFC'), 1) << "the chain's face is a face";
  EXPECT_TRUE(SendEnabled());
  // Qt's letter keys have the codes of the capitals, so 'm' is pressed as 0x4D, Qt::Key_M, with
  // "m" as its text; the blank stays 0x20, Qt::Key_Space. No caret is set first, so the words land
  // in front of the chain only if the window put the caret there.
  for (QChar c : QStringLiteral("me too ")) ASSERT_TRUE(ui::Key(edit.get(), c.toUpper().unicode(), {}, QString(c)));
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_rebroadcast").isEmpty());
  const Sent sent = SendAndWait();
  EXPECT_EQ(sent.type, 2);
  EXPECT_EQ(sent.text, u"me too ||@bob: so true /sad");
  // Root and parent both name the message that was passed on, not the original at the start of the
  // chain.
  EXPECT_EQ(sent.root, static_cast<int64_t>(kRelay));
  EXPECT_EQ(sent.parent, static_cast<int64_t>(kRelay));
}

TEST_F(QuotedWindowsTest, ARebroadcastWithAFixedTextCannotBeEditedAndSendsAtOnce) {
  ASSERT_EQ(inputs->ReBroadcastWithContent(kOrigin, u"fixed words"), S_OK);
  Opened();
  // Starts at the opposite of the expected answer, so the check passes only if the call really
  // writes TRUE.
  BOOL read_only = FALSE;
  edit->IsReadOnly(&read_only);
  EXPECT_TRUE(read_only);
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"InputTopic").get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"Face").get()));
  const Sent sent = SendAndWait();
  EXPECT_EQ(sent.type, 2);
  EXPECT_EQ(sent.text, u"fixed words");
  EXPECT_EQ(sent.root, static_cast<int64_t>(kOrigin));
}

// Passing a message on needs no words of one's own: the window sends at once and the server keeps it.
TEST_F(QuotedWindowsTest, ARebroadcastWithNothingTypedIsKept) {
  ASSERT_EQ(inputs->ReBroadcast(kOrigin), S_OK);
  Opened();
  // An original has no chain to continue, so the edit starts empty. An empty comment keeps Send
  // disabled, but an empty rebroadcast does not.
  EXPECT_EQ(MsgText(), u"");
  EXPECT_TRUE(SendEnabled());
  const Sent sent = SendAndWait();
  EXPECT_EQ(sent.type, 2);
  EXPECT_EQ(sent.text, u"");
  EXPECT_EQ(sent.root, static_cast<int64_t>(kOrigin));
  EXPECT_EQ(sent.parent, static_cast<int64_t>(kOrigin));
}

TEST_F(QuotedWindowsTest, ACommentIsType7OrARebroadcastWithTheRelayBoxTicked) {
  struct Case {
    bool tick;
    int type;
  };
  // The same steps run twice in a new window, and only the relay box differs: unticked the comment
  // is stored as type 7, ticked as type 2.
  for (const Case c : {Case{false, 7}, Case{true, 2}}) {
    ASSERT_EQ(inputs->Comment(kOrigin, FALSE, nullptr), S_OK);
    Opened();
    auto relay_box = QueryAs<ILWCheckButton>(ui::Find(window.get(), u"RelayCheckBtn").get());
    ASSERT_TRUE(relay_box);
    // Starts at TRUE so that an answer that was never written cannot pass for an unticked box.
    BOOL checked = TRUE;
    relay_box->GetCheck(&checked);
    EXPECT_FALSE(checked) << "not from the tips: unticked";
    EXPECT_FALSE(SendEnabled()) << "nothing written yet";
    EXPECT_TRUE(ui::IsShown(ui::Find(window.get(), u"ClearBtnDiable").get()));
    // Text that must not reach the server: the later check for "agreed" alone also proves that the
    // clear button left nothing behind.
    ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("wrong")));
    // The clear button takes the text back.
    ASSERT_TRUE(ui::IsShown(ui::Find(window.get(), u"ClearBtn").get()));
    ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"ClearBtn").get()));
    EXPECT_EQ(MsgText(), u"");
    // The two clear buttons take turns: ClearBtnDiable stands there while the edit is empty,
    // ClearBtn once there is text. The names have to be spelled as the window spells them.
    EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"ClearBtn").get()));
    EXPECT_TRUE(ui::IsShown(ui::Find(window.get(), u"ClearBtnDiable").get()));
    ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("agreed")));
    EXPECT_TRUE(SendEnabled());
    if (c.tick) {
      ASSERT_TRUE(ui::Click(relay_box.get()));
    } else {
      EXPECT_FALSE(ui::Screenshot(window.get(), "publish_comment").isEmpty());
    }
    const Sent sent = SendAndWait();
    EXPECT_EQ(sent.type, c.type);
    EXPECT_EQ(sent.text, u"agreed");
    EXPECT_EQ(sent.parent, static_cast<int64_t>(kOrigin));
    // Leaves no input window behind that Opened() could pick up in the next round.
    inputs->ClearAllInputWin();
  }
}

// The server keeps no answer to a message it does not have: the window says why and keeps the text for another try;
// the original's author deleted it, or it never reached the server.
TEST_F(QuotedWindowsTest, ACommentOnAMessageTheServerDoesNotHaveSaysWhyAndKeepsTheText) {
  constexpr UINT64 kNeverSent = 5003;
  ComPtr<IMVData> unsent = Msg(kNeverSent, 300, kAmy, u"Amy", {{kRunPlain, u"only here"}});
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  // Put into the client's store only, so the window opens as usual and the refusal comes when the
  // comment is sent.
  center->SetData(kStoreMsg, kNeverSent, unsent.get());
  // The reverse case: the server loses the message while the client's store still has it.
  ASSERT_TRUE(server::RemoveMessage(world.server().db(), kOrigin));
  const struct {
    UINT64 answered;
    std::u16string_view why;
    const char* picture;
  } cases[] = {
      {kOrigin, u"The original message has been deleted.", "publish_comment_original_deleted"},
      {kNeverSent, u"The message could not be sent.", nullptr},
  };
  for (const auto& c : cases) {
    // Adds the id of the answered message to each failure in this round, since both rounds run the
    // same lines.
    SCOPED_TRACE(c.answered);
    ASSERT_EQ(inputs->Comment(c.answered, FALSE, nullptr), S_OK);
    Opened();
    ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("agreed")));
    const size_t before = Published().size();
    ASSERT_TRUE(ui::Click(send.get()));
    // The tip does not exist until the refusal arrives, so the lookup may find nothing at first
    // and is repeated while the world runs.
    ASSERT_TRUE(world.RunUntil([&] {
      auto tip = ui::TopWindow(ILWPopupTip::kIid);
      return tip && ui::FindByText(tip.get(), c.why);
    }));
    // Only the first case has a picture name; for the null one the screenshots are skipped.
    if (c.picture) {
      EXPECT_FALSE(ui::Screenshot(window.get(), c.picture).isEmpty());
      EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWPopupTip::kIid).get(), QString(c.picture) + "_tip").isEmpty());
    }
    // This count means something only after the tip has come. Right after the click it would be
    // unchanged for a comment that was accepted too.
    EXPECT_EQ(Published().size(), before);
    EXPECT_EQ(MsgText(), u"agreed");
    // Starts at TRUE, so the window counts as open only if the call says so.
    BOOL closed = TRUE;
    window->IsClosed(&closed);
    EXPECT_FALSE(closed);
    inputs->ClearAllInputWin();
  }
}

// A null element or a failed call counts as not focused, so the Tab loops below can use the result
// as it is.
bool Focused(IUnknown* element) {
  BOOL has = FALSE;
  return element && SUCCEEDED(QueryAs<ILWControl>(element)->HasFocus(&has)) && has;
}

// The comment window with the keyboard alone: what is typed goes to the edit, Tab leaves it for the relay box and
// the buttons, Space ticks the box and presses Send.
TEST_F(QuotedWindowsTest, TheCommentWindowIsWrittenTickedAndSentWithTheKeyboardAlone) {
  ASSERT_EQ(inputs->Comment(kOrigin, FALSE, nullptr), S_OK);
  Opened();
  // The keys go to the window, not to the edit, so the text arrives only if the edit has the focus
  // from the start. The key code is the distance from 'a' added to Qt::Key_A: 'g' gives Qt::Key_A
  // + 6.
  for (QChar c : QStringLiteral("agreed")) ui::Key(window.get(), Qt::Key_A + (c.unicode() - 'a'), {}, QString(c));
  EXPECT_EQ(MsgText(), u"agreed") << "the caret waits in the edit";
  auto relay_box = ui::Find(window.get(), u"RelayCheckBtn");
  ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Tab));
  // A letter typed now must not reach the edit, which shows that Tab moved the focus and did not
  // add a character.
  ui::Key(window.get(), Qt::Key_X, {}, "x");
  EXPECT_EQ(MsgText(), u"agreed") << "Tab left the edit";
  // The focus is checked before each press, and twenty presses are the limit, so a box that Tab
  // cannot reach ends in the failure below and not in an endless loop.
  for (int tabs = 0; !Focused(relay_box.get()) && tabs < 20; ++tabs) ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Tab));
  ASSERT_TRUE(Focused(relay_box.get())) << "Tab reaches the relay box";
  ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Space, {}, " "));
  BOOL checked = FALSE;
  QueryAs<ILWCheckButton>(relay_box.get())->GetCheck(&checked);
  EXPECT_TRUE(checked);
  for (int tabs = 0; !Focused(send.get()) && tabs < 20; ++tabs) ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Tab));
  ASSERT_TRUE(Focused(send.get())) << "and Send";
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_comment_keys").isEmpty());
  // SendAndWait() clicks with the mouse, so its count and wait are repeated here around the Space
  // key.
  const size_t before = Published().size();
  ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Space, {}, " "));
  ASSERT_TRUE(world.RunUntil([&] { return Published().size() == before + 1; }));
  EXPECT_EQ(Published().back().type, 2) << "a rebroadcast, the box ticked";
  EXPECT_EQ(Published().back().text, u"agreed");
}

TEST_F(QuotedWindowsTest, ACommentOnARebroadcastWaitsForWordsOfItsOwnOrTheRelayBox) {
  // The TRUE is what marks the comment as coming from the tips; it makes the relay box start
  // ticked, where the comments opened with FALSE start unticked.
  ASSERT_EQ(inputs->Comment(kRelay, TRUE, nullptr), S_OK);
  Opened();
  EXPECT_EQ(MsgText(), u"||@bob: so true /sad");
  auto relay_box = QueryAs<ILWCheckButton>(ui::Find(window.get(), u"RelayCheckBtn").get());
  BOOL checked = FALSE;
  relay_box->GetCheck(&checked);
  EXPECT_TRUE(checked) << "from the tips: ticked";
  EXPECT_TRUE(SendEnabled());
  // Without the tick this is a plain comment, and the quoted chain does not count as its text.
  // Ticked, the same text could go out as a rebroadcast; a single letter of the user's own is
  // enough again.
  ASSERT_TRUE(ui::Click(relay_box.get()));
  EXPECT_FALSE(SendEnabled()) << "the chain alone is not a comment";
  ASSERT_TRUE(ui::Key(edit.get(), 'X', {}, QStringLiteral("x")));
  EXPECT_TRUE(SendEnabled());
}

TEST_F(QuotedWindowsTest, AReplyIsType4UnderTheMessageAndShowsItsNickInTheTitle) {
  ASSERT_EQ(inputs->Reply(kRelay), S_OK);
  Opened();
  // The panel shows the rebroadcast itself, without the media of its origin.
  EXPECT_TRUE(ui::FindByText(window.get(), u"Reply to Bob"));
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"ImagePlayBtn").get()));
  EXPECT_EQ(MsgText(), u"") << "a reply continues no chain";
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"RelayCheckBtn").get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"ClearBtn").get())) << "a reply has no clear button";
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"ClearBtnDiable").get()));
  EXPECT_FALSE(SendEnabled());
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("thanks")));
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_reply").isEmpty());
  const Sent sent = SendAndWait();
  EXPECT_EQ(sent.type, 4);
  EXPECT_EQ(sent.text, u"thanks");
  // The reply hangs under Bob's rebroadcast, the message it was opened on, and not under Amy's
  // original.
  EXPECT_EQ(sent.root, static_cast<int64_t>(kRelay));
}

TEST_F(QuotedWindowsTest, APrivateAnswerGoesToTheSenderUnlessTheServerRefusesIt) {
  constexpr UINT64 kPrivate = 6001;
  // Sets up rows on the server directly, since accounts and limits have no helper in the fixture.
  auto exec = [&](const char* sql) { ASSERT_TRUE(world.server().db().Exec(sql)); };
  exec("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (20002, 'bob', 'Bob')");
  // The limit has a direction: 10001 is the sender it holds back and Bob, 20002, the receiver.
  exec("INSERT INTO private_limits (sender_uin, receiver_uin, flag) VALUES (10001, 20002, 3)");
  ComPtr<IMVData> asked = Msg(kPrivate, 300, kBob, u"Bob", {{kRunPlain, u"psst, see "}, {kRunUrl, u"http://x.y"}}, 3);
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  // Only the client's store gets this message. The private answer is kept even so, while a comment
  // on a message the server lacks is refused.
  center->SetData(kStoreMsg, kPrivate, asked.get());

  // Flag 3: the result area says why, and nothing can be sent.
  ASSERT_EQ(inputs->PrivateWnd(kPrivate, nullptr), S_OK);
  Opened();
  auto result = ui::Find(window.get(), u"ResultInfo");
  const std::u16string why = u"Only followers of yours can receive your private messages.";
  // The reason is not expected at once: the world runs until the result area shows it.
  ASSERT_TRUE(world.RunUntil([&] { return ui::ShownText(result.get()) == why; }));
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"ImagePlayBtn").get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"AtUser").get())) << "no mentions in a private message";
  EXPECT_TRUE(ui::IsShown(ui::Find(window.get(), u"Face").get()));
  // Typing would normally bring up the counter in the same area; the reason has to stay, and the
  // text must not enable Send.
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hello")));
  EXPECT_EQ(ui::ShownText(result.get()), why);
  EXPECT_FALSE(SendEnabled());
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_private_refused").isEmpty());
  const size_t before = Published().size();
  // Ctrl+Return is a way to send that does not go through the disabled button, so it is tried
  // separately.
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return, Qt::ControlModifier));
  // Nothing is expected to happen, so there is no change to wait for. Pending work is run to its
  // end first, or a message still on its way would be missed by the count.
  world.Settle();
  EXPECT_EQ(Published().size(), before);
  inputs->ClearAllInputWin();

  // Flag 0: the counter stays and the answer goes to the sender as type 3.
  exec("DELETE FROM private_limits");
  ASSERT_EQ(inputs->PrivateWnd(kPrivate, nullptr), S_OK);
  Opened();
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hello")));
  // Lets a late answer about the limit come in before the area is read, so the number seen is the
  // one that stays.
  world.Settle();
  EXPECT_EQ(ui::ShownText(ui::Find(window.get(), u"ResultInfo").get()), u"137");
  const Sent sent = SendAndWait();
  EXPECT_EQ(sent.type, 3);
  EXPECT_EQ(sent.text, u"hello");
  // Sent has no receiver, so it is read here; the descending order makes the first row the message
  // just sent.
  server::Statement receiver = world.server().db().Prepare("SELECT receiver_uin FROM messages ORDER BY id DESC");
  ASSERT_TRUE(receiver.Step());
  EXPECT_EQ(receiver.ColumnInt(0), static_cast<int64_t>(kBob));
}

TEST_F(QuotedWindowsTest, AnEmptyReplyAddressesTheUserAndGoesOutAsABroadcast) {
  // The user's account is not known here yet: the manager looks it up first.
  ASSERT_TRUE(
      world.server().db().Exec("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (20002, 'bob', 'Bob')"));
  ASSERT_EQ(inputs->EmptyReply(kBob), S_OK);
  // EmptyReply returns before there is a window, because the account lookup has to finish first.
  // Opened() does not wait, so it may be called only after this.
  ASSERT_TRUE(world.RunUntil([&] { return static_cast<bool>(ui::TopWindow(ISkribInputWnd::kIid)); }));
  Opened();
  EXPECT_TRUE(ui::FindByText(window.get(), u"Reply to Bob"));
  // The sent form drops the blank at the end, while the edit keeps it so that typing can go on.
  // Once "h" follows, the blank is inside the text and both forms are "@bob h".
  EXPECT_EQ(MsgText(), u"@bob");
  EXPECT_EQ(ui::ShownText(edit.get()), u"@bob ");
  EXPECT_TRUE(SendEnabled()) << "the starting text may go out as it stands";
  ASSERT_TRUE(ui::Key(edit.get(), 'H', {}, QStringLiteral("h")));
  EXPECT_EQ(ui::ShownText(edit.get()), u"@bob h") << "the caret stood after the blank";
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_empty_reply").isEmpty());
  const Sent sent = SendAndWait();
  // The user is addressed but no message is answered, so it is stored as type 1 and not as a
  // reply's type 4.
  EXPECT_EQ(sent.type, 1);
  EXPECT_EQ(sent.text, u"@bob h");
}

TEST_F(QuotedWindowsTest, TheMediaLabelsOfTheQuotedMessageShowItsPictureAndPlayItsVideoAndMusic) {
  // Builds a list with a single record of text fields, the shape in which the picture, video and
  // music lists are set on the message below.
  auto entry = [](std::initializer_list<std::pair<const char16_t*, const char16_t*>> fields) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    for (const auto& [key, value] : fields) record->SetAs(key, std::u16string(value));
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    list->Append(record);
    return list;
  };
  origin->Set(Key<BYTE>{u"cContentType"}, BYTE{0x1D});
  origin->Set(MsgInfoKey::kPicUrls, entry({{u"strPicUrl", u"http://pic.example/1.jpg"}}));
  origin->Set(MsgInfoKey::kVideoUrls, entry({{u"strTitle", u"Clip"},
                                             {u"strPlayerUrl", u"http://video.example/page"},
                                             {u"strRealUrl", u"http://video.example/clip.mp4"}}));
  origin->Set(MsgInfoKey::kMusicUrls, entry({{u"strShortUrl", u"http://url.example/song"}}));
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  // Put into the store again after the changes and before the window opens over it.
  center->SetData(kStoreMsg, kOrigin, origin.get());
  // Music on the web: the switch is set before the window opens, since turning it off closes the windows.
  DWORD on = FALSE;
  ASSERT_EQ(world.Service<IHostValueService>()->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &on), S_OK);
  ASSERT_EQ(inputs->Comment(kOrigin, FALSE, nullptr), S_OK);
  Opened();
  for (const char16_t* button : {u"ImagePlayBtn", u"VideoPlayBtn", u"MusicPlayBtn"})
    EXPECT_TRUE(ui::IsShown(ui::Find(window.get(), button).get())) << QString::fromStdU16String(button).toStdString();
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_comment_media").isEmpty());
  // Over the quoted text the tip tells where a click leads.
  auto quoted = ui::Find(window.get(), u"ReplyText");
  // The point lies a little inside the panel, on the text itself; the click test uses the same
  // one.
  ASSERT_TRUE(ui::Hover(quoted.get(), QPoint(4, 8)));
  std::u16string tip;
  QueryAs<ILWFrame>(quoted.get())->GetToolTip(&tip);
  EXPECT_EQ(tip, u"Open the message and its replies");

  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"ImagePlayStatic").get()));
  ComPtr<IHostPictureViewerWindow> viewer;
  ASSERT_EQ(world.Service<IHostPictureViewer>()->GetWindow(viewer.Put()), S_OK);
  // Starts at 0, which is no message of this test, so the viewer has to report the id itself.
  UINT64 shown = 0;
  viewer->GetShown(nullptr, &shown, nullptr);
  EXPECT_EQ(shown, kOrigin);
  viewer->Close();

  // Emptied so that the count of two further down covers just the video and the music.
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"VideoPlayStatic").get()));
  ASSERT_FALSE(world.opened_urls().empty());
  // The video has two addresses; the one in strRealUrl is opened, not the page in strPlayerUrl.
  EXPECT_EQ(world.opened_urls().back().url, u"http://video.example/clip.mp4");
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"MusicPlayStatic").get()));
  EXPECT_EQ(world.opened_urls().back().url, u"http://url.example/song");
  EXPECT_EQ(world.opened_urls().size(), 2u);

  // A press on a button beside its label plays too: its top row counts, its edge columns do not.
  world.ClearOpenedUrls();
  auto video = ui::Find(window.get(), u"VideoPlayBtn");
  // The miss comes first, while the list is empty, so the one address found after the next click
  // can only come from that click.
  ASSERT_TRUE(ui::Click(video.get(), QPoint(0, 8)));
  EXPECT_TRUE(world.opened_urls().empty()) << "the left edge is outside";
  ASSERT_TRUE(ui::Click(video.get(), QPoint(8, 0)));
  ASSERT_EQ(world.opened_urls().size(), 1u) << "the top edge is inside";
  EXPECT_EQ(world.opened_urls().back().url, u"http://video.example/clip.mp4");
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"MusicPlayBtn").get()));
  EXPECT_EQ(world.opened_urls().back().url, u"http://url.example/song");
  EXPECT_EQ(world.opened_urls().size(), 2u);

  // Inside the client the music goes to the client's player instead of a web page.
  inputs->ClearAllInputWin();
  on = TRUE;
  ASSERT_EQ(world.Service<IHostValueService>()->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &on), S_OK);
  ASSERT_EQ(inputs->Comment(kOrigin, FALSE, nullptr), S_OK);
  Opened();
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"MusicPlayStatic").get()));
  // The list was not emptied since the part above, so it still has its two addresses; a third
  // would mean that the music went to a web page.
  EXPECT_EQ(world.opened_urls().size(), 2u);
  // The player is observed through its log line, so this text has to match the logged one
  // character for character.
  EXPECT_NE(world.LogText().find("timeline上触发播放"), std::string::npos);
}

TEST_F(QuotedWindowsTest, AClickOnTheQuotedTextOpensTheMessageInTheClientOrOnTheWeb) {
  // Collects the pages the client is asked to show. It listens for as long as the object lives,
  // and opened is declared before the subscription so that the list exists when the first event
  // comes.
  class PageEar final : public com::Object<ISkribPageEvt> {
   public:
    HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL, IMVData*) override {
      opened.push_back(static_cast<DWORD>(page));
      return S_OK;
    }
    std::vector<DWORD> opened;

   private:
    Subscription listening_ = Listen<ISkribPageEvt>(this);
  };
  constexpr DWORD kAggregatePage = 6;
  enum Window { kReply, kComment, kRebroadcast };
  struct Case {
    Window window;
    BOOL web_pages;   // the user's choice of web pages for the client's own
    DWORD in_client;  // the host's switch for the client's pages
    // The expected outcome. For a reply it equals in_client; for the other two the user must also
    // not have chosen web pages. With both settings TRUE a reply opens in the client and a comment
    // on the web.
    bool in_the_client;
  };
  // The reply window looks at the host's switch alone; the others also at the user's choice.
  const Case cases[] = {
      {kReply, FALSE, TRUE, true},       {kReply, TRUE, TRUE, true},        {kReply, FALSE, FALSE, false},
      {kComment, FALSE, TRUE, true},     {kComment, TRUE, TRUE, false},     {kComment, FALSE, FALSE, false},
      {kRebroadcast, FALSE, TRUE, true}, {kRebroadcast, TRUE, TRUE, false},
  };
  for (const Case& c : cases) {
    const std::string name =
        std::to_string(c.window) + " " + std::to_string(c.web_pages) + " " + std::to_string(c.in_client);
    // Both settings outlast a round, so each round sets both, whatever the one before left.
    SKCommon::API::SetSettingBool(u"bWebShow", c.web_pages);
    // Set before the window opens, since turning the switch off closes the windows.
    DWORD in_client = c.in_client;
    ASSERT_TRUE(
        SUCCEEDED(world.Service<IHostValueService>()->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &in_client)));
    const HRESULT opened = c.window == kReply     ? inputs->Reply(kOrigin)
                           : c.window == kComment ? inputs->Comment(kOrigin, FALSE, nullptr)
                                                  : inputs->ReBroadcast(kOrigin);
    ASSERT_EQ(opened, S_OK) << name;
    Opened();
    // Made after the window is open, and the addresses are emptied after that too, so only the
    // click itself is recorded.
    auto pages = com::Make<PageEar>();
    world.ClearOpenedUrls();
    ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"ReplyText").get(), QPoint(4, 8))) << name;
    if (c.in_the_client) {
      // Comparing the whole list also rules out a second event from the same click.
      EXPECT_EQ(pages->opened, std::vector<DWORD>{kAggregatePage}) << name;
      EXPECT_TRUE(world.opened_urls().empty()) << name;
    } else {
      EXPECT_TRUE(pages->opened.empty()) << name;
      ASSERT_EQ(world.opened_urls().size(), 1u) << name;
      // Only the id of the message is looked for, so the rest of the address may change without
      // breaking the test.
      EXPECT_NE(world.opened_urls().back().url.find(u"5001"), std::u16string::npos) << name;
    }
    inputs->ClearAllInputWin();
    // A window lets go of its message when it closes, and the store forgets what nobody holds.
    ComPtr<IMVDataCenterMgr> center;
    ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
    center->SetData(kStoreMsg, kOrigin, origin.get());
  }
}

TEST_F(QuotedWindowsTest, AReplysTitleCutsALongNickToTheRoomItTakesNotToACountOfCharacters) {
  struct Case {
    std::u16string nick;
    bool cut;
  } cases[] = {
      {u"iiiiiiiiiiiiiiiiiiii", false},  // twenty narrow letters fit
      {u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true},
  };
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  // Raised before use, so the two messages get 6001 and 6002 and do not replace each other in the
  // store.
  UINT64 id = 6000;
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.nick).toStdString());
    ComPtr<IMVData> msg = Msg(++id, 300, kAmy, c.nick, {{kRunPlain, u"hello"}});
    center->SetData(kStoreMsg, id, msg.get());
    ASSERT_EQ(inputs->Reply(id), S_OK);
    Opened();
    const std::u16string title = ui::ShownText(ui::Find(window.get(), u"TitleText").get());
    // A title that fits must stand there whole; a cut one must end in dots and be shorter than the
    // full text. Where exactly it is cut depends on the width of the letters, so no length is
    // fixed here.
    if (!c.cut) {
      EXPECT_EQ(title, u"Reply to " + c.nick);
    } else {
      // Stops before the next line for a shorter title: size() - 3 is unsigned and would wrap
      // round to a huge position, at which substr throws.
      ASSERT_GT(title.size(), 3u);
      EXPECT_EQ(title.substr(title.size() - 3), u"...");
      EXPECT_LT(title.size(), (u"Reply to " + c.nick).size());
      EXPECT_FALSE(ui::Screenshot(window.get(), "publish_reply_long_nick").isEmpty());
    }
    inputs->ClearAllInputWin();
  }
}

TEST_F(QuotedWindowsTest, TheBroadcastAndTheDialogueWindowsCountTheirPages) {
  struct CPages final : com::Object<ISkribPageReportEvt> {
    HRESULT ReportInfo(DWORD page_type) override {
      types.push_back(page_type);
      return S_OK;
    }
    std::vector<DWORD> types;
    Subscription listening = Listen<ISkribPageReportEvt>(this);
  };
  // Made before the windows, unlike the listener in the click test, because here the events sent
  // on opening are the ones to count.
  auto pages = com::Make<CPages>();
  ASSERT_EQ(inputs->Broadcast(nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(inputs->Reply(kOrigin), S_OK);
  ASSERT_EQ(inputs->Comment(kOrigin, FALSE, nullptr), S_OK);
  // The three openings must give page 34 once and page 36 once, so the comment, opened last, must
  // not add to either.
  EXPECT_EQ(std::count(pages->types.begin(), pages->types.end(), 34u), 1);
  EXPECT_EQ(std::count(pages->types.begin(), pages->types.end(), 36u), 1) << "a comment counts no page";
}

TEST_F(QuotedWindowsTest, AMessageMissingFromTheStoreOpensNoWindow) {
  // No message was stored under 999. The call itself reports the failure, so the test need not run
  // the world before it checks that no window came up.
  EXPECT_EQ(inputs->Reply(999), E_FAIL);
  EXPECT_FALSE(ui::TopWindow(ISkribInputWnd::kIid));
}

}  // namespace
