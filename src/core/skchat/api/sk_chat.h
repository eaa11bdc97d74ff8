#pragma once
// The microblog's private chat with any of its contacts, in the host's chat windows
// (service type 0x77, a frame type of its own), and the openers that choose between
// it and the host's chat with a friend, asking what the user has to agree to. UI thread.

#include "core/api/export.h"
#include "platform/com/types.h"
#include "platform/com/unknown.h"

struct IRBChatFrameType;

/// The frame type of the microblog's chat windows.
inline constexpr GUID kSKChatFrameType = "68B69F57-61BF-4C9D-BD62-D80FE8D31A3F"_guid;
/// The service type of its chat sessions.
inline constexpr BYTE kSKChatServiceType = 0x77;

/// Told when the user allows microblog chats with a contact again.
struct ISkribChatPreventEvt : IUnknown {
  static constexpr GUID kIid = "949D61A8-DA85-46AD-BABE-FC75F6E2F687"_guid;
  virtual HRESULT UpdateSKChatPreventFlag(DWORD uin) = 0;

 protected:
  ~ISkribChatPreventEvt() = default;
};

namespace SKCommon::API {

SKRIB_EXPORT int IsSKChatFrameType(IRBChatFrameType* type);
SKRIB_EXPORT int IsSKChatSessionExist(DWORD uin);
SKRIB_EXPORT int IsSKChatFrameOpen(DWORD uin);
SKRIB_EXPORT void CloseSKChatFrame(DWORD uin);
/// The host's chat for a friend; otherwise the microblog chat, after the user lifts
/// a block and confirms a chat with a non-friend (once a contact, or never again).
SKRIB_EXPORT void OpenSKChatFrame(DWORD uin);
/// Only for mutual followers the user has not blocked; 0 (and a notice) otherwise.
SKRIB_EXPORT int OpenSKChatFrameForRencentContanct(DWORD uin);

}  // namespace SKCommon::API
