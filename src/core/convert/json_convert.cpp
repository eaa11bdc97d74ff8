#include "core/convert/api/record_convert.h"

#include <json/json.h>

#include <algorithm>

#include "platform/corekit/convert.h"
#include "platform/corekit/mv_msg_pack.h"

namespace {

using Util::Convert::Utf8FromWS;

bool ToJson(IMVDataRead* record, Json::Value* out);
bool ToJson(IMVArrayRead* array, Json::Value* out);

std::string BufferText(const MVBuffer& buf) {
  auto end = std::find(buf.begin(), buf.end(), BYTE{0});
  return std::string(buf.begin(), end);
}

// A message's content: the texts of its elements, in order.
std::string PackText(IMVMsgPack* pack) {
  std::u16string text;
  for (DWORD i = 0, n = pack->GetElementCount(); i < n; ++i) {
    ComPtr<IMVMsgElement> element;
    if (FAILED(pack->GetElement(i, element.Put()))) continue;
    std::u16string part;
    if (auto piece = QueryAs<IMVMsgTextElement>(element.get()); piece && SUCCEEDED(piece->GetText(&part))) text += part;
  }
  return Utf8FromWS(text);
}

// An object in a record: a message's content is its text; false for any other
// object (a callback, a row), which has no JSON form.
bool ObjectToJson(const MVValue& v, Json::Value* out) {
  ComPtr<IMVMsgPack> pack = QueryAs<IMVMsgPack>(v.object.get());
  if (!pack) return false;
  *out = Json::Value(PackText(pack.get()));
  return true;
}

// The JSON form of one value; false for a type that has none. `in_array` refuses
// strings, which only records carry.
bool ValueToJson(const MVValue& v, bool in_array, Json::Value* out) {
  switch (v.type) {
    case MVT_BOOL:
      *out = Json::Value(v.bits != 0 ? 1 : 0);
      return true;
    case MVT_BYTE:
    case MVT_WORD:
      *out = Json::Value(static_cast<Json::UInt>(v.bits));
      return true;
    case MVT_CHAR:
      *out = Json::Value(static_cast<Json::Int>(static_cast<signed char>(v.bits)));
      return true;
    case MVT_SHORT:
      *out = Json::Value(static_cast<Json::Int>(static_cast<SHORT>(v.bits)));
      return true;
    case MVT_INT:
      *out = Json::Value(static_cast<Json::Int>(static_cast<INT>(v.bits)));
      return true;
    case MVT_DWORD:
      *out = Json::Value(static_cast<Json::Int64>(static_cast<DWORD>(v.bits)));
      return true;
    case MVT_INT64:
    case MVT_UINT64:
      *out = Json::Value(static_cast<Json::Int64>(v.bits));
      return true;
    case MVT_STRING:
      if (in_array) return false;
      *out = Json::Value(Utf8FromWS(v.str));
      return true;
    case MVT_BUFFER:
      *out = Json::Value(BufferText(v.buf));
      return true;
    case MVT_DATA: {
      // A nested record stands on its own: what it converted stays even when it fails.
      ComPtr<IMVDataRead> nested = QueryAs<IMVDataRead>(v.object.get());
      *out = Json::Value(Json::objectValue);
      if (nested) ToJson(nested.get(), out);
      if (out->empty()) *out = Json::Value(Json::nullValue);
      return true;
    }
    case MVT_ARRAY: {
      ComPtr<IMVArrayRead> nested = QueryAs<IMVArrayRead>(v.object.get());
      *out = Json::Value(Json::arrayValue);
      if (nested) ToJson(nested.get(), out);
      return true;
    }
    default:
      return false;
  }
}

bool ToJson(IMVDataRead* record, Json::Value* out) {
  for (DWORD i = 0, n = record->GetCount(); i < n; ++i) {
    std::u16string key;
    const MVValue* value = nullptr;
    if (FAILED(record->GetAt(i, &key, &value)) || !value) return false;
    Json::Value item;
    if (value->type == MVT_UNKNOWN) {
      // An object without a JSON form is left out; the fields beside it stay.
      if (ObjectToJson(*value, &item)) (*out)[Utf8FromWS(key)] = std::move(item);
      continue;
    }
    if (!ValueToJson(*value, false, &item)) return false;
    (*out)[Utf8FromWS(key)] = std::move(item);
  }
  return true;
}

bool ToJson(IMVArrayRead* array, Json::Value* out) {
  for (DWORD i = 0, n = array->GetCount(); i < n; ++i) {
    const MVValue* value = array->At(i);
    Json::Value item;
    if (!value || !ValueToJson(*value, true, &item)) return false;
    (*out)[static_cast<Json::ArrayIndex>(i)] = std::move(item);
  }
  return true;
}

// No blanks or line breaks; text stays UTF-8 rather than escaped.
CMVStringW Write(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return CMVStringW(Util::Convert::Utf8ToWS(Json::writeString(builder, value)));
}

}  // namespace

namespace Skrib::JsonConvert {

HRESULT ConvertMVDataToJson(IMVData* record, CMVStringW& json) {
  Json::Value value(Json::objectValue);
  if (!record || !ToJson(static_cast<IMVDataRead*>(record), &value)) return E_FAIL;
  json = Write(value);
  return S_OK;
}

HRESULT ConvertMVArrayToJson(IMVArray* array, CMVStringW& json) {
  Json::Value value(Json::arrayValue);
  if (!array || !ToJson(static_cast<IMVArrayRead*>(array), &value)) return E_FAIL;
  json = Write(value);
  return S_OK;
}

}  // namespace Skrib::JsonConvert

HRESULT ConvertMVDataToJsonHr(IMVData* record, CMVStringW* json) {
  if (!record || !json) return E_FAIL;
  return SUCCEEDED(Skrib::JsonConvert::ConvertMVDataToJson(record, *json)) ? S_OK : E_FAIL;
}
