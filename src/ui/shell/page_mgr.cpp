/*
 * Creates, keeps, shows and closes the pages of the tab, one for each pair of type and key.
 * AddPage makes a hidden page through CreatePage and puts it in the map, and ShowPage brings one
 * forward, hides the rest and records it as current. Entries leave the map when a page reports its
 * destruction to OnPageDestroyed, not when DestroyPage is called. That path relies on the type and
 * key that CreatePage wrote into the page. Apart from this, the manager reports the first scroll
 * after the tab is selected.
 */
#include "ui/shell/api/page_mgr.h"

#include <map>

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/service.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/notify/api/memory_trace.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "net/api/report_events.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/element.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/relays.h"
#include "platform/services/contact.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/shell/api/page_ctrl.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/page_update.h"
#include "ui/shell/api/shell_evt.h"
#include "ui/shell/page_titles.h"

namespace {

constexpr int kShow = 5;
constexpr int kHide = 0;
constexpr char16_t kTabScrollReport[] = u"E7A5F1B8-1488-4f83-8116-02B4F2566328";

// Types may share an id: ESKPAGE_IDOL and ESKPAGE_FANS do, and so do ESKPAGE_GUEST and
// ESKPAGE_MYPAGE. Such pages are told apart by the type that CreatePage sets on them after
// OnCreate.
struct PageClass {
  ESKPAGE_TYPE type;
  GUID id;
  const char16_t* title;  // a bundle id, or null when the title comes from the record or the key
};

// The page class of every type, by the id the host core makes it with.
constexpr PageClass kPageClasses[] = {
    {ESKPAGE_HOME, "03EB4A0B-9BF6-4FD8-9789-0014FBF5D431"_guid, u"SKBaner_MainBtnTips"},
    {ESKPAGE_ATME, "9DABBBA8-44BE-49D9-A38A-A1B61D919C02"_guid, u"SKBaner_AtBtnTips"},
    {ESKPAGE_GUEST, "939E31E4-F395-482E-91A6-546AAD3C1BA2"_guid, nullptr},
    {ESKPAGE_MSGHALL_AREA, "175D2A99-1EE5-4A00-BA52-01073155E831"_guid, nullptr},
    {ESKPAGE_TOTALAGGREGATE, "7837F015-99A8-49FD-B44F-D4C79BAB9D9D"_guid, u"Skrib_TotalAggregate_BannerTitle"},
    {ESKPAGE_TOPICMSG, "AD0BC529-8F48-4992-892E-A5379D9E6948"_guid, nullptr},
    {ESKPAGE_MSGHALL_FRAME, ISkribBroadcastHallPage::kIid, u"Skrib_Baner_Title_Square"},
    {ESKPAGE_MSGHALL_SAMECITY, "175D2A99-1EE5-4A00-BA52-01073155E831"_guid, u"Skrib_CityBroadcast"},
    {ESKPAGE_HOTTOPIC, "1A96939C-B347-43C1-A0E5-9F7E433FAF42"_guid, u"Skrib_HotTopicListPage_Title"},
    {ESKPAGE_MSGHALL_HOTMSG, "1A747D91-0729-4F95-B905-2DF42BF8F335"_guid, u"Skrib_BroadcastHall_HotMsg"},
    {ESKPAGE_PRIVATEMSG, "76EA0D65-8F50-4F38-BC0F-2671602CF0FD"_guid, u"Skrib_PrivateMsgPage_Title"},
    {ESKPAGE_FAVORMSG, "9DAFE1C0-8BBA-4DC2-914A-D2B3D0243DD9"_guid, u"Skrib_FavorPage_Title"},
    {ESKPAGE_IDOL, "256D653B-17C7-4D52-B9A5-B49F4A2C2A53"_guid, nullptr},
    {ESKPAGE_FANS, "256D653B-17C7-4D52-B9A5-B49F4A2C2A53"_guid, nullptr},
    {ESKPAGE_MYBLOCK, "68B26D13-6297-43AA-8278-A584CC769830"_guid, u"Skrib_Baner_Title_BlockList"},
    {ESKPAGE_MYTOPIC, "917CD91C-9ED5-42B3-846B-6FC14487784E"_guid, u"Skrib_Baner_Title_MyTopicList"},
    {ESKPAGE_RESULT_SEARCH, "6FB9FE02-61D7-4EFD-8899-092A8153DBBE"_guid, u"Skrib_Search_Title"},
    {ESKPAGE_SEARCH, "EDC2940F-6977-4E59-B0F6-66938C2385FC"_guid, u"Skrib_Search_Title"},
    {ESKPAGE_LISTARRAY, "09B8C372-A1FF-4EF2-9646-F7D164E0B8E4"_guid, nullptr},
    {ESKPAGE_LISTINFO, "A465E580-7A7E-4683-A87F-508F15279888"_guid, nullptr},
    {ESKPAGE_HOTEVENT, "919996B9-93B6-4FA9-A05E-7E6E24EAD3EF"_guid, u"Skrib_Baner_Title_HotEvents"},
    {ESKPAGE_SQUARE, "FDCF2398-510D-40E2-BA7B-3F1C13786783"_guid, u"Skrib_Baner_Title_Square"},
    {ESKPAGE_INTEREST_PERSON, "76E6860A-3131-4FA3-858A-116DD2037369"_guid, u"Skrib_Baner_Title_Square"},
    {ESKPAGE_MYPAGE, "939E31E4-F395-482E-91A6-546AAD3C1BA2"_guid, nullptr},
};
// Takes the place of the table's id for ESKPAGE_SQUARE while the setting bSquare is on; the title
// still comes from the table.
constexpr GUID kWebSquarePage = "3E25894D-B057-49C7-B290-A67B24F1BA01"_guid;

// Null for a type that has no row, which makes CreatePage return null and AddPage return E_FAIL. A
// new page type therefore needs a row here.
const PageClass* ClassOf(ESKPAGE_TYPE type) {
  for (const PageClass& c : kPageClasses)
    if (c.type == type) return &c;
  return nullptr;
}

// Keys are 64 bits wide and may hold other ids than account numbers, so a key with any of its
// upper 32 bits set is not taken for the user's own.
bool IsOwnUin(UINT64 key) { return key == Util::Contact::GetSelfUin() && (key >> 32) == 0; }

}  // namespace

