#pragma once
// The famous users of one class for the people page: the class's uins from the
// server, then the account records of the first 15; later pages of the same list
// by their uins. One request at a time: a new one forgets the callers of the one
// before (they hear nothing) and only the newest request's answer is passed on.
// A service of the plug-in; UI thread only.
//
// The sink hears (result, answer) once: on success "arrUinInfo" the account
// records, "g_arrUinBack" the whole uin list of the last class answer,
// "g_bUpdateUin" TRUE when that list came with this answer, "FAMOUS_TYPE" the
// class; a class without users answers success with no record.

#include "net/api/reply_callback.h"

namespace FamousKey {
inline constexpr Key<int> kFamousType{u"FAMOUS_TYPE"};
}  // namespace FamousKey

struct ISkribFindFamousLogicMgr : IUnknown {
  static constexpr GUID kIid = "BE5D6967-24CC-451D-8C5E-B8B656A23A20"_guid;

  /// The account records of `uins` (one page of the list). E_FAIL when the fetch
  /// cannot start; the sink is then released unheard.
  virtual HRESULT UpdateFamousByUin(IMVArray* uins, ISkribReplyCallback* sink) = 0;
  /// The first users of `famous_class`. E_FAIL when the request cannot be sent;
  /// the sink is then released unheard.
  virtual HRESULT UpdateFamous(ISkribReplyCallback* sink, int famous_class) = 0;

 protected:
  ~ISkribFindFamousLogicMgr() = default;
};
