// The servers push new configuration files and control bits to the host, and the
// plug-in follows them; a push that does not read changes nothing.

#include <QByteArray>

#include "config_fixture.h"
#include "core/api/settings.h"
#include "data/config/api/occupation_mgr.h"
#include "data/permission/api/permission_mgr.h"
#include "platform/services/control_bits.h"
#include "server/transport/skrib_server.h"
#include "zimo/services/host_pushes.h"

namespace config_test {
namespace {

// Drives the plug-in's configuration through the server's push channel: Connect brings the host's
// connection up, Push sends a hand-built body and settles the world, and the tests read the effect
// through the occupation dictionary, the control bits and the thumbnail setting. U32 and U16 build
// the big-endian fields of those bodies, so U16(245) gives the bytes 00 F5. Connect has to come
// before the first Push, which asserts that the server reports 1.
QByteArray U32(uint32_t v) { return QByteArray::fromHex(QByteArray::number(v, 16).rightJustified(8, '0')); }
QByteArray U16(uint16_t v) { return QByteArray::fromHex(QByteArray::number(v, 16).rightJustified(4, '0')); }

class ConfigPushTest : public ConfigTest {
 protected:
  // Pushes reach the host once its connection is up: one request brings it up.
  void Connect() {
    auto heard = com::Make<CHeard>();
    ASSERT_EQ(world.Service<ISkribPermissionMgr>()->FetchSelfPermission(4, heard.get(), nullptr), S_OK);
    ASSERT_TRUE(world.RunUntil([&] { return !heard->calls.empty(); }));
  }
  void Push(uint16_t command, const QByteArray& body) {
    ASSERT_EQ(world.server().commands().Push(0, command, body), 1);
    world.Settle();
  }
  // Drops the result code on purpose: the name is empty while the id is unknown, so RunUntil can
  // poll it.
  std::u16string Occupation(DWORD id) {
    CMVBSTR name;
    world.Service<ISkribOccupationMgr>()->QueryOccupationName(id, &name);
    return name.Str();
  }
};

TEST_F(ConfigPushTest, AConfigurationFileComesWithItsCategoryAndId) {
  Connect();
  Push(zimo::kPushServerConfig, U32(8) + U32(3) + R"(<c><Occupation id="1" name="Sailor"/></c>)");
  ASSERT_TRUE(world.RunUntil([&] { return Occupation(1) == u"Sailor"; }));
  // The id field is two bytes short here, and the next push has a whole head but XML cut off
  // inside a tag.
  Push(zimo::kPushServerConfig, U32(8) + QByteArray("\0\0", 2));
  Push(zimo::kPushServerConfig, U32(8) + U32(3) + "<c><Occupation");
  EXPECT_EQ(Occupation(1), u"Sailor");
}

TEST_F(ConfigPushTest, ControlBitsArePushedAllOrNothing) {
  Connect();
  ComPtr<IHostControlBits> bits = world.Service<IHostControlBits>();
  // A count of 2, then two entries of a 16-bit id and one value byte: thumbnails off, 245 on.
  Push(zimo::kPushControlBits, U16(2) + U16(kCtrlBitThumbnails) + QByteArray(1, 0) + U16(245) + QByteArray(1, 1));
  BOOL on = TRUE;
  ASSERT_TRUE(world.RunUntil([&] { return SUCCEEDED(bits->IsBitOn(245, &on)) && on; }));
  EXPECT_TRUE(SUCCEEDED(bits->IsBitOn(kCtrlBitThumbnails, &on)) && !on);
  // The default passed is TRUE, so FALSE can only come from the stored setting.
  EXPECT_FALSE(SKCommon::API::GetSettingBool(u"cThumbnailEnlable", TRUE));

  // The count says 2 but one entry follows; that entry is readable, yet must not be applied.
  Push(zimo::kPushControlBits, U16(2) + U16(kCtrlBitThumbnails) + QByteArray(1, 1));
  EXPECT_TRUE(SUCCEEDED(bits->IsBitOn(kCtrlBitThumbnails, &on)) && !on) << "a count that lies drops the push";
}

}  // namespace
}  // namespace config_test
