#pragma once
// The entries of the home list entry: the user's created and followed lists, the
// hottest first, at most 20, with their names, creators and the creators'
// profiles loaded. A member of the list logic service; UI thread only.

#include <functional>
#include <vector>

#include "net/api/callback_key_table.h"
#include "net/api/cs_callback_sink.h"

namespace Lists {

class CHomeListEntryUpdater {
 public:
  /// Orders records {"ddwListId", "dwTime"} for display.
  using Sorter = std::function<ComPtr<IMVArray>(IMVArray*)>;

  explicit CHomeListEntryUpdater(Sorter sort);
  CHomeListEntryUpdater(const CHomeListEntryUpdater&) = delete;
  CHomeListEntryUpdater& operator=(const CHomeListEntryUpdater&) = delete;

  /// S_OK, or E_FAIL when the first request cannot go (the callback is then not kept).
  HRESULT Start(IMVCallbackKey* callback);
  /// Adds a caller to the update that runs.
  void Wait(IMVCallbackKey* callback);
  bool IsRunning() const { return running_; }
  /// The tick of the last successful update; 0 when there was none or the last failed.
  DWORD GetLastSuccessTick() const { return last_success_; }
  /// The ids to show: another user's list that turned private is left out.
  HRESULT GetEntries(IMVArray** ids);

 private:
  struct Entry {
    UINT64 id = 0;
    DWORD time = 0;
    bool loaded = false;
  };

  HRESULT OnCounts(LONG result, IMVData* data);
  HRESULT OnCreatedPage(LONG result, IMVData* data);
  HRESULT OnFollowedPage(LONG result, IMVData* data);
  HRESULT OnInfo(LONG result, IMVData* data);
  HRESULT OnProfiles(LONG result, UINT_PTR key, IMVData* data);
  void AskInfo();
  void AskProfiles();
  void Finish(bool success);

  Sorter sort_;
  std::vector<Entry> entries_;
  CCallbackKeyTable waiters_;
  bool running_ = false;
  DWORD last_success_ = 0;
  CCallbackSinkHolder<ReplySink<CHomeListEntryUpdater>> counts_{this};
  CCallbackSinkHolder<ReplySink<CHomeListEntryUpdater>> created_{this};
  CCallbackSinkHolder<ReplySink<CHomeListEntryUpdater>> followed_{this};
  CCallbackSinkHolder<ReplySink<CHomeListEntryUpdater>> info_{this};
  CCallbackSinkHolder<CallbackKeySink<CHomeListEntryUpdater>> profiles_{this};
};

}  // namespace Lists
