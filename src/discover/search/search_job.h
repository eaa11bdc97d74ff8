#pragma once
// What the search manager's jobs share: sending a request with a new codec, the
// record that callers get, and the jobs that keep their callers by cookie.

#include "net/api/callback_key_table.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/bstr.h"
#include "platform/corekit/codec/cmd_codec.h"

namespace search {

using CodecMaker = HRESULT (*)(ICmdCodec** out);

inline constexpr char16_t kSearchTag[] = u"Skrib|Search";
inline constexpr char16_t kCmdTag[] = u"Skrib|CsCmd";
inline constexpr Key<ComPtr<IUnknown>> kCallback{u"pCallback"};

/// Sends `request` through the host's command channel with a new codec. E_FAIL
/// when not sent; `fail_log` is logged when the codec or the channel failed (not
/// when there is no channel), `ok_log` when it went.
HRESULT SendSearchCmd(IMVData* request, ICsCmdCallback* callback, CodecMaker codec, const char16_t* fail_log = nullptr,
                      const char16_t* ok_log = nullptr);

/// The caller that rides in `request`, taken out of it: a request is answered once,
/// and the record that goes to the caller must not hold the caller.
template <class I>
ComPtr<I> TakeCallback(IMVData* request) {
  ComPtr<I> callback = request->GetObject<I>(kCallback.name);
  request->Remove(kCallback.name);
  return callback;
}

/// {"dataSendData": request, "dataReplayData": reply when there is one}.
ComPtr<IMVData> MakeSearchResultRecord(IMVData* request, IMVData* reply);

/// "cResult" of a reply, 1 when it cannot be read.
BYTE ResultOf(IMVData* reply);

/// A job that hands out cookies from 1 and keeps each caller's key under its
/// cookie until the reply or the time-out answers it once.
class CCookieJob {
 public:
  /// The log lines of a successful and a failed reply and of a time-out without request.
  struct Lines {
    const char16_t* success;
    const char16_t* failure;
    const char16_t* timeout;
  };
  CCookieJob(WORD sub_command, Lines lines);
  CCookieJob(const CCookieJob&) = delete;
  CCookieJob& operator=(const CCookieJob&) = delete;
  virtual ~CCookieJob();

 protected:
  /// Sets the next cookie on `request` and sends it; on success keeps `key`
  /// under it, writes it to *cookie and moves on to the next cookie.
  HRESULT SendAndKeep(IMVData* request, IMVCallbackKey* key, DWORD* cookie, const char16_t* fail_log,
                      const char16_t* ok_log = nullptr);
  /// Calls every key of `cookie` once with (result, cookie, data) and forgets them.
  void FireAndErase(LONG result, DWORD cookie, IMVData* data);
  /// Completes a successful reply before the callers get it.
  virtual void CompleteReply(IMVData*) {}

  virtual HRESULT OnRecvReply(IMVData* reply, IMVData* request);
  virtual HRESULT OnTimeOut(IMVData* request);

  WORD sub_command() const { return sub_; }
  const Lines& lines() const { return lines_; }

 private:
  HRESULT Finish(LONG result, DWORD cookie, IMVData* reply, IMVData* request);

  WORD sub_;
  Lines lines_;
  CCallbackKeyTable table_;
  CCallbackSinkHolder<CsCmdCallback<CCookieJob>> sink_{this};
  DWORD next_cookie_ = 1;
};

}  // namespace search
