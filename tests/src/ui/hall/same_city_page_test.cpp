// The same-city page through the host and the server: its head shows the area, the
// rich area window's buttons, history links and search, and the three-list picker
// pick another, which reloads the list; an area without broadcasts says so.

#include <gtest/gtest.h>

#include "core/api/page_evt.h"
#include "discover/api/location.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/search_box.h"
#include "platform/lw/api/window.h"
#include "server/store/database.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

namespace {

using namespace pages_test;

class SameCityPageTest : public PagesTest {
 protected:
  // The area's codes, as the opener of a profile's place gives them.
  static ComPtr<IMVData> Codes(std::u16string_view country, std::u16string_view province, std::u16string_view city) {
    ComPtr<IMVData> names = Util::Data::CreateMVData(), codes = Util::Data::CreateMVData();
    names->Set(AreaKey::kCountry, std::u16string(country));
    names->Set(AreaKey::kProvince, std::u16string(province));
    names->Set(AreaKey::kCity, std::u16string(city));
    SKLocation::API::AreaNamesToCodes(names.get(), codes.get());
    return codes;
  }
  void OpenPage(IMVData* codes) {
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_MSGHALL_SAMECITY, UINT64{0}, BOOL{TRUE}, codes);
    Settle();
  }
  ComPtr<IUnknown> Same() { return Page(ESKPAGE_MSGHALL_SAMECITY); }
  DWORD Rows() {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    DWORD n = 0;
    auto page = QueryAs<ISkribMsgPageCtrl>(Same().get());
    if (page && SUCCEEDED(page->GetMsgItemCtrlMgr(rows.Put())) && rows) rows->GetItemCount(&n);
    return n;
  }
  std::u16string Caption() { return ui::ShownText(ui::Find(Same().get(), u"CurAreaSta").get()); }
  bool NoticeShown() { return ui::IsShown(ui::Find(Same().get(), u"NoBodyPubMsgArea").get()); }
  ComPtr<ILWWindow> OpenRichWindow() {
    ui::Scroll(Same().get(), 20000);  // the head heads the list
    Settle();
    ui::Click(ui::Find(Same().get(), u"RichInfoBtn").get());
    Settle();
    return ui::WindowWith(u"CommonAndHotAreaPanel");
  }
};

TEST_F(SameCityPageTest, AreasPickedByButtonHistorySearchAndListsReloadTheListAndCaption) {
  // Alice's own place is Shenzhen; what she broadcast is broadcast there.
  for (int i = 0; i < 20; ++i) Add(kAlice, 1700000000 + i * 60, QString("Shenzhen morning %1").arg(i + 1));
  OpenTab();
  OpenPage(Codes(u"China", u"Guangdong", u"Shenzhen").get());
  ASSERT_EQ(Current().type, ESKPAGE_MSGHALL_SAMECITY);
  EXPECT_EQ(Caption(), u"Shenzhen");
  ASSERT_TRUE(Until([&] { return Rows() == 15; })) << Rows();
  Shot("same_city_page");

  // A button of the common areas: another city, nobody broadcast there.
  ComPtr<ILWWindow> rich = OpenRichWindow();
  ASSERT_TRUE(rich);
  EXPECT_FALSE(ui::Screenshot(rich.get(), "same_city_rich_window").isEmpty());
  RECT window{}, lists{};
  rich->GetWindowRect(&window);
  QueryAs<ILWFrame>(ui::Find(rich.get(), u"SelectFromListSta").get())->GetRect(&lists);
  EXPECT_LE(window.bottom - lists.bottom, 16) << "no blank band under \"Choose from lists\"";
  auto guangzhou = ui::FindByText(ui::Find(rich.get(), u"CommonAndHotAreaPanel").get(), u"Guangzhou");
  ASSERT_TRUE(guangzhou);
  ASSERT_TRUE(ui::Click(guangzhou.get()));
  Settle();
  EXPECT_EQ(reports->Count(u"E8F56AE1-77BD-46F6-B16B-48A914CBB067"), 1);
  EXPECT_EQ(Caption(), u"Guangzhou");
  ASSERT_TRUE(Until([&] { return NoticeShown(); })) << "an area nobody broadcast in says so";
  EXPECT_EQ(Rows(), 0u);
  Shot("same_city_empty");

  // The history's link brings Shenzhen back.
  rich = OpenRichWindow();
  ASSERT_TRUE(rich);
  auto link = ui::FindByText(ui::Find(rich.get(), u"HistroyAreaPanel").get(), u"Shenzhen");
  ASSERT_TRUE(link);
  ASSERT_TRUE(ui::Click(link.get()));
  Settle();
  EXPECT_EQ(Caption(), u"Shenzhen");
  ASSERT_TRUE(Until([&] { return Rows() == 15; })) << Rows();
  EXPECT_FALSE(NoticeShown());
  // The empty area before does not keep the older broadcasts from coming.
  for (int turn = 0; turn < 20 && Rows() < 20; ++turn) {
    ui::Scroll(Same().get(), -1200);
    Until([&] { return Rows() == 20; });
  }
  EXPECT_EQ(Rows(), 20u);

  // A place typed in the search box, the keys going where a keyboard sends them: to the window with the focus.
  rich = OpenRichWindow();
  ASSERT_TRUE(rich);
  auto box = ui::Find(rich.get(), u"GeographySearchBox");
  ASSERT_TRUE(box);
  ASSERT_TRUE(ui::Click(ui::Find(box.get(), u"SearchEdit").get()));
  Settle();
  ASSERT_TRUE(ui::TypeToFocus(QStringLiteral("Zhuhai")));
  EXPECT_EQ(ui::ShownText(ui::Find(box.get(), u"SearchEdit").get()), u"Zhuhai");
  world.Advance(std::chrono::milliseconds(300));
  Settle();
  ASSERT_TRUE(ui::KeyToFocus(Qt::Key_Return));
  Settle();
  EXPECT_EQ(Caption(), u"Zhuhai");

  // The lists: Hebei, Tangshan.
  rich = OpenRichWindow();
  ASSERT_TRUE(rich);
  ASSERT_TRUE(ui::Click(ui::Find(rich.get(), u"SelectFromListSta").get()));
  Settle();
  ComPtr<ILWWindow> picker = ui::WindowWith(u"Field_Province");
  ASSERT_TRUE(picker);
  auto choose = [&](std::u16string_view list, std::u16string_view text) {
    ASSERT_TRUE(ui::Click(ui::Find(ui::Find(picker.get(), list).get(), u"ComboBtn").get()));
    ComPtr<ILWWindow> popup = ui::WindowWith(u"ComboItems");
    ASSERT_TRUE(popup);
    auto item = ui::FindByText(ui::Find(popup.get(), u"ComboItems").get(), text);
    ASSERT_TRUE(item);
    QueryAs<ILWScrollView>(ui::Find(popup.get(), u"ComboView").get())->ScrollIntoView(item.get());
    ui::Idle();
    ASSERT_TRUE(ui::Click(item.get()));
    Settle();
  };
  choose(u"Field_Province", u"Hebei");
  choose(u"Field_City", u"Tangshan");
  ASSERT_TRUE(ui::Click(ui::Find(picker.get(), u"ConfirmButton").get()));
  Settle();
  EXPECT_EQ(Caption(), u"Tangshan");

  // The areas picked outlive the run.
  world.Restart();
  ComPtr<IMVArray> history;
  ASSERT_EQ(SKLocation::API::LoadAreaHistory(history.Put()), S_OK);
  ComPtr<IMVData> newest;
  ASSERT_TRUE(history->GetAt(history->GetCount() - 1, &newest));
  EXPECT_EQ(newest->Value(AreaKey::kCity), u"Tangshan");
}

