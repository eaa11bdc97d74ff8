#pragma once
// The tag contents known in this run, by tag id: filled from every content reply
// that the tag manager announces, and kept in the host's configuration between
// runs (the most referenced records first, at most kMaxSaved). A process-wide
// object bound to the running host, empty between runs; UI thread only.

#include <map>

#include "core/api/events.h"
#include "platform/corekit/mv_data.h"

class CSkribTagRegistry {
 public:
  static constexpr DWORD kMaxSaved = 500;

  /// The registry, bound to the running host: the first call in a host's run
  /// loads what the host keeps and listens for content replies.
  static CSkribTagRegistry* GetInstance();

  BOOL IsRegistered(UINT64 tag_id) const { return tags_.count(tag_id) != 0; }
  /// FALSE for a null out pointer or an unknown id; else the record with a reference.
  BOOL GetTagContent(UINT64 tag_id, IMVData** tag) const;
  void Unregister(UINT64 tag_id) { tags_.erase(tag_id); }
  /// Stores each record under its "ddwTagID" (0 when absent), replacing the old one.
  HRESULT OnTagContentListUpdate(IMVArray* contents);

  CSkribTagRegistry(const CSkribTagRegistry&) = delete;
  CSkribTagRegistry& operator=(const CSkribTagRegistry&) = delete;
  ~CSkribTagRegistry();

 private:
  CSkribTagRegistry();
  void Bind(const void* core);
  void Unbind();
  void Load();
  void Save();

  std::map<UINT64, ComPtr<IMVData>> tags_;
  ComPtr<IUnknown> sink_;
  Subscription listening_;
  const void* core_ = nullptr;  // the host run the registry is bound to
  bool saved_ = false;
};
