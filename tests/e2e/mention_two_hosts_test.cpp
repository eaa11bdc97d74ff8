// Two users on one server: Ben's client publishes a message that mentions Alice
// over its own connection; Alice's host, with the plug-in, flags Ben in her buddy
// list, slides her remind tip in, and after a restart, with the server keeping the
// messages' contents to itself, still knows Ben's newest message from the store her
// last run saved.

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpSocket>

#include <chrono>
#include <optional>
#include <string>

#include "host/api/buddy_skrib_info_mgr.h"
#include "host/api/newest_texts.h"
#include "host/api/remind_tip.h"
#include "platform/lw/api/screens.h"
#include "server/handlers/commands.h"
#include "server/store/database.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/frame.h"
#include "server/transport/skrib_server.h"
#include "server/transport/sub_header.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/services/host_panel_service.h"
#include "zimo/services/tip_switch.h"
#include "zimo/windows/buddy_flags.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kAlice = 10001, kBen = 10002;
constexpr uint16_t kSignInSub = 0x0009;
constexpr uint16_t kPublishSub = 0xf7a0;
constexpr uint16_t kContentsSub = 0xf102;
constexpr uint16_t kTlvPublishHead = 2, kTlvText = 20001;
constexpr DWORD kBuddyListPlace = 2;

// Ben's own client: one connection, signed in for him with the server's secret.
class BenClient {
 public:
  BenClient(support::TestWorld& world, uint16_t port) : world_(world) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { raw_.append(socket_.readAll()); });
    socket_.connectToHost(QHostAddress::LocalHost, port);
  }

  bool SignIn(const QByteArray& secret) {
    server::ByteWriter body;
    body.WriteBytes(Header(kSignInSub));
    body.WriteU16(static_cast<uint16_t>(secret.size()));
    body.WriteBytes(secret);
    return Ask(server::kHostUserCommand, body.bytes()).has_value();
  }

  struct Published {
    uint64_t id = 0;
    uint32_t time = 0;
  };
  /// The new message's id and time; none when the server refused it.
  std::optional<Published> Publish(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    server::ByteWriter body;
    body.WriteBytes(Header(kPublishSub));
    body.WriteU8(0);                               // not verified
    for (int i = 0; i < 2; ++i) body.WriteU16(0);  // no sign, no answer
    body.WriteU32(0);
    body.WriteU16(0);  // no extension
    body.WriteU32(1);  // sequence
    body.WriteU16(2);
    body.WriteU16(kTlvPublishHead);
    body.WriteU16(4);
    body.WriteBytes(QByteArray("\x01\x00\x01\x00", 4));
    body.WriteU16(kTlvText);
    body.WriteU16(static_cast<uint16_t>(utf8.size()));
    body.WriteBytes(utf8);
    const std::optional<QByteArray> reply = Ask(server::kMicroblogCommand, body.bytes());
    if (!reply) return std::nullopt;
    server::ByteReader in(*reply);
    uint8_t result = 0xFF;
    uint32_t sequence = 0, update = 0;
    Published made;
    in.Skip(server::kReplyHeaderBytes);
    in.ReadU8(result);
    in.ReadU32(sequence);
    in.ReadU32(update);
    in.ReadU64(made.id);
    in.ReadU32(made.time);
    if (in.failed() || result != 0) return std::nullopt;
    return made;
  }

 private:
  static QByteArray Header(uint16_t sub) {
    server::ByteWriter out;
    out.WriteU16(sub);
    out.WriteU16(1);
    out.WriteU8(1);
    out.WriteZeros(7);
    return out.bytes();
  }
  // The reply body to one request, its result byte included.
  std::optional<QByteArray> Ask(uint16_t command, const QByteArray& body) {
    if (!world_.RunUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState; })) return std::nullopt;
    socket_.write(server::EncodeFrame(server::Frame{server::FrameKind::kRequest, command, ++sequence_, kBen, body}));
    socket_.flush();
    std::optional<QByteArray> answer;
    world_.RunUntil([&] {
      server::FrameSplitter splitter;
      splitter.Append(raw_);
      server::Frame next;
      if (splitter.Next(next) != server::FrameSplitter::Status::kFrame) return false;
      raw_.remove(0, 4 + server::kFrameHeadBytes + next.body.size());
      if (next.sequence == sequence_) answer = next.body;
      return answer.has_value();
    });
    return answer;
  }

  support::TestWorld& world_;
  QTcpSocket socket_;
  QByteArray raw_;
  uint32_t sequence_ = 0;
};

class MentionTwoHostsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    Util::LW::SetScreens({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}});
    for (const char* sql : {"INSERT OR IGNORE INTO buddies (uin, buddy_uin) VALUES (10001, 10002)",
                            "INSERT OR IGNORE INTO follows (uin, idol_uin) VALUES (10001, 10002)"}) {
      ASSERT_TRUE(world.server().db().Prepare(sql).Run()) << sql;
    }
    world.StartHost();
    panel = zimo::OpenMainPanel(world.host());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(world.RunUntil([&] { return world.host().panel() && world.host().panel()->connected(); }))
        << "Alice is signed in, so the server's pushes reach her";
  }
  void TearDown() override {
    if (panel) panel->Close();
    Util::LW::SetScreens({});
    ui::Idle();
  }

  ComPtr<IMsgRemindTipWnd> Tip() { return QueryAs<IMsgRemindTipWnd>(ui::TopWindow(IMsgRemindTipWnd::kIid).get()); }
  uint64_t BensNewest() {
    ComPtr<IBuddySkribInfoMgr> mgr = world.Service<IBuddySkribInfoMgr>();
    ComPtr<IMVData> msg;
    if (!mgr || FAILED(mgr->GetNewestMsg(kBen, msg.Put(), kBuddyListPlace)) || !msg) return 0;
    return msg->Value(Key<UINT64>{u"ddwTweetID"});
  }

  support::TestWorld world{{.uin = kAlice, .start = false, .refresh_buddy_newest = true}};
  std::unique_ptr<zimo::MainWindow> panel;
};

