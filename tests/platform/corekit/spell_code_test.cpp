// Spell codes of Chinese names and the fuzzy name search.

#include <gtest/gtest.h>

#include "platform/corekit/convert.h"
#include "platform/corekit/spell_code.h"

namespace {

// MakeSpellCode is given GBK bytes, so the UTF-16 name is converted first.
std::string Code(std::u16string_view name, int mode) {
  return Util::Py::MakeSpellCode(Util::Convert::UnicodeToGBK(name), mode);
}

TEST(SpellCode, HanNamesBecomeTheirSyllablesOrInitialsAndLatinStays) {
  EXPECT_EQ(Code(u"张三", Util::Py::kSpellFull), "zhangsan");
  EXPECT_EQ(Code(u"张三", Util::Py::kSpellInitials), "zs");
  // Latin letters are lowered and the space is dropped.
  EXPECT_EQ(Code(u"Ann 李", Util::Py::kSpellFull), "annli");
  EXPECT_EQ(Code(u"", Util::Py::kSpellFull), "");
}

TEST(ZimoSearch, FindsTheTextIgnoringCaseElseItsCharactersInOrder) {
  int position = -1, length = 0;
  // The unbroken match at 4 wins over the scattered B, O, B at 0, 5 and 6.
  ASSERT_TRUE(Util::ZimoSearch::Search(u"bob", u"Big BOB", &position, &length));
  EXPECT_EQ(position, 4);
  EXPECT_EQ(length, 3);
  // B is at 1 and G at 3, so the length is the span 3 - 1 + 1 = 3, not the two characters matched.
  ASSERT_TRUE(Util::ZimoSearch::Search(u"bg", u"xBiG", &position, &length));
  EXPECT_EQ(position, 1);
  EXPECT_EQ(length, 3);
  EXPECT_FALSE(Util::ZimoSearch::Search(u"gb", u"big", &position, &length));
  EXPECT_FALSE(Util::ZimoSearch::Search(u"", u"big", &position, &length));
}

}  // namespace
