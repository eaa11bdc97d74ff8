#include "platform/corekit/codec/cmd_codec_base.h"

#include <QString>
#include <algorithm>

#include "platform/corekit/mv_arena.h"
#include "platform/corekit/mv_log.h"

using codec::Field;
using codec::FieldKind;
using codec::Head;

namespace {

constexpr const char16_t* kLogTag = u"Corekit|Codec";
constexpr int kLogLevel = 2;

/// A stored number as its wire type reads it back: signed types keep their sign.
UINT64 Widen(MV_DATA_TYPE type, UINT64 bits) {
  switch (type) {
    case MVT_BOOL:
      return bits ? 1 : 0;
    case MVT_CHAR:
      return static_cast<UINT64>(static_cast<INT64>(static_cast<std::int8_t>(bits)));
    case MVT_SHORT:
      return static_cast<UINT64>(static_cast<INT64>(static_cast<SHORT>(bits)));
    case MVT_INT:
      return static_cast<UINT64>(static_cast<INT64>(static_cast<INT>(bits)));
    default:
      return bits;
  }
}

bool IsHeaded(Head h) { return h != Head::kNone; }

}  // namespace

HRESULT CCmdCodecBase::CodeMVData(IMVDataRead* request, MVBuffer* out) {
  if (!request || !out) return E_POINTER;
  ResetRun();
  code_record_ = request;
  SetCodeStruct();
  code_record_ = nullptr;
  MVBuffer bytes = pack_.TakeData();
  if (broken_) {
    Util::Log::Write(kLogLevel, kLogTag, u"request not written: field \"%s\"", broken_key_.c_str());
    out->clear();
    return CODEC_E_BROKEN;
  }
  *out = std::move(bytes);
  return S_OK;
}

HRESULT CCmdCodecBase::DecodeBuffer(const BYTE* data, std::size_t size, IMVData** reply, IMVData* request) {
  if (!reply) return E_POINTER;
  *reply = nullptr;
  if (!data && size > 0) return E_POINTER;
  ComPtr<IMVData> record;
  {
    // The reply's records, arrays and texts share a few allocations about its size.
    MVArena::Scope arena(size);
    record = Util::Data::CreateMVData();
    if (!record) return E_OUTOFMEMORY;
    ResetRun();
    // The caller's bytes stay as they are until the call returns: read in place.
    pack_ = CMVCommPack::View(data, size);
    decode_record_ = record;
    request_ = request;
    SetDecodeStruct(request);
    decode_record_.Reset();
    request_ = nullptr;
    pack_.Clear();
  }
  *reply = record.Detach();
  if (!broken_) return S_OK;
  Util::Log::Write(kLogLevel, kLogTag, u"reply broke off at field \"%s\" of %u bytes", broken_key_.c_str(),
                   static_cast<unsigned>(size));
  return CODEC_E_BROKEN;
}

void CCmdCodecBase::ResetRun() {
  broken_ = false;
  broken_key_.clear();
  pack_.Clear();
}

bool CCmdCodecBase::BrokenCodec(std::u16string_view key) {
  if (!broken_) {
    broken_ = true;
    broken_key_ = key;
  }
  return false;
}

bool CCmdCodecBase::BreakAt(std::u16string_view array_key) {
  // A break inside an element is reported at its array, as the tables name it.
  broken_ = true;
  broken_key_ = array_key;
  return false;
}

std::string CCmdCodecBase::EncodeText(std::u16string_view text) const {
  if (unicode_) {
    QByteArray utf8 = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  }
  std::string narrow;
  narrow.reserve(text.size());
  for (char16_t c : text) narrow.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
  return narrow;
}

std::u16string CCmdCodecBase::DecodeText(const BYTE* data, std::size_t size) const {
  if (size == 0) return {};
  if (unicode_) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).toStdU16String();
  }
  return std::u16string(data, data + size);
}

