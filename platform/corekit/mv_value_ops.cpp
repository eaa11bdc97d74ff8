/*
 * Saves single values, records and arrays to a big-endian byte form, reads them back, and compares
 * and copies values. WriteRecordBody and WriteArrayBody hand each value to WriteValue, which calls
 * them again one level deeper for nested containers; the reading side mirrors this through
 * ReadValue. Both sides must agree on the width and order of every part, since the form holds no
 * padding or field sizes to recover with. Saving and loading carry their depth as an argument,
 * while OwnedValue counts nesting per thread with DepthGuard.
 */
#include "platform/corekit/mv_value_ops.h"

#include <span>
#include <string>

#include "platform/corekit/mv_log.h"
#include "platform/corekit/mv_msg_pack.h"

namespace mv::detail {

namespace {

// A field needs at least its key length, type and one value byte; an element its type.
constexpr std::size_t kMinFieldBytes = 4 + 1;
constexpr std::size_t kMinElementBytes = 1;

// Two interface pointers to one object may differ, but COM gives the same pointer for IUnknown
// each time, so that one is comparable. The result holds no reference, as id releases its own on
// return: use it for comparison only.
IUnknown* Identity(IUnknown* p) {
  if (!p) return nullptr;
  ComPtr<IUnknown> id;
  p->QueryInterface(IUnknown::kIid, id.PutVoid());
  return id ? id.get() : p;
}

// Numbers go by width alone: the cast keeps the low bytes, so a short of -2 is written as FF FE.
// Strings and buffers start with their length. False comes from a type that has no saved form or
// from a nested body that fails.
bool WriteValue(Writer& w, const MVValue& v, int depth) {
  if (const std::size_t width = NumberWidth(v.type)) {
    switch (width) {
      case 1:
        w.U8(static_cast<BYTE>(v.bits));
        break;
      case 2:
        w.U16(static_cast<WORD>(v.bits));
        break;
      case 4:
        w.U32(static_cast<DWORD>(v.bits));
        break;
      default:
        w.U64(v.bits);
        break;
    }
    return true;
  }
  switch (v.type) {
    case MVT_STRING:
      w.Text(v.str);
      return true;
    case MVT_BUFFER:
      w.U32(static_cast<DWORD>(v.buf.size()));
      w.Bytes(v.buf.data(), v.buf.size());
      return true;
    case MVT_DATA: {
      // An object that does not offer the read interface fails the whole save instead of leaving a
      // gap.
      auto rec = QueryAs<IMVDataRead>(v.object.get());
      return rec && WriteRecordBody(w, rec.get(), depth + 1);
    }
    case MVT_ARRAY: {
      auto arr = QueryAs<IMVArrayRead>(v.object.get());
      return arr && WriteArrayBody(w, arr.get(), depth + 1);
    }
    default:
      return false;
  }
}

bool ReadValue(Reader& r, MV_DATA_TYPE type, MVValue* v, int depth) {
  v->type = type;
  if (const std::size_t width = NumberWidth(type)) {
    switch (width) {
      case 1: {
        BYTE b;
        if (!r.U8(&b)) return false;
        // Signed types are sign-extended to all 64 bits, because ValuesEqual compares the whole of
        // bits. The byte FE read as MVT_CHAR becomes -2, while as MVT_BYTE it stays 254.
        v->bits = type == MVT_CHAR ? static_cast<UINT64>(static_cast<signed char>(b)) : b;
        // Any nonzero byte becomes 1, so that two true values have equal bits.
        if (type == MVT_BOOL) v->bits = b != 0;
        return true;
      }
      case 2: {
        WORD x;
        if (!r.U16(&x)) return false;
        v->bits = type == MVT_SHORT ? static_cast<UINT64>(static_cast<SHORT>(x)) : x;
        return true;
      }
      case 4: {
        DWORD x;
        if (!r.U32(&x)) return false;
        v->bits = type == MVT_INT ? static_cast<UINT64>(static_cast<INT>(x)) : x;
        return true;
      }
      default:
        return r.U64(&v->bits);
    }
  }
  switch (type) {
    case MVT_STRING:
      return r.Text(&v->str);
    case MVT_BUFFER: {
      DWORD n;
      // The length is checked against what is left before any bytes are taken, so a false length
      // fails here.
      return r.U32(&n) && r.Bytes(n, &v->buf);
    }
    case MVT_DATA: {
      ComPtr<IMVData> rec = Util::Data::CreateMVData();
      // The nested body is read into a new record, and v gets it only once it is complete. The
      // depth limit is tested at the start of the nested body.
      if (!ReadRecordBody(r, rec.get(), depth + 1)) return false;
      v->object = static_cast<IUnknown*>(rec.get());
      return true;
    }
    case MVT_ARRAY: {
      ComPtr<IMVArray> arr = Util::Data::CreateMVArray();
      if (!ReadArrayBody(r, arr.get(), depth + 1)) return false;
      v->object = static_cast<IUnknown*>(arr.get());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void ReportTypeMismatch(std::u16string_view key, MV_DATA_TYPE want, MV_DATA_TYPE have) {
#ifndef NDEBUG
  // A view need not end in a null character, which the %s below relies on, hence the copy.
  std::u16string name(key);
  Util::Log::Write(Util::Log::kLevelSlip, Util::Log::kTagTypeMismatch, u"field \"%s\" read as type %d holds type %d",
                   name.c_str(), static_cast<int>(want), static_cast<int>(have));
#endif
}

bool ValuesEqual(const MVValue& a, const MVValue& b) {
  // No conversion between number types: a DWORD 5 and an INT 5 are unequal.
  if (a.type != b.type) return false;
  if (NumberWidth(a.type) != 0) return a.bits == b.bits;
  switch (a.type) {
    case MVT_STRING:
      return a.str == b.str;
    case MVT_BUFFER:
      return a.buf == b.buf;
    case MVT_DATA:
    case MVT_ARRAY: {
      // The same object on both sides is equal without walking its content.
      if (a.object == b.object) return true;
      if (a.type == MVT_DATA) {
        auto x = QueryAs<IMVDataRead>(a.object.get()), y = QueryAs<IMVDataRead>(b.object.get());
        return x && y && x->IsEqual(y.get());
      }
      auto x = QueryAs<IMVArrayRead>(a.object.get()), y = QueryAs<IMVArrayRead>(b.object.get());
      return x && y && x->IsEqual(y.get());
    }
    case MVT_UNKNOWN:
      return Identity(a.object.get()) == Identity(b.object.get());
    default:
      return true;
  }
}

// Starts from a plain copy, which is enough for all but records and arrays, then swaps in a cloned
// container. On false, out still refers to the nested object of in and must not be used as a copy.
bool CloneValue(const MVValue& in, MVValue* out) {
  *out = in;
  if (in.type != MVT_DATA && in.type != MVT_ARRAY) return true;
  if (in.type == MVT_DATA) {
    auto rec = QueryAs<IMVDataRead>(in.object.get());
    ComPtr<IMVData> copy;
    if (!rec || FAILED(rec->Clone(copy.Put()))) return false;
    out->object = static_cast<IUnknown*>(copy.get());
  } else {
    auto arr = QueryAs<IMVArrayRead>(in.object.get());
    ComPtr<IMVArray> copy;
    if (!arr || FAILED(arr->Clone(copy.Put()))) return false;
    out->object = static_cast<IUnknown*>(copy.get());
  }
  return true;
}

namespace {

// Works with OwnedValue in turns, one nesting level a call, so the depth guard there also bounds
// this one. One item that is absent or refused gives null for the whole array, never a shorter
// one.
ComPtr<IMVArray> OwnedArray(IMVArrayRead* from) {
  ComPtr<IMVArray> copy = Util::Data::CreateMVArray();
  const DWORD count = from->GetCount();
  copy->Reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    MVValue v;
    if (const MVValue* item = from->At(i); !item || !OwnedValue(*item, &v)) return nullptr;
    copy->AppendValue(std::move(v));
  }
  return copy;
}

ComPtr<IMVMsgPack> OwnedPack(IMVMsgPack* from) {
  ComPtr<IMVMsgPack> copy = Util::Msg::CreateMsgPack();
  for (DWORD i = 0, n = from->GetElementCount(); i < n; ++i) {
    ComPtr<IMVMsgElement> element, made;
    // The order matters: the kind can be asked for only once GetElement has filled element. An
    // element that cannot be fetched or added is passed over, and the rest keep their order.
    if (FAILED(from->GetElement(i, element.Put())) || FAILED(copy->AddElement(element->GetKind(), made.Put())))
      continue;
    auto text = element.As<IMVMsgTextElement>();
    std::u16string s;
    if (text && SUCCEEDED(text->GetText(&s))) made.As<IMVMsgTextElement>()->SetText(s);
  }
  return copy;
}

}  // namespace

bool OwnedValue(const MVValue& in, MVValue* out) {
  // Copying a nested record goes through CopyMVDataOwned, which takes no depth, so the level is
  // counted per thread. The outermost call is level 1 and level 65 is refused, before out is
  // touched.
  DepthGuard guard;
  if (!guard.ok()) return false;
  *out = in;
  switch (in.type) {
    case MVT_STRING:
      // Built anew from the characters, since the assignment above may share storage with in.
      out->str = MVText(in.str.view());
      return true;
    case MVT_BUFFER:
      out->buf = MVBytes(std::span<const BYTE>(in.buf.begin(), in.buf.end()));
      return true;
    case MVT_DATA: {
      auto rec = QueryAs<IMVDataRead>(in.object.get());
      ComPtr<IMVData> copy = Util::Data::CreateMVData();
      if (!rec || FAILED(Util::Data::CopyMVDataOwned(copy.get(), rec.get()))) return false;
      out->object = static_cast<IUnknown*>(copy.get());
      return true;
    }
    case MVT_ARRAY: {
      auto arr = QueryAs<IMVArrayRead>(in.object.get());
      ComPtr<IMVArray> copy = arr ? OwnedArray(arr.get()) : nullptr;
      if (!copy) return false;
      out->object = static_cast<IUnknown*>(copy.get());
      return true;
    }
    case MVT_UNKNOWN:
      // A message pack is told apart from other interfaces by asking for its interface; the others
      // keep the pointer assigned above.
      if (auto pack = QueryAs<IMVMsgPack>(in.object.get()))
        out->object = static_cast<IUnknown*>(OwnedPack(pack.get()).get());
      return true;
    default:
      return true;
  }
}

// High byte first: 0x0102 in two bytes shifts by 8, then by 0, and gives 01 02.
void Writer::Uint(UINT64 v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out_->push_back(static_cast<BYTE>(v >> (8 * i)));
}

// The length counts UTF-16 units, not bytes: "ab" becomes 00 00 00 02 00 61 00 62.
void Writer::Text(std::u16string_view s) {
  U32(static_cast<DWORD>(s.size()));
  for (char16_t c : s) U16(c);
}

void Writer::Bytes(const BYTE* p, std::size_t n) {
  if (n) out_->insert(out_->end(), p, p + n);
}

// Takes an offset, not a pointer, because the buffer may move as it grows. The four bytes at that
// offset must exist already; the byte order is that of U32.
void Writer::PatchU32(std::size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) (*out_)[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(v >> (8 * (3 - i)));
}

bool Reader::Uint(int bytes, UINT64* v) {
  // Checked before the first byte is taken, so a short read leaves both the position and v as they
  // were.
  if (Left() < static_cast<std::size_t>(bytes)) return false;
  UINT64 x = 0;
  for (int i = 0; i < bytes; ++i) x = (x << 8) | p_[pos_++];
  *v = x;
  return true;
}

bool Reader::U8(BYTE* v) {
  UINT64 x;
  if (!Uint(1, &x)) return false;
  *v = static_cast<BYTE>(x);
  return true;
}

bool Reader::U16(WORD* v) {
  UINT64 x;
  if (!Uint(2, &x)) return false;
  *v = static_cast<WORD>(x);
  return true;
}

bool Reader::U32(DWORD* v) {
  UINT64 x;
  if (!Uint(4, &x)) return false;
  *v = static_cast<DWORD>(x);
  return true;
}

bool Reader::U64(UINT64* v) { return Uint(8, v); }

bool Reader::Text(std::u16string* s) {
  DWORD n;
  // Dividing what is left avoids the overflow that doubling n could bring, and the test precedes
  // resize: with 10 bytes left, n may be 5 at most, whatever the input claims.
  if (!U32(&n) || Left() / 2 < n) return false;
  s->resize(n);
  for (DWORD i = 0; i < n; ++i) {
    (*s)[i] = static_cast<char16_t>((p_[pos_] << 8) | p_[pos_ + 1]);
    pos_ += 2;
  }
  return true;
}

bool Reader::Text(MVText* s) {
  DWORD n;
  if (!U32(&n) || Left() / 2 < n) return false;
  *s = MVText::Make(n, [&](char16_t* to) {
    // Decodes straight into the text's own storage, moving the read position along with each unit.
    for (DWORD i = 0; i < n; ++i, pos_ += 2) to[i] = static_cast<char16_t>((p_[pos_] << 8) | p_[pos_ + 1]);
    return n;
  });
  return true;
}

bool Reader::Bytes(std::size_t n, MVBytes* out) {
  if (Left() < n) return false;
  *out = MVBytes(p_ + pos_, n);
  pos_ += n;
  return true;
}

bool Reader::Bytes(std::size_t n, MVBuffer* out) {
  if (Left() < n) return false;
  out->assign(p_ + pos_, p_ + pos_ + n);
  pos_ += n;
  return true;
}

void WriteHead(Writer& w, SavedKind kind) {
  w.U8('M');
  w.U8('V');
  w.U8(static_cast<BYTE>(kind));
  w.U8(kFormatVersion);
}

// All four bytes are taken before any is compared, so a wrong head still moves the reader on by
// four. A version other than kFormatVersion is refused.
bool ReadHead(Reader& r, SavedKind kind) {
  BYTE m, v, k, ver;
  return r.U8(&m) && r.U8(&v) && r.U8(&k) && r.U8(&ver) && m == 'M' && v == 'V' && k == static_cast<BYTE>(kind) &&
         ver == kFormatVersion;
}

bool WriteRecordBody(Writer& w, IMVDataRead* rec, int depth) {
  if (depth > kMaxDepth) return false;
  std::size_t count_at = w.Size();
  // Holds the place of the count, which is known only after the loop because interface fields are
  // left out: three fields with one interface among them are saved with a count of 2.
  w.U32(0);
  DWORD written = 0;
  std::u16string_view key;
  for (DWORD i = 0, n = rec->GetCount(); i < n; ++i) {
    const MVValue* v = nullptr;
    if (FAILED(rec->FieldAt(i, &key, &v)) || v->type == MVT_UNKNOWN) continue;
    w.Text(key);
    w.U8(v->type);
    // On false the writer keeps what was written so far, with the count still 0, so the caller
    // must drop the output.
    if (!WriteValue(w, *v, depth)) return false;
    ++written;
  }
  w.PatchU32(count_at, written);
  return true;
}

bool WriteArrayBody(Writer& w, IMVArrayRead* arr, int depth) {
  if (depth > kMaxDepth) return false;
  std::size_t count_at = w.Size();
  w.U32(0);
  DWORD written = 0;
  for (DWORD i = 0, n = arr->GetCount(); i < n; ++i) {
    const MVValue* v = arr->At(i);
    // Skipped items close up: with an interface at index 1 of three, the items at 0 and 2 come
    // back at 0 and 1.
    if (!v || v->type == MVT_UNKNOWN) continue;
    w.U8(v->type);
    if (!WriteValue(w, *v, depth)) return false;
    ++written;
  }
  w.PatchU32(count_at, written);
  return true;
}

bool ReadRecordBody(Reader& r, IMVData* into, int depth) {
  DWORD count;
  // Refuses a count that the remaining bytes could not hold before looping on it: 12 bytes left
  // allow at most 2 fields.
  if (depth > kMaxDepth || !r.U32(&count) || r.Left() / kMinFieldBytes < count) return false;
  std::u16string key;
  for (DWORD i = 0; i < count; ++i) {
    BYTE type;
    MVValue v;
    if (!r.Text(&key) || !r.U8(&type)) return false;
    auto t = static_cast<MV_DATA_TYPE>(type);
    // The type is an unchecked byte from the input until here. MVT_UNKNOWN passes IsStorableType
    // but is never written, so it is refused by name.
    if (t == MVT_UNKNOWN || !IsStorableType(t) || !ReadValue(r, t, &v, depth)) return false;
    if (into->Find(key)) return false;  // a saved record never repeats a key
    if (FAILED(into->SetValue(key, std::move(v)))) return false;
  }
  return true;
}

// Mirrors WriteArrayBody. On false, into keeps the items read before the failure, so it should be
// a fresh array that the caller then drops.
bool ReadArrayBody(Reader& r, IMVArray* into, int depth) {
  DWORD count;
  if (depth > kMaxDepth || !r.U32(&count) || r.Left() / kMinElementBytes < count) return false;
  for (DWORD i = 0; i < count; ++i) {
    BYTE type;
    MVValue v;
    if (!r.U8(&type)) return false;
    auto t = static_cast<MV_DATA_TYPE>(type);
    if (t == MVT_UNKNOWN || !IsStorableType(t) || !ReadValue(r, t, &v, depth)) return false;
    if (FAILED(into->AppendValue(std::move(v)))) return false;
  }
  return true;
}

}  // namespace mv::detail
