// A user whose microblog rights the server limits for reason 4 sees the safe frame in
// the tab: the server's text one label a line, empty lines left out, or the default
// explanation when the server gives none. The tab's first load asks for the login's
// limits; their answer switches the tab from the main frame to the safe frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/users/api/permission_api.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/frame.h"
#include "server/demo/demo_users.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

std::vector<std::u16string> TipLines(IUnknown* window) {
  std::vector<std::u16string> lines;
  auto tips = ui::Find(window, u"Tips").As<ILWFrame>();
  DWORD n = 0;
  if (tips) tips->GetChildCount(&n);
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<ILWElement> line;
    if (SUCCEEDED(tips->GetChildAt(i, line.Put())) && line) lines.push_back(ui::ShownText(line.get()));
  }
  return lines;
}

TEST(SafeFrameTest, ReasonFourShowsALabelForEachLineOfTheServersTextOrTheDefault) {
  ui::EnsureApp();
  struct Row {
    const char* text;
    std::vector<std::u16string> lines;
  };
  const Row rows[] = {
      {"Posting is paused.\\n\\nAsk the security centre.\\r", {u"Posting is paused.", u"Ask the security centre."}},
      {"", {u"Your microblog is limited for now.", u"Please visit the security centre to restore it."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    support::TestWorld world{{.start = false}};
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    const std::string sql = std::string(
                                "INSERT INTO user_rights (uin, kind, reason, text) VALUES (10001, 1, 4, "
                                "replace(replace('") +
                            row.text + "', '\\n', char(10)), '\\r', char(13)))";
    ASSERT_TRUE(world.server().db().Exec(sql.c_str()));
    world.StartHost();
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    EXPECT_FALSE(SKPermission::API::IsLimitUserRight(nullptr, nullptr, 0)) << "nobody asked yet";
    std::unique_ptr<zimo::MainWindow> panel = zimo::OpenMainPanel(world.host());
    ASSERT_TRUE(panel && support::ClickMicroblogTab(*panel));
    ASSERT_TRUE(world.RunUntil([] { return SKPermission::API::IsLimitUserRight(nullptr, nullptr, 0) != 0; }));
    ASSERT_TRUE(world.RunUntil([&] {
      ui::Idle();
      return !TipLines(panel->window()).empty();
    })) << "the tab shows the safe frame";
    EXPECT_EQ(TipLines(panel->window()), row.lines);
    EXPECT_FALSE(ui::Screenshot(panel->window(), row.text[0] ? "safe_frame" : "safe_frame_default").isEmpty());
    panel->Close();
  }
}

}  // namespace
