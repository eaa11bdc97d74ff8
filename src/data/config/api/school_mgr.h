#pragma once
// Schools and their colleges, from file 2 as it was when the plug-in started.
// Names compare exactly. Where names or ids repeat, the last school in file order
// counts and, within a school, its first college. Queries that find nothing
// answer S_OK and leave the out values as they were. UI thread only.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

/// Fields of the records of GetSchoolList and GetCollegeList.
inline constexpr Key<DWORD> kSchoolId{u"dwID"};
inline constexpr Key<std::u16string> kSchoolName{u"strName"};

struct ISkribSchoolMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "BD065876-F46E-4C54-B45C-EC49AE42BFB1"_guid;

  virtual HRESULT QuerySchoolId(BSTR name, DWORD* id) = 0;
  virtual HRESULT QuerySchoolName(DWORD id, BSTR* name) = 0;
  /// With a null college name or college-id pointer only the first school of
  /// the name writes its id.
  virtual HRESULT QuerySchoolAndCollegeId(BSTR school, BSTR college, DWORD* school_id, DWORD* college_id) = 0;
  virtual HRESULT QuerySchoolAndCollegeName(DWORD school_id, DWORD college_id, BSTR* school, BSTR* college) = 0;
  /// A new array of one record per school (without colleges), in file order.
  virtual HRESULT GetSchoolList(IMVArray** out) = 0;
  /// The colleges of every school with the id; E_INVALIDARG for id 0.
  virtual HRESULT GetCollegeList(DWORD school_id, IMVArray** out) = 0;

 protected:
  ~ISkribSchoolMgr() = default;
};

/// A school or college id from its text: the low bytes of the last four UTF-16
/// units, first one highest. "AB" gives 0x4142; "" gives 0.
DWORD PackIdCode(std::u16string_view text);
