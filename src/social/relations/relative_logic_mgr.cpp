// The relative logic manager: the related users of every kind, their account
// records made sure of, and a display list with the kinds' texts.

#include "social/api/relative_logic_mgr.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/api/account_query.h"
#include "data/config/api/common_csc_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/os/sys_info.h"
#include "platform/services/user_record_service.h"
#include "social/api/relation_mgr.h"

namespace {

constexpr char16_t kUserFrom[] = u"UserFrom";
constexpr char16_t kType[] = u"type";

class CRelativeLogicMgr final : public Service<ISkribService, IRelativeLogicMgr> {
 public:
  static constexpr CLSID kClsid = "48728221-CB94-4D21-8FCF-1CD0BBEBE4F3"_guid;

  CRelativeLogicMgr() {
    relatives_sink_->SetHandler(&CRelativeLogicMgr::OnRelatives);
    accounts_sink_->SetHandler(&CRelativeLogicMgr::OnAccounts);
  }

  HRESULT GetRelativeUsers(IMVCallbackKey* callback) override {
    if (busy_) return E_FAIL;
    ComPtr<ISkribRelationMgr> relations = Util::Core::GetService<ISkribRelationMgr>();
    if (!relations) return E_FAIL;
    caller_ = callback;
    relatives_.clear();
    if (FAILED(relations->UpdateRelativeList(SkribRelation::EUpdateRelativeFlag_All, kRelativesShown, nullptr,
                                             relatives_sink_.get()))) {
      caller_.Reset();
      return E_FAIL;
    }
    busy_ = true;
    return S_OK;
  }

 private:
  HRESULT OnRelatives(LONG result, UINT_PTR, IMVData* reply) {
    ComPtr<IMVArray> list, missing = Util::Data::CreateMVArray();
    ComPtr<IUserRecordService> users = Util::Core::GetService<IUserRecordService>();
    if (result != CALLBACK_RESULT_SUCCEED || !reply || !reply->Get(RelationKey::kRelatives, &list) || !list || !users ||
        !missing) {
      Finish(false);
      return S_OK;
    }
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      ComPtr<IMVData> relative;
      if (!list->GetAt(i, &relative) || !relative) continue;
      const DWORD uin = relative->Value(SubKey::kUin);
      if (uin == 0) continue;
      relatives_[uin] = relative->Value(RelationKey::kFrom);
      ComPtr<IMVDataRead> account;
      if (!UtilSkrib::Account::QueryAccountInfoByUin(uin, account.Put()) || !account) missing->Append(uin);
    }
    if (missing->GetCount() == 0) {
      Finish(true);
    } else if (FAILED(users->UpdateAccountInfo(missing.get(), accounts_sink_.get(), nullptr, 0))) {
      Finish(false);
    }
    return S_OK;
  }

  HRESULT OnAccounts(LONG result, UINT_PTR, IMVData*) {
    Finish(result == CALLBACK_RESULT_SUCCEED);
    return S_OK;
  }

  void Finish(bool success) {
    ComPtr<IMVCallbackKey> caller = std::exchange(caller_, nullptr);
    std::map<DWORD, BYTE> relatives = std::exchange(relatives_, {});
    busy_ = false;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    ComPtr<IMVArray> shown = Util::Data::CreateMVArray();
    if (!success || !record || !shown) {
      if (caller) caller->OnCallback(CALLBACK_RESULT_FAILED, 0, nullptr);
      return;
    }
    // Each arrangement is possible: every next user goes to a random place of those before.
    std::vector<std::pair<DWORD, BYTE>> order;
    for (const auto& entry : relatives) {
      const std::size_t at =
          order.empty() ? 0 : static_cast<std::size_t>(std::abs(Util::Sys::Random())) % (order.size() + 1);
      order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), entry);
    }
    for (const auto& [uin, kind] : order) {
      ComPtr<IMVData> item = Util::Data::CreateMVData();
      if (!item) continue;
      item->Set(SubKey::kUin, uin);
      item->Set(RelationKey::kFrom, kind);
      item->Set(RelativeKey::kFromText, TextOf(kind));
      shown->Append(item);
    }
    record->Set(RelativeKey::kList, shown);
    if (caller) caller->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
  }

  // The kinds' texts come from the common server configuration, read once.
  std::u16string TextOf(BYTE kind) {
    if (!texts_loaded_) {
      texts_loaded_ = true;
      LoadTexts();
    }
    auto it = texts_.find(kind);
    return it == texts_.end() ? std::u16string() : it->second;
  }
  void LoadTexts() {
    ComPtr<ISkribCommonCSCMgr> csc;
    ComPtr<IMVData> config;
    ComPtr<IMVArray> outer, types;
    ComPtr<IMVData> first;
    if (!GetCommonCSCMgr(csc.Put()) || !csc || FAILED(csc->GetConfig(config.Put())) || !config ||
        !config->GetAs(kUserFrom, &outer) || !outer || !outer->GetAt(0, &first) || !first ||
        !first->GetAs(kType, &types) || !types) {
      return;
    }
    for (DWORD i = 0; i < types->GetCount(); ++i) {
      ComPtr<IMVData> type;
      std::u16string id, value;
      if (!types->GetAt(i, &type) || !type || !type->GetAs(u"id", &id) || !type->GetAs(u"value", &value)) continue;
      const BYTE kind = static_cast<BYTE>(std::wcstoul(std::wstring(id.begin(), id.end()).c_str(), nullptr, 10));
      texts_[kind] = value;
    }
  }

  bool busy_ = false;
  std::map<DWORD, BYTE> relatives_;
  ComPtr<IMVCallbackKey> caller_;
  CCallbackSinkHolder<CallbackKeySink<CRelativeLogicMgr>> relatives_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CRelativeLogicMgr>> accounts_sink_{this};
  std::map<BYTE, std::u16string> texts_;
  bool texts_loaded_ = false;
};

SKRIB_OBJECT_ENTRY(CRelativeLogicMgr);

}  // namespace
