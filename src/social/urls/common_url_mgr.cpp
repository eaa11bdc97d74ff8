// The URL information manager: one request a call, its items marked usable when
// they have a preview picture and a player.

#include "social/api/common_url_mgr.h"

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/callback_key_table.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_job.h"
#include "net/api/request_keys.h"
#include "social/urls/common_url_codec.h"

namespace {

constexpr BYTE kRefusedArgument = 0xFF;
// The count travels in one byte: 255 still fits, while 256 would be cast to 0.
constexpr DWORD kMaxUrls = 255;
// Non-zero, so that a reply without a result field is answered as failed.
constexpr BYTE kUnreadResult = 1;

// Ties each request to its caller through a cookie kept in the request record, for which the
// codec's tables have no field. Reply and time-out both read it back from the request and end in
// Answer.
class CMVSkribCommonUrlMgr final : public Service<ISkribService, ISkribCommonUrlMgr>, protected CSKCsJobChannel {
 public:
  static constexpr CLSID kClsid = "A3201E78-924F-42B1-BCD9-A7D7B8816411"_guid;

  // S_OK means only that the request went out; the outcome comes through the callback. A null list
  // or callback gives E_INVALIDARG, an empty list or one of more than 255 URLs gives E_FAIL, and
  // nothing is sent.
  HRESULT QueryUrlInfo(IMVArray* urls, BYTE detail, WORD type, IMVCallbackKey* callback, DWORD* cookie) override {
    if (!urls || !callback || detail == kRefusedArgument || type == kRefusedArgument) return E_INVALIDARG;
    const DWORD count = urls->GetCount();
    if (count == 0 || count > kMaxUrls) return E_FAIL;
    ComPtr<IMVData> request;
    if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, CommonUrl::kSubCmdUrlInfo, request.Put(), nullptr)) {
      return E_FAIL;
    }
    request->Set(CommonUrl::kSeqId, DWORD{0});
    request->Set(CommonUrl::kDetailLevel, detail);
    request->Set(CommonUrl::kUrlNum, static_cast<BYTE>(count));
    request->Set(CommonUrl::kType, type);
    request->Set(CommonUrl::kUrls, ComPtr<IMVArray>(urls));
    const DWORD mine = ++last_cookie_;
    request->Set(CommonUrl::kCookie, mine);
    if (FAILED(Send(request.get()))) return E_FAIL;
    if (cookie) *cookie = mine;
    // Registered only after a successful send, so a caller that got E_FAIL leaves no callback
    // behind.
    waiters_.Add(mine, callback);
    return S_OK;
  }

 private:
  HRESULT GetCodec(ICmdCodec** out) override { return CommonUrl::CCommonUrlCodec::Create(out); }

  HRESULT HandleReply(IMVData* reply, IMVData* request) override {
    if (!reply || !request) return E_INVALIDARG;
    if (request->Value(CmdKey::kSubCmd) != CommonUrl::kSubCmdUrlInfo) return E_FAIL;
    ComPtr<IMVData> result = Util::Data::CreateMVData();
    if (!result) return E_FAIL;
    // The request goes along on a failure too, while the reply is added only for result 0.
    result->Set(CommonUrlKey::kSendData, ComPtr<IMVData>(request));
    LONG code = CALLBACK_RESULT_FAILED;
    if (reply->Value(CmdKey::kResult, kUnreadResult) == 0) {
      code = CALLBACK_RESULT_SUCCEED;
      result->Set(CommonUrlKey::kReplyData, ComPtr<IMVData>(reply));
      ComPtr<IMVArray> items;
      reply->Get(CommonUrlKey::kVideoItems, &items);
      for (DWORD i = 0; items && i < items->GetCount(); ++i) {
        ComPtr<IMVData> item;
        if (!items->GetAt(i, &item) || !item) continue;
        // Both texts must be present: an item with a preview picture and a title but an empty
        // player URL gets FALSE. The real URL plays no part.
        item->Set(CommonUrlKey::kUsable, BOOL{!item->Value(CommonUrlKey::kMiniPicUrl).empty() &&
                                              !item->Value(CommonUrlKey::kPlayerUrl).empty()});
      }
    }
    Answer(request->Value(CommonUrl::kCookie), code, result.get());
    return S_OK;
  }

  HRESULT HandleTimeOut(IMVData* request) override {
    if (!request) return E_INVALIDARG;
    if (request->Value(CmdKey::kSubCmd) != CommonUrl::kSubCmdUrlInfo) return E_FAIL;
    // The record here is the request itself, not a wrapper holding it under kSendData as in
    // HandleReply.
    Answer(request->Value(CommonUrl::kCookie), CALLBACK_RESULT_TIMEOUT, request);
    return S_OK;
  }

  void Answer(DWORD cookie, LONG result, IMVData* record) {
    for (const ComPtr<IMVCallbackKey>& waiter : waiters_.Take(cookie)) {
      if (waiter) waiter->OnCallback(result, cookie, record);
    }
  }

  DWORD last_cookie_ = 0;
  CCallbackKeyTable waiters_;
};

SKRIB_OBJECT_ENTRY(CMVSkribCommonUrlMgr);

}  // namespace
