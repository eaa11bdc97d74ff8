#include "zimo/services/msg_count_store.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/com/object.h"

namespace zimo {
namespace {

constexpr Key<UINT64> kTweetId{u"ddwTweetID"};

struct Counts {
  DWORD transfers = 0;
  DWORD comments = 0;
  DWORD praises = 0;
  DWORD reads = 0;
  UINT64 used = 0;  // when the counts were last stored or read
};

struct Entry {
  UINT64 id = 0;
  Counts counts;
};

// The store prunes itself once it holds a quarter more than it keeps.
constexpr std::size_t kPruneShare = 4;
constexpr std::size_t kPruneAbove = kMsgCountCapacity + kMsgCountCapacity / kPruneShare;

// The entries lie one after the other in the order they came, in a block reserved at the
// first count for as many as the store holds before it prunes and one more batch; an index
// of open slots (linear probing, at most three quarters full) finds them by id. So a store
// that fills up to what it keeps takes no more blocks, and only the pages of its entries
// so far are touched.
constexpr std::size_t kIndexSlots = 16384;
constexpr std::size_t kMaxLoadShare = 4;  // an index is rebuilt larger past 3 / 4 of its slots
constexpr std::uint32_t kNoEntry = UINT32_MAX;
static_assert(kPruneAbove < kIndexSlots - kIndexSlots / kMaxLoadShare);

constexpr std::size_t MaxEntries(std::size_t slots) { return slots - slots / kMaxLoadShare; }

class CMsgCountStore final : public com::Object<IMsgCountStore> {
 public:
  HRESULT GetTransferAndCommentCount(UINT64 id, DWORD* transfers, DWORD* comments) override {
    const Counts* c = Use(id);
    if (!c) return E_FAIL;
    if (transfers) *transfers = c->transfers;
    if (comments) *comments = c->comments;
    return S_OK;
  }
  HRESULT GetReadCount(UINT64 id, DWORD* reads) override {
    const Counts* c = Use(id);
    if (!c) return E_FAIL;
    if (reads) *reads = c->reads;
    return S_OK;
  }
  HRESULT GetAllCount(UINT64 id, DWORD* transfers, DWORD* comments, DWORD* reads) override {
    const Counts* c = Use(id);
    if (!c) return E_FAIL;
    if (transfers) *transfers = c->transfers;
    if (comments) *comments = c->comments;
    if (reads) *reads = c->reads;
    return S_OK;
  }
  HRESULT GetPraiseCount(UINT64 id, DWORD* praises) override {
    const Counts* c = Use(id);
    if (!c) return E_FAIL;
    if (praises) *praises = c->praises;
    return S_OK;
  }
  HRESULT UpdateCountInfo(IMVArray* msgs) override {
    if (!msgs) return E_POINTER;
    for (DWORD i = 0; i < msgs->GetCount(); ++i) {
      ComPtr<IMVData> msg;
      UINT64 id = 0;
      if (!msgs->GetAt(i, &msg) || !msg || !msg->Get(kTweetId, &id) || !id) continue;
      Counts& c = Take(id);
      c.used = ++uses_;
      msg->Get(MsgCountKey::kTransfer, &c.transfers);
      msg->Get(MsgCountKey::kComment, &c.comments);
      msg->Get(MsgCountKey::kPraise, &c.praises);
      msg->Get(MsgCountKey::kRead, &c.reads);
    }
    if (entries_.size() > kPruneAbove) Prune();
    return S_OK;
  }

 private:
  // The first slot of `id` in an index of `slots` (a power of two).
  static std::size_t Home(UINT64 id, std::size_t slots) {
    return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ULL) >> (64 - std::countr_zero(slots)));
  }

  // The slot that holds `id`'s entry, or the open slot where it would go.
  std::size_t SlotOf(UINT64 id) const {
    const std::size_t mask = index_.size() - 1;
    std::size_t s = Home(id, index_.size());
    while (index_[s] != kNoEntry && entries_[index_[s]].id != id) s = (s + 1) & mask;
    return s;
  }

  const Counts* Use(UINT64 id) {
    if (entries_.empty()) return nullptr;
    const std::uint32_t e = index_[SlotOf(id)];
    if (e == kNoEntry) return nullptr;
    entries_[e].counts.used = ++uses_;
    return &entries_[e].counts;
  }

  // `id`'s counts, added (all zero) when the store has none.
  Counts& Take(UINT64 id) {
    if (index_.empty()) {
      entries_.reserve(MaxEntries(kIndexSlots));
      Reindex(kIndexSlots);
    }
    std::size_t s = SlotOf(id);
    if (index_[s] != kNoEntry) return entries_[index_[s]].counts;
    if (entries_.size() + 1 > MaxEntries(index_.size())) {
      Reindex(index_.size() * 2);  // a batch of more than the store keeps
      s = SlotOf(id);
    }
    index_[s] = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(Entry{id, Counts{}});
    return entries_.back().counts;
  }

  void Reindex(std::size_t slots) {
    index_.assign(slots, kNoEntry);
    for (std::size_t e = 0; e < entries_.size(); ++e) index_[SlotOf(entries_[e].id)] = static_cast<std::uint32_t>(e);
  }

  // Keeps the counts used last, as many as the capacity.
  void Prune() {
    std::vector<UINT64> used;
    used.reserve(entries_.size());
    for (const Entry& e : entries_) used.push_back(e.counts.used);
    const auto cut = used.end() - static_cast<std::ptrdiff_t>(kMsgCountCapacity);
    std::nth_element(used.begin(), cut, used.end());
    std::erase_if(entries_, [oldest_kept = *cut](const Entry& e) { return e.counts.used < oldest_kept; });
    Reindex(kIndexSlots);
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> index_;  // the entry of each slot, kNoEntry where open
  UINT64 uses_ = 0;
};

}  // namespace

ComPtr<IMsgCountStore> MakeMsgCountStore() { return ComPtr<IMsgCountStore>(com::Make<CMsgCountStore>().get()); }

}  // namespace zimo
