#pragma once
// The common settings of file 1: limits of the input window, the buddy list's
// newest-message display, the client types that count as message sources, the
// fan-count limit and the upload addresses. Follows every new version of the
// file. UI thread only.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

/// Sections that GetConfigSection hands out, and their fields.
inline constexpr char16_t kCscSectionInputWnd[] = u"InputWndConfig";
inline constexpr char16_t kCscSectionBuddy[] = u"BuddySkrib";
inline constexpr Key<INT> kCscTopicCount{u"nTopicCount"};
inline constexpr Key<INT> kCscTopicCharacterCount{u"nTopicCharacterCount"};
inline constexpr Key<INT> kCscDaysOutNum{u"nDaysoutNum"};
inline constexpr Key<DWORD> kCscMainPanelInterval{u"dwUpdateMainPanelVasInterval"};

/// The fan-count limit until file 1 gives another.
inline constexpr DWORD kDefaultMaxFansCountNoTip = 200000;

struct ISkribCommonCSCMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "33E6DA17-CB4F-47DC-A774-94A4B0320BBC"_guid;

  /// The whole record of file 1; E_INVALIDARG while none is loaded.
  virtual HRESULT GetConfig(IMVData** out) = 0;
  /// kCscSectionInputWnd or kCscSectionBuddy (exact case): the record derived from
  /// it, the same object across versions. E_INVALIDARG until both exist, E_FAIL
  /// for another name.
  virtual HRESULT GetConfigSection(BSTR name, IMVData** out) = 0;
  /// 1 when messages of client type `id` show their source, else 0; E_FAIL for an unknown type.
  virtual HRESULT QueryClientTypeFlag(DWORD id, DWORD* flag) = 0;
  /// E_FAIL when file 1 names none.
  virtual HRESULT GetImageUploadURL(BSTR* url) = 0;
  virtual HRESULT GetHeadIconUploadURL(BSTR* url) = 0;
  virtual HRESULT GetMaxFansCountNoTip(DWORD* count) = 0;

 protected:
  ~ISkribCommonCSCMgr() = default;
};

/// The manager with a reference; FALSE (and *out untouched) without it.
BOOL GetCommonCSCMgr(ISkribCommonCSCMgr** out);
