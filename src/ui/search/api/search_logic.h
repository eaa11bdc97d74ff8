#pragma once
// The search result page shows one kind of search at a time. Behind each kind
// stands one search logic: it fetches a page, binds it into one of the page's two
// stack panels (one shows while the next page is bound into the other) and tells
// the page what to show through the page's view. The logic manager keeps one
// logic per kind, made the first time the page selects the kind, and passes the
// page's calls to the logic of the current kind. UI thread only.
//
//   ComPtr<ISearchLogicMgr> logics = MakeSearchLogicMgr();
//   logics->SetSearchType(static_cast<INT>(ESearchType::kPeople), view);
//   logics->SetStackPanels(first, second);
//   logics->Search(text, request);

#include <functional>
#include <memory>
#include <string>

#include "discover/api/search_request.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/panel.h"

/// What the result page offers its logics; a plain interface, the logics hold a
/// plain pointer to it and never own the page.
struct ISearchResultView {
  /// The current page's items are bound; `same_panel` TRUE when they went into the
  /// panel already showing, FALSE when the view must switch to the other one.
  virtual void ShowFullResult(BOOL same_panel) = 0;
  virtual void ShowCurrentLoading() = 0;
  virtual void UpdatePager() = 0;
  /// The search or the page fetch failed or found nothing; TRUE when a page turn
  /// failed, FALSE for the no-result text of the current kind.
  virtual void ShowError(BOOL page_turn) = 0;
  /// Shows the loading control of that panel.
  virtual void ShowStackPanel(DWORD panel_index) = 0;
  virtual void ShowResultControlItem(DWORD count) = 0;
  virtual void HideResultControlItem() = 0;
  virtual void HideTurnPageControl() = 0;
  virtual void HideErrorControl() = 0;
  /// The page's current kind (ESearchType as a number).
  virtual INT GetCurSearchType() = 0;
  /// Null hides the line.
  virtual void ShowRelatedSearch(IMVArray* related) = 0;
  /// The array holds the server's suggested words; null hides the line.
  virtual void ShowQC(IMVArray* suggested) = 0;
  virtual void ShowResultControlItem64(DWORD low, DWORD high) = 0;

 protected:
  ~ISearchResultView() = default;
};

/// The log tag of the result page and its logics.
inline constexpr char16_t kSearchLogTag[] = u"Skrib|Search";
/// A panel index before any panel was chosen.
inline constexpr DWORD kNoPanelIndex = 0xFFFFFFFF;
/// Results in one page, for every kind.
inline constexpr DWORD kSearchPageSize = 15;

/// What the four logics share: the page counter and its rules, the two stack
/// panels and the calls into the view. A kind's logic fetches, caches and binds.
class CSearchLogicBase {
 public:
  CSearchLogicBase() = default;
  CSearchLogicBase(const CSearchLogicBase&) = delete;
  CSearchLogicBase& operator=(const CSearchLogicBase&) = delete;
  virtual ~CSearchLogicBase();

  /// Starts a new search: page 1, no total, the caches emptied.
  virtual void Search(const std::u16string& text, IMVData* request) = 0;
  /// The page came back to this kind: the kept items go back into their panels.
  virtual void RebindStackPanels(DWORD panel_index) = 0;
  virtual void SetCurPanelIndex(DWORD panel_index) = 0;
  /// Empties the view before a new search.
  virtual void ResetView() = 0;
  /// Shows that page of the current search, from the cache or the server.
  virtual void LoadPage(DWORD page) = 0;
  virtual DWORD GetPageSize() { return kSearchPageSize; }
  /// The next request comes from a page change.
  virtual void MarkPageTurn() = 0;
  virtual void InitStackPanels(ILWPanel* first, ILWPanel* second) = 0;
  /// The item of `position` in that panel, hidden, at the end of its items.
  virtual void CreateItemCtrl(ILWPanel* panel, DWORD panel_index, DWORD position) = 0;
  /// Takes this logic's items of that panel out of it.
  virtual void UnbindStackPanel(ILWPanel* panel, DWORD panel_index) = 0;
  virtual DWORD GetCurPanelIndex() = 0;

  /// Null detaches the logic from its page: every view call is then a no-op.
  void SetView(ISearchResultView* view) { view_ = view; }
  ISearchResultView* View() const { return view_; }

  void SetCurPage(DWORD page) { cur_page_ = page; }
  void SetTotalCount(DWORD total) { total_ = total; }
  DWORD GetCurPage() const { return cur_page_; }
  DWORD GetTotalCount() const { return total_; }
  DWORD GetTurnDirection() const { return turn_direction_; }
  DWORD GetTotalPageCount();
  bool IsFirstPage();
  bool IsLastPage();
  /// The caller passes a page within 1 to the page count; the shown page is ignored.
  void GoToPage(DWORD page);
  /// Moves by `delta` pages, kept within the first and the last page.
  void TurnPages(INT delta);
  void PrevPage() { GoToPage(cur_page_ - 1); }
  void NextPage() { GoToPage(cur_page_ + 1); }
  void FirstPage() { GoToPage(1); }
  void LastPage() { GoToPage(GetTotalPageCount()); }

