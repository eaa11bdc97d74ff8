// The list of suggestions under an edit box, driven by a box that hands it its
// keys and texts as the pages do, over the real host and server.

#include "ui/search/api/smart_list_mgr.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/api/events.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/services/server_config_service.h"
#include "server/store/database.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/driver.h"
#include "ui/search/api/smart_data_getter.h"

namespace {

using namespace std::chrono_literals;

constexpr uint16_t kMicroblog = 0x165, kPrompt = 0xf7b3, kCompany = 0xf7ef;

struct Heard {
  BYTE type = 0;
  std::u16string text;
  BOOL fire = FALSE;
};

class Caller final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData* r) override {
    if (result != CALLBACK_RESULT_SUCCEED || !r) return S_OK;
    Heard h;
    r->Get(SmartListKey::kType, &h.type);
    if (h.type == kSmartListFilled) r->Get(SmartListKey::kKey, &h.text);
    if (h.type == kSmartListSelection) {
      r->Get(SmartListKey::kSelectKey, &h.text);
      r->Get(SmartListKey::kFireSearch, &h.fire);
    }
    heard.push_back(h);
    return S_OK;
  }
  std::vector<Heard> heard;
};

// What a getter answers, as its caller hears it.
class Answers final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData* r) override {
    if (result != CALLBACK_RESULT_SUCCEED || !r) return S_OK;
    ++count;
    keys.push_back(r->Value(SmartDataKey::kKey));
    return S_OK;
  }
  int count = 0;
  std::vector<std::u16string> keys;
};

class CityEars final : public com::Object<ISkribCitySelectEvt> {
 public:
  HRESULT OnSelectCity(DWORD c, DWORD p, DWORD t) override {
    seen.push_back({c, p, t});
    return S_OK;
  }
  std::vector<std::array<DWORD, 3>> seen;

 private:
  Subscription sub_ = Listen<ISkribCitySelectEvt>(this);
};

// A box the way the pages use the list: each text asks, each key goes to the list first.
class Box {
 public:
  Box(ISkribSmartListMgr* list, BYTE type, ILWEdit* edit) : list_(list), type_(type), edit_(edit) {
    events_.Connect(edit, ControlEvent::kEditChanged, &Box::OnText);
    keys_.Attach(edit);
    keys_.Connect(edit, FrameEvent::kKeyDown, &Box::OnKey);
  }
  ComPtr<Caller> caller = com::Make<Caller>();

  void ShowUnder() {
    RECT r{};
    edit_->GetRect(&r);
    list_->ShowAt(edit_, r.left + 1, r.bottom, r.right - r.left - 2);
  }

 private:
  void OnText(IMVData*) {
    std::u16string t;
    edit_->GetText(&t);
    CMVBSTR key(t);
    list_->RequestSmartList(key.get(), type_, caller.get());
  }
  LRESULT OnKey(LWEvent* e, BOOL* handled) {
    BOOL taken = FALSE;
    list_->HandleKey(static_cast<DWORD>(e->x), &taken);
    if (taken) *handled = TRUE;
    return 0;
  }

  ISkribSmartListMgr* list_;
  BYTE type_;
  ILWEdit* edit_;
  CControlEventSink<Box> events_{this};
  CFrameEventSink<Box> keys_{this};
};

class SmartListMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{100, 100, 400, 180}, kWindowNormal), S_OK);
    edit_ = Util::LW::Create<ILWEdit>();
    edit_->SetAnchor(u"TOPLEFT");
    edit_->SetWindowPos(10, 10, 250, 36);
    window_->AddChild(edit_.get());
    window_->ShowWindow(kShowNormal);
    list_ = world_.Service<ISkribSmartListMgr>();
    ASSERT_TRUE(list_);
  }
  void TearDown() override {
    list_->Hide(TRUE);
    window_->CloseWindow(FALSE);
  }
  bool Shown() {
    BOOL s = FALSE;
    list_->IsShown(&s);
    return s != FALSE;
  }
  std::vector<std::u16string> Rows() {
    ComPtr<ILWWindow> w;
    list_->GetWindow(w.Put());
    std::vector<std::u16string> out;
    for (const char16_t* name :
         {u"Key01", u"Key02", u"Key03", u"Key04", u"Key05", u"Key06", u"Key07", u"Key08", u"Key09", u"Key10"}) {
      auto row = ui::Find(w.get(), name);
      if (row && ui::IsShown(row.get())) out.push_back(ui::ShownText(row.get()));
    }
    return out;
  }

  int Sent(uint16_t sub_command) { return world_.server().commands().RequestCount(kMicroblog, sub_command); }
  void AddCompany(const char* name) {
    auto add = world_.server().db().Prepare("INSERT INTO org_names (kind, name) VALUES (16, ?1)");
    add.Bind(1, QString::fromUtf8(name));
    add.Step();
  }

  support::TestWorld world_;
  ComPtr<ILWWindow> window_;
  ComPtr<ILWEdit> edit_;
  ComPtr<ISkribSmartListMgr> list_;
};

