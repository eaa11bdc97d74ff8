#include "zimo/services/remind_push.h"

#include "platform/corekit/mv_data.h"
#include "platform/services/push_notify_evt.h"
#include "zimo/core/extension_registry.h"
#include "zimo/core/host_log.h"
#include "zimo/services/push_body_reader.h"

namespace zimo {

void OnRemindPush(ExtensionRegistry* listeners, const cs::Frame& push) {
  PushBodyReader in(push.body);
  std::uint64_t sender = 0, count = 0;
  bool ok = in.Read(4, &sender) && in.Read(2, &count);
  ComPtr<IMVArray> reminders = Util::Data::CreateMVArray();
  for (std::uint64_t i = 0; ok && i < count; ++i) {
    std::uint64_t id = 0, time = 0, type = 0, reason = 0, btn = 0, main_type = 0, sub_type = 0, title_bytes = 0;
    std::u16string title;
    ok = in.Read(8, &id) && in.Read(4, &time) && in.Read(1, &type) && in.Read(2, &reason) && in.Read(1, &btn) &&
         in.Read(1, &main_type) && in.Read(1, &sub_type) && in.Read(2, &title_bytes) &&
         in.ReadText(title_bytes, &title);
    if (!ok) break;
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(Key<UINT64>(u"ddwTweetID"), UINT64{id});
    rec->Set(Key<DWORD>(u"dwTime"), static_cast<DWORD>(time));
    rec->Set(Key<BYTE>(u"cType"), static_cast<BYTE>(type));
    rec->Set(Key<WORD>(u"wReason"), static_cast<WORD>(reason));
    rec->Set(Key<BYTE>(u"cBtn"), static_cast<BYTE>(btn));
    rec->Set(Key<BYTE>(u"cMainType"), static_cast<BYTE>(main_type));
    rec->Set(Key<BYTE>(u"cSubType"), static_cast<BYTE>(sub_type));
    rec->Set(Key<std::u16string>(u"strTitle"), title);
    reminders->Append(rec);
  }
  if (!ok || !in.AtEnd()) {
    HostLog("push", "a reminder push that does not read is dropped");
    return;
  }
  if (!listeners) return;
  listeners->Fire<ISkribPushNotifyEvt>(
      [&](ISkribPushNotifyEvt* sink) { sink->OnSKMsgNotify(static_cast<DWORD>(sender), reminders.get(), nullptr); });
}

}  // namespace zimo
