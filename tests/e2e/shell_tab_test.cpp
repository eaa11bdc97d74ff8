// The microblog tab in the host's main panel, driven as a user would: which frame
// the tab shows for which account, the yellow-bar tips, the settings that switch
// the tab off, and the tip that waits while the host's window is hidden.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <iostream>
#include <set>
#include <vector>

#include "core/api/events.h"
#include "core/api/main_panel_page.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/users/api/permission_api.h"
#include "core/users/api/user_api.h"
#include "data/api/data_center.h"
#include "data/api/permission_info.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/skin.h"
#include "platform/lw/api/text.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"
#include "platform/services/host_notify_hook.h"
#include "platform/services/host_panel.h"
#include "platform/services/host_value_service.h"
#include "platform/services/main_panel.h"
#include "platform/services/main_panel_counters.h"
#include "platform/services/push_notify_evt.h"
#include "platform/services/tip_service.h"
#include "platform/taskline/manual_clock.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/byte_writer.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "social/api/ip_location_mgr.h"
#include "support/report_log.h"
#include "support/slips/logged_slips.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/shell/api/frames.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/core/host_core.h"
#include "zimo/services/shell_services.h"
#include "zimo/services/yellow_bar_push.h"
#include "zimo/windows/main_window.h"
#include "zimo/windows/settings_window.h"

namespace {

using namespace std::chrono_literals;

// Each test runs a whole world of server and host, opens the main panel, and drives it by clicks
// or by events fired straight into the host's extension points. What it then checks is which
// elements, frames and windows exist, what was reported and what the server was asked. Time stands
// in the test's hands: slides and display times pass only through Advance, and window work is
// handled by ui::Idle, so a check usually needs both before it. The fixture waits for the sign-in
// data first, and the panel has to be open before Tab or any click, since they go through panel_.
constexpr DWORD kBitSkrib = 106;
constexpr DWORD kTabSwitch = 66;
// The tab's element is named "Tab" followed by the page's GUID as text, so the name follows the
// page's id. The contacts' tab has the plain name "TabBuddies".
const std::u16string kTabName = u"Tab" + com::GuidToString(MainPanelPage::ID::guidSkrib);

// Keeps the page events in the order they come, so a test can ask for the last one. It must exist
// before the click that causes the event; the event's data argument is not kept.
class PageEars final : public com::Object<ISkribPageEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL add, IMVData*) override {
    seen.push_back({page, key, add});
    return S_OK;
  }
  struct Seen {
    DWORD page;
    UINT64 key;
    BOOL add;
  };
  std::vector<Seen> seen;

 private:
  // Declared after seen, so it is built last and destroyed first: the vector is there for as long
  // as the subscription is.
  Subscription sub_ = Listen<ISkribPageEvt>(this);
};

