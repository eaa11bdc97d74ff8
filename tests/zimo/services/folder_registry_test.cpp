// The host registers the folder of the picture cache when the picture service
// starts: it asks the service for its folder callback and runs it.

#include <gtest/gtest.h>

#include <filesystem>

#include "media/api/image_mgr.h"
#include "support/test_world.h"
#include "zimo/core/host_core.h"
#include "zimo/services/folder_registry.h"

namespace {

TEST(FolderRegistry, ThePictureServiceRegistersItsCacheFolderOnceWhenItStarts) {
  support::TestWorld world;
  zimo::CHostCore& core = *world.host().core();
  EXPECT_TRUE(zimo::RegisteredFolders(core).empty());

  ASSERT_TRUE(world.Service<ISkribImageMgr>());
  ASSERT_TRUE(world.Service<ISkribImageMgr>());
  const auto folders = zimo::RegisteredFolders(core);
  ASSERT_EQ(folders.size(), 1u);
  const std::filesystem::path folder(folders[0]);
  EXPECT_EQ(folder.filename(), "Skrib");
  EXPECT_EQ(folder.parent_path().filename(), "Image");
  // A plain file-system path inside the profile, not a host path with a root name.
  const std::string text = folder.string();
  EXPECT_EQ(text.find(':'), std::string::npos) << text;
  EXPECT_EQ(text.rfind(world.profile().string(), 0), 0u) << text;
}

}  // namespace
