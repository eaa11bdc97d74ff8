#include "platform/services/registry_fields.h"

#include <string>

#include "platform/services/contact.h"
#include "platform/services/key_store.h"

namespace {

// Each user's settings live apart: HKEY_CURRENT_USER\Users\<uin>\<main key>.
std::u16string KeyPath(LPCWSTR main_key) {
  const DWORD uin = Util::Contact::GetSelfUin();
  if (!uin || !main_key || !*main_key) return {};
  std::string digits = std::to_string(uin);
  return u"Users\\" + std::u16string(digits.begin(), digits.end()) + u"\\" + main_key;
}

BOOL Read(LPCWSTR main_key, LPCWSTR field, DWORD* value) {
  const std::u16string path = KeyPath(main_key);
  if (path.empty() || !field || !value) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_CURRENT_USER, path.c_str(), &key) != ERROR_SUCCESS) return FALSE;
  const LONG result = RegQueryDWordW(key, field, value);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL Write(LPCWSTR main_key, LPCWSTR field, DWORD value) {
  const std::u16string path = KeyPath(main_key);
  if (path.empty() || !field) return FALSE;
  HKEY key = nullptr;
  if (RegCreateKeyW(HKEY_CURRENT_USER, path.c_str(), &key) != ERROR_SUCCESS) return FALSE;
  const LONG result = RegSetDWordW(key, field, value);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

namespace Registry::API {

BOOL GetRegMainKeyBoolField(LPCWSTR main_key, LPCWSTR field, BOOL* value, DWORD, DWORD) {
  DWORD stored = 0;
  if (!value || !Read(main_key, field, &stored)) return FALSE;
  *value = stored ? TRUE : FALSE;
  return TRUE;
}

BOOL SetRegMainKeyBoolField(LPCWSTR main_key, LPCWSTR field, BOOL value, DWORD, DWORD) {
  return Write(main_key, field, value ? 1 : 0);
}

BOOL GetRegMainKeyDWordField(LPCWSTR main_key, LPCWSTR field, DWORD* value, DWORD, DWORD) {
  return Read(main_key, field, value);
}

BOOL SetRegMainKeyDWordField(LPCWSTR main_key, LPCWSTR field, DWORD value, DWORD, DWORD) {
  return Write(main_key, field, value);
}

}  // namespace Registry::API
