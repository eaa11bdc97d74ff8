/*
 * Drives the main panel as a user and an extension would: a fresh host core holds fake extensions,
 * the panel reads them, and a UI driver clicks, hovers and takes pictures. What an extension is to
 * be heard with or shown as goes into the core before the panel is created or loads its pages, and
 * a page then comes up under a tab named after its GUID. The fakes write down what they are told,
 * so the tests check calls as well as what stands in the window. A panel has to be closed before
 * its test ends, because the fixture counts the windows left. The last tests need no window: they
 * seed and read the buddy file the panel's list can be filled from.
 */
#include "zimo/windows/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "platform/services/host_notify_hook.h"
#include "platform/services/main_panel.h"
#include "platform/services/tip_service.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/core/demo_buddies.h"
#include "zimo/core/host.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/window_slot.h"

namespace {

// The one identity behind several lookups: the core gets it as a GUID, while the tab manager, the
// page events and the element name "Tab" + id use its string form.
constexpr GUID kPage = "131ACFD0-56D6-4BEE-BC2E-56ED3FB8F03A"_guid;
inline constexpr Key<std::u16string> kTexture{u"texture"};
inline constexpr Key<std::u16string> kToolTip{u"toolTip"};

// A page as an extension gives it: a tab description and a frame with a text in it.
class PageItem final : public com::Object<com::Dispatch<IHostExtensionItem>> {
 public:
  // Cleared, the item still answers S_OK but gives no record, which is how a page says that it
  // wants no tab now.
  bool visible = true;
  // Counts the controls handed out, so that a test can tell a page built once from one built again
  // or not at all.
  int made = 0;
  HRESULT GetData(DWORD, BSTR, IMVData*, IMVData** out) override {
    // Leaves *out untouched; the caller has to look at the record and not just at the result.
    if (!visible) return S_OK;
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(kTexture, std::u16string(u"sysres:Zimo\\Tab_Buddies_Pushed.png"));
    rec->Set(kToolTip, std::u16string(u"Microblog"));
    *out = rec.Detach();
    return S_OK;
  }
  HRESULT GetControl(DWORD, DWORD, IMVData*, ILWFrame* parent, IUnknown** out) override {
    ++made;
    auto text = Util::LW::Create<ILWStatic>();
    // The local pointer lets go of the text on return, so the detached reference below is what
    // keeps it alive for the caller.
    text->SetText(u"The page of an extension");
    *out = ComPtr<IUnknown>(QueryAs<IUnknown>(text.get())).Detach();
    return S_OK;
  }
  HRESULT OnCommand(DWORD, int, DWORD, IMVData*) override { return E_NOTIMPL; }
};

// Writes additions, removals and activations into one list, because the tests care about their
// order among each other: "+id" is added, "-id" removed, a bare id made active.
class PageEvents final : public com::Object<IActivePageEvt> {
 public:
  std::vector<std::u16string> heard;
  HRESULT OnPageAdded(BSTR page) override { return Note(u"+", page); }
  HRESULT OnPageRemoved(BSTR page) override { return Note(u"-", page); }
  HRESULT OnActivePageChanged(BSTR page) override { return Note(u"", page); }

 private:
  HRESULT Note(const char16_t* mark, BSTR page) {
    // The length comes from the BSTR itself, so the id is copied whole without searching for a
    // terminator.
    heard.push_back(mark + std::u16string(page, SysStringLen(page)));
    return S_OK;
  }
};

// Keeps the first argument of a notification and drops the second; a list of {0} therefore means
// exactly one call, with the value 0.
class HookEars final : public com::Object<ITipHookEvt> {
 public:
  HRESULT OnHostNotify(DWORD value, DWORD) override {
    heard.push_back(value);
    return S_OK;
  }
  std::vector<DWORD> heard;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::EnsureApp(); }
  // Pending window work is run first, or a panel just closed could still be counted. A test that
  // forgets Close fails here and not in its own body.
  void TearDown() override {
    ui::Idle();
    EXPECT_EQ(ui::LiveWindows(), 0);
  }
  // Built with the fixture, before SetUp makes the app, and anew for each test, so that extensions
  // registered in one test are not there in the next.
  ComPtr<zimo::CHostCore> core_ = com::Make<zimo::CHostCore>(zimo::Manifest{}, zimo::PluginExports{});
};

