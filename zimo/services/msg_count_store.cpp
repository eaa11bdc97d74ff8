#include "zimo/services/msg_count_store.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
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

// The store prunes itself once it holds a quarter more than it keeps.
constexpr std::size_t kPruneShare = 4;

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
      Counts& c = counts_[id];
      c.used = ++uses_;
      msg->Get(MsgCountKey::kTransfer, &c.transfers);
      msg->Get(MsgCountKey::kComment, &c.comments);
      msg->Get(MsgCountKey::kPraise, &c.praises);
      msg->Get(MsgCountKey::kRead, &c.reads);
    }
    if (counts_.size() > kMsgCountCapacity + kMsgCountCapacity / kPruneShare) Prune();
    return S_OK;
  }

 private:
  const Counts* Use(UINT64 id) {
    auto it = counts_.find(id);
    if (it == counts_.end()) return nullptr;
    it->second.used = ++uses_;
    return &it->second;
  }

  // Keeps the counts used last, as many as the capacity.
  void Prune() {
    std::vector<UINT64> used;
    used.reserve(counts_.size());
    for (const auto& [id, c] : counts_) used.push_back(c.used);
    const auto cut = used.end() - static_cast<std::ptrdiff_t>(kMsgCountCapacity);
    std::nth_element(used.begin(), cut, used.end());
    std::erase_if(counts_, [oldest_kept = *cut](const auto& entry) { return entry.second.used < oldest_kept; });
  }

  std::unordered_map<UINT64, Counts> counts_;
  UINT64 uses_ = 0;
};

}  // namespace

ComPtr<IMsgCountStore> MakeMsgCountStore() { return ComPtr<IMsgCountStore>(com::Make<CMsgCountStore>().get()); }

}  // namespace zimo
