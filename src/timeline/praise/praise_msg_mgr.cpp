// The praised messages of the user: marked by the praise controls one at a time,
// and from the server's list of the user's praises, which names for each praise
// the message praised and its root.

#include "timeline/api/praise_msg_mgr.h"

#include <map>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/msgids/cs_0x105c.h"

namespace {

/// The type told to the caller of a finished fetch.
inline constexpr Key<DWORD> kType{u"dwType"};
constexpr DWORD kPraiseListType = 66;

class CMVPraiseMsgUpdatingMgr final : public Service<ISkribPraiseMsgUpdatingMgr> {
 public:
  static constexpr CLSID kClsid = "966130D2-CE1C-4539-928F-5E888CA1D0A4"_guid;

  CMVPraiseMsgUpdatingMgr() { sink_->SetHandler(&CMVPraiseMsgUpdatingMgr::OnPraiseListReply); }

  HRESULT OnInit() override {
    updating_ = false;
    callback_.Reset();
    return S_OK;
  }

  HRESULT UpdatePraiseMsg(DWORD, DWORD, DWORD, ISkribReplyCallback* callback) override {
    if (IsUpdating()) {
      SKLOG(3, u"SKMsg", u"IsUpdating");
      return E_FAIL;
    }
    // Set before the send, which may answer at once.
    updating_ = true;
    callback_ = callback;
    // A request that never left has no answer coming: the caller hears of it here and
    // a later call may try again.
    if (FAILED(job_.SendSubCmd0x105c(Cs0x105c::kPraisePageFlags, Cs0x105c::kPraisePageCount, sink_.get(), nullptr))) {
      SKLOG(3, u"SKMsg", u"SendSubCmd0x105c failed");
      updating_ = false;
      callback_.Reset();
      return E_FAIL;
    }
    return S_FALSE;
  }
  BOOL IsPraisedMsg(UINT64 msg_id) override { return mapPraiseTime_.count(msg_id) ? TRUE : FALSE; }
  HRESULT AddPraisedMsg(UINT64 msg_id, DWORD time) override {
    return mapPraiseTime_.emplace(msg_id, time).second ? S_OK : S_FALSE;
  }
  HRESULT RemovePraisedMsg(UINT64 msg_id) override { return mapPraiseTime_.erase(msg_id) ? S_OK : S_FALSE; }

 private:
  bool IsUpdating() const { return updating_; }

  // The list marks both the praised message and its root; a mark already held keeps its time.
  HRESULT OnPraiseListReply(LONG result, UINT_PTR, IMVData* reply) {
    ComPtr<IMVArray> praises;
    if (!reply || !reply->Get(Cs0x105c::kInfo, &praises) || !praises) {
      Finish(result == CALLBACK_RESULT_SUCCEED ? CALLBACK_RESULT_FAILED : result, nullptr);
      return E_FAIL;
    }
    for (DWORD i = 0; i < praises->GetCount(); ++i) {
      ComPtr<IMVData> praise;
      if (!praises->GetAt(i, &praise) || !praise) continue;
      const DWORD time = praise->Value(Key<DWORD>(u"dwTime"));
      mapPraiseTime_.emplace(praise->Value(Cs0x105c::kParentId), time);
      mapPraiseTime_.emplace(praise->Value(Cs0x105c::kRootId), time);
    }
    NotifyPraiseList();
    return S_OK;
  }

  void NotifyPraiseList() {
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(kType, kPraiseListType);
    Finish(CALLBACK_RESULT_SUCCEED, answer.get());
  }

  // A fetch ends with its one answer, so that a later one may start.
  void Finish(LONG result, IMVData* answer) {
    updating_ = false;
    if (ComPtr<ISkribReplyCallback> callback = std::move(callback_)) callback->OnReply(result, answer);
  }

  CCallbackSinkHolder<CallbackKeySink<CMVPraiseMsgUpdatingMgr>> sink_{this};
  bool updating_ = false;
  ComPtr<ISkribReplyCallback> callback_;
  std::map<UINT64, DWORD> mapPraiseTime_;
  Cs0x105c::CCsJob job_;
};

SKRIB_OBJECT_ENTRY(CMVPraiseMsgUpdatingMgr);

}  // namespace
