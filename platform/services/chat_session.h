#pragma once
// The host's chat windows: a chat session per contact and service, the window that
// shows it, and the frame type that tells which kind of chat a window holds.
// Services through the core; helpers below reach them for the caller. UI thread.

#include "platform/com/unknown.h"
#include "platform/corekit/export.h"

struct IMVData;

/// The kind of a chat window.
struct IRBChatFrameType : IUnknown {
  static constexpr GUID kIid = "01778FE6-6213-4F1C-8D3B-FF6946F13C22"_guid;
  /// E_POINTER for null.
  virtual HRESULT GetTypeId(GUID* out) = 0;

 protected:
  ~IRBChatFrameType() = default;
};

/// Names a contact's chat; created through the core with its interface id as class id.
struct IChatSessionKey : IUnknown {
  static constexpr GUID kIid = "4322E00D-F41C-4AAE-8A4C-4E024E861C7E"_guid;
  virtual HRESULT SetContactUin(DWORD uin) = 0;
  virtual HRESULT GetContactUin(DWORD* out) = 0;

 protected:
  ~IChatSessionKey() = default;
};

struct IChatSession : IUnknown {
  static constexpr GUID kIid = "96B37DA1-0EA8-49C3-BD1A-F3AE02A8A531"_guid;
  /// The session's record: "dwToUin", "cServiceType" and what it was opened with.
  virtual HRESULT GetInfo(IMVData** out) = 0;

 protected:
  ~IChatSession() = default;
};

struct IChatSessionService : IUnknown {
  static constexpr GUID kIid = "2E295D63-0EEE-4BAD-8077-0D49563B8F5F"_guid;

  /// The open session that `description` ("dwToUin") names; E_FAIL when none is open.
  virtual HRESULT FindSession(IMVData* description, IChatSession** out) = 0;
  /// Opens (or brings up) the chat with `uin`. `type` may be null: then the frame type
  /// is the one registered for the record's "cServiceType", or the ordinary one.
  virtual HRESULT OpenSession(DWORD uin, IRBChatFrameType* type, IMVData* record) = 0;
  /// The frame type of chats of a service type, as its owner registers it.
  virtual HRESULT RegisterFrameType(BYTE service_type, REFGUID type_id) = 0;

 protected:
  ~IChatSessionService() = default;
};

struct IChatFrame : IUnknown {
  static constexpr GUID kIid = "8ADA2B84-7916-47D4-A712-6541D64BC4EE"_guid;
  virtual HRESULT GetFrameType(IRBChatFrameType** out) = 0;
  /// Closes the window and ends its session; `reason` is 1 for a close by code.
  virtual HRESULT Close(DWORD reason) = 0;

 protected:
  ~IChatFrame() = default;
};

struct IChatFrameService : IUnknown {
  static constexpr GUID kIid = "5E6D1C22-2BED-442E-BF67-DE266E4C0945"_guid;
  /// The open window of the key's contact; E_FAIL when none is open.
  virtual HRESULT FindChatFrame(IChatSessionKey* key, IChatFrame** out) = 0;

 protected:
  ~IChatFrameService() = default;
};

namespace Util::ChatSession {

/// The frame type of the host's ordinary chat with a friend.
inline constexpr GUID kContactChatFrameType = "2D668525-A3EC-4CA2-9472-00B324916855"_guid;

/// Non-zero while a chat with `uin` is open.
COREKIT_EXPORT BOOL IsContactChatSessionOpen(DWORD uin);
/// The frame type of the ordinary chat with `uin`, with a reference. `record` may be null.
COREKIT_EXPORT HRESULT CreateContactChatFrameType(DWORD uin, IRBChatFrameType** out, IMVData* record);
/// Opens a chat with `uin` as `record` ("cServiceType" ...) describes it.
COREKIT_EXPORT HRESULT OpenContactChatSession(DWORD uin, IMVData* record);

}  // namespace Util::ChatSession

namespace Util::RBChatSession {

/// Opens the ordinary chat of a frame type made by CreateContactChatFrameType.
COREKIT_EXPORT HRESULT OpenChatSession(IRBChatFrameType* type, IMVData* record);

}  // namespace Util::RBChatSession

namespace Util::Misc {

/// Keeps the host's panel from hiding itself while a box is up; the locks nest.
COREKIT_EXPORT void LockAutoHide(int reason);
COREKIT_EXPORT void UnlockAutoHide(int reason);
COREKIT_EXPORT BOOL IsAutoHideLocked();

}  // namespace Util::Misc
