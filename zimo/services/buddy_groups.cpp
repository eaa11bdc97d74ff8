#include "zimo/services/buddy_groups.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "platform/com/object.h"
#include "platform/services/contact.h"

namespace zimo {

namespace {

constexpr char16_t kRestGroup[] = u"My buddies";
constexpr DWORD kStatusAway = 40;
inline constexpr Key<BYTE> kGroupId{u"cGroupId"};
inline constexpr Key<std::u16string> kName{u"strName"};
inline constexpr Key<std::u16string> kFolderName{u"strFolderName"};

// The groups of the buddy file, then one group of the buddies learnt at sign-in that
// the file does not place. Read afresh on every call, so that an edited file or a new
// sign-in shows at once.
class CBuddyGroups final : public com::Object<IHostBuddyGroups, IHostBuddyList> {
 public:
  explicit CBuddyGroups(std::shared_ptr<BuddyFile> file) : file_(std::move(file)) {}

  HRESULT GetGroupIds(DWORD, IMVArray** ids) override {
    if (!ids) return E_POINTER;
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    const std::vector<Group> groups = Groups();
    for (size_t i = 0; i < groups.size(); ++i) out->Append(static_cast<BYTE>(i));
    *ids = out.Detach();
    return S_OK;
  }
  HRESULT GetGroup(BYTE id, IMVData** group) override {
    if (!group) return E_POINTER;
    *group = nullptr;
    const std::vector<Group> groups = Groups();
    if (id >= groups.size()) return E_FAIL;
    ComPtr<IMVData> out = Util::Data::CreateMVData();
    out->Set(kGroupId, id);
    out->Set(kName, groups[id].name);
    out->Set(kFolderName, groups[id].name);
    *group = out.Detach();
    return S_OK;
  }
  HRESULT GetBuddiesOfGroup(BYTE group, IMVArray** uins) override {
    if (!uins) return E_POINTER;
    *uins = nullptr;
    std::vector<Group> groups = Groups();
    if (group >= groups.size()) return E_FAIL;
    std::vector<DWORD>& found = groups[group].uins;
    std::sort(found.begin(), found.end());
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (DWORD uin : found) out->Append(uin);
    *uins = out.Detach();
    return S_OK;
  }

 private:
  struct Group {
    std::u16string name;
    std::vector<DWORD> uins;
  };

  // The file's buddies become the host's, present as the file says; a group the file
  // names only buddies without a uin for is no group of the host.
  std::vector<Group> Groups() {
    std::vector<Group> groups;
    std::set<DWORD> placed;
    if (file_) {
      for (const BuddyLine& line : file_->Lines()) {
        if (!line.uin || !placed.insert(line.uin).second) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == line.group; });
        if (it == groups.end()) it = groups.insert(groups.end(), Group{line.group, {}});
        it->uins.push_back(line.uin);
        if (!Util::Contact::IsBuddy(line.uin)) Util::Contact::SetRType(line.uin, Util::Contact::kRelationBuddy);
        Util::Contact::SetStatus(line.uin, line.online ? Util::Contact::kStatusOnline : kStatusAway);
      }
    }
    Group rest{kRestGroup, {}};
    for (DWORD uin : Util::Contact::UinsOfRType(Util::Contact::kRelationBuddy))
      if (!placed.count(uin)) rest.uins.push_back(uin);
    if (groups.empty() || !rest.uins.empty()) groups.push_back(std::move(rest));
    return groups;
  }

  std::shared_ptr<BuddyFile> file_;
};

}  // namespace

ComPtr<IUnknown> MakeBuddyGroups(std::shared_ptr<BuddyFile> file) {
  ComPtr<CBuddyGroups> groups = com::Make<CBuddyGroups>(std::move(file));
  return ComPtr<IUnknown>(static_cast<IHostBuddyGroups*>(groups.get()));
}

}  // namespace zimo
