#include "zimo/services/msg_count_store.h"

#include <map>

#include "platform/com/object.h"

namespace zimo {
namespace {

constexpr Key<UINT64> kTweetId{u"ddwTweetID"};

struct Counts {
  DWORD transfers = 0;
  DWORD comments = 0;
  DWORD praises = 0;
  DWORD reads = 0;
};

class CMsgCountStore final : public com::Object<IMsgCountStore> {
 public:
  HRESULT GetTransferAndCommentCount(UINT64 id, DWORD* transfers, DWORD* comments) override {
    const Counts* c = Find(id);
    if (!c) return E_FAIL;
    if (transfers) *transfers = c->transfers;
    if (comments) *comments = c->comments;
    return S_OK;
  }
  HRESULT GetReadCount(UINT64 id, DWORD* reads) override {
    const Counts* c = Find(id);
    if (!c) return E_FAIL;
    if (reads) *reads = c->reads;
    return S_OK;
  }
  HRESULT GetAllCount(UINT64 id, DWORD* transfers, DWORD* comments, DWORD* reads) override {
    const Counts* c = Find(id);
    if (!c) return E_FAIL;
    if (transfers) *transfers = c->transfers;
    if (comments) *comments = c->comments;
    if (reads) *reads = c->reads;
    return S_OK;
  }
  HRESULT GetPraiseCount(UINT64 id, DWORD* praises) override {
    const Counts* c = Find(id);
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
      msg->Get(MsgCountKey::kTransfer, &c.transfers);
      msg->Get(MsgCountKey::kComment, &c.comments);
      msg->Get(MsgCountKey::kPraise, &c.praises);
      msg->Get(MsgCountKey::kRead, &c.reads);
    }
    return S_OK;
  }

 private:
  const Counts* Find(UINT64 id) const {
    auto it = counts_.find(id);
    return it == counts_.end() ? nullptr : &it->second;
  }

  std::map<UINT64, Counts> counts_;
};

}  // namespace

ComPtr<IMsgCountStore> MakeMsgCountStore() { return ComPtr<IMsgCountStore>(com::Make<CMsgCountStore>().get()); }

}  // namespace zimo
