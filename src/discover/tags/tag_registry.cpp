/*
 * Keeps tag records in memory by id for one host run. Binding to a host core loads the saved
 * records and subscribes a sink, through which content events add or replace records. A clean-up
 * at the end of the run saves the most referenced ones, then drops the records and the listener.
 * GetInstance checks the core on each call, so the registry moves to a new run by itself.
 */
#include "discover/tags/tag_registry.h"

#include <algorithm>
#include <vector>

#include "core/api/core.h"
#include "discover/api/tag_codec.h"
#include "discover/api/tag_mgr.h"
#include "platform/com/object.h"
#include "platform/services/user_config_store.h"
#include "platform/taskline/dead_queue.h"

namespace {

constexpr char16_t kSection[] = u"Skrib";
constexpr char16_t kArray[] = u"arrTagReg";
// Among the clean-ups before the host's services stop.
constexpr DWORD kDeadQueuePriority = 50;

// Reference counted, so it may outlive its binding. Detach cuts the link to the registry, and a
// late event then returns E_UNEXPECTED.
class CTagEvtSink final : public com::Object<ISkribTagEvt> {
 public:
  explicit CTagEvtSink(CSkribTagRegistry* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }

  HRESULT OnTagContentListUpdate_Internal(IMVArray* contents) override {
    return owner_ ? owner_->OnTagContentListUpdate(contents) : E_UNEXPECTED;
  }
  HRESULT OnTagDeleted(UINT64) override { return S_OK; }
  HRESULT OnTagAdded(UINT64) override { return S_OK; }

 private:
  CSkribTagRegistry* owner_;
};

// The reference is released on return, so the pointer serves only to tell one run from another and
// must not be dereferenced.
const void* CurrentCore() {
  ComPtr<IMVCore> core;
  SKCommon::API::GetPluginCore(core.Put());
  return core.get();
}

ComPtr<IUserConfigSection> Section() {
  ComPtr<IUserConfigStore> store = Util::Core::GetService<IUserConfigStore>();
  ComPtr<IUserConfigSection> section;
  if (!store || FAILED(store->OpenSection(kSection, 0, 0, section.Put()))) return nullptr;
  return section;
}

}  // namespace

CSkribTagRegistry* CSkribTagRegistry::GetInstance() {
  static CSkribTagRegistry registry;
  const void* core = CurrentCore();
  // Without a core the present binding stays as it is.
  if (core && core != registry.core_) registry.Bind(core);
  return &registry;
}

CSkribTagRegistry::CSkribTagRegistry() = default;

CSkribTagRegistry::~CSkribTagRegistry() { Unbind(); }

// A host run of its own: its configuration, its listeners, and one save before it stops.
void CSkribTagRegistry::Bind(const void* core) {
  Unbind();
  core_ = core;
  saved_ = false;
  sink_ = com::Make<CTagEvtSink>(this);
  listening_ = Subscription(ISkribTagEvt::kIid, sink_.get());
  Load();
  Util::Misc::AddToDeadQueue(
      [this, core] {
        // A clean-up left from an earlier run must not save or unbind the run that has since taken
        // its place.
        if (core_ != core) return;
        Save();
        Unbind();
      },
      kDeadQueuePriority);
}

// Nothing of a run outlives it: the records and the listener go with the host.
void CSkribTagRegistry::Unbind() {
  listening_.End();
  if (sink_) static_cast<CTagEvtSink*>(sink_.get())->Detach();
  sink_.Reset();
  tags_.clear();
  core_ = nullptr;
}

BOOL CSkribTagRegistry::GetTagContent(UINT64 tag_id, IMVData** tag) const {
  if (!tag) return FALSE;
  auto it = tags_.find(tag_id);
  if (it == tags_.end()) return FALSE;
  it->second.CopyTo(tag);
  return TRUE;
}

HRESULT CSkribTagRegistry::OnTagContentListUpdate(IMVArray* contents) {
  if (!contents) return E_INVALIDARG;
  for (DWORD i = 0; i < contents->GetCount(); ++i) {
    ComPtr<IMVData> tag;
    if (!contents->GetAt(i, &tag) || !tag) continue;
    // The newest record for an id replaces the one before, whether it comes from an event or from
    // Load.
    tags_[tag->Value(TagKey::kTagId)] = tag;
  }
  return S_OK;
}

void CSkribTagRegistry::Load() {
  ComPtr<IUserConfigSection> section = Section();
  ComPtr<IMVArray> saved;
  if (!section || FAILED(section->FindArray(kArray, saved.Put())) || !saved) return;
  OnTagContentListUpdate(saved.get());
}

// The most referenced records, in place of what the array held.
void CSkribTagRegistry::Save() {
  if (saved_) return;
  // Set before the store is opened, so a failed attempt is not repeated in this run.
  saved_ = true;
  ComPtr<IUserConfigSection> section = Section();
  ComPtr<IMVArray> saved;
  if (!section || FAILED(section->OpenArray(kArray, saved.Put())) || !saved) return;
  std::vector<ComPtr<IMVData>> records;
  records.reserve(tags_.size());
  for (const auto& [id, tag] : tags_) records.push_back(tag);
  // Highest counter first, with ties left in the order of tags_: counters 3, 9, 3 become 9, 3, 3.
  // The cut to kMaxSaved then drops the least referenced.
  std::stable_sort(records.begin(), records.end(), [](const ComPtr<IMVData>& a, const ComPtr<IMVData>& b) {
    return a->Value(TagKey::kRefCounter) > b->Value(TagKey::kRefCounter);
  });
  if (records.size() > kMaxSaved) records.resize(kMaxSaved);
  saved->Clear();
  for (const ComPtr<IMVData>& tag : records) saved->Append(tag);
}
