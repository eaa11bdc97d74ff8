#pragma once
// Jobs: the objects that own one kind of request. A job sends through the host's
// command channel, gets the reply or the time-out on the UI thread, lets its
// derived class turn the reply into a result, and answers whoever waits. It serves
// one request at a time; callers that come while it is in flight join with AddSink
// and hear first, before the caller that sent.
//
//   CSKCsSoloJobV: the derived class makes the result of one reply.
//   CSKCsBatJobV:  the derived class fills a result record across replies (sending
//                  again from OnReply) and says when it is done.
//
// Destroying a job in flight cancels its request: a reply that comes later reaches
// nobody. UI thread only.

#include "core/api/export.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/job_waiters.h"
#include "platform/corekit/codec/cmd_codec.h"

class SKRIB_EXPORT SKCsJobBase {
 public:
  explicit SKCsJobBase(IMVData* scene = nullptr) : scene_(scene) {}
  SKCsJobBase(const SKCsJobBase&) = delete;
  SKCsJobBase& operator=(const SKCsJobBase&) = delete;
  virtual ~SKCsJobBase() = default;

  /// The scene of the job's requests with a reference; *out untouched without one.
  void GetSceneData(IMVData** out) const {
    if (out && scene_) scene_.CopyTo(out);
  }
  void SetSceneData(IMVData* scene) { scene_ = scene; }

 protected:
  IMVData* scene() const { return scene_.get(); }

 private:
  ComPtr<IMVData> scene_;
};

/// What the two CS job kinds share: the channel's callback object, the requests
/// the channel still holds, and cancelling them when the job goes.
class SKRIB_EXPORT CSKCsJobChannel {
 public:
  using Callback = CsCmdCallback<CSKCsJobChannel>;

  CSKCsJobChannel();
  CSKCsJobChannel(const CSKCsJobChannel&) = delete;
  CSKCsJobChannel& operator=(const CSKCsJobChannel&) = delete;
  virtual ~CSKCsJobChannel();

 protected:
  /// Codes and sends `request` with a new codec from GetCodec; E_FAIL when there is
  /// no channel or codec, or the channel refuses.
  HRESULT Send(IMVData* request);
  virtual HRESULT GetCodec(ICmdCodec** out) = 0;
  virtual HRESULT HandleReply(IMVData* reply, IMVData* request) = 0;
  virtual HRESULT HandleTimeOut(IMVData* request) = 0;

 private:
  HRESULT OnRecvReply(IMVData* reply, IMVData* request);
  HRESULT OnTimeOut(IMVData* request);

  DWORD in_flight_ = 0;  // requests the channel has not answered yet
  CCallbackSinkHolder<Callback> sink_;
};

class SKRIB_EXPORT CSKCsSoloJobV : public SKCsJobBase, public CSKJobWaiters, protected CSKCsJobChannel {
 public:
  explicit CSKCsSoloJobV(IMVData* scene = nullptr) : SKCsJobBase(scene) {}

 protected:
  /// S_OK when sent: then a new key (in *key when given) and `callback` (may be null)
  /// replaces the caller kept before. E_FAIL when not sent, and nothing changes.
  /// Does not look at IsWorking: the derived request operations refuse instead.
  HRESULT SendData(IMVData* request, IMVCallbackKey* callback, DWORD* key);
  /// The result of one reply: `*result` is preset to CALLBACK_RESULT_FAILED; a record
  /// in `*record` (with a reference) goes to the callers.
  virtual HRESULT OnReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) = 0;

 private:
  HRESULT HandleReply(IMVData* reply, IMVData* request) final;
  HRESULT HandleTimeOut(IMVData* request) final;
};

class SKRIB_EXPORT CSKCsBatJobV : public SKCsJobBase, public CSKJobWaiters, protected CSKCsJobChannel {
 public:
  explicit CSKCsBatJobV(IMVData* scene = nullptr) : SKCsJobBase(scene) {}

 protected:
  /// After a successful InternalSendData: a new key (in *key when given), the caller
  /// to answer and the record the replies fill, which the callers get at the end.
  void SaveCallbackPtr(IMVCallbackKey* callback, IMVData* result, DWORD* key);
  /// Sends one request of the batch; does not touch the key.
  HRESULT InternalSendData(IMVData* request) { return Send(request); }
  /// One reply: `*done` is preset to TRUE and `*result` to CALLBACK_RESULT_FAILED. A
  /// derived class that sends again sets `*done` to FALSE; the callers then hear
  /// only after a later reply.
  virtual HRESULT OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) = 0;
  /// The record that the callers will get.
  IMVData* ResultRecord() const { return result_.get(); }
  void SetResultRecord(IMVData* record) { result_ = record; }

 private:
  HRESULT HandleReply(IMVData* reply, IMVData* request) final;
  HRESULT HandleTimeOut(IMVData* request) final;
  void Finish(LONG result);

  ComPtr<IMVData> result_;
};
