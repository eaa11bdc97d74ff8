// The user's own status, picked in the host's main window: the host tells its
// listeners the new and the previous status, and coming back from offline while
// the microblog tab shows counts as a reason to bring the page up to date.

#include <gtest/gtest.h>

#include <vector>

#include "core/api/events.h"
#include "core/users/api/user_api.h"
#include "platform/com/object.h"
#include "platform/lw/api/menu.h"
#include "platform/services/contact.h"
#include "platform/services/contact_status_evt.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/shell/api/manual_update.h"
#include "zimo/windows/main_window.h"

namespace {

struct Change {
  DWORD uin;
  WORD status, previous;
  friend bool operator==(const Change&, const Change&) = default;
};

class CStatusHeard final : public com::Object<IContactStatusEvt> {
 public:
  HRESULT OnStatusChanged(DWORD uin, IMVData* record) override {
    changes.push_back(
        {uin, record->Value(ContactStatusKey::kStatus), record->Value(ContactStatusKey::kPreviousStatus)});
    return S_OK;
  }
  std::vector<Change> changes;

 private:
  Subscription sub_ = Listen<IContactStatusEvt>(this);
};

class OwnStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    panel = zimo::OpenMainPanel(world.host());
    ASSERT_TRUE(panel);
    info = world.Service<ISkribManualUpdateInfo>();
    ASSERT_TRUE(info);
  }
  void TearDown() override {
    if (panel) panel->Close();
    ui::Idle();
  }

  // Picks `status` from the menu; `checked` gets the entries the menu showed checked.
  void Pick(const char16_t* status, std::u16string* checked = nullptr, const char* shot = nullptr) {
    ui::Later([status, checked, shot] {
      auto menu = QueryAs<ILWMenu>(ui::TopWindow(ILWMenu::kIid).get());
      for (const char16_t* entry : {u"Online", u"Offline"}) {
        ComPtr<ILWMenuItem> item;
        BOOL on = FALSE;
        if (checked && menu && SUCCEEDED(menu->FindItem(entry, item.Put())) && item &&
            SUCCEEDED(item->GetChecked(&on)) && on)
          *checked += entry;
      }
      if (shot && menu) ui::Screenshot(menu.get(), shot);
      ui::ChooseMenuItem(status);
    });
    ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SelfStatus").get()));
    ui::Idle();
  }
  DWORD Reason() {
    DWORD reason = 0;
    info->GetTriggerUpdateReason(&reason);
    return reason;
  }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
  ComPtr<ISkribManualUpdateInfo> info;
};

TEST_F(OwnStatusTest, BackFromOfflineWhileTheTabShowsIsTheOnlineReason) {
  const DWORD self = Util::Contact::GetSelfUin();
  auto heard = com::Make<CStatusHeard>();
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  world.Settle();
  EXPECT_EQ(Reason(), 3u) << "the tab was selected";

  // The menu checks the status the user is in, and only that one.
  std::u16string checked;
  Pick(u"Offline", &checked, "own_status_menu_online");
  EXPECT_EQ(checked, u"Online");
  EXPECT_EQ(Util::Contact::GetStatus(self), Util::Contact::kStatusOffline);
  EXPECT_EQ(ui::ShownText(ui::Find(panel->window(), u"SelfStatus").get()), u"Offline");
  EXPECT_EQ(Reason(), 3u) << "going offline is no reason";
  checked.clear();
  Pick(u"Offline", &checked, "own_status_menu_offline");
  EXPECT_EQ(checked, u"Offline");
  ASSERT_EQ(heard->changes.size(), 1u) << "the same status again is no change";
  EXPECT_EQ(heard->changes[0], (Change{self, 20, 10}));

  checked.clear();
  Pick(u"Online", &checked);
  EXPECT_EQ(checked, u"Offline");
  ASSERT_EQ(heard->changes.size(), 2u);
  EXPECT_EQ(heard->changes[1], (Change{self, 10, 20}));
  EXPECT_EQ(Reason(), 9u);
  ui::Screenshot(panel->window(), "own_status_online");

  // With another tab in front the microblog page is not seen, and coming back online changes nothing.
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"TabBuddies").get()));
  world.Settle();
  const DWORD unseen = Reason();
  Pick(u"Offline");
  Pick(u"Online");
  EXPECT_EQ(heard->changes.size(), 4u);
  EXPECT_EQ(Reason(), unseen);

  // Another user's change is not the user's own.
  auto record = Util::Data::CreateMVData();
  record->Set(ContactStatusKey::kStatus, WORD{10});
  record->Set(ContactStatusKey::kPreviousStatus, WORD{20});
  EXPECT_EQ(QueryAs<IContactStatusEvt>(info.get())->OnStatusChanged(self + 1, record.get()), E_FAIL);
  EXPECT_EQ(QueryAs<IContactStatusEvt>(info.get())->OnStatusChanged(self, nullptr), E_FAIL);
}

}  // namespace