// Follows one extension page from its registration to its tab being moved to the front, comparing
// at each stage what the tab manager says with what the strip shows.
TEST_F(MainWindowTest, ShowsSelfBuddiesAndAnExtensionsPageUnderItsOwnTab) {
  auto item = com::Make<PageItem>();
  auto events = com::Make<PageEvents>();
  core_->RegisterExtension(kMainPanelPagePoint, kPage, 0, static_cast<IHostExtensionItem*>(item.get()));
  // Registered before the panel exists, since the first activation happens while it opens and
  // would otherwise go unheard.
  core_->RegisterExtension(IActivePageEvt::kIid, GUID_NULL, 0, static_cast<IActivePageEvt*>(events.get()));

  zimo::MainWindow panel(core_.get());
  ASSERT_TRUE(panel.Create());
  panel.SetSelf(u"林雨 Lin Yu", true);
  // The fields are group, name, signature and online. Anna is offline yet given first, Bo has an
  // empty signature, and one text holds a character outside the 16-bit range.
  panel.SetBuddies({{u"Friends", u"Anna", u"On the road 🚗", false},
                    {u"Friends", u"王小明", u"今天天气很好", true},
                    {u"Work", u"Bo", u"", true}});
  panel.LoadPages();
  panel.Show();
  ILWWindow* w = panel.window();
  EXPECT_EQ(ui::ShownText(ui::Find(w, u"SelfStatus").get()), u"Online");
  EXPECT_EQ(ui::ShownText(ui::Find(w, u"SelfName").get()), u"林雨 Lin Yu");
  // Online buddies first within their group.
  auto list = ui::Find(w, u"BuddyList");
  ASSERT_TRUE(ui::FindByText(list.get(), u"王小明"));
  ASSERT_TRUE(ui::FindByText(list.get(), u"Work"));
  EXPECT_TRUE(ui::IsShown(ui::FindByText(list.get(), u"Anna").get()));
  // The control has been made although its page is not in front: loading builds it, and the buddy
  // page stays the active one.
  EXPECT_EQ(item->made, 1);
  EXPECT_EQ(panel.ActivePage(), zimo::kBuddyPage);
  EXPECT_FALSE(ui::Screenshot(w, "main_window").isEmpty());

  // The tab manager tells the page's state; a click on its tab brings it to the front.
  ComPtr<IHostExtensionPoint> point;
  core_->GetExtensionPoint(IMainPanelTabMgr::kIid, point.Put());
  ComPtr<IMVArray> mgrs;
  // The manager is reached through the core, as an extension would reach it, and not through the
  // panel object; one entry means that the panel registered itself once.
  point->GetExtensions(nullptr, u"test", mgrs.Put());
  ASSERT_EQ(mgrs->GetCount(), 1u);
  ComPtr<IMainPanelTabMgr> mgr;
  QueryAs<IHostExtensionEntry>(mgrs->At(0)->object.get())->GetExtensionObject(IMainPanelTabMgr::kIid, mgr.PutVoid());
  ASSERT_TRUE(mgr);
  const std::u16string page_id = com::GuidToString(kPage);
  ComPtr<IMainPanelTabButton> tab;
  ASSERT_EQ(mgr->GetTabButton(CMVBSTR(page_id), tab.Put()), S_OK);
  DWORD state = 0;
  tab->GetTabState(&state);
  // Shown but not selected: the tab is in the strip while another page is in front.
  EXPECT_EQ(state, DWORD{kTabShown});
  LONG index = -1;
  mgr->GetTabIndex(CMVBSTR(page_id), &index);
  EXPECT_EQ(index, 1);
  auto strip = ui::Find(w, u"TabStrip");
  // Taken from the strip by position and not by name, so the click also proves that index 1 of the
  // manager is child 1 of the strip.
  ComPtr<ILWElement> page_tab;
  QueryAs<ILWFrame>(strip.get())->GetChildAt(1, page_tab.Put());
  ASSERT_TRUE(ui::Click(page_tab.get()));
  EXPECT_EQ(panel.ActivePage(), page_id);
  tab->GetTabState(&state);
  EXPECT_EQ(state, DWORD{kTabSelected});
  EXPECT_TRUE(ui::IsShown(ui::FindByText(w, u"The page of an extension").get()));
  EXPECT_FALSE(ui::IsShown(list.get()));
  // Gives the last of four events: the buddy page at opening, the page added, the page activated
  // by the click above, and the buddy page again.
  ASSERT_TRUE(ui::Click(ui::Find(w, u"TabBuddies").get()));
  // The first page shown is told too, when the panel opens.
  EXPECT_EQ(events->heard, (std::vector<std::u16string>{zimo::kBuddyPage, u"+" + page_id, page_id, zimo::kBuddyPage}));

  // A page's tab can be put first; there it stays.
  EXPECT_EQ(mgr->FirstTabButton(CMVBSTR(page_id)), S_OK);
  // The index was 1 before. Looking at the strip's child 0 as well shows that the element moved,
  // and not just the manager's number.
  mgr->GetTabIndex(CMVBSTR(page_id), &index);
  EXPECT_EQ(index, 0);
  QueryAs<ILWFrame>(strip.get())->GetChildAt(0, page_tab.Put());
  EXPECT_EQ(ui::ShownText(page_tab.get()), ui::ShownText(ui::Find(w, u"Tab" + page_id).get()));
  EXPECT_EQ(page_tab.get(), ui::Find(w, u"Tab" + page_id).get());
  // Already first is S_FALSE, nothing to do, while an id without a tab is an error.
  EXPECT_EQ(mgr->FirstTabButton(CMVBSTR(page_id)), S_FALSE);
  EXPECT_EQ(mgr->FirstTabButton(CMVBSTR(u"{00000000-0000-0000-0000-000000000001}")), E_INVALIDARG);

  panel.Close();
  EXPECT_FALSE(panel.IsOpen());
  ComPtr<IMainPanelTabButton> gone;
  // The test still holds the manager after the panel closed; it must answer that there is no such
  // tab and not reach for a window that is gone.
  EXPECT_EQ(mgr->GetTabButton(CMVBSTR(page_id), gone.Put()), S_FALSE);
}

