/*
 * Drives the picture and video icon controls in a window with hovers and clicks, and checks the
 * events they raise and the values they give back. Each test builds its controls through Make,
 * which connects them to one shared relay. The relay appends every event it gets to raised, and
 * the tests read that list. ui::Idle runs before the pointer is used on a control that has just
 * changed, and raised is cleared where earlier events would blur a check.
 */
#include "media/api/icon_ctrls.h"

#include <gtest/gtest.h>

#include "core/api/strings.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/window.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

// One event as the relay saw it. The ComPtr holds a reference, so a test can still read the record
// after the callback has returned.
struct Raised {
  DWORD id;
  INT module;
  ComPtr<IMVData> record;
};

class IconCtrlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    window = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window->Create(nullptr, RECT{60, 60, 300, 160}, kWindowNormal), S_OK);
    relay = lw::MakeControlEventRelay([this](DWORD id, ILWElement*, IMVData* r) {
      // An event without a record is still logged, with module 0, so record may be null in raised.
      raised.push_back({id, r ? r->Value(kIconModule) : 0, r});
      return S_OK;
    });
  }
  void TearDown() override {
    // The relay's lambda captures this, so the relay is reset before the window closes and the
    // fixture is destroyed.
    lw::ResetRelay(relay.get());
    window->CloseWindow(FALSE);
  }
  template <class I>
  ComPtr<I> Make(REFCLSID clsid, LONG top) {
    ComPtr<I> ctrl;
    EXPECT_EQ(Util::LW::CreateObject(clsid, I::kIid, ctrl.PutVoid()), S_OK);
    EXPECT_EQ(ctrl->OnCreate(window.get(), nullptr), S_OK);
    ComPtr<ILWFrame> parent;
    ctrl->GetParent(parent.Put());
    // Only a control that has no parent after OnCreate is added here, so none is added twice.
    if (!parent) window->AddChild(ctrl.get());
    ctrl->MoveTo(10, top);
    auto events = QueryAs<ILWControlEvents>(ctrl.get());
    for (DWORD id : {kIconEnter, kIconLeave, kIconClick}) events->AdviseEvent(id, relay.get());
    return ctrl;
  }
  // Walks along the middle height of the text at x = 1, 3, 5 and so on, and returns the first
  // point whose hit test names a node. (-1, -1) means that none was found, so a caller checks x
  // before using the point.
  static QPoint LinkPoint(IUnknown* ctrl) {
    auto text = ui::Find(ctrl, u"TextRichStaEx").As<ILWRichStatic>();
    SIZE size{};
    text->GetSize(&size);
    for (LONG x = 1; x < size.cx; x += 2) {
      std::u16string hit;
      if (text->HitTestNode(POINT{x, size.cy / 2}, &hit) == S_OK && !hit.empty()) return QPoint(x, size.cy / 2);
    }
    return QPoint(-1, -1);
  }

  support::TestWorld world;
  ComPtr<ILWWindow> window;
  ComPtr<ILWControlEventListener> relay;
  std::vector<Raised> raised;
};