class ShellTabTest : public ::testing::Test {
 protected:
  // The app comes first because everything later may make windows. Without the wait a test could
  // open the panel before the host knows whether the user has an account, and meet the loading
  // frame instead of the main one. A failed assertion here keeps the test body from running.
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(world_.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; })) << "the sign-in data came";
  }
  // Runs after a failed SetUp or test body too, hence the check for a panel that was never opened.
  // The panel goes while world_ still lives, and Idle handles what its closing left in the queue.
  void TearDown() override {
    if (panel_) panel_->Close();
    panel_.reset();
    ui::Idle();
  }

  void OpenPanel() {
    panel_ = zimo::OpenMainPanel(world_.host());
    ASSERT_TRUE(panel_);
    ui::Idle();
  }
  // Looks the tab up afresh on each call, so the answer is right after RefreshPages has added or
  // removed it. Null means that there is no tab.
  ComPtr<ILWElement> Tab() { return ui::Find(panel_->window(), kTabName); }
  void OpenTab() {
    ASSERT_TRUE(Tab());
    ASSERT_TRUE(ui::Click(Tab().get()));
    Settle();
  }
  // The world settles first, so that window work caused by the server's answers is handled by the
  // Idle after it. It does not replace Advance where something slides or waits.
  void Settle() {
    world_.Settle();
    ui::Idle();
  }

  // Reaches the page the way the host does, through the extension point for main panel pages.
  // Entries that do not give an IHostExtensionItem are passed over and the first that does is
  // returned; null when none does.
  ComPtr<IHostExtensionItem> PageItem() {
    ComPtr<IHostExtensionPoint> point;
    ComPtr<IMVArray> entries;
    world_.core()->GetExtensionPoint(kMainPanelPagePoint, point.Put());
    point->GetExtensions(nullptr, u"test", entries.Put());
    for (DWORD i = 0; i < entries->GetCount(); ++i) {
      auto entry = QueryAs<IHostExtensionEntry>(entries->At(i)->object.get());
      ComPtr<IHostExtensionItem> item;
      if (entry && SUCCEEDED(entry->GetExtensionObject(IHostExtensionItem::kIid, item.PutVoid())) && item) return item;
    }
    return nullptr;
  }

  // Writes a login permission record for the user's own account into the data center. Type 1 sets
  // a limit for the given reason, and Limit(0, 0, nullptr) lifts it again. A null error leaves
  // that key unset. The panel is not told from here, so callers follow with RefreshPages.
  void Limit(BYTE type, BYTE reason, const char16_t* error) {
    ComPtr<IMVData> login = Util::Data::CreateMVData();
    login->Set(PermissionKey::kDataType, kPermissionDataLogin);
    login->Set(LoginPermissionKey::kPermissionType, type);
    login->Set(LoginPermissionKey::kLimitReason, reason);
    if (error) login->Set(LoginPermissionKey::kError, std::u16string(error));
    ComPtr<IMVDataCenterMgr> center;
    QueryDataCenterMgr(center.Put());
    center->SetData(kStorePermission, Util::Contact::GetSelfUin(), login.get());
  }

  // Uses the container's lookup as a probe: success means that it holds a frame of this type. A
  // missing service or container also gives false, so the tests pair a false answer with a true
  // one for another frame.
  bool HasFrame(ESKFRAME_TYPE type) {
    auto frames = world_.Service<ISkribMainFrameMgr>();
    ComPtr<ISkribContainerFrame> container;
    ComPtr<ILWElement> frame;
    return frames && SUCCEEDED(frames->GetContainerFrame(container.Put())) && container &&
           SUCCEEDED(container->GetFrameByType(type, frame.Put()));
  }

  // Hands the listeners an array with a single count record, without going through the server.
  // After the Settle a tip has been made, but it still needs Advance to slide into view.
  void Counts(WORD type, DWORD count) {
    ComPtr<IMVArray> counts = Util::Data::CreateMVArray();
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(CountKey::kType, type);
    rec->Set(CountKey::kCount, count);
    counts->Append(rec);
    world_.host().core()->extensions().Fire<ISkribCountNotifyEvt>(
        [&](ISkribCountNotifyEvt* sink) { sink->OnCountNotify(counts.get(), nullptr); });
    Settle();
  }

  // The world is declared before the panel so that, being destroyed in reverse order, it outlives
  // the panel in any case.
  support::TestWorld world_;
  std::unique_ptr<zimo::MainWindow> panel_;
};

TEST_F(ShellTabTest, ARegisteredUserGetsTheTabWhichOpensTheMainFrame) {
  // Made before the panel so that a report sent while it opens is counted too. The 1 expected
  // below covers the opening and the GetData call together.
  auto reports = com::Make<support::CReportLog>();
  OpenPanel();
  ComPtr<IHostExtensionItem> item = PageItem();
  ASSERT_TRUE(item);
  ComPtr<IMVData> info;
  ASSERT_EQ(item->GetData(0, nullptr, nullptr, info.Put()), S_OK);
  ASSERT_TRUE(info);
  INT second = 0;
  EXPECT_TRUE(info->GetAs(u"nSecond", &second));
  EXPECT_EQ(second, 10);
  EXPECT_EQ(reports->Count(u"0x80023b8"), 1) << "the first visible description only";

  OpenTab();
  EXPECT_TRUE(HasFrame(ESKFRAME_MAIN));
  // The default is the opposite of what is expected, here and in the check after leaving the tab.
  // A value that was never written would therefore fail both.
  EXPECT_TRUE(SKCommon::API::GetTempBool(u"bSkribTabSelected", FALSE));
  auto banner = ui::Find(panel_->window(), u"SKHomeBtn");
  EXPECT_TRUE(ui::IsShown(banner.get()));
  ui::Screenshot(panel_->window(), "shell_main_frame");

  // Back to the buddies: the tab is left.
  ASSERT_TRUE(ui::Click(ui::Find(panel_->window(), u"TabBuddies").get()));
  EXPECT_FALSE(SKCommon::API::GetTempBool(u"bSkribTabSelected", TRUE));
}

