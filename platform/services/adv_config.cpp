#include "platform/services/adv_config.h"

#include <map>
#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/extension_point.h"
#include "platform/services/host_link.h"
#include "platform/services/mv_core.h"

namespace {

enum ValueType : BYTE { kTypeBool = 1, kTypeMinint = 2 };

inline constexpr Key<WORD> kEntryId{u"wEntryId"};
inline constexpr Key<BYTE> kValueType{u"cValueType"};
inline constexpr Key<DWORD> kValue{u"dwValue"};
constexpr DWORD kMaxMinint = 0xFF;

BOOL Code(WORD id, ValueType type, DWORD value, IMVData** out) {
  if (!out) return FALSE;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return FALSE;
  record->Set(kEntryId, id);
  record->Set(kValueType, static_cast<BYTE>(type));
  record->Set(kValue, value);
  *out = record.Detach();
  return TRUE;
}

bool Decode(WORD id, IMVData* record, ValueType type, DWORD* value) {
  WORD got_id = 0;
  BYTE got_type = 0;
  return record && record->Get(kEntryId, &got_id) && got_id == id && record->Get(kValueType, &got_type) &&
         got_type == type && record->Get(kValue, value);
}

// What the host lists for one item of a sink; it answers for the sink until removed.
class CItemListener final : public com::Object<IMVAdvConfigExt> {
 public:
  explicit CItemListener(IMVAdvConfigExt* sink) : sink_(sink) {}
  void Cut() { sink_ = nullptr; }

  HRESULT CollectUploadData(IAdvConfigCollector* c) override { return sink_ ? sink_->CollectUploadData(c) : E_FAIL; }
  HRESULT GetValue(WORD id, DWORD r, void* v) override { return sink_ ? sink_->GetValue(id, r, v) : E_FAIL; }
  HRESULT SetValue(WORD id, DWORD r, const void* v, IAdvConfigCollector* c) override {
    return sink_ ? sink_->SetValue(id, r, v, c) : E_FAIL;
  }
  HRESULT ApplyDownloadData(IAdvConfigContainer* c) override { return sink_ ? sink_->ApplyDownloadData(c) : E_FAIL; }
  HRESULT OnValueChanged(WORD id, const void* v) override { return sink_ ? sink_->OnValueChanged(id, v) : E_FAIL; }

 private:
  IMVAdvConfigExt* sink_;
};

class CValueChangeRelay final : public com::Object<IMVAdvConfigExt> {
 public:
  explicit CValueChangeRelay(std::function<HRESULT(WORD, const void*)> fn) : fn_(std::move(fn)) {}

  HRESULT CollectUploadData(IAdvConfigCollector*) override { return S_OK; }
  HRESULT GetValue(WORD, DWORD, void*) override { return E_FAIL; }
  HRESULT SetValue(WORD, DWORD, const void*, IAdvConfigCollector*) override { return E_FAIL; }
  HRESULT ApplyDownloadData(IAdvConfigContainer*) override { return S_OK; }
  HRESULT OnValueChanged(WORD id, const void* value) override {
    // A copy, so that the handler may let go of this relay.
    auto fn = fn_;
    return fn ? fn(id, value) : S_OK;
  }

 private:
  std::function<HRESULT(WORD, const void*)> fn_;
};

class CTypedMatch final : public com::Object<IHostExtensionMatch> {
 public:
  explicit CTypedMatch(DWORD type) : type_(type) {}
  BOOL Accepts(REFGUID filter, DWORD flags) override {
    return filter == Util::Extension::kTypedExtensionFilter && flags == type_ ? TRUE : FALSE;
  }

 private:
  DWORD type_;
};

// The stand-ins of each sink; they hold no host object, so that none outlives the host.
std::map<IMVAdvConfigExt*, std::vector<ComPtr<CItemListener>>>& Listeners() {
  static std::map<IMVAdvConfigExt*, std::vector<ComPtr<CItemListener>>> listeners;
  return listeners;
}

}  // namespace

namespace AdvConfig::API {

BOOL CodeServerData_BoolValue(WORD id, BOOL value, IMVData** out) { return Code(id, kTypeBool, value ? 1 : 0, out); }

BOOL CodeServerData_MinintValue(WORD id, BYTE value, IMVData** out) { return Code(id, kTypeMinint, value, out); }

BOOL DecodeServerData_BoolValue(WORD id, IMVData* record, BOOL* out) {
  DWORD value = 0;
  if (!out || !Decode(id, record, kTypeBool, &value) || value > 1) return FALSE;
  *out = value ? TRUE : FALSE;
  return TRUE;
}

BOOL DecodeServerData_MinintValue(WORD id, IMVData* record, BYTE* out) {
  DWORD value = 0;
  if (!out || !Decode(id, record, kTypeMinint, &value) || value > kMaxMinint) return FALSE;
  *out = static_cast<BYTE>(value);
  return TRUE;
}

BOOL RegisterExtension(REFGUID /*filter*/, const WORD* ids, DWORD count, IMVAdvConfigExt* sink) {
  ComPtr<IMVCore> core = Host::Core();
  if (!core || !sink || (count && !ids)) return FALSE;
  RemoveExtension(sink);
  auto& listed = Listeners()[sink];
  for (DWORD i = 0; i < count; ++i) {
    auto item = com::Make<CItemListener>(sink);
    if (FAILED(core->RegisterExtension(IMVAdvConfigExt::kIid, Util::Extension::kTypedExtensionFilter, ids[i],
                                       static_cast<IMVAdvConfigExt*>(item.get())))) {
      continue;
    }
    listed.push_back(item);
  }
  return TRUE;
}

BOOL RemoveExtension(IMVAdvConfigExt* sink) {
  auto found = Listeners().find(sink);
  if (found == Listeners().end()) return FALSE;
  std::vector<ComPtr<CItemListener>> listed = std::move(found->second);
  Listeners().erase(found);
  ComPtr<IMVCore> core = Host::Core();
  for (auto& item : listed) {
    item->Cut();
    if (core) core->UnregisterExtension(IMVAdvConfigExt::kIid, static_cast<IMVAdvConfigExt*>(item.get()));
  }
  return TRUE;
}

ComPtr<IMVAdvConfigExt> MakeValueChangeRelay(std::function<HRESULT(WORD id, const void* value)> on_change) {
  return ComPtr<IMVAdvConfigExt>(com::Make<CValueChangeRelay>(std::move(on_change)).get());
}

}  // namespace AdvConfig::API

namespace Util::Extension {

ComPtr<IHostExtensionMatch> CreateTypedExtensionAgentMatch(DWORD type) {
  return ComPtr<IHostExtensionMatch>(com::Make<CTypedMatch>(type).get());
}

}  // namespace Util::Extension
