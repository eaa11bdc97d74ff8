// The create and edit windows of named lists, driven with real clicks and keys
// over the real host and server: what the form lets through and sends, how the
// server's refusals show, the save question, and the manager's limits.

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "core/api/events.h"
#include "core/api/strings.h"
#include "core/roaming/api/roaming_items.h"
#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/text.h"
#include "platform/services/host_value_service.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_logic_helper.h"
#include "social/api/lists/list_mgr.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/lists/api/list_wnd_mgr.h"
#include "zimo/core/host_core.h"

namespace {

using namespace std::chrono_literals;

// SetUp stores an account row under this uin before the host starts.
constexpr DWORD kSelf = zimo::kDefaultUin;
// kMicroblog is the command and the other three are its subcommands. Requests counts by that pair,
// and controls().Add takes the same pair to pick the request to refuse.
constexpr uint16_t kMicroblog = 0x165, kCreate = 0x11c, kModify = 0x11e, kListInfo = 0x11f;
constexpr COLORREF kErrorColour = 0xFFE56C0A;

// Gathers the replies to list manager calls. OnReply adds to both vectors each time, so results[i]
// and records[i] belong to the same reply. Tests wait until results is not empty and then read
// records[0].
class CReplies final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData* data) override {
    results.push_back(result);
    records.emplace_back(data);
    return S_OK;
  }
  std::vector<LONG> results;
  std::vector<ComPtr<IMVData>> records;
};

// One row of named_lists as Row reads it. status stays -1 when the id has no row, so a missing
// list cannot pass for one with status 1.
struct ListRow {
  QString name, description, tag;
  int status = -1;
};

