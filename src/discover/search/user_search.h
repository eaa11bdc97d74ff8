#pragma once
// Users found by a name keyword, by conditions, or both: one page of uins.

#include "discover/search/search_job.h"

namespace search {

/// Whether the keyword and the condition record make a user search.
BOOL HasUserSearchCondition(BSTR keyword, IMVData* conditions);

class FuzzySearchUserByName final : public CCookieJob {
 public:
  FuzzySearchUserByName();

  HRESULT SendData(BSTR keyword, DWORD page, DWORD per_page, IMVData* conditions, IMVCallbackKey* key, DWORD* cookie);

 private:
  /// The condition items of `conditions`; E_INVALIDARG for a refused condition.
  static HRESULT AddItems(IMVData* conditions, IMVArray* items);
};

}  // namespace search
