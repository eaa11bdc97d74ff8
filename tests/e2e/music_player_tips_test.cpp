// What the music player tells the main frame: a player that cannot be made gets a
// yellow-bar tip whose link opens the repair page inside the host, and music asked
// to play shows the mini player in the frame's music panel.

#include <gtest/gtest.h>

#include "core/api/service.h"
#include "media/api/music_mgr.h"
#include "media/api/music_player_evt.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "support/microblog_panel.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// The client's music manager as far as the frame uses it: one mini player, made hidden.
class CFakeMusicMgr final : public Service<ISkribMusicMgr> {
 public:
  HRESULT CreateMusicItem(UINT64, IMVData*, ILWFrame*, ILWControl**) override { return E_NOTIMPL; }
  HRESULT PlayMusic(UINT64, IMVData*) override { return E_NOTIMPL; }
  HRESULT PauseMusic(UINT64, IMVData*) override { return E_NOTIMPL; }
  HRESULT SetPlayState(INT) override { return E_NOTIMPL; }
  HRESULT GetMiniPlayer(ILWFrame* parent, ILWControl** out) override {
    if (!parent || !out) return E_INVALIDARG;
    parent_ = parent;
    if (!player_) {
      player_ = Util::LW::Create<ILWStatic>(lw::kind::kStatic);
      if (!player_) return E_FAIL;
      player_->SetHidden(TRUE);
    }
    return QueryAs<ILWControl>(player_.get()).CopyTo(out);
  }
  HRESULT DestroyMiniPlayer() override { return S_OK; }
  HRESULT ReloadPlayer() override { return S_OK; }

  ComPtr<ILWStatic> player_;
  ComPtr<ILWFrame> parent_;
};

class MusicPlayerTipsTest : public ::testing::Test {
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

  template <class Op>
  void FireMusic(Op op) {
    world.host().core()->extensions().Fire<ISkribMusicPlayerEvt>([&](ISkribMusicPlayerEvt* sink) { (sink->*op)(); });
    world.Settle();
    ui::Idle();
  }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
};

TEST_F(MusicPlayerTipsTest, APlayerThatCannotBeMadeOffersItsRepairInTheYellowBar) {
  auto reports = com::Make<support::CReportLog>();
  FireMusic(&ISkribMusicPlayerEvt::OnShowRepairMusicdllTips);
  auto text = ui::Find(panel->window(), u"InfoText");
  ASSERT_TRUE(text);
  EXPECT_EQ(reports->Count(u"BE824B20-C3A5-4269-B7FD-488EB3C71890"), 1);
  world.Advance(2100ms);  // slides in
  ui::Idle();
  EXPECT_TRUE(ui::IsShown(text.get()));
  EXPECT_NE(ui::ShownText(text.get()).find(u"The music player needs a repair."), std::u16string::npos);
  ui::Screenshot(panel->window(), "music_repair_tip");

  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::ClickNode(text.get(), u"RepairMusicDLL"));
  world.Settle();
  ASSERT_EQ(world.opened_urls().size(), 1u);
  EXPECT_NE(world.opened_urls()[0].url.find(u"/help/music?uin="), std::u16string::npos);
  EXPECT_EQ(world.opened_urls()[0].url.find(u"$Sign"), std::u16string::npos) << "the address is signed";
  EXPECT_EQ(world.opened_urls()[0].modify_level, 15u);
  world.Advance(1000ms);  // slides out
  ui::Idle();
  EXPECT_FALSE(ui::Find(panel->window(), u"InfoText"));
}

TEST_F(MusicPlayerTipsTest, MusicAskedToPlayShowsTheMiniPlayerInTheMusicPanel) {
  // Before any music was asked for there is no mini player: nothing shows and nothing breaks.
  FireMusic(&ISkribMusicPlayerEvt::OnNotifyPlayMusic);
  EXPECT_FALSE(ui::Find(panel->window(), u"InfoText")) << "no tip for music";

  auto music = com::Make<CFakeMusicMgr>();
  world.host().core()->AddHostService(ISkribMusicMgr::kIid,
                                      [music] { return ComPtr<IUnknown>(static_cast<ISkribMusicMgr*>(music.get())); });
  FireMusic(&ISkribMusicPlayerEvt::OnNotifyPlayMusic);
  ASSERT_TRUE(music->player_);
  BOOL hidden = TRUE;
  music->player_->GetHidden(&hidden);
  EXPECT_FALSE(hidden);
  EXPECT_EQ(QueryAs<IUnknown>(music->parent_.get()).get(),
            QueryAs<IUnknown>(ui::Find(panel->window(), u"MusicPanel").get()).get());
  EXPECT_FALSE(ui::Find(panel->window(), u"InfoText")) << "the repair tip is the other event's";
}

}  // namespace
