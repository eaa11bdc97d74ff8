// The list button over the real host and server: a click opens its user's add-to-lists
// popup under the button once the click is over, buttons of one user share one popup
// until the last of them goes, and the host's cards of contacts carry one each.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/com/bstr.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/window.h"
#include "platform/services/contact.h"
#include "server/demo/demo_users.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/lists/api/list_btn_popup.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/main_window.h"
#include "zimo/windows/plugin_windows.h"

namespace {

constexpr DWORD kSelf = zimo::kDefaultUin;
constexpr DWORD kKate = 10005;

class ListButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world_.server().db()));
    world_.StartHost();
    popups_ = world_.Service<IListBtnPopupWndMgr>();
    ASSERT_TRUE(popups_);
    host_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(host_->Create(nullptr, RECT{100, 100, 300, 200}, kWindowNormal), S_OK);
    host_->ShowWindow(kShowNormal);
  }
  void TearDown() override {
    if (host_) host_->CloseWindow(FALSE);
    ui::Idle();
  }

  // A button embedded as a host window would: made by its class id, created, given a user.
  ComPtr<ISkribListButtonCtrl> Embed(DWORD uin) {
    ComPtr<ISkribListButtonCtrl> button = world_.Create<ISkribListButtonCtrl>(CLSID_SkribListButtonCtrl);
    EXPECT_TRUE(button);
    if (!button) return nullptr;
    EXPECT_EQ(button->OnCreate(host_.get(), nullptr), S_OK);
    button->SetUin(uin);
    return button;
  }
  ComPtr<ILWWindow> ShownPopup() {
    auto popup = ui::TopWindow(ISkribListButtonPopupWnd::kIid);
    BOOL visible = FALSE;
    if (popup) popup->IsWindowVisible(&visible);
    return visible ? popup : nullptr;
  }
  bool Click(ISkribListButtonCtrl* button) {
    if (!ui::Click(ui::Find(button, u"ListButton").get())) return false;
    world_.Settle();
    return true;
  }
  static bool Closed(IUnknown* window) {
    BOOL closed = FALSE;
    QueryAs<ILWWindow>(window)->IsClosed(&closed);
    return closed != FALSE;
  }

  support::TestWorld world_{{.start = false}};
  ComPtr<IListBtnPopupWndMgr> popups_;
  ComPtr<ILWWindow> host_;
};

TEST_F(ListButtonTest, AClickOpensTheUsersPopupUnderTheButtonWithItsReports) {
  auto button = Embed(kKate);
  ASSERT_TRUE(button);
  auto reports = com::Make<support::CReportLog>();
  // No popup report: the popup opens unreported, and still gets the other two ids.
  button->SetReportIds(nullptr, CMVBSTR(u"0x8001ad4").get(), nullptr);
  ASSERT_TRUE(ui::Click(ui::Find(button.get(), u"ListButton").get()));
  EXPECT_FALSE(ShownPopup()) << "not inside the click";
  world_.Settle();
  auto popup = ShownPopup();
  ASSERT_TRUE(popup);
  RECT at{}, under{};
  QueryAs<ILWFrame>(button.get())->GetRect(&at);
  popup->GetWindowRect(&under);
  // At the button's bottom-right corner (the popup's own placement moves it a few pixels).
  EXPECT_LE(std::abs(under.left - at.right), 8) << under.left << " for " << at.right;
  EXPECT_LE(std::abs(under.top - at.bottom), 8) << under.top << " for " << at.bottom;
  EXPECT_TRUE(reports->ids.empty());
  ComPtr<ISkribListButtonPopupWnd> shared;
  ASSERT_EQ(popups_->GetPopupWnd(kKate, shared.Put()), S_OK);
  EXPECT_EQ(QueryAs<IUnknown>(shared.get()), QueryAs<IUnknown>(popup.get())) << "the manager's popup of the user";
  EXPECT_FALSE(ui::Screenshot(popup.get(), "skrib_list_button_opened").isEmpty());
  popup->ShowWindow(kShowHide);

  button->SetReportIds(CMVBSTR(u"0x8001ad3").get(), nullptr, nullptr);
  ASSERT_TRUE(Click(button.get()));
  EXPECT_TRUE(ShownPopup());
  EXPECT_EQ(reports->ids, std::vector<std::u16string>{u"0x8001ad3"});
  ShownPopup()->ShowWindow(kShowHide);

  // Offline a click shows nothing and reports nothing.
  Util::Contact::SetStatus(kSelf, Util::Contact::kStatusOffline);
  ASSERT_TRUE(Click(button.get()));
  EXPECT_FALSE(ShownPopup());
  EXPECT_EQ(reports->ids.size(), 1u);
  button->Destroy();
}

