// The message edit inside a broadcast window, typed into with real keys: faces from
// their typed codes, the counter and the 640 limit, @-name candidates, topics, the
// send keys of both send modes and the context menu.

#include "ui/publish/api/msg_edit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <functional>
#include <tuple>

#include "core/api/core.h"
#include "core/api/singleton.h"
#include "core/text/api/text_parser.h"
#include "platform/corekit/link_rules.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/text.h"
#include "platform/services/control_bits.h"
#include "platform/services/host_value_service.h"
#include "platform/services/idol_list.h"
#include "platform/services/user_record_service.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"
#include "ui/publish/api/sys_face.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/chat_window.h"

namespace {

// The host option that holds the send mode. As the tests below show, 0 sends with Ctrl+Enter and 1
// sends with Enter.
constexpr DWORD kSendModeOption = 17;
// Unicode's object replacement character. The shown text holds one of these for each face, so
// counting them counts the faces.
constexpr char16_t kFace = u'\uFFFC';
constexpr DWORD kCtrlBitAllIdols = 113;

class CHeard final : public com::Object<IMVCallbackKey> {
 public:
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData*) override {
    // Tests wait until this list has an entry; the value itself is not looked at, so an error
    // result ends the wait as well.
    results.push_back(result);
    return S_OK;
  }
  std::vector<LONG> results;
};

// Runs `step` on the open menu once it shows, then closes the menu with Escape.
void WhenMenuShows(std::function<void(ILWMenu*)> step) {
  // The step is captured by value because it runs after this function has returned.
  ui::Later([step] {
    auto menu = QueryAs<ILWMenu>(ui::TopWindow(ILWMenu::kIid).get());
    // No menu yet: the step is queued again and looks once more later. Call this before the click
    // that opens the menu, since the click may not return while the menu is up.
    if (!menu) return WhenMenuShows(step);
    // The smart pointer keeps the menu object alive even if the step chooses an item and the menu
    // closes by that.
    step(menu.get());
    ui::Key(menu.get(), Qt::Key_Escape);
  });
}

class MsgEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    inputs = world.Service<ISkribInputMgr>();
    ASSERT_TRUE(inputs);
    Open();
  }
  // Runs after a failed test too, and while the world still exists, so no window is left open when
  // the world is taken down.
  void TearDown() override { inputs->ClearAllInputWin(); }

  // Opens a new broadcast window and points window and edit at it. Tests call it again for a
  // second window; whoever still needs the first has to keep a pointer to it.
  void Open() {
    ASSERT_EQ(inputs->Broadcast(nullptr, nullptr, nullptr), S_OK);
    window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
    ASSERT_TRUE(window);
    edit = QueryAs<ISkribMsgEdit>(ui::Find(window.get(), u"InputMsgEdit").get());
    ASSERT_TRUE(edit);
  }
  // Gives the text as it would be sent, with faces written as codes. Normalising also trims the
  // ends and collapses blanks inside topics; FALSE leaves the blanks as typed.
  std::u16string MsgText(BOOL normalise = TRUE) {
    std::u16string text;
    edit->GetMsgText(&text, normalise);
    return text;
  }
  std::u16string Shown() { return ui::ShownText(edit.get()); }
  // Types at the caret, without the click that ui::Type starts with.
  void Keys(const QString& text) {
    // Qt's key codes for letters are those of the capitals, so the code is taken from the
    // upper-case form while the string carries the character really typed: 'a' goes out as key
    // 0x41 with the text "a".
    for (QChar c : text) ASSERT_TRUE(ui::Key(edit.get(), c.toUpper().unicode(), Qt::NoModifier, QString(c)));
  }
  std::u16string Counter() { return ui::ShownText(ui::Find(window.get(), u"ResultInfo").get()); }
  void SetSendMode(DWORD mode) { world.Service<IHostValueService>()->SetValue(kSendModeOption, 0, &mode); }
  size_t Published() {
    // Counts rows in the server's own database, so a message counts once it has arrived there and
    // not when the window says it was sent.
    server::Statement rows = world.server().db().Prepare("SELECT COUNT(*) FROM messages");
    return rows.Step() ? static_cast<size_t>(rows.ColumnInt(0)) : 0;
  }

  // Declared first and therefore destroyed last: the interface pointers below let go of their
  // objects before the world goes.
  support::TestWorld world;
  ComPtr<ISkribInputMgr> inputs;
  ComPtr<ISkribInputWnd> window;
  ComPtr<ISkribMsgEdit> edit;
};

