// The window under the same-city head: the area shown, the common and hot areas as
// buttons, the last areas picked as links, a search box for places and the way to
// the picker. A choice is told to the window's listeners and hides it.

#include <vector>

#include "core/api/environment.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "discover/api/location.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/search_box.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/hall/api/geography_pages.h"
#include "ui/hall/api/geography_select_wnd.h"
#include "ui/search/api/search_box_logic.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\GeographyCtrl.xml|GeographyRichInfoWnd";
constexpr char16_t kSelectLayout[] = u"\\Skrib\\GeographyCtrl.xml|SelectFromListPanel";
constexpr char16_t kButtonStyle[] = u"com.mirevo.skrib:HotAreaBtn";
constexpr char16_t kSelectedStyle[] = u"com.mirevo.skrib:HotAreaBtnSelected";
constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:SingleMsgGeoLink";
constexpr char16_t kUpReport[] = u"8A27F414-7FFA-44F4-B1A6-016FD9E87362";
constexpr char16_t kHotReport[] = u"B3B7A43F-36DF-41FC-9A27-718167DBFF9A";
constexpr char16_t kCommonReport[] = u"E8F56AE1-77BD-46F6-B16B-48A914CBB067";
constexpr char16_t kHistoryReport[] = u"7D7690C6-B9D2-4FDA-B7B9-8278F57C007A";
constexpr char16_t kPickerReport[] = u"CBD4DE69-FBCA-4947-B46E-DDB63F7AD4EB";
constexpr LONG kButtonWidth = 84, kButtonHeight = 20;  // room for the longer names of English places
// Left margin of a history link; BuildHistoryLinks also counts it when it tests whether the link
// still fits.
constexpr LONG kLinkGap = 10;
// How far the left background reaches past the caption panel; ShowAreaCaption takes the same
// amount off the right one.
constexpr LONG kCaptionExtra = 25;
constexpr COLORREF kHotColor = 0xFFFF7A00;
constexpr DWORD kHistoryLinks = 3;
constexpr LONG kVkEscapeKey = 27;

// An area reduced to its three names, so that two records can be compared by value. A null record
// gives three empty names, which equal a newly made Names.
struct Names {
  std::u16string country, province, city;
  static Names Of(IMVData* r) {
    Names n;
    if (r) {
      r->Get(AreaKey::kCountry, &n.country);
      r->Get(AreaKey::kProvince, &n.province);
      r->Get(AreaKey::kCity, &n.city);
    }
    return n;
  }
  bool operator==(const Names&) const = default;
};

// Gives an empty string when the lookup fails or brings no name, so callers can set the result as
// text without a check.
std::u16string DisplayName(IMVData* area) {
  CMVBSTR name;
  if (FAILED(SKLocation::API::GetAreaDisplayName(area, &name)) || !name) return {};
  return std::u16string(name);
}

// Fetches the preset list anew on each call and compares entry by entry. A failed fetch counts as
// not hot, so the click is then reported as one on a common area.
bool IsHotArea(IMVData* area) {
  ComPtr<IMVArray> hot;
  if (FAILED(SKLocation::API::GetPresetAreas(FALSE, hot.Put())) || !hot) return false;
  for (DWORD i = 0; i < hot->GetCount(); ++i) {
    ComPtr<IMVData> h;
    if (hot->GetAt(i, &h) && SKLocation::API::IsSameArea(h.get(), area)) return true;
  }
  return false;
}

}  // namespace

