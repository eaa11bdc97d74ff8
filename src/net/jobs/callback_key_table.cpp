#include "net/api/callback_key_table.h"

#include <algorithm>

CCallbackKeyTable::~CCallbackKeyTable() { Clear(); }

void CCallbackKeyTable::Add(DWORD key, IMVCallbackKey* callback) {
  in_flight_.insert(key);
  if (!callback) return;
  Waiters& list = waiting_[key];
  if (std::find(list.begin(), list.end(), ComPtr<IMVCallbackKey>(callback)) == list.end()) list.emplace_back(callback);
}

BOOL CCallbackKeyTable::Has(DWORD key) const { return in_flight_.contains(key) ? TRUE : FALSE; }

void CCallbackKeyTable::Fire(LONG result, DWORD key, IMVData* data) {
  auto it = waiting_.find(key);
  if (it == waiting_.end()) return;
  const Waiters snapshot = it->second;
  for (const ComPtr<IMVCallbackKey>& callback : snapshot) callback->OnCallback(result, key, data);
}

void CCallbackKeyTable::Remove(DWORD key) { Take(key); }

void CCallbackKeyTable::RemoveSink(DWORD key, IMVCallbackKey* callback) {
  auto it = waiting_.find(key);
  if (it == waiting_.end()) return;
  Waiters& list = it->second;
  auto found = std::find(list.begin(), list.end(), ComPtr<IMVCallbackKey>(callback));
  if (found == list.end()) return;
  // Released after the table is consistent again: the release may reach back into it.
  ComPtr<IMVCallbackKey> dropped = std::move(*found);
  list.erase(found);
  if (list.empty()) waiting_.erase(it);
}

CCallbackKeyTable::Waiters CCallbackKeyTable::Take(DWORD key) {
  Waiters taken;
  if (auto it = waiting_.find(key); it != waiting_.end()) {
    taken.swap(it->second);
    waiting_.erase(it);
  }
  in_flight_.erase(key);
  return taken;
}

void CCallbackKeyTable::Clear() {
  std::map<DWORD, Waiters> dropped;
  dropped.swap(waiting_);
  in_flight_.clear();
}