TEST_F(MsgEditTest, TypedFaceFormsBecomeFacesAndGoOutAsTheirCodes) {
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi /smile and :) see http://a.b/sad")));
  const std::u16string shown = Shown();
  // Two faces come from /smile and from the colon form. The /sad inside the address makes no third
  // one.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), kFace), 2) << "the code at the end of a web address stays text";
  EXPECT_NE(shown.find(u"http://a.b/sad"), std::u16string::npos);
  // Both typed forms stand for the same face, so both go out as the one code /smile.
  EXPECT_EQ(MsgText(), u"hi /smile and /smile see http://a.b/sad");
  // The caret follows the face made last, so typing goes on after it.
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("!")));
  EXPECT_EQ(MsgText().back(), u'!');
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_edit_faces").isEmpty());

  // Switched off through the context menu, a typed code stays text, here and in the
  // host's chat windows, which are told to read the switch again.
  zimo::ChatWindows chats(world.host().core());
  zimo::ChatWindow* chat = chats.Open(20002, u"Bob");
  ASSERT_TRUE(chat);
  auto type_chat = [&](const QString& text) {
    EXPECT_TRUE(ui::Type(chat->input(), text));
    return ui::ShownText(chat->input());
  };
  EXPECT_EQ(type_chat(QStringLiteral("/smile")), std::u16string(1, kFace)) << "on while the window opened";
  // Registered before the right click, because the menu has to be answered while it is open.
  WhenMenuShows([](ILWMenu*) { EXPECT_TRUE(ui::ChooseMenuItem(u"61738")); });  // the face-shortcut item, 0xF12A
  ASSERT_TRUE(ui::RightClick(edit.get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral(" /sad")));
  EXPECT_EQ(Shown().substr(Shown().size() - 5), u" /sad");
  // The face made earlier stays a face; the switch affects just what is typed after it.
  EXPECT_EQ(type_chat(QStringLiteral(" /sad")), kFace + std::u16string(u" /sad"));
  EXPECT_NE(world.LogText().find("typed faces stay text"), std::string::npos);

  // Switched on again: the chat window turns what it is typed into faces once more.
  WhenMenuShows([](ILWMenu*) { EXPECT_TRUE(ui::ChooseMenuItem(u"61738")); });
  ASSERT_TRUE(ui::RightClick(edit.get()));
  // Three faces, not two: the /sad typed while the switch was off turns into a face as well,
  // because the chat window looks at its whole text again.
  EXPECT_EQ(type_chat(QStringLiteral(" /smile")), (std::u16string{kFace, u' ', kFace, u' ', kFace}));
  chats.CloseAll();
}

TEST_F(MsgEditTest, AnAddressOfEverySchemeTheParserLinksIsTypedAsItStands) {
  // The face list would open at the address's slashes and a blank would pick a face; "/a" is a face's code.
  const QString typed = QStringLiteral("see https://example.org/ and https://example.org/news/today ok");
  ASSERT_TRUE(ui::Type(edit.get(), typed));
  EXPECT_EQ(MsgText(), typed.toStdU16String());
  EXPECT_EQ(Shown(), typed.toStdU16String());
  for (std::u16string_view scheme : LinkRules::kSchemes) {
    SCOPED_TRACE(std::string(scheme.begin(), scheme.end()));
    // A new window for every scheme, so that no text or open list from the round before takes
    // part.
    inputs->ClearAllInputWin();
    Open();
    const QString address = QStringLiteral("x ") + QString::fromUtf16(scheme.data(), scheme.size()).toUpper() +
                            QStringLiteral("example.org/a b");
    ASSERT_TRUE(ui::Type(edit.get(), address));
    EXPECT_EQ(MsgText(), address.toStdU16String());
  }
}

TEST_F(MsgEditTest, ASlashOpensTheFaceListAndEnterPicksTheFaceForWhatWasTyped) {
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi /l")));
  auto list = ui::WindowShowing(u"/laugh");
  ASSERT_TRUE(list);
  EXPECT_TRUE(ui::FindByText(list.get(), u"/love"));
  EXPECT_FALSE(ui::FindByText(list.get(), u"/smile")) << "only the codes that start with what was typed";
  // Sent as bare keys, because ui::Type would click into the edit first. With "/lo" typed, /laugh
  // no longer fits and /love does.
  Keys(QStringLiteral("o"));
  EXPECT_FALSE(ui::FindByText(list.get(), u"/laugh"));
  EXPECT_FALSE(ui::Screenshot(list.get(), "publish_face_popup").isEmpty());
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  // Starts as the opposite of what is expected, so a call that writes nothing makes the check
  // fail.
  BOOL visible = TRUE;
  list->IsWindowVisible(&visible);
  EXPECT_FALSE(visible);
  EXPECT_EQ(MsgText(), u"hi /love");
  EXPECT_EQ(Shown(), std::u16string(u"hi ") + kFace);
  EXPECT_EQ(Published(), 0u) << "Enter picked the face and sent nothing";
}

