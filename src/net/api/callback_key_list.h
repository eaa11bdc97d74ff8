#pragma once
// The callers of an owner that has at most one operation of a kind in flight:
// an unkeyed list of reply callbacks and a busy flag. Lives by value in its
// owner; UI thread only.
//
//   if (waiters_.IsBusy()) return E_PENDING;
//   ... send ...; waiters_.Add(sink);
//   ... on the reply: waiters_.Answer(result, reply);

#include <vector>

#include "core/api/export.h"
#include "net/api/reply_callback.h"

class SKRIB_EXPORT CCallbackKeyList {
 public:
  CCallbackKeyList() = default;
  CCallbackKeyList(const CCallbackKeyList&) = delete;
  CCallbackKeyList& operator=(const CCallbackKeyList&) = delete;
  virtual ~CCallbackKeyList();

  /// Sets the busy flag; a sink not listed yet is listed (once, with a reference).
  void Add(ISkribReplyCallback* sink);
  /// Calls every sink with (result, data) on a snapshot that holds each sink, so
  /// that a sink may Add or Clear meanwhile; removes nothing.
  void Fire(LONG result, IMVData* data);
  /// Releases every sink and resets the busy flag.
  void Clear();
  /// Takes every sink off the list and resets the busy flag, then calls each with
  /// (result, data): a sink that asks again from inside its answer starts anew.
  void Answer(LONG result, IMVData* data);

  /// TRUE from the first Add until Clear, also when only null sinks were added.
  BOOL IsBusy() const { return busy_; }

 private:
  BOOL busy_ = FALSE;
  std::vector<ComPtr<ISkribReplyCallback>> sinks_;
};
