#include "server/transport/sub_header.h"

#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"

namespace server {

namespace {

constexpr int kRequestReservedBytes = 4;
constexpr int kReplyReservedBytes = 7;
constexpr int kSceneReservedBytes = 6;
constexpr uint8_t kExtFlagScene = 10;
constexpr uint16_t kSceneBlockFollowing = kSceneBlockBytes - 2;
constexpr uint8_t kSceneFieldType = 0x10;
constexpr uint8_t kSceneValueBytes = 0x10;

// A request whose flag says "scene" may still have been coded without a block (the scene's field type was not the
// one that carries it), so the block is taken only when its own head is there.
bool SceneBlockFollows(const ByteReader& in) {
  const QByteArrayView rest = in.Peek(kSceneBlockBytes);
  return !rest.empty() && static_cast<uint8_t>(rest[0]) == (kSceneBlockFollowing >> 8) &&
         static_cast<uint8_t>(rest[1]) == (kSceneBlockFollowing & 0xFF) &&
         static_cast<uint8_t>(rest[2]) == kSceneFieldType && static_cast<uint8_t>(rest[3]) == kSceneValueBytes;
}

}  // namespace

bool ReadSubHeader(ByteReader& in, SubHeader& out) {
  SubHeader header;
  in.ReadU16(header.sub_command);
  in.ReadU16(header.version);
  in.ReadU8(header.from);
  in.ReadU8(header.head_ext);
  in.ReadU8(header.fetch_id);
  in.Skip(kRequestReservedBytes);
  in.ReadU8(header.ext_flag);
  if (in.failed()) return false;
  if (header.ext_flag == kExtFlagScene) {
    if (SceneBlockFollows(in)) {
      SceneBlock scene;
      uint16_t following = 0;
      uint8_t value_bytes = 0;
      in.ReadU16(following);
      in.ReadU8(scene.field_type);
      in.ReadU8(value_bytes);
      in.ReadU32(scene.pub_from);
      in.ReadU16(scene.luer_id);
      in.ReadU32(scene.fake_app_id);
      in.Skip(kSceneReservedBytes);
      header.scene = scene;
    }
  }
  out = header;
  return !in.failed();
}

void WriteReplyHeader(ByteWriter& out, const SubHeader& request) {
  out.WriteU16(request.sub_command);
  out.WriteU16(request.version);
  out.WriteU8(request.from);
  out.WriteZeros(kReplyReservedBytes);
}

}  // namespace server
