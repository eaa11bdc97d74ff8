// The search bar of a message list in a real window, driven by typing, Enter, the
// kind menu and the clear button.

#include "ui/base/api/page_msg_search_ctrl.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <vector>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/window.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

struct Search {
  std::u16string words, kind;
  friend bool operator==(const Search&, const Search&) = default;
};

// Dark pixels in the right third of a button as its window shows it, inside its frame: where a
// button that opens a menu draws its mark, and where a short centred text does not reach.
int DarkPixelsAtTheRightOf(IUnknown* window, ILWElement* button) {
  RECT r{};
  QueryAs<ILWFrame>(button)->GetRect(&r);
  const QPoint origin = ui::NativeGeometry(button).topLeft();
  const QImage shot(ui::Screenshot(window, "skrib_page_msg_search_kind"));
  const qreal ratio = shot.devicePixelRatio();
  int dark = 0;
  for (LONG x = r.left + (r.right - r.left) * 2 / 3; x < r.right - 3; ++x) {
    for (LONG y = r.top + 3; y < r.bottom - 3; ++y) {
      const QPoint at = (QPoint(x, y) - origin) * ratio;
      if (shot.valid(at) && QColor(shot.pixel(at)).lightness() < 110) ++dark;
    }
  }
  return dark;
}

TEST(PageMsgSearch, EnterTwiceWithTheSameWordsSearchesOnceAndTheKindAndClearSearchAgain) {
  support::TestWorld world;
  auto reports = com::Make<support::CReportLog>();
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{30, 30, 390, 170}, kWindowNormal), S_OK);
  ComPtr<ISkribPageMsgSearchCtrl> bar;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_PageMsgSearchCtrl, ISkribPageMsgSearchCtrl::kIid, bar.PutVoid()), S_OK);
  EXPECT_EQ(bar->OnCreate(nullptr, nullptr), E_INVALIDARG);
  auto init = Util::Data::CreateMVData();
  init->SetAs(u"bExpand", BOOL{TRUE});
  init->SetAs(u"dwPageType", DWORD{1});
  ASSERT_EQ(bar->OnCreate(window.get(), init.get()), S_OK);
  ComPtr<ILWFrame> parent;
  bar->GetParent(parent.Put());
  if (!parent) window->AddChild(bar.get());
  bar->SetWindowPos(0, 0, 360, 100);
  window->ShowWindow(kShowNormal);
  ComPtr<ISkribItemData> data;
  ASSERT_EQ(bar->GetItemData(data.Put()), S_OK);
  DWORD key = 0;
  data->GetSortValue(&key);
  EXPECT_EQ(key, kPageMsgSearchSortKey);

  std::vector<Search> searches;
  auto relay = lw::MakeControlEventRelay([&](DWORD id, ILWElement*, IMVData* rec) {
    Search s;
    rec->GetAs(u"strSearchWords", &s.words);
    rec->GetAs(u"strSearchType", &s.kind);
    if (id == kPageMsgSearchEvent) searches.push_back(s);
    return S_OK;
  });
  QueryAs<ILWControlEvents>(bar.get())->AdviseEvent(kPageMsgSearchEvent, relay.get());

  auto edit = ui::Find(bar.get(), u"SearchEdit");
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("spring")));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  EXPECT_EQ(searches, (std::vector<Search>{{u"spring", u"AllMsg"}}));
  EXPECT_EQ(reports->ids, (std::vector<std::u16string>{u"09629ABF-9DDC-495A-B070-B24DAF590227",
                                                       u"32DAC5D7-760D-42FC-A14C-717C58822879"}));
  EXPECT_TRUE(ui::IsShown(ui::Find(bar.get(), u"EmptyWordsBtn").get()));
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_page_msg_search").isEmpty());
  // The kind button shows that it opens a menu.
  EXPECT_GT(DarkPixelsAtTheRightOf(window.get(), ui::Find(bar.get(), u"KindSelBtn").get()), 6);

  // Another kind from the menu searches at once with it.
  ui::Later([] { ui::ChooseMenuItem(u"PicMsg"); });
  ASSERT_TRUE(ui::Click(ui::Find(bar.get(), u"KindSelBtn").get()));
  ASSERT_EQ(searches.size(), 2u);
  EXPECT_EQ(searches[1], (Search{u"spring", u"PicMsg"}));
  EXPECT_EQ(ui::ShownText(ui::Find(bar.get(), u"KindSelBtn").get()), u"Pictures");
  ui::Screenshot(window.get(), "skrib_page_msg_search_pictures");
  EXPECT_NE(std::find(reports->ids.begin(), reports->ids.end(), u"00AFCA4C-D67B-419B-925C-D1639A7131BE"),
            reports->ids.end());

  // Clear: everything back to all messages, told to the page, and the button goes.
  ASSERT_TRUE(ui::Click(ui::Find(bar.get(), u"EmptyWordsBtn").get()));
  ASSERT_EQ(searches.size(), 3u);
  EXPECT_EQ(searches[2], (Search{u"", u"AllMsg"}));
  EXPECT_FALSE(ui::IsShown(ui::Find(bar.get(), u"EmptyWordsBtn").get()));

  // The box's button shuts the search and opens it again, each reported as the home page's.
  ASSERT_TRUE(ui::Click(ui::Find(bar.get(), u"ExpandBtn").get()));
  EXPECT_EQ(reports->Count(u"62CFFC6A-59ED-4181-801C-FBE218F2CF05"), 1);
  world.Advance(std::chrono::seconds(1));
  ASSERT_TRUE(ui::Click(ui::Find(bar.get(), u"ExpandBtn").get()));
  EXPECT_EQ(reports->Count(u"B0C884D4-D940-4207-B792-60EAB7DCC2DA"), 1);

  lw::ResetRelay(relay.get());
  window->CloseWindow(FALSE);
  ui::Idle();
}