TEST_F(ListButtonTest, ButtonsOfOneUserShareAPopupUntilTheLastGoesAndNobodysButtonShowsNothing) {
  auto first = Embed(kKate), second = Embed(kKate);
  ASSERT_TRUE(first && second);
  first->SetUin(kKate);  // the same user again takes no second reference
  ASSERT_TRUE(Click(first.get()));
  auto popup = ShownPopup();
  ASSERT_TRUE(popup);
  popup->ShowWindow(kShowHide);
  ASSERT_TRUE(Click(second.get()));
  EXPECT_EQ(ShownPopup(), popup) << "one popup a user";
  popup->ShowWindow(kShowHide);
  first->Destroy();
  EXPECT_FALSE(Closed(popup.get())) << "the second button still shows the user";
  second->Destroy();
  EXPECT_TRUE(Closed(popup.get()));

  // A button moved to another user gives the first user's popup back.
  auto moved = Embed(kKate);
  ASSERT_TRUE(Click(moved.get()));
  popup = ShownPopup();
  ASSERT_TRUE(popup);
  popup->ShowWindow(kShowHide);
  moved->SetUin(kSelf + 1);
  EXPECT_TRUE(Closed(popup.get()));
  moved->Destroy();

  // Nobody's button: nothing opens, nothing is reported, the manager keeps nothing.
  auto nobody = Embed(0);
  auto reports = com::Make<support::CReportLog>();
  nobody->SetReportIds(CMVBSTR(u"0x8001ad3").get(), nullptr, nullptr);
  ASSERT_TRUE(Click(nobody.get()));
  EXPECT_FALSE(ShownPopup());
  EXPECT_TRUE(reports->ids.empty());
  EXPECT_EQ(popups_->GetPopupWnd(0, ComPtr<ISkribListButtonPopupWnd>().Put()), E_FAIL);
  nobody->Destroy();
}

TEST_F(ListButtonTest, TheHostsContactCardsCarryAListButtonThatOpensTheContactsPopupWithTheUsersLists) {
  ASSERT_TRUE(world_.server().db().Exec(
      "INSERT OR IGNORE INTO buddies (uin, buddy_uin) VALUES (10001, 10002), (10001, 10005)"));
  // Lists of the user that nothing in this run has loaded yet.
  ASSERT_TRUE(
      world_.server().db().Exec("INSERT INTO named_lists (id, creator_uin, name) VALUES "
                                "(4294970001, 10001, 'Walks'), (4294970002, 10001, 'Books')"));
  zimo::MainWindow panel(world_.core());
  ASSERT_TRUE(panel.Create());
  panel.Show();
  ui::Later([] { ui::ChooseMenuItem(zimo::PluginWindows::kPeople); });
  ASSERT_TRUE(ui::Click(ui::Find(panel.window(), u"MoreBtn").get()));
  ComPtr<ILWWindow> cards = ui::WindowWith(u"RecommendReasonSta");
  ASSERT_TRUE(cards);
  ComPtr<ILWElement> button;
  ASSERT_TRUE(world_.RunUntil([&] {
    ui::Idle();
    button = ui::Find(cards.get(), u"ListButton");
    return ui::FindByText(cards.get(), u"Your Zimo buddy 张伟") != nullptr && ui::IsShown(button.get());
  }));
  EXPECT_FALSE(ui::Screenshot(cards.get(), "skrib_list_button_on_cards").isEmpty());
  world_.Settle();
  ASSERT_TRUE(ui::Click(button.get()));
  world_.Settle();
  auto popup = ShownPopup();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(ui::FindByText(popup.get(), u"Walks") && ui::FindByText(popup.get(), u"Books"))
      << "the button had the user's lists loaded";
  EXPECT_FALSE(ui::Screenshot(popup.get(), "skrib_list_button_popup_from_card").isEmpty());
  panel.Close();
}

}  // namespace
