#pragma once
// Records and arrays: the typed key/value containers that carry every request,
// reply, message, user and scene.
//
// A record stores each value's type; the key's prefix decides nothing, and keys
// match exactly, trailing blanks too. Nested records, arrays and interfaces are
// shared by reference. Reading an absent key or a value of another type fails and
// leaves the caller's default untouched.
//
//   inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
//   rec->Set(kTweetId, id);
//   UINT64 id = 0; rec->Get(kTweetId, &id);

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/corekit/export.h"
#include "platform/corekit/mv_shared_units.h"

/// Value types of records and arrays; the numbers are part of the saved form and the wire.
enum MV_DATA_TYPE : BYTE {
  MVT_NONE = 0,
  MVT_BOOL = 1,
  MVT_BYTE = 2,
  MVT_CHAR = 3,
  MVT_WORD = 4,
  MVT_SHORT = 5,
  MVT_DWORD = 6,
  MVT_INT = 7,
  MVT_STRING = 8,
  MVT_BUFFER = 9,
  MVT_DATA = 11,
  MVT_ARRAY = 12,
  MVT_INT64 = 14,
  MVT_UINT64 = 17,
  MVT_UNKNOWN = 30,  // an interface pointer stored with its interface id
};

/// Bytes of a number type in the saved form and on the wire; 0 for a type that is not a number.
constexpr std::size_t NumberWidth(MV_DATA_TYPE type) {
  switch (type) {
    case MVT_BOOL:
    case MVT_BYTE:
    case MVT_CHAR:
      return 1;
    case MVT_WORD:
    case MVT_SHORT:
      return 2;
    case MVT_DWORD:
    case MVT_INT:
      return 4;
    case MVT_INT64:
    case MVT_UINT64:
      return 8;
    default:
      return 0;
  }
}

using MVBuffer = std::vector<BYTE>;

class CMVStringW;
class CMVBuffer;
struct IMVData;
struct IMVDataRead;
struct IMVArray;
struct IMVArrayRead;

/// One typed value. Integers of every width are held in `bits`; texts and buffers
/// are shared by the copies of a value and never change.
struct MVValue {
  MV_DATA_TYPE type = MVT_NONE;
  UINT64 bits = 0;
  MVText str;
  MVBytes buf;
  ComPtr<IUnknown> object;  // MVT_DATA, MVT_ARRAY, MVT_UNKNOWN
  GUID iid{};               // MVT_UNKNOWN: the id the object was stored under
};

/// The C++ type that each value type reads and writes. BOOL is a 32-bit INT here:
/// flags of type 1 are read and written as `bool`.
template <class T>
struct MVTraits;
#define MV_TRAIT(T, CODE)                       \
  template <>                                   \
  struct MVTraits<T> {                          \
    static constexpr MV_DATA_TYPE kType = CODE; \
  }
MV_TRAIT(bool, MVT_BOOL);
MV_TRAIT(BYTE, MVT_BYTE);
MV_TRAIT(signed char, MVT_CHAR);
MV_TRAIT(WORD, MVT_WORD);
MV_TRAIT(SHORT, MVT_SHORT);
MV_TRAIT(DWORD, MVT_DWORD);
MV_TRAIT(INT, MVT_INT);
MV_TRAIT(INT64, MVT_INT64);
MV_TRAIT(UINT64, MVT_UINT64);
MV_TRAIT(std::u16string, MVT_STRING);
MV_TRAIT(CMVStringW, MVT_STRING);
MV_TRAIT(MVBuffer, MVT_BUFFER);
MV_TRAIT(CMVBuffer, MVT_BUFFER);
MV_TRAIT(ComPtr<IMVData>, MVT_DATA);
MV_TRAIT(ComPtr<IMVArray>, MVT_ARRAY);
#undef MV_TRAIT

/// A record key with the type of its value; its length is counted once, where it is made.
template <class T>
struct Key {
  const char16_t* name;
  std::size_t size;
  constexpr explicit Key(const char16_t* n) : name(n), size(std::char_traits<char16_t>::length(n)) {}
  constexpr std::u16string_view view() const { return {name, size}; }
};