class CMVSkribPageMgr final : public Service<ISkribPageMgr, ISkribMainTabEvt> {
 public:
  static constexpr CLSID kClsid = "6A181D62-5D29-410D-A2D9-A41F19E3E980"_guid;

  CMVSkribPageMgr() {
    destroyed_ = lw::MakeDestroyRelay([this](ILWElement* page) { return OnPageDestroyed(page); });
  }

  HRESULT OnInit() override {
    tab_visit_ = false;
    tab_ = Listen<ISkribMainTabEvt>(this);
    return S_OK;
  }
  HRESULT OnExit() override {
    tab_.End();
    return S_OK;
  }

  HRESULT AddPage(ESKPAGE_TYPE type, UINT64 key, ILWElement* parent, IMVData* init) override {
    const SkribPageKey id{type, key};
    // Adding a page that exists succeeds without touching it: the new parent and init are ignored.
    // New data for an existing page goes through UpdatePage.
    if (pages_.count(id)) return S_OK;
    ComPtr<ILWElement> page = CreatePage(type, key, parent, init);
    if (!page) return E_FAIL;
    // A new page waits behind the current one until it is shown.
    if (auto frame = QueryAs<ILWFrame>(page.get())) frame->Show(kHide);
    pages_[id] = page;
    page->AddDestroyListener(destroyed_.get());
    return S_OK;
  }

