// What a number typed into a list's page-number box asks for.

#include "ui/base/api/page_number_box.h"

#include <gtest/gtest.h>

namespace {

// Each row checks both results of one ParseTypedPage call. The typed number counts from one and
// the index from zero, so "3" of 3 gives 2. Empty text and a total of 0 still count as understood,
// with index 0; "-1" and a number past 32 bits do not.
TEST(PageNumberBoxTest, ATypedNumberIsClampedToThePagesThereAre) {
  struct Case {
    const char16_t* text;
    DWORD total;
    DWORD index;
    bool understood;
  };
  const Case cases[] = {
      {u"2", 3, 1, true},   {u"999", 2, 1, true}, {u"3", 3, 2, true},
      {u"0", 3, 0, true},   {u"", 3, 0, true},    {u"abc", 3, 0, false},
      {u"-1", 3, 0, false}, {u"5", 0, 0, true},   {u"99999999999", 4, 0, false},
  };
  for (const Case& c : cases) {
    const TypedPage page = ParseTypedPage(c.text, c.total);
    EXPECT_EQ(page.index, c.index) << "\"" << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text))
                                   << "\" of " << c.total;
    EXPECT_EQ(page.understood, c.understood);
  }
}

}  // namespace
