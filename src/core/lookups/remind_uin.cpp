#include "core/api/core.h"
#include "core/lookups/api/lookups.h"
#include "core/lookups/api/remind_mgr_view.h"

int IsRemindUin(DWORD uin) {
  ComPtr<ISkribRemindMgrView> reminders = Util::Core::GetService<ISkribRemindMgrView>();
  BOOL flag = FALSE;
  if (!reminders || FAILED(reminders->IsRemindUin(uin, &flag))) return 0;
  return flag ? 1 : 0;
}
