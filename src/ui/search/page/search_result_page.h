/*
 * Declares one control that is at once the page the user acts on and the view its logics report
 * to. User actions arrive through the event sinks and the timer and end in StartSearch or
 * TurnPages; the logics answer through the ISearchResultView methods, which show panels, pager and
 * lines. Both directions share type_ and panel_index_, the kind being searched and the panel in
 * front. OnCreate has to succeed before the other methods find their children, and Destroy gives
 * up the logics, after which the methods that test logics_ do nothing.
 */
#pragma once
// The result page's class, shared by its two sources: the page (its searches and
// tabs) and its view (what the logics show, the pager, the slide and the lines).

#include <map>
#include <string>
#include <vector>

#include "core/api/core.h"
#include "core/api/log.h"
#include "discover/api/search_request.h"
#include "platform/lw/api/animation.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/search_box.h"
#include "platform/lw/api/tab_button.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/search/api/adv_search_ctrl.h"
#include "ui/search/api/search_logic.h"
#include "ui/search/api/search_result_page.h"
#include "ui/shell/api/page_ctrl.h"

struct ISkribSmartListNewMgr;

namespace lw::tab {
inline constexpr Key<BOOL> kPushed{kTabPushedKey};
}  // namespace lw::tab

class CMVSearchResultPageCtrl final
    : public lw::CLWControlImpl<ISkribSearchResultPageCtrl, CSkribPageIdentity, ILWAnimationSink>,
      public ISearchResultView {
  using Base = lw::CLWControlImpl<ISkribSearchResultPageCtrl, CSkribPageIdentity, ILWAnimationSink>;

 public:
  static constexpr CLSID kClsid = CLSID_SearchResultPageCtrl;

  CMVSearchResultPageCtrl() = default;
  ~CMVSearchResultPageCtrl() override;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override;
  HRESULT Destroy() override;
  HRESULT Show(int command) override;
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override;

  HRESULT ReSearch(BSTR text, INT type, IMVData* request) override;

  // ISearchResultView
  void ShowFullResult(BOOL same_panel) override;
  void ShowCurrentLoading() override;
  void UpdatePager() override;
  void ShowError(BOOL page_turn) override;
  void ShowStackPanel(DWORD panel_index) override;
  void ShowResultControlItem(DWORD count) override;
  void HideResultControlItem() override;
  void HideTurnPageControl() override;
  void HideErrorControl() override;
  INT GetCurSearchType() override { return type_; }
  void ShowRelatedSearch(IMVArray* related) override;
  void ShowQC(IMVArray* suggested) override;
  void ShowResultControlItem64(DWORD low, DWORD high) override;

  // ILWAnimationSink: the slide ended.
  HRESULT OnAnimationState(IUnknown* animation, DWORD state) override;

 private:
  // The page: searches and tabs.
  bool FindChildren();
  void ReadEntrance(IMVData* request);
  void SetEntrance(const SearchEntrance& pair);
  void CreateSearchBox();
  void SetFirstPrompt();
  void BuildTabs();
  void SelectTabOf(INT type);
  void SetAdvMode();
  std::u16string BoxText();
  void ShowNoResultText(const char16_t* key);
  void ForgetRelatedAndQc();
  void StartSearch();
  void OnBoxSearch(IMVData* choice);
  void OnTabState(DWORD id, ILWElement* sender, IMVData* record);
  void OnTimer(DWORD id);
  void OnFilterChanged(IMVData*);
  void OnRelatedClick(DWORD id, ILWElement* sender, IMVData*);
  void OnQcClick(IMVData*);

  // The view: panels, pager, lines.
  bool IsCurrentLoading();
  void ShowCount(const std::u16string& count);
  void UpdateBorder();
  void Relayout();
  void LayOutRelated();
  void Slide();
  void OnPageButton(DWORD id, ILWElement* sender, IMVData*);
  ComPtr<ILWStatic> MakeLink();

  // The current kind as an INT. OnCreate replaces an unknown value with an allowed kind, and later
  // changes come from OnTabState.
  INT type_ = 0;
  std::u16string search_key_;
  std::u16string source_;
  WORD entrance_ = 0;
  BOOL find_page_ = FALSE;
  // 0 or 1, an index into panels_ and loadings_. The other panel is always panel_index_ ^ 1.
  DWORD panel_index_ = 0;
  // False from the first tab switch until the pause ends or is cancelled; meanwhile the panels are
  // detached from the logics.
  bool tab_timer_idle_ = true;
  // 1 or -1 while OnPageButton is turning the page, 0 otherwise.
  INT step_ = 0;

  // Made together with the page, so OnCreate can use it at once.
  ComPtr<ISearchLogicMgr> logics_ = MakeSearchLogicMgr();
  ComPtr<ISkribAdvSearchCtrl> adv_;
  ComPtr<ILWSearchBox> box_;
  ComPtr<ISkribSmartListNewMgr> drop_;
  // Kept after they are shown, since the row of related searches is laid out again whenever its
  // size changes.
  ComPtr<IMVArray> related_, qc_;
  // Links by their position in the row. They are reused for later results and hidden, not removed,
  // when fewer are needed.
  std::map<DWORD, ComPtr<ILWStatic>> related_links_;
  // Stays hidden and serves to measure a text before a visible link takes it.
  ComPtr<ILWStatic> measure_link_;

  ComPtr<ILWFrame> frame_, pager_, search_frame_, result_line_, border_, anim_frame_, adv_panel_;
  ComPtr<ILWButton> prev_, next_;
  ComPtr<ILWStatic> page_number_, no_result_, result_info_, qc_text_;
  ComPtr<ILWScrollView> scroll_;
  ComPtr<ILWPanel> panels_[2];
  ComPtr<ILWFrame> loadings_[2];
  ComPtr<ILWPanel> tabs_panel_, top_stack_, related_panel_, related_list_, qc_panel_;
  std::vector<ComPtr<ILWTabButton>> tabs_;
  // The first moves the outgoing panel, the second the incoming one. Both are made at the first
  // slide.
  ComPtr<ILWMoveAnimation> slides_[2];

  // The timer and the sinks hold a pointer to the page. Being declared last, they are destroyed
  // first, while the other members still exist.
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  CControlEventSink<CMVSearchResultPageCtrl> events_{this};
  CControlEventSink<CMVSearchResultPageCtrl> tab_events_{this};
  // Separate from events_, so Destroy can cut off the links before anything else.
  CControlEventSink<CMVSearchResultPageCtrl> link_events_{this};
};
