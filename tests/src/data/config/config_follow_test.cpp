// What the host's new versions of files 1, 3 and 6 change: the upload addresses,
// the occupations and the message sources follow a good version and ignore a
// broken one.

#include <functional>

#include "server/transport/skrib_server.h"

#include "config_fixture.h"
#include "data/config/api/common_csc_mgr.h"
#include "data/config/api/msg_source_mgr.h"
#include "data/config/api/occupation_mgr.h"
#include "platform/corekit/convert.h"

namespace config_test {
namespace {

struct Follow {
  const char* what;
  DWORD file;
  const char* new_version;
  // What the plug-in answers now, read through its service.
  std::function<std::u16string(support::TestWorld&)> read;
  std::u16string before, after;  // before: the host's first version; "@FILES@" is its file server
};

std::u16string UploadUrl(support::TestWorld& world) {
  CMVBSTR url;
  world.Service<ISkribCommonCSCMgr>()->GetImageUploadURL(&url);
  return url.Str();
}

std::u16string Occupation7(support::TestWorld& world) {
  CMVBSTR name;
  world.Service<ISkribOccupationMgr>()->QueryOccupationName(7, &name);
  return name.Str();
}

std::u16string Source3(support::TestWorld& world) {
  CMVBSTR text;
  world.Service<ISkribMsgSourceMgr>()->QueryMainSourceText(3, &text);
  return text.Str();
}

class ConfigFollowTest : public ConfigTest, public ::testing::WithParamInterface<Follow> {};

TEST_P(ConfigFollowTest, AGoodVersionIsFollowedAndABrokenOneIgnored) {
  const Follow& f = GetParam();
  std::u16string before = f.before;
  if (auto at = before.find(u"@FILES@"); at != std::u16string::npos) {
    before.replace(at, 7, Util::Convert::Utf8ToWS("http://127.0.0.1:" + std::to_string(world.server().http_port())));
  }
  EXPECT_EQ(f.read(world), before);
  Replace(f.file, f.new_version);
  EXPECT_EQ(f.read(world), f.after);
  Replace(f.file, "<cfg><broken></cfg>");
  EXPECT_EQ(f.read(world), f.after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigFollowTest,
    ::testing::Values(Follow{"upload", 1,
                             R"(<c><ImageUploadURL><Image type="HeadIcon" url="http://h/head"/>)"
                             R"(<Image type="Image" url="http://h/pic"/><Image type="Image" url="http://h/second"/>)"
                             R"(</ImageUploadURL></c>)",
                             UploadUrl, u"@FILES@/mblogpic/upload", u"http://h/pic"},
                      Follow{"occupations", 3, R"(<c><Occupation id="7" name="Astronaut"/></c>)", Occupation7, u"Other",
                             u"Astronaut"},
                      Follow{"sources", 6,
                             R"(<c><MainMsgSource><ClientType id="3" type="1" value="Tablet"/></MainMsgSource>)"
                             R"(<MinMsgSource><ClientType id="1" type="1" value="x"/></MinMsgSource></c>)",
                             Source3, u"Phone", u"Tablet"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace config_test
