#include "media/music/music_lines.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace music_lines {

namespace {

const Json::Value* Field(const Json::Value& line, const char* field) {
  return line.isObject() ? line.find(field, field + std::char_traits<char>::length(field)) : nullptr;
}

}  // namespace

bool Read(std::string_view text, Json::Value* out) {
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), out, &errors) && out->isObject();
}

LONG Int(const Json::Value& line, const char* field) {
  const Json::Value* v = Field(line, field);
  return v && v->isInt() ? static_cast<LONG>(v->asInt()) : 0;
}

DWORD UInt(const Json::Value& line, const char* field) {
  const Json::Value* v = Field(line, field);
  return v && v->isUInt() ? static_cast<DWORD>(v->asUInt()) : 0;
}

HRESULT Result(const Json::Value& line) {
  const Json::Value* v = Field(line, "hr");
  if (v && v->isInt()) return static_cast<HRESULT>(v->asInt());
  if (v && v->isUInt()) return static_cast<HRESULT>(static_cast<std::uint32_t>(v->asUInt()));
  return E_FAIL;
}

std::string Text(const Json::Value& line, const char* field) {
  const Json::Value* v = Field(line, field);
  return v && v->isString() ? v->asString() : std::string();
}

}  // namespace music_lines
