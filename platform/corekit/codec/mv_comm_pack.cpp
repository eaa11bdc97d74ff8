#include "platform/corekit/codec/mv_comm_pack.h"

#include <cstring>

CMVCommPack CMVCommPack::View(const BYTE* data, std::size_t size) {
  CMVCommPack view;
  if (size == 0) return view;
  view.view_ = data;
  view.view_size_ = size;
  return view;
}

void CMVCommPack::Own() const {
  if (!view_) return;
  data_.assign(view_, view_ + view_size_);
  view_ = nullptr;
}

void CMVCommPack::SetInput(MVBuffer bytes) {
  data_ = std::move(bytes);
  view_ = nullptr;
  pos_ = 0;
}

void CMVCommPack::Clear() {
  data_.clear();
  view_ = nullptr;
  pos_ = 0;
}

MVBuffer CMVCommPack::TakeData() {
  Own();
  MVBuffer out = std::move(data_);
  Clear();
  return out;
}

void CMVCommPack::AddNumber(UINT64 v, std::size_t width, PackOrder order) {
  Own();
  for (std::size_t i = 0; i < width; ++i) {
    // Memory order on the machines we build for is little-endian.
    std::size_t shift = order == PackOrder::kNetwork ? (width - 1 - i) * 8 : i * 8;
    data_.push_back(static_cast<BYTE>(v >> shift));
  }
}

void CMVCommPack::AddBuf(const BYTE* data, std::size_t size) {
  Own();
  if (size > 0) data_.insert(data_.end(), data, data + size);
}

BOOL CMVCommPack::AddStrALenByte(std::string_view text) {
  if (text.size() > 0xFF) return FALSE;
  AddByte(static_cast<BYTE>(text.size()));
  AddBuf(reinterpret_cast<const BYTE*>(text.data()), text.size());
  return TRUE;
}

BOOL CMVCommPack::AddStrALenWord(std::string_view text) {
  if (text.size() > 0xFFFF) return FALSE;
  AddWord(static_cast<WORD>(text.size()));
  AddBuf(reinterpret_cast<const BYTE*>(text.data()), text.size());
  return TRUE;
}

BOOL CMVCommPack::SetWordAt(std::size_t offset, WORD v, PackOrder order) {
  Own();
  if (offset > data_.size() || data_.size() - offset < 2) return FALSE;
  BYTE hi = static_cast<BYTE>(v >> 8), lo = static_cast<BYTE>(v);
  data_[offset] = order == PackOrder::kNetwork ? hi : lo;
  data_[offset + 1] = order == PackOrder::kNetwork ? lo : hi;
  return TRUE;
}

BOOL CMVCommPack::GetNumber(UINT64* out, std::size_t width, PackOrder order) {
  if (Remaining() < width) return FALSE;
  UINT64 v = 0;
  for (std::size_t i = 0; i < width; ++i) {
    std::size_t shift = order == PackOrder::kNetwork ? (width - 1 - i) * 8 : i * 8;
    v |= static_cast<UINT64>(Bytes()[pos_ + i]) << shift;
  }
  pos_ += width;
  *out = v;
  return TRUE;
}

BOOL CMVCommPack::GetBuf(BYTE* out, std::size_t size) {
  if (Remaining() < size) return FALSE;
  if (size > 0) std::memcpy(out, Bytes() + pos_, size);
  pos_ += size;
  return TRUE;
}

BOOL CMVCommPack::GetBuf(MVBuffer* out, std::size_t size) {
  if (Remaining() < size) return FALSE;
  out->assign(Bytes() + pos_, Bytes() + pos_ + size);
  pos_ += size;
  return TRUE;
}

BOOL CMVCommPack::GetRest(MVBuffer* out) { return GetBuf(out, Remaining()); }

BOOL CMVCommPack::GetStrA(std::string* out, std::size_t size) {
  if (Remaining() < size) return FALSE;
  out->assign(reinterpret_cast<const char*>(Bytes() + pos_), size);
  pos_ += size;
  return TRUE;
}

BOOL CMVCommPack::GetStrALenByte(std::string* out) {
  std::size_t at = pos_;
  BYTE n;
  if (!GetByte(&n)) return FALSE;
  if (GetStrA(out, n)) return TRUE;
  pos_ = at;
  return FALSE;
}

BOOL CMVCommPack::GetStrALenWord(std::string* out) {
  std::size_t at = pos_;
  WORD n;
  if (!GetWord(&n)) return FALSE;
  if (GetStrA(out, n)) return TRUE;
  pos_ = at;
  return FALSE;
}

BOOL CMVCommPack::GetStrALenWord(std::string_view* out) {
  std::size_t at = pos_;
  WORD n;
  if (!GetWord(&n)) return FALSE;
  if (Remaining() < n) {
    pos_ = at;
    return FALSE;
  }
  *out = std::string_view(reinterpret_cast<const char*>(Bytes() + pos_), n);
  pos_ += n;
  return TRUE;
}

BOOL CMVCommPack::GetPack(CMVCommPack* inner, std::size_t size) {
  MVBuffer bytes;
  if (!GetBuf(&bytes, size)) return FALSE;
  inner->SetInput(std::move(bytes));
  return TRUE;
}

BOOL CMVCommPack::Skip(std::size_t size) {
  if (Remaining() < size) return FALSE;
  pos_ += size;
  return TRUE;
}
