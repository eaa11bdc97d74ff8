// Sharing music in a message being written: the select window's page reports the piece chosen, the music row
// under the input shows it, turns its page into a short link with the server and gives the share text; a row
// takes two pieces, no more, and one piece once.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

#include "core/api/events.h"
#include "core/api/strings.h"
#include "media/api/music_share.h"
#include "platform/com/object.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/webkit.h"
#include "platform/services/contact.h"
#include "platform/services/url.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

constexpr DWORD kInput = 7;
constexpr int kWaitMs = 30000;

std::u16string Number(DWORD v) {
  const std::string text = std::to_string(v);
  return {text.begin(), text.end()};
}

class CMusicEars final : public com::Object<ISkribMusicSelectEvt> {
 public:
  HRESULT OnSelectMusicInfo(DWORD id, IMVData* music) override {
    chosen.push_back({id, music});
    return S_OK;
  }
  HRESULT OnWebMusicUrlTransFinished(DWORD id, BSTR text) override {
    shared.push_back({id, text ? text : u""});
    return S_OK;
  }
  HRESULT OnSelectWinHidden(DWORD id, DWORD normal) override {
    hidden.push_back({id, normal});
    return S_OK;
  }
  std::vector<std::pair<DWORD, ComPtr<IMVData>>> chosen;
  std::vector<std::pair<DWORD, std::u16string>> shared;
  std::vector<std::pair<DWORD, DWORD>> hidden;
  Subscription subscription = Listen<ISkribMusicSelectEvt>(this);
};

class MusicShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    share = world.Service<ISkribShareMusicMgr>();
    ASSERT_TRUE(share);
  }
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
  ComPtr<ILWWebKit> Web() { return QueryAs<ILWWebKit>(ui::Find(select.get(), u"MusicWebKit").get()); }
  void RunInPage(const std::u16string& code) {
    CMVBSTR text(code);
    BSTR raw[] = {text};
    Web()->InvokeScriptFunction(u"eval", 1, raw);
  }
  bool PageLoaded() {
    std::u16string url;
    return Web() && SUCCEEDED(Web()->GetUrl(&url)) && url.find(u"/webkit/music.html") != std::u16string::npos;
  }

  support::TestWorld world;
  ComPtr<ISkribShareMusicMgr> share;
  ComPtr<CMusicEars> ears = com::Make<CMusicEars>();
  ComPtr<ILWWindow> select;
};

TEST_F(MusicShareTest, AnAdjustedAddressCarriesTheHostsSignOnlyToTheServicesOwnSite) {
  const std::u16string root = Util::URL::GetWebRoot();
  const std::u16string own = root + u"/webkit/music.html?home=1";
  const std::u16string adjusted = Util::URL::AdjustUrl(own, Util::URL::kModifyAll, u"a&b c");
  EXPECT_EQ(adjusted.rfind(own + u"&uin=" + Number(Util::Contact::GetSelfUin()) + u"&t=", 0), 0u)
      << std::string(adjusted.begin(), adjusted.end());
  EXPECT_NE(adjusted.find(u"&sign="), std::u16string::npos);
  EXPECT_TRUE(adjusted.ends_with(u"&from=a%26b%20c")) << "the tag stays one value";
  // Level 0, another site, another port, another scheme: as given.
  for (const std::u16string& as_given : {own, std::u16string(u"http://pages.example/webkit/music.html"), root + u"0/x",
                                         std::u16string(u"file:///etc/passwd")}) {
    const DWORD level = as_given == own ? Util::URL::kModifyNone : Util::URL::kModifyAll;
    EXPECT_EQ(Util::URL::AdjustUrl(as_given, level, u"SkribMusic"), as_given);
  }
}

