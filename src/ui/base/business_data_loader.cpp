/*
 * Fetches the content of one data type and hands it to the owner's reply callback. Start posts a
 * callback rather than fetching at once; OnStart then asks the data manager, and Deliver runs
 * either directly, when the store is current, or from OnDataReady when the fetch completes.
 */
#include "ui/base/api/business_data_loader.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "data/api/business_data.h"
#include "social/api/business_data_mgr.h"
#include "ui/base/api/business_area_ctrl.h"

namespace {
constexpr char16_t kTag[] = u"Skrib|Business";
}

CBusinessDataLoader::CBusinessDataLoader() : start_callback_([](DWORD) {}, [this](DWORD value) { OnStart(value); }) {
  data_callback_->SetHandler(&CBusinessDataLoader::OnDataReady);
}

CBusinessDataLoader::~CBusinessDataLoader() {
  // Both callbacks lead back into this object, so they are reset before the owner they would use.
  start_callback_.Reset();
  data_callback_.Reset();
  owner_.Reset();
}

// S_OK also covers the case where nothing is to be shown, so it does not promise a reply.
HRESULT CBusinessDataLoader::Start() {
  if (!ShouldShow()) return S_OK;
  return SUCCEEDED(start_callback_.Post(0)) ? S_OK : E_FAIL;
}

// Needs a set type, its flag on, and no close by the user recorded for that type.
bool CBusinessDataLoader::ShouldShow() const {
  return data_type_ != kNoType && QueryBusinessDataFlag(data_type_) && !BusinessAreaClosed::IsClosed(data_type_);
}

void CBusinessDataLoader::MarkClosed(WORD type) {
  if (type != kNoType) BusinessAreaClosed::MarkClosed(type);
}

HRESULT CBusinessDataLoader::OnStart(DWORD value) {
  if (value != 0) return E_FAIL;
  RequestData();
  return S_OK;
}

void CBusinessDataLoader::RequestData() {
  if (data_type_ == kNoType) return;
  ComPtr<ISkribBusinessDataMgr> mgr = Util::Core::GetService<ISkribBusinessDataMgr>();
  if (!mgr) return;
  // The store already holds the type's current content: nobody will call back.
  if (mgr->FetchBusinessData(data_type_, data_callback_.get(), nullptr) == S_FALSE) Deliver();
}

HRESULT CBusinessDataLoader::OnDataReady(LONG result, UINT_PTR, IMVData*) {
  // A failed fetch ends quietly: the owner gets no reply.
  if (result != CALLBACK_RESULT_SUCCEED) return S_OK;
  return owner_ ? Deliver() : E_FAIL;
}

HRESULT CBusinessDataLoader::Deliver() {
  if (!owner_) return E_FAIL;
  ComPtr<IMVData> record;
  if (FAILED(QueryBusinessDataElements(data_type_, record.Put())) || !record) return E_FAIL;
  ComPtr<IMVArray> elements;
  // An empty record is no error, but the owner is not called for it either.
  if (!record->Get(BusinessKey::kElements, &elements) || !elements || elements->GetCount() == 0) return S_OK;
  SKLOG(3, kTag, u"the operations data of type %u are ready", DWORD{data_type_});
  // The local reference keeps the owner alive through OnReply, even if owner_ is reset during the
  // call.
  ComPtr<ISkribReplyCallback> owner = owner_;
  return owner->OnReply(CALLBACK_RESULT_SUCCEED, record.get());
}
