#pragma once
// One user's own page (the signed-in user's or another's): the user's profile header,
// a search bar over the user's messages and the messages themselves, older pages as
// the list reaches its end. The page manager makes it for the guest page type with
// {"dwUin"}. UI thread only.

#include "platform/lw/api/wrapper.h"
#include "ui/base/api/item_ctrl.h"

struct ISkribGuestPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "939E31E4-F395-482E-91A6-546AAD3C1BA2"_guid;

  /// E_INVALIDARG without out.
  virtual HRESULT GetUin(DWORD* out) = 0;

 protected:
  ~ISkribGuestPageCtrl() = default;
};
inline constexpr CLSID CLSID_GuestPageCtrl = "5D1A5EA1-4E3C-4E7D-BF9A-46655C87CB0A"_guid;
inline constexpr CLSID CLSID_GuestMsgItemFactory = "00746734-A304-412A-AE96-E304F7C0CB22"_guid;

/// The search bar of a user's page, made by its interface id with {"dwUin",
/// "dwPageType"}: a search raises kGuestSearchEvent {"strSearchWords", "strSearchType"}.
struct ISkribGuestSearchBar : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "0E564EFB-9B8C-448E-90D6-A4127D30ED55"_guid;

 protected:
  ~ISkribGuestSearchBar() = default;
};

/// What the bar does with a correction the user chose.
struct ISkribSearchCorrection : IUnknown {
  static constexpr GUID kIid = "9BC7B0E5-E0F5-4D7F-96D6-2499137686EA"_guid;

  /// Searches again with the record's "strSearchWords" (the corrected words) in the
  /// kind shown; `page_type` is the page's. E_INVALIDARG without words.
  virtual HRESULT SearchCorrected(DWORD page_type, IMVData* record) = 0;

 protected:
  ~ISkribSearchCorrection() = default;
};

/// The line that offers the server's correction of the searched words: made by its
/// interface id; a click raises kGuestSearchEvent {"strSearchWords": the correction}.
struct ISkribQcPrompt : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "6874F3EF-9A56-4BC2-86B2-2B748406CB08"_guid;

  virtual HRESULT SetCorrection(LPCWSTR words) = 0;

 protected:
  ~ISkribQcPrompt() = default;
};

inline constexpr DWORD kGuestSearchEvent = 0x10003;
/// Sort values that put the bar and the prompt under the header, above every message.
inline constexpr DWORD kGuestSearchBarSortKey = 0xFFFFFFFE;
inline constexpr DWORD kQcPromptSortKey = 0xFFFFFFFD;