// Both listeners sit on the same extension point and differ in the filter alone, so the silent one
// shows that the filter is applied.
TEST_F(MainWindowTest, ThePointerLeavingThePanelIsToldToTheHooksOfThatFilterOnly) {
  auto left = com::Make<HookEars>();
  auto shown = com::Make<HookEars>();
  core_->RegisterExtension(ITipHookEvt::kIid, kHostNotifyPointerLeft, 0, left.get());
  core_->RegisterExtension(ITipHookEvt::kIid, kHostNotifyMainWindowShown, 0, shown.get());
  zimo::MainWindow panel(core_.get());
  ASSERT_TRUE(panel.Create());
  panel.Show();
  // Two elements in turn, so that the pointer leaves the first while it stays in the window; a
  // panel that passed on its children's leave events would be heard here.
  ASSERT_TRUE(ui::Hover(ui::Find(panel.window(), u"SelfName").get()));
  ASSERT_TRUE(ui::Hover(ui::Find(panel.window(), u"BuddyList").get()));
  EXPECT_TRUE(left->heard.empty()) << "moving inside the panel leaves nothing";
  ASSERT_TRUE(ui::Leave(panel.window()));
  EXPECT_EQ(left->heard, std::vector<DWORD>{0});
  EXPECT_TRUE(shown->heard.empty());
  panel.Close();
  core_->UnregisterExtension(ITipHookEvt::kIid, left.get());
  core_->UnregisterExtension(ITipHookEvt::kIid, shown.get());
}

// A status picked in the menu keeps the name shown (long enough to live on the heap).
TEST_F(MainWindowTest, PickingAStatusKeepsTheOwnName) {
  zimo::MainWindow panel(core_.get());
  ASSERT_TRUE(panel.Create());
  const std::u16string name = u"A name longer than a short string";
  panel.SetSelf(name, true);
  std::vector<DWORD> picked;
  // The chooser just records and never calls SetSelf, so the new label checked below comes from
  // the panel itself.
  panel.SetStatusChooser([&](DWORD status) { picked.push_back(status); });
  panel.Show();
  // Queued before the click because the menu has to be open for the choice, and it is the click
  // that opens it.
  ui::Later([] { ui::ChooseMenuItem(u"Offline"); });
  ASSERT_TRUE(ui::Click(ui::Find(panel.window(), u"SelfStatus").get()));
  ui::Idle();
  EXPECT_EQ(picked.size(), 1u);
  EXPECT_EQ(ui::ShownText(ui::Find(panel.window(), u"SelfStatus").get()), u"Offline");
  EXPECT_EQ(ui::ShownText(ui::Find(panel.window(), u"SelfName").get()), name);
  panel.Close();
}

