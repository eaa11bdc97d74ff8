#pragma once
// Who waits for work on a text key (a URL, a tag, a link), and which keys have
// work under way, so that one request answers every caller. Lives by value in its
// owner; UI thread only.
//
//   if (table_.IsPending(url)) { table_.Add(url, cb); return S_FALSE; }
//   if (StartDownload(url)) table_.Add(url, cb);
//   ... table_.Fire(CALLBACK_RESULT_SUCCEED, url, result); table_.Remove(url);

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/corekit/callback_key.h"

class CCallbackKeyStrTable {
 public:
  CCallbackKeyStrTable() = default;
  CCallbackKeyStrTable(const CCallbackKeyStrTable&) = delete;
  CCallbackKeyStrTable& operator=(const CCallbackKeyStrTable&) = delete;
  virtual ~CCallbackKeyStrTable() { Clear(); }

  /// True while work on `key` is under way.
  BOOL IsPending(std::u16string_view key) const;
  BOOL Has(std::u16string_view key) const { return IsPending(key); }
  /// Marks `key` under way and, for a callback, makes it wait there (once).
  void Add(std::u16string_view key, IMVCallbackKey* callback);
  /// Calls every callback waiting on `key` with (result, the key's text, data), on
  /// a snapshot: a callback may withdraw itself or others while it is called.
  void Fire(LONG result, std::u16string_view key, IMVData* data);
  /// Drops the waiting callbacks of `key` and its under-way mark.
  void Remove(std::u16string_view key);
  /// Withdraws one callback from every key; keys stay under way.
  void RemoveCallback(IMVCallbackKey* callback);
  /// Withdraws one callback from `key` only; the key stays under way.
  void RemoveSink(std::u16string_view key, IMVCallbackKey* callback);
  /// Hands out the callbacks of `key` and drops them and its mark, so that a call
  /// made from inside one of them for the same key starts anew.
  std::vector<ComPtr<IMVCallbackKey>> Take(std::u16string_view key);
  void Clear();

 private:
  std::map<std::u16string, std::vector<ComPtr<IMVCallbackKey>>, std::less<>> waiting_;
  std::set<std::u16string, std::less<>> pending_;
};

/// The name that the managers of users and lists use for the same table.
using CStrCallbackKeyTable = CCallbackKeyStrTable;
