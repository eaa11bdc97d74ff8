#pragma once
// The header at the start of every command body: which sub-command and version, where the request comes from, and
// the optional scene block. Replies start with a shorter header of their own.

#include <cstdint>
#include <optional>

#include "server/export.h"

namespace server {

class ByteReader;
class ByteWriter;

struct SceneBlock {
  uint8_t field_type = 0;
  uint32_t pub_from = 0;
  uint16_t luer_id = 0;
  uint32_t fake_app_id = 0;
};

struct SubHeader {
  uint16_t sub_command = 0;
  uint16_t version = 0;
  uint8_t from = 0;
  // Two bytes each codec names its own way: most sub-commands carry their header extension and fetch id here, the
  // message requests (ids, contents, publishing, deleting, collecting) their server reserve and id-query status.
  uint8_t head_ext = 0;
  uint8_t fetch_id = 0;
  uint8_t server_reserve() const { return head_ext; }
  uint8_t query_id_status() const { return fetch_id; }
  uint8_t ext_flag = 0;
  std::optional<SceneBlock> scene;
};

inline constexpr int kRequestHeaderBytes = 12;
inline constexpr int kSceneBlockBytes = 20;
inline constexpr int kReplyHeaderBytes = 12;

/// Reads the request header and, when the extension flag announces one and its own head matches, the scene block.
/// False when the body is shorter than the header.
SERVER_EXPORT bool ReadSubHeader(ByteReader& in, SubHeader& out);

/// The reply header that answers `request`: its sub-command, version and origin, then seven zero bytes.
SERVER_EXPORT void WriteReplyHeader(ByteWriter& out, const SubHeader& request);

}  // namespace server