// Buddies given while another page is in front wait for their own page: its tab shows them whole at once.
TEST_F(MainWindowTest, BuddiesGivenBehindAnotherPageShowWhenTheirTabIsChosen) {
  auto item = com::Make<PageItem>();
  core_->RegisterExtension(kMainPanelPagePoint, kPage, 0, static_cast<IHostExtensionItem*>(item.get()));
  zimo::MainWindow panel(core_.get());
  ASSERT_TRUE(panel.Create());
  panel.LoadPages();
  panel.Show();
  ILWWindow* w = panel.window();
  // Puts the buddy page behind before the buddies arrive; the order of this click and SetBuddies
  // is what the test is about.
  ASSERT_TRUE(ui::Click(ui::Find(w, u"Tab" + com::GuidToString(kPage)).get()));
  panel.SetBuddies({{u"Friends", u"Anna", u"On the road", false}, {u"Work", u"Bo", u"", true}});
  auto list = ui::Find(w, u"BuddyList");
  EXPECT_FALSE(ui::FindByText(list.get(), u"Anna")) << "no rows laid out behind the page in front";

  ASSERT_TRUE(ui::Click(ui::Find(w, u"TabBuddies").get()));
  // The rows are looked up straight after the click, with no further wait, so choosing the tab has
  // to lay them out.
  EXPECT_TRUE(ui::IsShown(ui::FindByText(list.get(), u"Anna").get()));
  EXPECT_TRUE(ui::IsShown(ui::FindByText(list.get(), u"Work").get()));
  EXPECT_TRUE(ui::IsShown(ui::FindByText(list.get(), u"On the road").get()));
  panel.Close();
}

TEST_F(MainWindowTest, AHiddenExtensionGetsNoTabAndTheScreenshotIsAPicture) {
  auto item = com::Make<PageItem>();
  item->visible = false;
  zimo::MainWindow panel(core_.get());
  ASSERT_TRUE(panel.Create());
  panel.SetSelf(u"Nobody", false);
  // Called directly and not through LoadPages, to see the result: S_FALSE for a page that gave no
  // record, and its control is not asked for.
  EXPECT_EQ(panel.AddPage(kPage, item.get()), S_FALSE);
  EXPECT_EQ(item->made, 0);
  panel.Show();
  EXPECT_EQ(ui::ShownText(ui::Find(panel.window(), u"SelfStatus").get()), u"Offline");
  QTemporaryDir dir;
  // The folder "shot" does not exist in the new directory, so saving has to make it.
  const std::string file = dir.filePath("shot/panel.png").toStdString();
  std::string error;
  ASSERT_TRUE(panel.SaveScreenshot(file, &error)) << error;
  QImage img(QString::fromStdString(file));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), 320);
  EXPECT_EQ(img.height(), 640);
  panel.Close();
  // The file from the first call is still on disk; it is the result that must say there was no
  // window to picture.
  EXPECT_FALSE(panel.SaveScreenshot(file, &error));
}

// Two hosts of one user: the second's window opens down and to the right of the first's, never over it, and a
// slot comes free when its host ends, or died.
TEST_F(MainWindowTest, ASecondHostsWindowOpensCascadedFromTheFirst) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // On the heap, so that the first host can end in mid-test while the second keeps its slot.
  auto first = std::make_unique<zimo::WindowSlot>(folder.path());
  zimo::WindowSlot second(folder.path());
  EXPECT_EQ(first->index(), 0);
  EXPECT_EQ(second.index(), 1);
  first.reset();
  // The temporary takes slot 0 and gives it back at the end of the statement, which leaves it free
  // for the next step.
  EXPECT_EQ(zimo::WindowSlot(folder.path()).index(), 0) << "the first host ended";
  {
    QFile dead(folder.path() + "/window-0.lock");  // as a host that was killed left it
    ASSERT_TRUE(dead.open(QIODevice::WriteOnly));
    // The block ends after this line so that the file is flushed and closed before a slot looks at
    // it.
    dead.write("999999\nzimo\n\n");
  }
  EXPECT_EQ(zimo::WindowSlot(folder.path()).index(), 0) << "the first host died";

  std::vector<RECT> places;
  // The second slot's index is 1, so the cascades are 0 and 1. The panels are open one after the
  // other, hence the places are kept for comparing.
  for (int cascade : {0, second.index()}) {
    zimo::MainWindow panel(core_.get());
    ASSERT_TRUE(panel.Create(cascade));
    panel.Show();
    RECT r{};
    panel.window()->GetWindowRect(&r);
    places.push_back(r);
    panel.Close();
  }
  EXPECT_GT(places[1].left, places[0].left);
  EXPECT_GT(places[1].top, places[0].top);
  EXPECT_EQ(places[1].right - places[1].left, places[0].right - places[0].left);
}

