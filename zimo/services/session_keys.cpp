#include "zimo/services/session_keys.h"

#include <functional>
#include <utility>

#include "platform/com/object.h"
#include "platform/services/cs_cmd_service.h"
#include "zimo/core/host_log.h"
#include "zimo/services/login_key_service.h"
#include "zimo/services/user_data_codec.h"

namespace zimo {

namespace {

constexpr WORD kSessionKeysSub = 0x0008;
inline constexpr Key<MVBuffer> kSignature{u"bufSignature"};
inline constexpr Key<std::u16string> kWebKey{u"strWebKey"};

constexpr codec::Field kReply[] = {
    codec::Buf(kSignature, codec::Head::kWord),
    codec::Str(kWebKey, codec::Head::kWord),
};

class CKeysSink final : public com::Object<ICsCmdCallback> {
 public:
  CKeysSink(ComPtr<IMVLoginKeyService> keys, std::function<void()> answered)
      : keys_(std::move(keys)), answered_(std::move(answered)) {}

  HRESULT OnRecvReply(IMVData* reply, IMVData*) override {
    Answered();
    MVBuffer signature;
    std::u16string web_key;
    if (!reply || reply->Value(kHostResult, BYTE{0xFF}) != 0 || !reply->Get(kSignature, &signature) ||
        !reply->Get(kWebKey, &web_key) || signature.empty() || web_key.empty()) {
      HostLog("users", "the session keys did not come");
      return S_OK;
    }
    SetLoginKey(keys_.get(), kLoginKeyValueAdded, std::move(signature));
    SetLoginKey(keys_.get(), kLoginKeyWeb, MVBuffer(web_key.begin(), web_key.end()));
    return S_OK;
  }
  HRESULT OnTimeOut(IMVData*) override {
    Answered();
    HostLog("users", "the session keys did not come in time");
    return S_OK;
  }

 private:
  void Answered() {
    if (std::function<void()> answered = std::exchange(answered_, nullptr)) answered();
  }
  ComPtr<IMVLoginKeyService> keys_;
  std::function<void()> answered_;
};

}  // namespace

bool FetchSessionKeys(CHostCore* core, ComPtr<IMVLoginKeyService> keys, std::function<void()> answered) {
  ComPtr<ICsCmdService> channel;
  if (!core || !keys || FAILED(core->QueryService(ICsCmdService::kIid, channel.PutVoid())) || !channel) return false;
  ComPtr<ICmdCodec> codec = MakeHostCommandCodec(kSessionKeysSub, codec::Fields(), kReply);
  auto sink = com::Make<CKeysSink>(std::move(keys), std::move(answered));
  return SUCCEEDED(channel->SendCmd(MakeUserDataRequest().get(), codec.get(), sink.get()));
}

}  // namespace zimo
