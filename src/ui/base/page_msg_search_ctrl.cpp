/*
 * Lets the user search the messages of a page by words and by message kind, from a row with an
 * edit, a kind button, a search button and a clear button. Enter, the search button, a new kind
 * from the menu and the clear button all end in DoSearch, which compares kind and words with those
 * last applied and raises a search event only for a change or a reset. SetSearch loads a state
 * from outside and counts it as already applied. Usage reports depend on the page type read in
 * OnCreate; other page types search in the same way but send none.
 */
#include "ui/base/api/page_msg_search_ctrl.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_edit.h"
#include "ui/base/api/drop_down_box.h"
#include "ui/base/api/edit_menu.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kContainerLayout[] = u"\\Skrib\\DropDownBox.xml|PageMsgOperateContainer";
constexpr char16_t kItemLayout[] = u"\\Skrib\\DropDownBox.xml|PageMsgSearch";
constexpr char16_t kAllKind[] = u"AllMsg";
constexpr char16_t kInputNormalLook[] = u"Skrib\\Search\\Search_RectStyle\\screen_input_normal.gft";
constexpr char16_t kInputFocusLook[] = u"Skrib\\Search\\Search_RectStyle\\screen_input_focus.gft";
constexpr char16_t kButtonNormalLook[] = u"Skrib\\Search\\Search_RectStyle\\screen_button_normal.gft";
constexpr char16_t kButtonFocusLook[] = u"Skrib\\Search\\Search_RectStyle\\screen_button_focus.gft";
constexpr char16_t kButtonOverLook[] = u"Skrib\\Search\\Search_RectStyle\\screen_button_over.gft";
constexpr char16_t kButtonDownLook[] = u"Skrib\\Search\\Search_RectStyle\\screen_button_down.png";
constexpr DWORD kMenuEvent = ToId(ControlEvent::kMenuCommand);

// DoSearch treats only kByReset differently; the other three values take the same path.
enum SearchMode { kByEnter = 0, kByKindMenu = 1, kByButton = 2, kByReset = 3 };

// The value doubles as the menu item's name and as the search type sent to listeners, so it has to
// stay the same in all these places. The first entry is also the fallback caption of the kind
// button.
struct Kind {
  const char16_t* value;
  const char16_t* text;
  // Reports of a kind choice: pages of type 1 or 2 with words, without; type 4 with words, without.
  const char16_t* reports[4];
};
constexpr Kind kKinds[] = {
    {u"AllMsg",
     u"Skrib_AdvSearch_TabTitle_All",
     {u"455EBDBC-122E-4ED5-873D-878660AA7682", u"E4CE354F-5AEF-4196-AE3E-DD386BDD72D2",
      u"F8534D8B-E1F3-4B99-8F90-7563AAA8D0A3", u"D5D90DD0-DAE1-4D2E-BC52-D10738FBC6DD"}},
    {u"BroadcastMsg",
     u"Skrib_AdvSearch_TabTitle_Org",
     {u"19593A70-2C5D-4FE9-9F02-12EDDBC0B505", u"EDA19713-E10A-4B8C-AE72-37BB526DF2E6",
      u"0C65A8D4-BF20-40CF-835E-D6A69526785F", u"22753E39-8D2F-46F6-9701-3D12B9A4DEAB"}},
    {u"PicMsg",
     u"Skrib_AdvSearch_TabTitle_Image",
     {u"00AFCA4C-D67B-419B-925C-D1639A7131BE", u"A43F0B91-C2B9-4CD5-B83E-5660BFB2AD8F",
      u"D2BF66DD-D7AA-44D8-B746-8B6829D101E9", u"72DD53A3-F89C-4F57-A261-CE8AF3F946AF"}},
    {u"VideoMsg",
     u"Skrib_AdvSearch_TabTitle_Video",
     {u"11FA1B2B-C678-46F4-9BAD-37529ECF2E68", u"D5D1C851-E980-421B-8AA6-A2C64F72EF15",
      u"D197FF58-7D58-4F77-96CC-337B6A478E28", u"FD15366E-736A-4EC3-982F-B0C60D7EBF6F"}},
    {u"MusicMsg",
     u"Skrib_AdvSearch_TabTitle_Music",
     {u"D1301800-9338-4B1F-85C5-9A231BFED5EB", u"F8B2EDF5-5A15-4309-BD45-A9B103847356",
      u"0044C042-A02A-40D6-BC1E-CE3733865ED7", u"2C004C99-3CF7-445A-8700-CC4A444F2EBE"}},
};

