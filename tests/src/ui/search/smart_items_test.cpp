// The typed entry of the search drop-down, clicked as a user clicks it: on its words or beside them.

#include "ui/search/api/smart_items.h"

#include <gtest/gtest.h>

#include "core/api/core.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/window.h"
#include "support/test_world.h"
#include "support/ui/driver.h"

namespace {

// Puts one typed entry into a real window, gives it a record marked 7 and a text node, and clicks
// it twice. Ears listens for the chosen event and notes the mark of the record that comes with it,
// so the test checks both that a click chooses and that the entry hands over its own record.
inline constexpr Key<INT> kMark{u"nMark"};

struct Ears {
  // A null record is noted as 0, so an event without its record still counts and fails against the
  // expected 7.
  void OnChosen(IMVData* record) { chosen.push_back(record ? record->Value(kMark, INT{0}) : 0); }
  std::vector<INT> chosen;
  CControlEventSink<Ears> events{this};
};

TEST(SmartItems, ATypedEntryIsChosenByAClickOnItsWordsAsBesideThem) {
  support::TestWorld world;
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{100, 100, 400, 160}, kWindowNormal), S_OK);
  auto entry = Util::Core::CreateObject<IMVSearchOtherItemCtrl>();
  ASSERT_TRUE(entry);
  ASSERT_EQ(entry->OnCreate(window.get(), nullptr), S_OK);
  entry->SetAnchor(u"TOPLEFT");
  entry->SetWindowPos(0, 0, 280, 24);
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(kMark, INT{7});
  entry->SetItemData(record.get());
  ComPtr<IMVData> node = Util::Data::CreateMVData();
  node->SetAs(lw::node::kLabel, std::u16string(u"topics"));
  node->SetAs(lw::node::kContent, std::u16string(u"Search topics"));
  ComPtr<IMVArray> nodes = Util::Data::CreateMVArray();
  nodes->Append(node);
  entry->SetTextNodes(nodes.get());
  window->ShowWindow(kShowNormal);
  Ears ears;
  ears.events.Connect(entry.get(), kSmartItemChosen, &Ears::OnChosen);
  ui::Idle();

  ASSERT_TRUE(ui::ClickNode(ui::Find(entry.get(), u"NickNameStaEx").get(), u"topics"));
  EXPECT_EQ(ears.chosen, std::vector<INT>{7}) << "a click on the words";
  // The entry is 280 wide and 24 high, so this point is near its right end at half height, past
  // the words.
  ASSERT_TRUE(ui::Click(entry.get(), QPoint(270, 12)));
  EXPECT_EQ(ears.chosen, (std::vector<INT>{7, 7})) << "a click beside them";
  window->CloseWindow(FALSE);
}

}  // namespace
