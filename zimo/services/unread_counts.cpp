#include "zimo/services/unread_counts.h"

#include <functional>
#include <map>
#include <utility>

#include "platform/com/object.h"
#include "platform/services/cs_cmd_service.h"
#include "zimo/core/extension_registry.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"
#include "zimo/services/host_reply_sink.h"
#include "zimo/services/user_data_codec.h"

namespace zimo {
namespace {

// The counts request of the host's command: u16 count of kinds, u16 kinds; the
// reply lists u16 kind, u32 count.
constexpr WORD kCountsSub = 0x0011;
// The kinds that the user has seen: u16 count of kinds, u16 kinds; the reply is the result alone.
constexpr WORD kCountsReadSub = 0x0013;
// What the host asks for when it has signed in: the counts the server keeps for the account.
constexpr WORD kKeptKinds[] = {2, 5, 6, 7, 14};
inline constexpr Key<ComPtr<IMVArray>> kKinds{u"arrCountType"};
inline constexpr Key<ComPtr<IMVArray>> kCounts{u"arrCount"};
constexpr codec::Field kCountEntry[] = {codec::Num(CountKey::kType), codec::Num(CountKey::kCount)};
constexpr codec::Field kCountsRequest[] = {codec::Nums(kKinds.name, codec::Head::kWord, MVT_WORD)};
constexpr codec::Field kCountsReply[] = {codec::Records(kCounts.name, codec::Head::kWord, kCountEntry)};

class CUnreadCounts final : public com::Object<IHostMainPanelService> {
 public:
  CUnreadCounts(CHostCore* core, ExtensionRegistry* listeners) : core_(core), listeners_(listeners) {}

  HRESULT GetCount(DWORD kind, DWORD* out) override {
    if (!out) return E_POINTER;
    auto found = counts_.find(kind);
    *out = found == counts_.end() ? 0 : found->second;
    return S_OK;
  }
  HRESULT GetValue(DWORD kind, DWORD* out) override {
    if (!out) return E_POINTER;
    auto found = values_.find(kind);
    if (found == values_.end()) return E_FAIL;
    *out = found->second;
    return S_OK;
  }
  HRESULT SetCount(DWORD kind, DWORD count) override {
    counts_[kind] = count;
    return S_OK;
  }
  HRESULT SetValue(DWORD kind, DWORD value) override {
    values_[kind] = value;
    // The timelines re-arm their timers when a timing value changes.
    if (listeners_) {
      ComPtr<IMVData> rec = Util::Data::CreateMVData();
      rec->Set(CountKey::kElapseType, static_cast<WORD>(kind));
      rec->Set(CountKey::kElapse, value);
      ComPtr<IMVArray> elapses = Util::Data::CreateMVArray();
      elapses->Append(rec);
      listeners_->Fire<ISkribCountNotifyEvt>(
          [&](ISkribCountNotifyEvt* sink) { sink->OnRefreshElapseNotify(elapses.get()); });
    }
    return S_OK;
  }
  HRESULT ResetCounts(IMVArray* kinds) override {
    if (!kinds) return E_INVALIDARG;
    for (DWORD i = 0; i < kinds->GetCount(); ++i) {
      WORD kind = 0;
      if (kinds->GetAt(i, &kind)) counts_[kind] = 0;
    }
    return S_OK;
  }
  // A page showed what the counts counted: the server forgets them too, or the next start (or the account's other
  // hosts) would count them again.
  HRESULT ClearCounts(IMVArray* kinds, DWORD) override {
    const HRESULT hr = ResetCounts(kinds);
    if (FAILED(hr)) return hr;
    if (kinds->GetCount() > 0 && FAILED(Send(kCountsReadSub, kinds, codec::Fields(), [](LONG, IMVData*) {}))) {
      HostLog("counts", "cannot tell the server which counts were read");
    }
    return S_OK;
  }

  HRESULT RequestCounts(IMVArray* kinds, IMVCallbackKey* callback) override {
    if (!kinds) return E_INVALIDARG;
    ComPtr<IMVCallbackKey> answer(callback);
    return Send(kCountsSub, kinds, kCountsReply,
                [keep = ComPtr<CUnreadCounts>(this), answer](LONG result, IMVData* reply) {
                  if (result == CALLBACK_RESULT_SUCCEED) keep->Take(reply);
                  if (answer) answer->OnCallback(result, 0, reply);
                });
  }

