#include "zimo/services/host_counts.h"

#include <string>

#include "core/users/api/user_info_evt.h"
#include "platform/com/object.h"
#include "platform/services/cs_cmd_service.h"
#include "platform/services/relation_service.h"
#include "platform/services/setting_store.h"
#include "zimo/core/extension_registry.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"
#include "zimo/services/host_reply_sink.h"
#include "zimo/services/user_data_codec.h"

namespace zimo {
namespace {

// The list-count request of the host's command: u8 kind; the reply gives u8 kind, u32 count.
constexpr WORD kListCountSub = 0x0012;
inline constexpr Key<BYTE> kKind{u"cCountKind"};
inline constexpr Key<DWORD> kCount{u"dwCount"};
constexpr codec::Field kRequest[] = {codec::Num(kKind)};
constexpr codec::Field kReply[] = {codec::Num(kKind), codec::Num(kCount)};

class CHostCounts final : public com::Object<IHostCountsService> {
 public:
  CHostCounts(CHostCore* core, ExtensionRegistry* listeners) : core_(core), listeners_(listeners) {}

  HRESULT StartupRequest(DWORD, DWORD, IMVData*) override {
    const bool sent = Ask(kCountBlocked) && Ask(kCountFavorMsgs) && Ask(kCountFavorTopics);
    return sent ? S_OK : E_FAIL;
  }
  HRESULT RefreshFavorMsgCount(DWORD) override { return Ask(kCountFavorMsgs) ? S_OK : E_FAIL; }
  HRESULT RefreshFavorTopicCount(DWORD) override { return Ask(kCountFavorTopics) ? S_OK : E_FAIL; }
  HRESULT RefreshBlockCount(IMVCallbackKey* callback) override { return Ask(kCountBlocked, callback) ? S_OK : E_FAIL; }

 private:
  // The asker that waits, if any, hears how the request ended, after the listeners.
  bool Ask(BYTE kind, IMVCallbackKey* callback = nullptr) {
    ComPtr<ICsCmdService> channel;
    if (!core_ || FAILED(core_->QueryService(ICsCmdService::kIid, channel.PutVoid())) || !channel) return false;
    ComPtr<IMVData> request = MakeUserDataRequest();
    request->Set(kKind, kind);
    auto done = [keep = ComPtr<CHostCounts>(this), kind, waiting = ComPtr<IMVCallbackKey>(callback)](LONG result,
                                                                                                     IMVData* reply) {
      if (result == CALLBACK_RESULT_SUCCEED && reply && reply->Value(kKind) == kind) {
        keep->Tell(kind, reply->Value(kCount));
      } else {
        HostLog("counts", "a list count did not come: " + std::to_string(kind));
        if (result == CALLBACK_RESULT_SUCCEED) result = CALLBACK_RESULT_FAILED;
      }
      if (waiting) waiting->OnCallback(result, 0, nullptr);
    };
    auto sink = com::Make<CHostReplySink>(std::move(done));
    const ComPtr<ICmdCodec> codec = MakeHostCommandCodec(kListCountSub, kRequest, kReply);
    return SUCCEEDED(channel->SendCmd(request.get(), codec.get(), sink.get()));
  }

  void Tell(BYTE kind, DWORD count) {
    ComPtr<ISkribSettingStore> store;
    ComPtr<ISkribSettings> settings;
    if (SUCCEEDED(core_->CreateInstance(ISkribSettingStore::kIid, ISkribSettingStore::kIid, store.PutVoid())) &&
        store && SUCCEEDED(store->GetSettings(settings.Put())) && settings) {
      settings->SetDWord(kind == kCountBlocked     ? kBlockCountSetting
                         : kind == kCountFavorMsgs ? kFavorMsgCountSetting
                                                   : kFavorTopicCountSetting,
                         count);
    }
    if (!listeners_) return;
    listeners_->Fire<ISkribUserInfoEvt>([&](ISkribUserInfoEvt* sink) {
      if (kind == kCountBlocked) sink->OnBlockCountUpdate(count);
      if (kind == kCountFavorMsgs) sink->OnFavorMsgCountUpdate(count);
      if (kind == kCountFavorTopics) sink->OnFavorTopicCountUpdate(count);
    });
  }

  CHostCore* core_;  // outlives the service: the core holds it
  ExtensionRegistry* listeners_;
};

}  // namespace

ComPtr<IHostCountsService> MakeHostCounts(CHostCore* core, ExtensionRegistry* listeners) {
  return com::Make<CHostCounts>(core, listeners);
}

}  // namespace zimo
