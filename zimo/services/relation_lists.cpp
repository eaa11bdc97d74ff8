/*
 * Keeps the user's relations and counts in memory, behind one small COM object for each interface.
 * The idol and block lists share a set of uins, the three count stores share a map type, and the
 * fans list has a map of its own because it must tell "not a fan" from "not known". Changes report
 * S_OK when something moved and S_FALSE when it was so already, which lets a caller skip needless
 * work. No object here notifies anyone or refers to another, so keeping the lists in step with
 * each other is the caller's task.
 */
#include "zimo/services/relation_lists.h"

#include <map>
#include <set>

#include "platform/com/object.h"

namespace zimo {
namespace {

/// A set of uins whose changes report S_FALSE when nothing changed.
class UinSet {
 public:
  bool Has(DWORD uin) const { return uins_.count(uin) != 0; }
  HRESULT Add(DWORD uin) { return uins_.insert(uin).second ? S_OK : S_FALSE; }
  HRESULT Remove(DWORD uin) { return uins_.erase(uin) ? S_OK : S_FALSE; }
  // Answers S_OK when at least one uin was new. With 5 in the set, adding 5 and 7 gives S_OK, and
  // adding the same two again gives S_FALSE, as does an empty array.
  HRESULT AddAll(IMVArray* uins) {
    if (!uins) return E_POINTER;
    HRESULT hr = S_FALSE;
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      // An element that does not read as a number is passed over and does not stop the rest.
      if (uins->GetAt(i, &uin) && Add(uin) == S_OK) hr = S_OK;
    }
    return hr;
  }
  HRESULT RemoveAll(IMVArray* uins) {
    if (!uins) return E_POINTER;
    HRESULT hr = S_FALSE;
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      // The result turns to S_OK with the first uin that was really there; unknown uins are
      // ignored.
      if (uins->GetAt(i, &uin) && Remove(uin) == S_OK) hr = S_OK;
    }
    return hr;
  }
  const std::set<DWORD>& all() const { return uins_; }
  void Clear() { uins_.clear(); }

 private:
  std::set<DWORD> uins_;
};

class CIdolList final : public com::Object<IIdolList> {
 public:
  HRESULT SetIdols(IMVArray* uins) override {
    if (!uins) return E_POINTER;
    // The new list replaces the old one whole. The null check comes before this, so a bad call
    // does not empty the list.
    set_.Clear();
    set_.AddAll(uins);
    return S_OK;
  }
  HRESULT GetIdols(IMVArray** out) override {
    if (!out) return E_POINTER;
    // An empty list is reported as a failure and the out pointer stays unset, so callers must
    // check the result before using the array.
    if (set_.all().empty()) return E_FAIL;
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    // The set hands out the uins in ascending order, not in the order they were added.
    for (DWORD uin : set_.all()) uins->Append(uin);
    *out = uins.Detach();
    return S_OK;
  }
  HRESULT IsIdol(DWORD uin, BOOL* out) override {
    if (!out) return E_POINTER;
    *out = set_.Has(uin) ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT AddIdol(DWORD uin, DWORD) override { return set_.Add(uin); }
  HRESULT AddIdols(IMVArray* uins, DWORD) override { return set_.AddAll(uins); }
  HRESULT RemoveIdol(DWORD uin, DWORD) override { return set_.Remove(uin); }
  HRESULT RemoveIdols(IMVArray* uins, DWORD) override { return set_.RemoveAll(uins); }

 private:
  UinSet set_;
};

// Each uin has one of three states: fan, known not to be a fan, or absent from the map and so
// unknown.
class CFansList final : public com::Object<IFansList> {
 public:
  HRESULT IsFan(DWORD uin, BOOL* is_fan, int* known) override {
    if (!is_fan) return E_POINTER;
    auto it = known_.find(uin);
    *is_fan = it != known_.end() && it->second ? TRUE : FALSE;
    if (known) *known = it != known_.end() ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT SetFan(DWORD uin, BOOL is_fan, DWORD) override {
    // The first report on a uin counts as a change even when it says "not a fan", because the uin
    // goes from unknown to known. A second equal report gives S_FALSE.
    auto [it, added] = known_.try_emplace(uin, is_fan != FALSE);
    if (!added && it->second == (is_fan != FALSE)) return S_FALSE;
    it->second = is_fan != FALSE;
    return S_OK;
  }
  HRESULT AddFans(IMVArray* uins, DWORD, DWORD) override {
    if (!uins) return E_POINTER;
    HRESULT hr = S_FALSE;
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (uins->GetAt(i, &uin) && SetFan(uin, TRUE, 0) == S_OK) hr = S_OK;
    }
    return hr;
  }

