/*
 * Reads a pushed relation change in full, updates the fans list when the signed-in user is among
 * the targets, and then tells the listeners. A body that does not fit its form is dropped before
 * anything changes.
 */
#include "zimo/services/relation_push.h"

#include <set>

#include "platform/services/contact.h"
#include "platform/services/fans_count_store.h"
#include "platform/services/fans_list.h"
#include "platform/services/push_notify_evt.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

bool ReadBe(const std::vector<std::uint8_t>& body, std::size_t& at, std::size_t width, std::uint32_t* out) {
  // The position never passes the end of the body, so the subtraction cannot wrap.
  if (body.size() - at < width) return false;
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v = (v << 8) | body[at++];
  *out = v;
  return true;
}

template <class I>
ComPtr<I> HostObject(CHostCore* core) {
  ComPtr<I> object;
  core->CreateInstance(I::kIid, I::kIid, object.PutVoid());
  return object;
}

}  // namespace

void OnRelationPush(CHostCore* core, const cs::Frame& push) {
  std::size_t at = 0;
  std::uint32_t added = 0, actor = 0, count = 0;
  // The rest must be exactly as long as the count says: two targets make 7 + 8 = 15 bytes, and one
  // byte more or less drops the push.
  bool ok = ReadBe(push.body, at, 1, &added) && added <= 1 && ReadBe(push.body, at, 4, &actor) &&
            ReadBe(push.body, at, 2, &count) && push.body.size() - at == count * 4u;
  std::set<DWORD> targets;
  for (std::uint32_t i = 0; ok && i < count; ++i) {
    std::uint32_t uin = 0;
    ok = ReadBe(push.body, at, 4, &uin);
    // A uin named twice counts once.
    targets.insert(uin);
  }
  if (!ok || actor == 0) {
    HostLog("push", "a relation push that does not read is dropped");
    return;
  }
  const DWORD self = Util::Contact::GetSelfUin();
  // The list is updated before the event fires, so a listener that asks it sees the new state.
  if (actor != self && targets.count(self)) {
    if (ComPtr<IFansList> fans = HostObject<IFansList>(core)) fans->SetFan(actor, added ? TRUE : FALSE, 0);
  }
  core->extensions().Fire<ISkribPushNotifyEvt>(
      [&](ISkribPushNotifyEvt* sink) { sink->OnNewFansPush(added, 0, actor, &targets); });
}

}  // namespace zimo
