// The short-URL manager: one request per long URL at a time, shared by its callers.

#include "social/api/url_mgr.h"

#include "core/api/callback_key_str_table.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/cs_job.h"
#include "net/api/request_keys.h"
#include "platform/com/bstr.h"
#include "social/urls/short_url_codec.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|CsCmd";

// The long URL is the key throughout: it finds the callers of a request under way and, kept in the
// request record, leads a reply or time-out back to them.
class CSkribUrlMgr final : public Service<ISkribUrlMgr>, protected CSKCsJobChannel {
 public:
  static constexpr CLSID kClsid = "3DA06F02-88B4-441F-984F-915178BA8DD0"_guid;

  // S_OK means a request was sent, S_FALSE that the caller joined one under way. If two callers
  // ask for the same URL before the reply, the first gets S_OK, the second S_FALSE, and one Finish
  // answers both.
  HRESULT GetShortUrl(const std::u16string& url, IMVCallbackKey* callback) override {
    if (url.empty()) return E_INVALIDARG;
    if (waiters_.Has(url)) {
      waiters_.Add(url, callback);
      return S_FALSE;
    }
    ComPtr<IMVData> request = Util::Data::CreateMVData();
    if (!request) return E_FAIL;
    request->Set(kCsCmdNo, ShortUrl::kCsCmdShortUrl);
    request->Set(ShortUrl::kSubCmd, ShortUrl::kSubCmdShorten);
    request->Set(ShortUrl::kFrom, ShortUrl::kFromFlag);
    request->Set(ShortUrl::kUrl, url);
    SKLOG(3, kLogTag, u"%s", u"CSkribUrlMgr send 0x167");
    if (FAILED(Send(request.get()))) return E_FAIL;
    // Added only now: an entry left by a failed send would make later calls for this URL join a
    // request that never went out.
    waiters_.Add(url, callback);
    return S_OK;
  }

 private:
  HRESULT GetCodec(ICmdCodec** out) override { return ShortUrl::CShortUrlCodec::Create(out); }

  HRESULT HandleReply(IMVData* reply, IMVData* request) override {
    SKLOG(3, kLogTag, u"%s", u"CSkribUrlMgr 0x167 reply");
    std::u16string url;
    if (!request || request->Value(ShortUrl::kSubCmd) != ShortUrl::kSubCmdShorten ||
        !request->Get(ShortUrl::kUrl, &url)) {
      return E_FAIL;
    }
    BYTE result = kResultMissing;
    if (reply && reply->Get(CmdKey::kResult, &result) && result == 0) {
      Finish(CALLBACK_RESULT_SUCCEED, url, reply);
      return S_OK;
    }
    // A null reply or one without a result ends here like a refusal. The callers get no record, so
    // the error code and message that the codec read do not reach them.
    Finish(CALLBACK_RESULT_FAILED, url, nullptr);
    return E_FAIL;
  }

  HRESULT HandleTimeOut(IMVData* request) override {
    SKLOG(3, kLogTag, u"%s", u"CSkribUrlMgr 0x167 time-out");
    std::u16string url;
    if (!request || request->Value(ShortUrl::kSubCmd) != ShortUrl::kSubCmdShorten ||
        !request->Get(ShortUrl::kUrl, &url)) {
      return E_FAIL;
    }
    Finish(CALLBACK_RESULT_TIMEOUT, url, nullptr);
    return S_OK;
  }

  // The URL leaves the table before its callers hear, so that one asking again is sent anew.
  void Finish(LONG result, const std::u16string& url, IMVData* record) {
    // The callers receive a pointer to this text as their cookie, so it has to live until the loop
    // ends. One that needs the URL afterwards must copy it during the call.
    const CMVBSTR text(url);
    for (const ComPtr<IMVCallbackKey>& waiter : waiters_.Take(url)) {
      if (waiter) waiter->OnCallback(result, reinterpret_cast<UINT_PTR>(text.get()), record);
    }
  }

  // The URLs under way, each with its callers (none for a caller without callback).
  CStrCallbackKeyTable waiters_;
};

SKRIB_OBJECT_ENTRY(CSkribUrlMgr);

}  // namespace
