#include "core/api/callback_key_str_table.h"

#include <algorithm>

#include "platform/com/bstr.h"

BOOL CCallbackKeyStrTable::IsPending(std::u16string_view key) const { return pending_.contains(key) ? TRUE : FALSE; }

void CCallbackKeyStrTable::Add(std::u16string_view key, IMVCallbackKey* callback) {
  pending_.emplace(key);
  if (!callback) return;
  auto it = waiting_.find(key);
  if (it == waiting_.end()) it = waiting_.emplace(std::u16string(key), std::vector<ComPtr<IMVCallbackKey>>{}).first;
  auto& list = it->second;
  if (std::find(list.begin(), list.end(), ComPtr<IMVCallbackKey>(callback)) == list.end()) list.emplace_back(callback);
}

void CCallbackKeyStrTable::Fire(LONG result, std::u16string_view key, IMVData* data) {
  auto it = waiting_.find(key);
  if (it == waiting_.end()) return;
  std::vector<ComPtr<IMVCallbackKey>> snapshot = it->second;
  // The key's text as a counted string of its own, valid for the whole firing.
  CMVBSTR text(key);
  for (const ComPtr<IMVCallbackKey>& callback : snapshot) {
    callback->OnCallback(result, reinterpret_cast<UINT_PTR>(text.get()), data);
  }
}

void CCallbackKeyStrTable::Remove(std::u16string_view key) {
  std::vector<ComPtr<IMVCallbackKey>> dropped;
  if (auto it = waiting_.find(key); it != waiting_.end()) {
    dropped.swap(it->second);
    waiting_.erase(it);
  }
  if (auto it = pending_.find(key); it != pending_.end()) pending_.erase(it);
}

std::vector<ComPtr<IMVCallbackKey>> CCallbackKeyStrTable::Take(std::u16string_view key) {
  std::vector<ComPtr<IMVCallbackKey>> taken;
  if (auto it = waiting_.find(key); it != waiting_.end()) {
    taken.swap(it->second);
    waiting_.erase(it);
  }
  if (auto it = pending_.find(key); it != pending_.end()) pending_.erase(it);
  return taken;
}

void CCallbackKeyStrTable::RemoveCallback(IMVCallbackKey* callback) {
  std::vector<ComPtr<IMVCallbackKey>> dropped;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), ComPtr<IMVCallbackKey>(callback));
    if (found != list.end()) {
      dropped.push_back(std::move(*found));
      list.erase(found);
    }
    it = list.empty() ? waiting_.erase(it) : std::next(it);
  }
}

void CCallbackKeyStrTable::RemoveSink(std::u16string_view key, IMVCallbackKey* callback) {
  auto it = waiting_.find(key);
  if (it == waiting_.end()) return;
  auto& list = it->second;
  auto found = std::find(list.begin(), list.end(), ComPtr<IMVCallbackKey>(callback));
  if (found == list.end()) return;
  ComPtr<IMVCallbackKey> dropped = std::move(*found);  // released once the table is consistent
  list.erase(found);
  if (list.empty()) waiting_.erase(it);
}

void CCallbackKeyStrTable::Clear() {
  auto waiting = std::move(waiting_);
  waiting_.clear();
  pending_.clear();
}