TEST_F(MsgEditTest, AFaceBetweenTheSlashAndTheCaretKeepsTheFaceListsChoiceOut) {
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi /l")));
  auto list = ui::WindowShowing(u"/laugh");
  ASSERT_TRUE(list);
  // While the list is open a face comes in at the caret from the face button.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Face").get()));
  auto picker = ui::WindowWith(u"1");
  ASSERT_TRUE(picker);
  // The picker's entries are named by face index; number 1 is the face with the code /laugh.
  ASSERT_TRUE(ui::Click(ui::Find(picker.get(), u"1").get()));
  const std::u16string before = std::u16string(u"hi /l") + kFace;
  ASSERT_EQ(Shown(), before);
  BOOL visible = FALSE;
  list->IsWindowVisible(&visible);
  // The list has to be open still at this point, otherwise Enter would say nothing about what the
  // list does with its choice.
  ASSERT_TRUE(visible);
  // The stretch from the slash to the caret now holds a face, so it is no longer a typed code, and
  // the list must not put its choice in its place.
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  EXPECT_EQ(Shown(), before) << "the list's choice would have replaced a face";
}

TEST_F(MsgEditTest, TheFaceButtonPicksAFaceAndTheMentionButtonAnIdol) {
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("see http://example.com")));
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Face").get()));
  auto picker = ui::WindowWith(u"1");
  ASSERT_TRUE(picker);
  EXPECT_FALSE(ui::Screenshot(picker.get(), "publish_face_picker").isEmpty());
  ASSERT_TRUE(ui::Click(ui::Find(picker.get(), u"1").get()));
  // The button adds the blank by itself, because the text before the caret ends in an address and
  // a code written straight after it would read as part of that address.
  EXPECT_EQ(MsgText(), u"see http://example.com /laugh") << "a blank keeps the face out of the address";
  BOOL pushed = TRUE;
  QueryAs<ILWButton>(ui::Find(window.get(), u"Face").get())->GetPushed(&pushed);
  EXPECT_FALSE(pushed);

  server::Statement add =
      world.server().db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
  add.Bind(1, 20002).Bind(2, QStringLiteral("bob")).Bind(3, QStringLiteral("Bob"));
  ASSERT_TRUE(add.Run());
  auto uins = Util::Data::CreateMVArray();
  uins->Append(DWORD{20002});
  // The mention list offers idols, so Bob is made one first. His account details are fetched next,
  // since the entry shows both nick and account.
  ASSERT_EQ(Util::Core::GetSingleton<IIdolList>()->SetIdols(uins.get()), S_OK);
  auto heard = com::Make<CHeard>();
  ASSERT_GE(world.Service<IUserRecordService>()->FetchAccountInfo(uins.get(), heard.get(), nullptr, nullptr), 0);
  // The details arrive by callback some time after the call; clicking the button earlier could
  // open a list that does not know Bob's name yet.
  ASSERT_TRUE(world.RunUntil([&] { return !heard->results.empty(); }));
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"AtUser").get()));
  auto list = ui::WindowShowing(u"Bob(@bob)");
  ASSERT_TRUE(list);
  ASSERT_TRUE(ui::Click(ui::FindByText(list.get(), u"Bob(@bob)").get()));
  // No blank follows here although the edit shows one after @bob: MsgText trims the end by
  // default.
  EXPECT_EQ(MsgText(), u"see http://example.com /laugh@bob");
  EXPECT_EQ(Shown().substr(Shown().size() - 5), u"@bob ");
  QueryAs<ILWButton>(ui::Find(window.get(), u"AtUser").get())->GetPushed(&pushed);
  EXPECT_FALSE(pushed);
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_edit_aids").isEmpty());
}

TEST_F(MsgEditTest, TheCounterCountsHalvesForAsciiAndTheEditStopsAt640) {
  // counted is the length the edit reports, kept the number of text units left in it. The two
  // differ because ASCII counts half and an address has a fixed price.
  struct Case {
    const char* what;
    QString typed;
    LONG counted;
    size_t kept;
  };
  // 1281 letters are cut to 1280, which count 640. In the last row "x " makes 1 and the address
  // 11, so 12 in all, while all 44 units stay.
  const Case cases[] = {
      {"141 CJK", QString(141, QChar(0x4E2D)), 141, 141},
      {"641 CJK are cut back", QString(641, QChar(0x4E2D)), 640, 640},
      {"1281 ASCII are cut back", QString(1281, QChar('a')), 640, 1280},
      {"a web address counts 11", QStringLiteral("x http://example.com/a/very/long/path/indeed"), 12, 44},
  };
  for (const Case& c : cases) {
    // Emptied before every case, as the limit applies to the whole text and not to what was typed
    // last.
    edit->Clear();
    ASSERT_TRUE(ui::Type(edit.get(), c.typed)) << c.what;
    LONG counted = 0;
    edit->GetMsgLength(&counted, FALSE);
    EXPECT_EQ(counted, c.counted) << c.what;
    EXPECT_EQ(Shown().size(), c.kept) << c.what;
  }
  edit->Clear();
  ASSERT_TRUE(ui::Type(edit.get(), QString(141, QChar(0x4E2D))));
  // The counter shows what is left of 140 and goes below zero: 140 - 141 = -1. Going over it does
  // not stop the typing, which ends at 640.
  EXPECT_EQ(Counter(), u"-1");
  COLORREF color = 0;
  QueryAs<ILWStatic>(ui::Find(window.get(), u"ResultInfo").get())->GetTextColor(&color);
  EXPECT_EQ(color, 0xFFFF5638u);
  // One character fewer gives exactly 140, and the counter reads 0.
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Backspace));
  EXPECT_EQ(Counter(), u"0");
}

