#pragma once
// A packet of wire bytes: numbers, buffers and narrow strings appended at the
// end, read from a cursor that every read advances. A read that does not fit in
// what is left fails and changes nothing, neither the cursor nor the output.

#include <string>
#include <string_view>

#include "platform/corekit/export.h"
#include "platform/corekit/mv_data.h"

/// Byte order of a multi-byte number: as held in memory, or big-endian.
enum class PackOrder : BYTE { kMemory = 0, kNetwork = 1 };

class COREKIT_EXPORT CMVCommPack {
 public:
  CMVCommPack() = default;
  /// A packet to read `bytes` from.
  explicit CMVCommPack(MVBuffer bytes) : data_(std::move(bytes)) {}
  CMVCommPack(const BYTE* data, std::size_t size) : data_(data, data + size) {}
  /// A packet that reads `size` bytes which the caller keeps alive and unchanged
  /// while it reads, without copying them: the many small values of a reply. Writing
  /// to it, or asking for its data, copies them in first.
  static CMVCommPack View(const BYTE* data, std::size_t size);

  /// Replaces the content; the cursor goes back to the start.
  void SetInput(MVBuffer bytes);
  void Clear();

  // Writing, at the end.
  void AddByte(BYTE v) {
    Own();
    data_.push_back(v);
  }
  void AddWord(WORD v, PackOrder order = PackOrder::kNetwork) { AddNumber(v, 2, order); }
  void AddDWord(DWORD v, PackOrder order = PackOrder::kNetwork) { AddNumber(v, 4, order); }
  void AddUInt64(UINT64 v, PackOrder order = PackOrder::kNetwork) { AddNumber(v, 8, order); }
  /// The low `width` bytes (1, 2, 4 or 8) of `v`.
  void AddNumber(UINT64 v, std::size_t width, PackOrder order = PackOrder::kNetwork);
  void AddBuf(const BYTE* data, std::size_t size);
  void AddBuf(const MVBuffer& bytes) { AddBuf(bytes.data(), bytes.size()); }
  void AddZeros(std::size_t count) {
    Own();
    data_.insert(data_.end(), count, 0);
  }
  /// A narrow string after a one-byte length; FALSE (nothing written) above 255 bytes.
  BOOL AddStrALenByte(std::string_view text);
  /// A narrow string after a two-byte length; FALSE (nothing written) above 65535 bytes.
  BOOL AddStrALenWord(std::string_view text);
  /// Overwrites a two-byte number written earlier at `offset`, e.g. a count known only later.
  BOOL SetWordAt(std::size_t offset, WORD v, PackOrder order = PackOrder::kNetwork);

  // Reading, at the cursor.
  // Inline: a reply's records are filled from many small numbers.
  BOOL GetByte(BYTE* out) { return GetFixed(out, PackOrder::kNetwork); }
  BOOL GetWord(WORD* out, PackOrder order = PackOrder::kNetwork) { return GetFixed(out, order); }
  BOOL GetDWord(DWORD* out, PackOrder order = PackOrder::kNetwork) { return GetFixed(out, order); }
  BOOL GetUInt64(UINT64* out, PackOrder order = PackOrder::kNetwork) { return GetFixed(out, order); }
  BOOL GetNumber(UINT64* out, std::size_t width, PackOrder order = PackOrder::kNetwork);
  /// The next big-endian number of T's width (BYTE, WORD, DWORD or UINT64); 0 when it does not fit.
  template <class T>
  T Read() {
    T v{0};
    GetFixed(&v, PackOrder::kNetwork);
    return v;
  }
  BOOL GetBuf(BYTE* out, std::size_t size);
  /// `size` bytes into `*out` (replacing its content).
  BOOL GetBuf(MVBuffer* out, std::size_t size);
  /// Everything left, into `*out`; always succeeds.
  BOOL GetRest(MVBuffer* out);
  /// `size` bytes as a narrow string.
  BOOL GetStrA(std::string* out, std::size_t size);
  BOOL GetStrALenByte(std::string* out);
  BOOL GetStrALenWord(std::string* out);
  /// The same text left where it lies: valid while the packet's bytes stay as they are.
  BOOL GetStrALenWord(std::string_view* out);
  /// `size` bytes handed to `*inner` as its input, so that nested fields can be read from it.
  BOOL GetPack(CMVCommPack* inner, std::size_t size);
  BOOL Skip(std::size_t size);
  void SkipAll() { pos_ = Size(); }

  std::size_t Remaining() const { return Size() - pos_; }
  /// The `Remaining()` bytes at the cursor, in place: a view's bytes are not copied.
  const BYTE* Cursor() const { return Bytes() + pos_; }
  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return view_ ? view_size_ : data_.size(); }
  const MVBuffer& Data() const {
    Own();
    return data_;
  }
  /// Hands the bytes out and leaves the packet empty.
  MVBuffer TakeData();

 private:
  const BYTE* Bytes() const { return view_ ? view_ : data_.data(); }
  template <class T>
  BOOL GetFixed(T* out, PackOrder order) {
    if (Remaining() < sizeof(T)) return FALSE;
    const BYTE* at = Bytes() + pos_;
    UINT64 v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      v |= static_cast<UINT64>(at[i]) << (order == PackOrder::kNetwork ? (sizeof(T) - 1 - i) * 8 : i * 8);
    }
    pos_ += sizeof(T);
    *out = static_cast<T>(v);
    return TRUE;
  }
  /// A view takes a copy of the bytes it reads; the others have them already.
  void Own() const;

  mutable MVBuffer data_;
  mutable const BYTE* view_ = nullptr;
  std::size_t view_size_ = 0;
  std::size_t pos_ = 0;
};
