// The tag strip in a real window over the real host and server: the one-row
// layout with its ellipsis, clicks that open the tag search, the tip with the
// delete icon, and tags fetched through the tag logic.

#include "ui/base/api/tag_ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/api/events.h"
#include "core/api/main_panel_evt.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "discover/api/search_request.h"
#include "discover/api/tag_codec.h"
#include "discover/api/user_tag_logic_mgr.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/window.h"
#include "platform/services/contact.h"
#include "server/store/database.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/tag_floating_tips.h"
#include "ui/shell/api/frames.h"
#include "zimo/core/host_core.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kSelf = 10001;
constexpr DWORD kOther = 10002;
constexpr char16_t kLongTag[] = u"a rather long tag that no row of this strip can hold";

// The tip is 24 high, so its point lies at row 62, halfway down the left edge. There x 101 is
// inside, while ten rows higher x 105 is still in the cut corner and 112 is past it. The lower
// edge does not belong to the shape: row 74 is outside.
TEST(TagFloatingTips, TheTipsShapeIsATagPointingLeft) {
  const RECT tip{100, 50, 200, 74};
  struct Case {
    LONG x, y;
    bool outside;
  } cases[] = {
      {105, 52, true},                    // the cut top-left corner
      {112, 52, false},                   // past the corner
      {101, 62, false},                   // the point itself
      {105, 72, true},                    // the cut bottom-left corner
      {196, 60, true},                    // the last pixels of the right edge
      {195, 60, false}, {150, 74, true},  // below
      {99, 62, true},                     // left of it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CSkribTagFloatingTips::IsOutside(tip, POINT{c.x, c.y}), c.outside) << c.x << "," << c.y;
  }
}

// Listens for page updates and click reports while it exists and keeps them in order, so tests can
// tell which search a click opened and how often it was reported.
class CEars final : public com::Object<ISkribPageEvt, ILWReportEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64, BOOL, IMVData* init) override {
    // Takes a reference to the record, so tests can read it long after the call has returned.
    pages.emplace_back(static_cast<DWORD>(page), ComPtr<IMVData>(init));
    return S_OK;
  }
  HRESULT OnReport(LPCWSTR id) override {
    reports.emplace_back(id);
    return S_OK;
  }
  std::vector<std::pair<DWORD, ComPtr<IMVData>>> pages;
  std::vector<std::u16string> reports;

 private:
  // Declared after the lists they fill, so the subscriptions start once the lists exist and end
  // before the lists are destroyed.
  Subscription pages_ = Listen<ISkribPageEvt>(this);
  Subscription reports_ = Listen<ILWReportEvt>(this);
};

