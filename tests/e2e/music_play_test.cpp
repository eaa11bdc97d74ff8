// The music of a message as a person meets it: a click on its song line opens the mini player in the microblog
// tab, which plays it through the outside player and tells the line every state; another song, the close button,
// a piece that does not come, a player that is not installed, and the hand-over to the music client.

#include <gtest/gtest.h>
#include <json/json.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <array>
#include <chrono>
#include <functional>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/strings.h"
#include "media/api/music_items.h"
#include "media/api/music_mgr.h"
#include "media/api/music_player_evt.h"
#include "media/music/music_client.h"
#include "media/music/outside_player.h"
#include "platform/com/object.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "platform/os/child_process.h"
#include "platform/services/app_center.h"
#include "platform/services/contact.h"
#include "platform/services/host_control_extension.h"
#include "platform/services/host_notice_service.h"
#include "platform/services/key_store.h"
#include "platform/services/skrib_extension_provider.h"
#include "platform/services/url.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/core/host_core.h"
#include "zimo/services/app_center.h"
#include "zimo/services/notice_service.h"
#include "zimo/windows/music_place.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWaitMs = 30000;

// A player that plays nothing: the test tells what it reports.
struct FakeState {
  ComPtr<ITunoraPlayerCallback> ears;
  std::vector<std::u16string> opened;
  int pauses = 0, plays = 0, stops = 0;
  int made = 0, ended = 0;
};

class CFakePlayer final : public ITunoraPlayer {
 public:
  explicit CFakePlayer(FakeState* state) : state_(state) {}
  HRESULT Initialize() override { return Keep(); }
  HRESULT Uninitialize() override { return S_OK; }
  HRESULT SetPlayerParam(std::u16string_view) override { return S_OK; }
  HRESULT SetPropertyInt(std::u16string_view, LONG) override { return S_OK; }
  HRESULT SetPropertyString(std::u16string_view, std::u16string_view) override { return S_OK; }
  HRESULT OpenMusic(LONG, std::u16string_view url, std::u16string_view) override {
    state_->opened.emplace_back(url);
    return S_OK;
  }
  HRESULT Play() override { return ++state_->plays, S_OK; }
  HRESULT Pause() override { return ++state_->pauses, S_OK; }
  HRESULT Stop() override { return ++state_->stops, S_OK; }
  HRESULT GetInfo(LONG, std::u16string*) override { return E_NOTIMPL; }
  HRESULT GetVolume(LONG*) override { return E_NOTIMPL; }
  HRESULT SetVolume(LONG) override { return S_OK; }
  HRESULT GetPlayProperty2(LONG*) override { return E_NOTIMPL; }
  HRESULT SetPlayProperty2(LONG) override { return S_OK; }
  HRESULT GetPlayProperty3(LONG*) override { return E_NOTIMPL; }
  HRESULT SetPlayProperty3(LONG) override { return S_OK; }
  HRESULT SetPlayerName(std::u16string_view) override { return S_OK; }
  HRESULT CreateControl() override { return S_OK; }
  HRESULT DestroyControl() override { return ++state_->ended, S_OK; }

 private:
  HRESULT Keep() {
    state_->ears = callback_;
    return S_OK;
  }
  FakeState* state_;
};

class CRepairEars final : public com::Object<ISkribMusicPlayerEvt> {
 public:
  HRESULT OnNotifyPlayMusic() override { return S_OK; }
  HRESULT OnShowRepairMusicdllTips() override { return ++repairs, S_OK; }
  int repairs = 0;
  Subscription subscription = Listen<ISkribMusicPlayerEvt>(this);
};

ComPtr<IMVData> Music(DWORD id, DWORD source, const std::u16string& url, const std::u16string& name,
                      const std::u16string& singer) {
  ComPtr<IMVData> music = Util::Data::CreateMVData();
  music->Set(MusicRecord::kId, id);
  music->Set(MusicRecord::kSourceId, source);
  music->Set(MusicRecord::kUrl, url);
  music->Set(MusicRecord::kName, name);
  music->Set(MusicRecord::kAuthor, singer);
  music->Set(MusicRecord::kShortUrl, std::u16string(u"http://t.example/m"));
  return music;
}

class MusicPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
    music = Util::Core::GetService<ISkribMusicMgr>();
    ASSERT_TRUE(music);
    lines = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(lines->Create(nullptr, RECT{40, 600, 440, 680}, kWindowNormal), S_OK);
    lines->ShowWindow(kShowNormal);
  }
  void TearDown() override {
    SetTunoraPlayerMaker({});
    if (music) music->DestroyMiniPlayer();
    if (lines) lines->CloseWindow(FALSE);
    if (panel) panel->Close();
    ui::Idle();
  }

  void UseFakePlayer() {
    SetTunoraPlayerMaker([this] {
      ++fake.made;
      return std::make_unique<CFakePlayer>(&fake);
    });
  }

  std::u16string PieceUrl(const char* name) {
    const std::string url = "http://127.0.0.1:" + std::to_string(world.server().http_port()) + "/music/" + name;
    return std::u16string(url.begin(), url.end());
  }

  ComPtr<ISkribMusicItemCtrl> Line(UINT64 msg_id, IMVData* record, LONG top) {
    ComPtr<ILWControl> made;
    if (FAILED(music->CreateMusicItem(msg_id, record, lines.get(), made.Put())) || !made) return nullptr;
    ComPtr<ILWFrame> parent;
    made->GetParent(parent.Put());
    if (!parent) lines->AddChild(made.get());
    made->SetWindowPos(8, top, 380, top + 20);
    ui::Idle();
    return QueryAs<ISkribMusicItemCtrl>(made.get());
  }

  // Waits on the wall clock, up to half a minute, for what the player program tells.
  bool Wait(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > kWaitMs) return false;
      world.Settle();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }

  INT State(ISkribMusicItemCtrl* line) {
    INT state = -1;
    line->GetPlayState(&state);
    return state;
  }
  bool ClickIcon(ISkribMusicItemCtrl* line) {
    const bool clicked = ui::Click(line, QPoint(8, 10));
    world.Settle();
    ui::Idle();
    return clicked;
  }
  ComPtr<ILWElement> Player(std::u16string_view child) { return ui::Find(panel->window(), child); }
  std::u16string Info() { return ui::ShownText(Player(u"staticMusicInfo").get()); }
  std::u16string Time() { return ui::ShownText(Player(u"MusicTime").get()); }
  void Report(LONG state) {
    fake.ears->OnPlayStateChanged(state);
    ui::Idle();
  }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
  ComPtr<ISkribMusicMgr> music;
  ComPtr<ILWWindow> lines;
  FakeState fake;
};

TEST_F(MusicPlayTest, AClickOnASongLineOpensThePlayerWhichTellsTheLineEachState) {
  UseFakePlayer();
  ComPtr<ISkribMusicItemCtrl> first =
      Line(11, Music(5, 1, u"http://m.example/a.mp3", u"Evening Hymn", u"Anne").get(), 4);
  ComPtr<ISkribMusicItemCtrl> second = Line(12, Music(6, 2, u"http://m.example/b.wav", u"Night Walk", u"Bo").get(), 34);
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(ui::IsShown(ui::Find(first.get(), u"MusicAthor").get())) << "idle lines hide their singer";
  ui::Screenshot(lines.get(), "music_lines_idle");

  ASSERT_TRUE(ClickIcon(first.get()));
  ASSERT_TRUE(Player(u"staticMusicInfo")) << "the mini player shows in the tab";
  ASSERT_EQ(fake.opened, std::vector<std::u16string>{u"http://m.example/a.mp3"});
  EXPECT_EQ(State(first.get()), SkribMusic::EOpening);
  EXPECT_EQ(Info(), u"Loading the music...");
  ui::Screenshot(panel->window(), "music_player_opening");

  Report(SkribMusic::EPlaying);
  EXPECT_EQ(State(first.get()), SkribMusic::EPlaying);
  EXPECT_TRUE(ui::IsShown(ui::Find(first.get(), u"MusicAthor").get())) << "a playing line shows its singer";
  EXPECT_TRUE(ui::IsShown(Player(u"btnPause").get()));
  EXPECT_FALSE(ui::IsShown(Player(u"btnPlay").get()));
  EXPECT_EQ(Info(),
            u"Evening Hymn" + LoadPluginString(u"Skrib_Sub_Symbol") + u"Anne  " + LoadPluginString(u"SkribMusicSoure"));
  fake.ears->OnPlayProgress(125, 130);
  ui::Idle();
  EXPECT_EQ(Time(), u"02:05");
  fake.ears->OnPlayProgress(-1, 0);
  ui::Idle();
  EXPECT_EQ(Time(), u"");
  fake.ears->OnPlayProgress(125, 130);
  ui::Idle();
  ui::Screenshot(panel->window(), "music_player_playing");
  ui::Screenshot(lines.get(), "music_lines_playing");

  // The pause icon pauses; the state comes with the player's report.
  ASSERT_TRUE(ClickIcon(first.get()));
  EXPECT_EQ(fake.pauses, 1);
  Report(SkribMusic::EPaused);
  EXPECT_EQ(State(first.get()), SkribMusic::EPaused);
  EXPECT_TRUE(ui::IsShown(Player(u"btnPlay").get()));
  ui::Screenshot(panel->window(), "music_player_paused");

  // Another song: the first line falls back to idle; the stop of the old song while the new one opens changes nothing.
  ASSERT_TRUE(ClickIcon(second.get()));
  EXPECT_EQ(State(first.get()), SkribMusic::EIdle);
  EXPECT_EQ(State(second.get()), SkribMusic::EOpening);
  Report(SkribMusic::EStopped);
  EXPECT_EQ(State(second.get()), SkribMusic::EOpening);
  Report(SkribMusic::EPlaying);
  EXPECT_EQ(Info(), u"Night Walk" + LoadPluginString(u"Skrib_Sub_Symbol") + u"Bo  " +
                        LoadPluginString(u"SkribMusic_FromInternet"));

  // Close: the song stops, the line hears 1, the player goes.
  ASSERT_TRUE(ui::Click(Player(u"btnClose").get()));
  ui::Idle();
  EXPECT_EQ(State(second.get()), SkribMusic::EStopped);
  EXPECT_GE(fake.stops, 1);
  EXPECT_FALSE(Player(u"staticMusicInfo"));
}