TEST_F(SmartListMgrTest, TwelveCompaniesShowTenRowsTheSameTextIsAnsweredFromTheCacheAndDownPastTheEndGivesBackTheText) {
  auto add = world_.server().db().Prepare("INSERT INTO org_names (kind, name) VALUES (16, ?1)");
  for (int i = 1; i <= 12; ++i) {
    add.Bind(1, QStringLiteral("Acme %1").arg(i, 2, 10, QChar(u'0')));
    add.Step();
    add.Reset();
  }
  Box box(list_.get(), kSmartDataCompanies, edit_.get());
  ASSERT_TRUE(ui::Type(edit_.get(), QStringLiteral("Acme")));
  ASSERT_TRUE(world_.RunUntil([&] { return !box.caller->heard.empty() && box.caller->heard.back().text == u"Acme"; }));
  box.ShowUnder();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Rows().size(), 10u);
  EXPECT_EQ(Rows().front(), u"Acme 01");
  ComPtr<ILWWindow> w;
  list_->GetWindow(w.Put());
  RECT r{};
  w->GetWindowRect(&r);
  EXPECT_EQ(r.bottom - r.top, 10 * 22 + 2);
  EXPECT_FALSE(ui::Screenshot(w.get(), "smart_list_companies").isEmpty());

  // Down walks to the last row, and once more gives back the typed text.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(ui::Key(edit_.get(), Qt::Key_Down));
  EXPECT_EQ(box.caller->heard.back().text, u"Acme 10");
  ASSERT_TRUE(ui::Key(edit_.get(), Qt::Key_Down));
  EXPECT_EQ(box.caller->heard.back().text, u"Acme");
  EXPECT_FALSE(box.caller->heard.back().fire);
  std::u16string typed;
  edit_->GetText(&typed);
  EXPECT_EQ(typed, u"Acme");

  // The same text again within ten minutes: answered inside the call, nothing sent.
  world_.server().controls().Add({kMicroblog, kCompany, server::ControlAction::kRefuse, 1, 0});
  box.caller->heard.clear();
  CMVBSTR key(u"Acme");
  list_->RequestSmartList(key.get(), kSmartDataCompanies, box.caller.get());
  ASSERT_EQ(box.caller->heard.size(), 1u);
  EXPECT_EQ(box.caller->heard[0].type, kSmartListFilled);
  // Ten minutes on, it is asked again (and refused now, so nothing comes).
  world_.Advance(600001ms);
  box.caller->heard.clear();
  list_->RequestSmartList(key.get(), kSmartDataCompanies, box.caller.get());
  world_.Advance(1000ms);
  EXPECT_TRUE(box.caller->heard.empty());
}

TEST_F(SmartListMgrTest, APlaceRequestTellsNoPlaceThenTheFirstSuggestionsIdsAndAChoiceItsOwn) {
  auto cities = com::Make<CityEars>();
  Box box(list_.get(), kSmartDataCities, edit_.get());
  ASSERT_TRUE(ui::Type(edit_.get(), QStringLiteral("Wuhan")));
  // Each letter asks anew: no place, then the first suggestion's place.
  ASSERT_GE(cities->seen.size(), 2u);
  const std::array<DWORD, 3> none{0, 0, 0}, wuhan{0x434E, 0x3432, 0x31};
  EXPECT_EQ(cities->seen[cities->seen.size() - 2], none);
  EXPECT_EQ(cities->seen.back(), wuhan);
  box.ShowUnder();
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Wuhan", u"Wuzhishan"}));
  ASSERT_TRUE(ui::Key(edit_.get(), Qt::Key_Up));  // the last row
  const std::array<DWORD, 3> wuzhishan{0x434E, 0x3436, 0x35};
  EXPECT_EQ(cities->seen.back(), wuzhishan);
  ASSERT_TRUE(ui::Key(edit_.get(), Qt::Key_Return));
  EXPECT_EQ(box.caller->heard.back().text, u"Wuzhishan");
  EXPECT_TRUE(box.caller->heard.back().fire);
  EXPECT_FALSE(Shown());

  // Ten rows at most, whatever the getter finds.
  ASSERT_TRUE(ui::Click(edit_.get()));
  ASSERT_TRUE(ui::Key(edit_.get(), Qt::Key_A, Qt::ControlModifier));
  ASSERT_TRUE(ui::Key(edit_.get(), Qt::Key_Backspace));
  ASSERT_TRUE(ui::Type(edit_.get(), QStringLiteral("a")));
  box.ShowUnder();
  EXPECT_EQ(Rows().size(), 10u);
}