// Puts one strip into a narrow window over a running world. A test gives the strip a user and
// tags, either directly with SetTagList or through the server with GiveTags and a refresh, then
// reads back the laid out items, the strip's events and the pages or addresses that were opened.
class TagCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{0, 0, 240, 60}, kWindowNormal), S_OK);
    ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribTagCtrl, ISkribTagCtrl::kIid, strip_.PutVoid()), S_OK);
    ASSERT_EQ(strip_->OnCreate(window_.get(), nullptr), S_OK);
    strip_->SetAnchor(u"TOPLEFT,RIGHT");
    // Six on each side of a window 240 wide leave the strip 228, the width the measuring test asks
    // for.
    strip_->SetMargin(RECT{6, 6, 6, 0});
    window_->ShowWindow(kShowNormal);
    ui::Idle();
    relay_ = lw::MakeControlEventRelay([this](DWORD id, ILWElement*, IMVData* record) {
      // The record is kept by reference, so two events can be checked for sharing the same one.
      events_.emplace_back(id, ComPtr<IMVData>(record));
      return S_OK;
    });
    for (DWORD id : {TAGCTRL_EVT_TAGS_LOADED, TAGCTRL_EVT_FORCED_REFRESH_DONE, TAGCTRL_EVT_TAG_DELETED,
                     TAGCTRL_EVT_NO_TAGS_LEFT}) {
      QueryAs<ILWControlEvents>(strip_.get())->AdviseEvent(id, relay_.get());
    }
  }
  void TearDown() override {
    // The relay writes into this fixture, so it is reset before the window closes.
    if (relay_) lw::ResetRelay(relay_.get());
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }

  static ComPtr<IMVArray> Tags(std::initializer_list<const char16_t*> texts) {
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    // Ids count from 1 in list order, so the first tag of any list made here has id 1. Tests rely
    // on that when they check an id.
    UINT64 id = 1;
    for (const char16_t* text : texts) {
      ComPtr<IMVData> tag = Util::Data::CreateMVData();
      tag->Set(TagKey::kContent, std::u16string(text));
      tag->Set(TagKey::kTagId, id++);
      list->Append(tag);
    }
    return list;
  }
  // The names of the strip's items, in order.
  std::vector<std::u16string> Items() {
    std::vector<std::u16string> names;
    ComPtr<ILWElement> panel_element;
    ComPtr<ILWFrame> panel;
    DWORD count = 0;
    // The items sit in a panel that is the strip's first child. Without that panel count stays 0
    // and the result is empty, the same as for a strip with no tags.
    if (SUCCEEDED(strip_->GetChildAt(0, panel_element.Put())) && (panel = panel_element.As<ILWFrame>())) {
      panel->GetChildCount(&count);
    }
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<ILWElement> item;
      std::u16string name;
      if (SUCCEEDED(panel->GetChildAt(i, item.Put())) && item) item->GetName(&name);
      names.push_back(name);
    }
    return names;
  }
  void GiveTags(uint32_t uin, std::initializer_list<std::pair<int64_t, const char*>> tags) {
    int64_t seq = 1;
    for (const auto& [id, text] : tags) {
      // A tag is shared between users and may be there already, so a second insert of it is
      // ignored. The row that lists it for the user is inserted plainly and must succeed.
      server::Statement tag =
          world_.server().db().Prepare("INSERT OR IGNORE INTO tags (id, text, creator, created) VALUES (?1, ?2, 1, 1)");
      tag.Bind(1, id).Bind(2, QString::fromUtf8(text));
      ASSERT_TRUE(tag.Run());
      server::Statement listed =
          world_.server().db().Prepare("INSERT INTO user_tags (uin, tag_id, added, seq) VALUES (?1, ?2, 1, ?3)");
      listed.Bind(1, int64_t{uin}).Bind(2, id).Bind(3, seq++);
      ASSERT_TRUE(listed.Run());
    }
  }
  std::vector<DWORD> EventIds() const {
    std::vector<DWORD> ids;
    for (const auto& [id, record] : events_) ids.push_back(id);
    return ids;
  }
  // The searches opened so far: pages of the search result kind and web addresses.
  std::size_t Searches() {
    // Both ways of opening a search are counted, so a wait on this number ends whichever was
    // taken; the tests then check which it was.
    std::size_t n = world_.opened_urls().size();
    for (const auto& [page, init] : ears_->pages) n += page == 20 ? 1 : 0;
    return n;
  }

  // Declared first, so the world is running before ears_ subscribes and goes away after everything
  // that uses it.
  support::TestWorld world_;
  ComPtr<CEars> ears_ = com::Make<CEars>();
  ComPtr<ILWWindow> window_;
  ComPtr<ISkribTagCtrl> strip_;
  ComPtr<ILWControlEventListener> relay_;
  std::vector<std::pair<DWORD, ComPtr<IMVData>>> events_;
};

