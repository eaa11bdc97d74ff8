/*
 * Gathers the ids of the host interfaces into a set and compares its size with the list, so that
 * two equal ids make the test fail.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/services/control_bits.h"
#include "platform/services/data_report_evt.h"
#include "platform/services/extension_point.h"
#include "platform/services/host_value_service.h"
#include "platform/services/mv_core.h"
#include "platform/services/plugin_entry.h"
#include "platform/services/plugin_info.h"
#include "platform/services/setting_store.h"
#include "platform/services/skrib_extension_provider.h"
#include "platform/services/skrib_singleton_service.h"
#include "platform/services/user_config_store.h"
#include "platform/services/user_data_service.h"

namespace {

// A pasted id would route one interface's calls to another's table.
TEST(HostInterfaces, EveryIdIsDistinct) {
  // Only interfaces listed here are compared, so a new one needs its own row, and its header
  // included above, before a clash can be noticed.
  const GUID ids[] = {IMVCore::kIid,
                      IPluginInfo::kIid,
                      IPluginEntry::kIid,
                      ISkribService::kIid,
                      ISkribSingletonService::kIid,
                      IHostExtensionEntry::kIid,
                      IHostExtensionMatch::kIid,
                      IHostExtensionPoint::kIid,
                      IHostExtensionNotify::kIid,
                      ISkribSettings::kIid,
                      ISkribSettingStore::kIid,
                      IUserDataSection::kIid,
                      IUserDataService::kIid,
                      IUserConfigSection::kIid,
                      IUserConfigStore::kIid,
                      IHostValueService::kIid,
                      IHostControlBits::kIid,
                      IMVServerCtrlBitEvt::kIid};
  // The set keeps equal ids once: a single duplicate among the 18 rows would leave 17. A failure
  // therefore gives the count but not the pair, which has to be looked up in the list.
  std::set<GUID> seen(std::begin(ids), std::end(ids));
  EXPECT_EQ(seen.size(), std::size(ids));
}

}  // namespace