// Each test gets its own world with a server and a host. Tests act on the windows through the ui
// helpers, then check both what the window shows and what the server stored or counted. The static
// helpers reach the world through current_world_.
class ListWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    current_world_ = &world_;
    // OR IGNORE lets the insert succeed when the account is already there. The row goes in before
    // StartHost, which is why world_ is built with start set to false.
    server::Statement s = world_.server().db().Prepare(
        "INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, 'alice', 'Alice')");
    s.Bind(1, kSelf);
    ASSERT_TRUE(s.Run());
    world_.StartHost();
    windows_ = world_.Service<ISkribListWndMgr>();
    lists_ = world_.Service<ISkribListMgr>();
    // The list logic hears the new lists from its start on.
    ASSERT_TRUE(world_.Service<ISkribListLogicHelper>());
    ASSERT_TRUE(windows_ && lists_);
  }
  void TearDown() override {
    // windows_ is null when a test released it or SetUp stopped early. The idle run afterwards
    // lets the closing work finish while the world still exists.
    if (windows_) windows_->CloseAllListWnds();
    ui::Idle();
  }

  // Expects the manager to accept, so a test of the refused eleventh window calls
  // OpenCreateListWnd itself. The result is null if no new window appeared.
  ComPtr<ILWWindow> OpenCreate() {
    return NewWindow([&] { EXPECT_EQ(windows_->OpenCreateListWnd(), S_OK); });
  }
  // The form is filled only after the list's fields arrive. Waiting for LoadingPanel to go means
  // that callers may read or change the fields straight away.
  ComPtr<ILWWindow> OpenEdit(UINT64 id) {
    auto window = NewWindow([&] { windows_->OpenEditListWnd(id); });
    EXPECT_TRUE(world_.RunUntil([&] { return !Shown(window.get(), u"LoadingPanel"); }));
    return window;
  }
  // The list window that `open` brings up.
  template <class F>
  static ComPtr<ILWWindow> NewWindow(F open) {
    // Create and edit windows both have Field_ListName, so the new one is found by comparing the
    // sets before and after. With A open, a call that adds B returns B; a call that only raises A
    // returns null.
    const std::vector<ComPtr<ILWWindow>> before = ui::WindowsWith(u"Field_ListName");
    open();
    for (auto& window : ui::WindowsWith(u"Field_ListName")) {
      if (std::find(before.begin(), before.end(), window) == before.end()) return window;
    }
    return nullptr;
  }
  // Makes a list through the manager without any window, and returns its id, or 0 if no reply
  // came. The request counts as a kCreate like one from the form, which matters to tests that
  // check Requests.
  UINT64 MakeList(const char16_t* name, const char16_t* tags) {
    auto sink = com::Make<CReplies>();
    ComPtr<IMVData> data = Util::Data::CreateMVData();
    data->Set(ListKey::kListTag, std::u16string(tags));
    EXPECT_EQ(lists_->CreateList(CMVBSTR(name).get(), data.get(), sink.get()), S_OK);
    EXPECT_TRUE(world_.RunUntil([&] { return !sink->results.empty(); }));
    return sink->results.empty() ? 0 : sink->records[0]->Value(ListKey::kListId);
  }
  // Reads the server's table directly, so it shows what was really stored and not what the client
  // holds. An unknown id gives a default ListRow.
  ListRow Row(UINT64 id) {
    server::Statement s =
        world_.server().db().Prepare("SELECT name, description, tag, status FROM named_lists WHERE id = ?1");
    s.Bind(1, static_cast<int64_t>(id));
    if (!s.Step()) return {};
    return ListRow{s.ColumnText(0), s.ColumnText(1), s.ColumnText(2), static_cast<int>(s.ColumnInt(3))};
  }
  UINT64 NewestListId() {
    // MAX over an empty table is NULL, which COALESCE turns into 0. Right after a create, the
    // highest id is taken to be the new list.
    server::Statement s = world_.server().db().Prepare("SELECT COALESCE(MAX(id), 0) FROM named_lists");
    return s.Step() ? static_cast<UINT64>(s.ColumnInt(0)) : 0;
  }
  int Requests(uint16_t sub) { return world_.server().commands().RequestCount(kMicroblog, sub); }

  static bool Shown(IUnknown* window, const char16_t* name) { return ui::IsShown(ui::Find(window, name).get()); }
  // The caller's ComPtr keeps the window object alive after it closes, so it can still be asked.
  // If the call leaves the flag alone, the window counts as open.
  static bool Closed(ILWWindow* window) {
    BOOL closed = FALSE;
    window->IsClosed(&closed);
    return closed != FALSE;
  }
  // Replaces the whole text without keystrokes, unlike ui::Type, which adds to it. Settling here
  // means the Commit button's state can be checked on the next line.
  static void SetText(IUnknown* window, const char16_t* field, const std::u16string& text) {
    ui::Find(window, field).As<ILWEdit>()->SetText(text);
    Settle();
  }
  // Lets the window's deferred work after a change run.
  static void Settle() {
    ui::Idle();
    current_world_->Settle();
  }
  static std::u16string Text(IUnknown* window, const char16_t* name) {
    return ui::ShownText(ui::Find(window, name).get());
  }
  // The 0 that remains when no colour is returned differs from kErrorColour, so a failed read
  // cannot look like a marked prompt.
  static COLORREF Colour(IUnknown* window, const char16_t* prompt) {
    COLORREF c = 0;
    ui::Find(window, prompt).As<ILWStatic>()->GetTextColor(&c);
    return c;
  }
  static bool Enabled(IUnknown* window, const char16_t* name) {
    BOOL on = FALSE;
    ui::Find(window, name).As<ILWFrame>()->IsEnabled(&on);
    return on != FALSE;
  }
  // A box comes with a later answer: keep looking until it shows. With `lacked`, a box without the button is
  // closed and told there.
  static void AnswerWhenAsked(std::u16string button, std::u16string* seen = nullptr, bool* lacked = nullptr) {
    // Call this before the step that brings up the box, since that step may not return until the
    // box is answered. The button text is captured by value because this function returns first;
    // seen and lacked are plain pointers and must outlive the answer.
    ui::Later([button, seen, lacked] {
      auto box = ui::TopWindow(ISkribMessageBoxEx::kIid);
      // The text is copied before the answer, because the box is gone afterwards.
      if (box && seen) *seen = Text(box.get(), u"Text");
      if (box && lacked && !ui::FindByText(box.get(), button)) {
        *lacked = true;
        // Closing the box and returning without posting again ends the chain, so the test fails on
        // its flag and does not wait for a button that never comes.
        box->CloseWindow(FALSE);
        return;
      }
      if (!ui::AnswerDialog(button)) AnswerWhenAsked(button, seen, lacked);
    });
  }

  // Declared before the service pointers: members are destroyed in reverse order, so those
  // pointers are released while the world still stands.
  support::TestWorld world_{{.start = false}};
  // Set at the start of each SetUp so that the static Settle, and through it SetText, can reach
  // the running test's world.
  static inline support::TestWorld* current_world_ = nullptr;
  ComPtr<ISkribListWndMgr> windows_;
  ComPtr<ISkribListMgr> lists_;
};