TEST_F(TagCtrlTest, OneRowShowsTheTagsThatFitThenTheEllipsisAndThePriorityTagOnce) {
  ASSERT_EQ(strip_->SetTagList(Tags({u"tea", u"coffee", kLongTag}).get()), S_OK);
  // The long tag does not fit, so the ellipsis item takes its place. The item is called
  // EllipsisTag and shows "...".
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"tea", u"coffee", u"EllipsisTag"}));
  EXPECT_EQ(ui::ShownText(ui::Find(strip_.get(), u"EllipsisTag").get()), u"...");
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_tag_strip_fitting").isEmpty());

  // One tag that fits reserves nothing for an ellipsis.
  strip_->SetUin(kOther);
  ASSERT_EQ(strip_->SetTagList(Tags({u"tea"}).get()), S_OK);
  EXPECT_EQ(Items(), std::vector<std::u16string>{u"tea"});

  // The priority tag comes first and once; one that is not listed adds nothing.
  strip_->SetUin(kOther);
  strip_->SetPriorityTag(u"coffee");
  ASSERT_EQ(strip_->SetTagList(Tags({u"tea", u"coffee"}).get()), S_OK);
  // The priority tag moves from second place to first and is not repeated in its old place.
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"coffee", u"tea"}));
  strip_->SetUin(kOther);
  strip_->SetPriorityTag(u"juice");
  ASSERT_EQ(strip_->SetTagList(Tags({u"tea", u"coffee"}).get()), S_OK);
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"tea", u"coffee"}));
  EXPECT_EQ(strip_->SetTagList(nullptr), E_FAIL);
}

// The strip shows the tags of kOther while the signed-in user has tag 1, "tea", on the server. The
// two clicks therefore differ in bMyTag: true for "tea", false for the second tag, whose id 2 the
// user does not have.
TEST_F(TagCtrlTest, AClickSearchesForTheTagAndOfflineItOnlyReports) {
  GiveTags(kSelf, {{1, "tea"}});
  strip_->SetUin(kOther);
  strip_->SetReportContext(1);
  // A tag may be called anything, also what the ellipsis is called.
  ASSERT_EQ(strip_->SetTagList(Tags({u"tea", u"EllipsisTag"}).get()), S_OK);
  ASSERT_TRUE(ui::Click(ui::Find(strip_.get(), u"tea").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Searches() == 1; }));
  // One click, one report.
  EXPECT_EQ(ears_->reports, std::vector<std::u16string>{u"A727CCC8-ACEB-4DD6-9E25-2C13271A0CAE"});
  // The search page of the main frame, for a tag the signed-in user has too.
  ASSERT_EQ(ears_->pages.size(), 1u);
  IMVData* request = ears_->pages[0].second.get();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->Value(Key<std::u16string>(u"strSearchText")), u"tea");
  EXPECT_EQ(request->Value(SearchRequestKey::kType), 4) << "an int, as every search request carries it";
  EXPECT_EQ(request->Value(SearchRequestKey::kTagId), 1u) << "the id goes unsigned, as the search reads it";
  EXPECT_TRUE(request->Value(Key<BOOL>(u"bMyTag")));

  ASSERT_TRUE(ui::Click(ui::Find(strip_.get(), u"EllipsisTag").get()));
  // A tag with the ellipsis's name must still search like any other, so a second search is
  // awaited.
  ASSERT_TRUE(world_.RunUntil([&] { return Searches() == 2; }));
  ASSERT_EQ(ears_->pages.size(), 2u);
  request = ears_->pages[1].second.get();
  EXPECT_EQ(request->Value(Key<std::u16string>(u"strSearchText")), u"EllipsisTag");
  // TRUE is the fallback for a missing key, so this passes only if the request really carries
  // FALSE.
  EXPECT_FALSE(request->Value(Key<BOOL>(u"bMyTag"), TRUE));
  EXPECT_TRUE(world_.opened_urls().empty());

  // Offline, the click is still reported, which makes three reports, but the number of searches
  // stays at two.
  Util::Contact::SetStatus(kSelf, Util::Contact::kStatusOffline);
  ASSERT_TRUE(ui::Click(ui::Find(strip_.get(), u"tea").get()));
  // Gives a search time to appear before the test checks that there was none.
  world_.Settle();
  EXPECT_EQ(ears_->reports.size(), 3u);
  EXPECT_EQ(Searches(), 2u);
}