TEST_F(MsgEditTest, TopicsAreTrimmedAndCollapsedInTheSentText) {
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"InputTopic").get()));
  // The placeholder is selected: typing replaces it.
  Keys(QStringLiteral("a   b"));
  EXPECT_EQ(Shown(), u"#a   b#");
  // The caret was still inside the topic, before the closing mark; End takes it past the mark so
  // that the next keys do not become part of the topic.
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_End));
  Keys(QStringLiteral(" /smile  "));
  LONG topics = 0;
  edit->GetTopicCount(&topics);
  EXPECT_EQ(topics, 1);
  // The three blanks in the topic become one and the two at the end go, while the single blank
  // before the face code stays.
  EXPECT_EQ(MsgText(), u"#a b# /smile");
  EXPECT_EQ(MsgText(FALSE), u"#a   b# /smile  ");
}

TEST_F(MsgEditTest, HighlightingWaitsWhileAnInputMethodComposes) {
  auto color = [&](LONG at) {
    LWCharFormat format;
    edit->GetCharFormat(at, &format);
    return format.color;
  };
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi ")));
  ASSERT_TRUE(ui::Compose(edit.get(), QStringLiteral("zh")));
  // The text goes in while "zh" is still being composed. Position 4 is the letter of the new
  // topic: "hi " takes 0 to 2 and the opening mark is at 3.
  ASSERT_EQ(edit->InsertText(u"#a# ", nullptr), S_OK);
  EXPECT_EQ(color(4), 0xFF000000u) << "no formats while the input method composes";
  // Committing replaces the composed "zh" by the final character, and the highlighting that was
  // held back is done then.
  ASSERT_TRUE(ui::InputMethod(edit.get(), QStringLiteral("\u4E2D")));
  EXPECT_EQ(Shown(), u"hi #a# \u4E2D");
  EXPECT_EQ(color(4), 0xFF3C79F2u) << "highlighted once the composed text is in";
}

TEST_F(MsgEditTest, AnEmptyMentionListHasTheIdolsFetchedAndItsSearchLineNarrowsIt) {
  // Bob and Carl are followed on the server and their accounts are known here, but not yet as idols.
  ASSERT_TRUE(world.server().db().Exec(
      "INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (20002, 'bob', 'Bob'), (20003, 'carl', 'Carl')"));
  // The follows exist on the server alone; no idol list is set here, so the names can appear only
  // if opening the empty list makes the client fetch it.
  ASSERT_TRUE(
      world.server().db().Exec("INSERT INTO follows (uin, idol_uin, since) VALUES (10001, 20002, 1), "
                               "(10001, 20003, 2)"));
  auto uins = Util::Data::CreateMVArray();
  uins->Append(DWORD{20002});
  uins->Append(DWORD{20003});
  auto heard = com::Make<CHeard>();
  // Fetches the accounts beforehand, so what is missing when the list opens is the idol list and
  // not the names to show.
  ASSERT_GE(world.Service<IUserRecordService>()->FetchAccountInfo(uins.get(), heard.get(), nullptr, nullptr), 0);
  ASSERT_TRUE(world.RunUntil([&] { return !heard->results.empty(); }));
  world.Service<IHostControlBits>()->SetBit(kCtrlBitAllIdols, TRUE);
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"AtUser").get()));
  ComPtr<ILWWindow> list;
  // The single equals sign is meant: each try stores the window it found in list, and the wait
  // ends once that is not null.
  ASSERT_TRUE(world.RunUntil([&] { return static_cast<bool>(list = ui::WindowShowing(u"Bob(@bob)")); }));
  EXPECT_TRUE(ui::FindByText(list.get(), u"Carl(@carl)"));
  auto search = ui::Find(list.get(), u"CandidateSearch");
  ASSERT_TRUE(search);
  ASSERT_TRUE(ui::Type(search.get(), QStringLiteral("ca")));
  EXPECT_FALSE(ui::FindByText(list.get(), u"Bob(@bob)"));
  EXPECT_TRUE(ui::FindByText(list.get(), u"Carl(@carl)"));
  EXPECT_EQ(ui::ShownText(search.get()), u"ca");
  EXPECT_FALSE(ui::Screenshot(list.get(), "publish_mention_search").isEmpty());
  // Enter is pressed in the search line, not in the edit, and still puts the one remaining
  // candidate into the message.
  ASSERT_TRUE(ui::Key(search.get(), Qt::Key_Return));
  EXPECT_EQ(MsgText(), u"@carl");
  BOOL visible = TRUE;
  list->IsWindowVisible(&visible);
  EXPECT_FALSE(visible);
}

