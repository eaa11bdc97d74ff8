#pragma once
// Occupations by id and name, from file 3; follows every new version. Names
// compare exactly; the first entry of a name or id counts. UI thread only.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

/// Fields of the records of GetOccupationList.
inline constexpr Key<DWORD> kOccupationId{u"dwId"};
inline constexpr Key<std::u16string> kOccupationName{u"strOccupation"};

struct ISkribOccupationMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "B35E8AC7-DF9A-44C5-A896-9CD1C3947A66"_guid;

  /// *id is 0 unless found; E_FAIL when no entry has the name.
  virtual HRESULT QueryOccupationId(BSTR name, DWORD* id) = 0;
  /// E_FAIL, *name untouched, when no entry has the id.
  virtual HRESULT QueryOccupationName(DWORD id, BSTR* name) = 0;
  /// A new array of one record per entry, in file order.
  virtual HRESULT GetOccupationList(IMVArray** out) = 0;

 protected:
  ~ISkribOccupationMgr() = default;
};
