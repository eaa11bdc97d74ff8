/*
 * Keeps two lists of page entries, one for the home page and one for about-me, in the host's user
 * data sections. GetInstance is the way in: it returns null without a running core, creates the
 * store on first use and reopens the sections when the core has changed. Saving and loading go
 * through Save and Load, which return FALSE for a section that could not be opened.
 */
#include "timeline/api/page_cache_store.h"

#include <memory>

#include "core/api/core.h"
#include "platform/com/bstr.h"
#include "platform/services/user_data_service.h"
#include "platform/taskline/dead_queue.h"

namespace {

constexpr DWORD kDeadQueuePriority = 100;

std::unique_ptr<CSkribPageCacheStore>& Instance() {
  static std::unique_ptr<CSkribPageCacheStore> instance;
  return instance;
}

// Only the address serves, as a mark to compare; the local reference is released on return, so it
// must not be dereferenced.
const void* CurrentCore() {
  ComPtr<IMVCore> core;
  SKCommon::API::GetPluginCore(core.Put());
  return core.get();
}

}  // namespace

CSkribPageCacheStore::CSkribPageCacheStore() { Open(); }

CSkribPageCacheStore::~CSkribPageCacheStore() = default;

CSkribPageCacheStore* CSkribPageCacheStore::GetInstance() {
  std::unique_ptr<CSkribPageCacheStore>& instance = Instance();
  // Without a running host there are no sections to keep.
  if (!CurrentCore()) return nullptr;
  if (!instance) {
    instance.reset(new CSkribPageCacheStore());
    // The sections are the host's: they go before the host stops.
    Util::Misc::AddToDeadQueue([] { DestroyInstance(); }, kDeadQueuePriority);
  }
  // A host that started again has sections of its own.
  if (instance->core_ != CurrentCore()) instance->Open();
  return instance.get();
}

void CSkribPageCacheStore::DestroyInstance() { Instance().reset(); }

void CSkribPageCacheStore::Open() {
  // Dropping the old sections first means that a missing service leaves both null instead of
  // keeping those of the earlier core.
  home_.Reset();
  about_me_.Reset();
  core_ = CurrentCore();
  ComPtr<IUserDataService> service = Util::Core::GetService<IUserDataService>();
  if (!service) return;
  if (FAILED(service->OpenSection(CMVBSTR(u"Skrib"), CMVBSTR(u"SkribHome"), home_.Put()))) home_.Reset();
  if (FAILED(service->OpenSection(CMVBSTR(u"Skrib"), CMVBSTR(u"SkribAboutMe"), about_me_.Put()))) about_me_.Reset();
}

BOOL CSkribPageCacheStore::Save(IUserDataSection* section, IMVArray* entries) {
  if (!section || !entries) return FALSE;
  // Clearing first leaves no tail of a longer earlier list. A null entry is skipped with its
  // index, and entries from kMaxEntries on are dropped.
  section->Clear();
  for (DWORD i = 0; i < entries->GetCount() && i < kMaxEntries; ++i) {
    ComPtr<IMVData> entry;
    if (entries->GetAt(i, &entry) && entry) section->SetRecordAt(i, entry.get());
  }
  return TRUE;
}

BOOL CSkribPageCacheStore::Load(IUserDataSection* section, IMVArray** entries) {
  if (!section || !entries) return FALSE;
  return SUCCEEDED(section->GetRecords(entries)) ? TRUE : FALSE;
}

BOOL CSkribPageCacheStore::SaveHome(IMVArray* entries) { return Save(home_.get(), entries); }
BOOL CSkribPageCacheStore::SaveAboutMe(IMVArray* entries) { return Save(about_me_.get(), entries); }
BOOL CSkribPageCacheStore::LoadHome(IMVArray** entries) { return Load(home_.get(), entries); }
BOOL CSkribPageCacheStore::LoadAboutMe(IMVArray** entries) { return Load(about_me_.get(), entries); }