TEST_F(ShellTabTest, TheFirstTimeTheTabIsSeenItAsksWhereTheUserIsOnce) {
  constexpr uint16_t kMicroblog = 0x165, kIpLocation = 0x17f;
  OpenPanel();
  // Opening the panel must not ask by itself; this zero is what ties the request counted next to
  // the click on the tab.
  EXPECT_EQ(world_.server().commands().RequestCount(kMicroblog, kIpLocation), 0) << "not before the tab is seen";
  OpenTab();
  EXPECT_EQ(world_.server().commands().RequestCount(kMicroblog, kIpLocation), 1);
  DWORD country = 0, province = 0, city = 0;
  EXPECT_EQ(world_.Service<ISkribIPToCountryMgr>()->GetIPLocation(&country, &province, &city), S_OK)
      << "the answer is kept for the pages that show places";

  // Leaving for the contacts and coming back selects the tab a second time. The count runs from
  // the start, so a repeated request would make it 2.
  ASSERT_TRUE(ui::Click(ui::Find(panel_->window(), u"TabBuddies").get()));
  OpenTab();
  EXPECT_EQ(world_.server().commands().RequestCount(kMicroblog, kIpLocation), 1) << "once in the run";
}

TEST_F(ShellTabTest, TheHostOpensOnTheTabTheUserLeft) {
  // The panel is closed before the host restarts under it. The sign-in data has to be awaited
  // again, since SetUp did so only for the first run. No tab is clicked, so whatever stands in
  // front afterwards was chosen by the host itself.
  auto reopen = [&] {
    panel_->Close();
    panel_.reset();
    ui::Idle();
    world_.Restart();
    ASSERT_TRUE(world_.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    OpenPanel();
    Settle();
  };
  OpenPanel();
  OpenTab();
  reopen();
  // Polls, with Idle in each round, because the tab may come to the front only some time after the
  // panel has opened.
  EXPECT_TRUE(world_.RunUntil([&] {
    ui::Idle();
    return ui::IsShown(ui::Find(panel_->window(), u"SKHomeBtn").get());
  })) << "the microblog tab is in front again";
  EXPECT_FALSE(ui::IsShown(ui::Find(panel_->window(), u"BuddyPage").get()));
  ui::Screenshot(panel_->window(), "shell_reopened_on_the_tab");

  ASSERT_TRUE(ui::Click(ui::Find(panel_->window(), u"TabBuddies").get()));
  reopen();
  // The contacts could be in front at first and be replaced later, so polling would prove nothing
  // here. The second gives a wrong switch time to happen before the check.
  world_.Advance(1s);
  ui::Idle();
  EXPECT_TRUE(ui::IsShown(ui::Find(panel_->window(), u"BuddyPage").get())) << "and the contacts when they were left";
  EXPECT_FALSE(ui::IsShown(ui::Find(panel_->window(), u"SKHomeBtn").get()));
}

TEST_F(ShellTabTest, TheHeaderShowsTheAccountsOwnHeadKeptForTheNextStart) {
  ASSERT_TRUE(server::SeedDemoUsers(world_.server().db()));
  // One flat colour in a lossless format, so the pixel read from the middle of the kept file can
  // be compared exactly.
  QImage drawn(16, 16, QImage::Format_RGB32);
  drawn.fill(Qt::red);
  QByteArray png;
  QBuffer out(&png);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly) && drawn.save(&out, "PNG"));
  const auto self = static_cast<int64_t>(Util::Contact::GetSelfUin());
  {
    // Finished before the server stops, so that its store can close.
    server::Statement head = world_.server().db().Prepare(
        "INSERT OR REPLACE INTO head_pictures (uin, content_type, data) VALUES (?1, 'image/png', ?2)");
    head.Bind(1, self).Bind(2, png);
    ASSERT_TRUE(head.Run());
    // An UPDATE changes only rows that exist, so the account's profile must already be there from
    // the seeding. The address is a bare path with the account's number in it.
    server::Statement named = world_.server().db().Prepare("UPDATE profiles SET head_url = ?2 WHERE uin = ?1");
    named.Bind(1, self).Bind(2, QStringLiteral("/head/%1/pic").arg(self));
    ASSERT_TRUE(named.Run());
  }
  // The file in the user's folder that the avatar has to point at. The path is taken once, before
  // the host is stopped, and compared again with the second start.
  const std::u16string kept = QString::fromStdString(world_.host().user_dir() + "/own_head").toStdU16String();
  // Finds the avatar anew each time because the second OpenPanel makes another window. Without an
  // image control the result is an empty string, which never equals the kept path.
  auto shown = [&] {
    std::u16string image;
    auto avatar = QueryAs<ILWImageStatic>(ui::Find(panel_->window(), u"SelfAvatar").get());
    if (avatar) avatar->GetImage(&image);
    return image;
  };
  OpenPanel();
  ASSERT_TRUE(world_.RunUntil([&] { return shown() == kept; })) << "the head came from the server";
  const QImage kept_head(QString::fromStdU16String(kept));
  EXPECT_EQ(kept_head.pixelColor(8, 8), QColor(Qt::red));
  ui::Screenshot(panel_->window(), "shell_own_head");

  // Without the server the next start shows the head it kept.
  panel_->Close();
  // The panel goes before its host, and the server stops before the host starts again, so the
  // second start has nowhere to fetch the head from.
  panel_.reset();
  world_.StopHost();
  world_.StopServer();
  world_.StartHost();
  OpenPanel();
  // Checked without waiting: the kept head must be there as soon as the panel is open.
  EXPECT_EQ(shown(), kept);
}