// The rich window floats over the page only until another window comes up; its own
// search list, a popup, does not count.
TEST_F(SameCityPageTest, TheRichWindowHidesWhenAnotherWindowOpens) {
  OpenTab();
  OpenPage(Codes(u"China", u"Guangdong", u"Shenzhen").get());
  ComPtr<ILWWindow> rich = OpenRichWindow();
  ASSERT_TRUE(rich);
  ASSERT_TRUE(ui::Type(ui::Find(rich.get(), kSearchBoxEditName).get(), QStringLiteral("Gu")));
  world.Advance(std::chrono::milliseconds(200));
  Settle();
  ASSERT_TRUE(ui::IsShown(rich.get())) << "the search list left it standing";

  ComPtr<ILWWindow> other = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(other->Create(nullptr, RECT{500, 300, 800, 500}, kWindowNormal), S_OK);
  other->ShowWindow(kShowNormal);
  Settle();
  EXPECT_FALSE(ui::IsShown(rich.get()));
  other->CloseWindow(FALSE);
  Settle();
  EXPECT_TRUE(OpenRichWindow()) << "the next click opens it again";
}

// The operations line of the same-city pages stands in the head until the user closes it.
class SameCityOperationsTest : public SameCityPageTest {
 protected:
  // The operators' line is on the server before the user signs in.
  void SetUp() override {
    server::Statement content = world.server().db().Prepare(
        "INSERT INTO business_content (data_type, content_key, message, link_text, default_url, message_color, "
        "link_color) VALUES (5, X'0105', 'Meet the neighbours at the river on Sunday', 'Join', "
        "'http://127.0.0.1/ops', 6697728, 204)");
    ASSERT_TRUE(content.Run());
    SameCityPageTest::SetUp();
  }
};

TEST_F(SameCityOperationsTest, TheHeadShowsTheOperationsLineUntilItIsClosed) {
  OpenTab();
  OpenPage(Codes(u"China", u"Guangdong", u"Shenzhen").get());
  auto place = [&] { return ui::Find(Same().get(), u"BusinessAreaItem"); };
  ASSERT_TRUE(Until([&] { return ui::IsShown(place().get()) && ui::Find(place().get(), u"BtnClose"); }));
  EXPECT_TRUE(ui::FindByText(place().get(), u"Meet the neighbours at the river on Sunday"));
  Shot("same_city_operations");
  ASSERT_TRUE(ui::Click(ui::Find(place().get(), u"BtnClose").get()));
  Settle();
  EXPECT_FALSE(ui::Find(place().get(), u"BtnClose")) << "the item is gone";
  EXPECT_EQ(Caption(), u"Shenzhen");
}

TEST_F(SameCityPageTest, AnAreaTheTableLacksOpensWithItsCountryAndNothingBreaks) {
  OpenTab();
  ComPtr<IMVData> codes = Util::Data::CreateMVData();
  codes->Set(AreaKey::kCountry, std::u16string(u"CN"));
  codes->Set(AreaKey::kProvince, std::u16string(u"ZZ"));
  codes->Set(AreaKey::kCity, std::u16string(u"99"));
  OpenPage(codes.get());
  ASSERT_EQ(Current().type, ESKPAGE_MSGHALL_SAMECITY);
  EXPECT_EQ(Caption(), u"All of China") << "the levels the table does not know are left out";
  ASSERT_TRUE(Until([&] { return NoticeShown() || Rows() > 0; }));
  Shot("same_city_unknown_area");
}

}  // namespace
