#include "zimo/services/login_key_service.h"

#include <map>
#include <random>
#include <string>

#include "platform/com/object.h"

namespace zimo {

namespace {

constexpr int kKeyBytes = 16;
constexpr int kSignatureBytes = 32;
constexpr char kHexDigits[] = "0123456789abcdef";

/// Random bytes as hexadecimal text, the form the web servers take.
MVBuffer NewKey() {
  std::random_device random;
  std::uniform_int_distribution<int> byte(0, 0xFF);
  MVBuffer key;
  for (int i = 0; i < kKeyBytes; ++i) {
    const int b = byte(random);
    key.push_back(static_cast<BYTE>(kHexDigits[b >> 4]));
    key.push_back(static_cast<BYTE>(kHexDigits[b & 0xF]));
  }
  return key;
}

MVBuffer NewSignature() {
  std::random_device random;
  std::uniform_int_distribution<int> byte(0, 0xFF);
  MVBuffer signature;
  for (int i = 0; i < kSignatureBytes; ++i) signature.push_back(static_cast<BYTE>(byte(random)));
  return signature;
}

/// How the host's own code changes the keys of its service.
struct ILoginKeyWriter : IUnknown {
  static constexpr GUID kIid = "6C1E52A9-3D7B-4E0A-9B21-5F83D0A4C7E6"_guid;
  virtual void SetKey(std::u16string_view name, MVBuffer key) = 0;

 protected:
  ~ILoginKeyWriter() = default;
};

class CLoginKeyService final : public com::Object<IMVLoginKeyService, ILoginKeyWriter> {
 public:
  void SetKey(std::u16string_view name, MVBuffer key) override { keys_[std::u16string(name)] = std::move(key); }

  CLoginKeyService() {
    keys_[std::u16string(kLoginKeyWeb)] = NewKey();
    keys_[std::u16string(kLoginKeyValueAdded)] = NewSignature();
  }

  HRESULT GetKeyBuffer(std::u16string_view name, MVBuffer* out) override {
    if (!out) return E_POINTER;
    out->clear();
    auto it = keys_.find(name);
    if (it == keys_.end()) return E_FAIL;
    *out = it->second;
    return S_OK;
  }

 private:
  std::map<std::u16string, MVBuffer, std::less<>> keys_;
};

}  // namespace

ComPtr<IMVLoginKeyService> MakeLoginKeyService() { return com::Make<CLoginKeyService>(); }

void SetLoginKey(IMVLoginKeyService* service, std::u16string_view name, MVBuffer key) {
  ComPtr<ILoginKeyWriter> writer;
  if (service && SUCCEEDED(service->QueryInterface(ILoginKeyWriter::kIid, writer.PutVoid())) && writer) {
    writer->SetKey(name, std::move(key));
  }
}

}  // namespace zimo