class CGeographyRichInfoWnd final : public lw::Wrapper<IGeographyRichInfoWnd, ILWWindow, lw::FwdFrameListener,
                                                       lw::FwdListenerHost, lw::FwdEventHandler, lw::FwdControlEvents,
                                                       lw::FwdWindowSideA, lw::FwdWindowSideB, lw::FwdDropTarget> {
 public:
  static constexpr CLSID kClsid = CLSID_GeographyRichInfoWnd;

  // The handler is set here, before BuildSearchBox passes the sink to search_, so a result cannot
  // arrive without one.
  CGeographyRichInfoWnd() : Wrapper(lw::kInnerFromLayout) {
    result_->SetHandler(&CGeographyRichInfoWnd::OnSearchResultChosen);
  }
  // Both sinks were made with a pointer to this object, so they are let go while the members their
  // handlers use still exist.
  ~CGeographyRichInfoWnd() override {
    events_.DisconnectAll();
    result_.Reset();
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // Each of these children is required. The methods below use presets_, info_ and history_
    // without a null check, and that holds because creation fails here when one is absent.
    if (!lw::FindChildAs(self, u"CurAreaPanel", &caption_panel_) || !lw::FindChildAs(self, u"RichInfoPanel", &info_) ||
        !lw::FindChildAs(self, u"CommonAndHotAreaPanel", &presets_) ||
        !lw::FindChildAs(self, u"HistroyAreaPanel", &history_) || !lw::FindChildAs(self, u"CurAreaSta", &caption_) ||
        !lw::FindChildAs(self, u"RichInfoUpBtn", &up_) ||
        !lw::FindChildAs(self, u"HistroyAreaTitleSta", &history_title_) ||
        !lw::FindChildAs(self, u"LeftBackGroundFrame", &left_) ||
        !lw::FindChildAs(self, u"RightBackGroundFrame", &right_))
      return E_FAIL;
    // Has to come before the caption and the preset buttons are built, since both read shown_ to
    // decide what to show and which button to mark.
    if (init) shown_ = Names::Of(init);
    ShowAreaCaption();
    BuildPresetPanel();
    BuildSearchBox();
    BuildSelectFromListPanel();
    events_.Connect(up_.get(), ControlEvent::kClick, &CGeographyRichInfoWnd::OnUpClick);
    events_.Connect(caption_.get(), ControlEvent::kClick, &CGeographyRichInfoWnd::OnUpClick);
    return S_OK;
  }

  // Escape, wherever the focus is inside the window, hides it.
  HRESULT OnEvent(ILWElement* sender, LWEvent* e, BOOL* handled, LRESULT* result) override {
    if (e && handled && e->id == FrameEvent::kKeyDown && e->x == kVkEscapeKey) {
      Hide();
      *handled = TRUE;
      return S_OK;
    }
    return Wrapper::OnEvent(sender, e, handled, result);
  }

  // Handlers are disconnected first, so none runs while the controls go. selected_ points at a
  // control owned by buttons_ and must be cleared along with it.
  HRESULT Destroy() override {
    events_.DisconnectAll();
    for (auto& b : buttons_) QueryAs<ILWElement>(b.control.get())->Destroy();
    for (auto& l : links_) QueryAs<ILWElement>(l.control.get())->Destroy();
    buttons_.clear();
    links_.clear();
    selected_ = nullptr;
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // Changes only what is displayed and raises no event, so a listener may call it in answer to a
  // choice. A null area or the names already shown leave everything as it is.
  HRESULT SetShownArea(IMVData* area) override {
    if (!area) return S_OK;
    const Names n = Names::Of(area);
    if (n == shown_) return S_OK;
    shown_ = n;
    ShowAreaCaption();
    MarkSelectedAreaButton();
    return S_OK;
  }

  // The native window is created on the first show and only moved on later ones. Hiding ignores
  // the coordinates and closes the search results before the window itself.
  HRESULT ShowAt(BOOL show, LONG x, LONG y) override {
    if (!inner()) return E_FAIL;
    if (!show) {
      search_.HideResultContainer();
      return inner()->ShowWindow(kShowHide);
    }
    // box_ is null when BuildSearchBox failed; the window then works without a search.
    if (box_) box_->SetText(u"");
    // The links are rebuilt before the layout and the measuring below, so that the size read there
    // includes them.
    BuildHistoryLinks();
    // As high as what it holds: the preset areas wrap into the rows they need.
    inner()->SetAutoHeight(TRUE);
    inner()->UpdateLayout();
    SIZE size{};
    inner()->GetSize(&size);
    UINT_PTR native = 0;
    inner()->GetHWND(&native);
    // A rectangle of edges, not of sizes: at x 100, y 50 a window of 300 by 200 gives 100, 50,
    // 400, 250.
    const RECT place{x, y, x + size.cx, y + size.cy};
    if (native) {
      inner()->MoveWindow(place);
    } else if (FAILED(inner()->Create(nullptr, place, 0))) {
      return E_FAIL;
    }
    if (auto popup = QueryAs<ILWPopupWindow>(inner())) popup->SetAutoHide(FALSE);
    return inner()->ShowWindow(kShowNormal);
  }

 private:
  // Ties a control to the area it stands for. A click brings only the sender, and the handlers
  // find the area by looking for that control.
  struct Choice {
    ComPtr<ILWControl> control;
    ComPtr<IMVData> area;
  };

  // Builds a fresh record from shown_ on each call, because AreaCaption takes a record and only
  // the names are kept here.
  ComPtr<IMVData> ShownRecord() const {
    ComPtr<IMVData> r = Util::Data::CreateMVData();
    r->Set(AreaKey::kCountry, shown_.country);
    r->Set(AreaKey::kProvince, shown_.province);
    r->Set(AreaKey::kCity, shown_.city);
    return r;
  }

  // The text is set and the panel laid out before it is measured, otherwise the old caption's
  // width would be used. The two backgrounds then share the window's width: with a panel of 120 in
  // a window of 400, the left gets 145 and the right 255. Their heights are kept.
  void ShowAreaCaption() {
    if (!caption_panel_ || !caption_ || !left_ || !right_) return;
    caption_->SetText(SKLocation::API::AreaCaption(ShownRecord().get()));
    caption_panel_->UpdateLayout();
    SIZE panel{}, window{}, l{}, r{};
    caption_panel_->GetSize(&panel);
    inner()->GetSize(&window);
    left_->GetSize(&l);
    right_->GetSize(&r);
    left_->SetSize(panel.cx + kCaptionExtra, l.cy);
    right_->SetSize(window.cx - panel.cx - kCaptionExtra, r.cy);
  }

  void BuildPresetPanel() {
    presets_->BeginUpdate();
    BuildAreaButtons(TRUE);
    BuildAreaButtons(FALSE);
    presets_->EndUpdate();
  }
  // An entry without a record, or a button that cannot be created or added, is skipped, so
  // buttons_ holds only buttons that are in the panel.
  void BuildAreaButtons(BOOL common) {
    ComPtr<IMVArray> areas;
    if (FAILED(SKLocation::API::GetPresetAreas(common, areas.Put())) || !areas) return;
    for (DWORD i = 0; i < areas->GetCount(); ++i) {
      ComPtr<IMVData> area;
      if (!areas->GetAt(i, &area) || !area) continue;
      auto button = Util::LW::Create<ILWButton>();
      if (!button || FAILED(presets_->AddChild(QueryAs<ILWElement>(button.get()).get()))) continue;
      button->SetText(DisplayName(area.get()));
      button->SetMargin(RECT{1, 1, 0, 0});
      button->SetSize(kButtonWidth, kButtonHeight);
      const bool chosen = Names::Of(area.get()) == shown_;
      button->SetClass(chosen ? kSelectedStyle : kButtonStyle);
      // Only the hot areas get their own text colour, set for each of the three looks so that it
      // stays the same under the mouse and when pressed.
      if (!common)
        for (DWORD look : {kLookNormal, kLookHover, kLookPressed}) button->SetTextColor(look, kHotColor);
      events_.ConnectEx(button.get(), ControlEvent::kClick, &CGeographyRichInfoWnd::OnAreaButtonClick);
      buttons_.push_back({ComPtr<ILWControl>(button.get()), area});
      if (chosen) selected_ = button.get();
    }
  }
  // Takes the mark off the old button first, then marks the first one whose names equal shown_.
  // When the area is not among the presets, no button is marked and selected_ stays null.
  void MarkSelectedAreaButton() {
    if (selected_) selected_->SetClass(kButtonStyle);
    selected_ = nullptr;
    for (auto& b : buttons_) {
      if (Names::Of(b.area.get()) == shown_) {
        b.control->SetClass(kSelectedStyle);
        selected_ = b.control.get();
        break;
      }
    }
  }

  // Runs on every show, so the links of the last time are destroyed first, even if no new ones
  // follow. With fewer than two entries there is nothing before the newest one, and the panel
  // stays without links.
  void BuildHistoryLinks() {
    for (auto& l : links_) QueryAs<ILWElement>(l.control.get())->Destroy();
    links_.clear();
    ComPtr<IMVArray> history;
    if (FAILED(SKLocation::API::LoadAreaHistory(history.Put())) || !history || history->GetCount() < 2) return;
    history_->BeginUpdate();
    SIZE room{}, title{};
    history_->GetSize(&room);
    history_title_->GetSize(&title);
    LONG used = 0;
    const DWORD length = history->GetCount();
    // The newest entry is the area shown; the ones before it follow, newest first.
    for (DWORD i = 1; i <= kHistoryLinks && i < length; ++i) {
      ComPtr<IMVData> entry;
      // Counts back from the end, skipping the last entry: of five entries, i = 1, 2, 3 reads
      // positions 3, 2, 1; of two, only position 0.
      if (!history->GetAt(length - 1 - i, &entry) || !entry) continue;
      auto link = Util::LW::Create<ILWStatic>();
      if (!link || FAILED(history_->AddChild(QueryAs<ILWElement>(link.get()).get()))) continue;
      link->SetText(DisplayName(entry.get()));
      link->SetTextFlags(kTextSingleLine | kTextNoPrefix);
      link->SetMargin(RECT{kLinkGap, 0, 0, 0});
      link->SetCursor(u"hand");
      link->SetClass(kLinkStyle);
      SIZE size{};
      // Read after the text, margin and class are set, so that the width is that of the finished
      // link.
      link->GetSize(&size);
      // With a room of 300 and a title of 60, 240 is left. Three links of 70 take 80 each and just
      // fit; at 71 each the third reaches 243 and is dropped.
      used += size.cx + kLinkGap;
      if (used > room.cx - title.cx) {
        // The link had to be in the panel to be measured, so it is taken out again. Leaving by
        // break, not return, still reaches EndUpdate, and no older entry is tried even if it is
        // shorter.
        QueryAs<ILWElement>(link.get())->Destroy();
        break;
      }
      events_.ConnectEx(link.get(), ControlEvent::kClick, &CGeographyRichInfoWnd::OnHistoryLinkClick);
      links_.push_back({ComPtr<ILWControl>(link.get()), entry});
    }
    history_->EndUpdate();
  }

  // A failure here does not fail the window: box_ is emptied and the rest is built without it. A
  // result picked from the search comes back through result_ to OnSearchResultChosen.
  void BuildSearchBox() {
    box_ = Util::LW::Create<ILWSearchBox>();
    if (!box_ || FAILED(box_->OnCreate(info_.get(), nullptr))) {
      box_.Reset();
      return;
    }
    info_->AddChild(QueryAs<ILWElement>(box_.get()).get());
    box_->SetMargin(RECT{0, 6, 0, 0});
    box_->SetAnchor(u"TOPLEFT,RIGHT");
    box_->SetName(u"GeographySearchBox");
    box_->SetPromptText(LoadPluginString(u"Skrib_Geography_SearchDefaultText"));
    search_.AttachSearchEdit(box_.get());
    search_.AddSelectCallback(result_.get());
  }
  void BuildSelectFromListPanel() {
    ILWElement* made = nullptr;
    if (FAILED(CreateLWElementByXtml(GetXtmlPathPrefix() + kSelectLayout, &made, info_.get(), {}, 0))) return;
    // The layout call hands over its reference through a raw pointer; Adopt takes it without
    // adding another, so it is released once.
    ComPtr<ILWElement> panel = ComPtr<ILWElement>::Adopt(made);
    ComPtr<ILWStatic> entry;
    if (lw::FindChildAs(QueryAs<ILWFrame>(panel.get()).get(), u"SelectFromListSta", &entry))
      events_.Connect(entry.get(), ControlEvent::kClick, &CGeographyRichInfoWnd::OnSelectFromListClick);
  }

  // The result container is closed explicitly before the window is hidden, as in ShowAt.
  void Hide() {
    search_.HideResultContainer();
    if (inner()) inner()->ShowWindow(kShowHide);
  }
  // The common end of a preset button, a history link and a search result. A listener may release
  // this window or clear the list that owns the record, so both are held until Hide has run.
  void Report(IMVData* area) {
    if (!area) return;
    ComPtr<IUnknown> hold(Identity());
    ComPtr<IMVData> keep(area);
    RaiseEvent(kGeographyAreaChosen, area);
    Hide();
  }

  // Closes the window without telling listeners anything. The click is reported even when offline,
  // but the window then stays open.
  void OnUpClick(IMVData*) {
    FireReport(kUpReport);
    if (!IsSelfOffline()) Hide();
  }
  void OnAreaButtonClick(DWORD, ILWElement* sender, IMVData*) {
    for (auto& b : buttons_) {
      if (QueryAs<ILWElement>(b.control.get()).get() != sender) continue;
      // Decided by the area and not by the list the button came from, so an area that is in both
      // lists is reported as hot.
      FireReport(IsHotArea(b.area.get()) ? kHotReport : kCommonReport);
      if (IsSelfOffline()) return;
      // Moves the mark at once. shown_ is not touched here; it changes only when SetShownArea is
      // called.
      if (selected_ != b.control.get()) {
        if (selected_) selected_->SetClass(kButtonStyle);
        b.control->SetClass(kSelectedStyle);
        selected_ = b.control.get();
      }
      Report(b.area.get());
      return;
    }
  }
  // Offline, the click is still reported but no area is chosen and the window stays open.
  void OnHistoryLinkClick(DWORD, ILWElement* sender, IMVData*) {
    for (auto& l : links_) {
      if (QueryAs<ILWElement>(l.control.get()).get() != sender) continue;
      FireReport(kHistoryReport);
      if (!IsSelfOffline()) Report(l.area.get());
      return;
    }
  }
  // Only asks for the picker; opening it is up to whoever listens. The hold keeps this object
  // alive for the Hide after the event.
  void OnSelectFromListClick(IMVData*) {
    FireReport(kPickerReport);
    if (IsSelfOffline()) return;
    ComPtr<IUnknown> hold(Identity());
    RaiseEvent(kGeographyPickerWanted, nullptr);
    Hide();
  }
  // A null area is accepted with S_OK, but Report then raises nothing and leaves the window open.
  HRESULT OnSearchResultChosen(LONG, UINT_PTR, IMVData* area) {
    if (IsSelfOffline()) return E_FAIL;
    Report(area);
    return S_OK;
  }

  ComPtr<ILWFrame> caption_panel_, info_, presets_, history_, left_, right_;
  ComPtr<ILWStatic> caption_, history_title_;
  ComPtr<ILWButton> up_;
  ComPtr<ILWSearchBox> box_;
  // buttons_ is filled once, in OnCreate; links_ is replaced on every show.
  std::vector<Choice> buttons_, links_;
  // Not owning: it points at a control held by buttons_, or is null when no preset area is marked.
  ILWControl* selected_ = nullptr;
  CControlEventSink<CGeographyRichInfoWnd> events_{this};
  CCallbackSinkHolder<CallbackKeySink<CGeographyRichInfoWnd>> result_{this};
  Names shown_;
  CGeographySearchBoxLogic search_;
};

SKRIB_OBJECT_ENTRY(CGeographyRichInfoWnd);
