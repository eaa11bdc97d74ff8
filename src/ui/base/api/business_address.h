#pragma once
// The addresses of the operations area's entries: a web address opens in the
// host's browser as a signed URL; "local://command/sub?key=value" names a place in
// the plug-in (a page, a settings page, a broadcast window with a topic, the
// invite window). Whatever cannot be opened opens the fallback address.
//
//   CBusinessAddressParser::Get().OpenBusinessAddress(u"local://6/1?id=12345", fallback);

#include <map>
#include <string>

#include "core/api/page_type.h"
#include "platform/corekit/mv_data.h"

class CBusinessAddressParser {
 public:
  static const CBusinessAddressParser& Get();

  /// The result of the open that was tried; an empty fallback is the bundle's default.
  int OpenBusinessAddress(std::u16string address, std::u16string fallback) const;
  int OpenSignedUrl(const std::u16string& url) const;
  /// 0 only when a settings page was asked for and the host has no settings window.
  int OpenLocalAddress(const std::u16string& address, const std::u16string& fallback) const;
  BOOL IsPageEnabled(ESKPAGE_TYPE page, IMVData* init) const;
  /// 1 when *record was filled (made when null); 0 when the address lacks what its command needs.
  int BuildPageInitData(const std::u16string& address, IMVData** record) const;
  int ReadSettingPageOrTopic(const std::u16string& address, std::u16string* out) const;

  static std::u16string GetAddressScheme(const std::u16string& address);
  static std::u16string GetAddressPath(const std::u16string& address);
  static bool HasAddressQuery(const std::u16string& address);
  static std::u16string GetAddressQuery(const std::u16string& address);
  /// Path segment n (from 1) as a decimal byte; false when the segment is missing.
  static bool ReadPathNumber(const std::u16string& address, int n, BYTE* out);
  static bool ParseAddressQuery(const std::u16string& address, std::map<std::u16string, std::u16string>* out);
  /// "+" is a space and "%XX" a byte of the GBK text.
  static std::u16string UrlDecodeGbk(const std::u16string& value);
  /// 0 for commands without a page.
  static bool CommandToPageType(BYTE command, ESKPAGE_TYPE* out);
};
