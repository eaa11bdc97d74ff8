// The home list entry: the user's most used named lists as buttons, and links to
// the list mall, a new list and all the user's lists. It shows what the list logic
// keeps and asks again only when that is not fresh; it hides with every action,
// when it loses the focus and when the main panel changes size.

#include <algorithm>
#include <vector>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/bstr.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/chat_session.h"
#include "platform/services/contact.h"
#include "platform/services/url.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_logic_helper.h"
#include "social/api/lists/list_mgr.h"
#include "ui/base/api/frame_measure.h"
#include "ui/base/api/layout_loading.h"
#include "ui/lists/api/list_entry_wnd.h"
#include "ui/lists/api/list_wnd_mgr.h"
#include "ui/lists/common/anchored_popup.h"
#include "ui/shell/api/frames.h"

namespace {

// Builds a popup of fixed width beside an anchor point, with one button per list id that the list
// logic hands over. ShowAt asks the logic for entries: held ones are drawn at once, while a
// started request shows the loading row until OnHomeListEntryLoaded brings its result. Both ways
// end in FillListItems, which rebuilds the buttons, picks a tip when there are none and calls
// Relayout. The hidden flags of the panels are shared state: MeasureSize reads them to work out
// the height, so they have to be set before Relayout runs.
constexpr char16_t kLayout[] = u"\\Skrib\\SkribList.xml|ListEntryWnd";
constexpr char16_t kItemClass[] = u"com.mirevo.skrib:HomeEntryListItemBtn";
constexpr char16_t kMallTemplate[] = u"Skrib_ListMall_URL";
constexpr LONG kWidth = 100;
// The column grows with its buttons up to this many.
constexpr std::size_t kMeasuredItems = 8;

using ui::HeightWithMargins;
using ui::IsHidden;
using ui::VerticalMargins;

}  // namespace

