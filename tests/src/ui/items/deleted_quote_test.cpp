// A rebroadcast whose original its author deleted, through the host and the server:
// the quoted block says so and shows nothing of what the original said.

#include <gtest/gtest.h>

#include "server/store/message_tables.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

namespace {

using namespace pages_test;

class DeletedQuoteTest : public PagesTest {};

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

}  // namespace
