// The hot topics through the host and the server: fifteen a page with their counts,
// the pager and its number box, names cut to their room, and what a click opens.

#include <gtest/gtest.h>

#include "core/api/page_evt.h"
#include "platform/services/contact.h"
#include "src/ui/pages/pages_fixture.h"

namespace {

using namespace pages_test;

class HotTopicListTest : public PagesTest {
 protected:
  // Twenty hot topics, the first a search for its words, the last with a name of 2,000 characters.
  void SeedTopics() {
    for (int i = 0; i < 20; ++i) {
      const QString text =
          i == 19 ? QString(2000, QChar(u'w')) : QStringLiteral("hot topic %1").arg(i + 1, 2, 10, QChar(u'0'));
      server::Statement add = db().Prepare("INSERT INTO topics (text, kind, hot, description) VALUES (?1, ?2, ?3, ?1)");
      add.Bind(1, text).Bind(2, int64_t{i == 0 ? 1 : 0}).Bind(3, int64_t{200 - i});
      ASSERT_TRUE(add.Run());
    }
    Add(kWang, 1700000000, "Talking about #hot topic 02# today");
  }
  void OpenList() {
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_HOTTOPIC, UINT64{0}, BOOL{TRUE}, static_cast<IMVData*>(nullptr));
    Settle();
  }
  ComPtr<IUnknown> List() { return Page(ESKPAGE_HOTTOPIC); }
  DWORD RowCount() {
    auto rows = QueryAs<ILWFrame>(ui::Find(List().get(), u"ItemContainer").get());
    DWORD n = 0;
    if (rows) rows->GetChildCount(&n);
    return n;
  }
};

TEST_F(HotTopicListTest, TwentyTopicsMakeTwoPagesWhoseCountsFillInAndNumberBoxPages) {
  SeedTopics();
  OpenTab();
  OpenList();
  ASSERT_EQ(Current().type, ESKPAGE_HOTTOPIC);
  ASSERT_TRUE(Until([&] { return RowCount() == 15; })) << RowCount();
  ASSERT_TRUE(Until([&] { return ui::FindByText(List().get(), u"Broadcasts: 1") != nullptr; }))
      << "the count of the topic that one message carries fills in its row";
  EXPECT_EQ(RowCount(), 15u) << "in place, not as a row more";
  EXPECT_TRUE(ui::IsShown(ui::Find(List().get(), u"SwitchPagePanel").get()));
  EXPECT_EQ(ui::ShownText(ui::Find(List().get(), u"PageNumEdit").get()), u"1");
  EXPECT_EQ(ui::ShownText(ui::Find(List().get(), u"TotalPageCountSta").get()), u"/2") << "as every pager reads";
  Shot("hot_topics_page1");

  // 9 is past the last page: the last page comes.
  auto edit = ui::Find(List().get(), u"PageNumEdit");
  ASSERT_TRUE(ui::Click(edit.get()));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_A, Qt::ControlModifier));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("9")));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  ASSERT_TRUE(Until([&] { return RowCount() == 5 && ui::ShownText(edit.get()) == u"2"; })) << RowCount();
  EXPECT_EQ(reports->Count(u"30E1266C-C2B5-42D5-AD70-F52378154B88"), 1);
  // The long name is cut with dots, and nothing breaks.
  bool cut = false;
  auto rows = QueryAs<ILWFrame>(ui::Find(List().get(), u"ItemContainer").get());
  for (DWORD i = 0; i < 5; ++i) {
    ComPtr<ILWElement> row;
    rows->GetChildAt(i, row.Put());
    const std::u16string name = ui::ShownText(ui::Find(row.get(), u"TopicName").get());
    if (name.size() > 3 && name.ends_with(u"...") && name.starts_with(u"www")) cut = true;
  }
  EXPECT_TRUE(cut);
  Shot("hot_topics_page2");

  // Offline, the pager shows the offline tip instead of rows.
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  ASSERT_TRUE(ui::Click(ui::Find(List().get(), u"FirstPageBtn").get()));
  Settle();
  EXPECT_TRUE(ui::IsShown(ui::Find(List().get(), u"OfflineTips").get()));
  EXPECT_EQ(RowCount(), 0u);
}

TEST_F(HotTopicListTest, ATopicOpensItsPageAndASearchTopicASearch) {
  SeedTopics();
  OpenTab();
  OpenList();
  ASSERT_TRUE(Until([&] { return RowCount() == 15; }));
  ASSERT_TRUE(ui::Click(ui::FindByText(List().get(), u"hot topic 02").get()));
  Settle();
  EXPECT_EQ(Current().type, ESKPAGE_TOPICMSG);
  EXPECT_EQ(reports->Count(u"659558DE-4DE4-4B6D-A407-5749206E310A"), 1);
  OpenList();
  ASSERT_TRUE(Until([&] { return RowCount() == 15; }));
  ASSERT_TRUE(ui::Click(ui::FindByText(List().get(), u"hot topic 01").get()));
  Settle();
  EXPECT_EQ(reports->Count(u"E9525FDC-FED8-4D8B-8DDA-CAEEE5290993"), 1) << "a search for the topic's words";
}

}  // namespace
