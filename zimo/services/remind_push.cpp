#include "zimo/services/remind_push.h"

#include <QString>

#include "platform/corekit/mv_data.h"
#include "platform/services/push_notify_evt.h"
#include "zimo/core/extension_registry.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& body) : body_(body) {}
  bool Read(std::size_t width, std::uint64_t* out) {
    if (body_.size() - at_ < width) return false;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v = (v << 8) | body_[at_++];
    *out = v;
    return true;
  }
  bool ReadText(std::size_t bytes, std::u16string* out) {
    if (body_.size() - at_ < bytes) return false;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(body_.data() + at_), static_cast<qsizetype>(bytes));
    at_ += bytes;
    *out = text.toStdU16String();
    return true;
  }
  bool AtEnd() const { return at_ == body_.size(); }

 private:
  const std::vector<std::uint8_t>& body_;
  std::size_t at_ = 0;
};

}  // namespace

void OnRemindPush(ExtensionRegistry* listeners, const cs::Frame& push) {
  Reader in(push.body);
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
