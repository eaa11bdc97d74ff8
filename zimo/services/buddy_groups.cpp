#include "zimo/services/buddy_groups.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/com/object.h"
#include "platform/services/contact.h"

namespace zimo {

namespace {

constexpr BYTE kOnlyGroup = 0;
constexpr DWORD kStatusAway = 40;
inline constexpr Key<BYTE> kGroupId{u"cGroupId"};
inline constexpr Key<std::u16string> kName{u"strName"};
inline constexpr Key<std::u16string> kFolderName{u"strFolderName"};

// The groups of the buddy file, in the order they first appear, when the file names
// its buddies' uins; otherwise one group of every buddy the host learnt at sign-in.
class CBuddyGroups final : public com::Object<IHostBuddyGroups, IHostBuddyList> {
 public:
  explicit CBuddyGroups(std::shared_ptr<BuddyFile> file) : file_(std::move(file)) {}

  HRESULT GetGroupIds(DWORD, IMVArray** ids) override {
    if (!ids) return E_POINTER;
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    const std::vector<std::u16string> groups = Groups();
    for (size_t i = 0; i < groups.size(); ++i) out->Append(static_cast<BYTE>(i));
    *ids = out.Detach();
    return S_OK;
  }
  HRESULT GetGroup(BYTE id, IMVData** group) override {
    if (!group) return E_POINTER;
    *group = nullptr;
    const std::vector<std::u16string> groups = Groups();
    if (id >= groups.size()) return E_FAIL;
    ComPtr<IMVData> out = Util::Data::CreateMVData();
    out->Set(kGroupId, id);
    out->Set(kName, groups[id]);
    out->Set(kFolderName, groups[id]);
    *group = out.Detach();
    return S_OK;
  }
  HRESULT GetBuddiesOfGroup(BYTE group, IMVArray** uins) override {
    if (!uins) return E_POINTER;
    *uins = nullptr;
    const std::vector<std::u16string> groups = Groups();
    if (group >= groups.size()) return E_FAIL;
    std::vector<DWORD> found;
    if (FromFile()) {
      for (const BuddyLine& line : file_->Lines())
        if (line.uin && line.group == groups[group]) found.push_back(line.uin);
    } else {
      found = Util::Contact::UinsOfRType(Util::Contact::kRelationBuddy);
    }
    std::sort(found.begin(), found.end());
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (DWORD uin : found) out->Append(uin);
    *uins = out.Detach();
    return S_OK;
  }

 private:
  bool FromFile() {
    if (!file_) return false;
    const auto& lines = file_->Lines();
    return std::any_of(lines.begin(), lines.end(), [](const BuddyLine& l) { return l.uin != 0; });
  }

  // The buddies of the file are the host's buddies, present as the file says.
  std::vector<std::u16string> Groups() {
    if (!FromFile()) return {u"My buddies"};
    std::vector<std::u16string> groups;
    for (const BuddyLine& line : file_->Lines()) {
      if (!line.uin) continue;
      if (std::find(groups.begin(), groups.end(), line.group) == groups.end()) groups.push_back(line.group);
      if (!Util::Contact::IsBuddy(line.uin)) Util::Contact::SetRType(line.uin, Util::Contact::kRelationBuddy);
      Util::Contact::SetStatus(line.uin, line.online ? Util::Contact::kStatusOnline : kStatusAway);
    }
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