// Each key colours the text anew: names, topics and addresses stand out, the rest is
// plain, also where a mark ends or a new one starts.
TEST_F(MsgEditTest, MarksShowInTheirColourAsTheTextChanges) {
  constexpr COLORREF kPlain = 0xFF000000, kMark = 0xFF3C79F2;
  auto colour_at = [&](std::u16string_view text, std::u16string_view part) {
    LWCharFormat f;
    // Takes the first place where the part occurs, so a part must not turn up earlier inside
    // another word of the text.
    const auto at = static_cast<LONG>(text.find(part));
    QueryAs<ILWRichEdit>(edit.get())->GetCharFormat(at, &f);
    return f.color;
  };
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi #walk# at http://a.example.com/x now")));
  std::u16string shown = Shown();
  EXPECT_EQ(colour_at(shown, u"hi"), kPlain);
  EXPECT_EQ(colour_at(shown, u"walk"), kMark);
  EXPECT_EQ(colour_at(shown, u"at"), kPlain);
  EXPECT_EQ(colour_at(shown, u"example"), kMark);
  EXPECT_EQ(colour_at(shown, u"now"), kPlain);

  // A new topic at the end gets the colour, and loses it with its closing mark.
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_End));
  // Typed in one go after End, so the new topic is opened and closed by keys and not by a paste.
  Keys(QStringLiteral(" and #rain#"));
  shown = Shown();
  EXPECT_EQ(colour_at(shown, u"rain"), kMark);
  EXPECT_EQ(colour_at(shown, u"and"), kPlain);
  // Takes away the closing mark alone. The letters of "rain" do not change, yet they must lose
  // their colour, while the marks further left keep theirs.
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Backspace));
  shown = Shown();
  ASSERT_EQ(shown, u"hi #walk# at http://a.example.com/x now and #rain");
  EXPECT_EQ(colour_at(shown, u"rain"), kPlain);
  EXPECT_EQ(colour_at(shown, u"walk"), kMark);
  EXPECT_EQ(colour_at(shown, u"example"), kMark);
  EXPECT_EQ(colour_at(shown, u"now"), kPlain);
}

// Wherever the text changes (at its start, in its middle, at its end, by a paste, an
// undo or a redo), every unit shows what the parser makes of the whole text, also where
// the change made or ended a mark further on.
TEST_F(MsgEditTest, EveryUnitShowsWhatTheWholeTextMakesOfItAfterEachEdit) {
  constexpr COLORREF kPlain = 0xFF000000, kMark = 0xFF3C79F2;
  auto rich = QueryAs<ILWRichEdit>(edit.get());
  ASSERT_TRUE(rich);
  // Parses the whole shown text afresh and compares the colour of each unit with the kind of
  // element it lies in. An edit that recolours just the changed part has to come to the same
  // result.
  auto each_unit_as_parsed = [&](const char* step) {
    const std::u16string shown = Shown();
    std::vector<SkribText::tagTextElement> parsed;
    Util::Skrib::ParseSkribText(shown, parsed, 1, 0);
    for (const SkribText::tagTextElement& e : parsed) {
      const bool mark =
          e.type == SkribText::kTextMention || e.type == SkribText::kTextTopic || e.type == SkribText::kTextUrl;
      // The end of an element is the first unit after it, so it is left out.
      for (int i = e.start; i < e.end; ++i) {
        LWCharFormat f;
        rich->GetCharFormat(i, &f);
        ASSERT_EQ(f.color, mark ? kMark : kPlain)
            << step << ": unit " << i << " of \"" << QString::fromStdU16String(shown).toStdString() << "\"";
      }
    }
  };
  auto key = [&](int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    ASSERT_TRUE(ui::Key(edit.get(), qt_key, mods));
  };

  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("see #walk# and @dan now")));
  each_unit_as_parsed("typed");
  key(Qt::Key_Home);
  // The new mark pairs with the one that opened the walk topic: "#see #" becomes the topic and
  // "walk" turns plain, far from the caret.
  Keys(QStringLiteral("#"));
  ASSERT_EQ(Shown(), u"#see #walk# and @dan now");
  each_unit_as_parsed("a mark at the start that takes the closing mark of the next topic");
  // The caret stands after the new mark, so Delete takes the "s" and the Backspace below takes the
  // mark, which leaves "ee #walk#" and makes walk a topic again.
  key(Qt::Key_Delete);
  each_unit_as_parsed("a unit deleted after the caret");
  key(Qt::Key_Backspace);
  ASSERT_EQ(Shown(), u"ee #walk# and @dan now");
  each_unit_as_parsed("the first mark erased: the topic after it is one again");
  key(Qt::Key_End);
  Keys(QStringLiteral(" http://a.example.com/x"));
  each_unit_as_parsed("a link at the end");
  // The link ends in "example.com/x", which is 13 units. Twelve steps back put the caret after the
  // first "e", so the blank splits the host into "a.e" and "xample.com".
  for (int i = 0; i < 12; ++i) key(Qt::Key_Left);
  Keys(QStringLiteral(" "));
  each_unit_as_parsed("a blank that cuts the link's host");
  QGuiApplication::clipboard()->setText(QStringLiteral("#rain# @eva "));
  key(Qt::Key_Home);
  // The pasted text is 12 units long, which is why the checks compare the first 12 units of the
  // shown text.
  key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Shown().substr(0, 12), u"#rain# @eva ");
  each_unit_as_parsed("a paste at the start");
  key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Shown().substr(0, 3), u"ee ");
  each_unit_as_parsed("the paste undone");
  // The undo steps run backwards: the paste went first, now the blank goes and the link is whole
  // again. The two redo keys put back the blank and then the paste.
  key(Qt::Key_Z, Qt::ControlModifier);
  each_unit_as_parsed("the blank undone");
  key(Qt::Key_Y, Qt::ControlModifier);
  key(Qt::Key_Y, Qt::ControlModifier);
  ASSERT_EQ(Shown().substr(0, 12), u"#rain# @eva ");
  each_unit_as_parsed("both redone");
}

