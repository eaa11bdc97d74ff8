#include "platform/corekit/mv_data.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/com/object.h"
#include "platform/corekit/mv_arena.h"
#include "platform/corekit/mv_value_ops.h"

namespace {

using namespace mv::detail;

// Looks keys up by view, without making a string for each look-up.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view k) const { return std::hash<std::u16string_view>{}(k); }
};

// A short summary of a key, compared before the key itself: a record is filled one
// field at a time, and each new field is first looked for among those already there.
// Its length and three of its units: keys share their first letters more than the rest.
[[gnu::always_inline]] inline std::uint32_t KeyTag(std::u16string_view key) {
  const std::size_t n = key.size();
  if (n == 0) return 0;
  const auto unit = [&](std::size_t at, int shift) { return static_cast<std::uint32_t>(key[at]) << shift; };
  return static_cast<std::uint32_t>(n) ^ unit(n - 1, 8) ^ unit((n - 1) / 2, 16) ^ unit((n - 1) * 3 / 4, 24);
}

class CMVData final : public com::Object<IMVData>, public mv::ArenaPlaced<CMVData> {
 public:
  // A constructor of its own: made with `new T()`, a record with an implicit one would be
  // zeroed whole before its members are set, and a reply makes a record for each message.
  CMVData() {}
  ~CMVData() override {
    if (keys_) KeyAllocator().deallocate(keys_, keys_capacity_);
  }

  DWORD GetCount() override { return static_cast<DWORD>(fields_.size()); }

  HRESULT GetAt(DWORD index, std::u16string* key, const MVValue** value) override {
    std::u16string_view kept;
    const HRESULT hr = FieldAt(index, &kept, value);
    if (SUCCEEDED(hr) && key) key->assign(kept);
    return hr;
  }

  HRESULT FieldAt(DWORD index, std::u16string_view* key, const MVValue** value) override {
    if (index >= fields_.size()) return E_INVALIDARG;
    if (key) *key = KeyOf(fields_[index]);
    if (value) *value = &fields_[index].value;
    return S_OK;
  }

  const MVValue* Find(std::u16string_view key) override {
    const std::size_t at = IndexOf(key);
    return at == kNone ? nullptr : &fields_[at].value;
  }

  HRESULT Read(std::u16string_view key, MV_DATA_TYPE want, const MVValue** value) override {
    const MVValue* v = Find(key);
    if (!v) return E_FAIL;
    if (v->type != want) {
      ReportTypeMismatch(key, want, v->type);
      return E_INVALIDARG;
    }
    if (value) *value = v;
    return S_OK;
  }

  HRESULT GetInterface(std::u16string_view key, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const MVValue* v = Find(key);
    if (!v) return E_FAIL;
    if (v->type != MVT_UNKNOWN && v->type != MVT_DATA && v->type != MVT_ARRAY) {
      ReportTypeMismatch(key, MVT_UNKNOWN, v->type);
      return E_INVALIDARG;
    }
    if (v->type == MVT_UNKNOWN && iid == v->iid) {
      // Handed back as stored: the pointer was given as this very interface.
      *out = v->object.get();
      v->object->AddRef();
      return S_OK;
    }
    return v->object->QueryInterface(iid, out);
  }

  HRESULT Clone(IMVData** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    DepthGuard guard;
    if (!guard.ok()) return E_FAIL;
    ComPtr<CMVData> copy = com::Make<CMVData>();
    copy->fields_.reserve(fields_.size());
    copy->ReserveKeys(keys_size_);
    for (const Field& field : fields_) {
      MVValue v;
      if (!CloneValue(field.value, &v)) return E_FAIL;
      copy->AddNew(KeyOf(field), KeyTag(KeyOf(field)), std::move(v));
    }
    *out = copy.Detach();
    return S_OK;
  }

  BOOL IsEqual(IMVDataRead* other) override {
    if (!other) return FALSE;
    if (other == static_cast<IMVDataRead*>(this)) return TRUE;
    DepthGuard guard;
    if (!guard.ok() || other->GetCount() != fields_.size()) return FALSE;
    for (const Field& field : fields_) {
      const MVValue* theirs = other->Find(KeyOf(field));
      if (!theirs || !ValuesEqual(field.value, *theirs)) return FALSE;
    }
    return TRUE;
  }

