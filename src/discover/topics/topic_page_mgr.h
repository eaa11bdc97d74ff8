#pragma once
// What the topic list services share: one page at a time asked of a logic that
// lives until a reset, and every answer of the logic handed on to the caller with
// the page index and the number of pages.
//
// A Logic offers Start(page, sink) -> BOOL, InProgress() -> bool, GetTotalPage() ->
// DWORD and a static IsLastAnswer(record) -> bool.

#include <memory>

#include "core/api/service.h"
#include "discover/api/topic_mgr.h"
#include "net/api/cs_callback_sink.h"

namespace topics {

template <class I, class Logic>
class CTopicPageMgr : public Service<I> {
 public:
  CTopicPageMgr() {
    if (sink_.get()) sink_->SetHandler(&CTopicPageMgr::OnLogicCallback);
  }
  ~CTopicPageMgr() override {
    logic_.reset();
    sink_.Reset();
  }

 protected:
  HRESULT UpdatePage(DWORD page, BOOL reset, IMVCallbackKey* callback) {
    if (reset) {
      logic_.reset();
      busy_ = FALSE;
    } else if (busy_ || (logic_ && logic_->InProgress())) {
      return E_FAIL;
    }
    if (!logic_) logic_ = std::make_unique<Logic>();
    caller_ = callback;
    page_ = page;
    busy_ = TRUE;
    logic_->Start(page, sink_.get());
    return S_OK;
  }

 private:
  HRESULT OnLogicCallback(LONG result, UINT_PTR, IMVData* data) {
    busy_ = FALSE;
    ComPtr<IMVData> record(data);
    if (!record && !(record = Util::Data::CreateMVData())) return E_FAIL;
    record->Set(TopicPageKey::kPageIndex, page_);
    record->Set(TopicPageKey::kTotalPage, logic_ ? logic_->GetTotalPage() : DWORD{0});
    ComPtr<IMVCallbackKey> caller = caller_;
    if (Logic::IsLastAnswer(record.get())) caller_.Reset();
    if (caller) caller->OnCallback(result, 0, record.get());
    return S_OK;
  }

  CCallbackSinkHolder<CallbackKeySink<CTopicPageMgr>> sink_{this};
  std::unique_ptr<Logic> logic_;
  ComPtr<IMVCallbackKey> caller_;
  DWORD page_ = 0;
  BOOL busy_ = FALSE;
};

}  // namespace topics