 private:
  HRESULT Send(WORD sub, IMVArray* kinds, codec::Fields reply_fields, CHostReplySink::Done done) {
    ComPtr<ICsCmdService> channel;
    if (!core_ || FAILED(core_->QueryService(ICsCmdService::kIid, channel.PutVoid())) || !channel) return E_FAIL;
    ComPtr<IMVData> request = MakeUserDataRequest();
    request->Set(kKinds, ComPtr<IMVArray>(kinds));
    auto sink = com::Make<CHostReplySink>(std::move(done));
    const ComPtr<ICmdCodec> codec = MakeHostCommandCodec(sub, kCountsRequest, reply_fields);
    return FAILED(channel->SendCmd(request.get(), codec.get(), sink.get())) ? E_FAIL : S_OK;
  }

  void Take(IMVData* reply) {
    ComPtr<IMVArray> counts;
    reply->Get(kCounts, &counts);
    for (DWORD i = 0; counts && i < counts->GetCount(); ++i) {
      ComPtr<IMVData> count;
      if (counts->GetAt(i, &count) && count) counts_[count->Value(CountKey::kType)] = count->Value(CountKey::kCount);
    }
  }

  CHostCore* core_;  // outlives the service: the core holds it
  ExtensionRegistry* listeners_;
  std::map<DWORD, DWORD> counts_, values_;
};

// Tells the listeners what waits unread, as a push would.
class CKeptCountsAnswer final : public com::Object<IMVCallbackKey> {
 public:
  explicit CKeptCountsAnswer(ExtensionRegistry* listeners) : listeners_(listeners) {}
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData* reply) override {
    if (result != CALLBACK_RESULT_SUCCEED || !reply || !listeners_) return S_OK;
    ComPtr<IMVArray> counts, waiting = Util::Data::CreateMVArray();
    if (!reply->Get(kCounts, &counts) || !counts) return S_OK;
    for (DWORD i = 0; i < counts->GetCount(); ++i) {
      ComPtr<IMVData> count;
      if (counts->GetAt(i, &count) && count && count->Value(CountKey::kCount) != 0) waiting->Append(count);
    }
    // With nothing waiting there is nothing to tell.
    if (waiting->GetCount() == 0) return S_OK;
    listeners_->Fire<ISkribCountNotifyEvt>(
        [&](ISkribCountNotifyEvt* sink) { sink->OnCountNotify(waiting.get(), nullptr); });
    return S_OK;
  }

 private:
  ExtensionRegistry* listeners_;  // the core's, which outlives its channel's answers
};

bool ReadBe(const std::vector<std::uint8_t>& body, std::size_t& at, std::size_t width, std::uint32_t* out) {
  if (body.size() - at < width) return false;
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v = (v << 8) | body[at++];
  *out = v;
  return true;
}

}  // namespace

ComPtr<IHostMainPanelService> MakeUnreadCounts(CHostCore* core, ExtensionRegistry* listeners) {
  return com::Make<CUnreadCounts>(core, listeners);
}

bool FetchKeptCounts(IHostMainPanelService* counts, ExtensionRegistry* listeners) {
  if (!counts) return false;
  ComPtr<IMVArray> kinds = Util::Data::CreateMVArray();
  for (WORD kind : kKeptKinds) kinds->Append(kind);
  return SUCCEEDED(counts->RequestCounts(kinds.get(), com::Make<CKeptCountsAnswer>(listeners).get()));
}

void OnUnreadCountsPush(IHostMainPanelService* counts, ExtensionRegistry* listeners, const cs::Frame& push) {
  std::size_t at = 0;
  std::uint32_t n = 0;
  bool ok = ReadBe(push.body, at, 2, &n) && push.body.size() - at == n * 6u;
  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  for (std::uint32_t i = 0; ok && i < n; ++i) {
    std::uint32_t kind = 0, count = 0;
    ok = ReadBe(push.body, at, 2, &kind) && ReadBe(push.body, at, 4, &count);
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(CountKey::kType, static_cast<WORD>(kind));
    rec->Set(CountKey::kCount, static_cast<DWORD>(count));
    records->Append(rec);
  }
  if (!ok) {
    HostLog("push", "an unread-count push that does not read is dropped");
    return;
  }
  for (DWORD i = 0; counts && i < records->GetCount(); ++i) {
    ComPtr<IMVData> rec;
    records->GetAt(i, &rec);
    counts->SetCount(rec->Value(CountKey::kType), rec->Value(CountKey::kCount));
  }
  if (listeners) {
    listeners->Fire<ISkribCountNotifyEvt>(
        [&](ISkribCountNotifyEvt* sink) { sink->OnCountNotify(records.get(), nullptr); });
  }
}

}  // namespace zimo
