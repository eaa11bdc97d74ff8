#pragma once
// The queue of tag content requests: it hands them to the tag manager in batches
// of at most kBatch, asks again for what a reply leaves out, and tells every
// listener of ISkribTagPumpEvt of each reply. A process-wide object whose queue
// and reply sink last for one host run; UI thread only.

#include <deque>
#include <memory>

#include "net/api/cs_callback_sink.h"
#include "platform/corekit/mv_data.h"

/// Every reply of the pump: the contents that came and the request items that are
/// lost (null or empty when none are; the whole batch, with null contents, when
/// the batch was refused or its reply brought nothing).
struct ISkribTagPumpEvt : IUnknown {
  static constexpr GUID kIid = "4DF83E2A-AAD3-4270-B06D-B52A273F1159"_guid;

  virtual HRESULT OnTagContentListUpdate(IMVArray* contents, IMVArray* lost) = 0;

 protected:
  ~ISkribTagPumpEvt() = default;
};

class CSkribTagPump {
 public:
  static constexpr DWORD kBatch = 10;

  static CSkribTagPump* GetInstance();

  /// Queues the items (records of "ddwTagID" and "dwTagUin") and sends one batch.
  /// FALSE for a null or empty array, or when the tag manager refused the batch.
  BOOL UpdateTagContent(IMVArray* items);

  CSkribTagPump(const CSkribTagPump&) = delete;
  CSkribTagPump& operator=(const CSkribTagPump&) = delete;

 private:
  CSkribTagPump() = default;
  BOOL SendNextBatch();
  /// The reply sink of this host run, made on first use and let go with the host.
  CallbackKeySink<CSkribTagPump>* Sink();
  HRESULT OnTagContentCallback(LONG result, UINT_PTR cookie, IMVData* data);

  std::deque<ComPtr<IMVData>> queue_;
  std::unique_ptr<CCallbackSinkHolder<CallbackKeySink<CSkribTagPump>>> sink_;
};