// The colour a key gives goes with the key: one undo takes back the closing mark of a
// topic and the topic's colour, never the colour alone.
TEST_F(MsgEditTest, UndoTakesBackTheKeyWithTheColourItGave) {
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("#walk")));
  // The closing mark is a key of its own, so that the single undo below has exactly this key to
  // take back.
  Keys(QStringLiteral("#"));
  LWCharFormat f;
  // Position 1 is the "w" right after the opening mark; it gets its colour because the topic is
  // closed now.
  QueryAs<ILWRichEdit>(edit.get())->GetCharFormat(1, &f);
  ASSERT_EQ(f.color, 0xFF3C79F2u);
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Z, Qt::ControlModifier));
  EXPECT_EQ(Shown(), u"#walk");
  QueryAs<ILWRichEdit>(edit.get())->GetCharFormat(1, &f);
  EXPECT_EQ(f.color, 0xFF000000u);
}

TEST_F(MsgEditTest, AChosenCandidateReplacesTheTypedNameByTheAccount) {
  server::Statement add =
      world.server().db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
  add.Bind(1, 20002).Bind(2, QStringLiteral("bob")).Bind(3, QStringLiteral("Bob"));
  ASSERT_TRUE(add.Run());
  auto uins = Util::Data::CreateMVArray();
  uins->Append(DWORD{20002});
  ASSERT_EQ(Util::Core::GetSingleton<IIdolList>()->SetIdols(uins.get()), S_OK);
  auto heard = com::Make<CHeard>();
  ASSERT_GE(world.Service<IUserRecordService>()->FetchAccountInfo(uins.get(), heard.get(), nullptr, nullptr), 0);
  ASSERT_TRUE(world.RunUntil([&] { return !heard->results.empty(); }));

  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hello @bo")));
  auto list = ui::WindowShowing(u"Bob(@bob)");
  ASSERT_TRUE(list);
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_edit_candidates").isEmpty());
  EXPECT_FALSE(ui::Screenshot(list.get(), "publish_candidates").isEmpty());
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));  // the list takes Enter
  // The typed "@bo" is replaced as a whole, and what goes in is the account name bob with a blank
  // after it, not the nick Bob.
  EXPECT_EQ(Shown(), u"hello @bob ");
  EXPECT_EQ(Published(), 0u);
  // A blank between the at sign and the caret offers nothing.
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("@ b")));
  BOOL visible = TRUE;
  list->IsWindowVisible(&visible);
  EXPECT_FALSE(visible);
  // Switched off, an at sign offers nothing either.
  edit->EnableMentions(FALSE);
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral(" @bo")));
  list->IsWindowVisible(&visible);
  EXPECT_FALSE(visible);
}

