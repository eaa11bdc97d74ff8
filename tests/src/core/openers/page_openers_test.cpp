// Pages of the plug-in's panel opened from anywhere: the host's panel comes up, the
// microblog page comes to the front, and the page event carries type, key and record.

#include "core/openers/api/page_openers.h"

#include <gtest/gtest.h>

#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/main_panel_evt.h"
#include "core/api/page_evt.h"
#include "core/text/api/string_helpers.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/control_bits.h"
#include "platform/services/host_panel.h"
#include "platform/services/main_panel.h"
#include "support/test_world.h"
#include "ui/shell/api/page_mgr.h"
#include "zimo/core/host_core.h"

namespace {

constexpr char16_t kSkribPage[] = u"{131ACFD0-56D6-4BEE-BC2E-56ED3FB8F03A}";

struct Opened {
  DWORD page;
  UINT64 key;
  BOOL add;
  ComPtr<IMVData> init;
};

// Hears every event an opener fires, in one order.
class Ears final : public com::Object<ISkribPageEvt, ISkribMainPanelEvt, ISkribGuidEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL add, IMVData* init) override {
    pages.push_back({page, key, add, init});
    order.push_back(u"page");
    return S_OK;
  }
  HRESULT ActivePage(BSTR page) override {
    activated.push_back(std::u16string(page, SysStringLen(page)));
    order.push_back(u"activate");
    return S_OK;
  }
  HRESULT FireEvent(REFGUID event, DWORD, DWORD p2) override {
    guids.push_back({event, p2});
    order.push_back(u"guid");
    return S_OK;
  }
  std::vector<Opened> pages;
  std::vector<std::u16string> activated, order;
  std::vector<std::pair<GUID, DWORD>> guids;

 private:
  Subscription pages_ = Listen<ISkribPageEvt>(this);
  Subscription panel_ = Listen<ISkribMainPanelEvt>(this);
  Subscription guid_ = Listen<ISkribGuidEvt>(this);
};

class PageOpenersTest : public ::testing::Test {
 protected:
  bool PanelShown() {
    BOOL shown = FALSE;
    world_.Service<IHostPanelService>()->IsPanelShown(&shown);
    return shown;
  }
  std::size_t LogCount(const std::string& what) const {
    const std::string log = world_.LogText();
    std::size_t n = 0;
    for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  }

  support::TestWorld world_;
  ComPtr<Ears> ears_ = com::Make<Ears>();
};

TEST_F(PageOpenersTest, ATopicPageRaisesThePanelAndOpensPageSevenByTheWordsHash) {
  ComPtr<IMVData> data = Util::Data::CreateMVData();
  data->SetAs(u"dwScene", DWORD{12});
  std::u16string topic = u"  #Tea＃ Time#\r\n";
  SKPage::API::OpenTopicMsgPage(topic.data(), data.get());
  EXPECT_TRUE(PanelShown());
  ASSERT_EQ(ears_->pages.size(), 1u);
  const Opened& page = ears_->pages[0];
  EXPECT_EQ(page.page, 7u);
  EXPECT_EQ(page.key, HashTopicText(u"tea time"));
  EXPECT_TRUE(page.add);
  ASSERT_TRUE(page.init);
  std::u16string name;
  DWORD scene = 0;
  EXPECT_TRUE(page.init->GetAs(u"TopicName", &name));
  EXPECT_EQ(name, u"Tea Time");
  EXPECT_TRUE(page.init->GetAs(u"dwScene", &scene));  // the caller's record is copied in
  EXPECT_EQ(scene, 12u);
  EXPECT_EQ(ears_->activated, std::vector<std::u16string>{kSkribPage});
  ASSERT_EQ(ears_->guids.size(), 1u);
  EXPECT_EQ(ears_->guids[0], std::make_pair("52D5A0ED-84BC-444C-B2D1-A351A2D833FB"_guid, DWORD{1}));
  EXPECT_EQ(ears_->order, (std::vector<std::u16string>{u"guid", u"activate", u"page"}));
  EXPECT_EQ(LogCount("[PerfStand.TopicMsgPage.Begin]"), 1u);
  EXPECT_EQ(LogCount("[PerfStand.TopicMsgPage.End]"), 1u);

  // Without a record the topic's name is its only field; a line break inside becomes CR.
  std::u16string two_lines = u"a\r\nb\nc";
  SKPage::API::OpenTopicMsgPage(two_lines.data(), nullptr);
  ASSERT_EQ(ears_->pages.size(), 2u);
  ears_->pages[1].init->GetAs(u"TopicName", &name);
  EXPECT_EQ(name, u"a\rb\rc");
}

