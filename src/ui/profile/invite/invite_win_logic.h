#pragma once
// The data side of the invitation window: the user's buddy folders and their
// members as the host keeps them, and each contact's display name, presence and
// head, each asked of the host once per window. The window makes it itself and
// lets it go when it closes. UI thread only.

#include <list>
#include <map>
#include <string>
#include <utility>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"

struct ISkribInviteWinLogicMgr : IUnknown {
  static constexpr GUID kIid = "2606C7BD-25CC-4BD0-8020-83E886EEC1BF"_guid;
  /// E_FAIL without the host's folder, member or contact services, or without a folder list.
  virtual HRESULT LoadFolders() = 0;
  virtual HRESULT BeginFolderMembers(DWORD folder) = 0;
  /// E_FAIL at the end, for a folder not loaded or not begun, or a null out.
  virtual HRESULT NextFolderMember(DWORD folder, DWORD* uin, IMVData** record) = 0;
  virtual HRESULT GetContactName(DWORD uin, std::u16string* name) = 0;
  virtual HRESULT IsContactOnline(DWORD uin, BOOL* online, BOOL refresh) = 0;
  virtual HRESULT BeginFolders() = 0;
  virtual HRESULT NextFolder(DWORD* folder, std::u16string* name) = 0;
  virtual HRESULT GetContactHead(DWORD uin, BOOL* online, std::u16string* head) = 0;
  virtual HRESULT SetWinType(DWORD type) = 0;
  virtual HRESULT GetGroupName(DWORD group, std::u16string* name) = 0;
  virtual HRESULT GetGroupHead(DWORD group, BOOL* online, std::u16string* head) = 0;

 protected:
  ~ISkribInviteWinLogicMgr() = default;
};

namespace InviteRecordKey {
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kGroupId{u"dwGroupId"};
inline constexpr Key<DWORD> kFolderId{u"dwFolderId"};
inline constexpr Key<BOOL> kBuddyOrGroup{u"bBuddyOrGroup"};
}  // namespace InviteRecordKey

/// A new logic, or null without memory.
ComPtr<ISkribInviteWinLogicMgr> MakeInviteWinLogic();
