// The people search against the real host and server: thirty-one hikers in three
// pages of fifteen, cached pages and users, the marks of a user revisited from the
// cache, and replies that come for a request no longer awaited.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/users/api/user_api.h"
#include "discover/api/search_request.h"
#include "net/api/cmd_data_hook.h"
#include "net/api/request_keys.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/core/node.h"
#include "server/demo/demo_people.h"
#include "server/demo/demo_search.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/skrib_server.h"
#include "src/ui/search/search_world.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/search/api/search_logic.h"
#include "ui/search/api/search_people_item.h"
#include "zimo/core/host_core.h"

namespace {

constexpr WORD kUserSearch = 0xf712;
inline constexpr Key<std::u16string> kPosition{u"cstrPosition"};
inline constexpr Key<DWORD> kPage{u"dwPageId"};

class View final : public ISearchResultView {
 public:
  void ShowFullResult(BOOL same) override { calls.push_back("full " + std::to_string(same)); }
  void ShowCurrentLoading() override {}
  void UpdatePager() override {}
  void ShowError(BOOL turn) override { calls.push_back("error " + std::to_string(turn)); }
  void ShowStackPanel(DWORD) override {}
  void ShowResultControlItem(DWORD count) override { calls.push_back("count " + std::to_string(count)); }
  void HideResultControlItem() override {}
  void HideTurnPageControl() override {}
  void HideErrorControl() override {}
  INT GetCurSearchType() override { return type; }
  void ShowRelatedSearch(IMVArray*) override {}
  void ShowQC(IMVArray*) override {}
  void ShowResultControlItem64(DWORD, DWORD) override {}
  std::vector<std::string> calls;
  INT type = static_cast<INT>(ESearchType::kPeople);
};

class SearchPeopleLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartSearchWorld(world, log));
    for (auto& p : panels) {
      p = Util::LW::Create<ILWPanel>();
      ASSERT_TRUE(p);
    }
    logic = MakeRegisteredSearchLogic(ESearchType::kPeople);
    ASSERT_TRUE(logic);
    logic->SetView(&view);
    logic->SetStackPanels(panels[0].get(), panels[1].get());
    logic->SetCurPanelIndex(0);
  }
  void TearDown() override {
    logic.reset();
    ui::Idle();
  }

  // Runs `step` and waits for the next outcome the view is told (a cached page is told at once).
  template <class Step>
  void Shows(Step step) {
    const size_t before = view.calls.size();
    step();
    ASSERT_TRUE(world.RunUntil([&] {
      ui::Idle();
      for (size_t i = before; i < view.calls.size(); ++i)
        if (view.calls[i].rfind("full", 0) == 0 || view.calls[i].rfind("error", 0) == 0) return true;
      return false;
    })) << testing::PrintToString(view.calls);
  }
  // The uins the shown items of a panel hold, in panel order.
  std::vector<DWORD> Shown(int index) {
    std::vector<DWORD> uins;
    DWORD n = 0;
    panels[index]->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      panels[index]->GetChildAt(i, child.Put());
      auto item = QueryAs<ISearchPeopleItemCtrl>(child.get());
      BOOL hidden = TRUE;
      if (!item || FAILED(item->GetHidden(&hidden)) || hidden) continue;
      DWORD uin = 0;
      item->GetUin(&uin);
      uins.push_back(uin);
    }
    return uins;
  }
  ComPtr<ILWElement> Item(int index, DWORD position) {
    ComPtr<ILWElement> child;
    panels[index]->GetChildAt(position, child.Put());
    return child;
  }
  bool MarkShown(int index, DWORD position, std::u16string_view mark) {
    return ui::IsShown(ui::Find(Item(index, position).get(), mark).get());
  }
  ComPtr<IMVData> LastSearch() {
    for (auto r = log->seen.rbegin(); r != log->seen.rend(); ++r)
      if ((*r)->Value(CmdKey::kSubCmd) == kUserSearch) return *r;
    return nullptr;
  }
  size_t Searches() {
    size_t n = 0;
    for (const auto& r : log->seen)
      if (r->Value(CmdKey::kSubCmd) == kUserSearch) ++n;
    return n;
  }
  static std::vector<DWORD> Hikers(DWORD first, DWORD count) {
    std::vector<DWORD> out;
    for (DWORD i = 0; i < count; ++i) out.push_back(server::kDemoHikerFirstUin + first - 1 + i);
    return out;
  }

  support::TestWorld world{{.start = false}};
  ComPtr<CRequestLog> log = com::Make<CRequestLog>();
  ComPtr<ILWPanel> panels[2];
  std::unique_ptr<CSearchLogicBase> logic;
  View view;
};