TEST_F(ListWndTest, CreateSendsJoinedTagsAndPrivacyClosesAndTheNewListSortsFirst) {
  const UINT64 older = MakeList(u"Older", u"");
  ASSERT_NE(older, 0u);
  // The log starts after MakeList, so the exact list of ids checked below holds just what the
  // window's own use reported.
  auto reports = com::Make<support::CReportLog>();
  auto window = OpenCreate();
  ASSERT_TRUE(window);
  EXPECT_EQ(Text(window.get(), u"TitleText"), u"Create a list");
  ASSERT_TRUE(ui::Type(ui::Find(window.get(), u"Field_ListName").get(), "Team_1"));
  ASSERT_TRUE(ui::Type(ui::Find(window.get(), u"Field_ListTag").get(), "a b"));
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"ViewOption").get()));
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_list_create_wnd").isEmpty());
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Commit").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Closed(window.get()); })) << "a created list closes its window unasked";
  // One request came from MakeList and one from the form.
  EXPECT_EQ(Requests(kCreate), 2);
  const ListRow row = Row(NewestListId());
  EXPECT_EQ(row.name, "Team_1");
  // The field was typed as "a b"; the form joins the tags with semicolons before sending.
  EXPECT_EQ(row.tag, "a;b");
  EXPECT_EQ(row.status, 1);
  EXPECT_EQ(reports->ids, (std::vector<std::u16string>{u"0x8001ab9", u"0x8001aba"}));

  const UINT64 team = NewestListId();
  auto first_sorted = [&] {
    ComPtr<IMVArray> records = Util::Data::CreateMVArray();
    // The older list is put in first, so team can lead the result only if the sort moved it there.
    // The helper is fetched anew in each call, as the restart below replaces the services.
    for (UINT64 id : {older, team}) {
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      record->Set(ListKey::kListId, id);
      records->Append(record);
    }
    ComPtr<IMVArray> sorted;
    auto helper = world_.Service<ISkribListLogicHelper>();
    EXPECT_TRUE(helper && SUCCEEDED(helper->SortListsByHot(records.get(), sorted.Put())) && sorted);
    ComPtr<IMVData> first;
    return sorted && sorted->GetAt(0, &first) && first ? first->Value(ListKey::kListId) : 0;
  };
  EXPECT_EQ(first_sorted(), team);
  // The fixture must let go of the old host's services before the restart. TearDown then finds
  // windows_ null and skips its close call.
  windows_.Reset();
  lists_.Reset();
  world_.Restart();
  EXPECT_EQ(first_sorted(), team) << "the new list stays first after a restart";
}

bool Focused(IUnknown* element) {
  BOOL has = FALSE;
  // A missing element or a failed call counts as not focused.
  return element && SUCCEEDED(QueryAs<ILWControl>(element)->HasFocus(&has)) && has;
}

