#pragma once
// The list logic the named-list pages share: how much the user turns to each list
// (its hot value, kept from one run to the next), the order of lists by it, the
// entries of the home list entry, and the names of the user's own lists loaded
// before menus need them. A service of the plug-in; UI thread only.

#include "core/api/core.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

struct ISkribListLogicHelper : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "1F94AA4F-137B-4007-8810-8290EB356F07"_guid;
  static constexpr GUID kClsid = "335E6B9A-2834-4612-A8BE-2080C38ACBB8"_guid;

  /// Loads the names of the user's created lists. S_OK started or under way: the
  /// callback hears -2 when every name came, else -3. E_FAIL nothing could be asked.
  virtual HRESULT UpdateMyListNames(IMVCallbackKey* callback) = 0;
  /// S_FALSE while the entries are fresh (the callback is not called); S_OK started
  /// or under way (the callback hears -2 or -3); E_FAIL nothing could be asked.
  virtual HRESULT UpdateHomeListEntry(BOOL force, IMVCallbackKey* callback) = 0;
  /// The 64-bit ids of the home entries, in display order.
  virtual HRESULT GetHomeListEntry(IMVArray** ids) = 0;
  virtual HRESULT AddListHot(UINT64 list_id, int delta) = 0;
  /// 0 while no list has a hot value.
  virtual HRESULT GetMaxListHot(int* max) = 0;
  /// Records {"ddwListId", "dwTime"} in display order: hotter first, then the user's
  /// own lists, then the newer; equal ones keep their order.
  virtual HRESULT SortListsByHot(IMVArray* lists, IMVArray** sorted) = 0;

 protected:
  ~ISkribListLogicHelper() = default;
};

/// The list logic service, or null.
inline ComPtr<ISkribListLogicHelper> GetListLogicHelper() { return Util::Core::GetService<ISkribListLogicHelper>(); }
