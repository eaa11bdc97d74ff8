/*
 * Checks that RemoveInvalidPathChars drops nine characters wherever they stand and keeps
 * everything else, including spaces, dots, percent signs and Chinese text.
 */
#include "core/api/path_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PathText, RemovesExactlyTheNineCharacters) {
  EXPECT_EQ(RemoveInvalidPathChars(u"a:b/c\\d<e>f*g?h|i\"j"), u"abcdefghij");
  EXPECT_EQ(RemoveInvalidPathChars(u"http://p.x.com/a b%20c.jpg?s=1"), u"httpp.x.coma b%20c.jpgs=1");
  EXPECT_EQ(RemoveInvalidPathChars(u"图片 Ab.Cd"), u"图片 Ab.Cd");
  EXPECT_EQ(RemoveInvalidPathChars(u""), u"");
}

}  // namespace
