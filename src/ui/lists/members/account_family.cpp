// The account rows' container and the batch check of account records.

#include <vector>

#include "core/api/core.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/factory.h"
#include "platform/services/user_record_service.h"
#include "ui/base/api/sk_frame.h"
#include "ui/lists/members/account_items.h"

namespace lists_ui {

std::vector<UINT64> ReadKeys(IMVArray* keys, DWORD kind) {
  std::vector<UINT64> out;
  if (!keys) return out;
  for (DWORD i = 0; i < keys->GetCount(); ++i) {
    if (kind == static_cast<DWORD>(KeyKind::k64)) {
      UINT64 key = 0;
      if (keys->GetAt(i, &key)) out.push_back(key);
    } else if (kind == static_cast<DWORD>(KeyKind::k32)) {
      DWORD key = 0;
      if (keys->GetAt(i, &key)) out.push_back(key);
    }
  }
  return out;
}

AccountItemContainer::AccountItemContainer() = default;
AccountItemContainer::~AccountItemContainer() { row_events_.DisconnectAll(); }

void AccountItemContainer::Init(IUnknown* host, AccountItemFactory* factory, IDefaultLayout* panel) {
  host_ = host;
  factory_ = factory;
  panel_ = panel;
}

HRESULT AccountItemContainer::AddItems(IMVArray* keys, DWORD kind, BOOL no_scroll) {
  if (!keys || keys->GetCount() == 0) return E_FAIL;
  if (!panel_ || !factory_) return S_OK;
  ComPtr<ILWFrame> parent;
  panel_->GetParent(parent.Put());
  if (!parent) {
    ComPtr<ILWPanel> content;
    if (auto frame = QueryAs<ISKFrame>(host_.get())) frame->GetItemContainer(content.Put());
    if (!content) return S_OK;
    auto element = QueryAs<ILWElement>(panel_.get());
    if (FAILED(element->OnCreate(QueryAs<ILWElement>(content.get()).get(), nullptr))) return S_OK;
    panel_->GetParent(parent.Put());
    if (!parent) content->AddChild(element.get());
    panel_->SetAnchor(u"TOPLEFT,RIGHT");
  }
  panel_->BeginUpdate();
  for (UINT64 key : ReadKeys(keys, kind)) {
    if (key == 0 || rows_.count(key)) continue;
    ComPtr<IAccountItem> row = factory_->CreateItem(QueryAs<ILWElement>(panel_.get()).get(), key);
    if (!row) continue;
    ComPtr<ILWFrame> has_parent;
    row->GetParent(has_parent.Put());
    if (!has_parent) panel_->AddChild(QueryAs<ILWElement>(row.get()).get());
    if (!FillItem(row.get(), key)) {
      row->Destroy();
      continue;
    }
    rows_[key] = row;
    row_events_.ConnectEx(row.get(), AccountEvent::kChanged, &AccountItemContainer::OnRowEvent);
    if (!no_scroll) panel_->EnsureVisible(QueryAs<ILWElement>(row.get()).get());
  }
  panel_->EndUpdate();
  return S_OK;
}

bool AccountItemContainer::FillItem(IAccountItem* row, UINT64 key) {
  const DWORD uin = static_cast<DWORD>(key);
  CMVStringW account, nick;
  BOOL famous = FALSE;
  ComPtr<IMVData> record;
  if (SKUser::API::QueryAccountInfo(uin, record.Put()) && record) {
    CSKAccountInfoRead reader(record.get());
    reader.GetAccount(account);
    reader.GetNick(nick);
    famous = reader.IsFamous() ? TRUE : FALSE;
  }
  if (nick.empty() || account.empty()) return false;
  row->SetUInt64Property(u"UIN", uin);
  row->SetBoolProperty(u"VipAccount", famous);
  row->SetStringProperty(u"Nick", std::u16string(nick) + u"(@" + std::u16string(account) + u")");
  return true;
}

bool AccountItemContainer::RemoveRow(UINT64 key) {
  auto it = rows_.find(key);
  if (it == rows_.end()) return false;
  ComPtr<IAccountItem> row = it->second;
  if (FAILED(panel_->RemoveChild(QueryAs<ILWElement>(row.get()).get()))) return false;
  rows_.erase(it);
  row->Destroy();
  return true;
}

HRESULT AccountItemContainer::RemoveItems(IMVArray* keys, DWORD kind) {
  if (!panel_) return S_OK;
  panel_->BeginUpdate();
  for (UINT64 key : ReadKeys(keys, kind)) {
    if (key != 0) RemoveRow(key);
  }
  panel_->EndUpdate();
  return S_OK;
}

ComPtr<IAccountItem> AccountItemContainer::GetItem(UINT64 key) const {
  auto it = rows_.find(key);
  return it == rows_.end() ? nullptr : it->second;
}

void AccountItemContainer::RemoveAll() {
  if (!panel_) return;
  panel_->BeginUpdate();
  auto rows = std::move(rows_);
  rows_.clear();
  for (auto& [key, row] : rows) {
    panel_->RemoveChild(QueryAs<ILWElement>(row.get()).get());
    row->Destroy();
  }
  panel_->EndUpdate();
}

void AccountItemContainer::OnRowEvent(DWORD, ILWElement* sender, IMVData*) {
  for (auto it = rows_.begin(); it != rows_.end(); ++it) {
    if (QueryAs<IUnknown>(it->second.get()) != QueryAs<IUnknown>(sender)) continue;
    ComPtr<IAccountItem> row = it->second;
    rows_.erase(it);
    if (SUCCEEDED(panel_->RemoveChild(QueryAs<ILWElement>(row.get()).get()))) row->Destroy();
    return;
  }
}

AccountDataLogic::AccountDataLogic() { fetched_->SetHandler(&AccountDataLogic::OnFetched); }
AccountDataLogic::~AccountDataLogic() { fetched_.Reset(); }

HRESULT AccountDataLogic::RequestAccounts(IMVArray* uins, Ready ready, DWORD* cookie) {
  if (!uins || uins->GetCount() == 0) return E_FAIL;
  auto records = Util::Core::GetService<IUserRecordService>();
  if (!records) return E_FAIL;
  DWORD made = 0;
  const HRESULT hr = records->FetchUserRecords(uins, fetched_.get(), &made, 0);
  if (hr == S_FALSE) return S_FALSE;
  if (hr != S_OK) return E_FAIL;
  waiting_[made] = std::move(ready);
  if (cookie) *cookie = made;
  return S_OK;
}

HRESULT AccountDataLogic::OnFetched(LONG result, UINT_PTR cookie, IMVData*) {
  auto it = waiting_.find(static_cast<DWORD>(cookie));
  if (it == waiting_.end()) return S_OK;
  Ready ready = std::move(it->second);
  waiting_.erase(it);
  if (ready) ready(result == CALLBACK_RESULT_SUCCEED ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, cookie);
  return S_OK;
}

}  // namespace lists_ui
