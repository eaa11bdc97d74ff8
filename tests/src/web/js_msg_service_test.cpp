// The script message service in a world with the real server: actions on stored
// messages run at once, actions on messages the store lacks run when the fetch
// brings them, in a fixed order, and deleted or reviewed messages get a box instead.

#include <gtest/gtest.h>

#include "data/api/data_center.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/window.h"
#include "server/store/microblog_tables.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/msg_records.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"
#include "web/api/js_msg_service.h"

namespace {

using items_test::Msg;
using items_test::Rebroadcast;

// Each test puts a message on the server or straight into the client's store, calls one service
// method with its id, and judges the result by the log, the open input windows or a dialog's text.
// The log keeps growing while a test runs, so tests note its length before an action and search
// only from there. A stored message must show its effect as soon as the call returns; one held
// only by the server needs the world run until the fetch has come back.
constexpr DWORD kAmy = 10002;
constexpr char kRebroadcastStarts[] = "开始创建转播窗口";
constexpr char kCommentStarts[] = "开始创建对话窗口";

class JsMsgServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    service = world.Service<ISkribJSMsgService>();
    ASSERT_TRUE(service);
    inputs = world.Service<ISkribInputMgr>();
    ASSERT_TRUE(inputs);
  }
  void TearDown() override { inputs->ClearAllInputWin(); }

  // Files the record under its own tweet id, the key the service is later called with, so no fetch
  // is needed.
  void Store(IMVData* rec) {
    ComPtr<IMVDataCenterMgr> center;
    ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
    center->SetData(kStoreMsg, rec->Value(MsgInfoKey::kTweetId), rec);
  }
  // Returns the id of the new message, which the client's store does not hold yet.
  UINT64 OnServer(const char16_t* text) {
    return server::AddMessage(world.server().db(),
                              {.sender_uin = kAmy, .time = 1000, .text = QString::fromStdU16String(text)});
  }
  // Where in the log a line first appears after `from`, or npos.
  size_t Logged(const std::string& text, size_t from = 0) const { return world.LogText().find(text, from); }
  // Counts by closing: each pass closes the top input window so that the next one comes up and the
  // loop ends. A call therefore also clears the screen, and a second call returns 0.
  static int OpenInputWindows() {
    int n = 0;
    while (ui::TopWindow(ISkribInputWnd::kIid)) {
      ++n;
      ui::TopWindow(ISkribInputWnd::kIid)->CloseWindow(FALSE);
    }
    return n;
  }

  // Declared first so that it is destroyed last, after the two service pointers are released.
  support::TestWorld world;
  ComPtr<ISkribJSMsgService> service;
  ComPtr<ISkribInputMgr> inputs;
};

TEST_F(JsMsgServiceTest, ActionsOnAMissingMessageRunWhenItArrivesCommentFirst) {
  const UINT64 id = OnServer(u"fetched later");
  const size_t start = world.LogText().size();
  // The rebroadcast is asked for before the comment, so the order checked below cannot be mere
  // request order.
  ASSERT_EQ(service->ReBroad(id, u"kept text", nullptr), S_OK);
  ASSERT_EQ(service->Comment(id, nullptr), S_OK);
  EXPECT_EQ(Logged(kRebroadcastStarts, start), std::string::npos) << "nothing opens before the fetch";
  // The rebroadcast is expected second, so once its line is there the comment's line must be there
  // too.
  ASSERT_TRUE(world.RunUntil([&] { return Logged(kRebroadcastStarts, start) != std::string::npos; }));
  const size_t comment = Logged(kCommentStarts, start);
  ASSERT_NE(comment, std::string::npos);
  EXPECT_LT(comment, Logged(kRebroadcastStarts, start));
  // This also closes both windows, so the top window found further down is the new one.
  EXPECT_EQ(OpenInputWindows(), 2);

  // Once stored, the message is acted on at once; a later plain rebroadcast that waits for
  // nothing leaves the kept text alone.
  const size_t again = world.LogText().size();
  ASSERT_EQ(service->ReBroad(id, nullptr, nullptr), S_OK);
  EXPECT_NE(Logged(kRebroadcastStarts, again), std::string::npos);
  ComPtr<ISkribInputWnd> window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
  ASSERT_TRUE(window);
  EXPECT_FALSE(ui::FindByText(window.get(), u"kept text"));
}

TEST_F(JsMsgServiceTest, DeletedAndReviewedMessagesGetABoxAndNothingElse) {
  struct Case {
    const char* name;
    ComPtr<IMVData> rec;
    const char16_t* box;  // null: the window opens
  };
  // The relay itself carries no deleted status; only its origin does, with 3 as the last argument.
  // The cases below use 2 for review and 5 for a message that opens normally.
  ComPtr<IMVData> deleted_origin = Msg(7001, 10, kAmy, u"Amy", {{kRunPlain, u"gone"}}, 1, 3);
  ComPtr<IMVData> relay = Rebroadcast(7002, 20, kAmy, u"Amy", {{kRunPlain, u"relay"}}, deleted_origin.get());
  const Case cases[] = {
      {"a rebroadcast of a deleted message", relay, u"This message has been deleted."},
      {"a message under review", Msg(7004, 40, kAmy, u"Amy", {{kRunPlain, u"review"}}, 1, 2),
       u"This message is being reviewed."},
      {"status 5", Msg(7005, 50, kAmy, u"Amy", {{kRunPlain, u"fine"}}, 1, 5), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.rec.get());
    if (ComPtr<IMVData> origin = c.rec->GetObject<IMVData>(MsgInfoKey::kOriginMsg.name)) Store(origin.get());
    bool boxed = false;
    if (c.box) {
      // Queued before the call because the box is expected to hold Comment until it is answered.
      ui::Later([&] {
        boxed = ui::WindowShowing(c.box) != nullptr;
        ui::AnswerDialog(u"OK");
      });
    }
    const size_t start = world.LogText().size();
    ASSERT_EQ(service->Comment(c.rec->Value(MsgInfoKey::kTweetId), nullptr), S_OK);
    EXPECT_EQ(boxed, c.box != nullptr);
    EXPECT_EQ(Logged(kCommentStarts, start) != std::string::npos, c.box == nullptr);
    // The count is not needed; the call closes what this case opened before the next one starts.
    OpenInputWindows();
  }
}

TEST_F(JsMsgServiceTest, PlayingAStoredMessagesMusicSaysInTheLogThatTheTimelineStartedIt) {
  ComPtr<IMVData> rec = Msg(7010, 60, kAmy, u"Amy", {{kRunPlain, u"listen"}}, 1, 5);
  ComPtr<IMVArray> musics = Util::Data::CreateMVArray();
  ComPtr<IMVData> music = Util::Data::CreateMVData();
  music->SetAs(u"dwMusicID", DWORD{5});
  music->SetAs(u"strMusicName", std::u16string(u"Evening Hymn"));
  musics->Append(music);
  rec->Set(MsgInfoKey::kMusicUrls, musics);
  Store(rec.get());
  const size_t start = world.LogText().size();
  ASSERT_EQ(service->PlayMusic(7010, nullptr), S_OK);
  EXPECT_NE(Logged("timeline上触发播放！", start), std::string::npos);
}

}  // namespace
