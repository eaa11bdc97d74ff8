// Operations content from the real server on its way to the pages: the loader
// that hands a page its line once the store holds it, and the home page that
// shows the line at the top of its list until the user closes it.

#include "ui/base/api/business_data_loader.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

#include "data/api/business_data.h"
#include "net/api/request_keys.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/window.h"
#include "server/store/database.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/business_area_ctrl.h"

namespace {

constexpr WORD kBusinessSub = 0x13e;
constexpr CLSID kHomePageClsid = "A1707CFB-0424-4266-89D0-998798A9B565"_guid;

class COwner final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData* data) override {
    results.push_back(result);
    records.emplace_back(data);
    return S_OK;
  }
  std::vector<LONG> results;
  std::vector<ComPtr<IMVData>> records;
};

std::u16string FirstText(IMVData* record) {
  ComPtr<IMVArray> elements;
  if (!record || !record->Get(BusinessKey::kElements, &elements)) return u"?";
  for (DWORD i = 0; i < elements->GetCount(); ++i) {
    ComPtr<IMVData> e;
    elements->GetAt(i, &e);
    if (e->Value(Key<WORD>{u"wType"}) == 1) return e->Value(Key<std::u16string>{u"strMsgContent"});
  }
  return u"";
}

class BusinessLineTest : public ::testing::Test {
 protected:
  // Content for `type` as the operators enter it on the server.
  void Content(int type, const QString& message, const QString& link) {
    server::Statement s = world.server().db().Prepare(
        "INSERT INTO business_content (data_type, content_key, message, link_text, default_url, message_color, "
        "link_color) VALUES (?1, X'0102', ?2, ?3, 'http://127.0.0.1/ops', 6697728, 204)");
    s.Bind(1, type);
    s.Bind(2, message);
    s.Bind(3, link);
    ASSERT_TRUE(s.Run());
  }

  support::TestWorld world;
};

TEST_F(BusinessLineTest, TheOwnerHearsTheRecordOnceFetchedOrAtOnceWhenCurrentAndNeverAfterAFailureOrAClose) {
  Content(4, QStringLiteral("Neue Themen der Woche"), QString());
  Content(6, QStringLiteral("Refused once"), QString());
  auto owner = com::Make<COwner>();
  {
    CBusinessDataLoader loader;
    EXPECT_FALSE(loader.ShouldShow()) << "no type yet";
    EXPECT_EQ(loader.Start(), S_OK);
    loader.SetDataType(4);
    loader.SetOwner(owner.get());
    ASSERT_TRUE(loader.ShouldShow());
    ASSERT_EQ(loader.Start(), S_OK);
    EXPECT_TRUE(owner->results.empty()) << "the check waits for the next turn of the loop";
    ASSERT_TRUE(world.RunUntil([&] { return !owner->results.empty(); }));
    EXPECT_EQ(owner->results, (std::vector<LONG>{CALLBACK_RESULT_SUCCEED}));
    EXPECT_EQ(FirstText(owner->records[0].get()), u"Neue Themen der Woche");
  }

  // Now current in the store: a second loader hears it within its start check.
  {
    CBusinessDataLoader loader;
    loader.SetDataType(4);
    loader.SetOwner(owner.get());
    ASSERT_EQ(loader.Start(), S_OK);
    world.Settle();
    EXPECT_EQ(owner->results.size(), 2u);
  }

  // A refusal never reaches the owner; a type that the server has no content for is not even asked.
  world.server().controls().Add({kCsCmdMicroblog, kBusinessSub, server::ControlAction::kRefuse, 1});
  {
    CBusinessDataLoader loader;
    loader.SetDataType(6);
    loader.SetOwner(owner.get());
    ASSERT_EQ(loader.Start(), S_OK);
    world.Advance(std::chrono::seconds(1));
    EXPECT_EQ(owner->results.size(), 2u);
    EXPECT_FALSE(IsBusinessDataUpdated(6));
    loader.SetDataType(7);
    EXPECT_FALSE(loader.ShouldShow()) << "the server's flags leave type 7 out";
  }

  // Closed: no loader of the type checks again; other types still do.
  CBusinessDataLoader::MarkClosed(4);
  CBusinessDataLoader::MarkClosed(CBusinessDataLoader::kNoType);
  CBusinessDataLoader closed, other;
  closed.SetDataType(4);
  closed.SetOwner(owner.get());
  other.SetDataType(6);
  EXPECT_FALSE(closed.ShouldShow());
  EXPECT_TRUE(other.ShouldShow());
  ASSERT_EQ(closed.Start(), S_OK);
  world.Settle();
  EXPECT_EQ(owner->results.size(), 2u);

  // Without an owner the content is fetched but handed to nobody.
  CBusinessDataLoader orphan;
  orphan.SetDataType(6);
  ASSERT_EQ(orphan.Start(), S_OK);
  world.Advance(std::chrono::seconds(1));
  EXPECT_TRUE(IsBusinessDataUpdated(6));
}

TEST_F(BusinessLineTest, TheHomePageShowsItsLineAtTheTopAndTheCloseButtonHidesItForTheRun) {
  Content(1, QStringLiteral("Spring picks: people you may know"), QStringLiteral("local://6/1?id=12345"));
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{0, 0, 420, 320}, kWindowNormal), S_OK);
  window->ShowWindow(kShowNormal);
  auto open_page = [&] {
    ComPtr<ILWControl> page = world.Create<ILWControl>(kHomePageClsid);
    EXPECT_TRUE(page);
    if (!page) return page;
    page->SetHidden(TRUE);
    EXPECT_EQ(page->OnCreate(window.get(), nullptr), S_OK);
    ComPtr<ILWFrame> parent;
    page->GetParent(parent.Put());
    if (!parent) window->AddChild(page.get());
    page->SetWindowPos(0, 0, 420, 320);
    world.Settle();
    page->SetHidden(FALSE);  // the tab shows it
    return page;
  };
  ComPtr<ILWControl> home = open_page();
  ASSERT_TRUE(home);
  ComPtr<ILWElement> line;
  ASSERT_TRUE(world.RunUntil([&] {
    line = ui::Find(home.get(), u"BusinessAreaItem");
    return line && ui::IsShown(line.get());
  }));
  world.Settle();
  std::u16string text;
  auto rich = QueryAs<ILWRichStatic>(ui::Find(line.get(), u"RichStaticShow").get());
  ASSERT_TRUE(rich);
  rich->GetText(&text);
  EXPECT_EQ(text, u"Spring picks: people you may know");
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_home_business_line").isEmpty());

  ASSERT_TRUE(ui::Click(ui::Find(line.get(), u"BtnClose").get()));
  world.Settle();
  EXPECT_FALSE(ui::IsShown(line.get()));
  EXPECT_TRUE(BusinessAreaClosed::IsClosed(1));

  // Another home page in the same run leaves the line out.
  home->SetHidden(TRUE);
  ComPtr<ILWControl> again = open_page();
  ASSERT_TRUE(again);
  world.Advance(std::chrono::seconds(2));
  EXPECT_FALSE(ui::Find(again.get(), u"BusinessAreaItem"));
  EXPECT_EQ(world.server().commands().RequestCount(kCsCmdMicroblog, kBusinessSub), 1);
  again->Destroy();
  home->Destroy();
  window->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
