#pragma once
// The own fans, loaded once (at most 900) and kept current from relation pushes;
// a fan counts once his account record is in the host's store. A service of the
// plug-in; UI thread only.

#include "platform/services/skrib_service.h"

#include "platform/corekit/mv_data.h"

/// The outcome of loading the fans.
namespace SkribFansList {
enum EResult : DWORD { ESuccess = 0, EFail = 1 };
}  // namespace SkribFansList

/// At most this many fans are loaded, 30 a page.
inline constexpr DWORD kMaxFansLoaded = 900;
inline constexpr WORD kFansPageSize = 30;

namespace FansKey {
/// A change notice: the user and whether he is now a fan.
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<BOOL> kFans{u"bFans"};
}  // namespace FansKey

struct IFansListMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "AF61B7C1-3FB4-4172-8139-B1AA5DCA993B"_guid;

  /// Starts loading the fans; S_FALSE when loading or loaded already, E_FAIL when
  /// the first page cannot be asked for.
  virtual HRESULT UpdateFansList() = 0;
  /// A new array of the fans' account records ("strAccountID", "strNick"), by uin.
  virtual HRESULT GetFansInfoList(IMVArray** out) = 0;

 protected:
  ~IFansListMgr() = default;
};

struct ISkribFansListEvt : IUnknown {
  static constexpr GUID kIid = "159FEB91-74C5-4678-97D9-3FD581C255B2"_guid;

  virtual HRESULT OnUpdateFansListFinish(SkribFansList::EResult result) = 0;
  /// Records of "dwUin" and "bFans".
  virtual HRESULT OnFansListChanged(IMVArray* changes) = 0;

 protected:
  ~ISkribFansListEvt() = default;
};