namespace mv {

/// Packs a C++ value into an MVValue of its type.
template <class T>
MVValue Pack(const T& v) {
  MVValue out;
  out.type = MVTraits<T>::kType;
  if constexpr (MVTraits<T>::kType == MVT_STRING) {
    out.str = MVText(std::u16string_view(v));
  } else if constexpr (std::is_same_v<T, MVBuffer>) {
    out.buf = MVBytes(v);
  } else if constexpr (MVTraits<T>::kType == MVT_BUFFER) {
    out.buf = MVBytes(v.bytes());
  } else if constexpr (std::is_same_v<T, ComPtr<IMVData>> || std::is_same_v<T, ComPtr<IMVArray>>) {
    out.object = static_cast<IUnknown*>(v.get());
    if (!v) out.type = MVT_NONE;
  } else if constexpr (std::is_same_v<T, bool>) {
    out.bits = v ? 1 : 0;
  } else {
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a CHAR keeps its sign; readers cast the bits back to CHAR
    out.bits = static_cast<UINT64>(v);
  }
  return out;
}

/// Unpacks; false when the value is of another type (the output is then untouched).
template <class T>
bool Unpack(const MVValue& v, T* out) {
  if (v.type != MVTraits<T>::kType) return false;
  if constexpr (MVTraits<T>::kType == MVT_STRING) {
    *out = T(v.str.view());
  } else if constexpr (MVTraits<T>::kType == MVT_BUFFER) {
    *out = T(v.buf.ToBuffer());
  } else if constexpr (std::is_same_v<T, ComPtr<IMVData>>) {
    *out = static_cast<typename T::element_type*>(v.object.get());
  } else if constexpr (std::is_same_v<T, ComPtr<IMVArray>>) {
    *out = static_cast<typename T::element_type*>(v.object.get());
  } else if constexpr (std::is_same_v<T, bool>) {
    *out = v.bits != 0;
  } else {
    *out = static_cast<T>(v.bits);
  }
  return true;
}

/// A text value made without a further copy, for texts read straight into their storage.
inline MVValue TextValue(MVText text) {
  MVValue out;
  out.type = MVT_STRING;
  out.str = std::move(text);
  return out;
}

/// A buffer value made without a further copy.
inline MVValue BytesValue(MVBytes bytes) {
  MVValue out;
  out.type = MVT_BUFFER;
  out.buf = std::move(bytes);
  return out;
}

}  // namespace mv

/// Read-only view of a record.
struct IMVDataRead : IUnknown {
  static constexpr GUID kIid = "993196BC-CCB2-440A-9F92-4B39E1F5AF53"_guid;

  /// Number of fields, in insertion order.
  virtual DWORD GetCount() = 0;
  /// Key and value of the field at `index`; E_INVALIDARG past the end.
  virtual HRESULT GetAt(DWORD index, std::u16string* key, const MVValue** value) = 0;
  /// The same, with the key read where the record keeps it: valid until the record changes.
  virtual HRESULT FieldAt(DWORD index, std::u16string_view* key, const MVValue** value) = 0;
  /// The stored value, or null when the key is absent. Valid until the record changes.
  virtual const MVValue* Find(std::u16string_view key) = 0;
  /// Reads a value of type `want`: S_OK, E_FAIL when absent, E_INVALIDARG when of another type.
  virtual HRESULT Read(std::u16string_view key, MV_DATA_TYPE want, const MVValue** value) = 0;
  /// An interface stored under `key`, queried for `iid`.
  virtual HRESULT GetInterface(std::u16string_view key, REFIID iid, void** out) = 0;
  /// A deep copy of the fields (nested records and arrays copied too; interfaces shared).
  virtual HRESULT Clone(IMVData** out) = 0;
  /// Same keys with equal values; nested values compared by content, interfaces by identity.
  virtual BOOL IsEqual(IMVDataRead* other) = 0;
  /// The saved form: versioned bytes that LoadFromBuffer reads back. Interface fields are left out.
  virtual HRESULT SaveToBuffer(MVBuffer* out) = 0;

  BOOL HasField(std::u16string_view key, MV_DATA_TYPE type = MVT_NONE) {
    const MVValue* v = Find(key);
    return v && (type == MVT_NONE || v->type == type);
  }
  template <class T>
  bool Get(const Key<T>& key, T* out) {
    return GetAs(key.view(), out);
  }
  /// Reads by a plain key; false (and *out untouched) when absent or of another type.
  template <class T>
  bool GetAs(std::u16string_view key, T* out) {
    const MVValue* v = nullptr;
    if (FAILED(Read(key, MVTraits<T>::kType, &v))) return false;
    return mv::Unpack(*v, out);
  }
  /// The interface I of an object stored under `key` (an interface, record or array field).
  template <class I>
  ComPtr<I> GetObject(std::u16string_view key) {
    ComPtr<I> r;
    GetInterface(key, I::kIid, r.PutVoid());
    return r;
  }
  /// Copies every field into `to`; this record wins.
  HRESULT CopyTo(IMVData* to);
  /// The value, or `fallback`.
  template <class T>
  T Value(const Key<T>& key, T fallback = T{}) {
    Get(key, &fallback);
    return fallback;
  }

 protected:
  ~IMVDataRead() = default;
};

/// A record that can be changed.
struct IMVData : IMVDataRead {
  using Parent = IMVDataRead;
  static constexpr GUID kIid = "6B0C5A4E-2D1F-4C7B-9E3A-8F1D2C4B5A60"_guid;