// OnCreate has to succeed before the window does anything: until created_ is set, ShowAt returns
// without showing and MeasureSize gives an empty size. The same object is shown and hidden
// repeatedly, so the buttons and panel states of the last showing are still there at the next one.
class CListEntryWnd final
    : public lw::Wrapper<IListEntryWnd, ILWWindow, lw::FwdFrameListener, lw::FwdListenerHost, lw::FwdEventHandler,
                         lw::FwdControlEvents, lw::FwdWindowSideA, lw::FwdWindowSideB, lw::FwdDropTarget> {
 public:
  using Base = lw::Wrapper<IListEntryWnd, ILWWindow, lw::FwdFrameListener, lw::FwdListenerHost, lw::FwdEventHandler,
                           lw::FwdControlEvents, lw::FwdWindowSideA, lw::FwdWindowSideB, lw::FwdDropTarget>;
  static constexpr CLSID kClsid = CLSID_ListEntryWnd;

  // The layout's root is a popup window, which is a wrapper itself.
  CListEntryWnd() : Wrapper(lw::kInnerFromLayout) { loaded_->SetHandler(&CListEntryWnd::OnHomeListEntryLoaded); }
  ~CListEntryWnd() override { events_.DisconnectAll(); }

  // Loads the layout, finds the children and connects the clicks, in that order. One missing child
  // makes it return E_FAIL before created_ is set, so later code can use the child pointers
  // without testing them.
  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    WatchMainPanel();
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"LoadingCtrl", &loading_) || !lw::FindChildAs(self, u"ContainerPanel", &container_) ||
        !lw::FindChildAs(self, u"BottomFrame", &bottom_) || !lw::FindChildAs(self, u"TopPanel", &top_) ||
        !lw::FindChildAs(self, u"TipsPanel", &tips_) || !lw::FindChildAs(self, u"EmptyTipsPanel", &empty_tips_) ||
        !lw::FindChildAs(self, u"ErrorTipsPanel", &error_tips_) || !lw::FindChildAs(self, u"MallBtn", &mall_) ||
        !lw::FindChildAs(self, u"CreateBtn", &create_) || !lw::FindChildAs(self, u"ManagerBtn", &manager_) ||
        !lw::FindChildAs(self, u"ListPanel", &list_panel_) || !lw::FindChildAs(self, u"ItemContainer", &items_) ||
        !lw::FindChildAs(self, u"ContainerTitle", &title_) || !lw::FindChildAs(self, u"MoreSta", &more_) ||
        !lw::FindChildAs(self, u"ErrorTipsSta2", &retry_) || !lw::FindChildAs(self, u"MorePanel", &more_panel_)) {
      return E_FAIL;
    }
    events_.Connect(mall_.get(), ControlEvent::kClick, &CListEntryWnd::OnClickMallBtn);
    events_.Connect(create_.get(), ControlEvent::kClick, &CListEntryWnd::OnClickCreateBtn);
    events_.Connect(manager_.get(), ControlEvent::kClick, &CListEntryWnd::OnClickManagerBtn);
    events_.Connect(more_.get(), ControlEvent::kClick, &CListEntryWnd::OnClickMore);
    events_.Connect(retry_.get(), ControlEvent::kClick, &CListEntryWnd::OnClickRetry);
    created_ = true;
    if (inner()) inner()->UpdateLayout();
    return S_OK;
  }

  // Shows the window beside (x, y). The entries are asked for before the place is worked out,
  // because the height depends on whether the loading row, a tip or buttons will show. S_OK does
  // not mean that the window appeared: it is also returned when creation failed or there is no
  // list logic.
  HRESULT ShowAt(LONG x, LONG y) override {
    auto popup = QueryAs<ILWPopupWindow>(inner());
    if (!created_ || !popup) return S_OK;
    // Keeps this object alive until the call returns, even if something called below drops the
    // other references.
    ComPtr<IUnknown> hold(Identity());
    anchor_ = POINT{x, y};
    // While a request runs only the place changes.
    if (IsHidden(loading_.get())) {
      auto helper = GetListLogicHelper();
      if (!helper) return S_OK;
      AskForEntries(helper.get());
    }
    auto_hide_.Hold();
    const RECT place = Placement();
    popup->PopupAt(place.left, place.top);
    Relayout();
    return S_OK;
  }

  // A click outside the window hides it.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // The event may come from other frames too, so the sender is checked before hiding. Hidden or
    // not, the event still goes on to Base.
    if (event && event->id == FrameEvent::kWindowDeactivated && lists_ui::IsPopupFrame(sender, SelfFrame())) {
      ComPtr<IUnknown> hold(Identity());
      HideEntryWnd();
    }
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  // Without a tab frame, or when the sink cannot attach, the entry still works; it just does not
  // hide when the panel changes size.
  void WatchMainPanel() {
    ComPtr<ILWFrame> panel = GetTabFrame();
    if (!panel || FAILED(main_panel_.Attach(panel.get()))) return;
    main_panel_.Connect(panel.get(), FrameEvent::kSizeChanged, &CListEntryWnd::OnMainPanelSized);
  }
  LRESULT OnMainPanelSized(LWEvent*, BOOL*) {
    HideEntryWnd();
    return 0;
  }

  // The result of UpdateHomeListEntry picks the way on: S_FALSE means the held entries can be
  // drawn now, S_OK means an answer will come through loaded_, and a failure shows the error tip.
  // S_FALSE is a success code, so a SUCCEEDED test here would mix up the first two.
  void AskForEntries(ISkribListLogicHelper* helper) {
    const HRESULT hr = helper->UpdateHomeListEntry(FALSE, loaded_.get());
    if (hr == S_FALSE) {
      FillListItems(true);
    } else if (hr == S_OK) {
      loading_->SetHidden(FALSE);
      tips_->SetHidden(TRUE);
      Relayout();
    } else {
      FillListItems(false);
    }
  }

  HRESULT OnHomeListEntryLoaded(LONG result, UINT_PTR, IMVData*) {
    FillListItems(result == CALLBACK_RESULT_SUCCEED);
    return S_OK;
  }

  void OnClickRetry(IMVData*) {
    auto helper = GetListLogicHelper();
    if (!helper) return;
    ComPtr<IUnknown> hold(Identity());
    AskForEntries(helper.get());
  }

  // Rebuilds the content from nothing. The old buttons are destroyed as elements before their
  // references are cleared, since clearing the vector alone would not take them out of the panel.
  // On failure no buttons are left and the error tip shows.
  void FillListItems(bool success) {
    for (auto& item : item_buttons_) {
      if (auto element = QueryAs<ILWElement>(item.get())) element->Destroy();
    }
    item_buttons_.clear();
    more_panel_->SetHidden(TRUE);
    if (!success) {
      ShowTipsPanel(true);
    } else {
      ComPtr<IMVArray> ids;
      if (auto helper = GetListLogicHelper(); helper && SUCCEEDED(helper->GetHomeListEntry(ids.Put())) && ids) {
        for (DWORD i = 0; i < ids->GetCount(); ++i) {
          UINT64 id = 0;
          if (ids->GetAt(i, &id)) AddItemButton(id);
        }
      }
      DWORD created = 0, followed = 0;
      if (auto mgr = GetListMgr()) {
        const DWORD self = Util::Contact::GetSelfUin();
        if (FAILED(mgr->GetUserCreateCount(self, &created))) created = 0;
        if (FAILED(mgr->GetUserFollowCount(self, &followed))) followed = 0;
      }
      // The "more" row shows when the user has more lists than there are buttons. With 4 created,
      // 3 followed and 5 buttons, 5 < 7 shows it; with 7 buttons it stays hidden. A count that
      // could not be read adds 0.
      if (item_buttons_.size() < static_cast<std::size_t>(created) + followed) more_panel_->SetHidden(FALSE);
      if (item_buttons_.empty()) {
        ShowTipsPanel(false);
      } else {
        tips_->SetHidden(TRUE);
      }
    }
    // The loading row is hidden before Relayout, because MeasureSize would otherwise still count
    // it instead of the tip or the buttons. Hiding it also lets the next ShowAt ask for entries
    // again.
    loading_->SetHidden(TRUE);
    Relayout();
  }

  // Creates one button and ties it to its list by storing the id in the element's user data, where
  // OnClickListItem reads it back. If creation fails the id is skipped and no button is counted.
  void AddItemButton(UINT64 id) {
    const std::u16string text = GetListTitle(id);
    auto button = Util::LW::Create<ILWButton>();
    auto element = QueryAs<ILWElement>(button.get());
    ILWElement* parent = QueryAs<ILWElement>(items_.get()).get();
    if (!button || !element || FAILED(element->OnCreate(parent, nullptr))) return;
    ComPtr<ILWFrame> has_parent;
    button->GetParent(has_parent.Put());
    // Added by hand only when OnCreate did not already give the button a parent, so it is not put
    // into the panel twice.
    if (!has_parent) items_->AddChild(element.get());
    button->SetText(text);
    button->SetToolTip(text);
    element->SetClass(kItemClass);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (record) record->Set(ListKey::kListId, id);
    element->SetUserData(record.get());
    events_.ConnectEx(button.get(), ControlEvent::kClick, &CListEntryWnd::OnClickListItem);
    item_buttons_.push_back(button);
  }

  // Gives an empty string when the manager, the list or its name cannot be had; the button is then
  // still added, without text.
  static std::u16string GetListTitle(UINT64 id) {
    ComPtr<ISkribList> list;
    auto mgr = GetListMgr();
    if (!mgr || FAILED(mgr->GetList(id, FALSE, list.Put())) || !list) return {};
    CMVBSTR name;
    return SUCCEEDED(list->GetListName(&name)) ? std::u16string(name.View()) : std::u16string();
  }

  // The empty and the error tip share one panel and exclude each other: one is shown and the other
  // hidden on every call.
  void ShowTipsPanel(bool error) {
    tips_->SetHidden(FALSE);
    empty_tips_->SetHidden(error ? TRUE : FALSE);
    error_tips_->SetHidden(error ? FALSE : TRUE);
  }

  // Does nothing when the window is not visible, so a second hide, such as losing the focus after
  // a click has already hidden it, does not release auto_hide_ again. A missing inner window
  // leaves `visible` FALSE and returns here too.
  void HideEntryWnd() {
    BOOL visible = FALSE;
    if (inner()) inner()->IsWindowVisible(&visible);
    if (!visible) return;
    inner()->ShowWindow(kShowHide);
    auto_hide_.Release();
  }

  void OnClickListItem(DWORD, ILWElement* sender, IMVData*) {
    ComPtr<IUnknown> hold(Identity());
    FireReport(u"0x8001ac7");
    ComPtr<IMVData> record;
    if (!sender || FAILED(sender->GetUserData(record.Put())) || !record) return;
    OpenListInfoPage(record->Value(ListKey::kListId), 0);
    HideEntryWnd();
  }

  void OnClickMallBtn(IMVData*) {
    ComPtr<IUnknown> hold(Identity());
    FireReport(u"0x8001ac8");
    CFmtString fmt;
    Util::URL::GetSignFmt(fmt);
    const CMVStringW url = fmt.DoFormat(LoadPluginString(kMallTemplate));
    Util::URL::OpenUrlInIM(url.c_str(), Util::URL::kModifyAll, u"0");
    // The signed address holds the user's keys: only the template is written down.
    SKLOG(3, u"Skrib|ListMall", u"%ls", kMallTemplate);
    HideEntryWnd();
  }

  void OnClickCreateBtn(IMVData*) {
    ComPtr<IUnknown> hold(Identity());
    FireReport(u"0x8001ac9");
    auto windows = GetListWnd();
    // Without the window manager the entry stays open, as nothing was opened in its place.
    if (!windows) return;
    windows->OpenCreateListWnd();
    HideEntryWnd();
  }

  void OpenOwnLists() {
    OpenListArrayPage(Util::Contact::GetSelfUin(), 0);
    HideEntryWnd();
  }
  void OnClickManagerBtn(IMVData*) {
    ComPtr<IUnknown> hold(Identity());
    FireReport(u"0x8001aca");
    OpenOwnLists();
  }
  void OnClickMore(IMVData*) {
    ComPtr<IUnknown> hold(Identity());
    FireReport(u"0x8001acb");
    OpenOwnLists();
  }

  // The height of what shows: the bars, then the loading row, a tip or the buttons (at most eight).
  SIZE MeasureSize() {
    if (!created_) return SIZE{};
    LONG height = VerticalMargins(container_.get()) + HeightWithMargins(top_.get(), kWidth) +
                  HeightWithMargins(bottom_.get(), kWidth);
    if (!IsHidden(loading_.get())) {
      height += HeightWithMargins(loading_.get(), kWidth);
    } else if (!IsHidden(tips_.get())) {
      height += HeightWithMargins(tips_.get(), kWidth);
    } else {
      height += VerticalMargins(list_panel_.get());
      if (!item_buttons_.empty()) {
        // The first button stands for the height of every row. With rows of 24 and 10 buttons the
        // list part is 24 * 8 = 192, and with 3 buttons it is 72.
        const LONG row = HeightWithMargins(item_buttons_.front().get(), kWidth);
        height += row * static_cast<LONG>(std::min(item_buttons_.size(), kMeasuredItems));
      }
    }
    if (!IsHidden(more_panel_.get())) height += HeightWithMargins(more_panel_.get(), kWidth);
    return SIZE{kWidth, height};
  }

  // Beside the anchor, or on its other side where the screen ends.
  RECT Placement() { return lists_ui::PlaceBesideAnchor(anchor_, MeasureSize(), {39, -17}); }

  // Placement is passed as a function, so the size and the place are worked out from the current
  // content rather than from that of the last showing.
  void Relayout() {
    lists_ui::MoveAndLayout(inner(), [this] { return Placement(); });
  }

  // Kept from the last ShowAt, so that an answer arriving later can resize the window around the
  // same point.
  POINT anchor_{};
  bool created_ = false;
  // Held by ShowAt and released by HideEntryWnd once it has hidden a visible window.
  lists_ui::CAutoHideHold auto_hide_;
  std::vector<ComPtr<ILWButton>> item_buttons_;
  ComPtr<ILWFrame> loading_, container_, bottom_, top_, tips_, empty_tips_, error_tips_, list_panel_, more_panel_;
  ComPtr<ILWPanel> items_;
  ComPtr<ILWStatic> mall_, title_, more_, retry_;
  ComPtr<ILWButton> create_, manager_;
  CControlEventSink<CListEntryWnd> events_{this};
  CFrameEventSink<CListEntryWnd> main_panel_{this};
  CCallbackSinkHolder<CallbackKeySink<CListEntryWnd>> loaded_{this};
};

SKRIB_OBJECT_ENTRY(CListEntryWnd);