 private:
  std::map<DWORD, bool> known_;  // uin -> is a fan
};

class CBlockList final : public com::Object<IBlockList> {
 public:
  HRESULT IsBlocked(DWORD uin, BOOL* out) override {
    if (!out) return E_POINTER;
    *out = set_.Has(uin) ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT AddBlock(DWORD uin, DWORD) override { return set_.Add(uin); }
  HRESULT RemoveBlock(DWORD uin, DWORD) override { return set_.Remove(uin); }
  // Adds to the list and does not replace it, unlike SetIdols: users missing from the array stay
  // blocked.
  HRESULT UpdateBlocks(IMVArray* uins, DWORD) override { return set_.AddAll(uins); }

 private:
  UinSet set_;
};

/// Counts by uin, unknown until set.
class CountMap {
 public:
  HRESULT Set(DWORD uin, DWORD count) {
    // A first count is a change even when it is 0; after that only a different number is.
    auto [it, added] = counts_.try_emplace(uin, count);
    if (!added && it->second == count) return S_FALSE;
    it->second = count;
    return S_OK;
  }
  HRESULT Get(DWORD uin, DWORD* count) const {
    if (!count) return E_POINTER;
    auto it = counts_.find(uin);
    // A count never set fails, so that it cannot be taken for a known count of 0.
    if (it == counts_.end()) return E_FAIL;
    *count = it->second;
    return S_OK;
  }

 private:
  std::map<DWORD, DWORD> counts_;
};

class CFansCountStore final : public com::Object<IFansCountStore> {
 public:
  HRESULT SetCount(DWORD uin, DWORD count, DWORD) override { return counts_.Set(uin, count); }
  HRESULT GetCount(DWORD uin, DWORD* count) override { return counts_.Get(uin, count); }

 private:
  CountMap counts_;
};

class CIdolCountStore final : public com::Object<IIdolCountStore> {
 public:
  HRESULT SetCount(DWORD uin, DWORD count, DWORD) override { return counts_.Set(uin, count); }
  HRESULT GetCount(DWORD uin, DWORD* count) override { return counts_.Get(uin, count); }

 private:
  CountMap counts_;
};

class CPublishCountStore final : public com::Object<ISkribUserCountStore> {
 public:
  HRESULT GetCount(DWORD uin, DWORD* count, int* known) override {
    HRESULT hr = counts_.Get(uin, count);
    // Any failure of the lookup reads as not known, a null count pointer included.
    if (known) *known = SUCCEEDED(hr) ? TRUE : FALSE;
    return hr;
  }
  HRESULT SetCount(DWORD uin, DWORD count, DWORD) override { return counts_.Set(uin, count); }

 private:
  CountMap counts_;
};

template <class I, class C>
ComPtr<I> MakeAs() {
  // The interface pointer needs a reference of its own here, since the temporary gives up its
  // reference when the statement ends.
  return ComPtr<I>(com::Make<C>().get());
}

}  // namespace

RelationLists MakeRelationLists() {
  // The order follows the fields of RelationLists, as the braces fill them by position.
  return {MakeAs<IIdolList, CIdolList>(),
          MakeAs<IFansList, CFansList>(),
          MakeAs<IBlockList, CBlockList>(),
          MakeAs<IFansCountStore, CFansCountStore>(),
          MakeAs<IIdolCountStore, CIdolCountStore>(),
          MakeAs<ISkribUserCountStore, CPublishCountStore>()};
}

}  // namespace zimo
