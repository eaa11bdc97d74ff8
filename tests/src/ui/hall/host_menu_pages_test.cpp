// What only the host opens, from its main panel's More menu: the person hall, the
// just-looking page, the form that hands the area service an area, and the form
// that opens the member windows of the user's own lists.

#include <gtest/gtest.h>

#include <functional>

#include "platform/lw/api/combo_box.h"
#include "platform/lw/api/scroll.h"
#include "server/store/microblog_tables.h"
#include "social/api/lists/list_mgr.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/lists/api/list_info_member_wnd.h"
#include "zimo/windows/plugin_windows.h"

namespace {

using namespace pages_test;

class HostMenuPagesTest : public PagesTest {
 protected:
  // Chooses `entry` and waits for the window it opens: the window besides the panel
  // that `find` gives (the panel has message lists and texts of its own).
  ComPtr<ILWWindow> Choose(const char16_t* entry, const std::function<ComPtr<ILWWindow>()>& find) {
    auto more = Find(u"MoreBtn");
    if (!more) return nullptr;
    ui::Later([entry] { ui::ChooseMenuItem(entry); });
    ui::Click(more.get());
    ComPtr<ILWWindow> window;
    auto opened = [&] {
      window = find();
      return window && QueryAs<IUnknown>(window.get()) != QueryAs<IUnknown>(panel->window());
    };
    return Until(opened) ? window : nullptr;
  }
  static std::function<ComPtr<ILWWindow>()> With(std::u16string_view part) {
    return [part] { return ui::WindowWith(part); };
  }
  static std::function<ComPtr<ILWWindow>()> Showing(std::u16string_view text) {
    return [text] { return ui::WindowShowing(text); };
  }
};

TEST_F(HostMenuPagesTest, TheMoreMenuOpensThePersonHallTheJustLookingPageAndTheAreaService) {
  for (int i = 0; i < 3; ++i) Add(kWang, 1700000000 + i * 60, QString("Anyone's broadcast %1").arg(i + 1));
  OpenTab();

  ComPtr<ILWWindow> hall = Choose(zimo::PluginWindows::kPersonHall, With(u"BroadCastHallTabs"));
  ASSERT_TRUE(hall) << "the person hall in a window of its own";
  EXPECT_TRUE(Until(
      [&] { return ui::FindByText(hall.get(), u"Zimo friends") && ui::FindByText(hall.get(), u"People nearby"); }));
  EXPECT_FALSE(ui::Screenshot(hall.get(), "person_hall").isEmpty());
  hall->CloseWindow(FALSE);  // its own lists must not be taken for the next window's
  Settle();

  ComPtr<ILWWindow> looking = Choose(zimo::PluginWindows::kJustLooking, Showing(u"Anyone's broadcast 3"));
  ASSERT_TRUE(looking) << "the just-looking page, with the newest broadcasts";
  EXPECT_FALSE(ui::Screenshot(looking.get(), "just_looking").isEmpty());
  looking->CloseWindow(FALSE);
  Settle();

  ComPtr<ILWWindow> form = Choose(zimo::PluginWindows::kAreaService, With(u"AreaCodesBtn"));
  ASSERT_TRUE(form);
  ASSERT_TRUE(ui::Type(ui::Find(form.get(), u"AreaProvince").get(), QString::fromUtf16(u"Guangdong省")));
  ASSERT_TRUE(ui::Type(ui::Find(form.get(), u"AreaCity").get(), QString::fromUtf16(u"Shenzhen市")));
  ASSERT_TRUE(ui::Click(ui::Find(form.get(), u"AreaCodesBtn").get()));
  auto codes = ui::Find(form.get(), u"AreaCodesText");
  ASSERT_TRUE(codes);
  EXPECT_TRUE(Until([&] { return ui::ShownText(codes.get()).starts_with(u"Codes:"); }));
  EXPECT_EQ(ui::ShownText(ui::Find(form.get(), u"AreaCodesText").get()),
            u"Codes: \u201cCN\u201d \u201c44\u201d \u201c3\u201d");
  EXPECT_FALSE(ui::Screenshot(form.get(), "area_service_form").isEmpty());
}

// Each window opens one step down and to the right of the one before, while that one is open.
TEST_F(HostMenuPagesTest, TheMenusWindowsOpenAStepApartWhileTheOthersAreOpen) {
  Add(kWang, 1700000000, QStringLiteral("Anyone's broadcast"));
  OpenTab();
  ComPtr<ILWWindow> hall = Choose(zimo::PluginWindows::kPersonHall, With(u"BroadCastHallTabs"));
  ComPtr<ILWWindow> looking = Choose(zimo::PluginWindows::kJustLooking, Showing(u"Anyone's broadcast"));
  ComPtr<ILWWindow> form = Choose(zimo::PluginWindows::kAreaService, With(u"AreaCodesBtn"));
  ASSERT_TRUE(hall && looking && form);
  RECT a{}, b{}, c{};
  hall->GetWindowRect(&a);
  looking->GetWindowRect(&b);
  form->GetWindowRect(&c);
  EXPECT_EQ(b.left - a.left, 30);
  EXPECT_EQ(b.top - a.top, 30);
  EXPECT_EQ(c.left - b.left, 30);
  EXPECT_EQ(c.top - b.top, 30);
  looking->CloseWindow(FALSE);
  form->CloseWindow(FALSE);
  Settle();
  ComPtr<ILWWindow> again = Choose(zimo::PluginWindows::kAreaService, With(u"AreaCodesBtn"));
  ASSERT_TRUE(again);
  again->GetWindowRect(&c);
  EXPECT_EQ(c.left, b.left) << "a closed window's place is free again";
  EXPECT_EQ(c.top, b.top);
  again->CloseWindow(FALSE);
  // With no buttons of its own, the window closes on Escape.
  ASSERT_TRUE(ui::Key(hall.get(), Qt::Key_Escape));
  Settle();
  BOOL closed = FALSE;
  hall->IsClosed(&closed);
  EXPECT_TRUE(closed) << "Escape closes the person hall";
}

// The list entry opens under the menu button, its right edge at the button's: clear of the panel's scroll bar, so
// that its own bar does not stand beside another.
TEST_F(HostMenuPagesTest, MyListsOpensUnderTheMenuButtonClearOfThePanelsScrollBar) {
  OpenTab();
  ComPtr<ILWWindow> entry = Choose(zimo::PluginWindows::kLists, With(u"ContainerTitle"));
  ASSERT_TRUE(entry);
  RECT shown{}, more{}, window{};
  entry->GetWindowRect(&shown);
  Find(u"MoreBtn").As<ILWFrame>()->GetRect(&more);
  panel->window()->GetWindowRect(&window);
  EXPECT_EQ(shown.right, more.right);
  EXPECT_LT(shown.left, more.left);
  EXPECT_LE(shown.right, window.right - 30) << "away from the panel's right edge";
}

// The header's "My tags" window stands in the same row of places: a window of the menu opened while it is open takes
// the next step, and so does the tags window opened while a window of the menu holds the first place.
TEST_F(HostMenuPagesTest, TheHeadersTagsWindowTakesItsStepAmongTheMenusWindows) {
  OpenTab();
  const auto open_tags = [&] {
    ComPtr<ILWWindow> window;
    return ui::Click(Find(u"TagsBtn").get()) &&
                   Until([&] { return (window = ui::WindowWith(u"AddTagArea")) != nullptr; })
               ? window
               : nullptr;
  };
  ComPtr<ILWWindow> tags = open_tags();
  ComPtr<ILWWindow> form = Choose(zimo::PluginWindows::kAreaService, With(u"AreaCodesBtn"));
  ASSERT_TRUE(tags && form);
  RECT a{}, b{};
  tags->GetWindowRect(&a);
  form->GetWindowRect(&b);
  EXPECT_EQ(b.left - a.left, 30);
  EXPECT_EQ(b.top - a.top, 30);
  tags->CloseWindow(FALSE);
  form->CloseWindow(FALSE);
  Settle();

  form = Choose(zimo::PluginWindows::kAreaService, With(u"AreaCodesBtn"));
  tags = open_tags();
  ASSERT_TRUE(tags && form);
  form->GetWindowRect(&a);
  tags->GetWindowRect(&b);
  EXPECT_EQ(b.left - a.left, 30);
  EXPECT_EQ(b.top - a.top, 30);
  tags->CloseWindow(FALSE);
  form->CloseWindow(FALSE);
  Settle();
}

bool Focused(IUnknown* element) {
  BOOL has = FALSE;
  return element && SUCCEEDED(QueryAs<ILWControl>(element)->HasFocus(&has)) && has;
}

// The form's drop-down opens with Down and picks with Enter; the member window it opens closes with Escape.
TEST_F(HostMenuPagesTest, TheListMembersFormAndItsMemberWindowAreDrivenWithTheKeyboard) {
  server::Statement add = db().Prepare("INSERT INTO named_lists (id, creator_uin, name) VALUES (?1, ?2, ?3)");
  for (auto [id, name] : {std::pair{(UINT64{1} << 32) + 911, "Hills"}, std::pair{(UINT64{1} << 32) + 912, "Rivers"}}) {
    add.Reset();
    add.Bind(1, static_cast<int64_t>(id)).Bind(2, static_cast<int64_t>(kAlice)).Bind(3, QString(name));
    ASSERT_TRUE(add.Run());
  }
  OpenTab();
  ComPtr<ILWWindow> form = Choose(zimo::PluginWindows::kListMembers, With(u"MemberListPick"));
  ASSERT_TRUE(form);
  auto pick = QueryAs<ILWComboBox>(ui::Find(form.get(), u"MemberListPick").get());
  DWORD count = 0;
  ASSERT_TRUE(Until([&] { return SUCCEEDED(pick->GetItemCount(&count)) && count >= 2; }));
  auto box = ui::Find(pick.get(), u"ComboBtn");
  for (int tabs = 0; !Focused(box.get()) && tabs < 10; ++tabs) ASSERT_TRUE(ui::Key(form.get(), Qt::Key_Tab));
  ASSERT_TRUE(Focused(box.get())) << "Tab reaches the drop-down";
  DWORD before = 0;
  pick->GetSelectedIndex(&before);
  ASSERT_TRUE(ui::Key(form.get(), Qt::Key_Down));
  ComPtr<ILWWindow> list = ui::WindowWith(u"ComboItems");
  ASSERT_TRUE(list && ui::IsShown(list.get())) << "Down opens the list";
  ASSERT_TRUE(ui::Key(form.get(), Qt::Key_Down));
  EXPECT_FALSE(ui::Screenshot(form.get(), "host_list_members_form_keys").isEmpty());
  ASSERT_TRUE(ui::Key(form.get(), Qt::Key_Return, {}, "\r"));
  ui::Idle();
  DWORD after = 0;
  pick->GetSelectedIndex(&after);
  EXPECT_EQ(after, (before + 1) % count) << "Enter picks the next list";
  EXPECT_FALSE(ui::WindowWith(u"ComboItems")) << "and closes the list";

  auto choose = ui::Find(form.get(), u"PickMembersBtn");
  for (int tabs = 0; !Focused(choose.get()) && tabs < 10; ++tabs) ASSERT_TRUE(ui::Key(form.get(), Qt::Key_Tab));
  ASSERT_TRUE(ui::Key(form.get(), Qt::Key_Space, {}, " "));
  ComPtr<ILWWindow> picking;
  ASSERT_TRUE(Until([&] { return (picking = ui::WindowWith(u"RightFrame")) != nullptr; }));
  ASSERT_TRUE(ui::Key(picking.get(), Qt::Key_Escape));
  auto said = ui::Find(form.get(), u"MemberFormText");
  EXPECT_TRUE(Until([&] { return ui::ShownText(said.get()) == u"The member choice was cancelled."; }))
      << "Escape closes the member window as Cancel does";
}

TEST_F(HostMenuPagesTest, TheListMembersFormOpensTheMemberWindowOfAChosenListAndTheOneOverGivenMembers) {
  constexpr UINT64 kWalks = (UINT64{1} << 32) + 901, kReads = (UINT64{1} << 32) + 902;
  server::Statement add = db().Prepare("INSERT INTO named_lists (id, creator_uin, name) VALUES (?1, ?2, ?3)");
  for (auto [id, name] : {std::pair{kWalks, "Long walks"}, std::pair{kReads, "Good; reads"}}) {
    add.Reset();
    add.Bind(1, static_cast<int64_t>(id)).Bind(2, static_cast<int64_t>(kAlice)).Bind(3, QString(name));
    ASSERT_TRUE(add.Run());
  }
  OpenTab();
  ComPtr<ILWWindow> form = Choose(zimo::PluginWindows::kListMembers, With(u"MemberListPick"));
  ASSERT_TRUE(form);
  auto pick = QueryAs<ILWComboBox>(ui::Find(form.get(), u"MemberListPick").get());
  ASSERT_TRUE(pick);
  auto has = [&](std::u16string_view text) {
    DWORD n = 0;
    pick->GetItemCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      std::u16string item;
      if (SUCCEEDED(pick->GetItemText(i, &item)) && item == text) return true;
    }
    return false;
  };
  ASSERT_TRUE(Until([&] { return has(u"Long walks"); })) << "the user's own lists fill the drop-down";
  EXPECT_TRUE(has(u"Good, reads")) << "a semicolon in a name does not split it";
  EXPECT_FALSE(ui::Screenshot(form.get(), "host_list_members_form").isEmpty());

