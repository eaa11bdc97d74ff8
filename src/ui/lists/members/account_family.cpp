// The account rows' container and the batch check of account records.

#include <map>
#include <vector>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "net/api/callback_key_table.h"
#include "platform/com/dispatch.h"
#include "platform/lw/api/factory.h"
#include "platform/services/user_record_service.h"
#include "ui/base/api/sk_frame.h"
#include "ui/lists/members/account_items.h"

namespace lists_ui {

// Keys of both widths come out as 64-bit values in array order, and a kind that is neither gives
// an empty vector. Zeros and duplicates pass through; the callers deal with them.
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

namespace {

class CAccountItemContainer final : public com::Object<IAccountItemContainer, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "48A2BDA5-55EF-40E7-BA82-F74AE2EF5762"_guid;

  // A row can be held by others after the container is gone, so the events are cut off from the
  // handler first.
  ~CAccountItemContainer() override { row_events_.DisconnectAll(); }

  // Has to come before AddItems, which does nothing without a panel or a factory and still returns
  // S_OK.
  HRESULT Init(IUnknown* host, IAccountItemFactory* factory, IDefaultLayout* panel,
               IAccountItemContainerSink* listener) override {
    host_ = host;
    factory_ = factory;
    panel_ = panel;
    listener_ = listener;
    return S_OK;
  }
  HRESULT GetFactory(IAccountItemFactory** out) override {
    // The detached copy gives the caller a reference of its own, while factory_ keeps the
    // container's.
    if (!out) return E_POINTER;
    *out = ComPtr<IAccountItemFactory>(factory_).Detach();
    return S_OK;
  }
  HRESULT GetLayout(IDefaultLayout** out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<IDefaultLayout>(panel_).Detach();
    return S_OK;
  }

  // S_OK does not mean that a row was added: a key is passed over when it is zero, has a row
  // already or has no usable account record. The listener hears of each new row in a separate
  // call.
  HRESULT AddItems(IMVArray* keys, DWORD kind, BOOL no_scroll) override {
    if (!keys || keys->GetCount() == 0) return E_FAIL;
    if (!panel_ || !factory_) return S_OK;
    // The panel is attached on first use: without a parent it is created inside the item container
    // of the host frame.
    ComPtr<ILWFrame> parent;
    panel_->GetParent(parent.Put());
    if (!parent) {
      ComPtr<ILWPanel> content;
      if (auto frame = QueryAs<ISKFrame>(host_.get())) frame->GetItemContainer(content.Put());
      if (!content) return S_OK;
      auto element = QueryAs<ILWElement>(panel_.get());
      if (FAILED(element->OnCreate(QueryAs<ILWElement>(content.get()).get(), nullptr))) return S_OK;
      panel_->GetParent(parent.Put());
      // OnCreate may have given the panel its parent already; asking again avoids adding it twice.
      if (!parent) content->AddChild(element.get());
      panel_->SetAnchor(u"TOPLEFT,RIGHT");
    }
    panel_->BeginUpdate();
    // A failure inside the loop goes on to the next key and does not return, so that EndUpdate
    // still matches BeginUpdate.
    for (UINT64 key : ReadKeys(keys, kind)) {
      // The map fills as the loop runs, so the keys 7, 7 and 0 give one row at most.
      if (key == 0 || rows_.count(key)) continue;
      ComPtr<IAccountItem> row;
      if (FAILED(factory_->CreateItem(QueryAs<ILWElement>(panel_.get()).get(), key, row.Put())) || !row) continue;
      ComPtr<ILWFrame> has_parent;
      row->GetParent(has_parent.Put());
      if (!has_parent) panel_->AddChild(QueryAs<ILWElement>(row.get()).get());
      if (!FillItem(row.get(), key)) {
        row->Destroy();
        continue;
      }
      // The row is in the map before the listener hears of it, so the listener can call GetItem
      // with the key from within OnItemsAdded.
      rows_[key] = row;
      row_events_.ConnectEx(row.get(), AccountEvent::kChanged, &CAccountItemContainer::OnRowEvent);
      Tell(&IAccountItemContainerSink::OnItemsAdded, {key});
      if (!no_scroll) panel_->EnsureVisible(QueryAs<ILWElement>(row.get()).get());
    }
    panel_->EndUpdate();
    return S_OK;
  }

  // Keys without a row are passed over silently; the listener hears once for each row that really
  // went.
  HRESULT RemoveItems(IMVArray* keys, DWORD kind) override {
    if (!panel_) return S_OK;
    panel_->BeginUpdate();
    for (UINT64 key : ReadKeys(keys, kind)) {
      if (key != 0 && RemoveRow(key)) Tell(&IAccountItemContainerSink::OnItemsRemoved, {key});
    }
    panel_->EndUpdate();
    return S_OK;
  }

  HRESULT GetItem(UINT64 key, IAccountItem** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto it = rows_.find(key);
    if (it == rows_.end()) return E_FAIL;
    *out = ComPtr<IAccountItem>(it->second).Detach();
    return S_OK;
  }
  HRESULT GetCount(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = static_cast<DWORD>(rows_.size());
    return S_OK;
  }

  HRESULT RemoveAll() override {
    if (!panel_) return S_OK;
    panel_->BeginUpdate();
    // The rows are moved out first, so an event raised while they are taken down finds nothing in
    // OnRowEvent and is not reported a second time. The local map holds the references meanwhile.
    auto rows = std::move(rows_);
    rows_.clear();
    std::vector<UINT64> keys;
    for (auto& [key, row] : rows) {
      panel_->RemoveChild(QueryAs<ILWElement>(row.get()).get());
      row->Destroy();
      keys.push_back(key);
    }
    panel_->EndUpdate();
    // One call for them all, also when there were none.
    Tell(&IAccountItemContainerSink::OnItemsRemoved, keys);
    return S_OK;
  }

