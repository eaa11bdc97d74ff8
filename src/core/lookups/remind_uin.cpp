/*
 * Asks the reminder service about one user, turning a missing service or a failed call into 0.
 */
#include "core/api/core.h"
#include "core/lookups/api/lookups.h"
#include "social/api/reminders/remind_mgr.h"

int IsRemindUin(DWORD uin) {
  ComPtr<ISkribRemindMgr> reminders = Util::Core::GetService<ISkribRemindMgr>();
  BOOL flag = FALSE;
  if (!reminders || FAILED(reminders->IsRemindUin(uin, &flag))) return 0;
  return flag ? 1 : 0;
}
