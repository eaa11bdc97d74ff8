// Every public header of the framework's kinds compiles on its own and the ids hold.
#include <gtest/gtest.h>

#include "platform/lw/api/animation.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/clipboard.h"
#include "platform/lw/api/file_dialog.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/skin.h"

namespace {

TEST(LwSkinApi, ResolvesThemesAndStylesOfTheShippedSkin) {
  std::u16string file;
  // The leading backslash and the letter case differ from the sysres:Common\Close.png that layouts
  // write, yet the same picture must be found.
  EXPECT_TRUE(Util::LW::ResolveSkinFile(u"sysres:\\COMMON\\close.png", &file));
  EXPECT_FALSE(Util::LW::ResolveSkinFile(u"sysres:Common\\NoSuch.png", &file));
  COLORREF accent = 0;
  EXPECT_TRUE(Util::LW::GetThemeColor(u"@accent", &accent));
  // The top byte of a theme colour is its alpha, so the accent is fully opaque. Code that compares
  // it with plain RGB has to mask that byte off.
  EXPECT_EQ(accent >> 24, 0xFFu);
  EXPECT_FALSE(Util::LW::GetThemeColor(u"@noSuchColour", &accent));
  Util::LW::ThemeFont font;
  EXPECT_TRUE(Util::LW::GetThemeFont(u"title", &font));
  EXPECT_EQ(font.pixels, 16);
  EXPECT_TRUE(font.bold);
  EXPECT_FALSE(Util::LW::GetThemeFont(u"noSuchFont", &font));
  std::u16string value;
  EXPECT_TRUE(Util::LW::GetStyleAttribute(u"primarybutton", u"cursor", &value));  // from its base
  EXPECT_EQ(value, u"hand");
  // The class name is accepted in either case, so this fails because of the attribute and not
  // because of the style.
  EXPECT_FALSE(Util::LW::GetStyleAttribute(u"PrimaryButton", u"noSuchAttribute", &value));
}

TEST(LwKindIds, MatchTheirInterfaces) {
  // The ids are spelled out here so that a changed interface id fails the test.
  EXPECT_EQ(ILWRichStatic::kIid, "84C8769A-EEBB-4304-BC37-1420E5766AE9"_guid);
  EXPECT_EQ(ILWRichEdit::kIid, "51A12AC0-46F0-4CB9-A6CC-BB88A0153DBF"_guid);
  EXPECT_EQ(ILWMenu::kIid, "99191728-BEDC-4D94-ADB2-B530E6CA691B"_guid);
  EXPECT_EQ(ISkribMessageBoxEx::kIid, "975BC3E2-116A-4D54-B2FE-2D7AB3384AC8"_guid);
  EXPECT_EQ(ILWMoveAnimation::kIid, "87257417-7F10-4FDC-A940-F83A8AE00CB5"_guid);
  // A derived interface must also answer to the id of the one it extends, or a query for the base
  // would fail on such an object.
  EXPECT_TRUE(com::MatchesChain<ILWRichEdit>(ILWEdit::kIid));
  EXPECT_TRUE(com::MatchesChain<ILWMenu>(ILWWindow::kIid));
}

}  // namespace