TEST_F(ShellTabTest, TheFrameFollowsTheAccountsRights) {
  OpenPanel();
  OpenTab();
  ASSERT_TRUE(HasFrame(ESKFRAME_MAIN));

  // The text has two lines parted by \r\n. They are looked for one by one below, so the safe frame
  // must show each as a text of its own.
  Limit(1, 4, u"Your account is under review.\r\nIt will be back soon.");
  panel_->RefreshPages();
  Settle();
  EXPECT_TRUE(Tab()) << "reason 4 keeps the tab";
  EXPECT_TRUE(HasFrame(ESKFRAME_SAFE));
  EXPECT_FALSE(HasFrame(ESKFRAME_MAIN));
  EXPECT_TRUE(ui::FindByText(panel_->window(), u"Your account is under review."));
  EXPECT_TRUE(ui::FindByText(panel_->window(), u"It will be back soon."));
  ui::Screenshot(panel_->window(), "shell_safe_frame");

  Limit(1, 2, nullptr);
  panel_->RefreshPages();
  Settle();
  EXPECT_FALSE(Tab()) << "another reason hides the tab";

  // Each cause is lifted before the next one is set. Were the limit still in force, the missing
  // tab below would say nothing about bit 106.
  Limit(0, 0, nullptr);
  panel_->RefreshPages();
  EXPECT_TRUE(Tab());
  world_.Service<IHostControlBits>()->SetBit(kBitSkrib, FALSE);
  panel_->RefreshPages();
  EXPECT_FALSE(Tab()) << "bit 106 off";
  world_.Service<IHostControlBits>()->SetBit(kBitSkrib, TRUE);

  // The host cannot tell yet whether the user has an account.
  Util::Contact::ForgetContacts();
  // This refresh also takes in bit 106, which was set again just before, so the tab is back and
  // has to choose a frame without knowing the account.
  panel_->RefreshPages();
  Settle();
  EXPECT_TRUE(HasFrame(ESKFRAME_LOADING));
  ui::Screenshot(panel_->window(), "shell_loading_frame");
}

