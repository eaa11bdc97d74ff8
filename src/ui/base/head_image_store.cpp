/*
 * Maps each head to a picture file and a loaded image, sharing one image among the heads that use
 * the same file. Request first sets the local or default picture, so there is something to draw at
 * once, then asks the custom-head manager directly or through a queue. Answers come back through
 * two listener objects into SetHead or OnRelationsChanged, and the changed_ callback tells the
 * owner what to repaint. The maps by key, the maps by file and the use counts belong together, so
 * a change to one has to be matched in the others.
 */
#include "ui/base/head_image_store.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/heads/api/custom_head.h"
#include "core/heads/api/default_head.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/os/file_roots.h"
#include "social/api/custom_head_mgr.h"
#include "social/api/relation_mgr.h"

namespace heads {

namespace {

constexpr char16_t kLogTag[] = u"Skrib|HeadClear";
constexpr std::size_t kBatchSize = 40;
// Forced requests ask for the 40, 50 and 100 pixel heads together.
constexpr BYTE kForcedMask = 14;

inline constexpr Key<BYTE> kChangeType{u"cType"};
inline constexpr Key<DWORD> kChangeUin{u"dwUin"};
inline constexpr Key<DWORD> kChangeSize{u"dwSize"};
inline constexpr Key<ComPtr<IMVArray>> kChangeUins{u"arrUin"};

ComPtr<ISkribCustomHeadMgr> HeadMgr() { return Util::Core::GetService<ISkribCustomHeadMgr>(); }

ComPtr<IMVArray> ArrayOf(const std::vector<DWORD>& uins) {
  ComPtr<IMVArray> a = Util::Data::CreateMVArray();
  for (DWORD uin : uins) a->Append(uin);
  return a;
}

// Files of the host's roots are read through their real paths; skin references as they are.
std::u16string Loadable(const std::u16string& path) {
  if (FS::IsFileSystemFile(path.c_str())) return FS::ConvertToPureFile(path.c_str());
  return path;
}

class CHeadEvents final : public com::Object<ISkribCustomHeadEvt> {
 public:
  explicit CHeadEvents(CSkribHeadImageStore* store) : store_(store) {}
  // After this the listener ignores events. The store calls it on destruction, since someone else
  // may still hold a reference to the listener.
  void Detach() { store_ = nullptr; }
  HRESULT OnCustomHeadUpdateEvt(DWORD uin, BYTE size) override {
    if (store_) store_->OnCustomHeadUpdate(uin, size);
    return S_OK;
  }
  HRESULT OnFetchCustomHeadEvt(DWORD uin, BYTE size, BSTR path) override {
    // A null path becomes an empty string, which SetHead ignores, so a fetch without a file leaves
    // the shown picture alone.
    if (store_) store_->OnFetchCustomHead(uin, size, path ? std::u16string(path, SysStringLen(path)) : u"");
    return S_OK;
  }
  HRESULT OnUploadCustomHeadEvt(DWORD, BSTR) override { return S_OK; }

 private:
  CSkribHeadImageStore* store_;
};

// Users followed or no longer followed: their heads repaint at every size.
class CRelationEvents final : public com::Object<ISkribRelationEvt> {
 public:
  explicit CRelationEvents(CSkribHeadImageStore* store) : store_(store) {}
  void Detach() { store_ = nullptr; }
  HRESULT OnRelationCountUpdated(IMVArray*) override { return S_OK; }
  HRESULT OnRelationChanged(const std::map<DWORD, DWORD>&) override { return S_OK; }
  HRESULT OnUpdateMyIdolsFinish(DWORD, IMVArray*) override { return S_OK; }
  HRESULT OnIdolsAdded(IUnknown* uins) override { return Tell(uins); }
  HRESULT OnIdolsRemoved(IUnknown* uins) override { return Tell(uins); }

