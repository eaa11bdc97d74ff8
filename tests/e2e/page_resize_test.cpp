// Every page of the microblog tab follows a resize of the main panel: opened as its opener opens it, its first
// content shown, the panel widened and then narrowed, the page fills the panel's page area, each list's content is as
// wide as the view it scrolls in (no white beside it), and nothing shown reaches past the page's edges.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "core/openers/api/page_openers.h"
#include "discover/api/search_request.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/core/node.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/page_openings.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

constexpr LONG kWide = 520, kNarrow = 420;
// The store of the running test's server, where the conversation's message is found.
server::Database* g_store = nullptr;

using support::PageOpening;

// Home and the people tab of the search results besides every other page.
std::vector<PageOpening> Openings() {
  std::vector<PageOpening> openings = support::EveryPageOpening([]() -> server::Database& { return *g_store; });
  openings.insert(openings.begin(), {"home", [] {
                                       Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_HOME, UINT64{0}, BOOL{TRUE},
                                            static_cast<IMVData*>(nullptr));
                                     }});
  openings.push_back({"search_people", [] {
                        ComPtr<IMVData> request = MakeSearchRequest(u"hiker", ESearchType::kPeople);
                        SKPage::API::OpenSearchResultPage(request.get());
                      }});
  for (auto [name, type] :
       {std::pair{"search_topics", ESearchType::kTopic}, std::pair{"search_tags", ESearchType::kTag}}) {
    openings.push_back({name, [type] {
                          ComPtr<IMVData> request = MakeSearchRequest(u"garden", type);
                          SKPage::API::OpenSearchResultPage(request.get());
                        }});
  }
  for (auto [name, tab] : {std::pair{"hall_friends", SkribBroadCastHall::kTabFriendsNewest},
                           std::pair{"hall_channels", SkribBroadCastHall::kTabMicroChannel}}) {
    openings.push_back({name, [tab] { SKPage::API::OpenBroadcastHallPage(tab, 0); }});
  }
  return openings;
}

QRect WindowRect(const lw::Node* n) { return QRect(n->WindowOrigin(), n->rect().size()); }

std::string Describe(const lw::Node* n) {
  const QRect r = WindowRect(n);
  return (n->name().empty() ? std::string("(unnamed)") : QString::fromStdU16String(n->name()).toStdString()) + " at " +
         std::to_string(r.left()) + ".." + std::to_string(r.right() + 1);
}

// What does not fit the page: a shown element that reaches past its left or right edge (what lies inside it is not
// looked at again), and a list's content narrower than the view it scrolls in. An element that takes its content's
// width past its parent's on purpose (cut by it) is not looked into.
void Misfits(const lw::Node* n, const QRect& page, std::vector<std::string>* out) {
  if (n->hidden() || n->rect().isEmpty()) return;
  const QRect r = WindowRect(n);
  if (r.left() < page.left() || r.right() > page.right()) {
    out->push_back(Describe(n) + ", past the page's " + std::to_string(page.right() + 1));
    return;
  }
  if (n->overruns()) return;
  if (auto view = QueryAs<ILWScrollView>(const_cast<lw::Node*>(n)->Outer())) {
    SIZE shown{};
    view->GetViewSize(&shown);
    for (const lw::Node* c : n->children()) {
      if (c->hidden() || c->rect().isEmpty() || QueryAs<ILWScrollBar>(const_cast<lw::Node*>(c)->Outer())) continue;
      if (c->rect().width() < shown.cx) {
        out->push_back(Describe(c) + ", narrower than its view's " + std::to_string(shown.cx));
      }
    }
  }
  for (const lw::Node* c : n->children()) Misfits(c, page, out);
}

class PageResizeTest : public ::testing::TestWithParam<PageOpening> {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    g_store = &world_.server().db();
    ASSERT_TRUE(support::SeedEveryPage(*g_store));
    if (std::string_view(GetParam().name) == "hall_channels") {
      ASSERT_TRUE(world_.server().pictures() && support::SeedHallChannel(*g_store, *world_.server().pictures()));
    }
    world_.StartHost();
    panel_ = support::OpenMicroblogPanel(world_);
    ASSERT_TRUE(panel_);
  }
  void TearDown() override {
    if (panel_) panel_->Close();
    ui::Idle();
    g_store = nullptr;
  }
  // Lets the replies, the pauses and the slides run out.
  void Pass(std::chrono::milliseconds time = 1500ms) {
    for (auto t = 0ms; t < time; t += 50ms) {
      world_.Advance(50ms);
      world_.Settle();
      ui::Idle();
    }
  }
  ComPtr<IUnknown> CurrentPage() {
    ComPtr<IUnknown> page;
    world_.Service<ISkribPageMgr>()->GetCurPage(page.Put());
    return page;
  }
  void ResizeTo(LONG width) {
    RECT r{};
    panel_->window()->GetWindowRect(&r);
    ASSERT_EQ(panel_->window()->MoveWindow(RECT{r.left, r.top, r.left + width, r.bottom}), S_OK);
    Pass(300ms);
  }

  // The page fills the banner's width and nothing in it reaches past its edges.
  void ExpectFits(IUnknown* page, LONG width) {
    const lw::Node* shown = lw::Node::From(page);
    const lw::Node* banner = lw::Node::From(ui::Find(panel_->window(), u"SKBannerCtrl").get());
    ASSERT_TRUE(shown && banner);
    const QRect area = WindowRect(shown);
    EXPECT_EQ(area.width(), banner->rect().width()) << "at " << width << " px the page is as wide as the banner";
    std::vector<std::string> misfits;
    Misfits(shown, area, &misfits);
    for (const std::string& m : misfits) ADD_FAILURE() << "at " << width << " px: " << m;
  }

  support::TestWorld world_{{.start = false}};
  std::unique_ptr<zimo::MainWindow> panel_;
};

// The panel widened while the page's first replies are still on their way: what they bring is laid out at the new
// width.
TEST_P(PageResizeTest, ThePageOpenedJustBeforeAResizeFillsTheNewWidth) {
  const PageOpening& opening = GetParam();
  opening.open();
  ui::Idle();
  ResizeTo(kWide);
  Pass();
  ComPtr<IUnknown> page = CurrentPage();
  ASSERT_TRUE(page);
  ExpectFits(page.get(), kWide);
  ui::Screenshot(panel_->window(), QStringLiteral("page_resize_loading_%1").arg(opening.name));
}

TEST_P(PageResizeTest, ThePageFollowsTheWidenedAndTheNarrowedPanel) {
  const PageOpening& opening = GetParam();
  opening.open();
  Pass();
  ComPtr<IUnknown> page = CurrentPage();
  ASSERT_TRUE(page);
  for (const LONG width : {kWide, kNarrow}) {
    ResizeTo(width);
    ExpectFits(page.get(), width);
    ui::Screenshot(panel_->window(), QStringLiteral("page_resize_%1_%2").arg(opening.name).arg(width));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PageResizeTest, ::testing::ValuesIn(Openings()),
                         [](const ::testing::TestParamInfo<PageOpening>& info) { return info.param.name; });

}  // namespace
