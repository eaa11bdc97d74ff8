// The topic item of a topic search, made by its class id as a host makes it.

#include "ui/search/api/search_topic_item.h"

#include <gtest/gtest.h>

#include "core/api/core.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "support/test_world.h"
#include "support/ui/app.h"

namespace {

// Making the item by class id covers the path on which a caller knows just the id and the
// interface.
TEST(SearchTopicItem, AHostMakesItByItsClassIdWithItsThreeLines) {
  ui::EnsureApp();
  support::TestWorld world;
  auto list = Util::LW::Create<ILWPanel>();
  auto item = Util::Core::CreateObject<ISkribSearchTopicItemCtrl>(CLSID_SearchTopicItemCtrl);
  ASSERT_TRUE(item);
  ASSERT_EQ(item->OnCreate(list.get(), nullptr), S_OK);
  // The lines are looked up by name and interface below the item's own frame, so renaming one or
  // changing its control type fails here. The name must be a rich static, the other two plain
  // ones.
  ILWFrame* frame = lw::GetSelfFrame(item.get());
  ComPtr<ILWRichStatic> name;
  ComPtr<ILWStatic> properties, collect;
  EXPECT_TRUE(lw::FindChildAs(frame, u"TopicNameStaEx", &name));
  EXPECT_TRUE(lw::FindChildAs(frame, u"TopicPropertiesSta", &properties));
  EXPECT_TRUE(lw::FindChildAs(frame, u"CollectSta", &collect));
  EXPECT_TRUE(QueryAs<ILWControl>(item.get()));
  EXPECT_EQ(item->Destroy(), S_OK);
}

}  // namespace
