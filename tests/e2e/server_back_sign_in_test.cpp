// The server coming (back) while the host runs: a host started without it signs in
// once it is there, and one whose server restarted signs in again, so relations and
// session keys are the server's own; the first connection of a start signs in once.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "net/api/reply_callback.h"
#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/contact.h"
#include "platform/services/login_key_service.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "social/api/custom_head_mgr.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/services/user_data_codec.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// ServerWebKey reads the key row of kSelf; kFriend is the contact whose relation marks a finished
// sign-in and whose messages the tests add.
constexpr DWORD kSelf = 10001, kFriend = 10002;
constexpr WORD kSessionKeysSub = 0x0008;

// The flag is kept apart from the result because a failure is an answer too: UploadHead waits on
// answered and then hands on whatever code came with it.
class CUploadAnswer final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG r, IMVData*) override {
    result = r;
    answered = true;
    return S_OK;
  }
  bool answered = false;
  LONG result = CALLBACK_RESULT_FAILED;
};

class ServerBackSignInTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::EnsureApp(); }
  // The page reference is let go before the window that shows the page closes. panel_ is still
  // null when a test stops at an assertion before opening it, hence the check.
  void TearDown() override {
    home_.Reset();
    if (panel_) panel_->Close();
    ui::Idle();
  }

  void Seed() {
    ASSERT_TRUE(server::SeedDemoUsers(world_.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world_.server().db()));
  }
  // Counts come from the command server running now. After StopServer and StartServer they begin
  // again at zero, so a 1 read then means one request since the restart.
  int SignIns() { return world_.server().commands().RequestCount(zimo::kHostUserCommand, zimo::kLoginDataSub); }
  int KeyRequests() { return world_.server().commands().RequestCount(zimo::kHostUserCommand, kSessionKeysSub); }
  // An empty string stands for no key yet, whether the service is missing or the call fails, so
  // callers can poll this while the sign-in is still going on.
  std::string HostWebKey() {
    MVBuffer key;
    auto keys = world_.Service<IMVLoginKeyService>();
    if (!keys || FAILED(keys->GetKeyBuffer(kLoginKeyWeb, &key))) return {};
    return std::string(key.begin(), key.end());
  }
  // The row with the highest id is the pair handed out last; an account with no row gives an empty
  // string.
  std::string ServerWebKey() {
    server::Statement q =
        world_.server().db().Prepare("SELECT web_key FROM session_key_pairs WHERE uin = ?1 ORDER BY id DESC LIMIT 1");
    q.Bind(1, static_cast<int64_t>(kSelf));
    return q.Step() ? q.ColumnText(0).toStdString() : std::string();
  }
  bool Buddy() { return Util::Contact::GetRTypeByUin(kFriend) == Util::Contact::kRelationBuddy; }
  // Relations and keys as the server gave them last.
  bool SignedIn() {
    // The check for a non-empty key matters: before a sign-in both sides can be empty, and two
    // empty strings would compare as equal.
    return world_.RunUntil([&] {
      ui::Idle();
      return Buddy() && !HostWebKey().empty() && HostWebKey() == ServerWebKey();
    });
  }
  // Needs home_ to be filled already. In the first test the earlier call of Shows does that.
  bool LoadingEnded() {
    ComPtr<ILoadingItemCtrlMgr> loading;
    QueryAs<ISkribMsgPageCtrl>(home_.get())->GetLoadingItemCtrlMgr(loading.Put());
    return loading && loading->IsEmpty();
  }
  std::u16string Status() { return ui::ShownText(ui::Find(panel_->window(), u"SelfStatus").get()); }
  void Refresh() { ASSERT_TRUE(ui::Click(ui::Find(panel_->window(), u"SKTitleSta").get())); }
  // Each round moves the test clock 200 ms, so timed work in the host gets its turn. The home page
  // is fetched on the first round that can get it and then kept; a test that already holds it
  // skips the fetch.
  bool Shows(const char16_t* text) {
    return world_.RunUntil([&] {
      world_.Advance(200ms);
      ui::Idle();
      if (!home_) world_.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home_.Put());
      return home_ && ui::FindByText(home_.get(), text) != nullptr;
    });
  }
  // A friend's message newer than any.
  void AddFriendsNewest(const char* text) {
    server::Statement newest = world_.server().db().Prepare("SELECT MAX(id), MAX(time) FROM messages");
    ASSERT_TRUE(newest.Step());
    server::Statement add = world_.server().db().Prepare(
        "INSERT INTO messages (id, sender_uin, time, content_type, text) VALUES (?1, ?2, ?3, 1, ?4)");
    add.Bind(1, newest.ColumnInt(0) + 1).Bind(2, static_cast<int64_t>(kFriend)).Bind(3, newest.ColumnInt(1) + 60);
    add.Bind(4, QString::fromUtf8(text));
    add.Step();
  }
  // The own head goes to the server's file port, which takes it only with the session's current keys.
  LONG UploadHead() {
    const std::filesystem::path file = world_.profile() / "me.png";
    QImage picture(24, 24, QImage::Format_RGB32);
    picture.fill(QColor(40, 140, 60));
    if (!picture.save(QString::fromStdString(file.string()), "PNG")) return CALLBACK_RESULT_FAILED;
    auto heads = world_.Service<ISkribCustomHeadMgr>();
    auto answer = com::Make<CUploadAnswer>();
    if (!heads || heads->UploadCustomHead(CMVBSTR(file.u16string()), answer.get()) != S_OK) {
      return CALLBACK_RESULT_FAILED;
    }
    if (!world_.RunUntil([&] { return answer->answered; })) return CALLBACK_RESULT_TIMEOUT;
    return answer->result;
  }

  // The world is built without starting, so that each test can seed the database and decide
  // whether the server is up before the host starts. Being declared first, it is destroyed last,
  // after the page and the panel.
  support::TestWorld world_{{.start = false}};
  std::unique_ptr<zimo::MainWindow> panel_;
  ComPtr<IUnknown> home_;
};