  HRESULT SaveToBuffer(MVBuffer* out) override {
    if (!out) return E_POINTER;
    MVBuffer bytes;
    Writer w(&bytes);
    WriteHead(w, SavedKind::kRecord);
    if (!WriteRecordBody(w, this, 0)) return E_FAIL;
    *out = std::move(bytes);
    return S_OK;
  }

  HRESULT SetValue(std::u16string_view key, MVValue value) override {
    if (!IsStorableType(value.type)) [[unlikely]] {
      if (value.type != MVT_NONE) return E_INVALIDARG;
      return SUCCEEDED(Remove(key)) ? S_OK : E_FAIL;
    }
    if (IsObjectType(value.type)) {
      if (!value.object) {
        Remove(key);
        return S_OK;
      }
      if (value.object.get() == Identity()) return E_INVALIDARG;  // would never be freed
    } else {
      value.object.Reset();
    }
    const std::uint32_t tag = KeyTag(key);
    // Most fields are new, and their tags' marks say so.
    if (index_ || Marked(tag) || !HasRoomFor(key)) [[unlikely]] {
      SetSlowly(key, tag, std::move(value));
    } else {
      Append(key, tag, std::move(value));
    }
    return S_OK;
  }

  HRESULT SetInterface(std::u16string_view key, REFIID iid, IUnknown* object) override {
    MVValue v;
    v.type = MVT_UNKNOWN;
    v.iid = iid;
    v.object = object;
    return SetValue(key, std::move(v));
  }