  // The list is chosen as a user does, and its member window opens titled by it.
  ASSERT_TRUE(ui::Click(ui::Find(pick.get(), u"ComboBtn").get()));
  ComPtr<ILWWindow> popup = ui::WindowWith(u"ComboItems");
  ASSERT_TRUE(popup);
  ComPtr<ILWElement> item = ui::FindByText(ui::Find(popup.get(), u"ComboItems").get(), u"Long walks");
  ASSERT_TRUE(item);
  QueryAs<ILWScrollView>(ui::Find(popup.get(), u"ComboView").get())->ScrollIntoView(item.get());
  ui::Idle();
  ASSERT_TRUE(ui::Click(item.get()));
  ui::Idle();
  ASSERT_TRUE(ui::Click(ui::Find(form.get(), u"ManageMembersBtn").get()));
  ComPtr<ILWWindow> members;
  ASSERT_TRUE(Until([&] {
    members = ui::WindowWith(u"RightFrame");
    std::u16string title;
    if (members) members->GetTitle(&title);
    return members && title.find(u"Long walks") != std::u16string::npos;
  })) << "the member window of the chosen list";
  members->CloseWindow(FALSE);
  Settle();

  // The window over given members sends nothing; the form shows how it ended.
  ASSERT_TRUE(ui::Click(ui::Find(form.get(), u"PickMembersBtn").get()));
  ComPtr<ILWWindow> picking;
  ASSERT_TRUE(Until([&] { return (picking = ui::WindowWith(u"RightFrame")) != nullptr; }));
  ASSERT_TRUE(QueryAs<IListInfoMemberWnd>(picking.get()));
  ASSERT_TRUE(ui::Click(ui::Find(picking.get(), u"CancelBtn").get()));
  auto said = ui::Find(form.get(), u"MemberFormText");
  EXPECT_TRUE(Until([&] { return ui::ShownText(said.get()) == u"The member choice was cancelled."; }));

  // A list deleted while the form is open leaves its drop-down; the chosen one stays chosen.
  ComPtr<ISkribListMgr> lists = GetListMgr();
  ASSERT_TRUE(lists);
  ASSERT_EQ(lists->DeleteList(kReads, nullptr), S_OK);
  EXPECT_TRUE(Until([&] { return !has(u"Good, reads"); })) << "the deleted list is no longer offered";
  EXPECT_TRUE(has(u"Long walks"));
  std::u16string chosen;
  pick->GetText(&chosen);
  EXPECT_EQ(chosen, u"Long walks");
}

}  // namespace