TEST_F(MusicShareTest, APieceChosenInThePageBecomesARowItemWithItsShortLinkAndShareText) {
  auto reports = com::Make<support::CReportLog>();
  // Hiding a window that never showed makes none; another kind is nothing.
  EXPECT_EQ(share->ShowMusicSelectWnd(kInput, RECT{}, FALSE, kMusicWndHome), S_OK);
  EXPECT_EQ(share->ShowMusicSelectWnd(kInput, RECT{300, 200, 320, 220}, TRUE, 2), S_OK);
  EXPECT_FALSE(ui::WindowWith(u"MusicWebKit"));

  ASSERT_EQ(share->ShowMusicSelectWnd(kInput, RECT{300, 200, 320, 220}, TRUE, kMusicWndInput), S_OK);
  select = ui::WindowWith(u"MusicWebKit");
  ASSERT_TRUE(select);
  RECT at{};
  select->GetWindowRect(&at);
  EXPECT_EQ(at.left, 298);
  EXPECT_EQ(at.top, 218) << "under the anchor, over it by two pixels";
  ASSERT_TRUE(Wait([&] { return PageLoaded() && reports->Count(u"69BF796A-893C-4796-AD11-2906D44E525A") == 1; }));
  ui::Screenshot(select.get(), "music_select_window");
  std::u16string loaded;
  Web()->GetUrl(&loaded);
  EXPECT_NE(loaded.find(u"uin=" + Number(Util::Contact::GetSelfUin())), std::u16string::npos);
  EXPECT_NE(loaded.find(u"&sign="), std::u16string::npos);
  EXPECT_NE(loaded.find(u"&from=SkribMusic"), std::u16string::npos) << "the page's address is the host's adjusted one";

  RunInPage(u"document.getElementById('share-Evening-Hymn').click()");
  ASSERT_TRUE(Wait([&] { return !ears->chosen.empty(); }));
  ASSERT_EQ(ears->chosen[0].first, kInput);
  IMVData* music = ears->chosen[0].second.get();
  EXPECT_EQ(music->Value(MusicKey::kId), 5u);
  EXPECT_EQ(music->Value(MusicKey::kName), u"Evening Hymn");
  EXPECT_EQ(music->Value(MusicKey::kAuthor), u"St. Anne Choir");
  EXPECT_EQ(music->Value(MusicKey::kSourceId), 1u);
  EXPECT_EQ(music->Value(MusicKey::kShortUrl), u"http://t.example/song/5");
  EXPECT_NE(music->Value(MusicKey::kUrl).find(u"/music/choir.wav"), std::u16string::npos);

  // A piece without a singer, from elsewhere on the web.
  RunInPage(u"document.getElementById('share-Night-Walk').click()");
  ASSERT_TRUE(Wait([&] { return ears->chosen.size() == 2; }));
  EXPECT_EQ(ears->chosen[1].second->Value(MusicKey::kAuthor), LoadPluginString(u"SkribMusic_UnknownAuthor"));
  EXPECT_EQ(ears->chosen[1].second->Value(MusicKey::kSourceId), 2u);

  // The row under the input.
  ComPtr<ILWWindow> window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{60, 60, 520, 120}, kWindowNormal), S_OK);
  ComPtr<ISkribMusicContainer> row;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribMusicContainer, ISkribMusicContainer::kIid, row.PutVoid()), S_OK);
  ASSERT_EQ(row->OnCreate(window.get(), nullptr), S_OK);
  ComPtr<ILWFrame> parent;
  row->GetParent(parent.Put());
  if (!parent) window->AddChild(row.get());
  row->MoveTo(8, 8);
  const int asked = world.server().commands().RequestCount(0x167, 2);
  ASSERT_EQ(row->AddMusic(kInput, ears->chosen[1].second.get()), S_OK);
  ASSERT_EQ(row->AddMusic(kInput, ears->chosen[0].second.get()), S_OK);
  EXPECT_EQ(row->AddMusic(kInput, ears->chosen[0].second.get()), E_FAIL) << "one piece once";
  ComPtr<IMVData> third = Util::Data::CreateMVData();
  third->Set(MusicKey::kId, DWORD{9});
  EXPECT_EQ(row->AddMusic(kInput, third.get()), E_FAIL) << "a third piece is refused";
  ASSERT_TRUE(Wait([&] { return ears->shared.size() == 2; }));
  EXPECT_EQ(world.server().commands().RequestCount(0x167, 2), asked + 2);
  const std::u16string jing = LoadPluginString(u"Skrib_Jing_Symbol");
  const std::u16string start = jing + LoadPluginString(u"Skrib_ShareMusic") + jing + u" Evening Hymn" +
                               LoadPluginString(u"Skrib_Sub_Symbol") + u"St. Anne Choir " +
                               LoadPluginString(u"Skrib_URL_Prefix");
  bool found = false;
  for (const auto& [id, text] : ears->shared) found = found || (id == kInput && text.starts_with(start));
  EXPECT_TRUE(found);
  window->ShowWindow(kShowNormal);
  ui::Idle();
  ui::Screenshot(window.get(), "music_share_row");

  // The pieces in the order of their ids, each with its finished short link.
  ComPtr<IMVArray> list;
  ASSERT_EQ(row->GetMusicList(list.Put()), S_OK);
  ASSERT_EQ(list->GetCount(), 2u);
  ComPtr<IMVData> first;
  list->GetAt(0, &first);
  EXPECT_EQ(first->Value(MusicKey::kId), 0u);
  EXPECT_TRUE(first->Value(MusicKey::kShortUrl).starts_with(LoadPluginString(u"Skrib_URL_Prefix")));

  // Esc leaves the window and tells the listeners.
  ASSERT_TRUE(ui::Key(Web().get(), Qt::Key_Escape));
  ASSERT_TRUE(Wait([&] { return !ears->hidden.empty(); }));
  EXPECT_EQ(ears->hidden.back().first, kInput);
  window->CloseWindow(FALSE);
}

// A hidden window lets its page go after five minutes; one that shows for another input keeps it.
TEST_F(MusicShareTest, OnlyAHiddenWindowLetsItsPageGo) {
  constexpr DWORD kOther = 8;
  const RECT anchor{300, 200, 320, 220};
  ASSERT_EQ(share->ShowMusicSelectWnd(kOther, anchor, TRUE, kMusicWndInput), S_OK);
  ASSERT_EQ(share->ShowMusicSelectWnd(kInput, anchor, TRUE, kMusicWndInput), S_OK);
  select = ui::WindowWith(u"MusicWebKit");
  ASSERT_TRUE(select);
  // The input it showed for before goes away while the window shows for another.
  ASSERT_EQ(share->ShowMusicSelectWnd(kOther, anchor, FALSE, kMusicWndInput), S_OK);
  world.Advance(std::chrono::minutes(6));
  EXPECT_EQ(ui::WindowWith(u"MusicWebKit").get(), select.get()) << "the window in use stays";

  ASSERT_EQ(share->ShowMusicSelectWnd(kInput, anchor, FALSE, kMusicWndInput), S_OK);
  EXPECT_FALSE(ui::WindowWith(u"MusicWebKit"));
  world.Advance(std::chrono::minutes(6));
  ASSERT_EQ(share->ShowMusicSelectWnd(kInput, anchor, TRUE, kMusicWndInput), S_OK);
  ComPtr<ILWWindow> again = ui::WindowWith(u"MusicWebKit");
  ASSERT_TRUE(again);
  EXPECT_NE(again.get(), select.get()) << "the hidden window's page went and a new one came";
  share->ShowMusicSelectWnd(kInput, anchor, FALSE, kMusicWndInput);
}

}  // namespace