bool CCmdCodecBase::Code(codec::Fields fields, IMVDataRead* from, CMVCommPack& to) {
  for (const Field& f : fields) {
    if (broken_ || !CodeField(f, from, to)) return false;
  }
  return !broken_;
}

bool CCmdCodecBase::Decode(codec::Fields fields, CMVCommPack& from, IMVData* into) {
  if (!into) return BrokenCodec(fields.empty() ? u"" : fields.front().key);
  for (const Field& f : fields) {
    if (broken_ || !DecodeField(f, from, into)) return false;
  }
  return !broken_;
}

bool CCmdCodecBase::DecodeString(const char16_t* key, std::size_t size) {
  MVBuffer bytes;
  if (broken_ || !decode_record_) return BrokenCodec(key);
  if (!pack_.GetBuf(&bytes, size)) return BrokenCodec(key);
  return SUCCEEDED(decode_record_->SetAs(key, DecodeText(bytes.data(), bytes.size())));
}

bool CCmdCodecBase::DecodeBuffer(const char16_t* key, std::size_t size) {
  MVBuffer bytes;
  if (broken_ || !decode_record_) return BrokenCodec(key);
  if (!pack_.GetBuf(&bytes, size)) return BrokenCodec(key);
  return SUCCEEDED(decode_record_->SetAs(key, bytes));
}

bool CCmdCodecBase::CodeHead(Head head, std::size_t n, const char16_t* key, CMVCommPack& to) {
  if (!IsHeaded(head)) return true;
  // A count or length that its head cannot carry would put wrong bytes on the wire.
  if (n > codec::HeadMax(head)) return BrokenCodec(key);
  to.AddNumber(n, codec::HeadWidth(head));
  return true;
}

bool CCmdCodecBase::DecodeHead(Head head, std::size_t* n, CMVCommPack& from) {
  if (!IsHeaded(head)) {
    *n = from.Remaining();
    return true;
  }
  UINT64 v = 0;
  if (!from.GetNumber(&v, codec::HeadWidth(head))) return false;
  *n = static_cast<std::size_t>(v);
  return true;
}

