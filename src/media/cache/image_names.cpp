/*
 * Builds the text forms that lead from a picture URL to a file in the cache: a size is appended to
 * the URL, the sized URL becomes a relative cache name, and the format found by decoding adds the
 * extension. One suffix table serves both directions, so a suffix that MakeSizedImageUrl takes
 * from it can be split off again by SplitSizedImageUrl. The functions at the end read a file for
 * its hash or dimensions, after putting a plain path under the host root. No state is kept between
 * calls.
 */
#include "media/api/image_names.h"

#include <array>

#include "platform/corekit/encode.h"
#include "platform/imaging/cx_image.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"

#include "media/api/cx_host_file.h"

namespace {

constexpr char16_t kPlainRoot[] = u"OSRoot:";
constexpr char16_t kCacheDir[] = u"UserDataImage:Skrib\\";
// The characters of a scheme prefix, stripped as a set.
constexpr std::u16string_view kSchemeChars = u"htp:/";
// Trimmed from both ends of a cache name, one character after the other.
constexpr std::u16string_view kEdgeChars = u"\\/:*?\"<>";
constexpr std::u16string_view kParentSegment = u"..";
constexpr std::u16string_view kParentReplacement = u"__";

struct SizeSuffix {
  BYTE size;
  const char16_t* suffix;
};
constexpr std::array<SizeSuffix, 4> kSuffixes{{
    {SkribImage::DOWNLOAD_SIZE_240, u"/240"},
    {SkribImage::DOWNLOAD_SIZE_2000, u"/2000"},
    {SkribImage::DOWNLOAD_SIZE_0, u"/0"},
    {SkribImage::DOWNLOAD_SIZE_120, u"/120"},
}};

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// A segment that is exactly ".." would climb out of the cache folder.
void ReplaceParentSegments(std::u16string* name) {
  // Goes segment by segment, so "a/../b" becomes "a/__/b" while "a..b" is a single segment and
  // stays as it is.
  std::size_t start = 0;
  while (start <= name->size()) {
    std::size_t end = start;
    while (end < name->size() && !IsSeparator((*name)[end])) ++end;
    if (std::u16string_view(*name).substr(start, end - start) == kParentSegment) {
      // The replacement is as long as the segment, so end still marks the segment's end
      // afterwards.
      name->replace(start, kParentSegment.size(), kParentReplacement);
    }
    start = end + 1;
  }
}

}  // namespace

CMVStringW MakeSizedImageUrl(const CMVStringW& url, BYTE size) {
  if (size == SkribImage::DOWNLOAD_SIZE_RAW) return url;
  for (const SizeSuffix& s : kSuffixes) {
    if (s.size == size) return url + s.suffix;
  }
  // A size that is not in the table is requested as "/0"; splitting such a URL later gives
  // DOWNLOAD_SIZE_0, not the size passed in.
  return url + u"/0";
}

BOOL SplitSizedImageUrl(const CMVStringW& sized, CMVStringW* url, BYTE* size) {
  if (!size) return FALSE;
  const std::size_t slash = sized.rfind(u'/');
  // The URL is cut before the tail is known to be a size, so after FALSE the caller must use the
  // whole sized URL instead, as the downloader does.
  if (url) *url = slash == std::u16string::npos ? CMVStringW() : CMVStringW(sized.substr(0, slash));
  if (slash == std::u16string::npos) return FALSE;
  const CMVStringW tail(sized.substr(slash));
  for (const SizeSuffix& s : kSuffixes) {
    if (tail.CompareNoCase(s.suffix) == 0) {
      *size = s.size;
      return TRUE;
    }
  }
  return FALSE;
}

// With an http scheme and the path /A/b.png/240 the name is "a/b.png/240": lower case, without the
// host, and with the size kept so that each size has its own file.
CMVStringW MakeImageCacheName(const CMVStringW& sized_url) {
  CMVStringW text = sized_url;
  text.MakeLower();
  std::size_t begin = 0;
  while (begin < text.size() && kSchemeChars.find(text[begin]) != std::u16string_view::npos) ++begin;
  std::u16string name = text.substr(begin);
  const std::size_t slash = name.find(u'/');
  if (slash != std::u16string::npos) name = name.substr(slash + 1);
  // One character of the set after the other: a later one uncovers no earlier one again.
  std::size_t first = 0, last = name.size();
  for (char16_t edge : kEdgeChars) {
    while (first < last && name[first] == edge) ++first;
    while (last > first && name[last - 1] == edge) --last;
  }
  name = name.substr(first, last - first);
  ReplaceParentSegments(&name);
  return CMVStringW(std::move(name));
}

CMVStringW GetImageCacheDir() { return kCacheDir; }

const char16_t* ImageExtension(DWORD format) {
  switch (format) {
    case kCxFormatGif:
      return u".gif";
    case kCxFormatJpg:
      return u".jpg";
    case kCxFormatPng:
      return u".png";
    default:
      return u".bmp";
  }
}

CMVStringW AppendImageExtension(const CMVStringW& path, DWORD format) { return path + ImageExtension(format); }

void SplitFileExtension(const CMVStringW& path, CMVStringW* base, CMVStringW* extension) {
  // The last dot counts and stays with the extension: "240.tmp" gives "240" and ".tmp".
  const std::size_t dot = path.rfind(u'.');
  if (base) *base = dot == std::u16string::npos ? path : CMVStringW(path.substr(0, dot));
  if (extension) *extension = dot == std::u16string::npos ? CMVStringW() : CMVStringW(path.substr(dot));
}

CMVStringW ToHostPath(const CMVStringW& path) {
  if (path.empty() || FS::IsFileSystemFile(path.c_str())) return path;
  return CMVStringW(FS::CombineQNC(kPlainRoot, path.c_str()));
}

CMVStringW GetFileHashText(const CMVStringW& path) {
  std::vector<BYTE> hash;
  // An empty path and an unreadable file both give an empty text.
  if (path.empty() || !Util::FS::GetFileHash(ToHostPath(path).c_str(), &hash)) return {};
  return CMVStringW(Util::Encode::Encode16(hash.data(), hash.size()));
}

CMVStringW FormatImageSizeText(const CMVStringW& path) {
  CxHostFile file(ToHostPath(path), CxHostFile::kRead);
  CxImage image;
  if (!file.IsOpen() || !image.Decode(&file, kCxFormatUnknown) || !image.IsValid()) return {};
  CMVStringW text;
  text.Format(u"%lu * %lu", image.GetWidth(), image.GetHeight());
  return text;
}
