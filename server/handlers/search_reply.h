#pragma once
// The reply forms the searches share, written after the result 0:
//
//   a page of results  u32 total, the position text "0", u32 page, u8 1 (more pages follow) or 2 (the last),
//                      the reserved bytes, u16 count, the u32 uins or u64 ids,
//                      u16 count of extension items, each u16 id and its text after a two-byte length
//   a list of prompts  the position text "0", the reserved bytes, u16 count, the texts after a one-byte length

#include <QString>

#include <cstdint>
#include <vector>

namespace server {

class ByteWriter;

/// Reserved bytes after the head of a search reply.
inline constexpr qsizetype kSearchReplyReserveBytes = 16;

void WriteResultPage(ByteWriter& reply, int64_t total, uint32_t page, uint32_t per_page,
                     const std::vector<uint32_t>& uins);
void WriteResultPage(ByteWriter& reply, int64_t total, uint32_t page, uint32_t per_page,
                     const std::vector<uint64_t>& ids);
/// The extension items that end a page: the keyword as the search split it, or none when `words` is empty.
void WriteParticiple(ByteWriter& reply, const QString& words);
void WritePrompts(ByteWriter& reply, const std::vector<QString>& prompts);

}  // namespace server
