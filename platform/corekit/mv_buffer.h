#pragma once
// A byte buffer value. Bytes that sizing adds are zeros, so that reserved
// fields go out as zeros.

#include <string>
#include <vector>

#include "platform/com/types.h"

using MVBuffer = std::vector<BYTE>;

class CMVBuffer {
 public:
  CMVBuffer() = default;
  /// `size` zero bytes.
  explicit CMVBuffer(std::size_t size) : bytes_(size, 0) {}
  CMVBuffer(const BYTE* data, std::size_t size) : bytes_(data, data + size) {}
  CMVBuffer(MVBuffer bytes) : bytes_(std::move(bytes)) {}

  /// Sizes the buffer to `size` bytes; kept bytes stay, added ones are zero.
  HRESULT Alloc(std::size_t size) {
    bytes_.resize(size, 0);
    return S_OK;
  }
  HRESULT Resize(std::size_t size) { return Alloc(size); }
  void Append(const BYTE* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
  /// Empties the buffer; returns 0, the bytes left.
  ULONG Release() {
    MVBuffer().swap(bytes_);
    return 0;
  }

  bool IsEmpty() const { return bytes_.empty(); }
  BYTE* GetData() { return bytes_.empty() ? nullptr : bytes_.data(); }
  const BYTE* GetData() const { return bytes_.empty() ? nullptr : bytes_.data(); }
  std::size_t GetLength() const { return bytes_.size(); }
  /// A narrow string of exactly the buffer's bytes.
  std::string ToStringA() const { return std::string(bytes_.begin(), bytes_.end()); }

  MVBuffer& bytes() { return bytes_; }
  const MVBuffer& bytes() const { return bytes_; }
  operator const MVBuffer&() const { return bytes_; }
  friend bool operator==(const CMVBuffer&, const CMVBuffer&) = default;

 private:
  MVBuffer bytes_;
};

namespace Util::Data {

/// A buffer of `size` zero bytes.
inline MVBuffer CreateMVBuffer(std::size_t size) { return MVBuffer(size, 0); }

}  // namespace Util::Data
