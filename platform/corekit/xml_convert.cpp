/*
 * Turns XML text into a record. ConvertXMLStrToMVData first bounds the nesting with a cheap scan,
 * then lets TinyXML parse the text, and FillRecord copies the element tree into nested records.
 * The scan must come before the parse, since it is what limits the recursion of both the parser
 * and FillRecord.
 */
#include "platform/corekit/xml_convert.h"

#include <tinyxml.h>

#include <string>

#include "platform/corekit/convert.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"

namespace Util::Convert {

namespace {

// The parser recurses for each level; deeper text is refused before it is parsed.
constexpr int kMaxDepth = 64;

std::u16string Wide(const char* s) { return s ? Utf8ToWS(s) : std::u16string(); }

// An upper bound of the element nesting, from a scan of tags and quoted attribute
// values. Markup inside comments may make it overcount, never undercount.
bool NestingWithin(std::string_view text, int limit) {
  enum class At { kText, kTag, kQuote } at = At::kText;
  char quote = 0;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (at) {
      case At::kText:
        if (c == '<') {
          at = At::kTag;
          if (next == '/') {
            --depth;
          } else if (next != '?' && next != '!' && ++depth > limit) {
            return false;
          }
        }
        break;
      case At::kTag:
        // Inside quotes, ">" and "/>" are plain text and must not end the tag.
        if (c == '"' || c == '\'') {
          at = At::kQuote;
          quote = c;
        } else if (c == '/' && next == '>') {
          --depth;
          at = At::kText;
          ++i;
        } else if (c == '>') {
          at = At::kText;
        }
        break;
      case At::kQuote:
        if (c == quote) at = At::kTag;
        break;
    }
  }
  return true;
}

// Child elements go into an array under their name, even a single one: <a x="1"><b/><b/>t</a>
// gives x as "1", b as an array of two records, and "t" under kXmlTextKey. The pieces of text
// between children are joined and trimmed at the ends.
bool FillRecord(const TiXmlElement* el, IMVData* rec) {
  for (const TiXmlAttribute* a = el->FirstAttribute(); a; a = a->Next()) {
    rec->SetAs(Wide(a->Name()), Wide(a->Value()));
  }
  CMVStringW text;
  for (const TiXmlNode* n = el->FirstChild(); n; n = n->NextSibling()) {
    if (const TiXmlText* t = n->ToText()) {
      text += Wide(t->Value());
      continue;
    }
    const TiXmlElement* child = n->ToElement();
    if (!child) continue;
    std::u16string name = Wide(child->Value());
    ComPtr<IMVArray> list;
    if (!rec->GetAs(name, &list)) {
      list = Util::Data::CreateMVArray();
      rec->SetAs(name, list);
    }
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    if (!FillRecord(child, item.get())) return false;
    list->Append(item);
  }
  text.Trim();
  if (!text.IsEmpty()) rec->SetAs(std::u16string(kXmlTextKey), static_cast<std::u16string>(text));
  return true;
}

}  // namespace

HRESULT ConvertXMLStrToMVData(std::u16string_view xml, IMVData* out) {
  if (!out) return E_INVALIDARG;
  std::string utf8 = Utf8FromWS(xml);
  if (!NestingWithin(utf8, kMaxDepth)) return E_FAIL;
  TiXmlDocument doc;
  doc.Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* root = doc.RootElement();
  if (doc.Error() || !root) return E_FAIL;
  // Filled apart from out, so that text which fails to parse leaves the caller's record as it was.
  // The root element's own name is not kept.
  ComPtr<IMVData> fresh = Util::Data::CreateMVData();
  if (!FillRecord(root, fresh.get())) return E_FAIL;
  return out->CopyFrom(fresh.get());
}

}  // namespace Util::Convert
