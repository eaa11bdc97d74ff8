#include "zimo/services/buddy_groups.h"

#include "platform/com/object.h"
#include "platform/services/contact.h"

namespace zimo {

namespace {

constexpr BYTE kOnlyGroup = 0;
inline constexpr Key<BYTE> kGroupId{u"cGroupId"};
inline constexpr Key<std::u16string> kName{u"strName"};

class CBuddyGroups final : public com::Object<IHostBuddyGroups, IHostBuddyList> {
 public:
  HRESULT GetGroupIds(DWORD, IMVArray** ids) override {
    if (!ids) return E_POINTER;
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    out->Append(kOnlyGroup);
    *ids = out.Detach();
    return S_OK;
  }
  HRESULT GetGroup(BYTE id, IMVData** group) override {
    if (!group) return E_POINTER;
    *group = nullptr;
    if (id != kOnlyGroup) return E_FAIL;
    ComPtr<IMVData> out = Util::Data::CreateMVData();
    out->Set(kGroupId, id);
    out->Set(kName, std::u16string(u"My buddies"));
    *group = out.Detach();
    return S_OK;
  }
  HRESULT GetBuddiesOfGroup(BYTE group, IMVArray** uins) override {
    if (!uins) return E_POINTER;
    *uins = nullptr;
    if (group != kOnlyGroup) return E_FAIL;
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (DWORD uin : Util::Contact::UinsOfRType(Util::Contact::kRelationBuddy)) out->Append(uin);
    *uins = out.Detach();
    return S_OK;
  }
};

}  // namespace

ComPtr<IUnknown> MakeBuddyGroups() {
  ComPtr<CBuddyGroups> groups = com::Make<CBuddyGroups>();
  return ComPtr<IUnknown>(static_cast<IHostBuddyGroups*>(groups.get()));
}

}  // namespace zimo