TEST_F(TagCtrlTest, Resting100msShowsTheTipWhoseDeleteTakesTheLastTagOff) {
  strip_->SetUin(kOther);
  strip_->SetFitMode(0);
  strip_->SetHoverTips(1);
  ASSERT_EQ(strip_->SetTagList(Tags({u"green tea"}).get()), S_OK);
  ComPtr<ILWElement> item = ui::Find(strip_.get(), u"green tea");
  ASSERT_TRUE(ui::Hover(item.get()));
  ComPtr<ILWWindow> tip = ui::TopWindow(ISkribTagFloatingTips::kIid);
  // The tip's window may or may not exist before the delay is over; what counts is that it is not
  // shown.
  EXPECT_FALSE(tip && ui::IsShown(tip.get())) << "not before the delay";
  world_.Advance(100ms);
  // Looked up again, since the window may have been made during the delay.
  tip = ui::TopWindow(ISkribTagFloatingTips::kIid);
  ASSERT_TRUE(tip && ui::IsShown(tip.get()));
  EXPECT_EQ(ui::ShownText(ui::Find(tip.get(), u"Text").get()), u"green tea");
  EXPECT_FALSE(ui::Screenshot(tip.get(), "skrib_tag_tip").isEmpty());

  ASSERT_TRUE(ui::Click(ui::Find(tip.get(), u"TagDelIcon").get()));
  // Taking off the last tag raises two events in this order, first for the tag and then for the
  // empty strip.
  EXPECT_EQ(EventIds(), (std::vector<DWORD>{TAGCTRL_EVT_TAG_DELETED, TAGCTRL_EVT_NO_TAGS_LEFT}));
  ASSERT_EQ(events_.size(), 2u);
  // Compares the pointers: both events carry the very same record, so its text and id serve for
  // either.
  EXPECT_EQ(events_[0].second.get(), events_[1].second.get());
  EXPECT_EQ(events_[0].second->Value(TagCtrlKey::kTagText), u"green tea");
  // The id that Tags gave to the first and only tag of the list.
  EXPECT_EQ(events_[0].second->Value(TagKey::kTagId), 1u);
  EXPECT_TRUE(Items().empty());
  EXPECT_FALSE(ui::IsShown(tip.get()));
  // Searched for in the list and not compared as a whole, so other reports may stand beside it.
  EXPECT_NE(std::find(ears_->reports.begin(), ears_->reports.end(), u"F2D54192-6338-403F-9612-01B52EED1727"),
            ears_->reports.end());

  // The same tip comes back, and goes when the pointer has left it.
  ASSERT_EQ(strip_->SetTagList(Tags({u"rain"}).get()), S_OK);
  ASSERT_TRUE(ui::Hover(ui::Find(strip_.get(), u"rain").get()));
  world_.Advance(100ms);
  ASSERT_TRUE(ui::IsShown(tip.get()));
  // The strip reuses its tip: the window found now is the one that was hidden after the deletion.
  EXPECT_EQ(ui::TopWindow(ISkribTagFloatingTips::kIid).get(), tip.get());
  // A point of the window away from the item, so the pointer has left the tag and the tip should
  // go.
  ASSERT_TRUE(ui::Hover(window_.get(), QPoint(200, 50)));
  world_.Advance(300ms);
  EXPECT_FALSE(ui::IsShown(tip.get()));
}

