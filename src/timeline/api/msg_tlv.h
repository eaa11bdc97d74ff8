#pragma once
// A message on the wire: a list of TLVs (16-bit type, 16-bit length, value), every
// number big-endian, texts UTF-8. Publish bodies are written from a request record
// in a fixed order; content replies are read into a message record one TLV at a time.

#include <vector>

#include "core/api/export.h"
#include "platform/corekit/mv_data.h"

namespace MsgTlv {

enum Type : WORD {
  kTlvHead = 1,         // id, time, sender, status, type, content type, origin, access level
  kTlvPublishHead = 2,  // type, content type, origin, access level
  kTlvOwnHead = 3,      // as kHead without the sender: the user's own message
  kTlvRelation = 10,    // root and parent ids with their senders
  kTlvSignature = 11,
  kTlvCounts = 15,  // rebroadcasts and comments
  kTlvPraises = 21,
  kTlvReads = 22,
  kTlvFromIp = 100,
  kTlvLocation = 101,
  kTlvSource = 102,
  kTlvText = 20001,
  kTlvTreeLevel = 20002,
  kTlvTransfers = 20003,
  kTlvPictures = 20005,
  kTlvVideos = 20007,
  kTlvMusic = 20008,
};

/// The complete TLVs (head and value) of a publish record, in wire order; a TLV
/// whose fields the record lacks is left out.
SKRIB_EXPORT std::vector<MVBuffer> WritePublishTlvs(IMVDataRead* record);

/// The message part of a publish body: "dwSeq" (32 bits), the TLV count (16 bits)
/// and the TLVs.
SKRIB_EXPORT MVBuffer PublishBody(IMVDataRead* record);

/// Adds the fields of one reply TLV to `target`. False only for a null target; an
/// unknown type changes nothing.
SKRIB_EXPORT bool ReadTlv(WORD type, const BYTE* value, std::size_t size, IMVData* target);

}  // namespace MsgTlv