  HRESULT Remove(std::u16string_view key) override {
    const std::size_t at = IndexOf(key);
    if (at == kNone) return S_FALSE;
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(at));
    PackKeys();
    index_.reset();
    if (fields_.size() > kIndexFrom) {
      BuildIndex();
    } else if (fields_.size() == kIndexFrom) {
      RetagAll();  // the index is gone, and the tags were not kept while it was there
    } else {
      const auto first = tags_.begin() + static_cast<std::ptrdiff_t>(at);
      std::copy(first + 1, tags_.begin() + static_cast<std::ptrdiff_t>(fields_.size()) + 1, first);
      MarkAll();
    }
    return S_OK;
  }

  HRESULT Clear() override {
    fields_.clear();
    keys_size_ = 0;
    index_.reset();
    marks_ = {};
    return S_OK;
  }

  HRESULT CopyFrom(IMVDataRead* from) override {
    if (!from) return E_INVALIDARG;
    if (from == static_cast<IMVDataRead*>(this)) return S_OK;
    std::u16string_view key;
    for (DWORD i = 0, n = from->GetCount(); i < n; ++i) {
      const MVValue* v = nullptr;
      if (FAILED(from->FieldAt(i, &key, &v)) || !v) continue;
      HRESULT hr = SetValue(key, *v);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }

  HRESULT CopyField(IMVDataRead* from, std::u16string_view key) override {
    if (!from) return E_INVALIDARG;
    const MVValue* v = from->Find(key);
    if (!v) return S_FALSE;
    return SetValue(key, *v);
  }

  HRESULT LoadFromBuffer(const BYTE* data, std::size_t size) override {
    if (!data && size) return E_POINTER;
    Reader r(data, size);
    ComPtr<CMVData> fresh = com::Make<CMVData>();
    if (!ReadHead(r, SavedKind::kRecord) || !ReadRecordBody(r, fresh.get(), 0) || !r.AtEnd()) return E_INVALIDARG;
    // Moved, not swapped: the fresh record may live in another arena than this one.
    fields_ = std::move(fresh->fields_);
    keys_size_ = 0;
    ReserveKeys(fresh->keys_size_);
    AppendKeyUnits(fresh->KeyUnits());
    index_.swap(fresh->index_);
    std::copy_n(fresh->tags_.begin(), std::min(fields_.size(), kIndexFrom), tags_.begin());
    marks_ = fresh->marks_;
    return S_OK;
  }

  HRESULT Reserve(DWORD count) override {
    if (count > fields_.capacity()) Grow(count);
    return S_OK;
  }

 private:
  // Most records hold a few dozen fields at most: comparing their tags, and a key only
  // where its tag matches, costs less than a hash map and saves its allocations. Bigger
  // records get an index.
  static constexpr std::size_t kIndexFrom = 32;
  // Room for a request or an item of a list (a picture has nine fields), then for a message.
  static constexpr std::size_t kFirstCapacity = 10;
  static constexpr std::size_t kKeyUnitsPerField = 14;  // keys are short names
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The keys live one after another in `keys_`, so that a field holds no key of its own.
  struct Field {
    Field(MVValue&& v, std::uint32_t at, std::uint32_t size) : value(std::move(v)), key_at(at), key_size(size) {}
    MVValue value;
    std::uint32_t key_at;
    std::uint32_t key_size;
  };

  std::u16string_view KeyOf(const Field& f) const { return {keys_ + f.key_at, f.key_size}; }
  std::u16string_view KeyUnits() const { return {keys_, keys_size_}; }
  mv::ArenaAllocator<char16_t> KeyAllocator() const { return mv::ArenaAllocator<char16_t>(ArenaOf(this)); }

  void ReserveKeys(std::size_t units) {
    if (units <= keys_capacity_) return;
    char16_t* grown = KeyAllocator().allocate(units);
    if (keys_size_) std::memcpy(grown, keys_, keys_size_ * sizeof(char16_t));
    if (keys_) KeyAllocator().deallocate(keys_, keys_capacity_);
    keys_ = grown;
    keys_capacity_ = static_cast<std::uint32_t>(units);
  }

  void AppendKeyUnits(std::u16string_view key) {
    if (key.empty()) return;
    std::memcpy(keys_ + keys_size_, key.data(), key.size() * sizeof(char16_t));
    keys_size_ += static_cast<std::uint32_t>(key.size());
  }

  // After a removal: the keys of the fields left, in their order, with no gaps.
  void PackKeys() {
    std::uint32_t at = 0;
    for (Field& f : fields_) {
      if (f.key_size) std::memmove(keys_ + at, keys_ + f.key_at, f.key_size * sizeof(char16_t));
      f.key_at = at;
      at += f.key_size;
    }
    keys_size_ = at;
  }

  std::size_t IndexOf(std::u16string_view key) const {
    if (index_) {
      auto it = index_->find(key);
      return it == index_->end() ? kNone : it->second;
    }
    return IndexOf(key, KeyTag(key));
  }

  std::size_t IndexOf(std::u16string_view key, std::uint32_t tag) const {
    if (index_) return IndexOf(key);
    if (!Marked(tag)) return kNone;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (tags_[i] == tag && KeyOf(fields_[i]) == key) return i;
    }
    return kNone;
  }

  void BuildIndex() {
    index_ = std::make_unique<Index>();
    index_->reserve(fields_.size() * 2);
    for (std::size_t i = 0; i < fields_.size(); ++i) index_->emplace(KeyOf(fields_[i]), i);
  }

  void RetagAll() {
    for (std::size_t i = 0; i < fields_.size(); ++i) tags_[i] = KeyTag(KeyOf(fields_[i]));
    MarkAll();
  }

  // One of kMarkBits bits for each tag there is: a record filled one new field at a time
  // mostly learns that a key is not there yet without comparing its tags.
  static constexpr std::size_t kMarkBits = 256;
  static std::size_t MarkOf(std::uint32_t tag) { return (tag * 0x9E3779B1u) >> 24; }
  bool Marked(std::uint32_t tag) const {
    const std::size_t bit = MarkOf(tag);
    return (marks_[bit / 64] >> (bit % 64)) & 1;
  }
  void Mark(std::uint32_t tag) {
    const std::size_t bit = MarkOf(tag);
    marks_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  void MarkAll() {
    marks_ = {};
    for (std::size_t i = 0; i < fields_.size(); ++i) Mark(tags_[i]);
  }

  // Out of the way of the common path: most records are made with room for their fields.
  [[gnu::noinline]] void Grow(std::size_t room, std::size_t key_units = 0) {
    fields_.reserve(room);
    const std::size_t need = keys_size_ + key_units;
    ReserveKeys(
        std::max({need, room * kKeyUnitsPerField, need > keys_capacity_ ? std::size_t{keys_capacity_} * 2 : 0}));
  }

  bool HasRoomFor(std::u16string_view key) const {
    return fields_.size() < fields_.capacity() && keys_size_ + key.size() <= keys_capacity_ &&
           fields_.size() < kIndexFrom;
  }

  // A field that may be there already, or a record that must grow or be indexed first.
  [[gnu::noinline]] void SetSlowly(std::u16string_view key, std::uint32_t tag, MVValue&& value) {
    if (const std::size_t at = IndexOf(key, tag); at != kNone) {
      fields_[at].value = std::move(value);
    } else {
      AddNew(key, tag, std::move(value));
    }
  }

  // A field known to be new, in a record of any size.
  void AddNew(std::u16string_view key, std::uint32_t tag, MVValue&& value) {
    const std::size_t n = fields_.size();
    if (n == fields_.capacity() || keys_size_ + key.size() > keys_capacity_) {
      std::size_t room = fields_.capacity();  // enough for the fields, when only the keys are short of room
      // A record past a few fields is a message or a user: one move.
      if (n == room) room = n == 0 ? kFirstCapacity : std::max(kIndexFrom, n * 2);
      Grow(room, key.size());
    }
    Append(key, tag, std::move(value));
    if (index_) {
      index_->emplace(key, n);
    } else if (n >= kIndexFrom) {
      BuildIndex();
    }
  }

  // A new field where there is room for it; below kIndexFrom fields it is tagged and marked.
  [[gnu::always_inline]] void Append(std::u16string_view key, std::uint32_t tag, MVValue&& value) {
    const std::size_t n = fields_.size();
    fields_.emplace_back(std::move(value), keys_size_, static_cast<std::uint32_t>(key.size()));
    AppendKeyUnits(key);
    if (n < kIndexFrom) {
      tags_[n] = tag;
      Mark(tag);
    }
  }

  std::vector<Field, mv::ArenaAllocator<Field>> fields_{mv::ArenaAllocator<Field>(ArenaOf(this))};
  char16_t* keys_ = nullptr;
  std::uint32_t keys_size_ = 0;
  std::uint32_t keys_capacity_ = 0;
  std::array<std::uint32_t, kIndexFrom> tags_;         // of each field while there is no index, as far as it has fields
  std::array<std::uint64_t, kMarkBits / 64> marks_{};  // of those tags
  // Only past kIndexFrom fields, which few records have: a pointer keeps the others small.
  using Index = std::unordered_map<std::u16string, std::size_t, KeyHash, std::equal_to<>>;
  std::unique_ptr<Index> index_;
};

}  // namespace

namespace Util::Data {

ComPtr<IMVData> CreateMVData() { return com::Make<CMVData>(); }

HRESULT CopyMVDataField(IMVData* to, std::u16string_view to_key, IMVDataRead* from, std::u16string_view from_key) {
  if (!to || !from) return E_INVALIDARG;
  const MVValue* v = from->Find(from_key);
  if (!v) return S_FALSE;
  MVValue copy = *v;
  return to->SetValue(to_key, std::move(copy));
}

HRESULT CopyMVDataOwned(IMVData* to, IMVDataRead* from) {
  if (!to || !from) return E_INVALIDARG;
  if (from == static_cast<IMVDataRead*>(to)) return S_OK;
  std::u16string_view key;
  const MVValue* v = nullptr;
  for (DWORD i = 0, n = from->GetCount(); i < n; ++i) {
    if (FAILED(from->FieldAt(i, &key, &v)) || !v) continue;
    MVValue copy;
    if (!mv::detail::OwnedValue(*v, &copy)) return E_FAIL;
    HRESULT hr = to->SetValue(key, std::move(copy));
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace Util::Data