TEST_F(ShellTabTest, ASafeFrameWhoseLayoutIsMissingStandsEmptyInTheTab) {
  OpenPanel();
  OpenTab();
  ASSERT_TRUE(HasFrame(ESKFRAME_MAIN));
  // The main frame was built from the real skin above, so only the safe frame meets the empty
  // folder. The old root is kept to be put back once that frame has been made.
  const std::u16string skin = Util::LW::GetSkinRoot();
  support::TempFolder empty;
  Util::LW::SetSkinRoot(empty.path().u16string());
  {
    // Must stand before the refresh, as the entry it looks for is logged while the frame is being
    // built. The block ends its watch before the remaining checks.
    support::ExpectedSlips slips;
    Limit(1, 4, u"Your account is under review.");
    panel_->RefreshPages();
    Settle();
    EXPECT_TRUE(slips.Saw(u"SkribSafe.xml\" is not in the skin")) << slips.count();
  }
  Util::LW::SetSkinRoot(skin);
  EXPECT_TRUE(HasFrame(ESKFRAME_SAFE));
  EXPECT_FALSE(HasFrame(ESKFRAME_MAIN));
  auto frames = world_.Service<ISkribMainFrameMgr>();
  ComPtr<ISkribContainerFrame> container;
  ComPtr<ILWElement> safe;
  ASSERT_TRUE(frames && SUCCEEDED(frames->GetContainerFrame(container.Put())) && container);
  ASSERT_EQ(container->GetFrameByType(ESKFRAME_SAFE, safe.Put()), S_OK);
  // GetFrameByType tells only that the container knows the frame. A parent shows that it was also
  // put into the window tree.
  ComPtr<ILWFrame> parent;
  QueryAs<ILWFrame>(safe.get())->GetParent(parent.Put());
  EXPECT_TRUE(parent) << "the empty frame stands in the container";
  EXPECT_FALSE(ui::FindByText(panel_->window(), u"Your account is under review."));
}

TEST_F(ShellTabTest, TheSecondPrivateMessageCountSlidesInATipWhoseLinkOpensThePrivateMessages) {
  auto reports = com::Make<support::CReportLog>();
  auto pages = com::Make<PageEars>();
  OpenPanel();
  OpenTab();
  Counts(kCountPrivateUnread, 5);
  EXPECT_FALSE(ui::Find(panel_->window(), u"InfoText")) << "the first count after the start is not shown";
  // Lower than the 5 before it, yet it brings the tip: the count need not grow, it only must not
  // be the first one since the start.
  Counts(kCountPrivateUnread, 3);
  auto text = ui::Find(panel_->window(), u"InfoText");
  ASSERT_TRUE(text);
  EXPECT_EQ(reports->Count(u"B8AFBCFC-A473-47D8-88C5-D2930D271DD0"), 1);
  // 2100 ms at 50 ms a pixel are 42 steps, room for a bar up to 42 pixels high.
  world_.Advance(2100ms);  // slides in, one pixel every 50 ms
  ui::Idle();
  EXPECT_TRUE(ui::IsShown(text.get()));
  EXPECT_NE(ui::ShownText(text.get()).find(u"You have new private messages."), std::u16string::npos);
  ui::Screenshot(panel_->window(), "shell_private_msg_tip");

  ASSERT_TRUE(ui::ClickNode(text.get(), u"PrivateMsgCome"));
  Settle();
  // Opening the tab may have sent page events already, so only the last one counts. back() on an
  // empty vector is undefined, hence the assertion first.
  ASSERT_FALSE(pages->seen.empty());
  EXPECT_EQ(pages->seen.back().page, 14u);
  EXPECT_EQ(pages->seen.back().add, TRUE);
  EXPECT_EQ(reports->Count(u"5D69B7AC-2CF3-4E31-A978-64935E56B874"), 1);
  world_.Advance(1000ms);  // slides out
  ui::Idle();
  EXPECT_FALSE(ui::Find(panel_->window(), u"InfoText"));
}

