/*
 * Writes one folder under two registry keys of the current user, one for each program, and leaves
 * an entry that is already there as it is, so a repeated call changes nothing.
 */
#include "zimo/services/music_install.h"

#include "platform/services/key_store.h"

namespace zimo {

namespace {

constexpr char16_t kPlayerKey[] = u"Software\\Mirevo\\Tunora\\Player";
constexpr char16_t kClientKey[] = u"Software\\Mirevo\\Tunora";
constexpr char16_t kInstall[] = u"Install";

void EnterOnce(const char16_t* key_name, const std::u16string& folder) {
  HKEY key = nullptr;
  if (RegCreateKeyW(HKEY_CURRENT_USER, key_name, &key) != ERROR_SUCCESS) return;
  std::u16string there;
  // Only a failed read leads to a write, so a value that can be read is kept whatever folder it
  // names.
  if (RegQueryStringW(key, kInstall, &there) != ERROR_SUCCESS) RegSetStringW(key, kInstall, folder.c_str());
  RegCloseKey(key);
}

}  // namespace

void InstallMusicPrograms(const std::u16string& folder) {
  // The client's program name follows its folder directly, so the folder ends with its separator.
  std::u16string with_separator = folder;
  if (with_separator.empty() || with_separator.back() != u'/') with_separator += u'/';
  EnterOnce(kPlayerKey, with_separator);
  EnterOnce(kClientKey, with_separator);
}

}  // namespace zimo
