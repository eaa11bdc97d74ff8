// The result page's one manager of search logics: one logic per kind, made the
// first time the page selects the kind and kept while the page lives, so that a
// kind keeps its cached pages and items across tab switches.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "ui/search/api/search_logic.h"

namespace {

// Forwards the page's calls to the logic of the selected kind. SetSearchType picks the kind and
// creates its logic on first use; nearly everything else goes through WithLogic or Get, which
// answer E_INVALIDARG while the selected kind has no logic. A new logic is also entered in
// without_panels_, which decides whether AttachStackPanels does the full panel setup or only a
// rebind. So the kind is selected first, the panels follow, and then searches and page turns can
// run.
class CSearchLogicMgr final : public com::Object<ISearchLogicMgr, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "E390215B-5BD9-432E-A075-2CC792A6D3AE"_guid;

  CSearchLogicMgr() : CSearchLogicMgr(nullptr) {}
  explicit CSearchLogicMgr(SearchLogicFactory make) : make_(std::move(make)) {}

  HRESULT PrevPage() override {
    return WithLogic([](CSearchLogicBase& logic) { logic.PrevPage(); });
  }
  HRESULT NextPage() override {
    return WithLogic([](CSearchLogicBase& logic) { logic.NextPage(); });
  }
  HRESULT FirstPage() override {
    return WithLogic([](CSearchLogicBase& logic) { logic.FirstPage(); });
  }
  HRESULT LastPage() override {
    return WithLogic([](CSearchLogicBase& logic) { logic.LastPage(); });
  }

  HRESULT Search(BSTR text, IMVData* request) override {
    // The length comes from the BSTR itself, so embedded null characters survive; a null text
    // becomes an empty string.
    std::u16string words = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
    return WithLogic([&](CSearchLogicBase& logic) { logic.Search(words, request); });
  }

  HRESULT GetTotalPageCount(DWORD* count) override {
    return Get(count, [](CSearchLogicBase& logic) { return logic.GetTotalPageCount(); });
  }
  HRESULT GoToPage(DWORD page) override {
    return WithLogic([page](CSearchLogicBase& logic) { logic.GoToPage(page); });
  }
  HRESULT TurnPages(INT count) override {
    return WithLogic([count](CSearchLogicBase& logic) { logic.TurnPages(count); });
  }

  HRESULT SetStackPanels(ILWPanel* first, ILWPanel* second) override {
    HRESULT hr = WithLogic([&](CSearchLogicBase& logic) { logic.SetStackPanels(first, second); });
    if (FAILED(hr)) return hr;
    // The panels have now been given, so the kind leaves the waiting list; otherwise the next
    // AttachStackPanels would set it up a second time and create its items again.
    auto waiting = std::find(without_panels_.begin(), without_panels_.end(), type_);
    if (waiting == without_panels_.end()) {
      SKLOG(3, kSearchLogTag, u"kind %d was not waiting for its panels", static_cast<int>(type_));
    } else {
      without_panels_.erase(waiting);
    }
    return S_OK;
  }

  HRESULT SetSearchType(INT type, ISearchResultView* view) override {
    SKLOG(3, kSearchLogTag, u"the search kind becomes %d", static_cast<int>(type));
    // The kind is selected even when no logic can be made for it. This call still returns S_OK,
    // and the calls that need a logic then fail.
    type_ = type;
    if (logics_.count(type)) return S_OK;
    CreateLogic(type);
    auto made = logics_.find(type);
    // The view is handed over only when the logic has just been created; a kind that already has
    // one returned above.
    if (made != logics_.end() && made->second) made->second->SetView(view);
    return S_OK;
  }

  HRESULT GetCurPage(DWORD* page) override {
    return Get(page, [](CSearchLogicBase& logic) { return logic.GetCurPage(); });
  }
  HRESULT IsLastPage(BOOL* last) override {
    return Get(last, [](CSearchLogicBase& logic) { return static_cast<BOOL>(logic.IsLastPage()); });
  }
  HRESULT IsFirstPage(BOOL* first) override {
    return Get(first, [](CSearchLogicBase& logic) { return static_cast<BOOL>(logic.IsFirstPage()); });
  }
  HRESULT GetTurnDirection(DWORD* direction) override {
    return Get(direction, [](CSearchLogicBase& logic) { return logic.GetTurnDirection(); });
  }