// Tab walks the three fields, the box, Save and Cancel with the focus shown; Space ticks the box and presses Save.
TEST_F(ListWndTest, TheKeyboardAloneFillsTheFormTicksTheBoxAndSaves) {
  auto window = OpenCreate();
  ASSERT_TRUE(window);
  auto name = ui::Find(window.get(), u"Field_ListName");
  // The limit of 12 keeps a focus that never arrives from looping for ever; the check after the
  // loop then fails the test.
  for (int tabs = 0; !Focused(name.get()) && tabs < 12; ++tabs) ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Tab));
  ASSERT_TRUE(Focused(name.get()));
  // The key code is worked out from the letter: 'w' is 22 past 'a', giving Qt::Key_W. This holds
  // for lower-case a to z only.
  for (QChar c : QStringLiteral("walks")) ui::Key(window.get(), Qt::Key_A + (c.unicode() - 'a'), {}, QString(c));
  Settle();
  const char16_t* order[] = {u"Field_ListDescription", u"Field_ListTag", u"ViewOption", u"Commit", u"CloseWindow"};
  for (const char16_t* next : order) {
    ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Tab));
    EXPECT_TRUE(Focused(ui::Find(window.get(), next).get()))
        << "Tab reaches " << QString::fromUtf16(next).toStdString();
    // Space goes to the element with the focus, so the box has to be ticked at this stop, before
    // the next Tab leaves it.
    if (std::u16string_view(next) == u"ViewOption") {
      ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Space, {}, " "));
    }
  }
  // The walk ended on CloseWindow, one stop past Commit, so a single step back reaches the save
  // button.
  ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Tab, Qt::ShiftModifier));
  ASSERT_TRUE(Focused(ui::Find(window.get(), u"Commit").get()));
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_list_create_keys").isEmpty());
  ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Space, {}, " "));
  ASSERT_TRUE(world_.RunUntil([&] { return Closed(window.get()); }));
  const ListRow row = Row(NewestListId());
  EXPECT_EQ(row.name, "walks");
  EXPECT_EQ(row.status, 1) << "the box was ticked";
}

// Enter in the description breaks its line; Enter in a one-line field saves the form, as Save would.
TEST_F(ListWndTest, EnterInAFieldSaves) {
  auto window = OpenCreate();
  ASSERT_TRUE(window);
  // Keys go to the window and land in whichever field has the focus. Only lower-case a to z can be
  // sent this way.
  auto keys = [&](const QString& text) {
    for (QChar c : text) ui::Key(window.get(), Qt::Key_A + (c.unicode() - 'a'), {}, QString(c));
    Settle();
  };
  // Clicks the field to give it the focus, then types. A failed ASSERT in here leaves only the
  // lambda, and the test body goes on.
  auto type = [&](const char16_t* field, const QString& text) {
    ASSERT_TRUE(ui::Click(ui::Find(window.get(), field).get()));
    keys(text);
  };
  type(u"Field_ListName", QStringLiteral("walks"));
  type(u"Field_ListDescription", QStringLiteral("long"));
  ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Return));
  // No click comes first: these letters must follow the line break in the same field, which the
  // stored "long\nones" proves.
  keys(QStringLiteral("ones"));
  EXPECT_FALSE(Closed(window.get())) << "Enter in the description is a line break";
  type(u"Field_ListTag", QStringLiteral("hills"));
  ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Return));
  ASSERT_TRUE(world_.RunUntil([&] { return Closed(window.get()); })) << "Enter in a field saves";
  const ListRow row = Row(NewestListId());
  EXPECT_EQ(row.name, "walks");
  EXPECT_EQ(row.description, "long\nones");
  EXPECT_EQ(row.tag, "hills");
}

// One refused input. what labels a failure, prompt names the element that must change, and text is
// the key of the expected string, not the string itself.
struct BadForm {
  const char* what;
  std::u16string name, description, tags;
  const char16_t* prompt;
  const char16_t* text;
};

