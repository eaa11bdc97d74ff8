#pragma once
// Custom heads: each user's head URL, fetched once per login and kept in the
// host's account store, and the head pictures of six sizes in two local folders,
// downloaded when missing. Callers learn the outcome through ISkribCustomHeadEvt
// only. A service of the plug-in; UI thread only.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

struct ISkribReplyCallback;

/// Head sizes: a mask of these bits; each bit is handled alone, smallest first.
namespace HeadSize {
inline constexpr BYTE k20 = 0x01;
inline constexpr BYTE k40 = 0x02;
inline constexpr BYTE k50 = 0x04;
inline constexpr BYTE k100 = 0x08;
inline constexpr BYTE kOriginal = 0x10;
inline constexpr BYTE k180 = 0x20;
inline constexpr BYTE kAll[] = {k20, k40, k50, k100, kOriginal, k180};
}  // namespace HeadSize

struct ISkribCustomHeadMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "D55559AF-7C79-4303-8759-05B0312A7E96"_guid;

  /// Looks the heads of `uins` up without storing anything: OnFetchCustomHeadEvt for
  /// each user and size. S_FALSE for an empty array.
  virtual HRESULT FetchListCustomHead(IMVArray* uins, BYTE sizes) = 0;
  virtual HRESULT UpdateCustomHead(DWORD uin, BYTE sizes) = 0;
  /// Fetches the head URLs of the users not fetched yet in this login, stores them,
  /// and serves the others from the store: OnCustomHeadUpdateEvt for each user and
  /// size once its file is there. S_FALSE when every user was served from the store.
  virtual HRESULT UpdateListCustomHead(IMVArray* uins, BYTE sizes, IMVData* scene) = 0;
  /// As UpdateCustomHead, whatever this login fetched already.
  virtual HRESULT ForceUpdateCustomHead(DWORD uin, BYTE sizes) = 0;
  virtual HRESULT ForceUpdateListCustomHead(IMVArray* uins, BYTE sizes) = 0;
  /// Uploads `path` as the own head; `sink` hears (result, record) once. E_FAIL while
  /// the own user is offline, E_PENDING while an upload is under way.
  virtual HRESULT UploadCustomHead(BSTR path, ISkribReplyCallback* sink) = 0;
  virtual HRESULT CancelUploadCustomHead() = 0;

 protected:
  ~ISkribCustomHeadMgr() = default;
};

struct ISkribCustomHeadEvt : IUnknown {
  static constexpr GUID kIid = "67400E6C-9046-4EAE-8768-3569049980E0"_guid;

  /// The head of that size was refreshed, or its refresh ended without a new file:
  /// look the file up anew.
  virtual HRESULT OnCustomHeadUpdateEvt(DWORD uin, BYTE size) = 0;
  /// A look-up without storing found `path`; empty when the user has no head URL.
  virtual HRESULT OnFetchCustomHeadEvt(DWORD uin, BYTE size, BSTR path) = 0;
  /// The own head was uploaded; `url` is the new head's.
  virtual HRESULT OnUploadCustomHeadEvt(DWORD uin, BSTR url) = 0;

 protected:
  ~ISkribCustomHeadEvt() = default;
};
