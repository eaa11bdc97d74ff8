/*
 * Keeps one process-wide table of texts by key, fills it from strings files and swaps references
 * in records for their texts. LoadFolder passes each file to LoadFile, which parses without the
 * lock and then adds all entries under it. LoadStringW hands out pointers into the table, so
 * entries are neither changed nor freed, and Clear only moves them aside.
 * ConvertMVDataStringBundle walks a record and its nested containers and looks up each reference
 * through LoadStringW.
 */
#include "platform/corekit/string_bundle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/corekit/convert.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_log.h"
#include "platform/corekit/mv_string.h"

namespace {

constexpr const char16_t* kTag = u"Corekit|StringBundle";
constexpr int kLevel = 3;
constexpr std::string_view kExtension = ".strings";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Nesting that ConvertMVDataStringBundle follows; deeper values are left as they are.
constexpr int kMaxDepth = 64;

// The mutex guards every other member. A pointer handed out is read after the lock is released, so
// nothing here may alter or erase a stored text.
struct Bundle {
  std::mutex mutex;
  // Node-based, so the texts handed out stay where they are.
  std::unordered_map<std::u16string, std::u16string> texts;
  // Serves two ends: it marks which keys were logged, and it owns the key text that LoadStringW
  // returns for a miss.
  std::unordered_set<std::u16string> missing;
  // Tables that Clear set aside: what they handed out stays readable.
  std::vector<std::unordered_map<std::u16string, std::u16string>> retired;
  std::vector<std::unordered_set<std::u16string>> retired_missing;
};

// Built on first use, so calls made during static initialization work too.
Bundle& TheBundle() {
  static Bundle bundle;
  return bundle;
}

// Undoes the escapes of a value; false for an unknown escape.
bool Unescape(std::u16string_view in, std::u16string* out) {
  out->clear();
  out->reserve(in.size());
  for (std::size_t at = 0;;) {
    const std::size_t escape = in.find(u'\\', at);
    // Without an escape the count is far too large, and substr cuts it to the rest of the text.
    out->append(in.substr(at, escape - at));  // the plain run up to the escape or the end
    if (escape == std::u16string_view::npos) return true;
    // A lone backslash at the end has nothing to escape.
    if (escape + 1 == in.size()) return false;
    switch (in[escape + 1]) {
      case u'n':
        out->push_back(u'\n');
        break;
      case u't':
        out->push_back(u'\t');
        break;
      // Lets a text begin or end with a blank: plain blanks there are trimmed before the escapes
      // are undone.
      case u's':
        out->push_back(u' ');
        break;
      case u'\\':
        out->push_back(u'\\');
        break;
      default:
        return false;
    }
    at = escape + 2;
  }
}

// Most lines are plain ASCII, which is UTF-8 as it stands.
bool IsUtf8(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) ||
         Util::Convert::IsTextUtf8(line);
}

// A colon is allowed, so the key "menu:open" outside any section is the same as "open" under
// [menu].
bool IsKeyChar(char16_t c) { return c > u' ' && c != u'=' && c != u'[' && c != u']'; }

std::u16string Path16(const std::filesystem::path& p) { return Util::Convert::Utf8ToWS(p.string()); }

}  // namespace

namespace MVStringBundle {

const char16_t* LoadStringW(const char16_t* key) {
  if (!key) return u"";
  Bundle& b = TheBundle();
  std::u16string k(key);
  bool first_miss = false;
  const char16_t* result;
  {
    std::lock_guard lock(b.mutex);
    auto it = b.texts.find(k);
    // Loaded texts come first, so a key that was missed earlier is found once a file supplies it.
    if (it != b.texts.end()) return it->second.c_str();
    // For a key missed before, insert returns the entry already there, so repeated calls give the
    // same pointer.
    auto [miss, inserted] = b.missing.insert(k);
    first_miss = inserted;
    result = miss->c_str();
  }
  // Logged after the lock is released, so that other lookups do not wait for the log.
  if (first_miss) Util::Log::Write(kLevel, Util::Log::kTagMissing, u"string \"%s\" is not in the bundle", key);
  return result;
}

// Unlike LoadStringW, a miss here is neither recorded nor logged.
bool HasString(std::u16string_view key) {
  Bundle& b = TheBundle();
  std::lock_guard lock(b.mutex);
  return b.texts.count(std::u16string(key)) > 0;
}

int LoadFile(std::u16string_view path) {
  std::string narrow = Util::Convert::Utf8FromWS(path);
  std::ifstream in(narrow, std::ios::binary);
  if (!in) {
    Util::Log::Write(kLevel, kTag, u"cannot read strings file %s", std::u16string(path).c_str());
    return -1;
  }
  std::u16string file_name(path);
  std::u16string prefix;
  std::vector<std::pair<std::u16string, std::u16string>> entries;
  std::string raw;
  // Parses the whole file into entries first; the shared table is not touched and the lock is not
  // held during file reads.
  for (DWORD line_no = 1; std::getline(in, raw); ++line_no) {
    if (line_no == 1 && raw.starts_with(kBom)) raw.erase(0, kBom.size());
    // The file is opened as binary, so a CR LF line end leaves its CR here.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (!IsUtf8(raw)) {
      Util::Log::Write(kLevel, kTag, u"%s:%lu: not UTF-8", file_name.c_str(), line_no);
      continue;
    }
    CMVStringW line(Util::Convert::Utf8ToWS(raw));
    line.Trim();
    if (line.IsEmpty() || line[0] == u'#') continue;
    if (line.front() == u'[' && line.back() == u']') {
      std::u16string section = line.substr(1, line.size() - 2);
      if (!std::all_of(section.begin(), section.end(), IsKeyChar)) {
        Util::Log::Write(kLevel, kTag, u"%s:%lu: bad section name", file_name.c_str(), line_no);
        continue;
      }
      // After [menu], "open" is stored as "menu:open". An empty [] goes back to keys without a
      // prefix.
      prefix = section.empty() ? std::u16string() : section + u":";
      continue;
    }
    // Splits at the first equals sign, so the text may contain more of them.
    std::size_t eq = line.find(u'=');
    CMVStringW key(line.substr(0, eq == std::u16string::npos ? 0 : eq));
    key.TrimRight();
    std::u16string value;
    // The test for a missing equals sign must come first, as the text is cut from eq + 1. An empty
    // text is accepted, an empty key is not.
    if (eq == std::u16string::npos || key.IsEmpty() || !std::all_of(key.begin(), key.end(), IsKeyChar) ||
        !Unescape(CMVStringW(line.substr(eq + 1)).TrimLeft(), &value)) {
      Util::Log::Write(kLevel, kTag, u"%s:%lu: expected key = text", file_name.c_str(), line_no);
      continue;
    }
    entries.emplace_back(prefix + key, std::move(value));
  }

