// What only the host opens, from its main panel's More menu: the person hall, the
// just-looking page and the form that hands the area service an area.

#include <gtest/gtest.h>

#include <functional>

#include "server/store/microblog_tables.h"
#include "src/ui/pages/pages_fixture.h"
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

}  // namespace