TEST_F(ListWndTest, BadTextsAreNotSentAndTheirPromptsTurnOrangeAndBlink) {
  // The last row has ten parts if split at semicolons alone, as "f g" would be one; it reaches
  // eleven only because the blank separates too. The control character literal is cut in two
  // because a "b" directly after \x02 would be read as another hex digit.
  const std::vector<BadForm> cases = {
      {"a blank in the name", u"a b", u"", u"", u"NamePrompt", u"Skrib_List_Name_TokenError"},
      {"a name of 2,000 characters", std::u16string(2000, u'x'), u"", u"", u"NamePrompt",
       u"Skrib_List_Name_TokenError"},
      {"only blanks", u"   ", u"", u"", u"NamePrompt", u"Skrib_List_Name_TokenError"},
      {"an empty name", u"", u"", u"", u"NamePrompt", u"Skrib_List_Name_NULL"},
      {"control characters",
       u"a\x01\x02"
       u"b",
       u"", u"", u"NamePrompt", u"Skrib_List_Name_TokenError"},
      {"markup", u"<b>x</b>", u"", u"", u"NamePrompt", u"Skrib_List_Name_TokenError"},
      {"a description of 2,000 characters", u"Team", std::u16string(2000, u'd'), u"", u"DesPrompt",
       u"Skrib_List_Des_TooLong"},
      {"a tag of 17 letters", u"Team", u"", u"abcdefghijklmnopq", u"TagPrompt", u"Skrib_List_Tag_TooLong"},
      {"eleven tags", u"Team", u"", u"a b c d e f g h i j k", u"TagPrompt", u"Skrib_List_Tag_TooMore"},
      {"eleven tags between semicolons", u"Team", u"", u"a;b;c;d;e;f g;h;i;j;k", u"TagPrompt",
       u"Skrib_List_Tag_TooMore"},
  };
  auto window = OpenCreate();
  ASSERT_TRUE(window);
  auto strings = [](const char16_t* key) { return std::u16string(LoadPluginString(key)); };
  for (const BadForm& c : cases) {
    SCOPED_TRACE(c.what);
    // One window serves all the cases, so every round sets all three fields; otherwise a bad text
    // from the round before could cause the refusal.
    SetText(window.get(), u"Field_ListName", c.name);
    SetText(window.get(), u"Field_ListDescription", c.description);
    SetText(window.get(), u"Field_ListTag", c.tags);
    ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Commit").get()));
    EXPECT_EQ(Text(window.get(), c.prompt), strings(c.text));
    EXPECT_EQ(Colour(window.get(), c.prompt), kErrorColour);
    // Starts as FALSE, so the first check passes only if the prompt really reports itself hidden.
    // It has to be read before the clock moves on.
    BOOL hidden = FALSE;
    ui::Find(window.get(), c.prompt).As<ILWFrame>()->GetHidden(&hidden);
    EXPECT_TRUE(hidden) << "the blink hides the prompt";
    world_.Advance(100ms);
    ui::Find(window.get(), c.prompt).As<ILWFrame>()->GetHidden(&hidden);
    EXPECT_FALSE(hidden) << "and shows it again after 100 ms";
    EXPECT_FALSE(Closed(window.get()));
  }
  // Gives a request that is still under way time to reach the server, so that the count of 0 means
  // something.
  world_.Settle();
  EXPECT_EQ(Requests(kCreate), 0) << "nothing wrong is sent";
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_list_create_wnd_refused").isEmpty());
  // Entering the field again brings its limit text back.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Field_ListTag").get()));
  EXPECT_EQ(Text(window.get(), u"TagPrompt"), strings(u"Skrib_List_TagLimit"));
}