  HRESULT DestroyPage(ESKPAGE_TYPE type, UINT64 key) override {
    // The home and at-me pages are kept for the manager's whole life; a request to close one
    // succeeds and does nothing.
    if (type == ESKPAGE_HOME || type == ESKPAGE_ATME) return S_OK;
    auto found = pages_.find({type, key});
    if (found == pages_.end()) return E_FAIL;
    ComPtr<ILWElement> page = found->second;  // the map's entry goes while it closes
    if (type == ESKPAGE_GUEST) {
      CMemoryUsageTrace trace(u"GuestPage Destory");
      page->Close();
    } else {
      page->Close();
    }
    return S_OK;
  }

  HRESULT ShowPage(ESKPAGE_TYPE type, UINT64 key) override {
    const SkribPageKey id{type, key};
    auto found = pages_.find(id);
    if (found == pages_.end()) return E_FAIL;
    // The reference keeps the page alive even if showing it leads to its removal from the map.
    ComPtr<ILWElement> shown = found->second;
    if (auto frame = QueryAs<ILWFrame>(shown.get())) frame->Show(kShow);
    // Runs over a copy, because hiding a page may lead to calls that add or remove entries, which
    // could invalidate an iterator into the map.
    for (const auto& [other, page] : Snapshot()) {
      if (other == id) continue;
      if (auto frame = QueryAs<ILWFrame>(page.get())) frame->Show(kHide);
    }
    current_ = id;
    // Only the report uses the replaced type. For ESKPAGE_GUEST with the user's own number the
    // report says ESKPAGE_MYPAGE, while current_ keeps ESKPAGE_GUEST, the key under which the page
    // is stored.
    const ESKPAGE_TYPE visited = IsOwnUin(key) ? ESKPAGE_MYPAGE : type;
    FireNamed(u"ReportInfo", &ISkribPageReportEvt::ReportInfo, visited);
    return S_OK;
  }

  HRESULT GetPage(ESKPAGE_TYPE type, UINT64 key, IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto found = pages_.find({type, key});
    if (found == pages_.end()) return E_FAIL;
    *out = ComPtr<IUnknown>(QueryAs<IUnknown>(found->second.get())).Detach();
    return S_OK;
  }

  HRESULT GetCurPageKey(SkribPageKey* out) override {
    if (!out) return E_INVALIDARG;
    *out = current_;
    return S_OK;
  }
  // Fails while no page is stored under current_: before the home page is added, or after the
  // shown page was destroyed and no other was shown.
  HRESULT GetCurPage(IUnknown** out) override { return GetPage(current_.type, current_.key, out); }

  // Each page type that takes new data brings its steps (ui/shell/api/page_update.h); the others keep theirs.
  HRESULT UpdatePage(ESKPAGE_TYPE type, UINT64 key, IMVData* init, BOOL add, BOOL current) override {
    auto found = pages_.find({type, key});
    if (found == pages_.end()) return E_FAIL;
    ComPtr<ILWElement> page = found->second;
    const PageUpdate update{init, add};
    // The steps for every update run first; those for a page that is not in front follow only when
    // the caller passes current as false. The local reference holds the page through both rounds.
    ui::RunPageUpdateSteps(type, PageUpdateWhen::kAlways, page.get(), update);
    if (current) return S_OK;
    ui::RunPageUpdateSteps(type, PageUpdateWhen::kNotCurrent, page.get(), update);
    return S_OK;
  }

  // ISkribMainTabEvt
  HRESULT OnSkribTabSelected(BOOL selected) override {
    if (selected) tab_visit_ = true;
    return S_OK;
  }
  HRESULT OnScrollHappen() override {
    // One report for each selection of the tab: the first scroll clears the flag and later ones
    // return here. Deselecting the tab does not clear it.
    if (!tab_visit_) return S_OK;
    tab_visit_ = false;
    FireReport(kTabScrollReport);
    return S_OK;
  }

