#pragma once
// Counted wide strings handed across interfaces. A BSTR points at its first
// character; its length in UTF-16 units sits in the 32 bits before it, and a zero
// follows the last unit. A null BSTR and an empty one differ, but both have length 0.

#include <string>
#include <string_view>
#include <utility>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

using BSTR = char16_t*;

/// A new BSTR holding the zero-terminated `text`; null for a null text.
COREKIT_EXPORT BSTR SysAllocString(const char16_t* text);
/// A new BSTR of `len` units copied from `text`, or zero-filled when `text` is null.
COREKIT_EXPORT BSTR SysAllocStringLen(const char16_t* text, UINT len);
/// Replaces *bstr with a copy of `text`; FALSE (and *bstr untouched) on failure.
COREKIT_EXPORT BOOL SysReAllocString(BSTR* bstr, const char16_t* text);
COREKIT_EXPORT void SysFreeString(BSTR bstr);
/// The length in UTF-16 units; 0 for null.
COREKIT_EXPORT UINT SysStringLen(BSTR bstr);

/// Owns one BSTR; null until given one.
class CMVBSTR {
 public:
  CMVBSTR() = default;
  CMVBSTR(const char16_t* text) : s_(SysAllocString(text)) {}
  CMVBSTR(std::u16string_view text) : s_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  CMVBSTR(const std::u16string& text) : CMVBSTR(std::u16string_view(text)) {}
  CMVBSTR(const CMVBSTR& o) : s_(o.Copy()) {}
  CMVBSTR(CMVBSTR&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  ~CMVBSTR() { SysFreeString(s_); }
  CMVBSTR& operator=(CMVBSTR o) noexcept {
    std::swap(s_, o.s_);
    return *this;
  }

  /// A fresh copy that the caller frees; null when this is null.
  [[nodiscard]] BSTR Copy() const { return s_ ? SysAllocStringLen(s_, SysStringLen(s_)) : nullptr; }
  /// Writes a fresh copy into *out; E_POINTER for a null out.
  HRESULT CopyTo(BSTR* out) const {
    if (!out) return E_POINTER;
    *out = Copy();
    return S_OK;
  }
  /// Takes ownership of `b`, freeing what was held.
  void Attach(BSTR b) {
    SysFreeString(s_);
    s_ = b;
  }
  [[nodiscard]] BSTR Detach() { return std::exchange(s_, nullptr); }
  void Empty() { Attach(nullptr); }
  /// For out-parameters: frees what is held and returns the slot.
  BSTR* operator&() {
    Empty();
    return &s_;
  }

  BSTR get() const { return s_; }
  operator BSTR() const { return s_; }
  bool IsNull() const { return s_ == nullptr; }
  UINT Length() const { return SysStringLen(s_); }
  std::u16string_view View() const { return s_ ? std::u16string_view(s_, Length()) : std::u16string_view(); }
  std::u16string Str() const { return std::u16string(View()); }

 private:
  BSTR s_ = nullptr;
};

/// A CMVBSTR from a literal or any wide text.
inline CMVBSTR MakeBSTR(std::u16string_view text) { return CMVBSTR(text); }
