/*
 * Copies the host's buddy folders and their members into maps, then hands them out one at a time
 * through begin/next cursors. LoadFolders fills both the folder list and the member maps, so
 * SetWinType has to come before it, as the type decides which contacts are left out, and the Begin
 * calls after it. Names, presence and heads are looked up on the first request for a uin and then
 * kept; presence alone can be asked for afresh. The two group methods stand apart: they ask the
 * host on each call and store nothing.
 */
#include "ui/profile/invite/invite_win_logic.h"

#include <string>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/heads/api/default_head.h"
#include "core/users/api/user_api.h"
#include "platform/com/dispatch.h"
#include "platform/services/buddy_groups.h"
#include "platform/services/chat_settings.h"
#include "platform/services/contact.h"
#include "platform/services/head_files.h"
#include "platform/services/host_buddy_info.h"
#include "platform/services/host_groups.h"

namespace {

constexpr DWORD kMemberRecord = 0xf;
constexpr DWORD kHighestFolder = 1000;
// Folder ids are bytes: an id past this one names no folder.
constexpr DWORD kHighestFolderByte = 0xFF;
constexpr DWORD kAllFolders = 1;
constexpr DWORD kInviteWindow = 0;
constexpr BYTE kHeadSize = 2;
constexpr BYTE kNicknameMode = 1;
// IsContactOnline counts these status values as online and every other value as offline.
constexpr DWORD kOnlineCodes[] = {10, 30, 50, 60, 70, 201};
inline constexpr Key<std::u16string> kFolderName{u"strFolderName"};

std::u16string Decimal(DWORD value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

ComPtr<IHostGroup> HostGroup(DWORD id) {
  ComPtr<IHostGroup> group;
  auto groups = Util::Core::GetService<IHostGroups>();
  // A missing service and a failed lookup both come back as null, so a caller needs one test.
  if (!groups || FAILED(groups->GetGroupObject(id, group.Put()))) group.Reset();
  return group;
}

// The number a contact is shown by.
std::u16string AccountValue(DWORD uin) { return Decimal(uin); }

// Where the host has no head of its own, the plug-in's default stands in.
std::u16string HeadOrDefault(std::u16string file) {
  return file.empty() ? std::u16string(SKCommon::API::GetDefaultHeadImage(kHeadSize)) : file;
}

class CSkribInviteWinLogicMgr final : public com::Object<ISkribInviteWinLogicMgr, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "8039B899-681E-428C-B29B-47B845D2FE37"_guid;

  HRESULT LoadFolders() override {
    auto folders = Util::Core::GetService<IHostBuddyGroups>();
    auto members = Util::Core::GetService<IHostBuddyList>();
    auto users = Util::Core::GetService<IHostBuddyInfoService>();
    if (!folders || !members || !users) return E_FAIL;
    ComPtr<IMVArray> ids;
    if (FAILED(folders->GetGroupIds(kAllFolders, ids.Put())) || !ids) return E_FAIL;
    bool first_loaded = false;
    std::u16string first_name;
    for (DWORD i = 0; i < ids->GetCount(); ++i) {
      BYTE id = 0;
      if (!ids->GetAt(i, &id)) continue;
      ComPtr<IMVData> folder;
      if (FAILED(folders->GetGroup(id, folder.Put())) || !folder) continue;
      const std::u16string name = folder->Value(kFolderName);
      ComPtr<IMVArray> uins;
      // The result is not checked: a null list skips the member loop, and the folder is still
      // listed, with a count of 0.
      members->GetBuddiesOfGroup(id, uins.Put());
      DWORD counted = 0;
      // The entry is made even for a folder without members, so BeginFolderMembers finds it and
      // the walk ends at once.
      std::map<DWORD, ComPtr<IMVData>>& map = members_[id];
      for (DWORD j = 0; uins && j < uins->GetCount(); ++j) {
        DWORD uin = 0;
        if (!uins->GetAt(j, &uin)) continue;
        // The invitation is for contacts who do not use the microblog yet.
        if (type_ == kInviteWindow && SKUser::API::IsRegSkrib(uin)) continue;
        // Counted before the record is read, so the number in the title does not depend on that
        // read. Of five uins, one filtered out and one without a record, the title says 4 and the
        // walk yields 3.
        ++counted;
        ComPtr<IMVData> user;
        if (FAILED(users->GetBuddyRecord(uin, kMemberRecord, user.Put())) || !user) continue;
        // The uin and folder id are added to a copy, which keeps them out of the record the host
        // handed over.
        ComPtr<IMVData> record = Util::Data::CreateMVData();
        user->CopyTo(record.get());
        record->Set(InviteRecordKey::kUin, uin);
        record->Set(InviteRecordKey::kGroupId, DWORD{id});
        map[uin] = record;
      }
      const std::u16string shown = name + u"(" + Decimal(counted) + u")";
      // Folder 0 may stand anywhere in the host's list, so its title is held back until the loop
      // ends: ids 3, 0, 5 become 0, 3, 5.
      if (id == 0) {
        first_loaded = true;
        first_name = shown;
      } else {
        folder_list_.emplace_back(shown, id);
      }
    }
    // The first folder always leads; the others keep the host's order.
    if (first_loaded) folder_list_.emplace_front(first_name, 0);
    return S_OK;
  }

  HRESULT BeginFolderMembers(DWORD folder) override {
    auto it = members_.find(folder);
    // An unknown folder gets no cursor and still S_OK; the caller learns of it from
    // NextFolderMember. Calling this again restarts the walk.
    if (it != members_.end()) cursors_[folder] = it->second.begin();
    return S_OK;
  }

  // Members come in ascending uin order, the order of the inner map. The record goes out with a
  // reference of its own, which the caller must release; the map keeps its own.
  HRESULT NextFolderMember(DWORD folder, DWORD* uin, IMVData** record) override {
    if (!uin || !record) return E_FAIL;
    auto members = members_.find(folder);
    auto cursor = cursors_.find(folder);
    if (members == members_.end() || cursor == cursors_.end() || cursor->second == members->second.end()) return E_FAIL;
    *uin = cursor->second->first;
    *record = ComPtr<IMVData>(cursor->second->second).Detach();
    ++cursor->second;
    return S_OK;
  }

  HRESULT GetContactName(DWORD uin, std::u16string* name) override {
    if (!name) return E_FAIL;
    // The host's display setting is read once; a setting that cannot be read names by real names.
    if (name_mode_stale_) {
      // Cleared before the read, so a failed read is not tried again on the next name.
      name_mode_stale_ = false;
      BYTE mode = 0;
      if (auto settings = Util::Core::GetService<IHostChatSettings>()) settings->GetContactNameMode(&mode);
      real_name_mode_ = mode != kNicknameMode;
    }
    auto& cache = real_name_mode_ ? real_names_ : nicknames_;
    if (auto it = cache.find(uin); it != cache.end()) {
      *name = it->second;
      return S_OK;
    }
    auto users = Util::Core::GetService<IHostBuddyInfoService>();
    // Emptied first, because the nickname below is used only where the name is still empty, and a
    // failing call then leaves no old text behind.
    name->clear();
    if (!uin || !users) return E_FAIL;
    ComPtr<IMVData> nick;
    // Nickname Ann without a real name gives "Ann(12345)" for uin 12345. If the nick record cannot
    // be read the result is "(12345)", and that is cached too.
    if (SUCCEEDED(users->GetBuddyRecord(uin, kBuddyRecordNick, nick.Put())) && nick) {
      ComPtr<IMVData> names;
      if (real_name_mode_ && SUCCEEDED(users->GetBuddyRecord(uin, kBuddyRecordNames, names.Put())) && names)
        *name = names->Value(kBuddyRealname);
      if (name->empty()) *name = nick->Value(kBuddyNickname);
    }
    *name += u"(" + AccountValue(uin) + u")";
    cache[uin] = *name;
    return S_OK;
  }

  HRESULT IsContactOnline(DWORD uin, BOOL* online, BOOL refresh) override {
    if (!online) return E_INVALIDARG;
    if (!refresh) {
      if (auto it = online_.find(uin); it != online_.end()) {
        *online = it->second;
        return S_OK;
      }
    }
    const DWORD status = Util::Contact::GetStatus(uin);
    BOOL on = FALSE;
    for (DWORD code : kOnlineCodes) on = on || status == code;
    // A refresh overwrites the stored value, so later calls without refresh see the newer state.
    online_[uin] = on;
    *online = on;
    return S_OK;
  }

  HRESULT BeginFolders() override {
    folder_cursor_ = folder_list_.begin();
    return S_OK;
  }
  HRESULT NextFolder(DWORD* folder, std::u16string* name) override {
    // Before BeginFolders the cursor equals end(), so a walk that was never begun fails here just
    // as a finished one does.
    if (!folder || !name || folder_cursor_ == folder_list_.end()) return E_FAIL;
    *name = folder_cursor_->first;
    *folder = folder_cursor_->second;
    ++folder_cursor_;
    return S_OK;
  }

  HRESULT GetContactHead(DWORD uin, BOOL* online, std::u16string* head) override {
    if (!online || !head) return E_FAIL;
    // The result can be ignored: the call fails only on a null pointer, which is ruled out above.
    IsContactOnline(uin, online, FALSE);
    auto it = heads_.find(uin);
    // The default head is cached like a real one, so a contact without a head is not looked up
    // again.
    if (it == heads_.end()) it = heads_.emplace(uin, HeadOrDefault(Util::Contact::GetPublicHeadFile(uin))).first;
    *head = it->second;
    return S_OK;
  }

  HRESULT SetWinType(DWORD type) override {
    // Only stores the type; folders already loaded are not filtered again.
    type_ = type;
    return S_OK;
  }

  // Only the window's path for groups asks these; the folder list never offers groups.
  HRESULT GetGroupName(DWORD group, std::u16string* name) override {
    if (!group || !name) return E_INVALIDARG;
    const ComPtr<IHostGroup> held = HostGroup(group);
    // The number users see for the group, not its id; 0 where the host knows no group of that id.
    const DWORD code = held ? held->GetCode() : 0;
    std::u16string found;
    // Ids above 1000 are looked up as groups and the rest as buddy folders.
    if (group > kHighestFolder) {
      if (held) held->GetName(&found);
    } else {
      ComPtr<IMVData> folder;
      // The range test must come before the cast to a byte: 261 would be cut to 5 and give the
      // name of folder 5. Ids from 256 to 1000 therefore find nothing and end in E_FAIL.
      if (auto folders = Util::Core::GetService<IHostBuddyGroups>();
          folders && group <= kHighestFolderByte &&
          SUCCEEDED(folders->GetGroup(static_cast<BYTE>(group), folder.Put())) && folder)
        found = folder->Value(kFolderName);
    }
    if (found.empty()) return E_FAIL;
    *name = found + u"(" + Decimal(code) + u")";
    return S_OK;
  }
  // Groups are reported as online without asking the host.
  HRESULT GetGroupHead(DWORD group, BOOL* online, std::u16string* head) override {
    if (!online || !head) return E_INVALIDARG;
    *online = TRUE;
    *head = HeadOrDefault(Util::Group::GetGroupHeadFile(group, 0));
    return S_OK;
  }

 private:
  // Keyed by folder id, then by uin. cursors_ holds iterators into the inner maps, so an entry
  // must not be erased while its folder is being walked.
  std::map<DWORD, std::map<DWORD, ComPtr<IMVData>>> members_;
  std::list<std::pair<std::u16string, DWORD>> folder_list_;
  std::map<DWORD, std::map<DWORD, ComPtr<IMVData>>::iterator> cursors_;
  // Initialised from folder_list_, so it must stay declared after it: members are initialised in
  // the order of declaration.
  std::list<std::pair<std::u16string, DWORD>>::iterator folder_cursor_ = folder_list_.end();
  std::map<DWORD, BOOL> online_;
  std::map<DWORD, std::u16string> real_names_;
  std::map<DWORD, std::u16string> nicknames_;
  bool real_name_mode_ = true;
  bool name_mode_stale_ = true;
  std::map<DWORD, std::u16string> heads_;
  // Differs from kInviteWindow, so no contact is filtered out until SetWinType is called.
  DWORD type_ = static_cast<DWORD>(-1);
};

SKRIB_OBJECT_ENTRY(CSkribInviteWinLogicMgr);

}  // namespace

ComPtr<ISkribInviteWinLogicMgr> MakeInviteWinLogic() {
  return ComPtr<ISkribInviteWinLogicMgr>(com::Make<CSkribInviteWinLogicMgr>().get());
}
