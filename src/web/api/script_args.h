#pragma once
// What every script handler of the web views reads a call with: the arguments in
// script order, the case-blind name match, and the properties a page address of the
// service is filled with.

#include <string>

#include "core/api/export.h"
#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/corekit/fmt_string.h"

namespace webbridge {

/// The arguments of one call in script order, whatever order the block holds them in.
class ScriptArgs {
 public:
  /// `in_order`: the block holds the first script argument first (a control made
  /// to hand them so); else the last one first, as controls do by default.
  explicit ScriptArgs(DISPPARAMS* p, bool in_order = false) : p_(p), in_order_(in_order) {}
  bool present() const { return p_ != nullptr; }
  UINT count() const { return p_ ? p_->cArgs : 0; }
  /// Script argument `i` (0 = first).
  const VARIANT* at(UINT i) const {
    if (!p_ || i >= p_->cArgs) return nullptr;
    return &p_->rgvarg[in_order_ ? i : p_->cArgs - 1 - i];
  }
  bool IsText(UINT i) const {
    const VARIANT* v = at(i);
    return v && v->vt == VT_BSTR;
  }
  bool Text(UINT i, std::u16string* out) const {
    if (!IsText(i)) return false;
    const VARIANT* v = at(i);
    *out = v->bstrVal ? std::u16string(v->bstrVal) : std::u16string();
    return true;
  }
  bool AllText() const {
    for (UINT i = 0; i < count(); ++i)
      if (!IsText(i)) return false;
    return true;
  }
  /// The texts for a log line, in script order; other values show as "?".
  std::u16string LogText() const {
    std::u16string out;
    for (UINT i = 0; i < count(); ++i) {
      std::u16string t;
      if (i) out += u", ";
      out += Text(i, &t) ? t : std::u16string(u"?");
    }
    return out;
  }

 private:
  DISPPARAMS* p_;
  bool in_order_;
};

/// Names compared as the pages call them: letter case of A to Z ignored.
SKRIB_EXPORT bool SameScriptName(std::u16string_view a, std::u16string_view b);

/// "UIN" (own uin), "KEY" (the signed value, fetched anew) and "LANG" (the host's
/// language id), the properties a page address of the service is filled with.
SKRIB_EXPORT CFmtString PageProperties();

/// The bundle text of `key` with its $WebRoot$ set to this run's site, formatted
/// with `props` as well when given.
SKRIB_EXPORT std::u16string BundleAddress(const char16_t* key, const CFmtString* props = nullptr);

}  // namespace webbridge