TEST_F(MsgEditTest, TheWheelOverTheEditMovesTheChoiceOfTheOpenCandidateList) {
  auto uins = Util::Data::CreateMVArray();
  // Both accounts start with "bo", so the text typed below offers two rows to choose from.
  for (const auto& [uin, account, nick] : {std::tuple{20002, "bob", "Bob"}, std::tuple{20003, "bobby", "Bobby"}}) {
    server::Statement add =
        world.server().db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
    add.Bind(1, uin).Bind(2, QString::fromLatin1(account)).Bind(3, QString::fromLatin1(nick));
    ASSERT_TRUE(add.Run());
    uins->Append(static_cast<DWORD>(uin));
  }
  ASSERT_EQ(Util::Core::GetSingleton<IIdolList>()->SetIdols(uins.get()), S_OK);
  auto heard = com::Make<CHeard>();
  ASSERT_GE(world.Service<IUserRecordService>()->FetchAccountInfo(uins.get(), heard.get(), nullptr, nullptr), 0);
  ASSERT_TRUE(world.RunUntil([&] { return !heard->results.empty(); }));

  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("@bo")));
  auto list = ui::WindowShowing(u"Bob(@bob)");
  ASSERT_TRUE(list);
  RECT bob{}, bobby{};
  QueryAs<ILWFrame>(ui::FindByText(list.get(), u"Bob(@bob)").get())->GetRect(&bob);
  QueryAs<ILWFrame>(ui::FindByText(list.get(), u"Bobby(@bobby)").get())->GetRect(&bobby);
  // The test does not rely on the order of the rows: the one whose top edge is further down is the
  // second.
  const std::u16string second = bob.top > bobby.top ? u"@bob " : u"@bobby ";
  // A turn towards the user moves the choice down one row, a turn away back up.
  ASSERT_TRUE(ui::Scroll(edit.get(), -120));
  ASSERT_TRUE(ui::Scroll(edit.get(), -120));
  ASSERT_TRUE(ui::Scroll(edit.get(), 120));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  EXPECT_EQ(Shown(), second);
  EXPECT_EQ(Published(), 0u);
}

TEST_F(MsgEditTest, EachSendModeSendsByItsKeyAndLineBreaksStopAtEight) {
  SetSendMode(0);
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("a")));
  // Ten presses leave eight line breaks; the last two change nothing. In mode 0 a plain Enter does
  // not send, as the count of published messages confirms.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  const std::u16string shown = Shown();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), u'\n'), 8);
  EXPECT_EQ(Published(), 0u);
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return, Qt::ControlModifier));
  ASSERT_TRUE(world.RunUntil([&] { return Published() == 1; }));
  // The window goes half a second after the server's answer.
  BOOL closed = FALSE;
  // The clock is the world's own, so the test moves it on by hand in steps of 100 milliseconds and
  // gives up after 50 of them, five seconds in all.
  for (int i = 0; i < 50 && !closed; ++i) {
    world.Advance(std::chrono::milliseconds(100));
    world.Settle();
    window->IsClosed(&closed);
  }
  ASSERT_TRUE(closed);

  SetSendMode(1);
  // window and edit still point at the window that has just closed, so both are set again before
  // more is typed.
  Open();
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("b")));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return, Qt::ControlModifier));  // a line break in this mode
  EXPECT_EQ(Shown(), u"b\n");
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  // Two, because the message of the first half is still in the database.
  ASSERT_TRUE(world.RunUntil([&] { return Published() == 2; }));
}

TEST_F(MsgEditTest, ChoosingTheSendModeChangesTheTipOfEveryOpenWindow) {
  SetSendMode(0);
  // Keeps the first window within reach, since Open replaces the member.
  ComPtr<ISkribInputWnd> first = window;
  auto tip_of = [](ISkribInputWnd* w) {
    std::u16string tip;
    QueryAs<ILWFrame>(ui::Find(w, u"SendMsg").get())->GetToolTip(&tip);
    return tip;
  };
  // Hidden while Open looks for the topmost window, then shown again, so that two windows are open
  // when the mode is chosen.
  first->ShowWindow(kShowHide);
  Open();
  first->ShowWindow(kShowNA);
  EXPECT_EQ(tip_of(first.get()), u"Press Ctrl+Enter to publish");
  WhenMenuShows([](ILWMenu*) { EXPECT_TRUE(ui::ChooseMenuItem(u"IDM_EnterSendMsg")); });
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"DropMenuButton").get()));
  // The menu was opened from the second window; the first hears of the change without being
  // touched.
  EXPECT_EQ(tip_of(first.get()), u"Press Enter to publish");
  EXPECT_EQ(tip_of(window.get()), u"Press Enter to publish");
  DWORD mode = 0;
  world.Service<IHostValueService>()->QueryValue(kSendModeOption, 0, &mode);
  EXPECT_EQ(mode, 1u);
  // The menu shows the mode in use checked.
  WhenMenuShows([](ILWMenu* menu) {
    ComPtr<ILWMenuItem> enter;
    ASSERT_EQ(menu->FindItem(u"IDM_EnterSendMsg", enter.Put()), S_OK);
    BOOL checked = FALSE;
    enter->GetChecked(&checked);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(ui::Screenshot(menu, "publish_send_mode_menu").isEmpty());
  });
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"DropMenuButton").get()));
}

