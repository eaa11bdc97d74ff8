// The banner of the microblog tab under the pointer: its buttons light up while
// the pointer is on them, the title lights the banner while it may refresh the
// page, and the post button's tooltip names the user's hot key.

#include <gtest/gtest.h>

#include <QImage>

#include "platform/com/bstr.h"
#include "platform/services/hot_key_service.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/windows/main_window.h"

namespace {

class BannerHoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
  }
  void TearDown() override {
    if (panel) panel->Close();
    ui::Idle();
  }

  ComPtr<ILWFrame> Part(std::u16string_view name) { return ui::Find(panel->window(), name).As<ILWFrame>(); }
  std::u16string Tooltip(std::u16string_view name) {
    std::u16string tip;
    Part(name)->GetToolTip(&tip);
    return tip;
  }
  std::u16string Background() {
    std::u16string image;
    Part(u"SKBannerCtrl")->GetBackgroundImage(&image);
    return image;
  }
  // What the window shows of one of its parts.
  QImage Look(std::u16string_view name, const char* shot) {
    RECT part{}, window{};
    Part(name)->GetRect(&part);
    panel->window()->GetWindowRect(&window);
    QImage whole(ui::Screenshot(panel->window(), shot));
    const qreal scale = whole.devicePixelRatio();
    return whole.copy(QRect(QPoint(part.left - window.left, part.top - window.top) * scale,
                            QSize(part.right - part.left, part.bottom - part.top) * scale));
  }
  static bool EndsWith(const std::u16string& text, std::u16string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
};

TEST_F(BannerHoverTest, ButtonsLightUpUnderThePointerAndTheTitleOffersTheRefresh) {
  const QImage plain = Look(u"SKSquareBtn", "banner_plain");
  ASSERT_FALSE(plain.isNull());
  ASSERT_TRUE(ui::Hover(Part(u"SKSquareBtn").get()));
  ui::Idle();
  const QImage lit = Look(u"SKSquareBtn", "banner_square_hover");
  EXPECT_NE(lit, plain) << "the square button lights up";

  // The title: the banner lights up and says what a click does, and goes back when left.
  ASSERT_TRUE(ui::Hover(Part(u"SKTitleSta").get()));
  ui::Idle();
  EXPECT_TRUE(EndsWith(Background(), u"bannerhighligtbkg.png"));
  ui::Screenshot(panel->window(), "banner_title_hover");
  EXPECT_EQ(Tooltip(u"SKTitleSta"), u"Click to refresh");

  // The post button names the hot key that opens the broadcast window.
  auto keys = world.Service<IHostHotKeyService>();
  ASSERT_TRUE(keys);
  ASSERT_EQ(keys->SetHotKey(u"Skrib", FALSE, 2 | 1, 'W'), S_OK);
  CMVBSTR key;
  keys->GetHotKeyText(u"Skrib", &key);
  ASSERT_GT(key.Length(), 0u);
  ASSERT_TRUE(ui::Hover(Part(u"SKSendMsgBtn").get()));
  ui::Idle();
  EXPECT_TRUE(EndsWith(Background(), u"banner_bkg.gft"));
  EXPECT_EQ(Tooltip(u"SKTitleSta"), u"");
  EXPECT_EQ(Tooltip(u"SKSendMsgBtn"), u"Write a broadcast " + std::u16string(key.View()));
  EXPECT_EQ(Look(u"SKSquareBtn", "banner_post_hover"), plain) << "the square button as it was";
}

TEST_F(BannerHoverTest, TheTitleRunsUpToTheButtonsAtEveryWidthOfThePanel) {
  auto title_ends_before_home = [&] {
    RECT title{}, home{};
    Part(u"SKTitleSta")->GetRect(&title);
    Part(u"SKHomeBtnBox")->GetRect(&home);
    return title.right == home.left - 12 && title.right > title.left;
  };
  EXPECT_TRUE(title_ends_before_home());
  RECT window{};
  panel->window()->GetWindowRect(&window);
  for (const LONG width : {window.right - window.left + 160, window.right - window.left - 40}) {
    panel->window()->MoveWindow(RECT{window.left, window.top, window.left + width, window.bottom});
    ui::Idle();
    EXPECT_TRUE(title_ends_before_home()) << "at " << width << " px";
    EXPECT_TRUE(ui::IsShown(ui::FindByText(panel->window(), u"Home").get()));
  }
  ui::Screenshot(panel->window(), "banner_title_narrow");
}

}  // namespace