 private:
  ~CMVSkribPageMgr() override {
    // Each close leaves the map through OnPageDestroyed; a page that does not report back is dropped here.
    while (!pages_.empty()) {
      auto first = pages_.begin();
      const SkribPageKey id = first->first;
      ComPtr<ILWElement> page = first->second;
      // With the listener removed and the entry erased first, Close does not lead back into
      // OnPageDestroyed, and the loop ends because each round takes one entry out.
      page->RemoveDestroyListener(destroyed_.get());
      pages_.erase(id);
      page->Close();
    }
    // The relay's callback captures this object, so it is cut off before the object goes, in case
    // something still holds the relay.
    lw::ResetRelay(destroyed_.get());
  }

  std::vector<std::pair<SkribPageKey, ComPtr<ILWElement>>> Snapshot() const { return {pages_.begin(), pages_.end()}; }

  ComPtr<ILWElement> CreatePage(ESKPAGE_TYPE type, UINT64 key, ILWElement* parent, IMVData* init) {
    const PageClass* kind = ClassOf(type);
    if (!kind) return nullptr;
    GUID id = kind->id;
    ComPtr<ILWElement> holder;  // the hall page that holds an area page
    // An area page ignores the caller's parent and goes into the current page, so the hall has to
    // be shown before the area page is added. When the current page is not a hall, the parent
    // becomes null.
    if (type == ESKPAGE_MSGHALL_AREA) {
      ComPtr<IUnknown> hall;
      if (FAILED(GetCurPage(hall.Put())) || !hall) return nullptr;
      holder = QueryAs<ILWElement>(hall.get());
      ComPtr<IUnknown> as_hall;
      if (FAILED(hall->QueryInterface(ISkribBroadcastHallPage::kIid, as_hall.PutVoid()))) holder.Reset();
      parent = holder.get();
    }
    if (type == ESKPAGE_SQUARE && SKCommon::API::GetSettingBool(u"bSquare", FALSE)) id = kWebSquarePage;

    ComPtr<ILWElement> page;
    auto make = [&] {
      ComPtr<IUnknown> object;
      // The same id serves as class and as interface, so each page class must answer to its own
      // class id.
      if (!CreateObjectByIid(id, id, object.PutVoid()) || !object) return;
      ComPtr<ILWElement> element = QueryAs<ILWElement>(object.get());
      // A page whose OnCreate fails is never assigned; the local references release it and
      // CreatePage returns null.
      if (element && SUCCEEDED(element->OnCreate(parent, init))) page = element;
    };
    if (type == ESKPAGE_GUEST || type == ESKPAGE_MYPAGE) {
      CMemoryUsageTrace trace(u"GuestPage Create");
      make();
    } else {
      make();
    }
    if (!page) return nullptr;

    CMVStringW title = kind->title ? LoadPluginString(kind->title) : shell::PageTitle(type, key, init);
    // OnPageDestroyed reads the type and key back to find the map entry, so they must equal the
    // pair that AddPage stores the page under.
    if (auto ctrl = QueryAs<ISkribPageCtrl>(page.get())) {
      ctrl->SetPageType(type);
      ctrl->SetPageKey(key);
      ctrl->SetPageTitle(title.c_str());
    }
    return page;
  }

  // A page without ISkribPageCtrl cannot be matched to an entry and is left in the map.
  HRESULT OnPageDestroyed(ILWElement* page) {
    auto ctrl = QueryAs<ISkribPageCtrl>(page);
    if (!ctrl) return S_OK;
    SkribPageKey id;
    ctrl->GetPageType(&id.type);
    ctrl->GetPageKey(&id.key);
    pages_.erase(id);
    return S_OK;
  }

  // Starts at the home page with key 0, before that page exists, and is changed by ShowPage alone.
  SkribPageKey current_{ESKPAGE_HOME, 0};
  std::map<SkribPageKey, ComPtr<ILWElement>> pages_;
  bool tab_visit_ = false;
  ComPtr<ILWDestroyListener> destroyed_;
  Subscription tab_;
};

SKRIB_OBJECT_ENTRY(CMVSkribPageMgr);
