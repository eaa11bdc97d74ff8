#include "platform/services/contact_lists.h"

#include <mutex>
#include <set>

namespace Util::Contact {
namespace {

struct Lists {
  std::mutex mu;
  std::set<DWORD> black, prevented;
};

Lists& TheLists() {
  static Lists lists;
  return lists;
}

BOOL Has(std::set<DWORD>& list, DWORD uin) {
  std::lock_guard lock(TheLists().mu);
  return list.count(uin) ? TRUE : FALSE;
}

void Put(std::set<DWORD>& list, DWORD uin, BOOL on) {
  std::lock_guard lock(TheLists().mu);
  if (on) {
    list.insert(uin);
  } else {
    list.erase(uin);
  }
}

}  // namespace

BOOL IsInBlackList(DWORD uin) { return Has(TheLists().black, uin); }
BOOL IsPrevented(DWORD uin) { return Has(TheLists().prevented, uin); }
void SetInBlackList(DWORD uin, BOOL on) { Put(TheLists().black, uin, on); }
void SetPrevented(DWORD uin, BOOL on) { Put(TheLists().prevented, uin, on); }

void ForgetContactLists() {
  std::lock_guard lock(TheLists().mu);
  TheLists().black.clear();
  TheLists().prevented.clear();
}

}  // namespace Util::Contact