TEST_F(IconCtrlsTest, ThePictureIconTellsWhereThePointerIs) {
  auto icon = Make<ISkribImageIconCtrl>(CLSID_SkribImageIconCtrl, 10);
  window->ShowWindow(kShowNormal);
  ui::Idle();
  ASSERT_TRUE(ui::Click(ui::Find(icon.get(), u"IconImage").get()));
  EXPECT_TRUE(raised.empty());  // no picture yet

  icon->SetImageUrl(CMVBSTR(u"http://cdn/mblogpic/a"));
  ui::Idle();
  // The pointer is parked away from the icon so that the next hover counts as an entry; clear then
  // drops whatever this move raised.
  ASSERT_TRUE(ui::Hover(window.get(), QPoint(200, 80)));
  raised.clear();
  ASSERT_TRUE(ui::Hover(ui::Find(icon.get(), u"IconImage").get()));
  ASSERT_TRUE(ui::Click(ui::Find(icon.get(), u"IconImage").get()));
  auto text = ui::Find(icon.get(), u"TextRichStaEx");
  const QPoint link = LinkPoint(icon.get());
  ASSERT_GE(link.x(), 0);
  ASSERT_TRUE(ui::Hover(text.get(), link));
  ASSERT_TRUE(ui::Click(text.get(), link));
  // Only the first two events and the last are pinned; the number between them may vary, hence a
  // lower bound.
  ASSERT_GE(raised.size(), 4u);
  EXPECT_EQ(raised[0].id, kIconEnter);
  EXPECT_EQ(raised[0].module, kIconModuleIcon);
  EXPECT_EQ(raised[0].record->Value(kIconImageUrl), u"http://cdn/mblogpic/a");
  EXPECT_EQ(raised[1].id, kIconClick);
  EXPECT_EQ(raised[1].module, kIconModuleIcon);
  EXPECT_EQ(raised.back().id, kIconClick);
  EXPECT_EQ(raised.back().module, kIconModuleLink);
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_picture_icon").isEmpty());

  icon->ShowLoading(TRUE);
  EXPECT_TRUE(ui::IsShown(ui::Find(icon.get(), u"IconLoading").get()));
  // Hiding the icon also empties its image URL.
  icon->SetHidden(TRUE);
  CMVBSTR url;
  icon->GetImageUrl(&url);
  EXPECT_EQ(url.Str(), u"");
}

TEST_F(IconCtrlsTest, TheVideoIconCarriesTheVideo) {
  auto icon = Make<ISkribVideoIconCtrl>(CLSID_SkribVideoIconCtrl, 40);
  icon->SetMiniPicUrl(CMVBSTR(u"http://video.example/p.jpg"));
  icon->SetPlayUrl(CMVBSTR(u"http://video.example/player"));
  icon->SetRealUrl(CMVBSTR(u"http://video.example/v.mp4"));
  icon->SetTitle(CMVBSTR(u"clip"));
  window->ShowWindow(kShowNormal);
  ui::Idle();
  ASSERT_TRUE(ui::Click(ui::Find(icon.get(), u"IconImage").get()));
  ASSERT_FALSE(raised.empty());
  IMVData* r = raised.back().record.get();
  EXPECT_EQ(raised.back().id, kIconClick);
  EXPECT_EQ(r->Value(kIconVideoPlayUrl), u"http://video.example/player");
  EXPECT_EQ(r->Value(kIconVideoRealUrl), u"http://video.example/v.mp4");
  EXPECT_EQ(r->Value(kIconVideoTitle), u"clip");
  std::u16string link;
  ui::Find(icon.get(), u"TextRichStaEx").As<ILWRichStatic>()->GetText(&link);
  EXPECT_EQ(link, LoadPluginString(u"Skrib_Video_PlayVideo"));
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_video_icon").isEmpty());

  // A video the server gave no picture for still plays from its icon.
  auto bare = Make<ISkribVideoIconCtrl>(CLSID_SkribVideoIconCtrl, 70);
  bare->SetMiniPicUrl(CMVBSTR(u""));
  bare->SetPlayUrl(CMVBSTR(u"http://video.example/player2"));
  ui::Idle();
  // Both icons report to the same relay, so the first icon's events are dropped before bare is
  // clicked.
  raised.clear();
  ASSERT_TRUE(ui::Click(ui::Find(bare.get(), u"IconImage").get()));
  ASSERT_FALSE(raised.empty());
  EXPECT_EQ(raised.back().id, kIconClick);
  EXPECT_EQ(raised.back().record->Value(kIconVideoPlayUrl), u"http://video.example/player2");

  icon->SetHidden(TRUE);
  CMVBSTR title, mini;
  icon->GetTitle(&title);
  icon->GetMiniPicUrl(&mini);
  EXPECT_EQ(title.Str(), u"clip");  // the title stays
  EXPECT_EQ(mini.Str(), u"");
}

}  // namespace
