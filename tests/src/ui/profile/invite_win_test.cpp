// The invitation window through the host and the server: the buddy folders without
// the contacts who use the microblog, the search by number, name and spell code,
// many picks sent in batches, and what closing with picks asks; and the host's
// one-contact frames: the invitation frame and the found-user item.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "core/api/settings.h"
#include "core/dialogs/api/host_dialogs.h"
#include "core/heads/api/default_head.h"
#include "platform/lw/api/combo_box.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/item_rows.h"
#include "platform/lw/core/node.h"
#include "platform/lw/skin/theme.h"
#include "platform/services/chat_settings.h"
#include "platform/services/contact.h"
#include "server/demo/demo_world.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/profile/api/invite_win.h"
#include "ui/profile/invite/invite_win_logic.h"
#include "zimo/core/host.h"
#include "zimo/windows/plugin_windows.h"

namespace {

using namespace pages_test;

constexpr uint16_t kInviteCommand = 0x163, kInviteSub = 0xf7ec;

class InviteWinTest : public PagesTest {
 protected:
  // The user's buddy file: `strangers` contacts without an account in "Friends", after two who use the microblog.
  void WriteBuddies(int strangers, bool last_first = false) {
    QString text = "Friends|Ben Cole||1|10002\nFriends|张伟||1|10005\n";
    for (int n = 1; n <= strangers; ++n) {
      const int i = last_first ? strangers + 1 - n : n;
      text += QString("Friends|%1||%2|%3\n")
                  .arg(i == 1 ? QString::fromUtf16(u"张三丰") : QString("Stranger %1").arg(i))
                  .arg(i % 2)
                  .arg(40000 + i);
    }
    text += "Family|Grace Liu||1|20201\n";
    QFile file(QString::fromStdString(world.host().user_dir() + "/buddies.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
  }
  // Writes a file of the user's folder, "buddies.txt" or "groups.txt".
  bool WriteUserFile(const char* name, const QByteArray& text) {
    QFile file(QString::fromStdString(world.host().user_dir() + "/") + QString::fromLatin1(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
  }
  // The host learns which buddies use the microblog when the user signs in: after the demo users are in.
  void SignInAgain() { world.Restart(); }
  ComPtr<ILWWindow> OpenInvite() {
    SKCommon::API::ShowInviteWin(nullptr, SkribSelectBuddyWin::SkribSelectBuddyWinType{0}, nullptr);
    Settle();
    return ui::TopWindow(ISkribInviteWin::kIid);
  }
  template <class I>
  static ComPtr<I> Child(ILWWindow* w, const char16_t* name) {
    return QueryAs<I>(ui::Find(w, name).get());
  }
  static DWORD Rows(ILWWindow* w, const char16_t* list) {
    DWORD n = 0;
    if (auto l = Child<ILWListCtrl>(w, list)) l->GetRowCount(&n);
    return n;
  }
  int Requests() { return world.server().commands().RequestCount(kInviteCommand, kInviteSub); }
  // Chooses `entry` of the host's More menu and waits for a window with a child `part`.
  ComPtr<ILWWindow> FromMoreMenu(const char16_t* entry, std::u16string_view part) {
    auto more = Find(u"MoreBtn");
    if (!more) return nullptr;
    ui::Later([entry] { ui::ChooseMenuItem(entry); });
    ui::Click(more.get());
    ComPtr<ILWWindow> window;
    return Until([&] { return (window = ui::WindowWith(part)) != nullptr; }) ? window : nullptr;
  }
  // How many invitations the server holds, and the largest uin among them.
  std::pair<int, int> Sent() {
    server::Statement sent = db().Prepare("SELECT COUNT(*), MAX(recipient_uin) FROM invitations WHERE uin = 10001");
    if (!sent.Step()) return {-1, -1};
    return {static_cast<int>(sent.ColumnInt(0)), static_cast<int>(sent.ColumnInt(1))};
  }
};

TEST_F(InviteWinTest, ContactsAreNamedByTheHostsDisplaySettingReadOnceALogic) {
  SignInAgain();
  QFile file(QString::fromStdString(world.host().user_dir() + "/buddies.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(
      "Friends|Dana Fox||1|40001|Aunt Dana\nFriends|Eli Park||1|40002\n");  // group|name|signature|online|uin|remark
  file.close();
  auto settings = world.Service<IHostChatSettings>();
  ASSERT_TRUE(settings);
  const auto names = [](ISkribInviteWinLogicMgr* logic) {
    std::u16string given, nick;
    logic->LoadFolders();
    logic->GetContactName(40001, &given);
    logic->GetContactName(40002, &nick);
    return given + u" " + nick;
  };
  auto real = MakeInviteWinLogic();
  EXPECT_EQ(names(real.get()), u"Aunt Dana(40001) Eli Park(40002)") << "by default the names the user gave";
  ASSERT_EQ(settings->SetContactNameMode(1), S_OK);
  auto nicks = MakeInviteWinLogic();
  EXPECT_EQ(names(nicks.get()), u"Dana Fox(40001) Eli Park(40002)");
  EXPECT_EQ(names(real.get()), u"Aunt Dana(40001) Eli Park(40002)") << "a logic reads the setting once";
  ASSERT_EQ(settings->SetContactNameMode(2), S_OK);
  auto other = MakeInviteWinLogic();
  other->LoadFolders();
  std::u16string name;
  other->GetContactName(40001, &name);
  EXPECT_EQ(name, u"Aunt Dana(40001)") << "every value but 1 names by the given names";
}

// The user switches the naming in the host's settings window; the next invitation window follows it.
TEST_F(InviteWinTest, TheHostsSettingsWindowNamesTheNextInvitationsContactsByTheirNicknames) {
  SignInAgain();
  OpenTab();
  QFile file(QString::fromStdString(world.host().user_dir() + "/buddies.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("Friends|Dana Fox||1|40001|Aunt Dana\nFriends|Eli Park||0|40002\n");
  file.close();
  // The rows a search by number shows.
  const auto found = [this](const char* shot) {
    ComPtr<ILWWindow> w = OpenInvite();
    if (!w) return std::u16string(u"no window");
    ui::Type(ui::Find(w.get(), u"edtKey").get(), "4000");
    world.Advance(std::chrono::milliseconds(5));
    Settle();
    std::u16string rows;
    auto list = Child<ILWListCtrl>(w.get(), u"LeftList");
    for (DWORD i = 0; list && i < Rows(w.get(), u"LeftList"); ++i) {
      std::u16string text;
      list->GetRowText(i, &text);
      rows += text + u";";
    }
    EXPECT_FALSE(ui::Screenshot(w.get(), shot).isEmpty());
    w->CloseWindow(FALSE);
    Settle();
    return rows;
  };
  EXPECT_EQ(found("invite_window_given_names"), u"Aunt Dana(40001);Eli Park(40002);");

  ASSERT_TRUE(ui::Click(Find(u"SettingsBtn").get()));
  ui::Idle();
  ComPtr<ILWWindow> settings(panel->settings_window());
  ASSERT_TRUE(settings);
  auto nicknames = ui::FindByText(settings.get(), u"Name contacts by their nicknames");
  ASSERT_TRUE(nicknames);
  ASSERT_TRUE(ui::Click(nicknames.get()));
  EXPECT_FALSE(ui::Screenshot(settings.get(), "zimo_settings_contact_names").isEmpty());
  ASSERT_TRUE(ui::Click(ui::Find(settings.get(), u"ApplyBtn").get()));
  Settle();
  BYTE mode = 0;
  world.Service<IHostChatSettings>()->GetContactNameMode(&mode);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(found("invite_window_nicknames"), u"Dana Fox(40001);Eli Park(40002);");
}

TEST_F(InviteWinTest, AGroupIsNamedByTheHostsGroupOrFolderWithTheCodeUsersSee) {
  SignInAgain();
  ASSERT_TRUE(WriteUserFile("buddies.txt", "Friends|Dana Fox||1|40001\nFamily|Grace Liu||1|20201\n"));
  ASSERT_TRUE(WriteUserFile(
      "groups.txt", "1|40001|370001\n2001|40001|370002|Night shift\n2002|40001|370003\n"));  // id|members|code|name
  auto logic = MakeInviteWinLogic();
  logic->LoadFolders();
  const struct {
    DWORD id;
    HRESULT hr;
    std::u16string name;
  } cases[] = {
      {1, S_OK, u"Family(370001)"},          // a folder, with the code of the group of its id
      {2001, S_OK, u"Night shift(370002)"},  // past the folders: the group's own name
      {2002, E_FAIL, u""},                   // a group without a name
      {3000, E_FAIL, u""},                   // a group the host does not know
      {257, E_FAIL, u""},                    // no folder has an id past a byte
  };
  for (const auto& c : cases) {
    std::u16string name;
    EXPECT_EQ(logic->GetGroupName(c.id, &name), c.hr) << c.id;
    EXPECT_EQ(name, c.name) << c.id;
  }
}

// Contacts and groups show the heads the host keeps for them: a picture of its heads folder, else one it draws with
// the name's first letter; a group the host does not know shows the default.
TEST_F(InviteWinTest, ContactsAndGroupsShowTheHeadsTheHostKeeps) {
  SignInAgain();
  ASSERT_TRUE(
      WriteUserFile("buddies.txt", "Friends|Dana Fox||1|40001\nFamily|Grace Liu||0|20201\nFamily|Kim Ho||1|40002\n"));
  ASSERT_TRUE(WriteUserFile("groups.txt", "2001|40001|370002|Night shift\n2002|40001|370003\n"));
  const QString heads = QString::fromStdString(world.host().user_dir() + "/heads/");
  ASSERT_TRUE(QDir().mkpath(heads));
  QImage own(64, 64, QImage::Format_RGB32);
  own.fill(Qt::darkGreen);
  ASSERT_TRUE(own.save(heads + "40002.png"));
  auto logic = MakeInviteWinLogic();
  logic->LoadFolders();
  const QString fallback = QString::fromStdU16String(SKCommon::API::GetDefaultHeadImage(2));

  const struct {
    DWORD id;
    bool group;
    QString file;
    QSize size;
  } cases[] = {
      {40001, false, heads + "drawn/40001-44.png", {40, 40}},  // "D"
      {20201, false, heads + "drawn/20201-47.png", {40, 40}},  // "G"
      {40002, false, heads + "40002.png", {64, 64}},           // the folder's own picture
      {2001, true, heads + "drawn/group_2001-4e.png", {40, 40}},
      {2002, true, heads + "drawn/group_2002-23.png", {40, 40}},  // a group without a name: "#"
      {3000, true, fallback, {}},
  };
  for (const auto& c : cases) {
    BOOL online = FALSE;
    std::u16string head;
    ASSERT_EQ(c.group ? logic->GetGroupHead(c.id, &online, &head) : logic->GetContactHead(c.id, &online, &head), S_OK);
    EXPECT_EQ(QString::fromStdU16String(head), c.file) << c.id;
    if (c.size.isValid()) {
      EXPECT_EQ(QImage(c.file).size(), c.size) << c.id;
    }
    EXPECT_EQ(online != FALSE, c.id != 20201) << c.id << ": groups are never grey";
  }
}

// A name that begins with a direction mark is drawn by its first visible letter, and a file of the heads folder
// that is no picture is passed over for a drawn head: neither shows an empty head.
TEST_F(InviteWinTest, AHeadIsDrawnByTheFirstVisibleLetterAndOnlyAPictureIsTakenAsIs) {
  SignInAgain();
  // A right-to-left name behind its mark, and a contact whose own head is a text.
  ASSERT_TRUE(WriteUserFile("buddies.txt",
                            "Friends|\xE2\x80\x8F\xD8\xB9\xD9\x84\xD9\x8A||1|40001\n"
                            "Family|Kim Ho||1|40003\n"));
  const QString heads = QString::fromStdString(world.host().user_dir() + "/heads/");
  ASSERT_TRUE(QDir().mkpath(heads));
  QFile text(heads + "40003.png");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  auto logic = MakeInviteWinLogic();
  logic->LoadFolders();
  const struct {
    DWORD uin;
    QString file;
  } cases[] = {
      {40001, heads + "drawn/40001-639.png"},  // the letter after the mark
      {40003, heads + "drawn/40003-4b.png"},   // "K"
  };
  for (const auto& c : cases) {
    BOOL online = FALSE;
    std::u16string head;
    ASSERT_EQ(logic->GetContactHead(c.uin, &online, &head), S_OK);
    EXPECT_EQ(QString::fromStdU16String(head), c.file) << c.uin;
    EXPECT_FALSE(QImage(QString::fromStdU16String(head)).isNull()) << c.uin;
  }
}

TEST_F(InviteWinTest, TheFoldersLeaveOutMicroblogUsersAndTheSearchFindsByNumberNameAndSpellCode) {
  SignInAgain();
  OpenTab();
  WriteBuddies(12);
  ComPtr<ILWWindow> w = OpenInvite();
  ASSERT_TRUE(w);
  auto combo = Child<ILWComboBox>(w.get(), u"comboGroup");
  ASSERT_TRUE(combo);
  std::u16string first;
  combo->GetItemText(1, &first);
  EXPECT_EQ(first, u"Friends(12)") << "the two who use the microblog are not counted";
  EXPECT_EQ(ui::ShownText(ui::Find(w.get(), u"SelectedNum").get()), u"Picked(0)");
  EXPECT_FALSE(ui::Screenshot(w.get(), "invite_window").isEmpty());

  auto edit = ui::Find(w.get(), u"edtKey");
  for (const auto& [typed, found] :
       {std::pair{"40005", u"Stranger 5(40005)"}, std::pair{"stranger 1", u"Stranger 10(40010)"},
        std::pair{"zhangsan", u"张三丰(40001)"}, std::pair{"zsf", u"张三丰(40001)"}}) {
    Child<ILWEdit>(w.get(), u"edtKey")->SetText(u"");
    Settle();
    ASSERT_TRUE(ui::Type(edit.get(), typed));
    world.Advance(std::chrono::milliseconds(5));
    Settle();
    bool shown = false;
    auto list = Child<ILWListCtrl>(w.get(), u"LeftList");
    for (DWORD i = 0; i < Rows(w.get(), u"LeftList"); ++i) {
      std::u16string text;
      list->GetRowText(i, &text);
      shown = shown || text == found;
    }
    EXPECT_TRUE(shown) << typed;
  }
  EXPECT_FALSE(ui::Screenshot(w.get(), "invite_window_search").isEmpty());
  w->CloseWindow(FALSE);
  Settle();
}

TEST_F(InviteWinTest, TwoHundredPicksGoToTheServerInThreeBatchesInAscendingOrder) {
  SignInAgain();
  OpenTab();
  WriteBuddies(200, true);
  ComPtr<ILWWindow> w = OpenInvite();
  ASSERT_TRUE(w);
  // A click on the folder selects it and fills it; Add takes all of its contacts.
  ASSERT_TRUE(ui::Click(ui::Find(w.get(), u"tree").get(), QPoint(60, 14)));
  Settle();
  ASSERT_TRUE(ui::Click(ui::Find(w.get(), u"btnAdd").get()));
  Settle();
  ASSERT_EQ(Rows(w.get(), u"RightList"), 200u);
  EXPECT_EQ(ui::ShownText(ui::Find(w.get(), u"SelectedNum").get()), u"Picked(200)");
  EXPECT_FALSE(ui::Screenshot(w.get(), "invite_window_picked").isEmpty());
  const int before = Requests();
  SKCommon::API::SetSettingBool(u"cInviteResultTipFlag", TRUE);  // the host's result dialog is tried elsewhere
  // The first answer waits, so that the first batch can be seen alone.
  world.server().controls().Add({kInviteCommand, kInviteSub, server::ControlAction::kDelay, 1500, 1});
  ASSERT_TRUE(ui::Click(ui::Find(w.get(), u"btnOK").get()));
  ASSERT_TRUE(Until([&] { return Requests() == before + 1; }));
  EXPECT_EQ(Sent(), (std::pair{80, 40080})) << "the 80 smallest uins first, though the file lists them last";
  ASSERT_TRUE(Until([&] { return Requests() == before + 3; })) << Requests() - before;
  EXPECT_EQ(Sent(), (std::pair{200, 40200}));
  server::Statement sent = db().Prepare(
      "SELECT COUNT(*) FROM invitations a WHERE uin = 10001 AND EXISTS "
      "(SELECT 1 FROM invitations b WHERE b.uin = 10001 AND b.rowid > a.rowid AND b.recipient_uin < a.recipient_uin)");
  ASSERT_TRUE(sent.Step());
  EXPECT_EQ(sent.ColumnInt(0), 0) << "none stored after a larger uin";
  server::Statement flags = db().Prepare("SELECT MIN(kind), MAX(kind) FROM invitations WHERE uin = 10001");
  ASSERT_TRUE(flags.Step());
  EXPECT_EQ(flags.ColumnInt(0), 3);
  EXPECT_EQ(flags.ColumnInt(1), 3);
}

TEST_F(InviteWinTest, TheHostsInvitationFrameInvitesTheContactItIsGiven) {
  // The demo buddies with an account of their own carry the microblog's mark from the next sign-in on.
  ASSERT_TRUE(server::SeedDemoWorld(db()));
  SignInAgain();
  OpenTab();
  ComPtr<ILWWindow> frame = FromMoreMenu(zimo::PluginWindows::kInviteFrame, u"InviteButton");
  ASSERT_TRUE(frame);
  EXPECT_FALSE(ui::Screenshot(frame.get(), "invite_frame").isEmpty());
  SKCommon::API::SetSettingBool(u"cInviteResultTipFlag", TRUE);
  ASSERT_TRUE(ui::Click(ui::Find(frame.get(), u"InviteButton").get()));
  ASSERT_TRUE(Until([&] { return Requests() == 1; }));
  Settle();
  server::Statement sent = db().Prepare("SELECT recipient_uin, kind FROM invitations WHERE uin = 10001");
  ASSERT_TRUE(sent.Step());
  int flag = 0;
  Util::Contact::IsMaskFlagValid(static_cast<DWORD>(sent.ColumnInt(0)), 2, 18, &flag);
  EXPECT_EQ(flag, 0) << "the host's buddy without the microblog's mark, the frame's dwParamUin";
  server::Statement account = db().Prepare("SELECT COUNT(*) FROM accounts WHERE uin = ?1");
  account.Bind(1, sent.ColumnInt(0));
  ASSERT_TRUE(account.Step());
  EXPECT_EQ(account.ColumnInt(0), 0) << sent.ColumnInt(0) << " has an account: the frame needs one without";
  EXPECT_EQ(sent.ColumnInt(1), 3);
  EXPECT_FALSE(sent.Step()) << "one contact only";
  frame->CloseWindow(FALSE);
  Settle();
}

TEST_F(InviteWinTest, TheHostsFoundUserItemFollowsItsContactAndSaysSo) {
  Sql("DELETE FROM follows WHERE uin = 10001");
  SignInAgain();
  OpenTab();
  auto counted = com::Make<CReports>();  // the restarted host's reports
  ComPtr<ILWWindow> item = FromMoreMenu(zimo::PluginWindows::kFoundUser, u"FollowBtn");
  ASSERT_TRUE(item) << "the found-user item's window";
  auto follow = ui::Find(item.get(), u"FollowBtn");
  EXPECT_EQ(ui::ShownText(follow.get()), u"Follow");
  ASSERT_TRUE(Until([&] { return !ui::ShownText(ui::Find(item.get(), u"Nick").get()).empty(); }))
      << "the host had the contact's account fetched before it filled the item";
  // The item comes picked, and its check box shows the skin's tick, not the bare box.
  const QImage shot(ui::Screenshot(item.get(), "found_user_item"));
  ASSERT_FALSE(shot.isNull());
  lw::Node* check = lw::Node::From(ui::Find(item.get(), u"CheckBtn").get());
  ASSERT_TRUE(check);
  const QRect box = QRect(check->WindowOrigin(), check->rect().size()) & shot.rect();
  const QColor accent = lw::skin::Theme::Get().Color(QStringLiteral("@accent"));
  int ticked = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) ticked += QColor(shot.pixel(x, y)).rgb() == accent.rgb();
  }
  EXPECT_GT(ticked, 20) << "accent pixels in the check box at " << box.x() << "," << box.y();
  ASSERT_TRUE(ui::Click(follow.get()));
  ASSERT_TRUE(Until([&] { return ui::ShownText(follow.get()) == u"Unfollow"; }))
      << QString::fromStdU16String(ui::ShownText(follow.get())).toStdString();
  server::Statement follows = db().Prepare("SELECT COUNT(*) FROM follows WHERE uin = 10001");
  ASSERT_TRUE(follows.Step());
  EXPECT_EQ(follows.ColumnInt(0), 1) << "the server holds the new idol";
  EXPECT_EQ(counted->Count(u"E77453D1-195B-4BC1-B758-FEE9DC1D78BA"), 1);
  item->CloseWindow(FALSE);
  Settle();
}

TEST_F(InviteWinTest, ClosingWithPicksAsksAndOfflineTheInvitationWarnsAndStays) {
  SignInAgain();
  OpenTab();
  WriteBuddies(3);
  ComPtr<ILWWindow> w = OpenInvite();
  ASSERT_TRUE(w);
  ASSERT_TRUE(ui::Type(ui::Find(w.get(), u"edtKey").get(), "Stranger 2"));
  world.Advance(std::chrono::milliseconds(5));
  Settle();
  ASSERT_TRUE(ui::Key(ui::Find(w.get(), u"edtKey").get(), Qt::Key_Return));
  Settle();
  ASSERT_EQ(Rows(w.get(), u"RightList"), 1u);
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  const int before = Requests();
  ui::Later([] { ui::AnswerDialog(u"OK"); });
  ASSERT_TRUE(ui::Click(ui::Find(w.get(), u"btnOK").get()));
  Settle();
  EXPECT_EQ(Requests(), before) << "offline nothing is sent";
  BOOL closed = TRUE;
  w->IsClosed(&closed);
  EXPECT_FALSE(closed) << "the window stays";
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOnline);
  ui::Later([] { ui::AnswerDialog(u"No"); });
  w->CloseWindow(FALSE);
  Settle();
  w->IsClosed(&closed);
  EXPECT_TRUE(closed) << "No closes without inviting";
  EXPECT_EQ(Requests(), before);
}

}  // namespace
