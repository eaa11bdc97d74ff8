// The operations-content manager: one request a call, each reply handed whole to
// the data center's operations store before the caller hears.

#include "social/api/business_data_mgr.h"

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/api/business_data.h"
#include "data/api/data_center.h"
#include "net/api/callback_key_table.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_job.h"
#include "net/api/request_keys.h"
#include "platform/services/contact.h"
#include "social/discovery/business_data_codec.h"

namespace {

using namespace Business;

constexpr char16_t kTag[] = u"Skrib|Business";
constexpr std::size_t kReserve1Bytes = 18;
constexpr std::size_t kQueryReservedBytes = 8;
constexpr char16_t kHex[] = u"0123456789ABCDEF";

// Puts a blank before each byte, high digit first: 0x4F 0x0A gives " 4F 0A". An empty key gives an
// empty string.
std::u16string HexBytes(const MVBuffer& bytes) {
  std::u16string out;
  for (BYTE b : bytes) out += {u' ', kHex[b >> 4], kHex[b & 0x0F]};
  return out;
}

// Each request has its own cookie, which travels in the request record and comes back with it in
// HandleReply or HandleTimeOut, where it finds the caller in waiters_. Two calls for the same page
// are two requests.
class CSkribBusinessDataMgr final : public Service<ISkribBusinessDataMgr>, protected CSKCsJobChannel {
 public:
  static constexpr CLSID kClsid = "ED28093C-86A9-42D6-90D9-EDB1870A6986"_guid;

  HRESULT FetchBusinessData(WORD data_type, IMVCallbackKey* callback, DWORD* cookie) override {
    // Nothing is sent for a page that is up to date: the callback is not kept and *cookie stays
    // untouched, so the caller must look for S_FALSE.
    if (IsBusinessDataUpdated(data_type)) {
      SKLOG(3, kTag, u"page %u is up to date, nothing to fetch", DWORD{data_type});
      return S_FALSE;
    }
    SKLOG(3, kTag, u"fetching the operations data of page %u", DWORD{data_type});
    MVBuffer key;
    QueryBusinessDataKey(data_type, &key);
    SKLOG(3, kTag, u"LastBufKey=%s", HexBytes(key).c_str());
    ComPtr<IMVDataCenterMgr> center;
    ComPtr<IMVData> flags;
    // The stored flags are only logged; without data center or record the request goes out all the
    // same.
    if (QueryDataCenterMgr(center.Put()) && SUCCEEDED(center->QueryData(kStoreBusiness, kBusinessFlags, flags.Put())) &&
        flags) {
      SKLOG(3, kTag, u"dwFlag1=[0x%8X]", flags->Value(BusinessKey::kFlags));
    }
    // The number is spent before the steps that can fail, so a failed call leaves a gap: after 2,
    // a failing call takes 3 and the next one 4.
    const DWORD mine = ++last_cookie_;
    ComPtr<IMVData> request, query = Util::Data::CreateMVData();
    ComPtr<IMVArray> queries = Util::Data::CreateMVArray();
    if (!query || !queries || !Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, kSubCmd, request.Put(), nullptr)) {
      return E_FAIL;
    }
    request->Set(kQueryUin, Util::Contact::GetSelfUin());
    request->Set(kReserve1, MVBuffer(kReserve1Bytes, 0));
    // Must equal the number of records in kQueryInfo, as the codec writes them without counting.
    request->Set(kInfoNum, WORD{1});
    query->Set(BusinessKey::kDataType, data_type);
    query->Set(kReserved, MVBuffer(kQueryReservedBytes, 0));
    query->Set(BusinessKey::kContentKey, key);
    queries->Append(query);
    request->Set(kQueryInfo, queries);
    request->Set(kExt, std::u16string());
    request->Set(CmdKey::kCookie, mine);
    if (FAILED(Send(request.get()))) return E_FAIL;
    // Added only after the send succeeded, so that a failed call leaves no waiter behind; *cookie
    // is likewise written on success only.
    waiters_.Add(mine, callback);
    if (cookie) *cookie = mine;
    return S_OK;
  }

 private:
  HRESULT GetCodec(ICmdCodec** out) override { return CBusinessDataCodec::Create(out); }

  HRESULT HandleReply(IMVData* reply, IMVData* request) override {
    if (!reply || !request) return E_INVALIDARG;
    if (!request->HasField(CmdKey::kSubCmd.name)) return E_FAIL;
    if (request->Value(CmdKey::kSubCmd) != kSubCmd) return S_OK;
    const DWORD cookie = request->Value(CmdKey::kCookie);
    ComPtr<IMVData> result = Util::Data::CreateMVData();
    // The caller gets request and reply side by side, on a refusal too. If the record cannot be
    // made, he still hears the result, with null.
    if (result) {
      result->Set(BusinessDataKey::kSendData, ComPtr<IMVData>(request));
      result->Set(BusinessDataKey::kReplyData, ComPtr<IMVData>(reply));
    }
    // The default of 1 makes a reply without a result count as refused.
    if (reply->Value(CmdKey::kResult, BYTE{1}) == 0) {
      ComPtr<IMVDataCenterMgr> center;
      // Stored before Answer, so that a caller who reads the store from inside his callback meets
      // this reply. Without a data center he still hears success.
      if (QueryDataCenterMgr(center.Put())) center->SetData(kStoreBusiness, kBusinessReply, reply);
      Answer(cookie, CALLBACK_RESULT_SUCCEED, result.get());
      SKLOG(3, kTag, u"the operations data came");
    } else {
      Answer(cookie, CALLBACK_RESULT_FAILED, result.get());
      SKLOG(3, kTag, u"the operations data were refused");
    }
    return S_OK;
  }

  HRESULT HandleTimeOut(IMVData* request) override {
    if (!request) return E_INVALIDARG;
    if (!request->HasField(CmdKey::kSubCmd.name)) return E_FAIL;
    // There is no reply to hand over after a timeout, so the record is null.
    if (request->Value(CmdKey::kSubCmd) == kSubCmd)
      Answer(request->Value(CmdKey::kCookie), CALLBACK_RESULT_TIMEOUT, nullptr);
    SKLOG(3, kTag, u"the operations data did not come in time");
    return S_OK;
  }

  void Answer(DWORD cookie, LONG result, IMVData* record) {
    // The loop runs over what Take returned, so a callback may fetch again and add a waiter
    // meanwhile.
    for (const ComPtr<IMVCallbackKey>& waiter : waiters_.Take(cookie)) {
      if (waiter) waiter->OnCallback(result, cookie, record);
    }
  }

  DWORD last_cookie_ = 1;  // the first request carries 2
  CCallbackKeyTable waiters_;
};

SKRIB_OBJECT_ENTRY(CSkribBusinessDataMgr);

}  // namespace
