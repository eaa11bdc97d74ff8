#pragma once
// Per user, how many lists the user created, follows and is a member of, and the
// requests that fetch them. A member of the named-list manager; UI thread only.

#include <map>

#include "net/api/reply_callback.h"
#include "social/lists/list_sender.h"

namespace Lists {

class CUserListCountCache final : private CListSender {
 public:
  /// TRUE when the request went out; `sink` (may be null) hears (result, record) once.
  BOOL QueryUserListCount(IMVArray* uins, DWORD kinds, ISkribReplyCallback* sink);
  BOOL GetUserCreateCount(DWORD uin, DWORD* count) const { return Find(created_, uin, count); }
  BOOL GetUserFollowCount(DWORD uin, DWORD* count) const { return Find(followed_, uin, count); }
  BOOL GetUserInCount(DWORD uin, DWORD* count) const { return Find(member_of_, uin, count); }
  void ClearUserListCount(DWORD uin, DWORD kinds);

 private:
  static BOOL Find(const std::map<DWORD, DWORD>& counts, DWORD uin, DWORD* count);
  void OnListReply(WORD sub, IMVData* reply, IMVData* request) override;
  void OnListTimeOut(WORD sub, IMVData* request) override;

  std::map<DWORD, DWORD> created_;
  std::map<DWORD, DWORD> followed_;
  std::map<DWORD, DWORD> member_of_;
};

}  // namespace Lists