TEST_F(ShellTabTest, ANewNoticeInATipWhoseTimeRanOutGetsItsOwnTime) {
  OpenPanel();
  OpenTab();
  // Spends the first count, which shows nothing, so that the 2 after it makes the tip.
  Counts(kCountPrivateUnread, 1);
  Counts(kCountPrivateUnread, 2);
  // 12300 ms in all, which takes the first notice just past its 10 s of display.
  world_.Advance(2100ms + 10000ms + 200ms);  // in, shown, the mouse watch began
  // Puts the cursor far from the tip, so a watch left over from the first notice would find the
  // mouse away and could close the tip within the next two seconds.
  Util::LW::SetCursorPos(POINT{-500, -500});
  Counts(kCountPrivateUnread, 4);  // the same control gets the new notice
  world_.Advance(2000ms);
  ui::Idle();
  auto text = ui::Find(panel_->window(), u"InfoText");
  ASSERT_TRUE(text) << "the new notice is not closed by the old watch";
  EXPECT_TRUE(ui::IsShown(text.get()));
  Counts(kCountPrivateUnread, 0);
  world_.Advance(1000ms);
  ui::Idle();
  EXPECT_FALSE(ui::Find(panel_->window(), u"InfoText")) << "a count of 0 closes it";
}

TEST_F(ShellTabTest, ANoticeWithoutNodesMakesNoTip) {
  OpenPanel();
  OpenTab();
  auto frames = world_.Service<ISkribMainFrameMgr>();
  ComPtr<ISkribContainerFrame> container;
  frames->GetContainerFrame(container.Put());
  ComPtr<ILWElement> main;
  ASSERT_EQ(container->GetFrameByType(ESKFRAME_MAIN, main.Put()), S_OK);
  // The frame is asked directly whether it has a tip, so the answer does not depend on how far a
  // tip has slid in.
  auto frame = QueryAs<ISkribMainFrame>(main.get());
  ComPtr<IMVData> empty = Util::Data::CreateMVData();
  world_.host().core()->extensions().Fire<ISkribPushNotifyEvt>(
      [&](ISkribPushNotifyEvt* sink) { sink->OnYellowBarNotify(empty.get()); });
  // Starts as TRUE so that the FALSE must come from the call.
  BOOL has = TRUE;
  frame->HasYellowTip(&has);
  EXPECT_FALSE(has);

  ComPtr<IMVData> notice = Util::Data::CreateMVData();
  ComPtr<IMVArray> nodes = Util::Data::CreateMVArray();
  // Text and look travel as two nodes of one array: the first has only the words, the second only
  // the icon and the seconds of display.
  ComPtr<IMVData> text = Util::Data::CreateMVData(), style = Util::Data::CreateMVData();
  text->SetAs(u"YellowBar_strText", std::u16string(u"Maintenance tonight from 23:00."));
  style->SetAs(u"YellowBar_wDefaultIconID", WORD{4});
  style->SetAs(u"YellowBar_wDisTime", WORD{15});
  nodes->Append(text);
  nodes->Append(style);
  notice->SetObject<IMVArray>(u"YellowBar_arrNodeInfo", nodes.get());
  world_.host().core()->extensions().Fire<ISkribPushNotifyEvt>(
      [&](ISkribPushNotifyEvt* sink) { sink->OnYellowBarNotify(notice.get()); });
  frame->HasYellowTip(&has);
  EXPECT_TRUE(has);
  // 16100 ms after the notice. A tip shown for 10 s would have had its time by 12100 ms, while one
  // shown for 15 s lasts until 17100 ms, so the text is still there only if the notice's own time
  // was used.
  world_.Advance(2100ms + 14000ms);
  ui::Idle();
  EXPECT_TRUE(ui::FindByText(panel_->window(), u"Maintenance tonight from 23:00.")) << "15 s of display";
}

// The server's notice for the yellow bar: a text with a link, then its look.
QByteArray YellowBarNotice(const QString& text, const QString& link) {
  // The fields have no names, so their order and widths are the format: a text part with its link,
  // then the part with the look. Both strings of the link follow the byte 1 before them.
  server::ByteWriter body;
  body.WriteU16(3);
  body.WriteU8(1);
  body.WriteString16(text);
  body.WriteString16(QString());
  body.WriteU8(1);
  body.WriteString16(link);
  body.WriteString16(QStringLiteral("http://127.0.0.1:1/maintenance"));
  body.WriteU8(2);
  body.WriteU16(4);           // icon
  body.WriteU32(0x00333333);  // text colour
  body.WriteU32(0x00EC854F);  // link colour
  // This byte and the two of the seconds are the last three of the notice, just what the test cuts
  // off for its broken one. A field added after them would change what that cut removes.
  body.WriteU8(1);
  body.WriteU16(15);  // seconds
  return body.bytes();
}

