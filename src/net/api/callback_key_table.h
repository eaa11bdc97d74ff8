#pragma once
// Who waits for which request: per wait key (as a rule the cookie of one
// request), the callback keys of every waiting caller, and which wait keys are in
// flight, so that one request answers every caller. Lives by value in its owner;
// UI thread only.
//
//   if (table_.Has(cookie)) { table_.Add(cookie, cb); return S_OK; }   // join
//   ... on the reply: table_.Fire(result, cookie, reply); table_.Remove(cookie);

#include <map>
#include <set>
#include <vector>

#include "core/api/export.h"
#include "platform/corekit/callback_key.h"

class SKRIB_EXPORT CCallbackKeyTable {
 public:
  using Waiters = std::vector<ComPtr<IMVCallbackKey>>;

  CCallbackKeyTable() = default;
  CCallbackKeyTable(const CCallbackKeyTable&) = delete;
  CCallbackKeyTable& operator=(const CCallbackKeyTable&) = delete;
  virtual ~CCallbackKeyTable();

  /// Marks `key` in flight and, for a callback, makes it wait there (once).
  void Add(DWORD key, IMVCallbackKey* callback);
  /// True while `key` is in flight.
  BOOL Has(DWORD key) const;
  /// Calls every callback waiting on `key`, in the order of their first Add, with
  /// (result, key, data). Works on a snapshot that holds each callback, so that a
  /// callback may change the table; removes nothing.
  void Fire(LONG result, DWORD key, IMVData* data);
  /// Drops the callbacks of `key` and its in-flight mark.
  void Remove(DWORD key);
  /// Withdraws one callback of `key`; the key stays in flight.
  void RemoveSink(DWORD key, IMVCallbackKey* callback);
  /// Hands out the callbacks of `key` and drops them and its mark, for an owner
  /// that must not touch itself while it answers them.
  Waiters Take(DWORD key);
  void Clear();

 private:
  std::map<DWORD, Waiters> waiting_;
  std::set<DWORD> in_flight_;
};