  int added = 0;
  std::vector<std::u16string> repeated;
  {
    Bundle& b = TheBundle();
    std::lock_guard lock(b.mutex);
    for (auto& [key, value] : entries) {
      // emplace leaves an existing text alone, which keeps pointers to it valid. It also catches a
      // key given twice in one file.
      if (b.texts.emplace(key, std::move(value)).second) {
        ++added;
      } else {
        repeated.push_back(key);
      }
    }
  }
  for (const auto& key : repeated) {
    Util::Log::Write(kLevel, kTag, u"%s: \"%s\" is given already; the first text stays", file_name.c_str(),
                     key.c_str());
  }
  return added;
}

int LoadFolder(std::u16string_view folder) {
  std::error_code ec;
  std::filesystem::path dir(Util::Convert::Utf8FromWS(folder));
  std::vector<std::filesystem::path> files;
  // Looks at the folder itself only, not at its subfolders. An error in opening or advancing ends
  // the loop with ec set.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == kExtension) files.push_back(it->path());
  }
  if (ec) {
    Util::Log::Write(kLevel, kTag, u"cannot read strings folder %s", std::u16string(folder).c_str());
    return -1;
  }
  // The directory gives no fixed order, and the first text of a key wins, so sorting makes the
  // winner the same on each run.
  std::sort(files.begin(), files.end());
  int added = 0;
  // An unreadable file returns -1 and counts as 0: results 3, -1 and 2 add up to 5.
  for (const auto& f : files) added += std::max(0, LoadFile(Path16(f)));
  return added;
}

void Clear() {
  Bundle& b = TheBundle();
  std::lock_guard lock(b.mutex);
  // Moving the map hands over its nodes, so the texts keep their addresses. Retired tables are
  // kept until the process ends, so each Clear of a filled bundle holds on to memory.
  b.retired.push_back(std::move(b.texts));
  // A moved-from map is valid but need not be empty, hence the explicit clear.
  b.texts.clear();
  b.retired_missing.push_back(std::move(b.missing));
  b.missing.clear();
}

}  // namespace MVStringBundle

namespace Util::Convert {

namespace {

bool Resolve(MVValue* v) {
  if (v->type != MVT_STRING || !std::u16string_view(v->str).starts_with(kBundleRefPrefix)) return false;
  // "@str:menu:open" looks up "menu:open". If the bundle lacks it, the value becomes the bare key
  // without the prefix.
  std::u16string key(v->str.substr(kBundleRefPrefix.size()));
  v->str = MVStringBundle::LoadStringW(key.c_str());
  return true;
}

void ResolveArray(IMVArray* arr, int depth);

void ResolveRecord(IMVData* rec, int depth) {
  if (depth > kMaxDepth) return;
  std::u16string key;
  for (DWORD i = 0; i < rec->GetCount(); ++i) {
    const MVValue* v = nullptr;
    if (FAILED(rec->GetAt(i, &key, &v))) continue;
    // Works on a copy because v points at the record's own value; the change goes in through
    // SetValue.
    MVValue copy = *v;
    if (Resolve(&copy)) {
      rec->SetValue(key, std::move(copy));
    } else if (v->type == MVT_DATA) {
      // Nested containers are changed in place, so whoever else holds them sees the new texts too.
      if (auto inner = QueryAs<IMVData>(v->object.get())) ResolveRecord(inner.get(), depth + 1);
    } else if (v->type == MVT_ARRAY) {
      if (auto inner = QueryAs<IMVArray>(v->object.get())) ResolveArray(inner.get(), depth + 1);
    }
  }
}

void ResolveArray(IMVArray* arr, int depth) {
  if (depth > kMaxDepth) return;
  for (DWORD i = 0; i < arr->GetCount(); ++i) {
    MVValue copy = *arr->At(i);
    if (Resolve(&copy)) {
      arr->SetValueAt(i, std::move(copy));
    } else if (copy.type == MVT_DATA) {
      if (auto inner = QueryAs<IMVData>(copy.object.get())) ResolveRecord(inner.get(), depth + 1);
    } else if (copy.type == MVT_ARRAY) {
      if (auto inner = QueryAs<IMVArray>(copy.object.get())) ResolveArray(inner.get(), depth + 1);
    }
  }
}

}  // namespace

// The result is S_OK even if references remain below the depth limit.
HRESULT ConvertMVDataStringBundle(IMVData* data) {
  if (!data) return E_INVALIDARG;
  ResolveRecord(data, 0);
  return S_OK;
}

}  // namespace Util::Convert
