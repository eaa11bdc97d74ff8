// The list logic service: hot values of lists kept across runs, the display
// order, the home list entry and the names of the user's own lists.

#include "social/api/lists/list_logic_helper.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/callback_key_table.h"
#include "net/api/cs_callback_sink.h"
#include "platform/os/clock.h"
#include "platform/services/contact.h"
#include "platform/services/user_data_service.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"
#include "social/lists/home_list_entry_updater.h"
#include "social/lists/list_objects.h"

namespace Lists {

namespace {

constexpr const char16_t* kStoreSection = u"Skrib";
constexpr const char16_t* kHotEntry = u"ListHotInfo";
inline constexpr Key<INT> kHot{u"nHot"};
constexpr DWORD kFreshFor = 600000;  // ten minutes
constexpr DWORD kNamesKey = 1;
constexpr DWORD kNamesPage = 50;

ComPtr<IUserDataSection> HotSection() {
  ComPtr<IUserDataService> store = Util::Core::GetService<IUserDataService>();
  ComPtr<IUserDataSection> section;
  if (store) store->OpenSection(CMVBSTR(kStoreSection).get(), CMVBSTR(kHotEntry).get(), section.Put());
  return section;
}

// Three jobs share this service: hot values, which OnInit loads and OnExit saves; the home entry,
// which updater_ builds with Sorted for the order; and the names of the own lists, fetched in
// steps from UpdateMyListNames to FinishNames. The list events feed the first two, by raising hot
// values and setting dirty_.
class CSkribListLogicHelper final : public Service<ISkribListLogicHelper, ISkribListEvt> {
 public:
  static constexpr CLSID kClsid = ISkribListLogicHelper::kClsid;

  CSkribListLogicHelper() {
    names_page_->SetHandler(&CSkribListLogicHelper::OnNamesPage);
    names_info_->SetHandler(&CSkribListLogicHelper::OnNames);
  }

  HRESULT OnInit() override {
    ComPtr<IUserDataSection> section = HotSection();
    ComPtr<IMVArray> records;
    if (!section || FAILED(section->GetRecords(records.Put())) || !records) return S_OK;
    for (DWORD i = 0; i < records->GetCount(); ++i) {
      ComPtr<IMVData> record;
      UINT64 id = 0;
      INT hot = 0;
      if (records->GetAt(i, &record) && record && record->Get(ListKey::kListId, &id) && record->Get(kHot, &hot)) {
        hot_[id] = hot;
      }
    }
    return S_OK;
  }

  HRESULT OnExit() override {
    if (ComPtr<IUserDataSection> section = HotSection()) {
      // The section is written anew from index 0, so no record of an earlier save stays behind.
      section->Clear();
      DWORD index = 0;
      for (const auto& [id, hot] : hot_) {
        ComPtr<IMVData> record = Util::Data::CreateMVData();
        record->Set(ListKey::kListId, id);
        record->Set(kHot, INT{hot});
        section->SetRecordAt(index++, record.get());
      }
      section->Save(0);
    }
    hot_.clear();
    return S_OK;
  }

  HRESULT UpdateMyListNames(IMVCallbackKey* callback) override {
    // One key serves all callers, since they wait for the same work: a second caller joins the
    // first and starts nothing.
    if (names_waiters_.Has(kNamesKey)) {
      names_waiters_.Add(kNamesKey, callback);
      return S_OK;
    }
    ComPtr<ISkribListArray> own = OwnCreated();
    const HRESULT hr = own ? own->RequestPage(0, kNamesPage, names_page_.get()) : E_FAIL;
    if (FAILED(hr)) return E_FAIL;
    names_waiters_.Add(kNamesKey, callback);
    // S_FALSE means that the page is held and no reply will come, so the step is run by hand; the
    // callback has to be in the table by then, or FinishNames would miss it.
    if (hr == S_FALSE) OnNamesPage(CALLBACK_RESULT_SUCCEED, nullptr);
    return S_OK;
  }