TEST_F(PageOpenersTest, MarksAndBlanksAloneFireNothing) {
  for (std::u16string topic : {std::u16string(u"##"), std::u16string(u" ＃ # \t\r\n"), std::u16string()}) {
    SKPage::API::OpenTopicMsgPage(topic.data(), nullptr);
  }
  SKPage::API::OpenTopicMsgPage(nullptr, nullptr);
  EXPECT_TRUE(ears_->order.empty());
  EXPECT_FALSE(PanelShown());
}

TEST_F(PageOpenersTest, RelationAndListPagesGoByTheirTypeAndKey) {
  struct Case {
    BYTE type;
    DWORD page;
    const char* mark;
  };
  for (const Case& c : {Case{0, 16, "IdolPage"}, Case{1, 17, "FansPage"}, Case{2, 17, "FansPage"}}) {
    ears_->pages.clear();
    SKPage::API::OpenRelationListPage(30003, c.type, TRUE);
    ASSERT_EQ(ears_->pages.size(), 1u);
    EXPECT_EQ(ears_->pages[0].page, c.page);
    EXPECT_EQ(ears_->pages[0].key, 30003u);
    BYTE type = 9;
    bool destroy = false;
    ears_->pages[0].init->GetAs(u"cRelationListType", &type);
    ears_->pages[0].init->GetAs(u"bPageDestroyFirst", &destroy);
    EXPECT_EQ(type, c.type);
    EXPECT_TRUE(destroy);
    EXPECT_GE(LogCount(std::string("[PerfStand.") + c.mark + ".End]"), 1u);
  }
  ears_->pages.clear();
  OpenListInfoPage(0, 1);
  EXPECT_TRUE(PanelShown());
  EXPECT_TRUE(ears_->pages.empty());
  OpenListInfoPage(0x1122334455667788ull, 3);
  OpenListArrayPage(30003, 2);
  ASSERT_EQ(ears_->pages.size(), 2u);
  EXPECT_EQ(ears_->pages[0].page, 23u);
  EXPECT_EQ(ears_->pages[0].key, 0x1122334455667788ull);
  EXPECT_EQ(ears_->pages[1].page, 22u);
  EXPECT_EQ(ears_->pages[1].key, 30003u);
}

TEST_F(PageOpenersTest, OtherOpenersCarryTheirRecords) {
  SKPage::API::OpenTotalAggregatePage(nullptr);
  ASSERT_EQ(ears_->pages.size(), 1u);
  EXPECT_EQ(ears_->pages[0].page, 6u);
  EXPECT_EQ(ears_->pages[0].key, 0u);
  EXPECT_FALSE(ears_->pages[0].init);

  SKPage::API::OpenGuestPage(30003);
  EXPECT_EQ(ears_->pages.back().page, 4u);
  EXPECT_EQ(ears_->pages.back().key, 30003u);
  EXPECT_EQ(ears_->guids.back(), std::make_pair("61F693A1-89C2-4E5D-9B4E-9E17D4FA4AA9"_guid, DWORD{0}));

  ComPtr<IMVData> search = Util::Data::CreateMVData();
  search->SetAs(u"bFindSearchPage", TRUE);
  SKPage::API::OpenSearchResultPage(search.get());
  EXPECT_EQ(ears_->pages.back().page, 20u);
  BOOL find = TRUE;
  EXPECT_TRUE(search->GetAs(u"bFindSearchPage", &find));
  EXPECT_FALSE(find);

  // The broadcast hall neither raises the panel nor brings its page forward.
  world_.Service<IHostPanelService>()->ShowPanel(0);
  const std::size_t activated = ears_->activated.size();
  SKPage::API::OpenBroadcastHallPage(SkribBroadCastHall::EBroadCastHallPageType{2}, 77);
  EXPECT_EQ(ears_->pages.back().page, 8u);
  BYTE tab = 0;
  ears_->pages.back().init->GetAs(u"cPageType", &tab);
  EXPECT_EQ(tab, 2);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(ears_->activated.size(), activated);
}

