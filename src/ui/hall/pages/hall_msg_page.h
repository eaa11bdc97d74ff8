#pragma once
// What the halls' message pages share over the list pages' common part: the
// online test, the offline prompt, the refresh marks of the manual-update
// service, emptying the list and adding a batch with or without keeping the rows
// on screen in place. Each page supplies its own fetching.

#include <algorithm>
#include <vector>

#include "core/api/environment.h"
#include "core/api/log.h"
#include "timeline/api/paged_page_logic_keys.h"
#include "ui/hall/api/hall_msg_pages.h"
#include "ui/pages/lists/list_msg_page.h"
#include "ui/shell/api/manual_update.h"

namespace hall {

inline constexpr char16_t kPageLogTag[] = u"Skrib|PageBroadcast";
inline constexpr DWORD kItemLimit = 120;
inline constexpr BYTE kOfflinePrompt = 0;
inline constexpr Key<DWORD> kMsgTime{u"dwTime"};

/// How a page's rows follow users: option 1 shows the add-idol buttons, option 2
/// refreshes rows when user information changes.
enum RowOptions : DWORD { kAddIdolMode = 1, kUserInfoRefresh = 2 };

template <class Own, class... Extra>
class HallMsgPage : public pages::CListMsgPage<Own, Extra...> {
 public:
  using Base = pages::CListMsgPage<Own, Extra...>;
  using Base::inner;
  using Base::PageBase;
  using Base::Rows;

  HRESULT IsAllLoaded(BOOL* out) override {
    if (!out) return E_INVALIDARG;
    auto rows = Rows();
    if (!rows) return E_FAIL;
    BOOL more = TRUE;
    rows->CanAddItems(&more);
    *out = more ? FALSE : TRUE;
    return S_OK;
  }
  /// Online again, a click on the offline prompt loads the page anew.
  HRESULT OnFailPromptClick(IMVData*) override {
    if (Offline()) return S_OK;
    ShowOfflinePrompt(false);
    return this->Refresh();
  }

 protected:
  /// The base made and the rows set up; FALSE (the page closed) when either fails.
  bool CreateBase(ILWElement* parent, IMVData* init, DWORD options, ISkribMsgItemFactory* factory = nullptr) {
    if (!inner() || FAILED(inner()->OnCreate(parent, init))) {
      if (inner()) inner()->Destroy();
      return false;
    }
    auto rows = Rows();
    if (!rows) {
      inner()->Destroy();
      return false;
    }
    rows->SetItemLimit(kItemLimit);
    if (options & kUserInfoRefresh) rows->EnableUserInfoRefresh();
    if (options & kAddIdolMode) rows->EnableAddIdolMode();
    if (factory) rows->SetItemFactory(factory);
    return true;
  }

  static bool Offline() { return IsSelfOffline() != FALSE; }
  void ShowOfflinePrompt(bool show) {
    if (auto base = PageBase()) base->SetFailPrompt(kOfflinePrompt, show ? FALSE : TRUE);
  }
  static void MarkRefresh(int id, bool on) {
    ComPtr<ISkribManualUpdateInfo> info;
    if (GetManualUpdateInfo(info.Put()) && info) info->MarkPage(id, on ? TRUE : FALSE);
  }
  void BeginRows() {
    if (auto base = PageBase()) base->BeginItemUpdate(0);
  }
  void EndRows() {
    if (auto base = PageBase()) base->EndItemUpdate();
  }
  /// Empties the list; with `to_top` the view goes back to its start first.
  void ClearList(bool to_top) {
    auto base = PageBase();
    if (!base) return;
    base->BeginItemUpdate(0);
    ComPtr<ILWScrollView> view;
    if (to_top && SUCCEEDED(base->GetScrollView(view.Put())) && view) view->SetScrollPos(0, 0);
    if (auto rows = Rows()) rows->ReleaseAllItems();
    base->EndItemUpdate();
  }
  /// The start of a refresh the user asked for: the list empties and goes to its
  /// top; false while offline, when the offline prompt shows instead.
  bool ClearForReload() {
    ClearList(true);
    if (Offline()) {
      ShowOfflinePrompt(true);
      return false;
    }
    ShowOfflinePrompt(false);
    return true;
  }
  /// Adds the records' rows; the rows on screen stay in place when `keep_view`.
  void AddMsgItems(IMVArray* msgs, bool keep_view) {
    auto rows = Rows();
    if (!rows || !msgs || msgs->GetCount() == 0) return;
    if (keep_view) {
      this->AddRows(msgs);
      return;
    }
    int above = 0;
    rows->LoadMsgs(msgs, &above, nullptr);
  }
  /// What asking for older messages gave: their rows at once (S_OK), or the bottom
  /// loading row until the reply (S_FALSE). Returns `hr`.
  HRESULT ShowOlder(HRESULT hr, IMVArray* msgs) {
    if (hr == S_OK) {
      BeginRows();
      AddMsgItems(msgs, true);
      EndRows();
    } else if (hr == S_FALSE) {
      this->ShowBottomLoading(true);
    }
    return hr;
  }
  /// The same for a page whose batches all go through its reply handler; the
  /// refresh mark `refresh_id` is on while the reply is awaited.
  HRESULT ShowOlderAsReply(HRESULT hr, IMVArray* msgs, int refresh_id) {
    if (hr == S_OK) {
      this->OnReply(CALLBACK_RESULT_SUCCEED, AsReply(msgs).get());
    } else if (hr == S_FALSE) {
      this->ShowBottomLoading(true);
      MarkRefresh(refresh_id, true);
    }
    return hr;
  }
  DWORD ItemCount() { return this->RowCount(); }
  static ComPtr<IMVArray> MsgList(IMVData* record) {
    ComPtr<IMVArray> list;
    if (record) record->Get(PagedKey::kMsgList, &list);
    return list;
  }
  /// Newest first, so that rows of one sort key stand as a timeline does.
  static void SortNewestFirst(IMVArray* msgs) {
    if (!msgs || msgs->GetCount() < 2) return;
    std::vector<ComPtr<IMVData>> records;
    for (DWORD i = 0; i < msgs->GetCount(); ++i) {
      ComPtr<IMVData> r;
      if (msgs->GetAt(i, &r) && r) records.push_back(r);
    }
    std::stable_sort(records.begin(), records.end(), [](const ComPtr<IMVData>& a, const ComPtr<IMVData>& b) {
      return a->Value(kMsgTime) > b->Value(kMsgTime);
    });
    msgs->Clear();
    for (auto& r : records) msgs->Append(r);
  }
  static ComPtr<IMVData> AsReply(IMVArray* msgs) {
    ComPtr<IMVData> reply = Util::Data::CreateMVData();
    reply->Set(PagedKey::kMsgList, ComPtr<IMVArray>(msgs));
    return reply;
  }
};

}  // namespace hall
