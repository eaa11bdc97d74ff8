// A rebroadcast whose original its author deleted, through the host and the server:
// the quoted block says so and shows nothing of what the original said, whether the
// deletion came before the rows were made, while they show (also when no row of its
// own shows the original), or while the host was down.

#include <gtest/gtest.h>

#include "data/api/msg_keys.h"
#include "data/api/msg_query.h"
#include "server/store/message_tables.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

namespace {

using namespace pages_test;

constexpr char16_t kDeletedNote[] = u"This message was deleted by its author.";
constexpr char16_t kGoneWords[] = u"Words that will be gone";

class DeletedQuoteTest : public PagesTest {
 protected:
  // Whether a row of the home page shows `text` (the original's own row or a quote of it).
  bool Shows(std::u16string_view text) { return ui::IsShown(ui::FindByText(Page(ESKPAGE_HOME).get(), text).get()); }
  std::u16string QuoteText() { return ui::ShownText(ui::Find(Page(ESKPAGE_HOME).get(), u"OriginText").get()); }
  // Li's rebroadcast quotes an original of `author` on Alice's home page; the author deletes it while her host runs
  // and she refreshes. The original's id, once the quote says it was deleted and the rebroadcast still shows.
  uint64_t DeleteWhileShownAndRefresh(DWORD author) {
    const uint64_t original = Add(author, 1700000000, QString::fromStdU16String(kGoneWords));
    Add(kLi, 1700000100, "Worth a look", server::kMessageRebroadcast, original);
    OpenTab();
    EXPECT_TRUE(Until([&] { return QuoteText() == kGoneWords; }));
    EXPECT_TRUE(server::RemoveMessage(db(), original));
    world.Advance(std::chrono::seconds(3));
    EXPECT_TRUE(ui::Click(Find(u"SKTitleSta").get()));
    EXPECT_TRUE(Until([&] { return QuoteText() == kDeletedNote; }));
    EXPECT_TRUE(Shows(u"Worth a look"));
    return original;
  }
  BYTE StoredStatus(UINT64 id) {
    ComPtr<IMVData> record;
    return UtilSkrib::Msg::QueryMsgUnAddRef(id, 0, record.Put()) && record ? record->Value(Key<BYTE>{u"cStatus"})
                                                                           : BYTE{0xff};
  }
};

TEST_F(DeletedQuoteTest, ARebroadcastOfADeletedOriginalSaysItWasDeletedByItsAuthor) {
  const uint64_t original = Add(kBen, 1700000000, "Words that will be gone");
  Add(kAlice, 1700000100, "Worth a look", server::kMessageRebroadcast, original);
  ASSERT_TRUE(server::RemoveMessage(db(), original));
  OpenTab();
  ComPtr<IUnknown> home = Page(ESKPAGE_HOME);
  ASSERT_TRUE(home);
  ASSERT_TRUE(Until([&] { return ui::IsShown(ui::Find(home.get(), u"OriginText").get()); }));
  EXPECT_EQ(ui::ShownText(ui::Find(home.get(), u"OriginText").get()), u"This message was deleted by its author.");
  EXPECT_FALSE(ui::FindByText(home.get(), u"Words that will be gone"));
  Shot("items_deleted_quote_home");
}

// Ben's original is on Alice's home page, between an older message and Li's rebroadcast that quotes it: her refresh
// takes its row out, and the quote, asked again, says it was deleted.
TEST_F(DeletedQuoteTest, ARefreshAfterTheAuthorDeletedTakesTheRowOutAndTheQuoteSaysSo) {
  Add(kBen, 1699999900, "Older news");
  const uint64_t original = DeleteWhileShownAndRefresh(kBen);
  EXPECT_FALSE(Shows(kGoneWords)) << "neither its row nor the quote shows its words";
  EXPECT_TRUE(Shows(u"Older news"));
  EXPECT_EQ(StoredStatus(original), kMsgStatusDeleted);
  Shot("items_deleted_quote_refresh");
}

// Wang, whom Alice does not follow, reaches her home page only as the quote, so no id reply ever leaves his original
// out: her refresh asks again how the quoted messages of her rows stand.
TEST_F(DeletedQuoteTest, ARefreshAsksAgainForAMessageShownOnlyAsAQuote) {
  const uint64_t original = DeleteWhileShownAndRefresh(kWang);
  EXPECT_FALSE(Shows(kGoneWords));
  EXPECT_EQ(StoredStatus(original), kMsgStatusDeleted);
  Shot("items_deleted_quote_only_refresh");
}

// The same deletion while Alice's host is down: her store still holds the original as it stood, and the page's saved
// rows come back with it; the refresh of the quoted messages at the start marks it, and the quote says so.
TEST_F(DeletedQuoteTest, AfterARestartTheStoredCopyOfAMessageDeletedMeanwhileIsShownDeleted) {
  const uint64_t original = Add(kWang, 1700000000, QString::fromStdU16String(kGoneWords));
  Add(kLi, 1700000100, "Worth a look", server::kMessageRebroadcast, original);
  OpenTab();
  ASSERT_TRUE(Until([&] { return QuoteText() == kGoneWords; }));
  panel->Close();
  panel.reset();
  ui::Idle();
  world.StopHost();
  ASSERT_TRUE(server::RemoveMessage(db(), original));
  world.StartHost();
  OpenTab();
  EXPECT_TRUE(Until([&] { return QuoteText() == kDeletedNote; }));
  EXPECT_FALSE(Shows(kGoneWords));
  EXPECT_EQ(StoredStatus(original), kMsgStatusDeleted);
  Shot("items_deleted_quote_restart");
}

}  // namespace
