/*
 * Creates the host's user-data objects once and registers each with the core under its interface
 * id, then hands the account store and relation objects back for direct use.
 */
#include "zimo/services/user_data_install.h"

#include "zimo/services/account_store.h"
#include "zimo/services/level_cache.h"
#include "zimo/services/msg_count_store.h"

namespace zimo {
namespace {

template <class I>
void AddSingleton(CHostCore& core, const ComPtr<I>& object) {
  // The factory captures a reference and answers through QueryInterface, so every creation reaches
  // the same object and state.
  core.AddHostClass(I::kIid, [object](REFIID iid, void** out) { return object->QueryInterface(iid, out); });
}

}  // namespace

UserData InstallUserData(CHostCore& core) {
  UserData data{MakeAccountStore(), MakeRelationLists()};
  AddSingleton(core, data.accounts);
  AddSingleton(core, data.relations.idols);
  AddSingleton(core, data.relations.fans);
  AddSingleton(core, data.relations.blocks);
  AddSingleton(core, data.relations.fan_counts);
  AddSingleton(core, data.relations.idol_counts);
  AddSingleton(core, data.relations.publish_counts);
  AddSingleton(core, MakeMsgCountStore());
  AddSingleton(core, MakeLevelCache());
  return data;
}

}  // namespace zimo