TEST_F(ShellTabTest, AServerNoticeSlidesInAboveTheHomePagePushingItDownAndGivesTheRoomBackWhenClosed) {
  ASSERT_TRUE(server::SeedDemoUsers(world_.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world_.server().db()));
  OpenPanel();
  OpenTab();
  world_.Advance(500ms);  // the publishing box comes a little after the page
  ui::Idle();
  ComPtr<IUnknown> home;
  ASSERT_EQ(world_.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put()), S_OK);
  auto edit = ui::Find(home.get(), u"InputMsgEdit");
  ASSERT_TRUE(edit);
  auto rect = [](IUnknown* e) {
    RECT r{};
    QueryAs<ILWFrame>(e)->GetRect(&r);
    return r;
  };
  // Taken before any notice comes; the positions with the bar, and after it has closed, are
  // measured against these.
  const RECT page_before = rect(home.get()), edit_before = rect(edit.get());
  ui::Screenshot(panel_->window(), "shell_yellow_bar_before");

  const DWORD self = Util::Contact::GetSelfUin();
  const QByteArray notice =
      YellowBarNotice(QStringLiteral("Maintenance tonight from 23:00. "), QStringLiteral("Details"));
  // Push must report more than 0, or a notice that reached nobody would pass for one that was
  // dropped. Without its last three bytes the notice ends right after the link colour.
  ASSERT_GT(world_.server().commands().Push(self, zimo::kPushYellowBar, notice.left(notice.size() - 3)), 0);
  Settle();
  EXPECT_FALSE(ui::Find(panel_->window(), u"SkribTip")) << "a notice cut short is dropped";

  // The whole notice goes the same way right after the broken one, so it also shows that the
  // broken one did not stop later pushes.
  ASSERT_GT(world_.server().commands().Push(self, zimo::kPushYellowBar, notice), 0);
  Settle();
  auto tip = ui::Find(panel_->window(), u"SkribTip");
  ASSERT_TRUE(tip);
  // Halfway in, the page starts where the part of the bar that shows ends.
  world_.Advance(1000ms);
  ui::Idle();
  // The bar comes from above the panel, so at first its lower edge may lie higher than the page's
  // old top. With that top at 100, a bar ending at 90 leaves the page at 100, and one ending at
  // 120 moves it to 120.
  EXPECT_EQ(rect(home.get()).top, std::max(rect(tip.get()).bottom, page_before.top));
  world_.Advance(1100ms);
  ui::Idle();
  const RECT bar = rect(tip.get()), page = rect(home.get());
  // The checks below add this height to the old positions and would hold for a bar of no height as
  // well, so it must first be more than 20.
  const LONG height = bar.bottom - bar.top;
  EXPECT_GT(height, 20);
  EXPECT_EQ(bar.top, page_before.top) << "the bar heads the page panel";
  // With an old top of 100 and a bar of 40 the page starts at 140. Its bottom stays, so the page
  // gets 40 shorter rather than sliding out of the panel.
  EXPECT_EQ(page.top, page_before.top + height) << "the page moves down by the bar's height";
  EXPECT_EQ(page.bottom, page_before.bottom) << "and ends where it ended";
  EXPECT_EQ(rect(edit.get()).top, edit_before.top + height) << "the publishing box is not covered";
  EXPECT_EQ(ui::ShownText(ui::Find(tip.get(), u"InfoText").get()), u"Maintenance tonight from 23:00. Details");
  ui::Screenshot(panel_->window(), "shell_yellow_bar_shown");

  ASSERT_TRUE(ui::Click(ui::Find(tip.get(), u"btnDelete").get()));
  world_.Advance(1000ms);  // slides out
  ui::Idle();
  EXPECT_FALSE(ui::Find(panel_->window(), u"SkribTip"));
  EXPECT_EQ(rect(home.get()).top, page_before.top) << "the page gets the room back";
  EXPECT_EQ(rect(home.get()).bottom, page_before.bottom);
  EXPECT_EQ(rect(edit.get()).top, edit_before.top);
  ui::Screenshot(panel_->window(), "shell_yellow_bar_closed");
}

