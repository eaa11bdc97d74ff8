/*
 * Puts text, bytes under a custom format and a file list on the clipboard in turn, reading each
 * back before the next replaces it. The order matters, because a failed read of the old kind is
 * what proves the replacement.
 */
#include "platform/lw/api/clipboard.h"

#include <gtest/gtest.h>

#include "support/ui/app.h"

namespace {

TEST(Clipboard, TextOwnFormatsAndFileListsReplaceEachOther) {
  ui::EnsureApp();
  ASSERT_TRUE(Util::Clipboard::SetText(u"中文 and text"));
  std::u16string text;
  ASSERT_TRUE(Util::Clipboard::GetText(&text));
  EXPECT_EQ(text, u"中文 and text");

  const std::vector<BYTE> bytes{0, 1, 2, 255};
  ASSERT_TRUE(Util::Clipboard::SetData("application/x-test-msg", bytes));
  EXPECT_TRUE(Util::Clipboard::HasFormat("application/x-test-msg"));
  EXPECT_FALSE(Util::Clipboard::GetText(&text));  // the new content replaced the text
  std::vector<BYTE> back;
  ASSERT_TRUE(Util::Clipboard::GetData("application/x-test-msg", &back));
  EXPECT_EQ(back, bytes);
  EXPECT_FALSE(Util::Clipboard::GetData("application/x-other", &back));

  // The space in the first path checks that a name is neither split nor left escaped.
  ASSERT_TRUE(Util::Clipboard::SetFiles({u"/tmp/a b.png", u"/tmp/c.jpg"}));
  std::vector<std::u16string> files;
  ASSERT_TRUE(Util::Clipboard::GetFiles(&files));
  EXPECT_EQ(files, (std::vector<std::u16string>{u"/tmp/a b.png", u"/tmp/c.jpg"}));
  Util::Clipboard::Clear();
  EXPECT_FALSE(Util::Clipboard::GetFiles(&files));
  // A format without a name is refused.
  EXPECT_FALSE(Util::Clipboard::SetData("", bytes));
}

}  // namespace