// A host whose microblog tab was never opened: nothing of the plug-in's shows a player.
class MusicBarTest : public MusicPlayTest {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    music = Util::Core::GetService<ISkribMusicMgr>();
    ASSERT_TRUE(music);
    lines = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(lines->Create(nullptr, RECT{40, 600, 440, 680}, kWindowNormal), S_OK);
    lines->ShowWindow(kShowNormal);
  }
};

TEST_F(MusicBarTest, WithoutTheMicroblogTabTheHostsMusicBarHoldsThePlayer) {
  UseFakePlayer();
  zimo::MusicPlace place(world.core(), lines.get());
  ComPtr<ISkribMusicItemCtrl> line = Line(31, Music(7, 1, u"http://m.example/c.mp3", u"Harbour", u"Di").get(), 4);
  ASSERT_TRUE(line);

  // Nobody shows the player, so the host is asked for a place and the player opens the piece there.
  ASSERT_TRUE(ClickIcon(line.get()));
  ASSERT_TRUE(place.bar()) << "the host's bar holds the player";
  EXPECT_EQ(fake.opened, std::vector<std::u16string>{u"http://m.example/c.mp3"});
  EXPECT_EQ(State(line.get()), SkribMusic::EOpening);
  Report(SkribMusic::EPlaying);
  EXPECT_EQ(State(line.get()), SkribMusic::EPlaying);
  ui::Screenshot(place.bar(), "music_bar_playing");

  // Its close button closes the bar too; the next song asks for the place again and plays in a new player.
  ASSERT_TRUE(ui::Click(ui::Find(place.bar(), u"btnClose").get()));
  ui::Idle();
  EXPECT_FALSE(place.bar());
  EXPECT_EQ(State(line.get()), SkribMusic::EStopped);
  ASSERT_TRUE(ClickIcon(line.get()));
  ASSERT_TRUE(place.bar());
  EXPECT_EQ(fake.opened.size(), 2u);
  EXPECT_EQ(State(line.get()), SkribMusic::EOpening);

  // The manager's sink makes the player only, and only for its own point.
  auto provider = QueryAs<ISkribExtensionProvider>(music.get());
  ASSERT_TRUE(provider);
  ComPtr<IHostControlExtension> sink;
  EXPECT_EQ(provider->GetExtension(ISkribMusicPlayerEvt::kIid, GUID_NULL, 0, sink.PutVoid()), E_NOINTERFACE);
  ASSERT_EQ(provider->GetExtension(kPluginControlPoint, GUID_NULL, 0, sink.PutVoid()), S_OK);
  ComPtr<ILWControl> control;
  EXPECT_EQ(sink->CreateExtensionControl(0, CMVBSTR(u"Other").get(), 0, lines.get(), control.Put()), E_INVALIDARG);
  EXPECT_EQ(sink->CreateExtensionControl(0, CMVBSTR(kMusicPlayerControl).get(), 0, lines.get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(sink->GetControlData(0, nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(sink->OnControlNotify(0, nullptr, 0, nullptr), S_OK);
  // The player that exists stays in the bar.
  ASSERT_EQ(sink->CreateExtensionControl(0, CMVBSTR(kMusicPlayerControl).get(), 0, lines.get(), control.Put()), S_OK);
  ComPtr<ILWWindow> owner;
  QueryAs<ILWFrame>(control.get())->GetOwnerWindow(owner.Put());
  EXPECT_EQ(owner.get(), place.bar());
}

TEST_F(MusicPlayTest, PiecesOfTwoMessagesNeverShareTheirLines) {
  UseFakePlayer();
  // Message 1 with music 23 and message 12 with music 3 would read the same without separators.
  EXPECT_NE(SkribMusic::MakeMusicKey(1, 23, 1), SkribMusic::MakeMusicKey(12, 3, 1));
  ComPtr<ISkribMusicItemCtrl> one = Line(1, Music(23, 1, u"http://m.example/1.mp3", u"One", u"A").get(), 4);
  ComPtr<ISkribMusicItemCtrl> twelve = Line(12, Music(3, 1, u"http://m.example/2.mp3", u"Two", u"B").get(), 34);
  ASSERT_TRUE(ClickIcon(twelve.get()));
  EXPECT_EQ(State(twelve.get()), SkribMusic::EOpening);
  EXPECT_EQ(State(one.get()), SkribMusic::EIdle);
  // A line made later for the music that plays shows its state at once.
  ComPtr<ISkribMusicItemCtrl> again = Line(12, Music(3, 1, u"http://m.example/2.mp3", u"Two", u"B").get(), 60);
  EXPECT_EQ(State(again.get()), SkribMusic::EOpening);
  EXPECT_EQ(music->SetPlayState(SkribMusic::EOpening), S_FALSE);
}

// A song line wider than its panel scrolls left a pixel every 100 ms until its end shows, rests 1.9 s, scrolls back
// to its start and rests again; a line that fits stays still.
TEST_F(MusicPlayTest, ASongLineWiderThanItsPanelScrollsToItsEndAndBack) {
  UseFakePlayer();
  std::u16string name;
  while (name.size() < 120) name += u"Variations on an Evening Hymn ";
  name.resize(120);
  ComPtr<ISkribMusicItemCtrl> line = Line(31, Music(7, 1, u"http://m.example/long.mp3", name, u"Anne").get(), 4);
  ASSERT_TRUE(line);
  ASSERT_TRUE(ClickIcon(line.get()));
  Report(SkribMusic::EPlaying);
  auto info = Player(u"staticMusicInfo").As<ILWFrame>();
  auto room = Player(u"MusicInfoPanel").As<ILWFrame>();
  ASSERT_TRUE(info && room);
  auto offset = [&] {
    RECT m{};
    info->GetMargin(&m);
    return m.left;
  };
  auto step = [&](int steps) {
    for (int i = 0; i < steps; ++i) world.Advance(100ms);
    ui::Idle();
  };
  EXPECT_EQ(offset(), 0);
  step(1);
  EXPECT_EQ(offset(), -1);
  SIZE label{}, shown{};
  info->GetSize(&label);
  room->GetSize(&shown);
  ASSERT_GT(label.cx, shown.cx + 20) << "the whole song line, past its panel";
  RECT at{};
  info->GetWindowPos(&at);
  EXPECT_EQ(at.left, -1);
  step(9);
  EXPECT_EQ(offset(), -10);
  std::u16string tip;
  info->GetToolTip(&tip);
  EXPECT_EQ(tip, u"") << "while it scrolls the line tells no tooltip";
  ui::Screenshot(panel->window(), "music_player_scrolling");

  // On to the end: the line's last pixel meets the panel's edge, and there it rests 19 steps.
  const LONG end = shown.cx - label.cx;
  step(static_cast<int>(-10 - end));
  EXPECT_EQ(offset(), end);
  ui::Screenshot(panel->window(), "music_player_scrolled_to_the_end");
  step(20);
  EXPECT_EQ(offset(), end) << "resting";
  step(1);
  EXPECT_EQ(offset(), end + 1) << "and back";
  step(static_cast<int>(-end - 1));
  EXPECT_EQ(offset(), 0);
  step(20);
  EXPECT_EQ(offset(), 0) << "resting at its start";
  step(1);
  EXPECT_EQ(offset(), -1);

  // Stopped, the line goes back to rest at its start, as wide as its panel.
  Report(SkribMusic::EStopped);
  step(1);
  EXPECT_EQ(offset(), 0);
  info->GetSize(&label);
  EXPECT_EQ(label.cx, shown.cx);

  // A song line that fits stays still.
  ComPtr<ISkribMusicItemCtrl> brief = Line(32, Music(8, 2, u"http://m.example/b.mp3", u"Hymn", u"Bo").get(), 34);
  ASSERT_TRUE(ClickIcon(brief.get()));
  Report(SkribMusic::EPlaying);
  step(30);
  info->GetSize(&label);
  ASSERT_LE(label.cx, shown.cx);
  EXPECT_EQ(offset(), 0);
}

TEST_F(MusicPlayTest, APieceThatDoesNotComeEndsInTheTimeOutAndTheSongLineComesBack) {
  UseFakePlayer();
  ComPtr<ISkribMusicItemCtrl> line = Line(21, Music(9, 1, u"http://m.example/x.mp3", u"Slow", u"C").get(), 4);
  ASSERT_TRUE(ClickIcon(line.get()));
  Report(SkribMusic::EBuffering);
  world.Advance(19s);
  ui::Idle();
  EXPECT_EQ(Info(), LoadPluginString(u"SkribMusic_Loding"));
  world.Advance(1s);
  ui::Idle();
  EXPECT_EQ(Info(), u"The music took too long to come. Try again later.");
  EXPECT_EQ(State(line.get()), SkribMusic::EIdle);
  EXPECT_GE(fake.stops, 1);
  ui::Screenshot(panel->window(), "music_player_timeout");
  world.Advance(10s);
  ui::Idle();
  // After an error the song line comes back with one space before its source.
  EXPECT_EQ(Info(), u"Slow" + LoadPluginString(u"Skrib_Sub_Symbol") + u"C " + LoadPluginString(u"SkribMusicSoure"));
}

TEST_F(MusicPlayTest, TheInstalledPlayerReallyPlaysWhateverItsVersion) {
  for (const char* version : {"7.66", "7.7"}) {
    SCOPED_TRACE(version);
    qputenv("SKRIB_PLAYER_VERSION", version);
    ComPtr<ISkribMusicItemCtrl> line =
        Line(31, Music(7, 2, PieceUrl("choir.wav"), u"Evening Hymn", u"St. Anne Choir").get(), 4);
    ASSERT_TRUE(ClickIcon(line.get()));
    ASSERT_TRUE(Wait([&] { return State(line.get()) == SkribMusic::EPlaying; })) << State(line.get());
    // The position advances: the piece is decoded and played.
    ASSERT_TRUE(Wait([&] { return Time() != u"00:00"; }));
    const std::u16string shown = Time();
    EXPECT_TRUE(shown == u"00:01" || shown == u"00:02") << std::string(shown.begin(), shown.end());
    ui::Screenshot(panel->window(), QStringLiteral("music_player_real_%1").arg(version));
    music->DestroyMiniPlayer();
    ui::Idle();
    EXPECT_EQ(State(line.get()), SkribMusic::EStopped);
    line->Destroy();
  }
  qunsetenv("SKRIB_PLAYER_VERSION");
}

// What a second player of the same user reports.
class CPlayerLog final : public com::Object<ITunoraPlayerCallback> {
 public:
  HRESULT OnPlayStateChanged(LONG) override { return S_OK; }
  HRESULT OnPlayProgress(LONG, LONG) override { return S_OK; }
  HRESULT OnPlayError(LONG, LONG) override { return S_OK; }
  HRESULT OnPlayerEvent6(LONG, LONG) override { return S_OK; }
  HRESULT OnPlayerEvent7(LONG v, LONG muted) override { return volumes.push_back({v, muted}), S_OK; }
  HRESULT OnPlaySourceChanged(LONG, std::u16string_view name) override { return taken.emplace_back(name), S_OK; }
  HRESULT OnPlayerEvent9(LONG id, LONG length, LONG, LONG, LONG audio, LONG video) override {
    return loaded.push_back({id, length, audio, video}), S_OK;
  }
  std::vector<std::pair<LONG, LONG>> volumes;
  std::vector<std::u16string> taken;
  std::vector<std::array<LONG, 4>> loaded;
};

TEST_F(MusicPlayTest, AnotherPlayerOfTheUserTakesTheSoundOverAndTheMiniPlayerPauses) {
  ComPtr<ISkribMusicItemCtrl> line = Line(51, Music(7, 2, PieceUrl("choir.wav"), u"Evening Hymn", u"Anne").get(), 4);
  ASSERT_TRUE(ClickIcon(line.get()));
  ASSERT_TRUE(Wait([&] { return State(line.get()) == SkribMusic::EPlaying; })) << State(line.get());

  // A second player of the same user opens a piece: the mini player hears that its sound was taken and pauses.
  std::unique_ptr<ITunoraPlayer> second = CreateTunoraPlayer();
  ASSERT_TRUE(second);
  auto log = com::Make<CPlayerLog>();
  ASSERT_EQ(second->Attach(log.get()), S_OK);
  second->SetPlayerName(u"second");
  ASSERT_EQ(second->SetVolume(0), S_OK);
  ASSERT_EQ(second->OpenMusic(9, PieceUrl("night.wav"), u""), S_OK);
  ASSERT_TRUE(Wait([&] { return State(line.get()) == SkribMusic::EPaused; })) << State(line.get());
  EXPECT_TRUE(ui::IsShown(Player(u"btnPlay").get()));
  ASSERT_TRUE(Wait([&] { return !log->loaded.empty(); }));
  EXPECT_EQ(log->loaded[0][0], 9) << "the loaded piece names its id";
  EXPECT_GT(log->loaded[0][1], 0) << "and its length";
  EXPECT_EQ(log->loaded[0][2], 1);
  EXPECT_EQ(log->loaded[0][3], 0);
  ASSERT_TRUE(Wait([&] { return !log->volumes.empty(); }));
  EXPECT_EQ(log->volumes[0], std::make_pair(LONG{0}, LONG{1}));

  // Play on the mini player takes the sound back; now the second one hears it, by its own name.
  ASSERT_TRUE(ui::Click(Player(u"btnPlay").get()));
  ASSERT_TRUE(Wait([&] { return !log->taken.empty(); }));
  EXPECT_EQ(log->taken[0], u"second");
  ASSERT_TRUE(Wait([&] { return State(line.get()) == SkribMusic::EPlaying; })) << State(line.get());
  second->Detach();
}

TEST_F(MusicPlayTest, WithoutAnInstalledPlayerTheRepairIsOfferedAndTheLineSaysWhy) {
  RegDeleteTreeW(HKEY_CURRENT_USER, kPlayerKey);
  auto repair = com::Make<CRepairEars>();
  ComPtr<ISkribMusicItemCtrl> line = Line(41, Music(8, 1, PieceUrl("choir.wav"), u"Hymn", u"D").get(), 4);
  ASSERT_TRUE(ClickIcon(line.get()));
  EXPECT_EQ(repair->repairs, 1);
  EXPECT_EQ(Info(), u"The music player does not work. Repair it, then try again.");
  EXPECT_EQ(State(line.get()), SkribMusic::EIdle);
  ui::Screenshot(panel->window(), "music_player_not_installed");
  // Each try asks again.
  ASSERT_TRUE(ui::Click(Player(u"btnPlay").get()));
  EXPECT_EQ(repair->repairs, 2);
}

TEST_F(MusicPlayTest, TheYellowBarsRepairLinkStartsTheMiniPlayersPlayerAnew) {
  UseFakePlayer();
  auto click_repair = [&] {
    world.host().core()->extensions().Fire<ISkribMusicPlayerEvt>(
        [](ISkribMusicPlayerEvt* sink) { sink->OnShowRepairMusicdllTips(); });
    world.Advance(2100ms);  // the tip slides in
    ui::Idle();
    auto text = ui::Find(panel->window(), u"InfoText");
    const bool clicked = text && ui::ClickNode(text.get(), u"RepairMusicDLL");
    world.Settle();
    ui::Idle();
    world.Advance(1000ms);  // and out
    ui::Idle();
    return clicked;
  };
  // Without a mini player there is no player to reload.
  ASSERT_TRUE(click_repair());
  EXPECT_EQ(fake.made, 0);

  ComPtr<ISkribMusicItemCtrl> line = Line(61, Music(9, 2, u"http://m.example/r.wav", u"Rain", u"Eve").get(), 4);
  ASSERT_TRUE(ClickIcon(line.get()));
  Report(SkribMusic::EPlaying);
  ASSERT_EQ(fake.made, 1);

  ASSERT_TRUE(click_repair());
  EXPECT_EQ(fake.ended, 1) << "the player that played is ended";
  EXPECT_EQ(fake.made, 2) << "and the one installed now is started";
  EXPECT_EQ(State(line.get()), SkribMusic::EStopped) << "nothing plays until the song is played again";
  EXPECT_TRUE(ui::IsShown(Player(u"btnPlay").get()));

  ASSERT_TRUE(ui::Click(Player(u"btnPlay").get()));
  world.Settle();
  EXPECT_EQ(fake.opened.size(), 2u) << "the new player opens the song";
  EXPECT_EQ(fake.made, 2);
}

TEST(MusicNumbers, SeedAddressesAndVersionsKeepTheirRules) {
  support::TestWorld world;
  CFmtString root;
  root.PropertyStr(u"WebRoot", Util::URL::GetWebRoot());
  const std::u16string base = root.DoFormat(LoadPluginString(u"SkribMusic_tpcUrl"));
  EXPECT_EQ(BuildSeedUrl(5, u"http://m.example/A.MP3"), base + u"30000005.tpt");
  EXPECT_EQ(BuildSeedUrl(40000000, u"http://m.example/a.wma"), base + u"40000000.tpt");
  // A ".wma" counts before an ".mp3".
  EXPECT_EQ(BuildSeedUrl(1, u"http://m.example/a.mp3.wma"), base + u"12000001.tpt");
  EXPECT_EQ(BuildSeedUrl(1, u"http://m.example/a.wav"), u"");
  EXPECT_TRUE(base.starts_with(u"http://") && base.ends_with(u"/music/seed/")) << "the configured base";
  const struct {
    const char16_t* a;
    int sign;
  } versions[] = {{u"7.66", 0},
                  {u"7.66.0", 0},
                  {u"7.7", -1},
                  {u"7.65", -1},
                  {u"", -1},
                  {u"8", 1},
                  {u"7.66.1", 1},
                  // Parts longer than any machine number compare by their value.
                  {u"07.066", 0},
                  {u"7.100000000000000000000000", 1},
                  {u"99999999999999999999999.1", 1}};
  for (const auto& v : versions) {
    const int c = CompareVersions(v.a, u"7.66");
    EXPECT_EQ((c > 0) - (c < 0), v.sign) << std::string(v.a, v.a + std::char_traits<char16_t>::length(v.a));
  }
}

TEST(MusicNumbers, WordsOfAnotherUsersMessageReachTheClientAsOneEncodedValue) {
  support::TestWorld world;
  const std::u16string name = u"Say \"yes\" & go; rm -rf /";
  const std::u16string command =
      BuildClientCommand(10001, 0, 2, name, u"A & B", u"http://m.example/a b.mp3?x=1&y=\"2\"; rm");
  EXPECT_EQ(command.find(u' '), std::u16string::npos);
  EXPECT_EQ(command.find(u'"'), std::u16string::npos);
  EXPECT_EQ(command.find(u';'), std::u16string::npos);
  // Five values, joined by the template's own four ampersands.
  EXPECT_EQ(std::count(command.begin(), command.end(), u'&'), 4);
  EXPECT_NE(command.find(u"name=Say%20%22yes%22%20%26%20go%3B%20rm%20-rf%20%2F"), std::u16string::npos)
      << std::string(command.begin(), command.end());
  // The service's music goes by its id, and each goes on from the second given.
  EXPECT_EQ(BuildClientCommand(10001, 5, 1, u"Hymn", u"", u"a.wav", 42),
            u"skribmusic:play?uin=10001&id=5&name=Hymn&singer=&url=a.wav&at=42");
}

class MusicClientTest : public MusicPlayTest {
 protected:
  void TearDown() override {
    // The client runs on by itself: the test ends the one it started.
    os::LocalLineClient line;
    std::string answer;
    if (!MusicClientEndpoint().empty() && line.Connect(MusicClientEndpoint(), 100)) {
      line.Request("{\"op\":\"quit\"}", 1000, &answer);
    }
    MusicPlayTest::TearDown();
  }
  // What the client answers to one request.
  Json::Value AskClient(const char* request) {
    os::LocalLineClient line;
    std::string answer;
    Json::Value out;
    if (line.Connect(MusicClientEndpoint(), 500) && line.Request(request, 1000, &answer)) {
      Json::CharReaderBuilder builder;
      std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
      std::string errors;
      reader->parse(answer.data(), answer.data() + answer.size(), &out, &errors);
    }
    return out;
  }
};

TEST_F(MusicClientTest, WithoutAClientTheApplicationCentreOffersIt) {
  RegDeleteTreeW(HKEY_CURRENT_USER, kClientKey);
  CTunoraInterface client;
  EXPECT_FALSE(client.OpenWithClient(u"skribmusic:play?uin=1&id=5"));
  const auto offers = zimo::AppCenterOffers(Util::Core::GetService<IHostAppCenter>().get());
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0]->Value(AppCenterKey::kProgram), u"Tunora");
  EXPECT_EQ(offers[0]->Value(AppCenterKey::kTitle), LoadPluginString(u"Skrib_IDS_APPCENTER_TITLE"));
}

TEST_F(MusicClientTest, AClientOfAnotherUserAsksBeforeItIsSignedInAndThenTakesTheSong) {
  UseFakePlayer();
  const DWORD self = Util::Contact::GetSelfUin();
  // The client comes up signed in with nobody: it is signed in with the host's user without a question.
  {
    CTunoraInterface client;
    ASSERT_TRUE(client.ConnectClient());
    client.Disconnect(0);
  }
  // Someone else signs the client in.
  Util::Contact::SetSelfUin(self + 1);
  {
    CTunoraInterface other;
    ui::Later([] { ui::AnswerDialog(u"Yes"); });
    ASSERT_TRUE(other.ConnectClient());
    other.Disconnect(0);
  }
  Util::Contact::SetSelfUin(self);
  // The hand-over from the player asks; No hands nothing over, Yes signs in and opens.
  ComPtr<ISkribMusicItemCtrl> line =
      Line(51, Music(0, 2, u"http://m.example/a b.mp3", u"Say \"yes\" & go; rm", u"E").get(), 4);
  ASSERT_TRUE(ClickIcon(line.get()));
  Report(SkribMusic::EPlaying);
  CFmtString question;
  question.PropertyDWord(u"MUSIC_UIN", self + 1);
  question.PropertyDWord(u"UIN", self);
  const std::u16string text = question.DoFormat(LoadPluginString(u"IDS_Tunora_ChangeAccount"));
  std::u16string asked;
  ui::Later([&] {
    if (ui::WindowShowing(text)) asked = u"asked";
    ui::AnswerDialog(u"Yes");
  });
  ASSERT_TRUE(ui::Click(Player(u"btnMusicExe").get()));
  ui::Idle();
  EXPECT_EQ(asked, u"asked");
  EXPECT_EQ(fake.pauses, 1) << "a playing song is paused once the client has it";
  EXPECT_EQ(AskClient(R"({"op":"get","name":"TunoraPlayerProperty_dwZimoNumber"})")["value"].asUInt(), self);
  const Json::Value songs = AskClient(R"({"op":"songs"})")["songs"];
  ASSERT_EQ(songs.size(), 1u);
  EXPECT_EQ(songs[0]["name"].asString(), "Say \"yes\" & go; rm");
  EXPECT_EQ(songs[0]["url"].asString(), "http://m.example/a b.mp3");
}

TEST_F(MusicClientTest, TheHostHearsWhenTheClientSignsItsUserOutAndAClientThatEndsIsLetGo) {
  CTunoraInterface client;
  ASSERT_TRUE(client.ConnectClient());
  // Another account signs in while the host's connection is open: the client tells it so, and the host hears it
  // with the next exchange, here the letting go.
  AskClient(R"({"op":"set","name":"TunoraControlProperty_dwZimoUin","value":777})");
  AskClient(R"({"op":"set","name":"TunoraControlProperty_strKey","value":"k"})");
  ASSERT_EQ(AskClient(R"({"op":"login"})")["hr"].asInt(), 0);
  auto notices = Util::Core::GetService<IHostNoticeService>();
  ASSERT_TRUE(notices);
  EXPECT_TRUE(zimo::HostNotices(notices.get()).empty());
  client.Disconnect(0);
  using Notices = std::vector<std::pair<DWORD, DWORD>>;
  EXPECT_EQ(zimo::HostNotices(notices.get()), (Notices{{kNoticeMusicClientSignedOut, 0}}));

  // A client that ends tells so; the connection lets go of it, and the host hears nothing more.
  ASSERT_EQ(AskClient(R"({"op":"logout"})")["hr"].asInt(), 0);
  CTunoraInterface again;
  ASSERT_TRUE(again.ConnectClient());
  AskClient(R"({"op":"quit"})");
  again.Disconnect(0);
  EXPECT_EQ(zimo::HostNotices(notices.get()).size(), 1u);
}

}  // namespace