const Kind* FindKind(const std::u16string& value) {
  for (const auto& k : kKinds) {
    if (value == k.value) return &k;
  }
  return nullptr;
}

// Reports go by the page: the home pages (1, 2) or a guest page (4); other pages send none.
enum PageGroup { kHomeGroup, kGuestGroup, kNoGroup };
PageGroup GroupOf(DWORD page) { return page == 1 || page == 2 ? kHomeGroup : page == 4 ? kGuestGroup : kNoGroup; }

}  // namespace

class CPageMsgSearchCtrl final : public CSkribItemCtrlImpl<ISkribPageMsgSearchCtrl, lw::FwdCalcSize> {
 public:
  static constexpr CLSID kClsid = CLSID_PageMsgSearchCtrl;

  // The relay is made once and shared by every kind menu this control opens; events other than the
  // menu command are ignored.
  CPageMsgSearchCtrl() {
    menu_sink_ = lw::MakeControlEventRelay([this](DWORD id, ILWElement*, IMVData* rec) {
      if (id == kMenuEvent) OnKindMenuItem(rec);
      return S_OK;
    });
  }
  // The relay's lambda holds a bare this and menus are given the relay, so it is reset before the
  // control goes away.
  ~CPageMsgSearchCtrl() override { lw::ResetRelay(menu_sink_.get()); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!parent) return E_INVALIDARG;
    ComPtr<ISimpleItemData> data;
    if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kContainerLayout, parent))) return E_FAIL;
    if (!lw::FindChildControl(SelfFrameOf(Identity()), u"PageMsgOperatePanel", &container_)) return E_FAIL;
    BOOL expand = FALSE;
    // Init data is optional. Without it the box starts collapsed and the page type stays 0, which
    // belongs to no report group.
    if (init) {
      init->GetAs(u"bExpand", &expand);
      init->GetAs(u"dwPageType", &page_type_);
    }
    ComPtr<ILWElement> content;
    if (!CreateDropDownBox(container_.get(), GetXtmlPathPrefix() + kItemLayout, content.Put(), box_.Put(),
                           expand ? TRUE : FALSE)) {
      return E_FAIL;
    }
    auto item = content.As<ILWFrame>();
    // All six parts must be there. Later code relies on it: DoSearch uses clear_btn_ and
    // ShowKindMenuAtButton uses kind_btn_ without a null check.
    if (!lw::FindChildControl(item.get(), u"KindSelBtn", &kind_btn_) ||
        !lw::FindChildControl(item.get(), u"SearchEditBkgFrame", &edit_bg_) ||
        !lw::FindChildControl(item.get(), u"SearchBtnBkgFrame", &button_bg_) ||
        !lw::FindChildControl(item.get(), u"SearchEdit", &edit_) ||
        !lw::FindChildControl(item.get(), u"SearchBtn", &search_btn_) ||
        !lw::FindChildControl(item.get(), u"EmptyWordsBtn", &clear_btn_)) {
      return E_FAIL;
    }
    UpdateKindButton();
    events_.Connect(kind_btn_.get(), ControlEvent::kClick, &CPageMsgSearchCtrl::ShowKindMenuAtButton);
    events_.Connect(search_btn_.get(), ControlEvent::kClick, &CPageMsgSearchCtrl::OnSearchClick);
    events_.Connect(clear_btn_.get(), ControlEvent::kClick, &CPageMsgSearchCtrl::OnClearClick);
    events_.Connect(box_.get(), 0u, &CPageMsgSearchCtrl::OnExpandChanged);
    data->SetKind(kPageMsgSearchItemKind);
    data->SetSortValue(kPageMsgSearchSortKey);
    return SetItemData(data.get());
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    return Base::Destroy();
  }

  // Null arguments count as empty strings. The edit is optional here, so the state can be set
  // before OnCreate, but the words then reach only last_words_ and not the edit.
  HRESULT SetSearch(LPCWSTR words, LPCWSTR hint, LPCWSTR kind) override {
    if (edit_) {
      edit_->SetText(words ? words : u"");
      edit_->SetDefaultText(hint ? hint : u"");
    }
    kind_ = kind ? kind : u"";
    UpdateKindButton();
    // Marking the state as applied keeps the next search from raising an event for it. After
    // SetSearch with "cat" and "PicMsg", pressing Enter without an edit finds both equal and
    // raises nothing.
    last_kind_ = kind_;
    last_words_ = words ? words : u"";
    return S_OK;
  }
  // Changes the edit alone. last_words_ keeps its old value, so the next search sees these words
  // as a change if they differ from it.
  HRESULT SetSearchWords(LPCWSTR words) override {
    if (edit_) edit_->SetText(words ? words : u"");
    return S_OK;
  }

  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    auto measure = QueryAs<ILWCalcSize>(container_.get());
    return measure ? measure->CalcSize(width, height, out) : S_OK;
  }

  // Only pictures and the context menu are handled here; the event still goes on to the base class
  // in each case.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event) {
      const bool from_edit = Is(sender, edit_.get());
      const bool from_button = Is(sender, search_btn_.get());
      switch (event->id) {
        case FrameEvent::kMouseEnter:
          // Edit and button are drawn as one field, so hovering over either part changes the
          // background of both.
          if (from_edit) Looks(kInputFocusLook, kButtonFocusLook);
          if (from_button) Looks(kInputFocusLook, kButtonOverLook);
          break;
        case FrameEvent::kMouseLeave:
          if (from_edit || from_button) Looks(kInputNormalLook, kButtonNormalLook);
          break;
        case FrameEvent::kLeftDown:
          if (from_button) Look(button_bg_.get(), kButtonDownLook);
          break;
        case FrameEvent::kLeftUp:
          if (from_button) Look(button_bg_.get(), kButtonOverLook);
          break;
        case FrameEvent::kRightUp:
          if (from_edit) {
            // The menu opens at the cursor's current position, not at coordinates taken from the
            // event.
            const POINT at = Util::LW::GetCursorPos();
            ShowEditContextMenu(at.x, at.y);
          }
          break;
        default:
          break;
      }
    }
    return Base::OnEvent(sender, event, handled, result);
  }

  // Enter in the edit searches, and goes no further.
  HRESULT OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // For a key press the event's x field carries the key code.
    if (event && event->id == FrameEvent::kKeyDown && event->x == kVkReturn && Is(sender, edit_.get())) {
      DoSearch(kByEnter);
      if (handled) *handled = TRUE;
      if (result) *result = 0;
      return S_OK;
    }
    return Base::OnFilterEvent(sender, event, handled, result);
  }

 private:
  // Pointers to two interfaces of one object can differ, so both are brought to ILWElement before
  // they are compared. A null on either side is no match, which keeps events from matching parts
  // not yet found.
  static bool Is(ILWElement* sender, IUnknown* child) {
    return sender && child && QueryAs<ILWElement>(sender).get() == QueryAs<ILWElement>(child).get();
  }
  void Look(ILWFrame* frame, const char16_t* image) {
    if (!frame) return;
    frame->SetBackgroundImage(GetResPathPrefix() + image);
    frame->Invalidate(FALSE);
  }
  void Looks(const char16_t* input, const char16_t* button) {
    Look(edit_bg_.get(), input);
    Look(button_bg_.get(), button);
    Invalidate(FALSE);
  }

  std::u16string Words() {
    std::u16string words;
    if (edit_) edit_->GetText(&words);
    return words;
  }

  void UpdateKindButton() {
    if (!kind_btn_) return;
    // A kind outside the table, such as the empty one SetSearch stores for null, shows the caption
    // of the first entry; kind_ itself is not changed.
    const Kind* k = FindKind(kind_);
    kind_btn_->SetText(LoadPluginString(k ? k->text : kKinds[0].text));
    kind_btn_->Invalidate(FALSE);
  }

  void ShowKindMenuAtButton(IMVData*) {
    RECT r{};
    kind_btn_->GetRect(&r);
    // The menu hangs from the button's lower left corner.
    ShowKindMenu(r.left, r.bottom);
  }
  void ShowKindMenu(LONG x, LONG y) {
    auto menu = Util::LW::Create<ILWMenu>();
    if (!menu) return;
    for (const auto& k : kKinds) {
      ComPtr<ILWMenuItem> item;
      // An item that cannot be created is left out, and the menu still opens with the rest.
      if (FAILED(menu->CreateItem(item.Put())) || !item) continue;
      // The name is what comes back in the command record, where OnKindMenuItem looks it up in the
      // same table.
      item->SetName(k.value);
      item->SetText(LoadPluginString(k.text));
      item->SetChecked(kind_ == k.value);
      item->Enable(TRUE);
      menu->AppendItem(item.get());
    }
    menu->SetCommandSink(menu_sink_.get(), kMenuEvent);
    // Handlers that run while the menu is open may release this control; the extra reference keeps
    // it alive until TrackPopup returns.
    ComPtr<IUnknown> hold(Identity());
    menu->TrackPopup(edit_.get(), x, y, 0, nullptr);
  }
  void OnKindMenuItem(IMVData* record) {
    std::u16string name;
    // A record without a name, or with one that is not in the table, changes nothing.
    if (!record || !record->GetAs(u"name", &name) || name.empty() || !FindKind(name)) return;
    const std::u16string old = kind_;
    kind_ = name;
    UpdateKindButton();
    // The report reads kind_, so it comes after the assignment. It is sent even when the current
    // kind is picked again, while a search follows only for a different one.
    ReportKindChoice();
    if (old != kind_) DoSearch(kByKindMenu);
  }

  void ShowEditContextMenu(LONG x, LONG y) {
    // Held for the same reason as in ShowKindMenu: the control has to outlast the menu call.
    ComPtr<IUnknown> hold(Identity());
    TrackEditMenu(edit_.get(), POINT{x, y}, !Words().empty());
  }

  void ReportKindChoice() {
    const Kind* k = FindKind(kind_);
    const PageGroup group = GroupOf(page_type_);
    if (!k || group == kNoGroup) return;
    const bool words = !Words().empty();
    // The index is 0 or 2 for the page group, plus 1 when the edit is empty. A type 4 page with no
    // words gives 2 + 1 = 3, the last entry.
    FireReport(k->reports[(group == kGuestGroup ? 2 : 0) + (words ? 0 : 1)]);
  }

  void DoSearch(SearchMode mode) {
    const std::u16string words = Words();
    // Has to be worked out before last_kind_ and last_words_ are overwritten below. A reset counts
    // as a change by itself, because OnClearClick has already gone through SetSearch, which makes
    // both pairs equal.
    const bool changed = mode == kByReset || kind_ != last_kind_ || words != last_words_;
    // A reset sends no search report; OnClearClick sends its own.
    if (mode != kByReset) {
      const PageGroup group = GroupOf(page_type_);
      if (group == kHomeGroup) {
        FireReport(changed ? u"09629ABF-9DDC-495A-B070-B24DAF590227" : u"32DAC5D7-760D-42FC-A14C-717C58822879");
      } else if (group == kGuestGroup) {
        FireReport(changed ? u"68221FAC-041A-457E-ACB3-8B1C095F2407" : u"1D729418-2CF4-4DD4-8516-2B0E0A75C224");
      }
    }
    last_kind_ = kind_;
    last_words_ = words;
    // The clear button shows while a filter is in force.
    if (mode != kByReset) clear_btn_->SetHidden(FALSE);
    // Runs after the line that shows the button and overrides it. "PicMsg" with no words leaves
    // the button visible, "AllMsg" with no words hides it, and so does a reset.
    if (kind_ == kAllKind && words.empty()) clear_btn_->SetHidden(TRUE);
    // An unchanged search has by now sent its report and set the clear button, but listeners get
    // no event and the list is not asked to search again.
    if (!changed) return;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->SetAs(u"strSearchWords", words);
    record->SetAs(u"strSearchType", kind_);
    RaiseEvent(kPageMsgSearchEvent, record.get());
  }

  void OnSearchClick(IMVData*) { DoSearch(kByButton); }
  void OnClearClick(IMVData*) {
    if (page_type_ == 2) {
      FireReport(u"EA989370-06EE-47E3-842E-D9E8795D0925");
    } else if (page_type_ == 4) {
      FireReport(u"258A7AD0-36D9-48D2-93C0-581C5F07C55A");
      clear_btn_->SetHidden(TRUE);
    }
    // The string is kept in a local so that the pointer from c_str() stays valid during the
    // SetSearch call.
    const CMVStringW hint = LoadPluginString(u"Skrib_Search_FindMsgOfGuest");
    // The order matters: SetSearch empties the edit and restores the kind, and DoSearch then reads
    // both to build the event.
    SetSearch(u"", hint.c_str(), kAllKind);
    DoSearch(kByReset);
  }
  void OnExpandChanged(IMVData* record) {
    // A notification without a record, or without the key, is reported as a collapse.
    BOOL expanded = FALSE;
    if (record) record->GetAs(kDropDownExpandKey, &expanded);
    const PageGroup group = GroupOf(page_type_);
    if (group == kHomeGroup) {
      FireReport(expanded ? u"B0C884D4-D940-4207-B792-60EAB7DCC2DA" : u"62CFFC6A-59ED-4181-801C-FBE218F2CF05");
    } else if (group == kGuestGroup) {
      FireReport(expanded ? u"CC1B12FF-7954-473E-A345-4F20508ED8FA" : u"FA70A6BC-8A6B-4887-951D-EAB8482D075A");
    }
  }

  ComPtr<ILWFrame> edit_bg_;
  ComPtr<ILWFrame> button_bg_;
  ComPtr<ILWButton> kind_btn_;
  ComPtr<ILWButton> search_btn_;
  ComPtr<ILWButton> clear_btn_;
  ComPtr<ILWRichEdit> edit_;
  ComPtr<ILWPanel> container_;
  ComPtr<IDropDownBox> box_;
  CControlEventSink<CPageMsgSearchCtrl> events_{this};
  ComPtr<ILWControlEventListener> menu_sink_;
  // The kind shown on the button; it can differ from last_kind_ between a choice and the search
  // that follows.
  std::u16string kind_ = kAllKind;
  DWORD page_type_ = 0;
  // Kind and words of the last DoSearch or SetSearch. Both start empty while kind_ starts as
  // "AllMsg", so the first search counts as a change if SetSearch was not called before.
  std::u16string last_kind_;
  std::u16string last_words_;
};

SKRIB_OBJECT_ENTRY(CPageMsgSearchCtrl);
SKRIB_LW_CLASS(CPageMsgSearchCtrl, u"SkribPageMsgSearchCtrl");
