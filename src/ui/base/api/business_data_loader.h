#pragma once
// What a page embeds to learn when the operations content of its type is there
// and worth showing: Start checks the type, asks the operations-data manager on
// the next turn of the UI loop, and hands the owner (-2, element record) once the
// store holds elements for the type. A type the user closed never reaches the
// owner again in this run. UI thread only.

#include "net/api/cs_callback_sink.h"
#include "net/api/reply_callback.h"
#include "platform/taskline/callback_sink.h"

class CBusinessDataLoader {
 public:
  static constexpr WORD kNoType = 0xFFFF;

  CBusinessDataLoader();
  ~CBusinessDataLoader();
  CBusinessDataLoader(const CBusinessDataLoader&) = delete;
  CBusinessDataLoader& operator=(const CBusinessDataLoader&) = delete;

  void SetDataType(WORD type) { data_type_ = type; }
  WORD data_type() const { return data_type_; }
  /// Hears OnReply(-2, element record) and nothing else.
  void SetOwner(ISkribReplyCallback* owner) { owner_ = ComPtr<ISkribReplyCallback>(owner); }

  /// S_OK without doing anything when the type is not to be shown; E_FAIL when the
  /// check cannot be put on the UI loop.
  HRESULT Start();
  /// The type is set, the store flags content for it and the user has not closed it.
  bool ShouldShow() const;
  /// Keeps `type` from every loader for the rest of the run.
  static void MarkClosed(WORD type);

 private:
  HRESULT OnStart(DWORD value);
  void RequestData();
  HRESULT OnDataReady(LONG result, UINT_PTR cookie, IMVData* data);
  HRESULT Deliver();

  WORD data_type_ = kNoType;
  CCallbackSinkHolder<CallbackKeySink<CBusinessDataLoader>> data_callback_{this};
  MVTimer::CallbackSink start_callback_;
  ComPtr<ISkribReplyCallback> owner_;
};