TEST_F(ListWndTest, ServerRefusalsMarkTheFieldOrShowTheTooManyBox) {
  auto window = OpenCreate();
  ASSERT_TRUE(window);
  // Wide enough for the form, too long for the server.
  SetText(window.get(), u"Field_ListName", u"Team");
  SetText(window.get(), u"Field_ListDescription", std::u16string(150, u'd'));
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Commit").get()));
  // The form lets 150 characters through, so the mark comes only with the server's reply and has
  // to be waited for.
  ASSERT_TRUE(world_.RunUntil([&] { return Colour(window.get(), u"DesPrompt") == kErrorColour; }));
  EXPECT_EQ(Text(window.get(), u"DesPrompt"), std::u16string(LoadPluginString(u"Skrib_List_DesInvalidToken")));
  // The name's prompt still shows its limit text: a refusal marks just the field it concerns.
  EXPECT_EQ(Text(window.get(), u"NamePrompt"), std::u16string(LoadPluginString(u"Skrib_List_NameLimit")));

  // Added only now, so that it meets the second create and not the first. The result code 98 is
  // what leads to the box about too many lists.
  world_.server().commands().controls().Add({kMicroblog, kCreate, server::ControlAction::kRefuse, 98});
  SetText(window.get(), u"Field_ListDescription", u"Short");
  std::u16string box_text;
  AnswerWhenAsked(u"OK", &box_text);
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Commit").get()));
  // The text is filled in just before the box is answered, so a non-empty string shows that the
  // box came up.
  ASSERT_TRUE(world_.RunUntil([&] { return !box_text.empty(); }));
  EXPECT_EQ(box_text, std::u16string(LoadPluginString(u"Skrib_List_CreatFaild_TooMore")));
  EXPECT_FALSE(Closed(window.get()));
  EXPECT_EQ(Text(window.get(), u"Field_ListName"), u"Team") << "the user's input stays";
}

TEST_F(ListWndTest, EditShowsTheStoredFieldsSendsOnlyChangesAndAsksBeforeLosingThem) {
  const UINT64 id = MakeList(u"Walks", u"a;b");
  ASSERT_NE(id, 0u);
  auto window = OpenEdit(id);
  ASSERT_TRUE(window);
  EXPECT_EQ(Text(window.get(), u"TitleText"), u"Edit the list");
  // The stored "a;b" is shown with blanks, the reverse of the joining done on save.
  EXPECT_EQ(Text(window.get(), u"Field_ListTag"), u"a b");
  EXPECT_FALSE(Enabled(window.get(), u"Commit")) << "nothing changed yet";
  auto tags = ui::Find(window.get(), u"Field_ListTag");
  ASSERT_TRUE(ui::Type(tags.get(), " c"));
  Settle();
  EXPECT_TRUE(Enabled(window.get(), u"Commit"));
  // Commit follows a comparison with the stored fields and not the mere fact of an edit: "a b c"
  // enables it, and "a b" again disables it.
  SetText(window.get(), u"Field_ListTag", u"a b");
  EXPECT_FALSE(Enabled(window.get(), u"Commit")) << "back to the stored text";
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_list_edit_wnd").isEmpty());

  // Esc on a changed form asks; No closes and keeps the list as it was.
  SetText(window.get(), u"Field_ListName", u"Hikes");
  std::u16string asked;
  AnswerWhenAsked(u"No", &asked);
  ASSERT_TRUE(ui::Key(ui::Find(window.get(), u"Field_ListName").get(), Qt::Key_Escape));
  ASSERT_TRUE(world_.RunUntil([&] { return Closed(window.get()); }));
  EXPECT_EQ(asked, std::u16string(LoadPluginString(u"Skrib_SettingCenter_CloseSavePrompt")));
  // The window is closed by now, so a save started by the answer would have been counted.
  EXPECT_EQ(Requests(kModify), 0);
  EXPECT_EQ(Row(id).name, "Walks");

  // Yes saves; the window closes when the server took it.
  window = OpenEdit(id);
  SetText(window.get(), u"Field_ListName", u"Hikes");
  AnswerWhenAsked(u"Yes");
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"closebutton").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Closed(window.get()); }));
  EXPECT_EQ(Row(id).name, "Hikes");
  // Only the name was edited, and the tags must come through the save untouched.
  EXPECT_EQ(Row(id).tag, "a;b");
}

