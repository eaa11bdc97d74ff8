#include "zimo/services/chat_frames.h"

#include <algorithm>
#include <vector>

#include "platform/corekit/mv_data.h"
#include "platform/taskline/async_loops.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

/// The state is the host's for the run; it starts synchronising, and every listed
/// sink hears it on the next turn after it was listed or changed.
class CSyncSigService final : public com::Object<IHostSyncSigService> {
 public:
  HRESULT SetSyncSig(DWORD kind, BOOL sync) override {
    states_[kind] = sync != FALSE;
    HostLog("chat", std::string("signature sync of kind ") + std::to_string(kind) + (sync ? " on" : " off"));
    for (const auto& [k, sink] : sinks_)
      if (k == kind) Tell(kind, sink.get());
    return S_OK;
  }
  HRESULT AdviseSyncSig(DWORD kind, IHostSyncSigSink* sink) override {
    if (!sink) return E_POINTER;
    sinks_.emplace_back(kind, ComPtr<IHostSyncSigSink>(sink));
    Tell(kind, sink);
    return S_OK;
  }
  HRESULT UnadviseSyncSig(DWORD kind, IHostSyncSigSink* sink) override {
    const auto before = sinks_.size();
    std::erase_if(sinks_, [&](const auto& e) { return e.first == kind && e.second.get() == sink; });
    return sinks_.size() == before ? S_FALSE : S_OK;
  }

 private:
  void Tell(DWORD kind, IHostSyncSigSink* sink) {
    ComPtr<IHostSyncSigSink> held(sink);
    ComPtr<CSyncSigService> self(this);
    auto tell = [self, held, kind] {
      // A sink let go meanwhile hears nothing.
      const bool listed = std::any_of(self->sinks_.begin(), self->sinks_.end(),
                                      [&](const auto& e) { return e.first == kind && e.second == held; });
      if (!listed) return;
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      auto state = self->states_.find(kind);
      record->Set(kSyncSigValue, BYTE{state == self->states_.end() || state->second ? BYTE{1} : BYTE{0}});
      held->OnSyncSigChanged(kind, record.get());
    };
    if (Taskline::MessageLoop* loop = Util::Misc::GetMainThreadLoop()) {
      loop->PostTask(std::move(tell));
    } else {
      tell();
    }
  }

  std::map<DWORD, bool> states_;
  std::vector<std::pair<DWORD, ComPtr<IHostSyncSigSink>>> sinks_;
};

}  // namespace

DWORD CChatFrames::Add(SelText sel_text) {
  const DWORD id = next_id_++;
  frames_[id] = std::move(sel_text);
  return id;
}

void CChatFrames::Remove(DWORD frame_id) { frames_.erase(frame_id); }

HRESULT CChatFrames::GetSelText(DWORD frame_id, INT, DWORD area, BSTR* out) {
  if (!out) return E_POINTER;
  auto found = frames_.find(frame_id);
  if (found == frames_.end()) return E_FAIL;
  SelText read = found->second;
  *out = CMVBSTR(read(area)).Detach();
  return S_OK;
}

void InstallChatFrames(CHostCore& core) {
  auto frames = com::Make<CChatFrames>();
  core.AddHostService(IChatFrameSelection::kIid, [frames] { return ComPtr<IUnknown>(frames->Identity()); });
  auto sync = com::Make<CSyncSigService>();
  core.AddHostService(IHostSyncSigService::kIid, [sync] { return ComPtr<IUnknown>(sync->Identity()); });
}

CChatFrames* FindChatFrames(IMVCore* core) {
  ComPtr<IChatFrameSelection> frames;
  if (!core || FAILED(core->QueryService(IChatFrameSelection::kIid, frames.PutVoid())) || !frames) return nullptr;
  return dynamic_cast<CChatFrames*>(frames.get());
}

}  // namespace zimo