TEST_F(ShellTabTest, UntickingTheTabListEntryHidesTheTab) {
  OpenPanel();
  ASSERT_TRUE(Tab());
  auto values = world_.Service<IHostValueService>();
  // Starts at a value that is neither on nor off, so the 0 read later must have been written by
  // the query.
  DWORD value = 7;
  ASSERT_TRUE(ui::Click(ui::Find(panel_->window(), u"SettingsBtn").get()));
  ui::Idle();
  ComPtr<ILWWindow> settings(panel_->settings_window());
  ASSERT_TRUE(settings);
  std::u16string title;
  settings->GetTitle(&title);
  ASSERT_EQ(title, u"Settings");
  // The named element is only the place; the check button is its first child and has to be fetched
  // from there.
  ComPtr<ILWElement> place = ui::Find(settings.get(), u"TabSwitch"), made;
  ASSERT_TRUE(place);
  QueryAs<ILWFrame>(place.get())->GetChildAt(0, made.Put());
  auto check = QueryAs<ILWCheckButton>(made.get());
  ASSERT_TRUE(check);
  EXPECT_EQ(ui::ShownText(check.get()), u"Show the microblog tab");
  BOOL checked = FALSE;
  check->GetCheck(&checked);
  EXPECT_TRUE(checked);
  ASSERT_TRUE(ui::Click(check.get()));
  ui::Screenshot(settings.get(), "shell_tab_list");
  // The tick counts once it is applied. No RefreshPages follows, so the panel has to drop the tab
  // on its own.
  ASSERT_TRUE(ui::Click(ui::Find(settings.get(), u"ApplyBtn").get()));
  Settle();
  EXPECT_EQ(values->QueryValue(kTabSwitch, 0, &value), S_OK);
  EXPECT_EQ(value, 0u);
  EXPECT_FALSE(Tab()) << "the tab goes";
  ui::Screenshot(panel_->window(), "shell_tab_gone");
}

TEST_F(ShellTabTest, OnlyTheLastNoticeWhileTheHostIsHiddenShowsWhenItComesBack) {
  OpenPanel();
  auto panel = world_.Service<IHostPanelService>();
  panel->ShowPanel(0);
  ui::Idle();
  // Fires a notice with one record straight at the listeners; its strMsg is what the tip's window
  // later has as its title.
  auto notice = [&](const char16_t* title) {
    ComPtr<IMVArray> notices = Util::Data::CreateMVArray();
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->SetAs(u"wtype", WORD{1});
    rec->SetAs(u"strMsg", std::u16string(title));
    notices->Append(rec);
    world_.host().core()->extensions().Fire<ISkribPushNotifyEvt>(
        [&](ISkribPushNotifyEvt* sink) { sink->OnRegisterNotice(0, 0, 0, notices.get(), 0); });
  };
  zimo::CHostCore& core = *world_.host().core();
  notice(u"First notice");
  notice(u"Second notice");
  EXPECT_TRUE(zimo::OpenTipWindows(core).empty()) << "nothing shows while hidden";
  panel->ShowPanel(1);
  ui::Idle();
  auto tips = zimo::OpenTipWindows(core);
  // Exactly one: the second notice replaces the first instead of waiting behind it.
  ASSERT_EQ(tips.size(), 1u);
  ComPtr<ILWWindow> tip = tips[0];
  std::u16string title;
  tip->GetTitle(&title);
  EXPECT_EQ(title, u"Second notice");
  EXPECT_TRUE(ui::FindByText(tip.get(), u"Open the microblog tab and write your first broadcast."));
  ui::Screenshot(tip.get(), "shell_open_service_tip");
  ASSERT_TRUE(ui::Click(ui::Find(tip.get(), u"SkribTipContent").get()));
  ui::Idle();
  EXPECT_TRUE(zimo::OpenTipWindows(core).empty()) << "the link closes the tip";
}

}  // namespace
