/*
 * Checks which skin reference each size value gives, and that the picture behind the reference
 * exists in the built skin folder.
 */
#include "core/heads/api/default_head.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "src/core/fake_core.h"
#include "support/test_world.h"

namespace {

// The skin file behind a plug-in reference such as "Skribres:\Skrib\head\x.png".
std::filesystem::path SkinFile(std::u16string reference) {
  std::u16string path = reference.substr(reference.find(u':') + 1);
  for (char16_t& c : path) c = c == u'\\' ? u'/' : c;
  // The path now reads "/Skrib/head/head20x20.png". Its leading slash has to go, because joining
  // an absolute path would discard the skin folder in front of it.
  return support::BuildBin() / "skin" / std::filesystem::path(path).relative_path();
}

TEST(DefaultHead, EachSizeHasItsRenderedPicture) {
  skrib_test::CoreScope scope;
  struct {
    BYTE size;
    std::u16string want;
  } cases[] = {
      {1, u"Skribres:\\Skrib\\head\\head20x20.png"},    {2, u"Skribres:\\Skrib\\head\\head40x40.png"},
      {8, u"Skribres:\\Skrib\\head\\head100x100.png"},  {16, u"Skribres:\\Skrib\\head\\head100x100.png"},
      {32, u"Skribres:\\Skrib\\head\\head180x180.png"}, {4, u"Skribres:\\Skrib\\DefaultHeadImage.gft"},
      {0, u"Skribres:\\Skrib\\DefaultHeadImage.gft"},
  };
  // 8 and 16 share the 100x100 picture, while 4 and 0 get the general image.
  for (const auto& c : cases) {
    CMVStringW reference = SKCommon::API::GetDefaultHeadImage(c.size);
    EXPECT_EQ(reference, c.want) << int(c.size);
    EXPECT_TRUE(std::filesystem::exists(SkinFile(reference))) << int(c.size);
  }
}

}  // namespace