bool CCmdCodecBase::CodeField(const Field& f, IMVDataRead* from, CMVCommPack& to) {
  const MVValue* v = from ? from->Find(f.key) : nullptr;
  // Absent: zeros or empty. Present with another type: a slip that must not reach the wire.
  auto typed = [&](MV_DATA_TYPE t) { return !v || v->type == t; };

  auto bytes = [&](const BYTE* data, std::size_t n) {
    switch (f.kind) {
      case FieldKind::kString:
      case FieldKind::kBuffer:
        if (!CodeHead(f.head, n, f.key, to)) return false;
        break;
      case FieldKind::kFixedString:
      case FieldKind::kFixedBuffer:
        if (n > f.size) return BrokenCodec(f.key);
        to.AddBuf(data, n);
        to.AddZeros(f.size - n);
        return true;
      default:
        break;
    }
    to.AddBuf(data, n);
    return true;
  };

  switch (f.kind) {
    case FieldKind::kNumber: {
      std::size_t width = f.size ? f.size : NumberWidth(f.type);
      if (width == 0 || !typed(f.type)) return BrokenCodec(f.key);
      to.AddNumber(v ? Widen(f.type, v->bits) : 0, width);
      return true;
    }
    case FieldKind::kString:
    case FieldKind::kFixedString:
    case FieldKind::kRestString: {
      if (!typed(MVT_STRING)) return BrokenCodec(f.key);
      std::string text = v ? EncodeText(v->str) : std::string();
      return bytes(reinterpret_cast<const BYTE*>(text.data()), text.size());
    }
    case FieldKind::kBuffer:
    case FieldKind::kFixedBuffer:
    case FieldKind::kHeldBuffer:
    case FieldKind::kRestBuffer: {
      if (!typed(MVT_BUFFER)) return BrokenCodec(f.key);
      return v ? bytes(v->buf.data(), v->buf.size()) : bytes(nullptr, 0);
    }
    case FieldKind::kNumberArray:
    case FieldKind::kStringArray:
    case FieldKind::kLineArray:
    case FieldKind::kRecordArray: {
      if (!typed(MVT_ARRAY)) return BrokenCodec(f.key);
      ComPtr<IMVArray> array;
      if (v) mv::Unpack(*v, &array);
      const DWORD count = array ? array->GetCount() : 0;
      if (f.kind != FieldKind::kLineArray && !CodeHead(f.head, count, f.key, to)) return false;
      const std::size_t width = NumberWidth(f.type);
      if (f.kind == FieldKind::kNumberArray && width == 0) return BrokenCodec(f.key);
      for (DWORD i = 0; i < count; ++i) {
        const MVValue* e = array->At(i);
        switch (f.kind) {
          case FieldKind::kNumberArray:
            if (!e || e->type != f.type) return BrokenCodec(f.key);
            to.AddNumber(Widen(f.type, e->bits), width);
            break;
          case FieldKind::kStringArray: {
            if (!e || e->type != MVT_STRING) return BrokenCodec(f.key);
            std::string text = EncodeText(e->str);
            if (!CodeHead(f.item_head, text.size(), f.key, to)) return false;
            to.AddBuf(reinterpret_cast<const BYTE*>(text.data()), text.size());
            break;
          }
          case FieldKind::kLineArray: {
            if (!e || e->type != MVT_STRING) return BrokenCodec(f.key);
            std::string text = EncodeText(e->str);
            if (text.find(static_cast<char>(codec::kLineEnd)) != std::string::npos) return BrokenCodec(f.key);
            to.AddBuf(reinterpret_cast<const BYTE*>(text.data()), text.size());
            to.AddByte(codec::kLineEnd);
            break;
          }
          default: {
            ComPtr<IMVData> item;
            if (!e || !mv::Unpack(*e, &item) || !item) return BrokenCodec(f.key);
            if (!Code(f.fields, item.get(), to)) return BreakAt(f.key);
            break;
          }
        }
      }
      return true;
    }
    case FieldKind::kBlock: {
      if (!IsHeaded(f.head)) return Code(f.fields, from, to);
      CMVCommPack inner;
      if (!Code(f.fields, from, inner)) return false;
      if (!CodeHead(f.head, inner.Size(), f.key, to)) return false;
      to.AddBuf(inner.Data());
      return true;
    }
    case FieldKind::kZeros:
      to.AddZeros(f.size);
      return true;
    case FieldKind::kConstant: {
      std::size_t width = NumberWidth(f.type);
      if (width == 0) return BrokenCodec(f.key);
      to.AddNumber(f.value, width);
      return true;
    }
  }
  return BrokenCodec(f.key);
}

