// The address location manager: one request in the run, its answer kept.

#include "social/api/ip_location_mgr.h"

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/callback_key_list.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_job.h"
#include "net/api/request_keys.h"
#include "platform/services/address_service.h"
#include "social/places/ip_location_codec.h"

namespace {

constexpr BYTE kUnreadResult = 1;

class CSkribIPToCountryMgr final : public Service<ISkribIPToCountryMgr>, protected CSKCsJobChannel {
 public:
  static constexpr CLSID kClsid = "8CB5B6CD-C78B-4EA4-8BBB-56DA06CE21AB"_guid;

  HRESULT RequestIPLocation(ISkribReplyCallback* sink) override {
    if (answered_) return S_FALSE;
    if (waiters_.IsBusy()) {
      waiters_.Add(sink);
      return E_PENDING;
    }
    ComPtr<IMVData> request;
    if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, IpLocation::kSubCmdLocation, request.Put(), nullptr)) {
      return E_FAIL;
    }
    DWORD address = 0, port = 0;
    if (ComPtr<IHostAddressService> host = Util::Core::GetService<IHostAddressService>()) {
      host->GetClientAddress(&address, &port);
    }
    request->Set(IpLocation::kAddress, address);
    if (FAILED(Send(request.get()))) return E_FAIL;
    waiters_.Add(sink);
    return S_OK;
  }

  HRESULT GetIPLocation(DWORD* country, DWORD* province, DWORD* city) override {
    if (!country || !province || !city) return E_INVALIDARG;
    if (!answered_) return E_FAIL;
    *country = country_;
    *province = province_;
    *city = city_;
    return S_OK;
  }

 private:
  HRESULT GetCodec(ICmdCodec** out) override { return IpLocation::CIPToCountryCodec::Create(out); }

  HRESULT HandleReply(IMVData* reply, IMVData* request) override {
    if (!request || !request->HasField(CmdKey::kSubCmd.name)) return E_FAIL;
    if (request->Value(CmdKey::kSubCmd) != IpLocation::kSubCmdLocation) return S_OK;
    if (!reply) return E_INVALIDARG;
    LONG result = CALLBACK_RESULT_FAILED;
    if (reply->Value(CmdKey::kResult, kUnreadResult) == 0) {
      reply->Get(IpLocationKey::kCountry, &country_);
      reply->Get(IpLocationKey::kProvince, &province_);
      reply->Get(IpLocationKey::kCity, &city_);
      result = CALLBACK_RESULT_SUCCEED;
    }
    Finish(result, reply);
    return S_OK;
  }

  HRESULT HandleTimeOut(IMVData* request) override {
    if (!request || !request->HasField(CmdKey::kSubCmd.name)) return E_FAIL;
    if (request->Value(CmdKey::kSubCmd) != IpLocation::kSubCmdLocation) return S_OK;
    Finish(CALLBACK_RESULT_TIMEOUT, request);
    return S_OK;
  }

  // Answered first, and the waiters taken out: a caller that asks again inside its
  // callback gets S_FALSE and reads the ids.
  void Finish(LONG result, IMVData* record) {
    answered_ = true;
    waiters_.Answer(result, record);
  }

  CCallbackKeyList waiters_;
  bool answered_ = false;
  DWORD country_ = 0;
  DWORD province_ = 0;
  DWORD city_ = 0;
};

SKRIB_OBJECT_ENTRY(CSkribIPToCountryMgr);

}  // namespace
