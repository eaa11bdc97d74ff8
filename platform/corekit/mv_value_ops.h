#pragma once
// Inside the record library: comparing, copying and saving single values, shared
// by records, arrays and the message pack.

#include <cstddef>
#include <cstdint>

#include "platform/corekit/mv_data.h"

namespace mv::detail {

/// Nesting deeper than this is refused, so that a record placed inside itself
/// (or a hostile saved form) cannot exhaust the stack.
inline constexpr int kMaxDepth = 64;

/// True for the value types that a record or array can hold.
inline bool IsStorableType(MV_DATA_TYPE type) {
  constexpr auto bit = [](MV_DATA_TYPE t) { return std::uint32_t{1} << t; };
  constexpr std::uint32_t kStorable = bit(MVT_BOOL) | bit(MVT_BYTE) | bit(MVT_CHAR) | bit(MVT_WORD) | bit(MVT_SHORT) |
                                      bit(MVT_DWORD) | bit(MVT_INT) | bit(MVT_INT64) | bit(MVT_UINT64) |
                                      bit(MVT_STRING) | bit(MVT_BUFFER) | bit(MVT_DATA) | bit(MVT_ARRAY) |
                                      bit(MVT_UNKNOWN);
  return type < 32 && ((kStorable >> type) & 1) != 0;
}
/// True for the value types held as an object: nested records, arrays and interfaces.
inline bool IsObjectType(MV_DATA_TYPE type) { return type == MVT_DATA || type == MVT_ARRAY || type == MVT_UNKNOWN; }
/// Counts the nesting of comparisons and copies on this thread, which pass
/// through the interfaces of nested objects.
class DepthGuard {
 public:
  DepthGuard() : ok_(++Depth() <= kMaxDepth) {}
  ~DepthGuard() { --Depth(); }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool ok() const { return ok_; }

 private:
  static int& Depth() {
    thread_local int depth = 0;
    return depth;
  }
  bool ok_;
};

/// Value equality: nested records and arrays by content, interfaces by identity.
bool ValuesEqual(const MVValue& a, const MVValue& b);
/// A copy with nested records and arrays copied too; false when nested too deep.
bool CloneValue(const MVValue& in, MVValue* out);
/// A copy that shares no storage with `in`: texts and bytes copied, nested records, arrays and
/// message packs copied the same way, other interfaces shared; false when nested too deep.
bool OwnedValue(const MVValue& in, MVValue* out);
/// Logs (in debug builds) a read of `key` as `want` that found `have`.
void ReportTypeMismatch(std::u16string_view key, MV_DATA_TYPE want, MV_DATA_TYPE have);

/// Big-endian writer of the saved form.
class Writer {
 public:
  explicit Writer(MVBuffer* out) : out_(out) {}
  void U8(BYTE v) { out_->push_back(v); }
  void U16(WORD v) { Uint(v, 2); }
  void U32(DWORD v) { Uint(v, 4); }
  void U64(UINT64 v) { Uint(v, 8); }
  void Text(std::u16string_view s);
  void Bytes(const BYTE* p, std::size_t n);
  /// Patches a count written earlier at `at`.
  void PatchU32(std::size_t at, DWORD v);
  std::size_t Size() const { return out_->size(); }

 private:
  void Uint(UINT64 v, int bytes);
  MVBuffer* out_;
};

/// Bounded reader: every read fails, without effect, past the end.
class Reader {
 public:
  Reader(const BYTE* p, std::size_t n) : p_(p), n_(n) {}
  bool U8(BYTE* v);
  bool U16(WORD* v);
  bool U32(DWORD* v);
  bool U64(UINT64* v);
  bool Text(std::u16string* s);
  bool Text(MVText* s);
  bool Bytes(std::size_t n, MVBuffer* out);
  bool Bytes(std::size_t n, MVBytes* out);
  std::size_t Left() const { return n_ - pos_; }
  bool AtEnd() const { return pos_ == n_; }

 private:
  bool Uint(int bytes, UINT64* v);
  const BYTE* p_;
  std::size_t n_;
  std::size_t pos_ = 0;
};

/// The four-byte head of each saved kind: two letters, the kind, the version.
inline constexpr BYTE kFormatVersion = 1;
enum class SavedKind : BYTE { kRecord = 'D', kArray = 'A', kMsgPack = 'P' };
void WriteHead(Writer& w, SavedKind kind);
bool ReadHead(Reader& r, SavedKind kind);

/// Fields of a record body: count, then key, type and value for each. Interface
/// values are left out. False when nested too deep.
bool WriteRecordBody(Writer& w, IMVDataRead* rec, int depth);
bool WriteArrayBody(Writer& w, IMVArrayRead* arr, int depth);
/// Read into fresh containers; false for damaged input.
bool ReadRecordBody(Reader& r, IMVData* into, int depth);
bool ReadArrayBody(Reader& r, IMVArray* into, int depth);

}  // namespace mv::detail