TEST_F(TagCtrlTest, FetchedTagsReplaceWhatTheStripShowedAndFlowOverRows) {
  GiveTags(kOther, {{1, "tea"},
                    {2, "green tea"},
                    {3, "mountains"},
                    {4, "long walks"},
                    {5, "old maps"},
                    {6, "Chinese 中文"},
                    {7, "rain"}});
  strip_->SetUin(kOther);
  // In this mode the tags go on in further rows instead of ending in an ellipsis, which is why all
  // seven are expected below.
  strip_->SetFitMode(0);
  // Returns at once; the tags come later and are announced by an event.
  EXPECT_EQ(strip_->RefreshTags(), S_OK);
  // Laid out meanwhile; the answer takes their place.
  strip_->SetTagList(Tags({u"stale"}).get());
  ASSERT_TRUE(world_.RunUntil([&] { return !events_.empty(); }));
  // The list set by hand raised no event of its own, so the single entry belongs to the fetch.
  EXPECT_EQ(EventIds(), std::vector<DWORD>{TAGCTRL_EVT_TAGS_LOADED});
  // In the order GiveTags listed them, with "stale" gone.
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"tea", u"green tea", u"mountains", u"long walks", u"old maps",
                                                  u"Chinese 中文", u"rain"}));
  SIZE wanted{};
  ASSERT_EQ(QueryAs<ILWCalcSize>(strip_.get())->CalcSize(228, lw::kNoLimit, &wanted), S_OK);
  EXPECT_GT(wanted.cy, 30) << "the tags take more than one row";
  // Makes the window higher so that all the rows can be seen in the screenshot.
  window_->SetSize(240, 90);
  ui::Idle();
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_tag_strip_flowing").isEmpty());
  strip_->SetMaxHeight(20);
  QueryAs<ILWCalcSize>(strip_.get())->CalcSize(228, lw::kNoLimit, &wanted);
  // The limit cuts the wanted height down to exactly 20, although the rows need more.
  EXPECT_EQ(wanted.cy, 20);

  // The newest tags replace the old ones; a user without tags ends the refresh without a result.
  GiveTags(kOther, {{8, "snow"}});
  events_.clear();
  strip_->ForceRefreshTags();
  ASSERT_TRUE(world_.RunUntil([&] { return !events_.empty(); }));
  // A forced refresh raises its own event in place of the loaded one and puts the outcome into the
  // record.
  ASSERT_EQ(EventIds(), std::vector<DWORD>{TAGCTRL_EVT_FORCED_REFRESH_DONE});
  EXPECT_TRUE(events_[0].second->Value(TagCtrlKey::kResult));
  // The seven tags from before and the new one.
  EXPECT_EQ(Items().size(), 8u);
  events_.clear();
  // This user was given no tags. The fallback of TRUE below makes a missing result fail the check
  // as well.
  strip_->SetUin(10003);
  strip_->ForceRefreshTags();
  ASSERT_TRUE(world_.RunUntil([&] { return !events_.empty(); }));
  EXPECT_FALSE(events_[0].second->Value(TagCtrlKey::kResult, TRUE));

  // Without a user nothing is asked.
  strip_->SetUin(0);
  EXPECT_EQ(strip_->RefreshTags(), E_FAIL);
}

// Counts its calls, which tells a test that an answer has come without looking at what is in it.
class CCounted final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG, IMVData*) override {
    ++calls;
    return S_OK;
  }
  int calls = 0;
};

// The answer for the first user is held back by 400 ms, so it comes when the strip already shows
// the second. The strip must drop it silently: no items, no event.
TEST_F(TagCtrlTest, TagsAskedForAnEarlierUserReachNobodyOnceTheStripShowsAnother) {
  constexpr DWORD kSecond = 10003;
  GiveTags(kOther, {{1, "tea"}});
  GiveTags(kSecond, {{2, "rain"}, {3, "snow"}});
  // The first user's answer comes last.
  world_.server().controls().Add({0x165, TagSub::kTagList, server::ControlAction::kDelay, 400});
  strip_->SetUin(kOther);
  strip_->SetFitMode(0);
  EXPECT_EQ(strip_->RefreshTags(), S_OK);
  // Another waiter on the first user's tags tells when their answer came.
  auto answered = com::Make<CCounted>();
  ComPtr<IMVArray> none;
  // The strip gives no sign when it drops an answer, so this separate request is what tells the
  // test that the answer arrived. The array handed back at once is not used.
  world_.Service<ISkribUserTagUpdateLogicMgr>()->GetUserTag(kOther, none.Put(), answered.get());
  // From here on an answer for kOther no longer belongs to the strip.
  strip_->SetUin(kSecond);
  EXPECT_EQ(strip_->RefreshTags(), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return !events_.empty(); }));
  // The first event to come is for the second user, whose answer is not delayed.
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"rain", u"snow"}));
  ASSERT_TRUE(world_.RunUntil([&] { return answered->calls > 0; })) << "the first user's answer";
  // Lets the strip finish anything the late answer may have started; the items and the event count
  // must be as before.
  world_.Settle();
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"rain", u"snow"}));
  EXPECT_EQ(EventIds(), std::vector<DWORD>{TAGCTRL_EVT_TAGS_LOADED});
}

