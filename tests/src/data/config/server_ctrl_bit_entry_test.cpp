// The thumbnail switch follows control bit 173 through the host's announcements.

#include <gtest/gtest.h>

#include "core/api/settings.h"
#include "platform/services/control_bits.h"
#include "platform/services/skrib_extension_provider.h"
#include "support/test_world.h"

namespace {

// Checks the path from the host's control bits to the cThumbnailEnlable setting. SetBit makes the
// host announce a change, and the plug-in then copies the current thumbnail bit into the setting,
// whichever bit changed.
constexpr CLSID kEntryClsid = "A8C84F26-E7E4-4982-B52D-F9F31CA38B58"_guid;

TEST(ServerCtrlBitEntryTest, EveryAnnouncementCopiesTheThumbnailBit) {
  support::TestWorld world;
  ComPtr<IHostControlBits> bits = world.Service<IHostControlBits>();
  ASSERT_TRUE(bits);
  // Forced off first, so the TRUE below must come from the announcement for bit 400, which does
  // not touch bit 173.
  SKCommon::API::SetSettingBool(u"cThumbnailEnlable", FALSE);
  ASSERT_EQ(bits->SetBit(400, FALSE), S_OK);
  EXPECT_TRUE(SKCommon::API::GetSettingBool(u"cThumbnailEnlable", FALSE)) << "any change, bit 173 on";
  ASSERT_EQ(bits->SetBit(kCtrlBitThumbnails, FALSE), S_OK);
  EXPECT_FALSE(SKCommon::API::GetSettingBool(u"cThumbnailEnlable", TRUE));
}

TEST(ServerCtrlBitEntryTest, TheEntryHandsOutOneSink) {
  support::TestWorld world;
  ComPtr<ISkribExtensionItem> entry = world.Create<ISkribExtensionItem>(kEntryClsid);
  ASSERT_TRUE(entry);
  ComPtr<IMVServerCtrlBitEvt> a, b;
  ASSERT_EQ(entry->GetExtension(IMVServerCtrlBitEvt::kIid, kEntryClsid, 0, a.PutVoid()), S_OK);
  // Other ids and another number yield the same sink, so the arguments do not select it.
  ASSERT_EQ(entry->GetExtension(GUID_NULL, GUID_NULL, 7, b.PutVoid()), S_OK);
  EXPECT_EQ(a, b);
  EXPECT_EQ(entry->GetExtension(IMVServerCtrlBitEvt::kIid, kEntryClsid, 0, nullptr), E_INVALIDARG);
}

}  // namespace