 private:
  // The uin is the low 32 bits of the key: 0x100000005 reads uin 5. A missing record, nick or
  // account gives false, and AddItems then destroys the row. The nick "Sun" with the account
  // "sun88" is shown as "Sun(@sun88)".
  bool FillItem(IAccountItem* row, UINT64 key) {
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

  bool RemoveRow(UINT64 key) {
    auto it = rows_.find(key);
    if (it == rows_.end()) return false;
    ComPtr<IAccountItem> row = it->second;
    // When the panel refuses, the row stays in the map as well, so that the two agree.
    if (FAILED(panel_->RemoveChild(QueryAs<ILWElement>(row.get()).get()))) return false;
    // Erased before Destroy, so an event from the dying row finds no entry; `row` keeps the object
    // alive until the call is done.
    rows_.erase(it);
    row->Destroy();
    return true;
  }

  void Tell(HRESULT (IAccountItemContainerSink::*call)(IMVArray*), const std::vector<UINT64>& keys) {
    if (!listener_) return;
    ComPtr<IMVArray> array = Util::Data::CreateMVArray();
    if (!array) return;
    for (UINT64 key : keys) array->Append(key);
    // The local reference keeps the listener alive through the call, even if Init replaces
    // listener_ meanwhile.
    ComPtr<IAccountItemContainerSink> listener = listener_;
    (listener.get()->*call)(array.get());
  }

  // A row that reports a change is taken out, not filled again.
  void OnRowEvent(DWORD, ILWElement* sender, IMVData*) {
    for (auto it = rows_.begin(); it != rows_.end(); ++it) {
      // One object can have different pointers for its interfaces, but COM promises a single one
      // for IUnknown, so identity is compared on that.
      if (QueryAs<IUnknown>(it->second.get()) != QueryAs<IUnknown>(sender)) continue;
      // Row and key are copied because erase invalidates the iterator, which is also why the
      // function returns afterwards and does not loop on.
      ComPtr<IAccountItem> row = it->second;
      const UINT64 key = it->first;
      rows_.erase(it);
      if (SUCCEEDED(panel_->RemoveChild(QueryAs<ILWElement>(row.get()).get()))) {
        row->Destroy();
        Tell(&IAccountItemContainerSink::OnItemsRemoved, {key});
      }
      return;
    }
  }

  ComPtr<IUnknown> host_;
  ComPtr<IAccountItemFactory> factory_;
  ComPtr<IDefaultLayout> panel_;
  ComPtr<IAccountItemContainerSink> listener_;
  std::map<UINT64, ComPtr<IAccountItem>> rows_;
  CControlEventSink<CAccountItemContainer> row_events_{this};
};

class CAccountDataLogic final : public com::Object<IAccountDataLogic, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "4C03FA63-F4F6-4F5E-9FD1-4606E3948F46"_guid;

  CAccountDataLogic() { fetched_->SetHandler(&CAccountDataLogic::OnAccountsFetched); }
  ~CAccountDataLogic() override { fetched_.Reset(); }

  // Stored without a reference, so it does not keep the owner alive.
  HRESULT SetOwner(IUnknown* owner) override {
    owner_ = owner;
    return S_OK;
  }

  // On S_OK the callback hears later, with the number put in `cookie`. On S_FALSE every record is
  // held already and the callback is neither kept nor called, so the caller has to go on by
  // itself.
  HRESULT RequestAccounts(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie) override {
    if (!uins || uins->GetCount() == 0) return E_FAIL;
    DWORD made = 0;
    const HRESULT hr = FetchAccounts(uins, &made);
    // Compared by value, as SUCCEEDED would take S_FALSE and S_OK alike.
    if (hr == S_FALSE) return S_FALSE;
    if (hr != S_OK) return E_FAIL;
    // The cookie comes out of the fetch, so the callback can be entered under it no earlier than
    // here.
    waiting_.Add(made, callback);
    if (cookie) *cookie = made;
    return S_OK;
  }

 private:
  // 0 when the fetch runs, 1 when every record is held, anything else when nothing was asked.
  virtual HRESULT FetchAccounts(IMVArray* uins, DWORD* cookie) {
    auto records = Util::Core::GetService<IUserRecordService>();
    return records ? records->FetchUserRecords(uins, fetched_.get(), cookie, 0) : E_FAIL;
  }

  // Any result but success, a time-out included, reaches the callbacks as a failure. They get the
  // result and the cookie but no record.
  HRESULT OnAccountsFetched(LONG result, UINT_PTR cookie, IMVData*) {
    const LONG answer = result == CALLBACK_RESULT_SUCCEED ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED;
    for (auto& key : waiting_.Take(static_cast<DWORD>(cookie))) key->OnCallback(answer, cookie, nullptr);
    return S_OK;
  }

  IUnknown* owner_ = nullptr;  // kept, never called
  CCallbackKeyTable waiting_;
  CCallbackSinkHolder<CallbackKeySink<CAccountDataLogic>> fetched_{this};
};

SKRIB_OBJECT_ENTRY(CAccountItemContainer);
SKRIB_OBJECT_ENTRY(CAccountDataLogic);

}  // namespace

ComPtr<IAccountItemContainer> MakeAccountItemContainer() { return com::Make<CAccountItemContainer>(); }
// Each logic has its own table of waiting callbacks, so an answer reaches just those given to that
// logic.
ComPtr<IAccountDataLogic> MakeAccountDataLogic() { return com::Make<CAccountDataLogic>(); }

}  // namespace lists_ui