// A reply that comes without its list lets the next request for the text ask again.
TEST_F(SmartListMgrTest, APromptReplyWithoutItsListIsAskedAgain) {
  ASSERT_TRUE(
      world_.server().db().Exec("INSERT INTO accounts (uin, account_id, nick) VALUES (30200, 'rb', 'Rainbow')"));
  Box box(list_.get(), kSmartDataSearchWords, edit_.get());
  world_.server().controls().Add({kMicroblog, kPrompt, server::ControlAction::kAnswerInPart, 1, 1});
  CMVBSTR key(u"Rainb");
  list_->RequestSmartList(key.get(), kSmartDataSearchWords, box.caller.get());
  world_.Advance(1000ms);
  EXPECT_TRUE(box.caller->heard.empty());
  list_->RequestSmartList(key.get(), kSmartDataSearchWords, box.caller.get());
  ASSERT_TRUE(world_.RunUntil([&] { return !box.caller->heard.empty(); }));
  box.ShowUnder();
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Rainbow"}));
}

// File 1's "SmartUpdateFreq" gives in seconds how long a server getter answers a text again from what it had;
// less than ten minutes, or a value that is no number, leaves ten minutes.
TEST_F(SmartListMgrTest, ServerSuggestionsAreReusedForTheConfiguredPeriodThenAskedAgain) {
  AddCompany("Acme Tools");
  auto config = world_.Service<IHostServerConfigService>();
  ASSERT_TRUE(config);
  struct Case {
    const char* value;
    std::chrono::milliseconds period;
  };
  for (const Case& c : {Case{"1200", 1200000ms}, Case{"300", 600000ms}, Case{"soon", 600000ms}, Case{"", 600000ms}}) {
    SCOPED_TRACE(c.value);
    const std::string xml =
        std::string(R"(<?xml version="1.0" encoding="utf-8"?><CommonServerConfig><SmartUpdateFreq value=")") + c.value +
        R"("/></CommonServerConfig>)";
    ASSERT_EQ(config->ReplaceContent(kServerConfigCommon, 1, reinterpret_cast<const BYTE*>(xml.data()),
                                     static_cast<DWORD>(xml.size())),
              S_OK);
    // A getter reads the period when it is made.
    auto getter = Util::Core::CreateObject<ISkribSmartDataGetter>(CLSID_CompanySmartDataGetter);
    ASSERT_TRUE(getter);
    auto heard = com::Make<Answers>();
    CMVBSTR key(u"Acme");
    const int before = Sent(kCompany);
    getter->GetSmartData(key.get(), heard.get());
    ASSERT_TRUE(world_.RunUntil([&] { return heard->count == 1; }));
    world_.Advance(c.period - 1000ms);
    getter->GetSmartData(key.get(), heard.get());
    EXPECT_EQ(heard->count, 2);  // inside the call
    world_.Advance(1001ms);
    getter->GetSmartData(key.get(), heard.get());
    EXPECT_EQ(heard->count, 2);
    ASSERT_TRUE(world_.RunUntil([&] { return heard->count == 3; }));
    EXPECT_EQ(Sent(kCompany) - before, 2);
  }
}

// One request a text at a time: asked again while the first is on its way, nothing more goes out and the answer
// goes to the latest caller; a refusal lets the next call for the text ask again.
TEST_F(SmartListMgrTest, ATextOnItsWayIsNotAskedTwiceAndARefusedOneIsAskedAgain) {
  ASSERT_TRUE(
      world_.server().db().Exec("INSERT INTO accounts (uin, account_id, nick) VALUES (30200, 'rb', 'Rainbow')"));
  auto getter = Util::Core::CreateObject<ISkribSmartDataGetter>(CLSID_SearchSmartDataGetter);
  ASSERT_TRUE(getter);
  auto first = com::Make<Answers>(), second = com::Make<Answers>();
  CMVBSTR key(u"Rainb");
  getter->GetSmartData(key.get(), first.get());
  getter->GetSmartData(key.get(), second.get());
  ASSERT_TRUE(world_.RunUntil([&] { return second->count == 1; }));
  EXPECT_EQ(first->count, 0);
  EXPECT_EQ(Sent(kPrompt), 1);

  world_.server().controls().Add({kMicroblog, kPrompt, server::ControlAction::kRefuse, 3, 1});
  CMVBSTR refused(u"Rainbo"), later(u"Rain");
  getter->GetSmartData(refused.get(), first.get());
  // Answers come in order: once the next text is answered, the refusal has been heard.
  getter->GetSmartData(later.get(), first.get());
  ASSERT_TRUE(world_.RunUntil([&] { return first->count == 1; }));
  EXPECT_EQ(first->keys.back(), u"Rain");
  getter->GetSmartData(refused.get(), first.get());
  ASSERT_TRUE(world_.RunUntil([&] { return first->count == 2; }));
  EXPECT_EQ(first->keys.back(), u"Rainbo");
  EXPECT_EQ(Sent(kPrompt), 4);
}