 private:
  HRESULT Tell(IUnknown* uins) {
    if (store_) store_->OnRelationsChanged(QueryAs<IMVArray>(uins).get());
    return S_OK;
  }
  CSkribHeadImageStore* store_;
};

}  // namespace

std::u16string LocalHeadFile(DWORD uin, DWORD size) {
  CMVStringW path;
  SKCommon::API::QueryCustomHead(uin, static_cast<BYTE>(size), path);
  return path;
}

std::u16string DefaultHeadPicture(DWORD size) { return SKCommon::API::GetDefaultHeadImage(static_cast<BYTE>(size)); }

CSkribHeadImageStore::CSkribHeadImageStore(Changed changed) : changed_(std::move(changed)) {
  listener_ = com::Make<CHeadEvents>(this);
  head_events_ = Subscription(ISkribCustomHeadEvt::kIid, listener_.get());
  relations_ = com::Make<CRelationEvents>(this);
  relation_events_ = Subscription(ISkribRelationEvt::kIid, relations_.get());
}

CSkribHeadImageStore::~CSkribHeadImageStore() {
  // The subscriptions end first, then the listeners lose their raw store pointer, and only after
  // that do the maps and members go.
  head_events_.End();
  relation_events_.End();
  static_cast<CHeadEvents*>(listener_.get())->Detach();
  static_cast<CRelationEvents*>(relations_.get())->Detach();
  ClearAll();
}

void CSkribHeadImageStore::Request(RequestKind kind, DWORD uin, DWORD size, bool batch) {
  const std::u16string local = LocalHeadFile(uin, size);
  const HeadKey key{uin, size};
  switch (kind) {
    case RequestKind::kStaleCheck:
      SetHead(key, local.empty() ? DefaultHeadPicture(size) : local);
      if (batch) return Enqueue(kind, uin, size);
      if (auto mgr = HeadMgr()) mgr->UpdateCustomHead(uin, static_cast<BYTE>(size));
      return;
    case RequestKind::kForced:
      SetHead(key, local.empty() ? DefaultHeadPicture(size) : local);
      if (batch) return Enqueue(kind, uin, size);
      if (auto mgr = HeadMgr()) mgr->ForceUpdateCustomHead(uin, kForcedMask);
      return;
    case RequestKind::kPlain:
      // A plain request is satisfied by a local file and stops here; only a head without one gets
      // the default picture and is fetched. The other two kinds ask the manager even when a local
      // file exists.
      if (!local.empty()) return SetHead(key, local);
      SetHead(key, DefaultHeadPicture(size));
      if (batch) return Enqueue(kind, uin, size);
      if (auto mgr = HeadMgr()) mgr->FetchListCustomHead(ArrayOf({uin}).get(), static_cast<BYTE>(size));
      return;
  }
}

void CSkribHeadImageStore::Enqueue(RequestKind kind, DWORD uin, DWORD size) {
  Queues& q = pending_[size];
  std::vector<DWORD>& queue = kind == RequestKind::kStaleCheck ? q.stale
                              : kind == RequestKind::kForced   ? q.forced
                                                               : q.plain;
  queue.push_back(uin);
  // The fortieth user sends the queue at once. Of 85 plain batched requests for one size, 40 go
  // out, then 40 more, and 5 wait for FlushAll.
  if (queue.size() >= kBatchSize) Flush(kind, size, queue);
}

void CSkribHeadImageStore::Flush(RequestKind kind, DWORD size, std::vector<DWORD>& queue) {
  if (queue.empty()) return;
  ComPtr<IMVArray> uins = ArrayOf(queue);
  // Emptied before the manager is called, so a user queued from within that call is neither wiped
  // nor sent twice. Without a manager the waiting users are dropped.
  queue.clear();
  auto mgr = HeadMgr();
  if (!mgr) return;
  switch (kind) {
    case RequestKind::kStaleCheck:
      mgr->UpdateListCustomHead(uins.get(), static_cast<BYTE>(size), nullptr);
      break;
    case RequestKind::kForced:
      mgr->ForceUpdateListCustomHead(uins.get(), kForcedMask);
      break;
    case RequestKind::kPlain:
      mgr->FetchListCustomHead(uins.get(), static_cast<BYTE>(size));
      break;
  }
}

void CSkribHeadImageStore::FlushAll() {
  for (auto& [size, q] : pending_) {
    Flush(RequestKind::kStaleCheck, size, q.stale);
    Flush(RequestKind::kForced, size, q.forced);
    Flush(RequestKind::kPlain, size, q.plain);
  }
}

void CSkribHeadImageStore::SetHead(const HeadKey& key, const std::u16string& path) {
  if (path.empty()) return;
  // The lookup adds an empty entry for a new file; it is erased again when no image can be
  // created, so no null image stays behind.
  ComPtr<ILWImage>& shared = image_by_file_[path];
  if (!shared) {
    shared = Util::LW::Create<ILWImage>();
    if (!shared) {
      image_by_file_.erase(path);
      return;
    }
    shared->LoadFromFile(Loadable(path));
  }
  ComPtr<ILWImage> image = shared;
  if (auto it = file_by_key_.find(key); it != file_by_key_.end()) {
    // For the same file the counts stay as they are and no callback goes out. GetImage depends on
    // this: if the default picture itself holds nothing, each draw would otherwise ask for another
    // repaint.
    if (it->second == path) return;
    // The head moves its one use from the old file to the new: with counts of 2 for A and 0 for B,
    // moving one head from A to B leaves 1 and 1.
    if (DWORD& uses = file_uses_[it->second]; uses > 0) --uses;
    it->second = path;
  } else {
    file_by_key_[key] = path;
  }
  ++file_uses_[path];
  image_by_key_[key] = image;
  ComPtr<IMVData> change = Util::Data::CreateMVData();
  change->Set(kChangeType, BYTE{0});
  change->Set(kChangeUin, key.uin);
  change->Set(kChangeSize, key.size);
  // Called last, when the maps agree, because the owner may draw or clear this head from inside
  // the callback.
  if (changed_) changed_(change.get());
}

ComPtr<ILWImage> CSkribHeadImageStore::GetImage(const HeadKey& key) {
  auto it = image_by_key_.find(key);
  if (it == image_by_key_.end()) return {};
  DWORD state = 0;
  it->second->GetPictureState(&state);
  if (state != 0 && state != 2) return it->second;
  // The file held no picture: the default one of the size stands in.
  SetHead(key, DefaultHeadPicture(key.size));
  // Looked up again, because SetHead may have replaced the entry and its callback may have removed
  // it.
  it = image_by_key_.find(key);
  return it == image_by_key_.end() ? ComPtr<ILWImage>() : it->second;
}

bool CSkribHeadImageStore::GetPicturePath(const HeadKey& key, std::u16string* path) {
  // Runs first for its side effect: a file without a picture is swapped for the default, so the
  // path read below is the one being shown.
  if (!GetImage(key)) return false;
  auto it = file_by_key_.find(key);
  if (it == file_by_key_.end()) return false;
  *path = Loadable(it->second);
  return true;
}

void CSkribHeadImageStore::Clear(const HeadKey& key) {
  SKLOG(3, kLogTag, u"开始清理头像，uin = %lu,sizetype= %lu", key.uin, key.size);
  image_by_key_.erase(key);
  auto it = file_by_key_.find(key);
  if (it == file_by_key_.end()) return;
  const std::u16string path = it->second;
  file_by_key_.erase(it);
  DWORD& uses = file_uses_[path];
  // Two heads on the same default picture count 2: clearing the first leaves 1 and keeps the
  // image, clearing the second reaches 0 and drops it.
  if (uses > 0) --uses;
  if (uses > 0) {
    SKLOG(3, kLogTag, u"开始清理失败，还有其他地方正在使用该头像资源");
    return;
  }
  file_uses_.erase(path);
  image_by_file_.erase(path);
  SKLOG(3, kLogTag, u"清理头像成功，uin = %lu,sizetype= %lu", key.uin, key.size);
}

void CSkribHeadImageStore::ClearAll() {
  image_by_key_.clear();
  image_by_file_.clear();
  file_uses_.clear();
  file_by_key_.clear();
}

void CSkribHeadImageStore::OnCustomHeadUpdate(DWORD uin, BYTE size) { SetHead({uin, size}, LocalHeadFile(uin, size)); }

void CSkribHeadImageStore::OnFetchCustomHead(DWORD uin, BYTE size, const std::u16string& path) {
  SetHead({uin, size}, path);
}

void CSkribHeadImageStore::OnRelationsChanged(IMVArray* uins) {
  if (!changed_ || !uins) return;
  ComPtr<IMVData> change = Util::Data::CreateMVData();
  change->Set(kChangeType, BYTE{1});
  change->Set(kChangeUins, ComPtr<IMVArray>(uins));
  changed_(change.get());
}

}  // namespace heads
