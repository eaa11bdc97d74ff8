#include <json/json.h>

#include <cmath>
#include <limits>

#include "media/upload/image_upload.h"
#include "platform/corekit/convert.h"
#include "platform/os/file_ops.h"
#include "platform/os/mv_file.h"

namespace {

enum class Kind { kNumber, kString, kUrlList };

struct ReplyField {
  const char* json;
  const char16_t* key;
  Kind kind;
  MV_DATA_TYPE type;
};

// The reply is readable only when every field is there, in this order of reading.
constexpr ReplyField kReplyFields[] = {
    {"RetCode", u"RetCode", Kind::kNumber, MVT_INT},
    {"RetMsg", u"RetMsg", Kind::kString, MVT_STRING},
    {"TimeStamp", u"TimeStamp", Kind::kNumber, MVT_DWORD},
    {"Uin", u"Uin", Kind::kNumber, MVT_DWORD},
    {"Cmd", u"Cmd", Kind::kNumber, MVT_INT},
    {"SeqId", u"SeqId", Kind::kNumber, MVT_DWORD},
    {"RetUrl", u"RetUrl", Kind::kUrlList, MVT_ARRAY},
};

// A number (or a flag) cut to a 64-bit integer.
INT64 ToInt64(const Json::Value& v) {
  if (v.isBool()) return v.asBool() ? 1 : 0;
  if (v.isInt64()) return v.asInt64();
  if (v.isUInt64()) return static_cast<INT64>(v.asUInt64());
  const double d = v.asDouble();
  if (std::isnan(d)) return 0;
  if (d >= 9.2e18) return std::numeric_limits<INT64>::max();
  if (d <= -9.2e18) return std::numeric_limits<INT64>::min();
  return static_cast<INT64>(d);
}

bool ReadField(const Json::Value& root, const ReplyField& field, IMVData* reply) {
  if (!root.isMember(field.json)) return false;
  const Json::Value& v = root[field.json];
  switch (field.kind) {
    case Kind::kNumber: {
      if (!v.isNumeric() && !v.isBool()) return false;
      const INT64 n = ToInt64(v);
      if (field.type == MVT_INT) return SUCCEEDED(reply->SetAs(field.key, static_cast<INT>(n)));
      return SUCCEEDED(reply->SetAs(field.key, static_cast<DWORD>(n)));
    }
    case Kind::kString:
      if (!v.isString()) return false;
      return SUCCEEDED(reply->SetAs(field.key, Util::Convert::Utf8ToWS(v.asString())));
    case Kind::kUrlList: {
      if (!v.isArray() && !v.isNull()) return false;
      ComPtr<IMVArray> urls = Util::Data::CreateMVArray();
      for (const Json::Value& url : v) {
        if (url.isString()) urls->Append(Util::Convert::Utf8ToWS(url.asString()));
      }
      return SUCCEEDED(reply->SetAs(field.key, urls));
    }
  }
  return false;
}

BOOL ReadReply(const std::vector<BYTE>& bytes, IMVData* record) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  const char* begin = reinterpret_cast<const char*>(bytes.data());
  if (!reader->parse(begin, begin + bytes.size(), &root, &errors) || !root.isObject()) return FALSE;
  for (const ReplyField& field : kReplyFields) {
    if (!ReadField(root, field, record)) return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL ParseUploadReplyFile(const CMVStringW& path, IMVData** reply) {
  if (!reply) return FALSE;
  CMVStringW text_path = path;
  text_path.Replace(u".tmp", u".txt");
  FS::CopyFileW(path.c_str(), text_path.c_str(), FALSE);
  FS::DeleteFileW(path.c_str());
  std::vector<BYTE> bytes;
  {
    ComPtr<IMVFile> file;
    if (FAILED(FS::CreateFileW(text_path.c_str(), kFileRead, file.Put())) || !file || FAILED(file->ReadAll(&bytes))) {
      FS::DeleteFileW(text_path.c_str());
      return FALSE;
    }
  }
  FS::DeleteFileW(text_path.c_str());
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  const BOOL readable = ReadReply(bytes, record.get());
  *reply = record.Detach();
  return readable;
}
