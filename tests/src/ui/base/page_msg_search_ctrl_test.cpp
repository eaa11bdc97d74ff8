// The search bar of a message list in a real window, driven by typing, Enter, the
// kind menu and the clear button.

#include "ui/base/api/page_msg_search_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/window.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

class CReports final : public com::Object<ILWReportEvt> {
 public:
  HRESULT OnReport(LPCWSTR id) override {
    ids.emplace_back(id);
    return S_OK;
  }
  std::vector<std::u16string> ids;

 private:
  Subscription sub_ = Listen<ILWReportEvt>(this);
};

struct Search {
  std::u16string words, kind;
  friend bool operator==(const Search&, const Search&) = default;
};

TEST(PageMsgSearch, EnterTwiceWithTheSameWordsSearchesOnceAndTheKindAndClearSearchAgain) {
  support::TestWorld world;
  auto reports = com::Make<CReports>();
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{30, 30, 390, 170}, kWindowNormal), S_OK);
  ComPtr<ISkribPageMsgSearchCtrl> bar;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_PageMsgSearchCtrl, ISkribPageMsgSearchCtrl::kIid, bar.PutVoid()), S_OK);
  EXPECT_EQ(bar->OnCreate(nullptr, nullptr), E_INVALIDARG);
  auto init = Util::Data::CreateMVData();
  init->SetAs(u"bExpand", true);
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

  // Another kind from the menu searches at once with it.
  ui::Later([] { ui::ChooseMenuItem(u"PicMsg"); });
  ASSERT_TRUE(ui::Click(ui::Find(bar.get(), u"KindSelBtn").get()));
  ASSERT_EQ(searches.size(), 2u);
  EXPECT_EQ(searches[1], (Search{u"spring", u"PicMsg"}));
  EXPECT_NE(std::find(reports->ids.begin(), reports->ids.end(), u"00AFCA4C-D67B-419B-925C-D1639A7131BE"),
            reports->ids.end());

  // Clear: everything back to all messages, told to the page, and the button goes.
  ASSERT_TRUE(ui::Click(ui::Find(bar.get(), u"EmptyWordsBtn").get()));
  ASSERT_EQ(searches.size(), 3u);
  EXPECT_EQ(searches[2], (Search{u"", u"AllMsg"}));
  EXPECT_FALSE(ui::IsShown(ui::Find(bar.get(), u"EmptyWordsBtn").get()));

  lw::ResetRelay(relay.get());
  window->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
