// The profile header of another user's page: the base block, the detail lines, the
// action bar and the level badge, filled from what the host holds and again when
// the user's fields come or change. The page takes the user's nick as its title
// when the account arrives.

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_evt.h"
#include "net/api/cs_callback_sink.h"
#include "platform/services/user_record_service.h"
#include "ui/base/api/layout_loading.h"
#include "ui/profile/api/info_items.h"
#include "ui/profile/api/level_logic.h"
#include "ui/profile/header/header_parts.h"
#include "ui/profile/header/info_item_base.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/shell_evt.h"

namespace {

constexpr char16_t kLayout[] = u"\\UserInfo.xml|SkribGusetInfo";
inline constexpr Key<std::u16string> kTitle{u"title"};
inline constexpr Key<DWORD> kUin{u"dwUin"};

}  // namespace

class CGuestInfoItemCtrl final : public CInfoItemBase<ISkribGuestInfoItemCtrl, CGuestInfoItemCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_GuestInfoItemCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    // The user's number comes from init, so creation cannot go on without it.
    if (!parent || !init) return E_INVALIDARG;
    uin_ = init->Value(kUin, DWORD{0});
    if (FAILED(LoadInfoLayout(kLayout, parent))) return E_FAIL;
    if (!base_.Attach(uin_, Identity()) || !detail_.Attach(uin_, Identity()) || !actions_.Attach(uin_, Identity()) ||
        !level_.Attach(uin_, Identity()))
      return E_FAIL;
    // The host kind decides which click report and FROM value the badge uses; without this call it
    // would keep its default, kHeadTip.
    level_.SetHostKind(LevelHost::kGuestHeader);
    ComPtr<IMVData> account, info;
    ReadRecords(&account, &info);
    // The first fill uses the records the host already holds, so the header has content before the
    // request below is answered.
    base_.Fill(account.get(), HeaderFields::kBase, info.get());
    base_.Layout();
    detail_.Fill(account.get(), HeaderFields::kDetail, info.get());
    Relayout();
    // kGuest joins the base, detail and relation bits: 0x2100F8 | 0x2810A | 0x1C00 = 0x239DFA.
    // Change events are listened for only once this request is answered or could not be sent.
    RequestFields(HeaderFields::kGuest);
    FireReport(u"0x800220d");
    return S_OK;
  }

  HRESULT Destroy() override {
    base_.Detach();
    detail_.Detach();
    actions_.Detach();
    level_.Detach();
    EndListening();
    return Base::Destroy();
  }

  // The fields the host fetched: they are read again from its store.
  void OnFieldsAnswered(DWORD changed) {
    // The panel's changes are bracketed so that the fills and the nick row's layout end in one
    // relayout, which EndPanelUpdate does.
    BeginPanelUpdate();
    ComPtr<IMVData> account, info;
    ReadRecords(&account, &info);
    base_.Fill(account.get(), changed, info.get());
    base_.Layout();
    detail_.Fill(account.get(), changed, info.get());
    EndPanelUpdate();
  }

  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
    auto it = changes.find(uin_);
    if (it == changes.end()) return S_OK;
    // Each part is refreshed only for its own bits. A change of 0x10 is in kBase but not in
    // kBaseLayout or kDetail, so the base block is filled without a new layout; 0x8 is in all
    // three masks and runs every step.
    const DWORD bits = it->second;
    BeginPanelUpdate();
    ComPtr<IMVData> account, info;
    ReadRecords(&account, &info);
    if (bits & HeaderFields::kBase) base_.Fill(account.get(), bits, info.get());
    if (bits & HeaderFields::kBaseLayout) base_.Layout();
    if (bits & HeaderFields::kDetail) detail_.Fill(account.get(), bits, info.get());
    EndPanelUpdate();
    return S_OK;
  }

  HRESULT OnAccountInfoChanged(const AccountInfoMap& accounts) override {
    auto it = accounts.find(uin_);
    // A map entry may hold a null record; it is passed over because the nick is read from it
    // below.
    if (it == accounts.end() || !it->second) return S_OK;
    ComPtr<IMVData> title = Util::Data::CreateMVData();
    title->Set(kUin, uin_);
    title->Set(kTitle, std::u16string(CSKAccountInfoRead(it->second.get()).GetNick()));
    FireNamed(u"UpdateCurPageData", &ISkribPageItemEvt::UpdateCurPageData, ESKPAGE_GUEST, UINT64{uin_}, title.get());
    // Only the account record has arrived, so no field bits and no user-info record go with it.
    // The layout follows because a new nick can have another width.
    base_.Fill(it->second.get(), 0, nullptr);
    base_.Layout();
    return S_OK;
  }

  void OnLayoutChanged() { base_.Layout(); }

 private:
  CUserBaseInfoLogic base_;
  CGuestActionBarLogic actions_;
  CUserDetailInfoLogic detail_;
  SkribLeveLogic level_;
};
SKRIB_OBJECT_ENTRY(CGuestInfoItemCtrl);