class PageMgr final : public com::Object<com::Dispatch<ISkribPageMgr>, com::NoClassInfo> {
 public:
  HRESULT OnInit() override { return S_OK; }
  HRESULT OnExit() override { return S_OK; }
  HRESULT AddPage(ESKPAGE_TYPE, UINT64, ILWElement*, IMVData*) override { return E_NOTIMPL; }
  HRESULT DestroyPage(ESKPAGE_TYPE, UINT64) override { return E_NOTIMPL; }
  HRESULT ShowPage(ESKPAGE_TYPE, UINT64) override { return E_NOTIMPL; }
  HRESULT GetPage(ESKPAGE_TYPE, UINT64, IUnknown**) override { return E_NOTIMPL; }
  HRESULT GetCurPageKey(SkribPageKey* out) override {
    ++asked;
    *out = {ESKPAGE_TYPE{1}, 0};
    return S_OK;
  }
  HRESULT GetCurPage(IUnknown**) override { return E_NOTIMPL; }
  HRESULT UpdatePage(ESKPAGE_TYPE, UINT64, IMVData*, BOOL, BOOL) override { return E_NOTIMPL; }
  int asked = 0;
};

TEST_F(PageOpenersTest, TheSameCityPageAsksThePageManager) {
  SKPage::API::OpenGeographyPage(0x434E, 0xFFFFFFFF, 0xFFFFFFFF);  // the plug-in's own manager
  EXPECT_EQ(ears_->pages.size(), 1u);
  EXPECT_TRUE(PanelShown());
  ears_->pages.clear();

  auto mgr = com::Make<PageMgr>();
  world_.host().core()->AddHostService(ISkribPageMgr::kIid, [mgr] { return ComPtr<IUnknown>(mgr->Identity()); });
  SKPage::API::OpenGeographyPage(0x434E, 0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_EQ(mgr->asked, 1);
  ASSERT_EQ(ears_->pages.size(), 1u);
  EXPECT_EQ(ears_->pages[0].page, 10u);
  std::u16string country, province = u"x", city = u"x";
  ears_->pages[0].init->GetAs(u"strCountry", &country);
  ears_->pages[0].init->GetAs(u"strProvince", &province);
  ears_->pages[0].init->GetAs(u"strCity", &city);
  EXPECT_EQ(country, u"CN");
  EXPECT_EQ(province, u"");
  EXPECT_EQ(city, u"");
}

class TabMgr final : public com::Object<IMainPanelTabMgr> {
 public:
  HRESULT GetTabButton(BSTR, IMainPanelTabButton**) override { return E_NOTIMPL; }
  HRESULT GetTabIndex(BSTR page, LONG* out) override {
    if (std::u16string(page, SysStringLen(page)) == kSkribPage) *out = index;
    return S_OK;
  }
  HRESULT SelectTab(BSTR) override { return E_NOTIMPL; }
  HRESULT FirstTabButton(BSTR) override { return E_NOTIMPL; }
  LONG index = 2;

 private:
  Subscription listening_ = Listen<IMainPanelTabMgr>(this);
};

TEST_F(PageOpenersTest, TheFirstTabIsTheMicroblogsUnlessATabSaysOtherwiseOrTheServersDo) {
  world_.Service<IHostControlBits>()->SetBit(143, FALSE);
  EXPECT_EQ(IsSkribTabFirst(), 1);  // nobody answers
  EXPECT_EQ(QueryFirstTabStatus(), 1);
  EXPECT_EQ(LogCount("bFirstTabServerControlBitOn = FALSE"), 1u);
  world_.Service<IHostControlBits>()->SetBit(143, TRUE);
  EXPECT_EQ(QueryFirstTabStatus(), 0);
  world_.Service<IHostControlBits>()->SetBit(143, FALSE);

  auto tabs = com::Make<TabMgr>();
  EXPECT_EQ(IsSkribTabFirst(), 0);
  EXPECT_EQ(QueryFirstTabStatus(), 0);
  EXPECT_EQ(LogCount("IsExceptionStatus, 检测到当前Skrib是非默认TAB"), 1u);
  tabs->index = 0;
  EXPECT_EQ(QueryFirstTabStatus(), 1);
}

}  // namespace
