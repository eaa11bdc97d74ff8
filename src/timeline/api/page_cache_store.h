#pragma once
// The newest ids of the home and at-me timelines, kept in two sections of the
// host's data store so that a page shows its last messages at once when it opens
// again. Records of "ddwTweetID" and "dwTime"; at most 30 per section. A
// process-wide object; UI thread only.

#include "core/api/export.h"
#include "platform/com/com_ptr.h"
#include "platform/corekit/mv_data.h"

struct IUserDataSection;

class SKRIB_EXPORT CSkribPageCacheStore {
 public:
  /// Most records a section keeps.
  static constexpr DWORD kMaxEntries = 30;

  /// The store, made (and its sections opened) on first use in a run; null while
  /// no host runs. It goes before the host stops.
  static CSkribPageCacheStore* GetInstance();
  static void DestroyInstance();

  /// FALSE without the array or the section.
  BOOL SaveHome(IMVArray* entries);
  BOOL SaveAboutMe(IMVArray* entries);
  /// TRUE when the section could be read.
  BOOL LoadHome(IMVArray** entries);
  BOOL LoadAboutMe(IMVArray** entries);

  ~CSkribPageCacheStore();

 private:
  CSkribPageCacheStore();
  void Open();
  static BOOL Save(IUserDataSection* section, IMVArray* entries);
  static BOOL Load(IUserDataSection* section, IMVArray** entries);

  ComPtr<IUserDataSection> home_, about_me_;
  const void* core_ = nullptr;  // the core the sections came from
};