  /// Sets or replaces a field. A value of type MVT_NONE removes it.
  virtual HRESULT SetValue(std::u16string_view key, MVValue value) = 0;
  /// Stores an interface under `iid`; a null pointer removes the field.
  virtual HRESULT SetInterface(std::u16string_view key, REFIID iid, IUnknown* object) = 0;
  /// S_FALSE when the key was absent.
  virtual HRESULT Remove(std::u16string_view key) = 0;
  virtual HRESULT Clear() = 0;
  /// Copies every field of `from` into this record; the source wins.
  virtual HRESULT CopyFrom(IMVDataRead* from) = 0;
  /// Copies one field; S_FALSE when `from` lacks it.
  virtual HRESULT CopyField(IMVDataRead* from, std::u16string_view key) = 0;
  /// Replaces every field with what the saved form holds; a damaged or unknown form
  /// gives E_INVALIDARG and leaves the record as it was.
  virtual HRESULT LoadFromBuffer(const BYTE* data, std::size_t size) = 0;
  /// Makes room for `count` fields, for a record that is about to be filled with about
  /// as many; the fields and their order are unchanged.
  virtual HRESULT Reserve(DWORD count) = 0;

  template <class T>
  HRESULT Set(const Key<T>& key, const T& value) {
    return SetValue(key.view(), mv::Pack(value));
  }
  /// A text made already, stored as it is (shared, not copied).
  HRESULT Set(const Key<std::u16string>& key, MVText text) {
    return SetValue(key.view(), mv::TextValue(std::move(text)));
  }
  template <class T>
  HRESULT SetAs(std::u16string_view key, const T& value) {
    return SetValue(key, mv::Pack(value));
  }
  /// Stores `object` as interface I.
  template <class I>
  HRESULT SetObject(std::u16string_view key, I* object) {
    return SetInterface(key, I::kIid, object);
  }

 protected:
  ~IMVData() = default;
};

/// Read-only view of an array.
struct IMVArrayRead : IUnknown {
  static constexpr GUID kIid = "40CBD107-7733-4280-B059-19ED37D1AA20"_guid;

  virtual DWORD GetCount() = 0;
  /// The element at `index`, or null past the end.
  virtual const MVValue* At(DWORD index) = 0;
  /// A deep copy, as for records.
  virtual HRESULT Clone(IMVArray** out) = 0;
  /// Same length and equal elements in the same order.
  virtual BOOL IsEqual(IMVArrayRead* other) = 0;
  /// The saved form, as for records; interface elements are left out.
  virtual HRESULT SaveToBuffer(MVBuffer* out) = 0;

  template <class T>
  bool GetAt(DWORD index, T* out) {
    const MVValue* v = At(index);
    return v && mv::Unpack(*v, out);
  }

 protected:
  ~IMVArrayRead() = default;
};

/// An array of values; elements may be of mixed types.
struct IMVArray : IMVArrayRead {
  using Parent = IMVArrayRead;
  static constexpr GUID kIid = "45B22163-C1A9-483D-9657-0B6E8CA607C9"_guid;

  virtual HRESULT AppendValue(MVValue value) = 0;
  /// Replaces the element at `index`; E_INVALIDARG past the end.
  virtual HRESULT SetValueAt(DWORD index, MVValue value) = 0;
  virtual HRESULT RemoveAt(DWORD index) = 0;
  virtual HRESULT Clear() = 0;
  /// Appends every element of this array to `to`.
  virtual HRESULT AppendTo(IMVArray* to) = 0;
  /// As for records: E_INVALIDARG for a damaged form, and the array is left as it was.
  virtual HRESULT LoadFromBuffer(const BYTE* data, std::size_t size) = 0;
  /// Makes room for `count` elements; the elements are unchanged.
  virtual HRESULT Reserve(DWORD count) = 0;

  template <class T>
  HRESULT Append(const T& value) {
    return AppendValue(mv::Pack(value));
  }

 protected:
  ~IMVArray() = default;
};

inline HRESULT IMVDataRead::CopyTo(IMVData* to) { return to ? to->CopyFrom(this) : E_INVALIDARG; }

namespace Util::Data {

/// A new empty record with one reference for the caller.
COREKIT_EXPORT ComPtr<IMVData> CreateMVData();
/// A new empty array with one reference for the caller.
COREKIT_EXPORT ComPtr<IMVArray> CreateMVArray();
/// Reads a string field into `out`; false, with `out` untouched, for a null record, an
/// absent field or one of another type.
template <class S>
bool GetMVDataStr(IMVDataRead* rec, std::u16string_view key, S* out) {
  return rec && out && rec->GetAs(key, out);
}
/// Copies `from_key` of `from` to `to_key` of `to`; S_FALSE when `from` lacks it
/// (`to` then keeps what it had), E_INVALIDARG for a null record.
COREKIT_EXPORT HRESULT CopyMVDataField(IMVData* to, std::u16string_view to_key, IMVDataRead* from,
                                       std::u16string_view from_key);
/// Copies every field of `from` into `to` (the source wins) so that `to` shares nothing with it:
/// texts, bytes, nested records and arrays and message packs are copied, other interfaces shared.
/// A record kept long after the reply it was decoded from holds so none of the reply's memory
/// (made on the heap, unless an arena's scope is open). E_FAIL when nested too deep.
COREKIT_EXPORT HRESULT CopyMVDataOwned(IMVData* to, IMVDataRead* from);

}  // namespace Util::Data