// Search words drop down in the round frame, places and companies in the square one, each with its margins.
TEST_F(SmartListMgrTest, SearchWordsDropDownInTheRoundFramePlacesAndCompaniesInTheSquareOne) {
  struct Case {
    BYTE type;
    const char16_t* frame;
    RECT margins;
  };
  const Case cases[] = {
      {kSmartDataSearchWords, u"com.mirevo.skrib:SkribSmartRoundFrame", {3, 2, 3, 4}},
      {kSmartDataCities, u"com.mirevo.skrib:SkribSmartSquareFrame", {1, 1, 1, 1}},
      {kSmartDataCompanies, u"com.mirevo.skrib:SkribSmartSquareFrame", {1, 1, 1, 1}},
      {kSmartDataSearchWords, u"com.mirevo.skrib:SkribSmartRoundFrame", {3, 2, 3, 4}},
  };
  auto caller = com::Make<Caller>();
  CMVBSTR key(u"Wu");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    list_->RequestSmartList(key.get(), c.type, caller.get());
    ComPtr<ILWWindow> w;
    ASSERT_EQ(list_->GetWindow(w.Put()), S_OK);
    std::u16string frame;
    w->GetClass(&frame);
    EXPECT_EQ(frame, c.frame);
    RECT m{};
    QueryAs<ILWFrame>(ui::Find(w.get(), u"Container").get())->GetMargin(&m);
    const std::array<LONG, 4> margins{m.left, m.top, m.right, m.bottom};
    const std::array<LONG, 4> wanted{c.margins.left, c.margins.top, c.margins.right, c.margins.bottom};
    EXPECT_EQ(margins, wanted);
  }
}

// The pointer on a row highlights it without telling the box, and Enter then chooses it. A hide asked for when
// the box loses the focus waits 50 ms, and a second one within them waits anew.
TEST_F(SmartListMgrTest, AHoveredRowIsChosenByEnterAndALateHideWaitsFiftyMilliseconds) {
  Box box(list_.get(), kSmartDataCities, edit_.get());
  ASSERT_TRUE(ui::Type(edit_.get(), QStringLiteral("Wuhan")));
  box.ShowUnder();
  ASSERT_EQ(Rows(), (std::vector<std::u16string>{u"Wuhan", u"Wuzhishan"}));
  ComPtr<ILWWindow> w;
  list_->GetWindow(w.Put());
  auto second = ui::Find(w.get(), u"Key02");
  const size_t heard = box.caller->heard.size();
  ASSERT_TRUE(ui::Hover(second.get()));
  std::u16string look;
  second->GetClass(&look);
  EXPECT_EQ(look, u"com.mirevo.skrib:SmartItemSelect");
  EXPECT_EQ(box.caller->heard.size(), heard);
  ASSERT_TRUE(ui::Key(edit_.get(), Qt::Key_Return));
  ASSERT_EQ(box.caller->heard.size(), heard + 1);
  EXPECT_EQ(box.caller->heard.back().text, u"Wuzhishan");
  EXPECT_TRUE(box.caller->heard.back().fire);
  EXPECT_FALSE(Shown());

  CMVBSTR key(u"Wuhan");
  list_->RequestSmartList(key.get(), kSmartDataCities, box.caller.get());
  box.ShowUnder();
  ASSERT_TRUE(Shown());
  list_->Hide(FALSE);
  world_.Advance(30ms);
  EXPECT_TRUE(Shown());
  list_->Hide(FALSE);
  world_.Advance(30ms);
  EXPECT_TRUE(Shown());
  world_.Advance(25ms);
  EXPECT_FALSE(Shown());
}

// The list floats under its box on the screen: it goes when the microblog's main frame moves with its window or
// changes its size, rather than stay where the frame no longer is.
TEST_F(SmartListMgrTest, TheListHidesWhenTheMainFramesWindowMovesOrIsResized) {
  auto panel = support::OpenMicroblogPanel(world_);
  ASSERT_TRUE(panel);
  Box box(list_.get(), kSmartDataCities, edit_.get());
  ASSERT_TRUE(ui::Type(edit_.get(), QStringLiteral("Wuhan")));
  RECT at{};
  panel->window()->GetWindowRect(&at);
  struct Case {
    const char* what;
    RECT to;
  };
  const Case cases[] = {
      {"moved", RECT{at.left + 40, at.top + 30, at.right + 40, at.bottom + 30}},
      {"resized", RECT{at.left + 40, at.top + 30, at.right + 100, at.bottom + 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.ShowUnder();
    ASSERT_TRUE(Shown());
    panel->window()->MoveWindow(c.to);
    ui::Idle();
    EXPECT_FALSE(Shown());
  }
}

}  // namespace