  /// The first hand-over of the page's panels; both are needed.
  void SetStackPanels(ILWPanel* first, ILWPanel* second);
  /// Takes the items out of both panels when the page leaves this kind.
  void DetachStackPanels();
  ILWPanel* Panel(DWORD index) const { return index == 0 ? first_.get() : index == 1 ? second_.get() : nullptr; }

 protected:
  // The view, when there is one.
  void ShowError(BOOL page_turn);
  void ShowFullResult(BOOL same_panel);
  void ShowResultControlItem(DWORD count);
  void ShowResultControlItem64(UINT64 count);
  void HideResultControlItem();
  void HideTurnPageControl();
  void HideErrorControl();
  void ShowStackPanel(DWORD panel_index);
  void ShowRelatedSearch(IMVArray* related);
  void ShowQC(IMVArray* suggested);
  /// 0 without a view, so that a detached logic drops its replies.
  INT GetViewSearchType();

  /// Puts the items of a panel's slots back into `panel`, hidden and named by their position.
  template <class Slots>
  static void AttachSlotItems(ILWPanel* panel, Slots& held) {
    panel->BeginUpdate();
    DWORD position = 0;
    for (auto& slot : held) {
      CMVStringW name;
      name.Format(u"%lu", position++);
      slot.item->SetName(name);
      slot.item->SetHidden(TRUE);
      panel->AddChild(QueryAs<ILWElement>(slot.item.get()).get());
    }
    panel->EndUpdate();
  }

 private:
  ISearchResultView* view_ = nullptr;
  DWORD cur_page_ = 0;
  DWORD total_ = 0;
  DWORD turn_direction_ = 1;
  ComPtr<ILWPanel> first_;
  ComPtr<ILWPanel> second_;
};

/// Makes the logic of one kind; null when the kind has none.
using SearchLogicFactory = std::function<std::unique_ptr<CSearchLogicBase>(ESearchType)>;

/// Each kind's logic puts its maker here from its own source file:
///   const SearchLogicRegistrar kPeople(ESearchType::kPeople,
///       []() -> std::unique_ptr<CSearchLogicBase> { return std::make_unique<CSearchPeopleLogic>(); });
struct SearchLogicRegistrar {
  SearchLogicRegistrar(ESearchType type, std::unique_ptr<CSearchLogicBase> (*make)());
};
/// The logic registered for `type`; null when none is.
std::unique_ptr<CSearchLogicBase> MakeRegisteredSearchLogic(ESearchType type);

struct ISearchLogicMgr : IUnknown {
  using Parent = IUnknown;
  static constexpr GUID kIid = "EABD03C5-9C7F-41CD-BA4A-22B1AC318921"_guid;

  // Calls on the logic of the current kind give E_INVALIDARG when the kind has
  // none (and for a null out pointer), S_OK otherwise.
  virtual HRESULT PrevPage() = 0;
  virtual HRESULT NextPage() = 0;
  virtual HRESULT FirstPage() = 0;
  virtual HRESULT LastPage() = 0;
  virtual HRESULT Search(BSTR text, IMVData* request) = 0;
  virtual HRESULT GetTotalPageCount(DWORD* count) = 0;
  virtual HRESULT GoToPage(DWORD page) = 0;
  virtual HRESULT TurnPages(INT count) = 0;
  /// The first hand-over of the page's panels to the current kind's logic.
  virtual HRESULT SetStackPanels(ILWPanel* first, ILWPanel* second) = 0;
  /// Makes `type` current, making its logic (with `view`) the first time.
  virtual HRESULT SetSearchType(INT type, ISearchResultView* view) = 0;
  virtual HRESULT GetCurPage(DWORD* page) = 0;
  virtual HRESULT IsLastPage(BOOL* last) = 0;
  virtual HRESULT IsFirstPage(BOOL* first) = 0;
  virtual HRESULT GetTurnDirection(DWORD* direction) = 0;
  /// After a tab switch: the current kind's logic gets the panels (the first time)
  /// or puts its kept items back into them.
  virtual HRESULT AttachStackPanels(INT type, ILWPanel* first, ILWPanel* second, DWORD panel_index) = 0;
  virtual HRESULT GetSearchType(INT* type) = 0;
  virtual HRESULT DetachStackPanels(ILWPanel* first, ILWPanel* second) = 0;
  /// Every logic loses its view, so that late replies reach no page.
  virtual HRESULT ClearViews() = 0;
  /// 0 or 1; E_INVALIDARG for another index.
  virtual HRESULT SetCurPanelIndex(DWORD panel_index) = 0;
  virtual HRESULT ResetView() = 0;

 protected:
  ~ISearchLogicMgr() = default;
};

/// The page's own manager, making each kind's logic with `make` (the registered
/// logics when none is given).
ComPtr<ISearchLogicMgr> MakeSearchLogicMgr(SearchLogicFactory make = nullptr);