TEST_F(SearchPeopleLogicTest, ThirtyOneHikersPageByFifteenAndAVisitedPageComesFromTheCache) {
  ComPtr<IMVData> request = MakeSearchRequest(u"hiker", ESearchType::kPeople);
  SetSearchEntrance(request.get(), kEntranceHomeBox);
  Shows([&] { logic->Search(u"hiker", request.get()); });
  // The logic's first search binds into the other panel and asks the view to switch to it.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"count 31", "full 0"}));
  EXPECT_EQ(Shown(1), Hikers(1, 15));
  EXPECT_EQ(logic->GetTotalPageCount(), 3u);
  ASSERT_TRUE(LastSearch());
  EXPECT_EQ(LastSearch()->Value(kPosition), u"txt.client_listb.a") << "the home box's source has its people form";

  Shows([&] { logic->NextPage(); });
  EXPECT_EQ(Shown(0), Hikers(16, 15));
  Shows([&] { logic->NextPage(); });
  EXPECT_EQ(Shown(1), Hikers(31, 1));
  EXPECT_EQ(view.calls.back(), "full 0");

  // Page 1 now goes into the panel page 2 filled: its users come from the cache with their marks.
  const size_t asked = Searches();
  Shows([&] { logic->FirstPage(); });
  EXPECT_EQ(Searches(), asked) << "a page seen in this search is not asked for again";
  EXPECT_EQ(Shown(0), Hikers(1, 15));
  EXPECT_TRUE(MarkShown(0, 1, u"VipImage")) << "hiker 2 is famous";
  EXPECT_TRUE(MarkShown(0, 2, u"ImgStaticStar")) << "hiker 3 is a star";
  EXPECT_TRUE(MarkShown(0, 3, u"ImgStaticMember")) << "hiker 4 is a member";
  EXPECT_TRUE(MarkShown(0, 4, u"VipImage"));
  EXPECT_FALSE(MarkShown(0, 4, u"ImgStaticMember")) << "a famous member shows only the famous mark";
  EXPECT_FALSE(MarkShown(0, 0, u"ImgStaticStar"));
}

TEST_F(SearchPeopleLogicTest, ItemsThatAnotherKindTookOffThePanelsGoWithTheLogic) {
  Shows([&] { logic->Search(u"hiker", nullptr); });
  ComPtr<ILWElement> bound = Item(1, 0);
  ASSERT_TRUE(QueryAs<ISearchPeopleItemCtrl>(bound.get()));
  logic->DetachStackPanels();  // another kind's tab takes the panels
  logic.reset();
  // Its relation buttons hold an item until it is destroyed: one left alive outlives the page and the host.
  lw::Node* node = lw::Node::From(bound.get());
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->destroyed());
}

TEST_F(SearchPeopleLogicTest, OnlyTheReplyToTheLastRequestIsTaken) {
  Shows([&] { logic->Search(u"hiker", nullptr); });
  // Both pages are asked for before either answers: the second page's reply is not the third page.
  logic->GoToPage(2);
  Shows([&] { logic->GoToPage(3); });
  world.Settle();
  ui::Idle();
  EXPECT_EQ(Shown(0), Hikers(31, 1));
  const size_t asked = Searches();
  Shows([&] { logic->GoToPage(2); });
  EXPECT_EQ(Searches(), asked + 1) << "the dropped reply left nothing in the cache";
  EXPECT_EQ(Shown(1), Hikers(16, 15));
}

TEST_F(SearchPeopleLogicTest, NoMatchIsOneErrorAndAReplyForAnotherKindIsDropped) {
  Shows([&] { logic->Search(u"nobody by this name", nullptr); });
  EXPECT_EQ(view.calls, (std::vector<std::string>{"error 0"}));

  view.calls.clear();
  logic->Search(u"hiker", nullptr);
  view.type = static_cast<INT>(ESearchType::kTopic);  // the page went to another tab meanwhile
  world.Settle();
  ui::Idle();
  EXPECT_TRUE(view.calls.empty());
  EXPECT_TRUE(Shown(0).empty());
  EXPECT_TRUE(Shown(1).empty());
}

TEST_F(SearchPeopleLogicTest, KeywordsAreSentAsTheyStand) {
  for (const std::u16string& words :
       {std::u16string(2000, u'x'), std::u16string(u"   "), std::u16string(u"100% \"hiker\" <b>me</b>")}) {
    view.calls.clear();
    Shows([&] { logic->Search(words, nullptr); });
    ASSERT_TRUE(LastSearch());
    EXPECT_EQ(LastSearch()->Value(Key<std::u16string>{u"wStrKeyWord"}), words);
    EXPECT_EQ(view.calls.back(), "error 0");
  }
}

}  // namespace
