#pragma once
// Makes a UI class of the plug-in known to the framework's factory, so that
// layouts can name it by its tag and the factory can make it by its id. One line
// in the class's own source file, beside its object-map entry:
//
//   SKRIB_LW_CLASS(CHeadCtrl, u"SkribHeadCtrl");   // uses CHeadCtrl::kClsid
//
// The entry goes when the library unloads.

#include <new>
#include <string_view>

#include "platform/com/object.h"
#include "platform/lw/api/factory.h"

namespace ui {

template <class T>
struct LWClassEntry {
  explicit LWClassEntry(std::u16string_view tag) : LWClassEntry(T::kClsid, tag) {}
  /// Under another id than the class's own (a kind that pages make by an interface id).
  LWClassEntry(REFCLSID id, std::u16string_view tag) : id_(id) {
    registered_ = SUCCEEDED(Util::LW::RegisterClass(id, tag, [](REFIID iid, void** out) -> HRESULT {
      if (out) *out = nullptr;
      try {
        return com::Make<T>()->QueryInterface(iid, out);
      } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
      }
    }));
  }
  ~LWClassEntry() {
    if (registered_) Util::LW::UnregisterClass(id_);
  }
  LWClassEntry(const LWClassEntry&) = delete;
  LWClassEntry& operator=(const LWClassEntry&) = delete;

 private:
  GUID id_;
  bool registered_ = false;
};

}  // namespace ui

#define SKRIB_LW_CLASS(C, TAG) static const ::ui::LWClassEntry<C> skrib_lw_class_##C(TAG)
#define SKRIB_LW_CLASS_AS(C, ID, TAG) static const ::ui::LWClassEntry<C> skrib_lw_class_##C(ID, TAG)