TEST_F(MsgEditTest, AReadOnlyEditOffersOnlyCopySelectAllAndTheFaceSwitch) {
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("text")));
  // Made read-only after the typing, so the menu is asked for over an edit that does hold text.
  edit->SetReadOnly(TRUE);
  std::vector<std::u16string> names;
  WhenMenuShows([&](ILWMenu* menu) {
    DWORD count = 0;
    menu->GetItemCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<ILWMenuItem> item;
      menu->GetItemAt(i, item.Put());
      BOOL separator = FALSE;
      item->IsSeparator(&separator);
      std::u16string name;
      if (!separator) item->GetName(&name);
      // Separators are written as a dash, so the comparison covers where they stand as well as
      // which items there are.
      names.push_back(separator ? u"-" : name);
    }
  });
  ASSERT_TRUE(ui::RightClick(edit.get()));
  // The list is compared right after the right click, which works because that call comes back
  // after the queued step has read the menu and closed it.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"57634", u"57642", u"-", u"61738"}));
}

TEST_F(MsgEditTest, ListenersHearChangesTheSendKeyAndEsc) {
  struct CListener final : com::Object<IMVCallbackKey> {
    HRESULT OnCallback(LONG, UINT_PTR, IMVData* record) override {
      // 0xFF stands in when the record carries no type, so such a call is still noted.
      types.push_back(record->Value(MsgEditKey::kType, BYTE{0xFF}));
      return S_OK;
    }
    std::vector<BYTE> types;
  };
  auto listener = com::Make<CListener>();
  edit->AddEditListener(listener.get());
  SetSendMode(0);
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("x")));
  // Looks for one change notice among all that came, as typing a single letter may send more than
  // one.
  EXPECT_NE(std::find(listener->types.begin(), listener->types.end(), kMsgEditChanged), listener->types.end());
  // Marks the present text as unchanged, so the next call may clear it. Below, "z" is typed after
  // the mark was set, and the same call then leaves "yz" in place.
  edit->ResetChanged();
  edit->ClearIfUnchanged();
  EXPECT_EQ(Shown(), u"");
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("y")));
  edit->ResetChanged();
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("z")));
  edit->ClearIfUnchanged();
  EXPECT_EQ(Shown(), u"yz") << "typed since: kept";
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Escape));
  EXPECT_EQ(listener->types.back(), kMsgEditEscape);
  // Escape does not close the window at once; the world's clock has to pass the fade before
  // IsClosed says yes.
  world.Advance(std::chrono::milliseconds(150));  // it fades
  BOOL closed = FALSE;
  window->IsClosed(&closed);
  EXPECT_TRUE(closed);
}

}  // namespace

namespace {

TEST(SysFace, KnowsItsFaceOnlyAfterInitAndTakesRoomForItsPicture) {
  support::TestWorld world;
  ComPtr<ISysFaceInfo> face = Util::Core::CreateObject<ISysFaceInfo>(CLSID_SkribRichSysFace);
  ASSERT_TRUE(face);
  auto object = QueryAs<ISysFaceObject>(face.get());
  ASSERT_TRUE(object);
  // Starts at 0 so that the -1 below is seen to be written by the failing call: before Init the
  // object reports an error and an index that no face has.
  INT index = 0;
  EXPECT_EQ(face->GetIndex(&index), E_FAIL);
  EXPECT_EQ(index, -1);
  SIZE extent{};
  object->GetExtent(&extent);
  EXPECT_EQ(extent, (SIZE{1, 1}));
  // An unknown index is refused, and the refusal does not spoil the object: the Init that follows
  // works on the same one.
  EXPECT_EQ(face->Init(9999), E_FAIL);
  ASSERT_EQ(face->Init(1), S_OK);
  EXPECT_EQ(face->GetIndex(&index), S_OK);
  EXPECT_EQ(index, 1);
  object->GetExtent(&extent);
  // Extents are in hundredths of a millimetre, 2540 to the inch: 26 * 2540 / 96 is 687.9, and the
  // fraction is dropped.
  EXPECT_EQ(extent, (SIZE{687, 687}));  // 26 pixels at 96 an inch
  std::u16string image;
  face->GetImagePath(&image);
  EXPECT_EQ(image, u"sysres:Face\\Laugh.png");
}

// The message edit gives each face the room its object asks for.
TEST_F(MsgEditTest, AFaceInTheEditTakesTheRoomOfItsObject) {
  auto rich = QueryAs<ILWRichEdit>(edit.get());
  ASSERT_TRUE(rich);
  ASSERT_EQ(rich->InsertFace(1), S_OK);
  // A letter after the face gives position 1 something to stand on. The distance between positions
  // 0 and 1 is then the width of the face, the 26 pixels behind the object's extent of 687.
  ASSERT_EQ(rich->InsertText(u"a", nullptr), S_OK);
  POINT before{}, after{};
  rich->GetCharPos(0, &before);
  rich->GetCharPos(1, &after);
  EXPECT_EQ(after.x - before.x, 26);
  EXPECT_FALSE(ui::Screenshot(window.get(), "msg_edit_face").isEmpty());
}

}  // namespace
