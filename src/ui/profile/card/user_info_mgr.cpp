// The manager of the users' information cards: one card per user, ten at most,
// each new card 30 pixels right of and below the one opened last; all of them go
// when the host switches the microblog off.

#include <map>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/service.h"
#include "core/lookups/api/lookups.h"
#include "core/roaming/api/roaming_items.h"
#include "net/api/cs_callback_sink.h"
#include "platform/services/adv_config.h"
#include "platform/services/contact.h"
#include "platform/services/user_record_service.h"
#include "ui/profile/api/user_info_card.h"
#include "ui/profile/api/user_info_mgr.h"

namespace {

constexpr size_t kMaxCards = 10;
constexpr LONG kCascade = 30;
constexpr DWORD kAccountMask = 2;
constexpr WORD kShowPanelItem = AdvConfig::EntryId::ShowSkribPanel;
constexpr char16_t kOwnCardReport[] = u"F91E5A33-CC2B-42a4-B184-8EA6412F254C";
constexpr char16_t kOtherCardReport[] = u"F9AC7B67-E577-413c-9CD6-5313D9C98E4C";

}  // namespace

// A card sits in cards_ from a successful Create until its close callback arrives. ShowUserInfo
// opens it directly when the user's account is already known; otherwise it asks the record
// service, and OnAccountFetched goes on from the answer.
class CSkribUserInfoMgr final : public Service<ISkribUserInfoMgr> {
 public:
  static constexpr CLSID kClsid = "C9997FAF-3154-457A-8F6F-B82280076A8D"_guid;

  CSkribUserInfoMgr() {
    close_sink_->SetHandler(&CSkribUserInfoMgr::OnCardClosed);
    fetch_sink_->SetHandler(&CSkribUserInfoMgr::OnAccountFetched);
  }
  ~CSkribUserInfoMgr() override {
    close_sink_.Reset();
    fetch_sink_.Reset();
  }

  HRESULT OnInit() override {
    const WORD items[] = {kShowPanelItem};
    AdvConfig::API::RegisterExtension(GUID_NULL, items, 1, config_.get());
    return S_OK;
  }
  // The cards are the plug-in's windows: none outlives it.
  HRESULT OnExit() override {
    // The config relay captures this object, so it is unregistered before the cards are taken
    // down.
    AdvConfig::API::RemoveExtension(config_.get());
    CloseAll();
    return S_OK;
  }

  HRESULT ShowUserInfo(DWORD uin) override {
    // The report goes out for each request, also when the card is only brought forward or refused.
    FireReport(uin == Util::Contact::GetSelfUin() ? kOwnCardReport : kOtherCardReport);
    if (auto it = cards_.find(uin); it != cards_.end()) {
      it->second->Activate();
      return S_OK;
    }
    // Tested after the lookup, so with ten cards open an existing one still comes forward while an
    // eleventh user gets E_FAIL.
    if (cards_.size() >= kMaxCards) return E_FAIL;
    CMVBSTR account;
    if (SKUser::API::QuerySkribAccountByUin(uin, account)) return OpenCard(uin);
    auto records = Util::Core::GetService<IUserRecordService>();
    ComPtr<IMVArray> one = Util::Data::CreateMVArray();
    one->Append(uin);
    if (records) records->FetchAccountInfo(one.get(), fetch_sink_.get(), nullptr, nullptr);
    // S_OK here does not mean that a card is open; that happens later, in OnAccountFetched.
    return S_OK;
  }

 private:
  HRESULT OpenCard(DWORD uin) {
    ComPtr<ISkribUserInfoCardObject> card = Util::Core::CreateObject<ISkribUserInfoCardObject>();
    if (!card) return E_FAIL;
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    init->Set(UserInfoCardKey::kUin, uin);
    const bool cascade = !cards_.empty();
    // The pair (-1, -1) makes the window centre itself, which is what a card gets when no other is
    // open. After a card at (400, 200) the next is asked for at (430, 230).
    init->Set(UserInfoCardKey::kLeft, cascade ? static_cast<int>(last_.x + kCascade) : -1);
    init->Set(UserInfoCardKey::kTop, cascade ? static_cast<int>(last_.y + kCascade) : -1);
    if (FAILED(card->Create(init.get(), close_sink_.get()))) return E_FAIL;
    // Reads back where the window really went, since it may have centred itself or used its
    // fallback corner. After a fallback to (30, 30) the next card is asked for at (60, 60).
    card->GetPosition(&last_);
    cards_.emplace(uin, card);
    return S_OK;
  }

  // The account came: open the card unless one opened meanwhile or ten are open.
  HRESULT OnAccountFetched(LONG result, UINT_PTR, IMVData* reply) {
    // Time has passed since the request, so the checks of ShowUserInfo are made again before a
    // card opens.
    if (result != CALLBACK_RESULT_SUCCEED || !reply) return E_FAIL;
    ComPtr<IMVArray> users = reply->Value(kUinInfoList);
    ComPtr<IMVData> first;
    // The request named one user, so the first entry is the one that counts.
    if (!users || !users->GetAt(0, &first) || !first) return E_FAIL;
    const DWORD uin = first->Value(UserInfoCardKey::kUin);
    if (auto it = cards_.find(uin); it != cards_.end()) {
      it->second->Activate();
      return S_OK;
    }
    if (cards_.size() >= kMaxCards) return E_FAIL;
    CMVBSTR account;
    // An answer may still leave the account unknown; no card opens then.
    if (!SKUser::API::QuerySkribAccountByUin(uin, account)) return S_FALSE;
    return OpenCard(uin);
  }

  HRESULT OnCardClosed(LONG, UINT_PTR uin, IMVData*) {
    // Drops the manager's reference to the card; a uin without a card changes nothing.
    cards_.erase(static_cast<DWORD>(uin));
    return S_OK;
  }

  // Switched off: every card closes.
  HRESULT OnConfigChanged(WORD id, const void* value) {
    // Acts on this one item and only when its new value is FALSE.
    if (id != kShowPanelItem || !value || *static_cast<const BOOL*>(value) != FALSE) return S_OK;
    CloseAll();
    return S_OK;
  }

  // The smallest uin first.
  void CloseAll() {
    while (!cards_.empty()) {
      const size_t before = cards_.size();
      // This reference keeps the card alive while Close runs, because OnCardClosed erases the
      // map's own reference in the middle of it.
      ComPtr<ISkribUserInfoCardObject> card = cards_.begin()->second;
      card->Close();
      if (cards_.size() == before) cards_.erase(cards_.begin());  // a card that told nothing goes all the same
    }
  }

  std::map<DWORD, ComPtr<ISkribUserInfoCardObject>> cards_;
  // Top left corner of the card opened last, kept after that card closes; read only while some
  // card is open.
  POINT last_{kCascade, kCascade};
  CCallbackSinkHolder<CallbackKeySink<CSkribUserInfoMgr>> close_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribUserInfoMgr>> fetch_sink_{this};
  ComPtr<IMVAdvConfigExt> config_ =
      AdvConfig::API::MakeValueChangeRelay([this](WORD id, const void* value) { return OnConfigChanged(id, value); });
};

SKRIB_OBJECT_ENTRY(CSkribUserInfoMgr);