// A list whose fields cannot be had asks whether to try again: Retry loads the form anew, Cancel closes it.
TEST_F(ListWndTest, AFailedLoadOffersRetryWhichLoadsTheFormAgainAndCancelCloses) {
  const UINT64 id = MakeList(u"Walks", u"a;b");
  ASSERT_NE(id, 0u);
  // Taken after MakeList, so the later check counts only what the edit window asks for.
  const int asked = Requests(kListInfo);
  // The refusal is used up by one request: the first load fails and the retry gets through, which
  // makes the two requests expected below.
  world_.server().commands().controls().Add({kMicroblog, kListInfo, server::ControlAction::kRefuse, 1});
  std::u16string box_text;
  bool lacked = false;
  // Must be set up before OpenEdit, whose wait for the loading panel lasts through the box and the
  // retry.
  AnswerWhenAsked(u"Retry", &box_text, &lacked);
  auto window = OpenEdit(id);
  ASSERT_TRUE(window);
  ASSERT_FALSE(lacked) << "the box offers Retry";
  EXPECT_EQ(box_text, std::u16string(LoadPluginString(u"Skrib_List_UpdataFail")));
  EXPECT_EQ(Requests(kListInfo), asked + 2) << "the retry asked again";
  EXPECT_FALSE(Closed(window.get()));
  EXPECT_EQ(Text(window.get(), u"Field_ListName"), u"Walks");
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_list_edit_wnd_retried").isEmpty());

  // An open edit window for the same list would only be brought forward and NewWindow would return
  // null, so this one has to go first.
  window->CloseWindow(FALSE);
  ui::Idle();
  world_.server().commands().controls().Add({kMicroblog, kListInfo, server::ControlAction::kRefuse, 1});
  AnswerWhenAsked(u"Cancel", nullptr, &lacked);
  // Uses NewWindow directly because this load never fills the form; the thing to wait for is the
  // closing.
  window = NewWindow([&] { windows_->OpenEditListWnd(id); });
  ASSERT_TRUE(window);
  ASSERT_TRUE(world_.RunUntil([&] { return Closed(window.get()); }));
  EXPECT_FALSE(lacked);
}

// The window shows a private list's visibility itself: only the user's change counts.
TEST_F(ListWndTest, OnlyTheUsersChangeOfTheVisibilityIsReported) {
  auto made = com::Make<CReplies>();
  ComPtr<IMVData> data = Util::Data::CreateMVData();
  data->Set(ListKey::kPrivateList, TRUE);
  ASSERT_EQ(lists_->CreateList(CMVBSTR(u"Diary").get(), data.get(), made.get()), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return !made->results.empty(); }));
  const UINT64 id = made->records[0]->Value(ListKey::kListId);
  // The lowest bit of status marks a private list, so the test first makes sure that the server
  // stored it.
  ASSERT_EQ(Row(id).status & 1, 1);
  // Started before the window opens, so a report sent while the form fills in would be caught.
  auto reports = com::Make<support::CReportLog>();
  auto window = OpenEdit(id);
  ASSERT_TRUE(window);
  Settle();
  BOOL only_me = FALSE;
  ui::Find(window.get(), u"ViewOption").As<ILWCheckButton>()->GetCheck(&only_me);
  EXPECT_TRUE(only_me) << "the stored visibility";
  EXPECT_EQ(reports->Count(u"0x8001ac1"), 0) << "shown, not chosen";
  EXPECT_FALSE(Enabled(window.get(), u"Commit"));
  // The box starts ticked, so this click clears it: a change made by the user that also differs
  // from the stored value.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"ViewOption").get()));
  Settle();
  EXPECT_EQ(reports->Count(u"0x8001ac1"), 1);
  EXPECT_TRUE(Enabled(window.get(), u"Commit"));
}

