#pragma once
// Jobs whose requests ride on the host's big-data command object instead of the
// command channel: the sub-command packet goes wrapped in the big-data request and
// comes back wrapped in its reply. Keys, sinks and the order of the answers are
// those of the CS jobs (cs_job.h); there is no time-out of their own.
//
//   CSKBigDataJob:    the derived class makes the result of one reply.
//   CSKBigDataBatJob: the derived class fills a result record across replies.

#include "net/api/cs_job.h"
#include "platform/services/big_data_cmd.h"

/// The big-data object of a job, the request in flight and the decoded reply.
class SKRIB_EXPORT CSKBigDataChannel {
 public:
  using Callback = BigDataCallback<CSKBigDataChannel>;

  CSKBigDataChannel();
  CSKBigDataChannel(const CSKBigDataChannel&) = delete;
  CSKBigDataChannel& operator=(const CSKBigDataChannel&) = delete;
  virtual ~CSKBigDataChannel();

 protected:
  /// Codes `request` with a new codec, wraps it with the login key and sends it.
  /// E_FAIL without a codec or big-data object, or when the object refuses.
  HRESULT Send(IMVData* request);
  virtual HRESULT GetCodec(ICmdCodec** out) = 0;
  /// `decoded` is the reply of this request only, or null when none could be read.
  virtual HRESULT HandleReply(IMVData* decoded, IMVData* request) = 0;

 private:
  HRESULT OnRecvReply(IMVData* reply, IMVData* outer, HRESULT result);

  CCallbackSinkHolder<Callback> sink_;
  ComPtr<IBigDataCmd> command_;
  ComPtr<IMVData> request_;  // of the request in flight
  bool in_flight_ = false;
};

class SKRIB_EXPORT CSKBigDataJob : public SKCsJobBase, public CSKJobWaiters, protected CSKBigDataChannel {
 public:
  CSKBigDataJob() = default;

 protected:
  /// As CSKCsSoloJobV::SendData, over the big-data object.
  HRESULT SendData(IMVData* request, IMVCallbackKey* callback, DWORD* key);
  /// `reply` is null when no reply could be read; `*result` is preset to CALLBACK_RESULT_FAILED.
  virtual HRESULT OnReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) = 0;

 private:
  HRESULT HandleReply(IMVData* decoded, IMVData* request) final;
};

class SKRIB_EXPORT CSKBigDataBatJob : public SKCsJobBase, public CSKJobWaiters, protected CSKBigDataChannel {
 public:
  explicit CSKBigDataBatJob(IMVData* scene = nullptr) : SKCsJobBase(scene) {}

 protected:
  void SaveCallbackPtr(IMVCallbackKey* callback, IMVData* result, DWORD* key);
  HRESULT InternalSendData(IMVData* request) { return Send(request); }
  /// As CSKCsBatJobV::OnReply; `reply` is null when no reply could be read.
  virtual HRESULT OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) = 0;
  IMVData* ResultRecord() const { return result_.get(); }
  void SetResultRecord(IMVData* record) { result_ = record; }

 private:
  HRESULT HandleReply(IMVData* decoded, IMVData* request) final;

  ComPtr<IMVData> result_;
};
