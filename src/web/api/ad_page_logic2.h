#pragma once
// The data of the second landing page: four famous users drawn at random from the
// server's landing configuration, and one queue of recent messages (the latest of
// every configured famous account and the newest of each host buddy that has
// one), newest first. The sink hears (CALLBACK_RESULT_SUCCEED, record) with the
// users ("cFlag" 1, "arrUsers" of {"dwUin", "strAccountID", "strNick"}, at most
// four, maybe none) and, once the gathering ended, "cFlag" 2 alone: the frame
// then takes the messages fourteen at a time. UI thread only.

#include "web/api/ad_page_logic.h"

struct IAdPageLogic2 : IUnknown {
  static constexpr GUID kIid = "B346B929-9A6F-410D-9177-7AFF482ED549"_guid;
  static constexpr DWORD kBatch = 14;

  /// Reads the configuration, keeps `sink` and runs Refresh(FALSE).
  virtual HRESULT Init(IMVCallbackKey* sink) = 0;
  /// Draws the users again when their interval passed; the first call with
  /// `with_messages` starts the one gathering of messages. Always S_OK.
  virtual HRESULT Refresh(BOOL with_messages) = 0;
  /// The next kBatch queued messages at most, in queue order, taken off the queue.
  /// E_FAIL for an empty queue, E_INVALIDARG without `out`.
  virtual HRESULT GetMsgs(IMVArray** out) = 0;
  virtual HRESULT GetMsgCount(DWORD* out) = 0;

 protected:
  ~IAdPageLogic2() = default;
};

inline constexpr CLSID CLSID_AdPageLogic2 = "2EAB6E2C-A7CB-4BAA-B10C-C5DA39F09114"_guid;
