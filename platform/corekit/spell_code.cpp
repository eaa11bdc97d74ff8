/*
 * Turns GBK names into lower case Latin spell codes, and separately searches a text for typed
 * characters. A spell code is made by converting to UTF-16, transliterating with ICU and filtering
 * the result down to ASCII. The search folds A to Z, then tries an exact substring and after it a
 * run with gaps. The two parts do not call each other.
 */
#include "platform/corekit/spell_code.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

#include "platform/corekit/convert.h"

namespace Util::Py {

namespace {

std::u16string Transliterate(const std::u16string& text) {
  static std::mutex lock;
  // Built once, on first use. If ICU cannot supply it, the pointer stays null for the whole run
  // and texts come back unchanged.
  static std::unique_ptr<icu::Transliterator> latin = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(t) : nullptr;
  }();
  if (!latin) return text;
  icu::UnicodeString s(text.data(), static_cast<int32_t>(text.size()));
  {
    // One transliterator serves all threads, so its use is serialized.
    std::lock_guard<std::mutex> hold(lock);
    latin->transliterate(s);
  }
  return std::u16string(s.getBuffer(), static_cast<std::size_t>(s.length()));
}

}  // namespace

std::string MakeSpellCode(std::string_view gbk, int mode) {
  const std::u16string latin = Transliterate(Util::Convert::GBKToUnicode(gbk));
  std::string code;
  bool word_start = true;
  for (char16_t c : latin) {
    if (c == u' ') {
      word_start = true;
      continue;
    }
    if (c > 0x7F) continue;
    char a = static_cast<char>(c);
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    // From "zhang san" the initials are "zs"; any other mode gives "zhangsan".
    if (mode == kSpellInitials && !word_start) continue;
    code.push_back(a);
    word_start = false;
  }
  return code;
}

}  // namespace Util::Py

namespace Util::ZimoSearch {

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& c : folded) c = Lower(c);
  return folded;
}

BOOL SearchFolded(std::u16string_view key, std::u16string_view text, int* position, int* length) {
  if (key.empty()) return FALSE;
  std::size_t at = text.find(key);
  std::size_t span = key.size();
  if (at == std::u16string_view::npos) {
    // The characters in order, with others between them: the first such run.
    const std::size_t first = text.find(key[0]);
    if (first == std::u16string_view::npos) return FALSE;
    std::size_t pos = first;
    for (std::size_t i = 1; i < key.size(); ++i) {
      // Takes the nearest next match each time, so the run is the first, not the shortest. Key
      // "ac" in "xabbc" matches at 1 and 4: position 1, length 4.
      pos = text.find(key[i], pos + 1);
      if (pos == std::u16string_view::npos) return FALSE;
    }
    at = first;
    span = pos - first + 1;
  }
  // Either output may be null, and neither is written when the result is FALSE.
  if (position) *position = static_cast<int>(at);
  if (length) *length = static_cast<int>(span);
  return TRUE;
}

BOOL Search(std::u16string_view key, std::u16string_view text, int* position, int* length) {
  if (key.empty()) return FALSE;
  return SearchFolded(FoldCase(key), FoldCase(text), position, length);
}

}  // namespace Util::ZimoSearch