bool CCmdCodecBase::DecodeField(const Field& f, CMVCommPack& from, IMVData* into) {
  // The bytes of a string or buffer field, by its kind.
  auto take = [&](MVBuffer* out) -> bool {
    std::size_t n = 0;
    switch (f.kind) {
      case FieldKind::kString:
      case FieldKind::kBuffer:
        if (!DecodeHead(f.head, &n, from)) return false;
        break;
      case FieldKind::kFixedString:
      case FieldKind::kFixedBuffer:
        n = f.size;
        break;
      default:
        n = from.Remaining();
        break;
    }
    return from.GetBuf(out, n);
  };

  switch (f.kind) {
    case FieldKind::kNumber: {
      std::size_t width = f.size ? f.size : NumberWidth(f.type);
      UINT64 bits = 0;
      if (width == 0 || !from.GetNumber(&bits, width)) return BrokenCodec(f.key);
      MVValue value;
      value.type = f.type;
      value.bits = Widen(f.type, bits);
      into->SetValue(f.key, std::move(value));
      return true;
    }
    case FieldKind::kString:
    case FieldKind::kFixedString:
    case FieldKind::kRestString: {
      MVBuffer raw;
      if (!take(&raw)) return BrokenCodec(f.key);
      std::size_t n = raw.size();
      // Fixed strings are padded with zeros; the text ends at the first.
      if (f.kind == FieldKind::kFixedString) n = std::find(raw.begin(), raw.end(), BYTE{0}) - raw.begin();
      into->SetAs(f.key, DecodeText(raw.data(), n));
      return true;
    }
    case FieldKind::kBuffer:
    case FieldKind::kFixedBuffer:
    case FieldKind::kRestBuffer: {
      MVBuffer raw;
      if (!take(&raw)) return BrokenCodec(f.key);
      into->SetAs(f.key, raw);
      return true;
    }
    case FieldKind::kHeldBuffer:
      // The reader cannot know a held buffer's length: the table must give it.
      return BrokenCodec(f.key);
    case FieldKind::kNumberArray:
    case FieldKind::kStringArray:
    case FieldKind::kLineArray:
    case FieldKind::kRecordArray: {
      const std::size_t width = NumberWidth(f.type);
      if (f.kind == FieldKind::kNumberArray && width == 0) return BrokenCodec(f.key);
      const bool counted = f.kind != FieldKind::kLineArray && IsHeaded(f.head);
      std::size_t count = 0;
      if (counted && !DecodeHead(f.head, &count, from)) return BrokenCodec(f.key);
      ComPtr<IMVArray> array = Util::Data::CreateMVArray();
      if (!array) return BrokenCodec(f.key);
      // Stored first, so that a break keeps the elements read before it.
      into->SetAs(f.key, array);
      for (std::size_t i = 0; counted ? i < count : from.Remaining() > 0; ++i) {
        switch (f.kind) {
          case FieldKind::kNumberArray: {
            UINT64 bits = 0;
            if (!from.GetNumber(&bits, width)) return BrokenCodec(f.key);
            MVValue value;
            value.type = f.type;
            value.bits = Widen(f.type, bits);
            array->AppendValue(std::move(value));
            break;
          }
          case FieldKind::kStringArray: {
            std::size_t n = 0;
            MVBuffer raw;
            if (!DecodeHead(f.item_head, &n, from) || !from.GetBuf(&raw, n)) return BrokenCodec(f.key);
            array->Append(DecodeText(raw.data(), raw.size()));
            break;
          }
          case FieldKind::kLineArray: {
            const MVBuffer& all = from.Data();
            auto begin = all.begin() + static_cast<std::ptrdiff_t>(from.Position());
            auto end = std::find(begin, all.end(), codec::kLineEnd);
            std::size_t n = static_cast<std::size_t>(end - begin);
            MVBuffer raw;
            from.GetBuf(&raw, n);
            if (end != all.end()) from.Skip(1);
            array->Append(DecodeText(raw.data(), raw.size()));
            break;
          }
          default: {
            ComPtr<IMVData> item = Util::Data::CreateMVData();
            if (!item) return BrokenCodec(f.key);
            array->Append(item);
            const std::size_t at = from.Position();
            if (!Decode(f.fields, from, item.get())) return BreakAt(f.key);
            // An element that reads nothing would repeat for ever in an uncounted array.
            if (!counted && from.Position() == at) {
              array->RemoveAt(array->GetCount() - 1);
              return true;
            }
            break;
          }
        }
      }
      return true;
    }
    case FieldKind::kBlock: {
      if (!IsHeaded(f.head)) return Decode(f.fields, from, into);
      std::size_t n = 0;
      CMVCommPack inner;
      if (!DecodeHead(f.head, &n, from) || !from.GetPack(&inner, n)) return BrokenCodec(f.key);
      return Decode(f.fields, inner, into);
    }
    case FieldKind::kZeros:
      if (!from.Skip(f.size)) return BrokenCodec(f.key);
      return true;
    case FieldKind::kConstant: {
      std::size_t width = f.size ? f.size : NumberWidth(f.type);
      UINT64 bits = 0;
      if (width == 0 || !from.GetNumber(&bits, width)) return BrokenCodec(f.key);
      return true;
    }
  }
  return BrokenCodec(f.key);
}
