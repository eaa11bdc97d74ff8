#pragma once
// What the topic manager's two jobs share: their cookies, the callers waiting on
// each cookie, and sending with a new topic codec.

#include "net/api/callback_key_table.h"
#include "net/api/cs_callback_sink.h"

namespace topics {

inline constexpr char16_t kCmdTag[] = u"Skrib|CsCmd";

class CTopicJob {
 public:
  CTopicJob();
  CTopicJob(const CTopicJob&) = delete;
  CTopicJob& operator=(const CTopicJob&) = delete;
  virtual ~CTopicJob();

 protected:
  /// A new request record of `sub` (with `scene` when given), or null.
  static ComPtr<IMVData> NewRequest(WORD sub, IMVData* scene = nullptr);
  /// Sends `request`; E_FAIL when not sent (then `fail_log` is logged when given).
  HRESULT Send(IMVData* request, const char16_t* fail_log = nullptr, const char16_t* ok_log = nullptr);
  /// After a successful send: `callback` waits on `cookie`, which is written out.
  void Keep(DWORD cookie, IMVCallbackKey* callback, DWORD* out);
  DWORD TakeCookie() { return next_cookie_++; }
  DWORD NextCookie() const { return next_cookie_; }
  /// Calls every key of `cookie` once and forgets them.
  void Finish(LONG result, DWORD cookie, IMVData* data);

  virtual HRESULT OnRecvReply(IMVData* reply, IMVData* request) = 0;
  virtual HRESULT OnTimeOut(IMVData* request) = 0;

 private:
  HRESULT Reply(IMVData* reply, IMVData* request) { return OnRecvReply(reply, request); }
  HRESULT TimeOut(IMVData* request) { return OnTimeOut(request); }

  DWORD next_cookie_ = 1;
  CCallbackKeyTable table_;
  CCallbackSinkHolder<CsCmdCallback<CTopicJob>> sink_{this};
};

}  // namespace topics
