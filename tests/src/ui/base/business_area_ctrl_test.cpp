// A line of operations content in a real window: coloured runs and links, the link
// that opens a guest page, and the close button.

#include "ui/base/api/business_area_ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/window.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

// Takes one business area through its life in a real window: hidden, filled with a record of
// elements, shown, its link clicked, then closed. CEars hears the page and report events that the
// click sends out, while a relay records the area's own shown and hidden events. The steps build
// on each other: the click needs content laid out in a visible window, and the type set at the
// start is the one found closed at the end.
class CEars final : public com::Object<ISkribPageEvt, ILWReportEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL, IMVData*) override {
    pages.emplace_back(page, key);
    return S_OK;
  }
  HRESULT OnReport(LPCWSTR id) override {
    reports.emplace_back(id);
    return S_OK;
  }
  std::vector<std::pair<DWORD, UINT64>> pages;
  std::vector<std::u16string> reports;

 private:
  Subscription pages_ = Listen<ISkribPageEvt>(this);
  Subscription reports_ = Listen<ILWReportEvt>(this);
};

// Builds one element of a record from its type and text fields. Without a `color_key` no colour
// field is set, and `color` is ignored.
ComPtr<IMVData> Element(WORD type, std::initializer_list<std::pair<const char16_t*, std::u16string>> texts,
                        const char16_t* color_key = nullptr, DWORD color = 0) {
  auto e = Util::Data::CreateMVData();
  e->SetAs(u"wType", type);
  for (const auto& [k, v] : texts) e->SetAs(k, v);
  if (color_key) e->SetAs(color_key, color);
  return e;
}

TEST(BusinessAreaCtrl, TypeFiveShowsColouredRunsItsLinkOpensTheGuestPageAndCloseKeepsItClosed) {
  support::TestWorld world;
  auto ears = com::Make<CEars>();
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{0, 0, 360, 80}, kWindowNormal), S_OK);
  ComPtr<ISkribBusinessAreaCtrl> area;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_BusinessAreaCtrl, ISkribBusinessAreaCtrl::kIid, area.PutVoid()), S_OK);
  ASSERT_EQ(area->OnCreate(window.get(), nullptr), S_OK);
  ComPtr<ILWFrame> parent;
  area->GetParent(parent.Put());
  // Adds the area only if OnCreate has not already given it a parent, so it is never added twice.
  if (!parent) window->AddChild(area.get());
  window->ShowWindow(kShowNormal);
  EXPECT_EQ(area->SetDataType(19), E_INVALIDARG);
  ASSERT_EQ(area->SetDataType(5), S_OK);
  BOOL hidden = FALSE;
  area->GetHidden(&hidden);
  EXPECT_TRUE(hidden) << "hidden until it has content";

  std::vector<DWORD> events;
  BOOL shown_flag = FALSE;
  auto relay = lw::MakeControlEventRelay([&](DWORD id, ILWElement*, IMVData* record) {
    events.push_back(id);
    // A BOOL, the 32-bit kind, as a listener reading the BOOL kind asks for it.
    if (id == kBusinessAreaShownEvent && record) record->GetAs(u"bShow", &shown_flag);
    return S_OK;
  });
  // Both events go to the same relay, so `events` keeps them in the order in which they happened.
  QueryAs<ILWControlEvents>(area.get())->AdviseEvent(kBusinessAreaShownEvent, relay.get());
  QueryAs<ILWControlEvents>(area.get())->AdviseEvent(kBusinessAreaHiddenEvent, relay.get());

  auto record = Util::Data::CreateMVData();
  auto elements = Util::Data::CreateMVArray();
  // The types divide the work: 3 and 4 carry the colours of text and links, 1 is a run of text
  // that becomes a link when it has strUrlContent, and 6 holds the fallback address.
  elements->Append(Element(3, {}, u"dwMsgColor", 0x00336600));
  elements->Append(Element(4, {}, u"dwUrlColor", 0x00D65F2F));
  elements->Append(Element(1, {{u"strMsgContent", u"Spring picks: "}}));
  elements->Append(Element(1, {{u"strMsgContent", u"meet Lena"}, {u"strUrlContent", u"local://6/1?id=12345"}}));
  elements->Append(Element(6, {{u"wstrDefaultUrl", u"http://fallback.example/"}}));
  record->SetAs(u"arrElement", elements);
  // The refused call must leave no trace: `events` holds a single shown event after the good call
  // that follows.
  EXPECT_EQ(area->ShowElements(nullptr), E_FAIL);
  ASSERT_EQ(area->ShowElements(record.get()), S_OK);
  area->GetHidden(&hidden);
  EXPECT_FALSE(hidden);
  EXPECT_EQ(events, std::vector<DWORD>{kBusinessAreaShownEvent});
  EXPECT_EQ(shown_flag, TRUE);
  DWORD shown = 0;
  area->HasBeenShown(&shown);
  EXPECT_EQ(shown, 1u);
  auto text = QueryAs<ILWRichStatic>(ui::Find(area.get(), u"RichStaticShow").get());
  std::u16string all;
  text->GetText(&all);
  // Only the type 1 texts are joined, in record order. The link adds its label, not its address.
  EXPECT_EQ(all, u"Spring picks: meet Lena");
  std::u16string tip;
  text->GetToolTip(&tip);
  EXPECT_EQ(tip, all);
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_business_area").isEmpty());

  // The link: the guest page of 12345, and its report.
  RECT r{};
  // Read after the content is in place, because the search for the link starts from the right edge
  // of this area.
  text->GetClientRect(&r);
  bool clicked = false;
  // The link is the last run, so the search walks in from the right in steps of 3 pixels, at half
  // height. The first spot whose node has a label is clicked, and that ends the loop.
  for (LONG x = r.right - 2; x > 0 && !clicked; x -= 3) {
    std::u16string label;
    if (text->HitTestNode(POINT{x, (r.bottom - r.top) / 2}, &label) == S_OK && !label.empty()) {
      clicked = ui::Click(text.get(), QPoint(x, (r.bottom - r.top) / 2));
    }
  }
  ASSERT_TRUE(clicked);
  ASSERT_EQ(ears->pages.size(), 1u);
  EXPECT_EQ(ears->pages[0], (std::pair<DWORD, UINT64>{4, 12345}));
  EXPECT_NE(std::find(ears->reports.begin(), ears->reports.end(), u"0x8001905"), ears->reports.end());

  ASSERT_TRUE(ui::Click(ui::Find(area.get(), u"BtnClose").get()));
  area->GetHidden(&hidden);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(events.back(), kBusinessAreaHiddenEvent);
  // Closing is remembered by type: 5 is closed while 4 can still show.
  EXPECT_TRUE(BusinessAreaClosed::IsClosed(5));
  EXPECT_FALSE(BusinessAreaClosed::IsClosed(4));

  // The relay's lambda refers to local variables of this test, so it is reset before the window
  // closes and they go out of scope.
  lw::ResetRelay(relay.get());
  window->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
