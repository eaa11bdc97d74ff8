// The private-message page's two boxes: each keeps one list logic (made anew for
// the first page) and the page's callback key, which hears each page once.

#include "social/api/private_msg_page_mgr.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/cs_callback_sink.h"
#include "platform/taskline/async_loops.h"
#include "social/messages/private_msg_list_logic.h"

namespace {

using private_msgs::CPrivateMsgListLogic;

constexpr char16_t kTag[] = u"Skrib|PrivateMsgPageCtrl";

template <class I, CPrivateMsgListLogic::Box kBox>
class CPrivateMsgLogicMgr : public Service<I> {
 public:
  CPrivateMsgLogicMgr() { async_->SetHandler(&CPrivateMsgLogicMgr::OnAsyncMsgList); }

  HRESULT LoadMsgList(IMVCallbackKey* callback) override {
    Retire();
    logic_ = std::make_unique<CPrivateMsgListLogic>(kBox);
    return Load(callback, true);
  }

  HRESULT LoadMoreMsgList(IMVCallbackKey* callback) override {
    if (!logic_) return E_FAIL;
    return Load(callback, false);
  }

 private:
  static constexpr bool kReceived = kBox == CPrivateMsgListLogic::Box::kReceived;

  HRESULT Load(IMVCallbackKey* callback, bool first) {
    ComPtr<IMVArray> page;
    const HRESULT hr = logic_->GetMsgList(page.Put(), async_.get());
    if (FAILED(hr)) return E_FAIL;
    page_callback_ = callback;
    if (page) {
      if (first) SKLOG(3, kTag, kReceived ? u"the received box answered at once" : u"the sent box answered at once");
      Deliver(page.get());
      return S_OK;
    }
    return kReceived ? S_FALSE : S_OK;
  }

  HRESULT OnAsyncMsgList(LONG result, UINT_PTR, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED) {
      Refuse(result);
      return S_OK;
    }
    ComPtr<IMVArray> page;
    if (!record || !record->Get(PrivateMsgPageKey::kMsgList, &page)) return S_OK;
    SKLOG(3, kTag, kReceived ? u"the received box answered later" : u"the sent box answered later");
    Deliver(page.get());
    return S_OK;
  }

  // The page's key is let go before it hears: it may load again from inside the call.
  void Deliver(IMVArray* page) {
    ComPtr<IMVCallbackKey> callback = std::move(page_callback_);
    if (!callback || !page || !logic_) return;
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    if (!answer) return;
    answer->Set(PrivateMsgPageKey::kMsgList, ComPtr<IMVArray>(page));
    answer->Set(PrivateMsgPageKey::kOver, BOOL{logic_->IsOver()});
    if (kReceived) answer->Set(PrivateMsgPageKey::kRecvMsgList, TRUE);
    callback->OnCallback(CALLBACK_RESULT_SUCCEED, 0, answer.get());
  }

  // The page hears that its box could not be had; the record names the box it asked.
  void Refuse(LONG result) {
    ComPtr<IMVCallbackKey> callback = std::move(page_callback_);
    if (!callback) return;
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    if (answer && kReceived) answer->Set(PrivateMsgPageKey::kRecvMsgList, TRUE);
    callback->OnCallback(result, 0, answer.get());
  }

  // A replaced logic may be the one whose page is being delivered: it goes once the call is over.
  void Retire() {
    if (!logic_) return;
    retired_.push_back(std::move(logic_));
    if (Taskline::MessageLoop* loop = Util::Misc::GetMainThreadLoop()) {
      loop->PostTask([keep = ComPtr<CPrivateMsgLogicMgr>(this)] { keep->retired_.clear(); });
    }
  }

  std::unique_ptr<CPrivateMsgListLogic> logic_;
  std::vector<std::unique_ptr<CPrivateMsgListLogic>> retired_;
  ComPtr<IMVCallbackKey> page_callback_;
  CCallbackSinkHolder<CallbackKeySink<CPrivateMsgLogicMgr>> async_{this};
};

class CSendPrivateMsgLogicMgr final
    : public com::Containable<CPrivateMsgLogicMgr<ISendPrivateMsgLogicMgr, CPrivateMsgListLogic::Box::kSent>> {
 public:
  static constexpr CLSID kClsid = "EB299F9D-206A-4F72-877D-FEFD924A98A6"_guid;
};

class CRecvPrivateMsgLogicMgr final
    : public com::Containable<CPrivateMsgLogicMgr<IRecvPrivateMsgLogicMgr, CPrivateMsgListLogic::Box::kReceived>> {
 public:
  static constexpr CLSID kClsid = "567AA4DF-6075-4EBA-99FA-4FE48A5109CD"_guid;
};

SKRIB_OBJECT_ENTRY(CSendPrivateMsgLogicMgr);
SKRIB_OBJECT_ENTRY(CRecvPrivateMsgLogicMgr);

}  // namespace