TEST_F(ServerBackSignInTest, AStartWithoutTheServerSignsInWhenItComes) {
  Seed();
  world_.StopServer();
  world_.StartHost();
  panel_ = zimo::OpenMainPanel(world_.host());
  ASSERT_TRUE(panel_);
  ASSERT_TRUE(support::ClickMicroblogTab(*panel_));
  EXPECT_EQ(Status(), u"Connecting…");
  // The start's sign-in gives up in its time; the link keeps trying.
  world_.Advance(40s);
  ui::Idle();
  EXPECT_FALSE(Buddy());

  world_.StartServer();
  // Written before the clock moves again, so the row is in place by the time the host has signed
  // in and the page is refreshed.
  AddFriendsNewest("written before the server came");
  world_.Advance(3000ms);
  ASSERT_TRUE(SignedIn()) << "the relations and the session keys come with the link";
  EXPECT_TRUE(world_.RunUntil([&] { return Status() == u"Online"; }));
  EXPECT_TRUE(world_.RunUntil([&] {
    ui::Idle();
    return ui::ShownText(ui::Find(panel_->window(), u"SelfName").get()) == u"Alice Hart";
  })) << "the own name comes with the server";
  EXPECT_EQ(UploadHead(), CALLBACK_RESULT_SUCCEED) << "the keys are the server's";
  world_.Advance(1000ms);
  Refresh();
  EXPECT_TRUE(Shows(u"written before the server came")) << "the friend's row";
  EXPECT_EQ(SignIns(), 1);
  EXPECT_EQ(KeyRequests(), 1);
  world_.Advance(2000ms);
  ui::Idle();
  EXPECT_TRUE(LoadingEnded());
  ui::Screenshot(panel_->window(), "server_came_signed_in");
}

TEST_F(ServerBackSignInTest, AServerRestartedMidRunIsSignedInToAgain) {
  Seed();
  world_.StartHost();
  ASSERT_TRUE(SignedIn());
  panel_ = support::OpenHomeWithBox(world_, &home_);
  ASSERT_TRUE(panel_);
  world_.Advance(5s);
  world_.Settle();
  EXPECT_EQ(SignIns(), 1) << "the start's first connection signs in once";
  EXPECT_EQ(KeyRequests(), 1);
  // Kept to tell the two sessions apart: after the restart SignedIn alone would not show that the
  // key has changed.
  const std::string first_key = HostWebKey();

  world_.StopServer();
  // The host must have noticed the lost link before the server returns; otherwise the checks below
  // could run against a connection it still believes in.
  EXPECT_TRUE(world_.RunUntil([&] {
    ui::Idle();
    return Status() == u"Connecting…";
  }));
  world_.StartServer();
  world_.Advance(3000ms);
  ASSERT_TRUE(world_.RunUntil([&] { return SignIns() == 1 && KeyRequests() == 1; }))
      << "the new server's counts start again: one sign-in on the new connection";
  ASSERT_TRUE(SignedIn());
  EXPECT_NE(HostWebKey(), first_key) << "the keys the restarted server gave out";
  EXPECT_TRUE(world_.RunUntil([&] { return Status() == u"Online"; }));
  EXPECT_EQ(UploadHead(), CALLBACK_RESULT_SUCCEED);
  AddFriendsNewest("written after the restart");
  Refresh();
  EXPECT_TRUE(Shows(u"written after the restart"));
  // Five more seconds give a late repeat the time to show up as a count of 2.
  world_.Advance(5s);
  world_.Settle();
  EXPECT_EQ(SignIns(), 1) << "no second sign-in on the same connection";
  ui::Screenshot(panel_->window(), "server_restarted_signed_in");
}

}  // namespace
