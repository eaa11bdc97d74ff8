// The custom head manager: head URLs by the profile fetch (40 users a request),
// remembered per login, and the head files looked up or downloaded.

#include "social/api/custom_head_mgr.h"

#include <map>

#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/api/singleton.h"
#include "core/text/api/common_text.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_job.h"
#include "net/api/record_helpers.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/services/account_store.h"
#include "social/api/contact_info_mgr.h"
#include "social/api/custom_head_files.h"
#include "social/heads/head_download_queue.h"
#include "social/heads/head_uploader.h"
#include "social/profiles/contact_info_codec.h"
#include "social/profiles/user_records.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|Head";
constexpr DWORD kPageSize = 40;
constexpr BYTE kStored = 2;
constexpr BYTE kUnreadResult = 1;
inline constexpr Key<BYTE> kHeadType{u"cHeadType"};

class CSkribCuStomHeadMgr final : public Service<ISkribCustomHeadMgr>, protected CSKCsJobChannel {
 public:
  static constexpr CLSID kClsid = "B85C02EB-8A87-4AB9-AEC2-AA9FD6FBFC07"_guid;

  HRESULT OnInit() override {
    next_cookie_ = 1;
    return S_OK;
  }
  // Replies that come later reach nobody; downloads and the upload go on.
  HRESULT OnExit() override {
    pending_.clear();
    marks_.clear();
    exited_ = true;
    return S_OK;
  }

  HRESULT FetchListCustomHead(IMVArray* uins, BYTE sizes) override {
    ComPtr<IMVArray> distinct;
    if (!SKCommon::API::RemoveRepeatUin(uins, distinct.Put()) || !distinct) return E_INVALIDARG;
    return StartFetch(distinct.get(), false, sizes, nullptr);
  }
  HRESULT UpdateCustomHead(DWORD uin, BYTE sizes) override {
    ComPtr<IMVArray> one = Util::Data::CreateMVArray();
    if (!one) return E_FAIL;
    one->Append(uin);
    return UpdateListCustomHead(one.get(), sizes, nullptr);
  }
  HRESULT UpdateListCustomHead(IMVArray* uins, BYTE sizes, IMVData* scene) override;
  HRESULT ForceUpdateCustomHead(DWORD uin, BYTE sizes) override {
    SKLOG(3, kLogTag, u"forced head update of uin = %lu", uin);
    ComPtr<IMVArray> one = Util::Data::CreateMVArray();
    if (!one) return E_FAIL;
    one->Append(uin);
    return StartFetch(one.get(), true, sizes, nullptr);
  }
  HRESULT ForceUpdateListCustomHead(IMVArray* uins, BYTE sizes) override {
    return StartFetch(uins, true, sizes, nullptr);
  }
  HRESULT UploadCustomHead(BSTR path, ISkribReplyCallback* sink) override;
  HRESULT CancelUploadCustomHead() override {
    uploader_.Cancel();
    return S_OK;
  }

 private:
  HRESULT GetCodec(ICmdCodec** out) override { return ContactInfo::CContactInfoCodec::Create(out); }
  HRESULT HandleReply(IMVData* reply, IMVData* request) override;
  HRESULT HandleTimeOut(IMVData* request) override;

  HRESULT StartFetch(IMVArray* uins, bool save, BYTE sizes, IMVData* scene);
  bool SendPage(DWORD cookie, bool save, BYTE sizes, IMVData* scene);
  void Store(DWORD uin, const std::u16string& url, BYTE sizes);
  void Resolve(DWORD uin, const std::u16string& url, BYTE size, bool update);

  std::map<DWORD, ComPtr<IMVArray>> pending_;  // uins not answered yet, by cookie
  DWORD next_cookie_ = 1;
  std::map<DWORD, BYTE> marks_;  // users whose URL this login fetched and stored
  bool exited_ = false;
  heads::CHeadDownloadQueue downloads_;
  heads::CHeadUploader uploader_;
};

