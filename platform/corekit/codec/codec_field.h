#pragma once
// Declared wire fields: a codec lists its body as a table, in wire order, and
// the codec base writes it from a record or reads it into one.
//
//   constexpr codec::Field kTweet[] = {
//       codec::Num(u"ddwTweetID", MVT_UINT64),
//       codec::Num(u"dwTime", MVT_DWORD),
//   };
//   constexpr codec::Field kReply[] = {
//       codec::Num(u"cStorageFlag", MVT_BYTE),
//       codec::Records(u"arrTweet", codec::Head::kWord, kTweet),
//   };
//
// The same table serves both directions where request and reply agree.

#include <span>

#include "platform/corekit/mv_data.h"

namespace codec {

/// Width of a length or count head before a string, buffer, array or block.
/// kNone: no head (an array then runs to the end of its packet).
enum class Head : BYTE { kNone = 0, kByte = 1, kWord = 2 };

enum class FieldKind : BYTE {
  kNumber,       // by `type`: BOOL, BYTE and CHAR 1 byte, WORD and SHORT 2, DWORD and INT 4, INT64 and UINT64 8;
                 // a `size` other than 0 is the wire width instead
  kString,       // `head`, then the text
  kFixedString,  // the text in exactly `size` bytes, padded with zeros
  kRestString,   // the text to the end of the packet
  kBuffer,       // `head`, then the bytes
  kFixedBuffer,  // exactly `size` bytes; a shorter buffer is padded with zeros
  kHeldBuffer,   // the record's bytes as they are (writing only)
  kRestBuffer,   // the bytes to the end of the packet
  kNumberArray,  // `head` count, then numbers of `type`
  kStringArray,  // `head` count, then strings, each after an `item_head`
  kLineArray,    // strings, each ended by 0x0A, to the end of the packet
  kRecordArray,  // `head` count, then records, each of `fields`
  kBlock,        // `head` byte length, then `fields` of the same record
  kZeros,        // `size` reserved bytes: zeros when written, skipped when read
  kConstant,     // `value` as a number of `type`: written as given, read and dropped
};

/// Line end of kLineArray strings.
inline constexpr BYTE kLineEnd = 0x0A;

struct Field {
  FieldKind kind = FieldKind::kZeros;
  const char16_t* key = u"";
  MV_DATA_TYPE type = MVT_NONE;
  Head head = Head::kNone;
  Head item_head = Head::kNone;
  DWORD size = 0;
  UINT64 value = 0;
  std::span<const Field> fields;
};

using Fields = std::span<const Field>;

constexpr Field Num(const char16_t* key, MV_DATA_TYPE type) {
  return {.kind = FieldKind::kNumber, .key = key, .type = type};
}
template <class T>
constexpr Field Num(const Key<T>& key) {
  return Num(key.name, MVTraits<T>::kType);
}
/// A BOOL of the record (a 32-bit INT) carried in one byte.
constexpr Field Flag(const char16_t* key) {
  return {.kind = FieldKind::kNumber, .key = key, .type = MVT_INT, .size = 1};
}
constexpr Field Str(const char16_t* key, Head head) { return {.kind = FieldKind::kString, .key = key, .head = head}; }
constexpr Field Str(const Key<std::u16string>& key, Head head) { return Str(key.name, head); }
constexpr Field StrFixed(const char16_t* key, DWORD size) {
  return {.kind = FieldKind::kFixedString, .key = key, .size = size};
}
constexpr Field StrRest(const char16_t* key) { return {.kind = FieldKind::kRestString, .key = key}; }
constexpr Field Buf(const char16_t* key, Head head) { return {.kind = FieldKind::kBuffer, .key = key, .head = head}; }
constexpr Field Buf(const Key<MVBuffer>& key, Head head) { return Buf(key.name, head); }
constexpr Field BufFixed(const char16_t* key, DWORD size) {
  return {.kind = FieldKind::kFixedBuffer, .key = key, .size = size};
}
constexpr Field BufHeld(const char16_t* key) { return {.kind = FieldKind::kHeldBuffer, .key = key}; }
constexpr Field BufRest(const char16_t* key) { return {.kind = FieldKind::kRestBuffer, .key = key}; }
constexpr Field Nums(const char16_t* key, Head count, MV_DATA_TYPE type) {
  return {.kind = FieldKind::kNumberArray, .key = key, .type = type, .head = count};
}
constexpr Field Strs(const char16_t* key, Head count, Head item_head) {
  return {.kind = FieldKind::kStringArray, .key = key, .head = count, .item_head = item_head};
}
constexpr Field Lines(const char16_t* key) { return {.kind = FieldKind::kLineArray, .key = key}; }
constexpr Field Records(const char16_t* key, Head count, Fields fields) {
  return {.kind = FieldKind::kRecordArray, .key = key, .head = count, .fields = fields};
}
constexpr Field Block(Head length, Fields fields) {
  return {.kind = FieldKind::kBlock, .head = length, .fields = fields};
}
constexpr Field Zeros(DWORD size) { return {.kind = FieldKind::kZeros, .size = size}; }
constexpr Field Const(MV_DATA_TYPE type, UINT64 value) {
  return {.kind = FieldKind::kConstant, .type = type, .value = value};
}

/// Shorthands of the tables that name their keys by text: numbers by wire width, and texts with a one-byte
/// (Short) or two-byte (Long) length.
constexpr Field U8(const char16_t* key) { return Num(key, MVT_BYTE); }
constexpr Field U16(const char16_t* key) { return Num(key, MVT_WORD); }
constexpr Field U32(const char16_t* key) { return Num(key, MVT_DWORD); }
constexpr Field U64(const char16_t* key) { return Num(key, MVT_UINT64); }
constexpr Field Short(const char16_t* key) { return Str(key, Head::kByte); }
constexpr Field Long(const char16_t* key) { return Str(key, Head::kWord); }

/// Bytes of a head; the largest count or length it can carry.
constexpr std::size_t HeadWidth(Head h) { return static_cast<std::size_t>(h); }
constexpr std::size_t HeadMax(Head h) { return h == Head::kByte ? 0xFF : h == Head::kWord ? 0xFFFF : 0; }

}  // namespace codec