// Below its first width the publishing box's buttons would run into the publish button: the window goes no smaller.
TEST_F(MainWindowTest, TheWindowKeepsItsMinimumSize) {
  zimo::MainWindow panel(core_.get());
  ASSERT_TRUE(panel.Create());
  panel.Show();
  RECT r{};
  panel.window()->GetWindowRect(&r);
  // Asks for 200 x 300 and gets S_OK all the same: a size too small is raised to the minimum, not
  // refused.
  ASSERT_EQ(panel.window()->MoveWindow(RECT{r.left, r.top, r.left + 200, r.top + 300}), S_OK);
  ui::Idle();
  panel.window()->GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 320);
  // The minimum height is below the 640 the window opens with, while the minimum width is the
  // opening width.
  EXPECT_EQ(r.bottom - r.top, 480);
  panel.Close();
}

TEST(BuddyFile, ANewProfileOfTheDemoAccountStartsWithTheDemoWorldsBuddies) {
  QTemporaryDir dir;
  const std::string user = dir.path().toStdString();
  ASSERT_TRUE(zimo::SeedDemoBuddies(user, zimo::kDefaultUin));
  const auto buddies = zimo::ReadBuddyFile(user + "/buddies.txt");
  ASSERT_EQ(buddies.size(), 15u);
  EXPECT_EQ(buddies.front().name, u"Ben Cole");
  EXPECT_EQ(buddies.back().name, u"Hannah Webb");
  EXPECT_EQ(std::count_if(buddies.begin(), buddies.end(), [](const zimo::Buddy& b) { return b.online; }), 8);

  // The user's own list stays as it is.
  QFile own(QString::fromStdString(user + "/buddies.txt"));
  // Truncates the 15 seeded lines, so a second seeding that wrote or appended would show as more
  // than one buddy.
  ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
  own.write("Friends|Anna||1\n");
  own.close();
  ASSERT_TRUE(zimo::SeedDemoBuddies(user, zimo::kDefaultUin));
  EXPECT_EQ(zimo::ReadBuddyFile(user + "/buddies.txt").size(), 1u);

  // Another account's profile gets none.
  QTemporaryDir other;
  // Not being the demo account is no failure: the call succeeds and writes no file.
  ASSERT_TRUE(zimo::SeedDemoBuddies(other.path().toStdString(), zimo::kDefaultUin + 1));
  EXPECT_FALSE(QFile::exists(other.filePath("buddies.txt")));
}

TEST(BuddyFile, ReadsLinesAndSkipsWhatIsNotABuddy) {
  QTemporaryDir dir;
  QFile f(dir.filePath("buddies.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Two of these lines count. Anna is whole; Bo loses the blanks round his name and, without a
  // last field, is offline. The comment, the empty line, the line without bars and the one with a
  // blank name are skipped.
  f.write("# group|name|signature|online\nFriends|Anna|hi|1\n\nbroken line\nWork| Bo |\n|  |x|1\n");
  f.close();
  const auto buddies = zimo::ReadBuddyFile(f.fileName().toStdString());
  ASSERT_EQ(buddies.size(), 2u);
  EXPECT_EQ(buddies[0].name, u"Anna");
  EXPECT_TRUE(buddies[0].online);
  EXPECT_EQ(buddies[1].name, u"Bo");
  EXPECT_FALSE(buddies[1].online);
  // A missing file reads as an empty list, so a caller needs no check of its own.
  EXPECT_TRUE(zimo::ReadBuddyFile("/no/such/file").empty());
}

}  // namespace
