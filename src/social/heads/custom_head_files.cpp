#include "social/api/custom_head_files.h"

#include <string>

#include "core/api/core.h"
#include "platform/os/file_ops.h"

namespace {

constexpr char16_t kFolderName[] = u"SkribCustomHeadImage\\";
constexpr char16_t kPersistentRoot[] = u"UserDataRoot:";
constexpr std::u16string_view kSchemeChars = u"htp:/";
constexpr std::u16string_view kTrimmed = u"\\/:*?/\"<>";

struct SizeSuffix {
  BYTE bit;
  const char16_t* suffix;
};
constexpr SizeSuffix kSuffixes[] = {{0x01, u"/20"},  {0x02, u"/40"}, {0x04, u"/50"},
                                    {0x08, u"/100"}, {0x10, u"/0"},  {0x20, u"/180"}};

std::u16string Lower(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

}  // namespace

std::u16string BuildCustomHeadFileName(std::u16string_view url, BYTE size) {
  std::u16string name = Lower(url);
  // Every leading character of the scheme's letters and punctuation goes, however many.
  const std::size_t start = name.find_first_not_of(kSchemeChars);
  name.erase(0, start == std::u16string::npos ? name.size() : start);
  const std::size_t slash = name.find(u'/');
  if (slash != std::u16string::npos) name.erase(0, slash + 1);
  for (char digit : std::to_string(size)) name.push_back(static_cast<char16_t>(digit));
  for (char16_t c : kTrimmed) {
    const std::size_t first = name.find_first_not_of(c);
    if (first == std::u16string::npos) {
      name.clear();
      break;
    }
    name.erase(0, first);
    name.erase(name.find_last_not_of(c) + 1);
  }
  return name;
}

bool IsUsableHeadFileName(std::u16string_view name) {
  std::size_t begin = 0;
  while (begin <= name.size()) {
    std::size_t end = name.find_first_of(u"/\\", begin);
    if (end == std::u16string_view::npos) end = name.size();
    if (name.substr(begin, end - begin) == u"..") return false;
    begin = end + 1;
  }
  return true;
}

std::u16string GetCustomHeadFolder(BOOL temporary) {
  return (temporary ? GetPluginTempDir() : std::u16string(kPersistentRoot)) + kFolderName;
}

std::u16string FindCustomHeadFile(std::u16string_view url, BYTE size) {
  if (url.empty()) return {};
  const std::u16string name = BuildCustomHeadFileName(url, size);
  if (!IsUsableHeadFileName(name)) return {};
  for (BOOL temporary : {FALSE, TRUE}) {
    std::u16string path = GetCustomHeadFolder(temporary) + name;
    if (FS::IsFileExist(path.c_str())) return path;
  }
  return {};
}

std::u16string MakeCustomHeadDownloadUrl(std::u16string_view url, BYTE size) {
  for (const SizeSuffix& s : kSuffixes) {
    if (s.bit == size) return std::u16string(url) + s.suffix;
  }
  return {};
}
