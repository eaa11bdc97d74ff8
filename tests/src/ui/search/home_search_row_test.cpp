// The home list's search row: what a search typed there or chosen in its
// drop-down asks of the search result page.

#include "ui/search/api/home_search_row.h"

#include <gtest/gtest.h>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "discover/api/search_request.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/search_box.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/driver.h"
#include "ui/shell/api/page_types.h"

namespace {

// Types into the search row of the home list and checks the requests for the search result page
// that come out of it. PageEars listens to the page events and keeps the text, kind, source and
// entrance of each such request, passing over other pages and events without data. The test first
// takes an entry of the drop-down and then presses Enter in the box itself, so the two requests
// can be told apart by their source and entrance.
class PageEars final : public com::Object<ISkribPageEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64, BOOL, IMVData* init) override {
    if (page != ESKPAGE_RESULT_SEARCH || !init) return S_OK;
    Asked a;
    init->Get(SearchRequestKey::kText, &a.text);
    init->Get(SearchRequestKey::kType, &a.type);
    init->Get(SearchRequestKey::kReportSource, &a.source);
    init->Get(SearchRequestKey::kEntranceId, &a.entrance);
    asked.push_back(a);
    return S_OK;
  }
  struct Asked {
    std::u16string text;
    INT type = 0;
    std::u16string source;
    WORD entrance = 0;
    bool operator==(const Asked&) const = default;
  };
  std::vector<Asked> asked;

 private:
  // The subscription is declared after asked, so the list exists before the first event can arrive
  // and outlives the subscription on destruction.
  Subscription sub_ = Listen<ISkribPageEvt>(this);
};

TEST(HomeSearchRowTest, EnterSearchesTheTrimmedTextAndAChosenEntryItsOwnKind) {
  support::TestWorld world;
  // Puts an account on the server whose name starts with the text typed later.
  ASSERT_TRUE(
      world.server().db().Exec("INSERT INTO accounts (uin, account_id, nick) VALUES (30300, 'sunny', 'Sunny')"));
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{100, 100, 460, 200}, kWindowNormal), S_OK);
  auto list = Util::LW::Create<ILWPanel>();
  list->SetAnchor(u"FILL");
  window->AddChild(list.get());
  ComPtr<ILWControl> row;
  ASSERT_TRUE(CreateObjectByIid(CLSID_SkribHomeSearchRow, ILWControl::kIid, row.PutVoid()));
  ASSERT_EQ(row->OnCreate(list.get(), nullptr), S_OK);
  window->ShowWindow(kShowNormal);
  // Both listeners are made before the typing, so they see what the two searches cause.
  auto pages = com::Make<PageEars>();
  auto reports = com::Make<support::CReportLog>();
  auto box = ui::Find(row.get(), u"SkribSearchCtrl").As<ILWSearchBox>();
  ASSERT_TRUE(box);
  std::u16string prompt;
  box->GetPromptText(&prompt);
  EXPECT_EQ(prompt, u"Search broadcasts/names/accounts/topics/tags") << "every kind is allowed here";
  EXPECT_FALSE(ui::Screenshot(window.get(), "home_search_row").isEmpty());

  auto edit = ui::Find(box.get(), kSearchBoxEditName);
  // The spaces on both sides must be gone from the text in both requests.
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral(" sun ")));
  ASSERT_TRUE(world.RunUntil([&] {
    auto drop = ui::WindowWith(u"Container");
    BOOL shown = FALSE;
    // The drop-down window may exist while it is still hidden, so finding it is not enough; the
    // arrow key below needs it open.
    if (drop) drop->IsWindowVisible(&shown);
    return shown != FALSE;
  }));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Up));  // the tag entry
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));  // the drop-down is shut now: the box itself
  ASSERT_EQ(pages->asked.size(), 2u);
  // A chosen entry brings its own kind, source and entrance, which differ from those of the box
  // checked below.
  EXPECT_EQ(pages->asked[0], (PageEars::Asked{u"sun", 4, u"txt.client_smart.b", 357}));
  // The kind of a search from the box itself is the first the switches allow.
  EXPECT_EQ(pages->asked[1].text, u"sun");
  EXPECT_EQ(pages->asked[1].source, u"txt.client_home.a");
  EXPECT_EQ(pages->asked[1].entrance, 366);
  // One report for each of the two searches, whichever way it was started.
  EXPECT_EQ(reports->Count(u"646F2098-9FB3-453B-9D8F-A89ABC0FF311"), 2);
  window->CloseWindow(FALSE);
}

}  // namespace