TEST_F(ListWndTest, DeletingTheListElsewhereEndsTheBoxAndTheWindow) {
  const UINT64 id = MakeList(u"Walks", u"");
  auto window = OpenEdit(id);
  ASSERT_TRUE(window);
  SetText(window.get(), u"Field_ListName", u"Hikes");
  // While the save question shows, the list logic tells that the list was deleted.
  bool asked = false;
  // Posted before the click, and run while the click is still being handled. The checks after it
  // do not wait, so the box must have come and gone by the time Click returns.
  ui::Later([&] {
    asked = ui::TopWindow(ISkribMessageBoxEx::kIid) != nullptr;
    // Only the client's listeners are told; the server still has the list, so the second half of
    // the test can open it again.
    for (const ComPtr<ISkribListEvt>& sink : CollectExtensions<ISkribListEvt>()) sink->OnDeleteList(id);
  });
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"CloseWindow").get()));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(Closed(window.get()));
  EXPECT_FALSE(ui::TopWindow(ISkribMessageBoxEx::kIid)) << "the box went with the window";

  // Deleted through the server while no box shows: the changed window closes unasked.
  window = OpenEdit(id);
  SetText(window.get(), u"Field_ListName", u"Hikes");
  auto deleted = com::Make<CReplies>();
  ASSERT_EQ(lists_->DeleteList(id, deleted.get()), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return Closed(window.get()); }));
  EXPECT_FALSE(ui::TopWindow(ISkribMessageBoxEx::kIid));
}

TEST_F(ListWndTest, WindowsCascadeTheEleventhCreateIsRefusedAndThePanelSwitchClosesAll) {
  // The work area ends 30 above the screen's bottom, so the check on the last window tells the two
  // edges apart.
  const RECT work{0, 0, 1280, 770};
  Util::LW::ScopedScreens screens({{RECT{0, 0, 1280, 800}, work}});
  const UINT64 walks = MakeList(u"Walks", u"");
  std::vector<RECT> places;
  for (int i = 0; i < 10; ++i) {
    auto window = OpenCreate();
    ASSERT_TRUE(window);
    // Lets the window finish taking its place before its rectangle is read.
    ui::Idle();
    RECT r{};
    window->GetWindowRect(&r);
    places.push_back(r);
  }
  // Each window is set 30 further right and down than the one before. Sideways this holds to the
  // tenth, at 9 * 30 = 270, while downwards the work area's edge stops it.
  EXPECT_EQ(places[1].left, places[0].left + 30);
  EXPECT_EQ(places[1].top, places[0].top + 30);
  // The cascade runs into the screen's bottom and goes on along it, every window whole on the screen.
  EXPECT_EQ(places[9].bottom, work.bottom);
  EXPECT_EQ(places[9].left, places[0].left + 9 * 30);
  for (const RECT& r : places) EXPECT_TRUE(r.left >= work.left && r.right <= work.right && r.bottom <= work.bottom);
  EXPECT_EQ(windows_->OpenCreateListWnd(), E_FAIL);
  // Edit windows are counted apart, one a list.
  auto edit = NewWindow([&] { windows_->OpenEditListWnd(walks); });
  // Ten create windows are still open here, so an edit window that opens shows that they do not
  // use up its limit.
  ASSERT_TRUE(edit);
  EXPECT_FALSE(NewWindow([&] { windows_->OpenEditListWnd(walks); })) << "the open one comes to the front";

  auto options = world_.Service<IHostValueService>();
  ASSERT_TRUE(options);
  DWORD value = FALSE;
  // Switching the panel option off has to close the create windows and the edit window alike,
  // without a call to CloseAllListWnds.
  ASSERT_EQ(options->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &value), S_OK);
  EXPECT_TRUE(Closed(edit.get()));
  EXPECT_FALSE(ui::WindowWith(u"Field_ListName"));
  // With every window gone the next one is centred again and may be made.
  EXPECT_EQ(windows_->OpenCreateListWnd(), S_OK);
}

}  // namespace
