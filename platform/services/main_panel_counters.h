#pragma once
// What the host's main panel counts for the microblog's buttons (new messages,
// mentions, fans ...) and its timing values, by kind. The host raises and clears
// the counts as its events come. UI thread.

#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"

/// Kinds of counts.
enum MainPanelCount : DWORD {
  kCountMySent = 2,
  kCountHomeNew = 5,
  kCountAtMeNew = 6,
  kCountPrivateUnread = 7,
  kCountNewFans = 8,
  kCountAtMeNotEmpty = 14,
  kCountSystemNotice = 18,
  kCountAtMeExtra = 1001,
};

/// Kinds of values.
enum MainPanelValue : DWORD {
  kValueCheckInterval = 1,      // how often a timeline looks for new messages, in milliseconds
  kValueRefreshInterval = 2,    // the shortest time between two refreshes of a page, in milliseconds
  kValueFirstLoadDeadline = 8,  // how long a timeline's first load may take, in milliseconds
};

/// Keys of the records that count notifications carry.
namespace CountKey {
inline constexpr Key<WORD> kType{u"wCountType"};
inline constexpr Key<DWORD> kCount{u"dwCount"};
inline constexpr Key<WORD> kElapseType{u"wElapseType"};
inline constexpr Key<DWORD> kElapse{u"dwElapse"};
}  // namespace CountKey

struct IHostMainPanelService : IUnknown {
  static constexpr GUID kIid = "31A4AD4E-C593-4EB5-9711-9B29F171BF60"_guid;

  /// 0 for a kind nothing was counted for.
  virtual HRESULT GetCount(DWORD kind, DWORD* out) = 0;
  /// E_FAIL with *out untouched for a kind without a value.
  virtual HRESULT GetValue(DWORD kind, DWORD* out) = 0;
  /// The host's side.
  virtual HRESULT SetCount(DWORD kind, DWORD count) = 0;
  virtual HRESULT SetValue(DWORD kind, DWORD value) = 0;
  /// Sets the counts of `kinds` (WORDs) back to 0.
  virtual HRESULT ResetCounts(IMVArray* kinds) = 0;
  /// As ResetCounts, for the place that saw them (3, 5 or 6 as the pages give it).
  virtual HRESULT ClearCounts(IMVArray* kinds, DWORD reason) = 0;
  /// Asks the servers for fresh counts of `kinds` (WORDs); the callback hears
  /// (result, 0, reply) later, once the counts can be read. Negative when not asked.
  virtual HRESULT RequestCounts(IMVArray* kinds, IMVCallbackKey* callback) = 0;

 protected:
  ~IHostMainPanelService() = default;
};

/// The host's news of changed counts and values. Listeners are called in
/// registration order; results are ignored.
struct ISkribCountNotifyEvt : IUnknown {
  static constexpr GUID kIid = "5ED4D74E-98FC-40AE-8A08-D272DA142CF3"_guid;

  /// Records of "wCountType" and "dwCount"; `scene` may be null.
  virtual HRESULT OnCountNotify(IMVArray* counts, IMVData* scene) = 0;
  /// Records of "wElapseType" and "dwElapse" (milliseconds).
  virtual HRESULT OnRefreshElapseNotify(IMVArray* elapses) = 0;

 protected:
  ~ISkribCountNotifyEvt() = default;
};
