#pragma once
// A host with its server configuration files, and a listener that notes what it hears.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/config/api/csc_configure_mgr.h"
#include "platform/com/object.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/server_config_service.h"
#include "support/callback_log.h"
#include "support/test_world.h"

namespace config_test {

using CHeard = support::CCallbackLog;

class ConfigTest : public ::testing::Test {
 protected:
  /// The host's new version of file `id`, announced to the plug-in.
  void Replace(DWORD id, std::string_view xml) {
    ComPtr<IHostServerConfigService> files = world.Service<IHostServerConfigService>();
    ASSERT_TRUE(files);
    ASSERT_EQ(files->ReplaceContent(kServerConfigCommon, id, reinterpret_cast<const BYTE*>(xml.data()),
                                    static_cast<DWORD>(xml.size())),
              S_OK);
  }

  /// How often `line` is in the log so far.
  int LogCount(std::string_view line) const {
    std::string text = world.LogText();
    int n = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  }

  mutable support::TestWorld world;
};

inline std::u16string Str(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

}  // namespace config_test