TEST_F(MentionTwoHostsTest, BensMentionFlagsHimInAlicesListSlidesHerTipInAndOutlivesHerRestart) {
  BenClient ben(world, world.server().port());
  ASSERT_TRUE(ben.SignIn(world.server().secret()));
  const DWORD before = panel->buddy_flags()->TimeStampOf(kBen);
  const auto published = ben.Publish(QStringLiteral("@alice_hart the river is up tonight"));
  ASSERT_TRUE(published) << "Ben's message is stored";
  const uint64_t id = published->id;
  ASSERT_NE(before, published->time);

  ASSERT_TRUE(world.RunUntil([&] { return Tip() != nullptr; })) << "the server told Alice's host, her tip came";
  for (int i = 0; i < 10; ++i) world.Advance(10ms);  // the slide
  ui::Screenshot(Tip().get(), "mention_remind_tip");
  const std::u16string shown = ui::ShownText(ui::Find(Tip().get(), u"MsgContent").get());
  EXPECT_NE(shown.find(u"the river is up tonight"), std::u16string::npos) << std::string(shown.begin(), shown.end());
  EXPECT_EQ(ui::ShownText(ui::Find(Tip().get(), u"NickName").get()), u"Ben Cole");
  EXPECT_EQ(ui::ShownText(ui::Find(Tip().get(), u"TitleText").get()), u"Somebody mentioned you");
  // What the tip's settings link asks for: the host opens its settings.
  ASSERT_EQ(world.Service<IMsgRemindTipMgr>()->OpenRemindSetting(), S_OK);
  EXPECT_TRUE(panel->settings_window()) << "the host's settings window";

  world.Advance(60s);  // the host's refresh of its buddies' newest messages
  ASSERT_TRUE(world.RunUntil([&] { return BensNewest() == id; }));
  ASSERT_TRUE(world.RunUntil([&] { return panel->buddy_flags()->TimeStampOf(kBen) == published->time; }))
      << "Alice's buddy list flags Ben for his new message";
  EXPECT_FALSE(panel->buddy_flags()->PicturesOf(kBen).empty());
  ui::Screenshot(panel->window(), "mention_buddy_list");

  // Her next run, with the server keeping the messages' contents to itself: the store her last run saved
  // still holds Ben's newest message.
  panel->Close();
  panel.reset();
  world.StopHost();
  world.server().controls().Add({server::kMicroblogCommand, kContentsSub, server::ControlAction::kSilent, 0, 0});
  world.StartHost();
  EXPECT_TRUE(world.RunUntil([&] { return BensNewest() == id; })) << BensNewest();
  CMVStringW text;
  SkribNewest::GetNewestMsgFullText(kBen, text, nullptr, kBuddyListPlace);
  EXPECT_NE(std::u16string(text).find(u"the river is up tonight"), std::u16string::npos);
  world.server().controls().Clear();

  // A message of Ben's that mentions nobody: Alice follows him, and her tip says so rather than a mention.
  panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(world.RunUntil([&] { return world.host().panel() && world.host().panel()->connected(); }));
  ASSERT_TRUE(ben.Publish(QStringLiteral("the bridge is closed")));
  auto tip_shows = [&](std::u16string_view text) {
    return Tip() && ui::ShownText(ui::Find(Tip().get(), u"MsgContent").get()).find(text) != std::u16string::npos;
  };
  ASSERT_TRUE(world.RunUntil([&] { return tip_shows(u"the bridge is closed"); }));
  EXPECT_EQ(ui::ShownText(ui::Find(Tip().get(), u"TitleText").get()), u"New from someone you follow");
}

// The panel's switch turned off before any reminder came: the tips' manager, which starts with the first reminder,
// holds it back; turned on again, the newest one shows.
TEST_F(MentionTwoHostsTest, TipsSwitchedOffBeforeTheFirstReminderStayBackUntilSwitchedOnAgain) {
  zimo::NotifyTipSwitch(*world.host().core(), false);
  BenClient ben(world, world.server().port());
  ASSERT_TRUE(ben.SignIn(world.server().secret()));
  ASSERT_TRUE(ben.Publish(QStringLiteral("@alice_hart quiet tonight")));
  ASSERT_TRUE(world.RunUntil([&] { return world.LogText().find("preventshow remind tips!") != std::string::npos; }))
      << "the reminder came and was held back";
  EXPECT_FALSE(Tip());
  zimo::NotifyTipSwitch(*world.host().core(), true);
  ASSERT_TRUE(Tip());
  const std::u16string shown = ui::ShownText(ui::Find(Tip().get(), u"MsgContent").get());
  EXPECT_NE(shown.find(u"quiet tonight"), std::u16string::npos) << std::string(shown.begin(), shown.end());
}

}  // namespace