  HRESULT UpdateHomeListEntry(BOOL force, IMVCallbackKey* callback) override {
    // A running update takes the caller in even when force is set, and dirty_ stays as it is for
    // the next call.
    if (updater_.IsRunning()) {
      updater_.Wait(callback);
      return S_OK;
    }
    if (dirty_) force = TRUE;
    dirty_ = false;
    const DWORD last = updater_.GetLastSuccessTick();
    // The unsigned difference holds when the tick count wraps: last 4294967000 and now 704 give
    // 1000. At 599999 the entry still counts as fresh and at 600000 it does not; S_FALSE leaves
    // the callback uncalled.
    if (!force && last != 0 && GetTickCount() - last < kFreshFor) return S_FALSE;
    return updater_.Start(callback);
  }

  HRESULT GetHomeListEntry(IMVArray** ids) override { return updater_.GetEntries(ids); }

  HRESULT AddListHot(UINT64 list_id, int delta) override {
    hot_[list_id] += delta;
    return S_OK;
  }

  HRESULT GetMaxListHot(int* max) override {
    if (!max) return E_POINTER;
    *max = MaxHot();
    return S_OK;
  }

  HRESULT SortListsByHot(IMVArray* lists, IMVArray** sorted) override {
    if (!lists || !sorted) return lists ? E_POINTER : S_OK;
    *sorted = Sorted(lists).Detach();
    return S_OK;
  }

  // ISkribListEvt: the events that may change the user's own lists.
  HRESULT OnCreateList(UINT64 list_id) override {
    // Set even while an update runs, so the call after it starts another one.
    dirty_ = true;
    // One above the highest puts the new list first: with 3 and 7 held it gets 8.
    hot_[list_id] = MaxHot() + 1;
    return S_OK;
  }
  HRESULT OnDeleteList(UINT64) override {
    dirty_ = true;
    return S_OK;
  }
  HRESULT OnFollowList(IMVArray* ids) override {
    if (!ids || ids->GetCount() == 0) return S_OK;
    if (!updater_.IsRunning()) dirty_ = true;
    // Taken once before the loop, so lists followed together share one value and Sorted parts them
    // by its later rules; inside the loop each would rank above the one before.
    const int hot = MaxHot() + 1;
    for (DWORD i = 0; i < ids->GetCount(); ++i) {
      UINT64 id = 0;
      if (ids->GetAt(i, &id)) hot_[id] = hot;
    }
    return S_OK;
  }
  HRESULT OnUnFollowList(IMVArray* ids) override {
    if (ids && ids->GetCount() > 0 && !updater_.IsRunning()) dirty_ = true;
    return S_OK;
  }
  HRESULT OnUserInfoChanged(IMVArray*) override { return S_OK; }
  HRESULT OnListInfoChanged(UINT64) override { return S_OK; }
  HRESULT OnListAddUser(UINT64, IMVArray*) override { return S_OK; }
  HRESULT OnListDelUser(UINT64, IMVArray*) override { return S_OK; }

 private:
  static ComPtr<ISkribListArray> OwnCreated() {
    ComPtr<ISkribListMgr> mgr = GetListMgr();
    ComPtr<ISkribListArray> own;
    if (mgr) mgr->GetCreateListArray(Util::Contact::GetSelfUin(), own.Put());
    return own;
  }

  // The flag lets the first value replace the starting 0, so -4 and -2 give -2 and not 0; an empty
  // map gives 0.
  int MaxHot() const {
    int max = 0;
    bool any = false;
    for (const auto& [id, hot] : hot_) {
      max = any ? std::max(max, hot) : hot;
      any = true;
    }
    return max;
  }

  int HotOf(UINT64 id) const {
    // Uses find and not [], which would add an entry that OnExit then saves.
    auto it = hot_.find(id);
    return it == hot_.end() ? 0 : it->second;
  }