// The edit's context menu as a right click opens it: (name, enabled) of each entry;
// `choose` (when set) is then chosen, else the menu closes unused.
struct Entry {
  std::u16string name;
  bool enabled;
  friend bool operator==(const Entry&, const Entry&) = default;
};
std::vector<Entry> EditMenu(IUnknown* edit, std::u16string choose = {}) {
  std::vector<Entry> entries;
  ui::Later([&] {
    auto menu = ui::TopWindow(ILWMenu::kIid).As<ILWMenu>();
    if (!menu) return;
    ui::Screenshot(menu.get(), "skrib_page_msg_search_edit_menu");
    DWORD n = 0;
    menu->GetItemCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWMenuItem> item;
      menu->GetItemAt(i, item.Put());
      Entry e;
      item->GetName(&e.name);
      BOOL on = FALSE;
      item->IsEnabled(&on);
      e.enabled = on != FALSE;
      entries.push_back(e);
    }
    if (choose.empty()) {
      menu->Close();
    } else {
      ui::ChooseMenuItem(choose);
    }
  });
  EXPECT_TRUE(ui::RightClick(edit));
  return entries;
}

TEST(PageMsgSearch, TheEditsContextMenuCutsPastesAndSelectsByItsState) {
  support::TestWorld world;
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{30, 30, 390, 170}, kWindowNormal), S_OK);
  ComPtr<ISkribPageMsgSearchCtrl> bar;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_PageMsgSearchCtrl, ISkribPageMsgSearchCtrl::kIid, bar.PutVoid()), S_OK);
  auto init = Util::Data::CreateMVData();
  init->SetAs(u"bExpand", BOOL{TRUE});
  ASSERT_EQ(bar->OnCreate(window.get(), init.get()), S_OK);
  ComPtr<ILWFrame> parent;
  bar->GetParent(parent.Put());
  if (!parent) window->AddChild(bar.get());
  bar->SetWindowPos(0, 0, 360, 100);
  window->ShowWindow(kShowNormal);
  auto edit = ui::Find(bar.get(), u"SearchEdit");
  auto rich = edit.As<ILWRichEdit>();
  ASSERT_TRUE(rich);

  // Empty: nothing to cut, copy or select.
  auto empty = EditMenu(edit.get());
  ASSERT_EQ(empty.size(), 4u);
  EXPECT_EQ(empty[0], (Entry{u"57635", false}));
  EXPECT_EQ(empty[1], (Entry{u"57634", false}));
  EXPECT_EQ(empty[2].name, u"57637");
  EXPECT_EQ(empty[3], (Entry{u"57642", false}));

  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("spring rain")));
  EXPECT_EQ(EditMenu(edit.get(), u"57642")[3], (Entry{u"57642", true}));
  LONG start = -1, end = -1;
  rich->GetSel(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 11) << "Select all";

  EXPECT_EQ(EditMenu(edit.get(), u"57635")[0], (Entry{u"57635", true}));
  std::u16string text;
  rich->GetText(&text);
  EXPECT_EQ(text, u"") << "Cut";
  EXPECT_EQ(EditMenu(edit.get(), u"57637")[2], (Entry{u"57637", true}));
  rich->GetText(&text);
  EXPECT_EQ(text, u"spring rain") << "Paste";

  // A read-only edit offers only Copy and Select all.
  rich->SetReadOnly(TRUE);
  auto read_only = EditMenu(edit.get());
  ASSERT_EQ(read_only.size(), 2u);
  EXPECT_EQ(read_only[0].name, u"57634");
  EXPECT_EQ(read_only[1], (Entry{u"57642", true}));

  window->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