HRESULT CSkribCuStomHeadMgr::UpdateListCustomHead(IMVArray* uins, BYTE sizes, IMVData* scene) {
  if (!uins) return E_INVALIDARG;
  ComPtr<IMVArray> distinct;
  if (!SKCommon::API::RemoveRepeatUin(uins, distinct.Put()) || !distinct) return E_FAIL;
  ComPtr<IMVArray> to_fetch = Util::Data::CreateMVArray();
  if (!to_fetch) return E_FAIL;
  ComPtr<IHostAccountStore> store = Util::Core::GetSingleton<IHostAccountStore>();
  for (DWORD i = 0; i < distinct->GetCount(); ++i) {
    DWORD uin = 0;
    distinct->GetAt(i, &uin);
    const bool marked = marks_.count(uin) && marks_[uin] == kStored;
    ComPtr<IMVData> record;
    if (marked && store) store->QueryRecord(uin, kHeadRecord, record.Put());
    const bool needed = !marked || (store && !record);
    if (needed) {
      SKLOG(3, kLogTag, u"head of uin = %lu not updated in this login yet", uin);
      to_fetch->Append(uin);
      continue;
    }
    std::u16string url;
    if (record && record->Get(ContactKey::kHeadUrl, &url)) {
      for (BYTE size : HeadSize::kAll) {
        if (sizes & size) Resolve(uin, url, size, true);
      }
      SKLOG(3, kLogTag, u"head URL of uin = %lu already updated in this login", uin);
    }
  }
  return StartFetch(to_fetch.get(), true, sizes, scene);
}

HRESULT CSkribCuStomHeadMgr::StartFetch(IMVArray* uins, bool save, BYTE sizes, IMVData* scene) {
  if (!uins) return E_INVALIDARG;
  if (uins->GetCount() == 0) {
    SKLOG(3, kLogTag, u"%s", u"no user needs a head update");
    return S_FALSE;
  }
  ComPtr<IMVArray> list = ContactInfo::UinsToAsk(uins);
  if (!list || list->GetCount() == 0) {
    SKLOG(3, kLogTag, u"%s", u"no user needs a head update");
    return E_FAIL;
  }
  const DWORD cookie = next_cookie_;
  pending_[cookie] = list;
  if (!SendPage(cookie, save, sizes, scene)) {
    pending_.erase(cookie);
    SKLOG(3, kLogTag, u"%s", u"UpdateListSKCustomHead_page failed");
    return E_FAIL;
  }
  ++next_cookie_;
  return S_OK;
}

bool CSkribCuStomHeadMgr::SendPage(DWORD cookie, bool save, BYTE sizes, IMVData* scene) {
  auto it = pending_.find(cookie);
  if (it == pending_.end() || !it->second) {
    pending_.erase(cookie);
    return false;
  }
  if (it->second->GetCount() == 0) return false;
  ComPtr<IMVArray> page = Util::Data::CreateMVArray();
  ComPtr<IMVArray> fields = Util::Data::CreateMVArray();
  ComPtr<IMVData> request;
  if (!page || !fields ||
      !Util::SkribCommon::CreateCmdData(ContactInfo::kCsCmdProfiles, ContactInfo::kSubCmdFetch, request.Put(), scene)) {
    return false;
  }
  for (DWORD i = 0; i < it->second->GetCount() && i < kPageSize; ++i) {
    DWORD uin = 0;
    if (it->second->GetAt(i, &uin)) page->Append(uin);
  }
  fields->Append(ProfileField::kHeadUrl);
  request->Set(ContactInfo::kCutLen, WORD{0});
  request->Set(ContactInfo::kUins, page);
  request->Set(ContactInfo::kFieldList, fields);
  request->Set(kHeadType, sizes);
  request->Set(CmdKey::kCookie, cookie);
  request->Set(ContactInfo::kSaveFlag, save);
  if (FAILED(Send(request.get()))) {
    SKLOG(3, kLogTag, u"%s", u"sending the head update failed");
    return false;
  }
  return true;
}

