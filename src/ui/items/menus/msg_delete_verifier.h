#pragma once
// Deletes one message for the message menus. When the server wants the delete
// verified, the host's verification window asks the user, and a confirmed answer
// goes out with the delete again. Two events bracket the exchange: one when a
// delete starts and one when a reply ends it. UI thread only.

#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/frame.h"

/// Fired when a delete starts and when a reply ends it (not after a declined verification).
inline constexpr GUID kMsgDeleteStartEvent = "DA132340-74BC-4BFA-8347-0C62ED6D07A7"_guid;
inline constexpr GUID kMsgDeleteEndEvent = "51FCBC17-FFEB-44E6-AEC4-52708726C79F"_guid;

class CMsgDeleteHelper {
 public:
  CMsgDeleteHelper();
  ~CMsgDeleteHelper();
  CMsgDeleteHelper(const CMsgDeleteHelper&) = delete;
  CMsgDeleteHelper& operator=(const CMsgDeleteHelper&) = delete;

  /// Starts deleting `id`; a later call takes over the exchange (and `owner` when given).
  void DeleteMsg(UINT64 id, ILWFrame* owner);
  HRESULT OnDeleteReply(LONG result, UINT_PTR cookie, IMVData* reply);

 private:
  HRESULT Send(IMVData* verify);

  CCallbackSinkHolder<CallbackKeySink<CMsgDeleteHelper>> reply_{this};
  UINT64 msg_id_ = 0;
  ComPtr<ILWFrame> owner_;
  friend class CallbackKeySink<CMsgDeleteHelper>;
};
