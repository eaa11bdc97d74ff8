/*
 * Turns a record into the attributes of one XML root element and saves the result as a file. The
 * root is made by parsing a short text, then WriteRecord and WriteArray call each other to fill
 * the tree below it. The tree is printed into memory and SaveFile writes it out. The file is
 * opened only once the whole tree stands, so a record that cannot be converted leaves a file
 * already at the path as it was.
 */
#include "core/convert/api/record_convert.h"

#include <tinyxml.h>

#include "platform/corekit/convert.h"
#include "platform/os/mv_file.h"

namespace {

using Util::Convert::Utf8FromWS;

// Parsed together with the root element, so it becomes a node of the document and is printed back
// at the head of the file.
constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// Names of elements and attributes: a letter or "_" first, then letters, digits,
// "_", "-" and "."; anything else would leave a file that no reader takes.
bool IsXmlName(std::u16string_view name) {
  if (name.empty()) return false;
  // Every code unit above 0x7F counts as a letter, so Chinese names pass. "a-1" is accepted, while
  // "1a" and "-a" fail on their first character.
  auto letter = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c > 0x7F;
  };
  if (!letter(name[0])) return false;
  for (char16_t c : name) {
    if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'-' && c != u'.') return false;
  }
  return true;
}

// The signed types are cut to their own width first, so that the sign comes back: bits of 0xFF
// give "-1" as MVT_CHAR but "255" as MVT_BYTE.
std::string NumberText(const MVValue& v) {
  switch (v.type) {
    case MVT_CHAR:
      return std::to_string(static_cast<signed char>(v.bits));
    case MVT_SHORT:
      return std::to_string(static_cast<SHORT>(v.bits));
    case MVT_INT:
      return std::to_string(static_cast<INT>(v.bits));
    case MVT_INT64:
      return std::to_string(static_cast<INT64>(v.bits));
    default:
      return std::to_string(v.bits);
  }
}

bool WriteRecord(IMVDataRead* record, TiXmlElement* element);

// Each record of the array becomes a child named by the array's key.
bool WriteArray(const std::u16string& key, IMVArrayRead* array, TiXmlElement* element) {
  // With the key "item" and two records whose "id" is 1 and 2, the parent gets <item id="1"/> and
  // <item id="2"/>. A null or empty array adds nothing and still succeeds.
  for (DWORD i = 0, n = array ? array->GetCount() : 0; i < n; ++i) {
    const MVValue* item = array->At(i);
    ComPtr<IMVDataRead> record = item && item->type == MVT_DATA ? QueryAs<IMVDataRead>(item->object.get()) : nullptr;
    if (!record) return false;
    TiXmlElement child(Utf8FromWS(key).c_str());
    if (!WriteRecord(record.get(), &child)) return false;
    // TinyXML stores a clone, so the child must be filled before this call; later changes to it
    // would not reach the tree.
    element->InsertEndChild(child);
  }
  return true;
}

bool WriteRecord(IMVDataRead* record, TiXmlElement* element) {
  for (DWORD i = 0, n = record->GetCount(); i < n; ++i) {
    std::u16string key;
    const MVValue* v = nullptr;
    // This check also covers the names of child elements, as WriteArray receives the key only
    // after it has passed here.
    if (FAILED(record->GetAt(i, &key, &v)) || !v || !IsXmlName(key)) return false;
    std::string name = Utf8FromWS(key);
    switch (v->type) {
      case MVT_BOOL:
      case MVT_BYTE:
      case MVT_CHAR:
      case MVT_WORD:
      case MVT_SHORT:
      case MVT_DWORD:
      case MVT_INT:
      case MVT_INT64:
      case MVT_UINT64:
        element->SetAttribute(name, NumberText(*v));
        break;
      case MVT_STRING:
        element->SetAttribute(name, Utf8FromWS(v->str));
        break;
      // The buffer goes in by its full size, not up to a first zero byte as in the JSON form.
      case MVT_BUFFER:
        element->SetAttribute(name, Utf8FromWS(Util::Convert::Utf8ToWS(std::string_view(
                                        reinterpret_cast<const char*>(v->buf.data()), v->buf.size()))));
        break;
      case MVT_ARRAY:
        if (!WriteArray(key, QueryAs<IMVArrayRead>(v->object.get()).get(), element)) return false;
        break;
      // A nested record or other object ends the whole conversion, where the JSON form would keep
      // or skip it. Only arrays can add depth.
      default:
        return false;
    }
  }
  return true;
}

// Replaces the file in one step; false when any part of it fails.
bool SaveFile(LPCWSTR path, const std::string& content) {
  ComPtr<IMVFile> file;
  if (FAILED(FS::CreateFileW(path, kFileWrite | kFileCreate | kFileTruncate, file.Put())) || !file) return false;
  DWORD written = 0;
  // Content too long for a DWORD is cut by the cast, and the comparison with the full size then
  // reports the failure.
  if (FAILED(file->Write(content.data(), static_cast<DWORD>(content.size()), &written)) || written != content.size()) {
    return false;
  }
  return SUCCEEDED(file->Close());
}

}  // namespace

namespace Skrib::XmlConvert {

BOOL SkribConvertMVDataToXML(LPCWSTR root, IMVData* record, LPCWSTR path) {
  if (!record || !root || !path) return FALSE;
  // The name is parsed rather than set on an element, so that the parser tests it: "a b" gives "<a
  // b/>", which does not come back as an element named "a b" and is refused below.
  std::string text = kXmlHead + ("<" + Utf8FromWS(root) + "/>");
  TiXmlDocument doc;
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  TiXmlElement* element = doc.RootElement();
  // The root name goes in as written; it must come back as the one element.
  if (doc.Error() || !element || element->ValueStr() != Utf8FromWS(root) || element->NextSiblingElement() ||
      element->FirstAttribute()) {
    return FALSE;
  }
  if (!WriteRecord(record, element)) return FALSE;
  // TinyXML escapes characters such as "&" and "<" while printing, which is why WriteRecord stores
  // plain values.
  TiXmlPrinter printer;
  doc.Accept(&printer);
  return SaveFile(path, printer.Str()) ? TRUE : FALSE;
}

}  // namespace Skrib::XmlConvert
