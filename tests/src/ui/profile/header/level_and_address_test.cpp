// The level badge against the real server, and the addresses a home page text opens.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/api/singleton.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/window.h"
#include "platform/services/level_cache.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "src/ui/profile/header/home_page_address.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/profile/api/level_logic.h"

namespace {

// The same numbers stand as literals in the SQL of SetUp, so a change here needs one there too.
constexpr DWORD kAnn = 10002, kBen = 10003;

TEST(HomePageAddressTest, OnlyWebAddressesOpenAndATextWithoutSchemeIsAnHttpAddress) {
  struct Case {
    const char16_t* text;
    std::optional<std::u16string> opened;
  };
  const Case cases[] = {
      {u"http://example.org/a", u"http://example.org/a"},
      {u"HTTPS://example.org", u"HTTPS://example.org"},
      {u"  example.org/alice ", u"http://example.org/alice"},
      {u"example.org:8080/x", u"http://example.org:8080/x"},
      {u"file:///etc/passwd", std::nullopt},
      {u"javascript:alert(1)", std::nullopt},
      {u"mailto:a@example.org", std::nullopt},
      {u"/etc/passwd", std::nullopt},
      {u"http:///etc/passwd", std::nullopt},
      {u"\\\\host\\share", std::nullopt},
      {u"example.org/\u0007bell", std::nullopt},
      {u"exa mple.org", std::nullopt},
      {u"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(profile_header::HomePageAddress(c.text), c.opened) << QString::fromUtf16(c.text).toStdString();
}

// Each test gets its own server world, a window with one badge in it and a level logic that is
// attached to that window for one user at a time.
class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    // Ann's level is 7 and Ben's is 2. They differ so that a badge with the wrong user's level is
    // noticed.
    ASSERT_TRUE(world_.server().db().Exec(
        "INSERT INTO user_flags (uin, flag_id, value) VALUES (10002, 10243, 7), (10003, 10243, 2)"));
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{40, 40, 200, 100}, kWindowNormal), S_OK);
    badge_ = Util::LW::Create<ILWRichStatic>();
    // Attach is given the window and not the badge, so the badge has to be found inside the
    // window; this name marks it.
    badge_->SetName(u"SkribLevel");
    window_->AddChild(badge_.As<ILWElement>().get());
  }
  void TearDown() override {
    // The logic lets go of the window before the window closes, and the idle run then works off
    // what the closing left queued.
    level_.Detach();
    window_->CloseWindow(FALSE);
    ui::Idle();
  }
  // Counts what reached the server, refused requests included.
  int Requests() { return world_.server().commands().RequestCount(0x165, 0x109); }
  BYTE Alpha() {
    BYTE alpha = 0;
    badge_->GetAlpha(&alpha);
    return alpha;
  }

  support::TestWorld world_;
  ComPtr<ILWWindow> window_;
  ComPtr<ILWRichStatic> badge_;
  SkribLeveLogic level_;
};

TEST_F(LevelTest, AnAnswerForTheUserShownBeforeIsKeptForThatUserAndTheUserShownNowIsAskedForNext) {
  ASSERT_TRUE(level_.Attach(kAnn, window_.get()));
  EXPECT_EQ(Alpha(), 0) << "invisible until the level is known";
  // Another user comes before Ann's answer, while the job's one request is on its way.
  ASSERT_TRUE(level_.Attach(kBen, window_.get()));
  auto cache = Util::Core::GetSingleton<ISkribLevelCache>();
  ASSERT_TRUE(cache);
  BYTE level = 0;
  BOOL found = FALSE;
  // The cache is polled because the badge, now Ben's, cannot tell when Ann's answer has come.
  ASSERT_TRUE(world_.RunUntil([&] {
    cache->GetLevel(kAnn, &level, &found);
    return found != FALSE;
  }));
  EXPECT_EQ(level, 7);
  EXPECT_NE(level_.level(), 7) << "Ben's badge does not show Ann's level";
  // Then Ben's own level is asked for and shown.
  ASSERT_TRUE(world_.RunUntil([&] { return Alpha() == 255; }));
  EXPECT_EQ(level_.level(), 2);
  world_.Settle();
  // One request for each user. Settling first gives a surplus request time to arrive and be
  // counted.
  EXPECT_EQ(Requests(), 2);

  // Ann again: at once from the cache, without a request.
  ASSERT_TRUE(level_.Attach(kAnn, window_.get()));
  // Level and alpha are read with no wait after Attach, so only a value that was already held can
  // pass.
  EXPECT_EQ(level_.level(), 7);
  EXPECT_EQ(Alpha(), 255);
  world_.Settle();
  EXPECT_EQ(Requests(), 2);
}

TEST_F(LevelTest, AFailedQueryLeavesTheBadgeInvisibleAndTheNextAttachAsksAgain) {
  // The refusal is limited to one request. The second attach is for the same user, so it also
  // shows that a failure is not kept as an answer.
  world_.server().controls().Add({0x165, 0x109, server::ControlAction::kRefuse, 1});
  ASSERT_TRUE(level_.Attach(kBen, window_.get()));
  world_.Settle();
  EXPECT_EQ(Alpha(), 0);
  world_.server().controls().Clear();
  ASSERT_TRUE(level_.Attach(kBen, window_.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Alpha() == 255; }));
  EXPECT_EQ(level_.level(), 2);
  // The refused request and the answered one: 1 + 1 = 2.
  EXPECT_EQ(Requests(), 2);
}

}  // namespace