// A main panel whose microblog tab the user switched off.
class CMainFrameHidden final : public com::Object<com::Dispatch<ISkribMainFrameMgr>, com::NoClassInfo> {
 public:
  HRESULT OnInit() override { return S_OK; }
  HRESULT OnExit() override { return S_OK; }
  HRESULT GetContainerFrame(ISkribContainerFrame** out) override {
    // Succeeds but hands out no container, so a caller must check the pointer as well as the
    // result.
    if (out) *out = nullptr;
    return S_OK;
  }
  HRESULT CreateMainFrame(ILWElement*, ISkribContainerFrame**, IMVData*) override { return E_FAIL; }
  HRESULT GetFrameType(ESKFRAME_TYPE* out) override {
    *out = ESKFRAME_MAIN;
    return S_OK;
  }
  // Reports the main frame as hidden, the answer on which a click must go to the web instead of to
  // a page of the frame.
  HRESULT RefreshFrame(BOOL* hidden, ESKFRAME_TYPE* type) override {
    *hidden = TRUE;
    if (type) *type = ESKFRAME_MAIN;
    return S_OK;
  }
};

// Notes the pages the main panel is asked to activate; a null name is kept as an empty string. The
// test expects the list to stay empty.
class CPanelEars final : public com::Object<ISkribMainPanelEvt> {
 public:
  HRESULT ActivePage(BSTR page) override {
    pages.emplace_back(page ? page : u"");
    return S_OK;
  }
  std::vector<std::u16string> pages;

 private:
  // Declared after pages, so listening ends before the list is destroyed.
  Subscription listening_ = Listen<ISkribMainPanelEvt>(this);
};

TEST(TagCtrlWithoutTheTab, AClickOpensTheTagSearchOnTheWeb) {
  // The world is made without starting its host, because the hidden main frame has to be
  // registered as the core gets ready. StartHost follows once the hook is set.
  support::TestWorld world({.start = false});
  world.host().SetOnCoreReady([](zimo::CHostCore& core) {
    core.AddHostService(ISkribMainFrameMgr::kIid,
                        [] { return ComPtr<IUnknown>(com::Make<CMainFrameHidden>()->Identity()); });
  });
  world.StartHost();
  // Made after the host has started and before the click, so that neither listener misses an event
  // the click might raise.
  auto ears = com::Make<CEars>();
  auto panel = com::Make<CPanelEars>();
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{0, 0, 240, 40}, kWindowNormal), S_OK);
  ComPtr<ISkribTagCtrl> strip;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribTagCtrl, ISkribTagCtrl::kIid, strip.PutVoid()), S_OK);
  ASSERT_EQ(strip->OnCreate(window.get(), nullptr), S_OK);
  strip->SetAnchor(u"TOPLEFT,RIGHT");
  window->ShowWindow(kShowNormal);
  ui::Idle();
  // The strip's user ends up in the address below as uin=10001.
  strip->SetUin(kSelf);
  ComPtr<IMVArray> own = Util::Data::CreateMVArray();
  ComPtr<IMVData> tag = Util::Data::CreateMVData();
  tag->Set(TagKey::kContent, std::u16string(u"green tea"));
  tag->Set(TagKey::kTagId, UINT64{42});
  own->Append(tag);
  ASSERT_EQ(strip->SetTagList(own.get()), S_OK);
  ASSERT_TRUE(ui::Click(ui::Find(strip.get(), u"green tea").get()));
  // Neither the panel nor a search page may be asked for anything: the web address is the one
  // result of the click.
  EXPECT_TRUE(panel->pages.empty());
  EXPECT_TRUE(ears->pages.empty());
  ASSERT_EQ(world.opened_urls().size(), 1u);
  // The space in the tag must be escaped as %20. The closing & makes sure the number ends there
  // and that further parameters follow.
  EXPECT_NE(world.opened_urls()[0].url.find(u"/web/search/tag?keyWords=green%20tea&uin=10001&"), std::u16string::npos)
      << std::string(world.opened_urls()[0].url.begin(), world.opened_urls()[0].url.end());
  window->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
