#pragma once
// A sub-command that the test server answers with what it saw of the request:
// the header's length, the scene's numbers and the body's value, on the command
// channel (0x165) and on the big-data path (0x6ff).

#include <string>
#include <vector>

#include "net/api/big_data_job.h"
#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"

namespace net_test {

inline constexpr WORD kEchoSub = 0x7E57;
inline constexpr Key<DWORD> kValue{u"dwValue"};
inline constexpr Key<BYTE> kHeaderBytes{u"cHeaderBytes"};
inline constexpr Key<DWORD> kPubFrom{u"dwPubFrom"};
inline constexpr Key<WORD> kLuerId{u"wLuerID"};
inline constexpr Key<DWORD> kFakeAppId{u"dwZimoFakeAPPID"};
inline constexpr Key<WORD> kLoginKeyBytes{u"wLoginKeyBytes"};
/// Asks the server to answer with this result byte.
inline constexpr Key<BYTE> kAskResult{u"cAskResult"};

class CEchoCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CEchoJob final : public CSKCsSubJob<CEchoCodec> {
 public:
  HRESULT SendEcho(DWORD value, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene = nullptr, BYTE ask = 0);
};

class CBigEchoJob final : public CSKBigDataJob {
 public:
  HRESULT SendEcho(DWORD value, IMVCallbackKey* callback, DWORD* cookie, BYTE ask = 0);

 protected:
  HRESULT GetCodec(ICmdCodec** out) override { return SKNetwork::MakeCodec<CEchoCodec>(out); }
  HRESULT OnReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) override {
    return SKNetwork::ReplyAsResult(reply, request, result, record);
  }
};

/// One answer a callback key heard.
struct Heard {
  std::string who;
  LONG result;
  UINT_PTR key;
  ComPtr<IMVData> data;
};

/// Notes what it hears in a shared log, so that tests see the order of callers.
class CKeyLog final : public com::Object<IMVCallbackKey> {
 public:
  CKeyLog(std::string who, std::vector<Heard>* log) : who_(std::move(who)), log_(log) {}
  HRESULT OnCallback(LONG result, UINT_PTR key, IMVData* data) override {
    log_->push_back({who_, result, key, ComPtr<IMVData>(data)});
    return S_OK;
  }

 private:
  std::string who_;
  std::vector<Heard>* log_;
};

}  // namespace net_test
