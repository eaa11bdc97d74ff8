#pragma once
// The store "BusinessData": the operations content of each page type, kept in the
// host's record section "Skrib"/"InfoStore" by page type, the flag word of the
// page types that have content, and which types were refreshed since start-up.
// Without the host's section content is neither kept nor read back. UI thread only.

#include <set>

#include "data/center/data_store_base.h"
#include "platform/services/user_data_service.h"

class InfoStore final : public CMVDataStoreBase {
 public:
  /// Every page type may have content until the server says otherwise.
  static constexpr DWORD kAllPages = 0xFFFFFFFF;

  InfoStore();
  ~InfoStore() override;

  /// Key 1 stores a reply, key 2 takes "dwFlag1"; any other key does nothing.
  HRESULT SetData(UINT64 key, IMVData* record) override;
  /// A new record: key 1 every element record, 2 the flags, 3 the refreshed types.
  HRESULT QueryData(UINT64 key, IMVData** out) override;

 private:
  void StoreReply(IMVData* reply);
  void StoreEntry(IMVData* entry, DWORD same_content);

  ComPtr<IUserDataSection> elements_;
  DWORD flags_ = kAllPages;
  std::set<WORD> updated_;
};