HRESULT CSkribCuStomHeadMgr::HandleReply(IMVData* reply, IMVData* request) {
  if (!request || exited_) return E_FAIL;
  const DWORD cookie = request->Value(CmdKey::kCookie);
  if (!reply) {
    pending_.erase(cookie);
    return E_FAIL;
  }
  if (reply->Value(CmdKey::kResult, kUnreadResult) != 0) {
    SKLOG(3, kLogTag, u"%s", u"the server refused the head update");
    pending_.erase(cookie);
    return E_FAIL;
  }
  const bool save = request->Value(ContactInfo::kSaveFlag);
  const BYTE sizes = request->Value(kHeadType, HeadSize::k40);
  ComPtr<IMVArray> entries;
  reply->Get(ContactKey::kUinInfo, &entries);
  for (DWORD i = 0; entries && i < entries->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    if (!entries->GetAt(i, &entry) || !entry) continue;
    const DWORD uin = entry->Value(SubKey::kUin);
    ComPtr<IMVArray> tlvs;
    entry->Get(ContactKey::kTlvInfo, &tlvs);
    CMVBSTR url;
    Util::SkribCommon::GetUpdatedValue_Str(tlvs.get(), ProfileField::kHeadUrl, url);
    SKLOG(3, kLogTag, u"head URL of uin = %lu arrived", uin);
    if (uin == 0) continue;
    if (save) {
      Store(uin, url.Str(), sizes);
    } else {
      for (BYTE size : HeadSize::kAll) {
        if (sizes & size) Resolve(uin, url.Str(), size, false);
      }
    }
    if (exited_) return S_OK;  // a listener may have shut the manager down
  }
  auto left = pending_.find(cookie);
  if (left == pending_.end() || !left->second) return S_OK;
  const DWORD before = left->second->GetCount();
  if (entries) Util::SkribCommon::RemoveArrayDataFromOldArray(left->second.get(), entries.get());
  const DWORD after = left->second->GetCount();
  if (after > 0 && after < before) {
    ComPtr<IMVData> scene;
    request->Get(CmdKey::kDataScene, &scene);
    if (!SendPage(cookie, save, sizes, scene.get())) {
      pending_.erase(cookie);
      return E_FAIL;
    }
    return S_OK;
  }
  pending_.erase(cookie);
  return S_OK;
}

HRESULT CSkribCuStomHeadMgr::HandleTimeOut(IMVData* request) {
  if (!request || exited_ || request->Value(CmdKey::kSubCmd) != ContactInfo::kSubCmdFetch) return E_FAIL;
  pending_.erase(request->Value(CmdKey::kCookie));
  SKLOG(3, kLogTag, u"%s", u"the head update timed out");
  return S_OK;
}

void CSkribCuStomHeadMgr::Store(DWORD uin, const std::u16string& url, BYTE sizes) {
  marks_[uin] = kStored;
  ComPtr<IHostAccountStore> store = Util::Core::GetSingleton<IHostAccountStore>();
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!store || !record) return;
  record->Set(ContactKey::kHeadUrl, url);
  store->SaveRecord(uin, kHeadRecord, record.get());
  for (BYTE size : HeadSize::kAll) {
    if (sizes & size) Resolve(uin, url, size, true);
  }
}

void CSkribCuStomHeadMgr::Resolve(DWORD uin, const std::u16string& url, BYTE size, bool update) {
  const std::u16string file = FindCustomHeadFile(url, size);
  SKLOG(3, kLogTag, u"head of uin = %lu, size = %lu, update = %lu", uin, DWORD{size}, DWORD{update});
  if (file.empty() && !url.empty()) {
    SKLOG(3, kLogTag, u"%s", u"the head file is downloaded");
    downloads_.AddDownloadTask(uin, url, size, update ? TRUE : FALSE);
    return;
  }
  if (update) {
    FireNamed(u"OnCustomHeadUpdateEvt", &ISkribCustomHeadEvt::OnCustomHeadUpdateEvt, uin, size);
  } else {
    CMVBSTR path(file);
    FireNamed(u"OnFetchCustomHeadEvt", &ISkribCustomHeadEvt::OnFetchCustomHeadEvt, uin, size, path.get());
  }
  SKLOG(3, kLogTag, u"%s", u"the application was told directly");
}

HRESULT CSkribCuStomHeadMgr::UploadCustomHead(BSTR path, ISkribReplyCallback* sink) {
  if (!path) return E_INVALIDARG;
  if (IsSelfOffline()) return E_FAIL;
  return uploader_.Upload(path, sink);
}

SKRIB_OBJECT_ENTRY(CSkribCuStomHeadMgr);

}  // namespace