  // Hotter first; then the user's own; then the newer. Equal records keep their order.
  ComPtr<IMVArray> Sorted(IMVArray* lists) {
    struct Item {
      ComPtr<IMVData> record;
      int hot;
      bool own;
      DWORD time;
    };
    ComPtr<ISkribListArray> own = OwnCreated();
    std::vector<Item> items;
    for (DWORD i = 0; i < lists->GetCount(); ++i) {
      ComPtr<IMVData> record;
      if (!lists->GetAt(i, &record) || !record) continue;
      const UINT64 id = record->Value(ListKey::kListId);
      // The sort keys are worked out here, so Contains runs once for each record and not in each
      // comparison.
      items.push_back({record, HotOf(id), own && own->Contains(id) == S_OK, record->Value(ListKey::kTime)});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      // A list with hot 2 comes before those with 0, whatever its time. Of two own lists with hot
      // 0, time 90 comes before time 50, and a foreign one with time 99 follows both.
      if (a.hot != b.hot) return a.hot > b.hot;
      if (a.own != b.own) return a.own;
      return a.time > b.time;
    });
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (const Item& item : items) {
      // The copy holds the id and time alone, so other values of the input record do not come
      // through.
      ComPtr<IMVData> copy = Util::Data::CreateMVData();
      copy->Set(ListKey::kListId, item.record->Value(ListKey::kListId));
      copy->Set(ListKey::kTime, item.time);
      out->Append(copy);
    }
    return out;
  }

  HRESULT OnNamesPage(LONG result, IMVData*) {
    ComPtr<ISkribListArray> own = OwnCreated();
    ComPtr<IMVArray> page;
    if (result != CALLBACK_RESULT_SUCCEED || !own || FAILED(own->GetPage(0, kNamesPage, page.Put())) || !page) {
      FinishNames(false);
      return S_OK;
    }
    missing_names_.clear();
    for (DWORD i = 0; i < page->GetCount(); ++i) {
      ComPtr<IMVData> entry;
      if (page->GetAt(i, &entry) && entry && entry->Value(ListKey::kListId) != 0) {
        // The set takes a repeated id once; an empty page leaves it empty, and AskNames then ends
        // in success.
        missing_names_.insert(entry->Value(ListKey::kListId));
      }
    }
    AskNames();
    return S_OK;
  }

  // Asks for all ids still missing in one request. OnNames strikes out those that came and calls
  // this again, so 50 ids with 30 answered lead to a second request for 20.
  void AskNames() {
    if (missing_names_.empty()) {
      FinishNames(true);
      return;
    }
    ComPtr<ISkribListMgr> mgr = GetListMgr();
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    for (UINT64 id : missing_names_) ids->Append(id);
    if (!mgr || FAILED(mgr->QueryListInfo(ids.get(), ListAttr::kName, names_info_.get()))) FinishNames(false);
  }

  // Names that stop coming end the work as a failure, so that it does not ask for ever.
  HRESULT OnNames(LONG result, IMVData* data) {
    ComPtr<IMVArray> infos;
    if (result != CALLBACK_RESULT_SUCCEED || !data || !data->Get(ListKey::kListInfo, &infos) || !infos ||
        infos->GetCount() == 0) {
      FinishNames(false);
      return S_OK;
    }
    const std::size_t before = missing_names_.size();
    for (DWORD i = 0; i < infos->GetCount(); ++i) {
      ComPtr<IMVData> info;
      if (infos->GetAt(i, &info) && info) missing_names_.erase(info->Value(ListKey::kListId));
    }
    if (missing_names_.size() == before) {
      FinishNames(false);
      return S_OK;
    }
    AskNames();
    return S_OK;
  }

  void FinishNames(bool success) {
    // Emptied before the first waiter is called, as a callback may start the next run.
    missing_names_.clear();
    for (const ComPtr<IMVCallbackKey>& waiter : names_waiters_.Take(kNamesKey)) {
      if (waiter) waiter->OnCallback(success ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, kNamesKey, nullptr);
    }
  }

  std::map<UINT64, int> hot_;
  bool dirty_ = false;
  CHomeListEntryUpdater updater_{[this](IMVArray* lists) { return Sorted(lists); }};
  CCallbackKeyTable names_waiters_;
  std::set<UINT64> missing_names_;
  CCallbackSinkHolder<ReplySink<CSkribListLogicHelper>> names_page_{this};
  CCallbackSinkHolder<ReplySink<CSkribListLogicHelper>> names_info_{this};
  // Declared last, so it is destroyed before the members that the event methods use.
  Subscription events_ = Listen<ISkribListEvt>(this);
};

SKRIB_OBJECT_ENTRY(CSkribListLogicHelper);

}  // namespace

}  // namespace Lists
