// The skin's looks of the publishing windows: each kind of window takes its frame
// style, the line beside the picture buttons shows where the window has that group,
// and the result line takes the counter's, a refusal's or a success's style.

#include <gtest/gtest.h>

#include <QImage>

#include "data/api/data_center.h"
#include "platform/lw/api/text.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/msg_records.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/items/reader/api/msg_info_keys.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"

namespace {

using items_test::Msg;

constexpr DWORD kAmy = 20001, kBob = 20002;
constexpr UINT64 kMessage = 5001, kPrivate = 6001;
constexpr char16_t kBroadcastStyle[] = u"com.mirevo.skrib:Skrib_InputWindow_BroadCast";
constexpr char16_t kAnswerStyle[] = u"com.mirevo.skrib:Skrib_InputWindow_ReplyOrReBroadcast";
constexpr char16_t kCounterStyle[] = u"com.mirevo.skrib:Skrib_LeftCharNumSta";
constexpr char16_t kFailureStyle[] = u"com.mirevo.skrib:Skrib_SendFailureSta";
constexpr QRgb kFrameRim = 0xFFCBD0D7;     // the styles' frame: a line round the window
constexpr QRgb kPlainWindow = 0xFFFFFFFF;  // the layout's own window has none
constexpr COLORREF kCounterColor = 0xFF233D5B;
constexpr COLORREF kRefusalColor = 0xFFE0474C;  // the skin's colour of a refusal

class WindowStylesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    inputs = world.Service<ISkribInputMgr>();
    ASSERT_TRUE(inputs);
    ASSERT_TRUE(world.server().db().Exec(
        "INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (20002, 'bob', 'Bob')"));
    Store();
  }
  void TearDown() override { inputs->ClearAllInputWin(); }

  // The answered messages; a window that closes lets go of its message in the store.
  void Store() {
    ComPtr<IMVData> message = Msg(kMessage, 100, kAmy, u"Amy", {{kRunPlain, u"look here"}});
    message->Set(MsgInfoKey::kId, std::u16string(u"amy"));
    ComPtr<IMVData> asked = Msg(kPrivate, 300, kBob, u"Bob", {{kRunPlain, u"psst"}}, 3);
    ComPtr<IMVDataCenterMgr> center;
    ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
    center->SetData(kStoreMsg, kMessage, message.get());
    center->SetData(kStoreMsg, kPrivate, asked.get());
  }

  ComPtr<ISkribInputWnd> Top() {
    ComPtr<ISkribInputWnd> top;
    world.RunUntil(
        [&] { return static_cast<bool>(top = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get())); });
    return top;
  }
  static std::u16string Class(IUnknown* element) {
    std::u16string name;
    if (auto e = QueryAs<ILWElement>(element)) e->GetClass(&name);
    return name;
  }
  static COLORREF TextColor(IUnknown* element) {
    COLORREF color = 0;
    if (auto text = QueryAs<ILWStatic>(element)) text->GetTextColor(&color);
    return color;
  }
  static DWORD TextFlags(IUnknown* element) {
    DWORD flags = 0;
    if (auto text = QueryAs<ILWStatic>(element)) text->GetTextFlags(&flags);
    return flags;
  }

  support::TestWorld world;
  ComPtr<ISkribInputMgr> inputs;
};

TEST_F(WindowStylesTest, EachWindowTakesItsFrameAndShowsTheCutLineWhereItHasOne) {
  struct Case {
    const char* name;
    std::function<HRESULT()> open;
    const char16_t* style;
    bool cut_line;
  };
  const Case cases[] = {
      {"broadcast", [&] { return inputs->Broadcast(nullptr, nullptr, nullptr); }, kBroadcastStyle, true},
      {"empty reply", [&] { return inputs->EmptyReply(kBob); }, kBroadcastStyle, true},
      {"rebroadcast", [&] { return inputs->ReBroadcast(kMessage); }, kAnswerStyle, true},
      {"reply", [&] { return inputs->Reply(kMessage); }, kAnswerStyle, true},
      {"comment", [&] { return inputs->Comment(kMessage, FALSE, nullptr); }, kAnswerStyle, true},
      {"private answer", [&] { return inputs->PrivateWnd(kPrivate, nullptr); }, kAnswerStyle, false},
      {"private message", [&] { return inputs->PrivateReply(kBob); }, kAnswerStyle, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store();
    ASSERT_EQ(c.open(), S_OK);
    ComPtr<ISkribInputWnd> window = Top();
    ASSERT_TRUE(window);
    world.Settle();
    EXPECT_EQ(Class(window.get()), c.style);
    auto cut_line = ui::Find(window.get(), u"ImageCutLine");
    ASSERT_TRUE(cut_line);
    EXPECT_EQ(ui::IsShown(cut_line.get()), c.cut_line);
    // The frame is the style's own: the layout's window has no rim.
    const QImage shot(ui::Screenshot(window.get(), QString("publish_style_%1").arg(c.name).replace(' ', '_')));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixel(0, shot.height() / 2), kFrameRim);
    EXPECT_EQ(shot.pixel(3, shot.height() / 2), kPlainWindow);
    inputs->ClearAllInputWin();
  }
}

TEST_F(WindowStylesTest, TheResultLineTakesTheRefusalsLookAndTheCounterTakesItsOwnBack) {
  ASSERT_TRUE(
      world.server().db().Exec("INSERT INTO private_limits (sender_uin, receiver_uin, flag) VALUES (10001, 20002, 3)"));
  ASSERT_EQ(inputs->PrivateWnd(kPrivate, nullptr), S_OK);
  ComPtr<ISkribInputWnd> window = Top();
  ASSERT_TRUE(window);
  auto result = ui::Find(window.get(), u"ResultInfo");
  ASSERT_TRUE(world.RunUntil([&] { return Class(result.get()) == kFailureStyle; }));
  EXPECT_EQ(TextColor(result.get()), kRefusalColor);
  EXPECT_TRUE(TextFlags(result.get()) & kTextRight);
  inputs->ClearAllInputWin();

  // Allowed: the counter in its own style, right of the line, in the colour of the characters left.
  ASSERT_TRUE(world.server().db().Exec("DELETE FROM private_limits"));
  Store();
  ASSERT_EQ(inputs->PrivateWnd(kPrivate, nullptr), S_OK);
  window = Top();
  ASSERT_TRUE(window);
  world.Settle();
  result = ui::Find(window.get(), u"ResultInfo");
  EXPECT_EQ(Class(result.get()), kCounterStyle);
  EXPECT_EQ(ui::ShownText(result.get()), u"140");
  EXPECT_EQ(TextColor(result.get()), kCounterColor);
  EXPECT_TRUE(TextFlags(result.get()) & kTextRight) << "the layout's own line is left-aligned";
}

}  // namespace