  // The first attachment of a kind runs the full setup, which lets the logic create its items.
  // Later ones only rebind, so items and cached pages are kept.
  HRESULT AttachStackPanels(INT type, ILWPanel* first, ILWPanel* second, DWORD panel_index) override {
    CSearchLogicBase* logic = Current();
    auto waiting = std::find(without_panels_.begin(), without_panels_.end(), type);
    if (waiting != without_panels_.end()) {
      without_panels_.erase(waiting);
      if (logic) {
        logic->SetStackPanels(first, second);
        // Set after SetStackPanels because the setup may reset the index, as the people search
        // does when it puts it back to 0.
        logic->SetCurPanelIndex(panel_index);
      }
    } else if (logic) {
      logic->RebindStackPanels(panel_index);
    }
    return S_OK;
  }

  HRESULT GetSearchType(INT* type) override {
    if (!type) return E_INVALIDARG;
    *type = type_;
    return S_OK;
  }

  HRESULT DetachStackPanels(ILWPanel*, ILWPanel*) override {
    return WithLogic([](CSearchLogicBase& logic) { logic.DetachStackPanels(); });
  }

  // The logics stay alive without a view. Their display calls then do nothing, so an answer that
  // arrives late has no view to reach.
  HRESULT ClearViews() override {
    for (auto& [type, logic] : logics_) {
      if (logic) logic->SetView(nullptr);
    }
    return S_OK;
  }

  HRESULT SetCurPanelIndex(DWORD panel_index) override {
    // Only the two real panels are accepted; the value for "not set" cannot be passed in this way.
    if (panel_index != 0 && panel_index != 1) return E_INVALIDARG;
    return WithLogic([panel_index](CSearchLogicBase& logic) { logic.SetCurPanelIndex(panel_index); });
  }

  HRESULT ResetView() override {
    return WithLogic([](CSearchLogicBase& logic) { logic.ResetView(); });
  }

 private:
  void CreateLogic(INT type) {
    if (logics_.count(type)) return;
    if (!IsValidSearchType(type)) {
      SKLOG(3, kSearchLogTag, u"no search logic for the wrong kind %d", static_cast<int>(type));
      return;
    }
    auto kind = static_cast<ESearchType>(type);
    // A factory given to the constructor takes the place of the registry entirely; there is no
    // fallback from one to the other.
    std::unique_ptr<CSearchLogicBase> logic = make_ ? make_(kind) : MakeRegisteredSearchLogic(kind);
    if (!logic) {
      SKLOG(3, kSearchLogTag, u"kind %d has no search logic", static_cast<int>(type));
      return;
    }
    // Both containers change together: a kind may wait for panels only if its logic exists.
    logics_[type] = std::move(logic);
    without_panels_.push_back(type);
  }

  CSearchLogicBase* Current() {
    auto found = logics_.find(type_);
    return found == logics_.end() ? nullptr : found->second.get();
  }

  // Runs the call on the selected logic. The call's own outcome is not reported: S_OK says only
  // that a logic was there.
  template <class Call>
  HRESULT WithLogic(Call&& call) {
    CSearchLogicBase* logic = Current();
    if (!logic) {
      SKLOG(3, kSearchLogTag, u"the search kind %d passed in is wrong", static_cast<int>(type_));
      return E_INVALIDARG;
    }
    call(*logic);
    return S_OK;
  }

  // The out value is written only on success; without a logic it keeps what the caller had in it.
  template <class T, class Read>
  HRESULT Get(T* out, Read&& read) {
    if (!out) return E_INVALIDARG;
    return WithLogic([&](CSearchLogicBase& logic) { *out = read(logic); });
  }

  SearchLogicFactory make_;
  std::map<INT, std::unique_ptr<CSearchLogicBase>> logics_;
  INT type_ = 0;
  // Kinds whose logic exists and has not had the page's panels yet, oldest first.
  std::vector<INT> without_panels_;
};

SKRIB_OBJECT_ENTRY(CSearchLogicMgr);

}  // namespace

ComPtr<ISearchLogicMgr> MakeSearchLogicMgr(SearchLogicFactory make) {
  return com::Make<CSearchLogicMgr>(std::move(make));
}
