/*
 * Implements the array of values behind CreateMVArray. Values enter through AppendValue and
 * SetValueAt, which both pass them through Check, while Clone fills its copy directly from
 * elements already held. Saving and loading work on a temporary buffer or array first, so a
 * failure leaves the target as it was. Element storage follows the arena the array itself was
 * placed in.
 */
#include <utility>

#include "platform/com/object.h"
#include "platform/corekit/mv_arena.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_value_ops.h"

namespace {

using namespace mv::detail;

class CMVArray final : public com::Object<IMVArray>, public mv::ArenaPlaced<CMVArray> {
 public:
  CMVArray() {}  // not zeroed whole before its members are set, as a record

  DWORD GetCount() override { return static_cast<DWORD>(items_.size()); }
  // The pointer leads into the array's own storage, so growth, removal or clearing can invalidate
  // it.
  const MVValue* At(DWORD index) override { return index < items_.size() ? &items_[index] : nullptr; }

  HRESULT Clone(IMVArray** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Values can nest records and arrays, so the guard can refuse to go deeper.
    DepthGuard guard;
    if (!guard.ok()) return E_FAIL;
    ComPtr<CMVArray> copy = com::Make<CMVArray>();
    copy->items_.resize(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
      // On failure the partly filled copy is released and the caller's pointer stays null.
      if (!CloneValue(items_[i], &copy->items_[i])) return E_FAIL;
    }
    *out = copy.Detach();
    return S_OK;
  }

  BOOL IsEqual(IMVArrayRead* other) override {
    if (!other) return FALSE;
    if (other == static_cast<IMVArrayRead*>(this)) return TRUE;
    DepthGuard guard;
    // Equal counts are required first, so the loop can compare position by position; order
    // matters.
    if (!guard.ok() || other->GetCount() != items_.size()) return FALSE;
    for (DWORD i = 0; i < items_.size(); ++i) {
      const MVValue* theirs = other->At(i);
      if (!theirs || !ValuesEqual(items_[i], *theirs)) return FALSE;
    }
    return TRUE;
  }

  HRESULT SaveToBuffer(MVBuffer* out) override {
    if (!out) return E_POINTER;
    MVBuffer bytes;
    Writer w(&bytes);
    WriteHead(w, SavedKind::kArray);
    if (!WriteArrayBody(w, this, 0)) return E_FAIL;
    *out = std::move(bytes);
    return S_OK;
  }

  HRESULT AppendValue(MVValue value) override {
    HRESULT hr = Check(value);
    if (FAILED(hr)) return hr;
    // Runs only while there is no storage, so an earlier Reserve keeps its own size.
    if (items_.capacity() == 0) items_.reserve(kFirstCapacity);
    items_.push_back(std::move(value));
    return S_OK;
  }

  HRESULT SetValueAt(DWORD index, MVValue value) override {
    // An index equal to the count is refused too: this replaces elements and does not append.
    if (index >= items_.size()) return E_INVALIDARG;
    HRESULT hr = Check(value);
    if (FAILED(hr)) return hr;
    items_[index] = std::move(value);
    return S_OK;
  }

  HRESULT RemoveAt(DWORD index) override {
    if (index >= items_.size()) return E_INVALIDARG;
    items_.erase(items_.begin() + index);
    return S_OK;
  }

  HRESULT Clear() override {
    items_.clear();
    return S_OK;
  }

  HRESULT AppendTo(IMVArray* to) override {
    if (!to) return E_INVALIDARG;
    std::vector<MVValue> snapshot(items_.begin(), items_.end());  // `to` may be this array
    for (auto& v : snapshot) {
      // A failure stops the copying, but values appended before it stay in the target.
      HRESULT hr = to->AppendValue(std::move(v));
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }

  HRESULT Reserve(DWORD count) override {
    items_.reserve(count);
    return S_OK;
  }

  HRESULT LoadFromBuffer(const BYTE* data, std::size_t size) override {
    if (!data && size) return E_POINTER;
    Reader r(data, size);
    ComPtr<CMVArray> fresh = com::Make<CMVArray>();
    // Bytes left over after the array body make the load fail, and the present elements stay
    // untouched.
    if (!ReadHead(r, SavedKind::kArray) || !ReadArrayBody(r, fresh.get(), 0) || !r.AtEnd()) return E_INVALIDARG;
    items_ = std::move(fresh->items_);  // moved, not swapped: the fresh array may live in another arena
    return S_OK;
  }

 private:
  // Elements are never empty: a null record or array cannot be appended.
  HRESULT Check(MVValue& value) {
    if (!IsStorableType(value.type)) return E_INVALIDARG;
    const bool is_object = IsObjectType(value.type);
    // An array holding itself would keep its own reference count above zero.
    if (is_object && (!value.object || value.object.get() == Identity())) return E_INVALIDARG;
    // A plain value drops any object left in it, so no needless reference is kept.
    if (!is_object) value.object.Reset();
    return S_OK;
  }

  // Most arrays hold a few pictures, users or ids: one allocation for them.
  static constexpr std::size_t kFirstCapacity = 4;

  // The arena is read from just before this object, where ArenaPlaced's operator new stored it
  // before the constructor ran.
  std::vector<MVValue, mv::ArenaAllocator<MVValue>> items_{mv::ArenaAllocator<MVValue>(ArenaOf(this))};
};

}  // namespace

namespace Util::Data {

ComPtr<IMVArray> CreateMVArray() { return com::Make<CMVArray>(); }

}  // namespace Util::Data
