// The tag strip: one user's tags as small clickable texts in a panel, a click
// opening the tag search, and the tip with the delete icon over a hovered tag.

#include "ui/base/api/tag_ctrl.h"

#include <string>
#include <vector>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/main_panel_evt.h"
#include "core/api/main_panel_page.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_jumps.h"
#include "discover/api/search_request.h"
#include "discover/api/tag_codec.h"
#include "discover/api/user_tag_logic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/guid.h"
#include "platform/corekit/encode.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/host_fonts.h"
#include "platform/services/url.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/base/tag_floating_tips.h"
#include "ui/shell/api/frames.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|Tag";
constexpr char16_t kLinkPattern[] = u"com.mirevo.skrib:SingleMsgGeoLink";
constexpr char16_t kPlainPattern[] = u"com.mirevo.skrib:SkribLinkWithOutUnderLine";
constexpr char16_t kTagTip[] = u"Skrib_Tag_Tips";
constexpr char16_t kMoreTip[] = u"Skrib_Tag_MoreTips";
constexpr char16_t kSearchUrl[] = u"Skrib_Tag_Search_URL";
constexpr char16_t kEllipsisText[] = u"...";
constexpr char16_t kEllipsisName[] = u"EllipsisTag";
constexpr char16_t kHomePageFrom[] = u"im.skribminicard.tag";
constexpr char16_t kHandCursor[] = u"hand";
constexpr char16_t kPanelAnchor[] = u"TOPLEFT,RIGHT";
constexpr char16_t kMoreReport[] = u"156A5646-507B-473F-831F-1F1759F55A89";
// Indexed by the report context less one, so context 2 sends the second entry. ReportTagClick lets
// through 1 to 3 to match the three entries; a change to this table needs the same change there.
constexpr const char16_t* kClickReports[] = {
    u"A727CCC8-ACEB-4DD6-9E25-2C13271A0CAE",
    u"4A6D992C-B3EE-4156-80D0-C8560CEE22FE",
    u"850D7D29-4124-48DC-989D-E2E379D0C4A6",
};

// Mode 1 keeps the tags on one row and ends it with an ellipsis when they do not all fit; mode 0
// wraps them onto further rows.
constexpr DWORD kDefaultFit = 1;
constexpr DWORD kDefaultLinkStyle = 1;
constexpr LONG kDefaultSpacing = 8;
constexpr LONG kDefaultMaxHeight = 1024;
// Room kept at the end of a row for the ellipsis while more tags follow.
constexpr LONG kEllipsisRoom = 18;
// The hei font draws taller lines.
constexpr LONG kHeiFontExtraHeight = 10;
// The priority tag's own colour.
constexpr COLORREF kPriorityColor = 0xFFFF7A00;

constexpr DWORD kHoverTimer = 101;
constexpr DWORD kHoverDelayMs = 100;
constexpr DWORD kTipsCheckTimer = 102;
constexpr DWORD kTipsCheckMs = 300;

// The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
void Log(const char16_t* text) { SKLOG(3, kLogTag, u"%s", CMVStringW(text)); }

// Gives an empty text for a null list, an index past the end or a missing record, which the layout
// code takes as nothing to show.
std::u16string TextOf(IMVArray* list, DWORD i) {
  ComPtr<IMVData> tag;
  if (!list || !list->GetAt(i, &tag) || !tag) return {};
  return tag->Value(TagKey::kContent);
}

// Gives the control an array of its own, so that dropping entries from tags_ later leaves the
// caller's array as it was. A null list gives an empty array, not null.
ComPtr<IMVArray> CopyOf(IMVArray* list) {
  ComPtr<IMVArray> copy = Util::Data::CreateMVArray();
  if (list) list->AppendTo(copy.get());
  return copy;
}

}  // namespace

// The control keeps two things in step: tags_, the records with text and id, and the children of
// panel_, one item per tag shown. An item's name is its tag's text, and clicks, hovering and
// deletion use that name to get from item to record. Lists come in through SetTagList or from the
// tag logic, either at once or through a reply sink, and LayoutTags turns them into items. Fitting
// one row needs a known width, so OnEvent repeats a layout that came too early.
class CSkribTagCtrl final : public lw::CLWControlImpl<ISkribTagCtrl, lw::FwdCalcSize> {
 public:
  using Base = lw::CLWControlImpl<ISkribTagCtrl, lw::FwdCalcSize>;
  static constexpr CLSID kClsid = CLSID_SkribTagCtrl;

  CSkribTagCtrl() {
    // The two sinks tied to the shown user are bound by a helper because SetUin renews them. The
    // search sink asks for the own user's tags, whoever is shown, so it is bound once here.
    BindUserReplies();
    search_reply_->SetHandler(&CSkribTagCtrl::OnMyTagListForSearch);
  }
  ~CSkribTagCtrl() override {
    // The sinks and the timer hold a pointer to this object, so they are let go first, while the
    // members their handlers use still exist.
    list_reply_.Reset();
    forced_reply_.Reset();
    search_reply_.Reset();
    timer_.Reset();
    events_.DisconnectAll();
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    ComPtr<ILWPanel> panel;
    if (!CreateLWObject(panel.Put())) return E_FAIL;
    panel_ = panel;
    if (FAILED(Base::OnCreate(parent, init))) return E_FAIL;
    // The strip is as tall as its rows, up to the maximum height.
    SetAutoHeight(TRUE);
    AddChild(panel_.get());
    panel_->SetFlow(kFlowRow);
    panel_->SetAnchor(kPanelAnchor);
    panel_->SetAutoHeight(TRUE);
    // Creation puts these settings back to their defaults, so a value set before OnCreate is lost;
    // the setters have to be called after it.
    fit_ = kDefaultFit;
    hover_tips_ = 0;
    link_style_ = kDefaultLinkStyle;
    spacing_ = kDefaultSpacing;
    priority_.clear();
    report_context_ = 0;
    max_height_ = kDefaultMaxHeight;
    uin_ = 0;
    return S_OK;
  }

  HRESULT Destroy() override {
    // Hiding first also stops the timer that polls the tip. The tip is a window of its own, not a
    // child of the panel, so it has to be closed here.
    HideFloatingTips();
    if (tips_) {
      tips_->CloseWindow(FALSE);
      tips_.Reset();
    }
    events_.DisconnectAll();
    panel_.Reset();
    ellipsis_.Reset();
    return Base::Destroy();
  }

  HRESULT GetUin(DWORD* out) override { return Put(out, uin_); }
  HRESULT SetUin(DWORD uin) override {
    // The items go even when the user stays the same, but the records are then kept. The strip
    // stays empty until the next layout.
    ClearTagItems();
    if (uin != uin_) {
      tags_.Reset();
      // The tags still under way for the earlier user must not reach the new one.
      list_reply_.Renew(this);
      forced_reply_.Renew(this);
      BindUserReplies();
    }
    uin_ = uin;
    return S_OK;
  }
  HRESULT GetFitMode(DWORD* out) override { return Put(out, fit_); }
  HRESULT SetFitMode(DWORD fit) override {
    fit_ = fit;
    // This changes the flow alone. Items already on the panel are not built again until the next
    // layout.
    if (panel_) panel_->SetFlow(fit ? kFlowRow : kFlowWrap);
    return S_OK;
  }
  // The string handed out belongs to the caller, who has to free it.
  HRESULT GetPriorityTag(BSTR* out) override {
    if (!out) return E_INVALIDARG;
    *out = CMVBSTR(priority_).Detach();
    return S_OK;
  }
  HRESULT SetPriorityTag(std::u16string_view text) override {
    priority_ = std::u16string(text);
    return S_OK;
  }
  HRESULT GetHoverTips(DWORD* out) override { return Put(out, hover_tips_); }
  HRESULT SetHoverTips(DWORD on) override {
    hover_tips_ = on;
    return S_OK;
  }
  HRESULT GetSpacing(LONG* out) override { return Put(out, spacing_); }
  HRESULT SetSpacing(LONG pixels) override {
    // Items already on the panel keep the margin they were made with; the new value counts from
    // the next item made.
    spacing_ = pixels;
    return S_OK;
  }
  HRESULT GetLinkStyle(DWORD* out) override { return Put(out, link_style_); }
  HRESULT SetLinkStyle(DWORD style) override {
    link_style_ = style;
    return S_OK;
  }
  HRESULT GetReportContext(DWORD* out) override { return Put(out, report_context_); }
  HRESULT SetReportContext(DWORD context) override {
    report_context_ = context;
    return S_OK;
  }
  HRESULT GetMaxHeight(LONG* out) override { return Put(out, max_height_); }
  HRESULT SetMaxHeight(LONG pixels) override {
    // The extra is stored with the value, so with the hei font a call with 100 makes GetMaxHeight
    // return 110.
    max_height_ = pixels + (Util::Misc::IsEnableYaHei() ? kHeiFontExtraHeight : 0);
    return S_OK;
  }

  HRESULT AppendTagItem(std::u16string_view text) override {
    // Only the wrapping layout can take a single tag at its end. In the other mode the call does
    // nothing, adds no record and still returns S_OK.
    if (fit_ != 0 || !panel_) return S_OK;
    panel_->BeginUpdate();
    if (!text.empty()) AddFlowingItem(text);
    panel_->EndUpdate();
    Relayout();
    return AddTag(text, 0);
  }

  // Two uses share this method. Id 0 appends a new record; any other id is written into the first
  // record with that text and adds nothing. So AddTag("music", 0) followed by AddTag("music", 77)
  // leaves one record with id 77, while the second call alone changes nothing.
  HRESULT AddTag(std::u16string_view text, UINT64 tag_id) override {
    if (tag_id == 0) {
      if (!tags_) {
        tags_ = Util::Data::CreateMVArray();
        // LayoutTags hides the panel while there is no list, so the first tag has to bring it
        // back.
        if (panel_) panel_->SetHidden(FALSE);
      }
      ComPtr<IMVData> tag = Util::Data::CreateMVData();
      tag->Set(TagKey::kContent, std::u16string(text));
      tag->Set(TagKey::kTagId, UINT64{0});
      tags_->Append(tag);
    } else {
      for (DWORD i = 0; tags_ && i < tags_->GetCount(); ++i) {
        ComPtr<IMVData> tag;
        if (tags_->GetAt(i, &tag) && tag && tag->Value(TagKey::kContent) == text) {
          tag->Set(TagKey::kTagId, tag_id);
          break;
        }
      }
    }
    RemoveRepeatedRecords();
    return S_OK;
  }

  HRESULT SetTagList(IMVArray* tags) override {
    // A null list is refused and the current tags stay; an empty list is accepted and hides the
    // panel.
    if (!tags) return E_FAIL;
    tags_ = CopyOf(tags);
    RemoveRepeatedRecords();
    LayoutTags();
    return S_OK;
  }

  HRESULT RefreshTags() override {
    ComPtr<ISkribUserTagUpdateLogicMgr> manager = Util::Core::GetService<ISkribUserTagUpdateLogicMgr>();
    if (uin_ == 0 || !manager) return E_FAIL;
    ComPtr<IMVArray> list;
    // S_OK means the list is here already, S_FALSE that it will come to OnTagListReply, and
    // anything else hides the strip. TAGCTRL_EVT_TAGS_LOADED is raised on the reply path alone, so
    // a caller served at once has to go by the return.
    const HRESULT hr = manager->GetUserTag(uin_, list.Put(), list_reply_.get());
    if (hr == S_OK) {
      SetHidden(FALSE);
      tags_ = list ? list : Util::Data::CreateMVArray();
      RemoveRepeatedRecords();
      ClearTagItems();
      LayoutTags();
    } else if (hr == S_FALSE) {
      SetHidden(FALSE);
      Log(u"the tags come back through the callback");
    } else {
      Log(u"starting GetUserTag failed");
      SetHidden(TRUE);
    }
    return S_OK;
  }

  HRESULT ForceRefreshTags() override {
    ComPtr<ISkribUserTagUpdateLogicMgr> manager = Util::Core::GetService<ISkribUserTagUpdateLogicMgr>();
    if (uin_ == 0 || !manager) return S_OK;
    const HRESULT hr = manager->GetUserNewestTag(uin_, forced_reply_.get());
    // S_FALSE, a request under way, is the one good answer here. S_OK brings no list with it, so
    // it is handled like a failure: the strip is hidden and the done event carries FALSE.
    if (hr == S_FALSE) {
      SetHidden(FALSE);
      Log(u"the newest tags come back through the callback");
      return S_OK;
    }
    Log(hr == S_OK ? u"the forced update answered S_OK" : u"starting GetUserNewestTag failed");
    SetHidden(TRUE);
    RaiseForcedDone(FALSE);
    return S_OK;
  }

  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    auto measure = QueryAs<ILWCalcSize>(panel_.get());
    if (!measure || !out) return E_FAIL;
    SIZE size{};
    if (FAILED(measure->CalcSize(width, height, &size))) return E_FAIL;
    // Only the height is capped: with the default limit a panel measuring 1300 is reported as
    // 1024, and the width passes unchanged.
    if (size.cy > max_height_) size.cy = max_height_;
    *out = size;
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && panel_) {
      if (event->id == FrameEvent::kSizeChanged && Is(sender, panel_.get())) {
        // When the wrapping panel changes size its tags may take another number of rows, so the
        // strip has to work out its own height again.
        if (fit_ == 0) {
          UpdateLayout();
        } else if (awaiting_width_ && tags_) {
          // Tags that came before the strip had its width are fitted once it has one.
          ClearTagItems();
          LayoutTags();
        }
      } else if (fit_ == 1 && tags_ && width_fit_.DueOn(sender, Identity(), event)) {
        // Tags that came while the strip was hidden are fitted once it shows.
        ClearTagItems();
        LayoutTags();
      } else if (event->id == FrameEvent::kMouseEnter && hover_tips_ == 1) {
        if (ComPtr<ILWFrame> item = ItemOf(sender)) {
          std::u16string name;
          item->GetName(&name);
          // The name is kept rather than the item, because a layout during the delay may destroy
          // the item.
          hovered_ = name;
          // Each entry starts the delay anew, so a mouse crossing several tags quickly brings up
          // the tip for the last one only.
          timer_.Erase(kHoverTimer);
          timer_.SetTimeout(kHoverDelayMs, kHoverTimer);
        }
      }
    }
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  template <class T>
  static HRESULT Put(T* out, T value) {
    if (!out) return E_FAIL;
    *out = value;
    return S_OK;
  }

  static bool Is(IUnknown* a, IUnknown* b) {
    // Two interface pointers to one object may differ, so both are asked for the same interface
    // before comparing. Null matches nothing, not even another null.
    return a && b && QueryAs<ILWElement>(a).get() == QueryAs<ILWElement>(b).get();
  }

  // The panel item that raised an event, or null.
  ComPtr<ILWFrame> ItemOf(ILWElement* sender) {
    DWORD count = 0;
    panel_->GetChildCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<ILWElement> child;
      if (SUCCEEDED(panel_->GetChildAt(i, child.Put())) && Is(child.get(), sender)) return child.As<ILWFrame>();
    }
    return nullptr;
  }

  void Relayout() {
    UpdateLayout();
    // The strip's height follows its rows, so the parent has to place its other children again
    // too.
    UpdateParentLayout();
    Invalidate(FALSE);
  }

  // ---- layout ----------------------------------------------------------------

  void LayoutTags() {
    if (!panel_) return;
    // Null means no list has been set for this user, unlike a list that came back empty. The panel
    // is hidden in both cases.
    if (!tags_) {
      panel_->SetHidden(TRUE);
      return;
    }
    panel_->SetHidden(tags_->GetCount() == 0);
    // The layouts below add to what the panel already holds, so old items have to be removed with
    // ClearTagItems beforehand or tags show twice.
    panel_->BeginUpdate();
    if (fit_ == 1) {
      LayoutFittingTags();
    } else {
      LayoutAllTags();
    }
    panel_->EndUpdate();
    Relayout();
  }

  ComPtr<ILWStatic> MakeItem(std::u16string_view text) {
    ComPtr<ILWStatic> item;
    if (!CreateLWObject(item.Put())) return nullptr;
    // The name carries the tag's text for the later lookups, so changing it here would break
    // clicks, the hover tip and deletion.
    item->SetName(text);
    item->SetText(text);
    item->SetTextFlags(kTextSingleLine | kTextNoPrefix);
    return item;
  }

  // Measures the item with no limit and also fixes it at that size, so an item needs this call
  // even where the width is not used.
  static LONG WidthOf(ILWStatic* item) {
    SIZE size{};
    if (auto measure = QueryAs<ILWCalcSize>(item)) measure->CalcSize(lw::kNoLimit, lw::kNoLimit, &size);
    item->SetSize(size.cx, size.cy);
    return size.cx;
  }

  void MakeClickable(ILWStatic* item, const char16_t* pattern, const char16_t* tip) {
    item->SetClass(pattern);
    item->SetCursor(kHandCursor);
    item->SetToolTip(LoadPluginString(tip));
  }

  void AddFlowingItem(std::u16string_view text) {
    ComPtr<ILWStatic> item = MakeItem(text);
    if (!item) return;
    // The 4 above and 2 below keep wrapped rows apart; the one-row layout needs neither. The
    // spacing lies to the right of each item.
    item->SetMargin(RECT{0, 4, spacing_, 2});
    // The link style is read here alone; the one-row layout uses the link pattern whatever the
    // setting.
    MakeClickable(item.get(), link_style_ ? kLinkPattern : kPlainPattern, kTagTip);
    WidthOf(item.get());
    if (SUCCEEDED(panel_->AddChild(item.get()))) {
      events_.ConnectEx(item.get(), ControlEvent::kStaticClick, &CSkribTagCtrl::OnTagItemClick);
    }
  }

  void LayoutAllTags() {
    for (DWORD i = 0; i < tags_->GetCount(); ++i) {
      const std::u16string text = TextOf(tags_.get(), i);
      if (!text.empty()) AddFlowingItem(text);
    }
  }

  void LayoutFittingTags() {
    if (!width_fit_.Ready(panel_.get())) return;
    SIZE size{};
    panel_->GetSize(&size);
    LONG remaining = size.cx;
    // Without a width not even the ellipsis could be placed, so nothing is added, and the flag
    // makes OnEvent lay the tags out again when the panel changes size.
    awaiting_width_ = remaining < 1;
    if (awaiting_width_) return;
    if (!priority_.empty()) {
      SKLOG(3, kLogTag, u"a tag shown first: %s", CMVStringW(priority_.c_str()));
      // False means that the row is full and no further tag is tried. An empty list gives false as
      // well, but LayoutTags has hidden the panel by then.
      if (!AddPriorityTagItem(remaining)) {
        AddEllipsisItem();
        return;
      }
    }
    const DWORD count = tags_->GetCount();
    for (DWORD i = 0; i < count; ++i) {
      if (!AddFittingTagItem(remaining, TextOf(tags_.get(), i), i + 1 == count)) {
        AddEllipsisItem();
        return;
      }
    }
  }

  // Places the priority tag and takes its width off the row. With spacing 8 and other tags
  // following, a 60 wide tag needs 60 + 8 + 18 = 86; in a row of 200 it fits and leaves 200 - 68 =
  // 132. It gets its own colour but no hand cursor, tooltip or click handler.
  bool AddPriorityTagItem(LONG& remaining) {
    const DWORD count = tags_->GetCount();
    if (count == 0) return false;
    const LONG reserve = count > 1 ? spacing_ + kEllipsisRoom : 0;
    bool listed = false;
    for (DWORD i = 0; i < count && !listed; ++i) listed = TextOf(tags_.get(), i) == priority_;
    // A priority tag that this user does not have is passed over, and the other tags get the whole
    // row.
    if (!listed) return true;
    ComPtr<ILWStatic> item = MakeItem(priority_);
    if (!item) return false;
    const LONG width = WidthOf(item.get());
    if (reserve + width > remaining) return false;
    remaining -= spacing_ + width;
    item->SetMargin(RECT{0, 0, spacing_, 0});
    item->SetTextColor(kPriorityColor);
    panel_->AddChild(item.get());
    return true;
  }

  bool AddFittingTagItem(LONG& remaining, const std::u16string& text, bool last) {
    if (text == priority_ || text.empty()) return true;  // shown first already, or nothing to show
    // A tag with others after it must leave room for the ellipsis. With 100 left and spacing 8, a
    // 66 wide tag needs 66 + 26 = 92, fits and leaves 26, enough for the spacing and the ellipsis.
    // The last tag needs no such room, so one 20 wide still fits into those 26.
    const LONG reserve = last ? 0 : spacing_ + kEllipsisRoom;
    ComPtr<ILWStatic> item = MakeItem(text);
    if (!item) return false;
    const LONG width = WidthOf(item.get());
    if (width + reserve > remaining) return false;
    item->SetMargin(RECT{0, 0, spacing_, 0});
    MakeClickable(item.get(), kLinkPattern, kTagTip);
    if (SUCCEEDED(panel_->AddChild(item.get()))) {
      // The room is taken only once the item is on the panel; if adding it fails, the loop goes on
      // with the same width.
      remaining -= spacing_ + width;
      events_.ConnectEx(item.get(), ControlEvent::kStaticClick, &CSkribTagCtrl::OnTagItemClick);
    }
    return true;
  }

  void AddEllipsisItem() {
    ComPtr<ILWStatic> item = MakeItem(kEllipsisText);
    if (!item) return;
    item->SetName(kEllipsisName);
    item->SetMargin(RECT{0, 0, spacing_, 0});
    MakeClickable(item.get(), kLinkPattern, kMoreTip);
    WidthOf(item.get());
    if (SUCCEEDED(panel_->AddChild(item.get()))) {
      // Kept so that OnTagItemClick can tell this item from a tag; ClearTagItems drops it together
      // with the row.
      ellipsis_ = item;
      events_.ConnectEx(item.get(), ControlEvent::kStaticClick, &CSkribTagCtrl::OnTagItemClick);
    }
  }

  void ClearTagItems() {
    ellipsis_.Reset();
    if (!panel_) return;
    DWORD count = 0;
    panel_->GetChildCount(&count);
    if (count == 0) return;
    panel_->BeginUpdate();
    for (;;) {
      ComPtr<ILWElement> child;
      // The children move up after each removal, so index 0 is taken until none is left. The
      // records in tags_ are not touched.
      if (FAILED(panel_->GetChildAt(0, child.Put())) || !child) break;
      panel_->RemoveChild(child.get());
      child->Destroy();
    }
    panel_->EndUpdate();
  }

  // The same record object twice in the list is kept once.
  void RemoveRepeatedRecords() {
    if (!tags_) return;
    for (DWORD i = 0; i < tags_->GetCount(); ++i) {
      ComPtr<IMVData> first;
      tags_->GetAt(i, &first);
      for (DWORD k = i + 1; k < tags_->GetCount();) {
        ComPtr<IMVData> later;
        // The objects are compared, not their texts, so two records with the same text both stay.
        // After a removal k stands still, because the next record has moved into its place: A, B,
        // A, A loses index 2 twice and becomes A, B.
        if (first && tags_->GetAt(k, &later) && later.get() == first.get()) {
          tags_->RemoveAt(k);
        } else {
          ++k;
        }
      }
    }
  }

  // ---- answers of the tag logic ---------------------------------------------

  HRESULT OnTagListReply(LONG result, IMVData* data) {
    // A failed reply leaves the tags on show as they are and raises no event.
    if (result != CALLBACK_RESULT_SUCCEED || !data) {
      Log(u"fetching the tags from the lower layer failed");
      return S_OK;
    }
    ComPtr<IMVArray> list;
    if (!data->Get(TagLogicKey::kTagContent, &list) || !list) return E_FAIL;
    tags_ = CopyOf(list.get());
    RemoveRepeatedRecords();
    // A second answer replaces what the first one laid out.
    ClearTagItems();
    LayoutTags();
    RaiseEvent(TAGCTRL_EVT_TAGS_LOADED, nullptr);
    return S_OK;
  }

  HRESULT OnForcedTagListReply(LONG result, IMVData* data) {
    ComPtr<IMVArray> list;
    if (result != CALLBACK_RESULT_SUCCEED || !data || !data->Get(TagLogicKey::kTagContent, &list) || !list) {
      Log(u"fetching the tags failed");
      RaiseForcedDone(FALSE);
      return S_OK;
    }
    // An empty answer counts as a failed refresh here, so the tags shown before stay in place.
    if (list->GetCount() == 0) {
      Log(u"the lower layer returned 0 tags");
      RaiseForcedDone(FALSE);
      return S_OK;
    }
    const bool shown_before = tags_ != nullptr;
    tags_ = CopyOf(list.get());
    RemoveRepeatedRecords();
    // Items are on the panel only where tags_ was set, so without an earlier list there is nothing
    // to remove.
    if (shown_before) ClearTagItems();
    LayoutTags();
    RaiseForcedDone(TRUE);
    return S_OK;
  }

  HRESULT OnMyTagListForSearch(LONG result, IMVData* data) {
    ComPtr<IMVArray> list;
    if (result != CALLBACK_RESULT_SUCCEED || !data || !data->Get(TagLogicKey::kTagContent, &list)) return E_FAIL;
    // The clicked text and id wait in members until this answer comes. Another click in the
    // meantime replaces them, and the search then uses the newer tag.
    OpenTagSearch(list.get());
    return S_OK;
  }

  void RaiseForcedDone(BOOL done) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(TagCtrlKey::kResult, done);
    RaiseEvent(TAGCTRL_EVT_FORCED_REFRESH_DONE, record.get());
  }

  // ---- clicks ------------------------------------------------------------------

  void OnTagItemClick(DWORD, ILWElement* item, IMVData*) {
    // Being offline stops the navigation but not the reports, which are sent before the flag is
    // looked at.
    const bool offline = IsSelfOffline() != FALSE;
    // The ellipsis is told by the item itself: a tag may carry any text, its name too.
    if (ellipsis_ && Is(item, ellipsis_.get())) {
      // The ellipsis is reported in context 1 only, while tag clicks are reported in contexts 1 to
      // 3.
      if (report_context_ == 1) FireReport(kMoreReport);
      if (!offline) SKWeb::API::JumpUserSKHomePageUrl(uin_, kHomePageFrom);
      return;
    }
    std::u16string name;
    if (item) item->GetName(&name);
    clicked_ = name;
    ReportTagClick();
    if (offline) return;
    // The id stays 0 when no record has the text, and also for a tag appended here that AddTag has
    // not yet given its id.
    clicked_id_ = 0;
    for (DWORD i = 0; tags_ && i < tags_->GetCount(); ++i) {
      ComPtr<IMVData> tag;
      if (tags_->GetAt(i, &tag) && tag && tag->Value(TagKey::kContent) == clicked_) {
        clicked_id_ = tag->Value(TagKey::kTagId);
        break;
      }
    }
    const DWORD self = Util::Contact::GetSelfUin();
    // On the user's own strip the records shown are the very list the search needs. For anyone
    // else the own tags are asked for first, to tell whether the user has the clicked tag too.
    if (uin_ == self) {
      OpenTagSearch(tags_.get());
      return;
    }
    ComPtr<ISkribUserTagUpdateLogicMgr> manager = Util::Core::GetService<ISkribUserTagUpdateLogicMgr>();
    if (!manager) return;
    ComPtr<IMVArray> own;
    const HRESULT hr = manager->GetUserTag(self, own.Put(), search_reply_.get());
    if (hr == S_OK) {
      OpenTagSearch(own.get());
    } else if (hr == S_FALSE) {
      Log(u"the own tags for the search come back through the callback");
    }
  }

  void ReportTagClick() {
    if (report_context_ >= 1 && report_context_ <= 3) FireReport(kClickReports[report_context_ - 1]);
  }

  void OpenTagSearch(IMVArray* my_tags) {
    // Without the own tags the search is not opened at all. An empty list is enough, and the tag
    // is then marked as not the user's own.
    if (!my_tags) return;
    BOOL mine = FALSE;
    for (DWORD i = 0; i < my_tags->GetCount() && !mine; ++i) mine = TextOf(my_tags, i) == clicked_;
    ComPtr<IMVData> request = Util::Data::CreateMVData();
    request->Set(SearchRequestKey::kText, clicked_);
    request->Set(SearchRequestKey::kTagId, clicked_id_);
    request->Set(SearchRequestKey::kMyTag, mine);
    request->Set(SearchRequestKey::kType, static_cast<INT>(ESearchType::kTag));
    ComPtr<ISkribMainFrameMgr> frames = Util::Core::GetService<ISkribMainFrameMgr>();
    if (!frames) return;
    // These starting values choose the web search, so the main panel is used only when
    // RefreshFrame reports it as visible.
    BOOL hidden = TRUE;
    ESKFRAME_TYPE type = ESKFRAME_NONE;
    frames->RefreshFrame(&hidden, &type);
    if (!hidden && type == ESKFRAME_MAIN) {
      // The page is made the active one before the results are opened in it.
      CMVBSTR page(com::GuidToString(MainPanelPage::ID::guidSkrib));
      FireNamed(u"ActivePage", &ISkribMainPanelEvt::ActivePage, page.get());
      SKPage::API::OpenSearchResultPage(request.get());
      return;
    }
    CFmtString fmt;
    Util::URL::GetSignFmt(fmt);
    // A tag may hold spaces or signs such as & that would break the query, so it is encoded before
    // it goes into the address.
    fmt.PropertyStr(u"keyWords", Util::Encode::EncodeUrl(clicked_, true, true));
    const CMVStringW url = fmt.DoFormat(LoadPluginString(kSearchUrl));
    Util::URL::OpenUrlInIM(url.c_str(), Util::URL::kModifyNone, u"");
  }

  // ---- the tip -------------------------------------------------------------------

  void OnTimer(DWORD id) {
    if (id == kHoverTimer) {
      timer_.Erase(kHoverTimer);
      ShowFloatingTips();
    } else if (id == kTipsCheckTimer) {
      // Each timeout sets the next one, so the mouse is checked about every 300 ms while it stays
      // over the tip. Once it is outside, or there is no tip, the chain ends with the tip hidden.
      if (tips_ && tips_->IsMouseOutside() == 0) {
        timer_.SetTimeout(kTipsCheckMs, kTipsCheckTimer);
      } else {
        HideFloatingTips();
      }
    }
  }

  void ShowFloatingTips() {
    const POINT at = Util::LW::GetCursorPos();
    ComPtr<ILWFrame> item;
    DWORD count = 0;
    // The panel is gone after Destroy, while a hover timeout may still be pending. The count then
    // stays 0 and no tip is made.
    if (panel_) panel_->GetChildCount(&count);
    for (DWORD i = 0; i < count && !item; ++i) {
      ComPtr<ILWElement> child;
      if (FAILED(panel_->GetChildAt(i, child.Put())) || !child) continue;
      std::u16string name;
      child->GetName(&name);
      ComPtr<ILWFrame> frame = child.As<ILWFrame>();
      RECT r{};
      if (name != hovered_ || !frame || FAILED(frame->GetRect(&r))) continue;
      // Name and position both have to match, since the mouse may have left during the delay and
      // two tags may share a text. The right and bottom edges are outside: an item from 10 to 50
      // contains 49 but not 50.
      if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom) item = frame;
    }
    if (!item) {
      hovered_.clear();
      return;
    }
    // The tip window is made at the first hover that needs it and used again for later tags.
    if (!tips_ && !MakeFloatingTips()) return;
    RECT r{};
    item->GetRect(&r);
    tips_->SetText(hovered_);
    tips_->MoveCenteredAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    tips_->ShowWindow(kShowNoActivate);
    // Restarting the check gives a tip moved to another tag its full first interval.
    timer_.Erase(kTipsCheckTimer);
    timer_.SetTimeout(kTipsCheckMs, kTipsCheckTimer);
  }

  bool MakeFloatingTips() {
    ComPtr<CSkribTagFloatingTips> tips = com::Make<CSkribTagFloatingTips>();
    if (!tips || FAILED(tips->OnCreate(nullptr, nullptr))) {
      if (tips) tips->CloseWindow(FALSE);
      return false;
    }
    // Stored only after OnCreate has succeeded, so a failed attempt leaves tips_ null and the next
    // hover tries again.
    tips_ = tips;
    events_.Connect(static_cast<ISkribTagFloatingTips*>(tips_.get()), TAGTIPS_EVT_MOUSE_LEFT,
                    &CSkribTagCtrl::OnTipsMouseLeft);
    events_.Connect(static_cast<ISkribTagFloatingTips*>(tips_.get()), TAGTIPS_EVT_DELETE,
                    &CSkribTagCtrl::OnFloatingTipsDelete);
    return true;
  }

  void OnTipsMouseLeft(IMVData*) { HideFloatingTips(); }

  void HideFloatingTips() {
    timer_.Erase(kTipsCheckTimer);
    // The window is hidden but kept, ready for the next hover.
    if (tips_) tips_->ShowWindow(kShowHide);
  }

  void OnFloatingTipsDelete(IMVData* data) {
    HideFloatingTips();
    std::u16string text;
    if (data) data->Get(TagCtrlKey::kTagText, &text);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(TagCtrlKey::kTagText, text);
    // The record and the item are gone before the events go out, so listeners find the strip
    // already without the tag. Deleting a sole tag with id 77 raises the deleted event with 77 and
    // then the no-tags event with the same record.
    record->Set(TagKey::kTagId, RemoveTagRecord(text));
    RemoveTagItem(text);
    RaiseEvent(TAGCTRL_EVT_TAG_DELETED, record.get());
    if (tags_ && tags_->GetCount() == 0) RaiseEvent(TAGCTRL_EVT_NO_TAGS_LEFT, record.get());
  }

  // Removes the first record with this text and returns its id. 0 means either that none was found
  // or that the tag had no id yet.
  UINT64 RemoveTagRecord(const std::u16string& text) {
    for (DWORD i = 0; tags_ && i < tags_->GetCount(); ++i) {
      ComPtr<IMVData> tag;
      if (tags_->GetAt(i, &tag) && tag && tag->Value(TagKey::kContent) == text) {
        const UINT64 id = tag->Value(TagKey::kTagId);
        tags_->RemoveAt(i);
        return id;
      }
    }
    return 0;
  }

  // Only the flowing layout drops the item; the one-row layout keeps its row as it is.
  void RemoveTagItem(const std::u16string& text) {
    if (fit_ != 0 || !panel_) return;
    DWORD count = 0;
    panel_->GetChildCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<ILWElement> child;
      std::u16string name;
      if (FAILED(panel_->GetChildAt(i, child.Put())) || !child || FAILED(child->GetName(&name)) || name != text) {
        continue;
      }
      panel_->BeginUpdate();
      panel_->RemoveChild(child.get());
      child->Destroy();
      panel_->EndUpdate();
      Relayout();
      // The count read above no longer holds after the removal, so the loop ends here. One item
      // goes, just as RemoveTagRecord drops one record.
      return;
    }
  }

  DWORD fit_ = kDefaultFit;
  bool awaiting_width_ = false;  // the last fitting found no room at all
  lw::OwedFit width_fit_;        // the last fitting came while the strip was hidden
  DWORD hover_tips_ = 0;
  DWORD link_style_ = kDefaultLinkStyle;
  LONG spacing_ = kDefaultSpacing;
  std::u16string priority_;
  DWORD report_context_ = 0;
  LONG max_height_ = kDefaultMaxHeight;
  std::u16string hovered_;
  std::u16string clicked_;
  UINT64 clicked_id_ = 0;
  DWORD uin_ = 0;
  // Null until a list or a first tag is set, and again after SetUin changes the user.
  ComPtr<IMVArray> tags_;
  ComPtr<ILWPanel> panel_;
  ComPtr<ILWStatic> ellipsis_;
  ComPtr<CSkribTagFloatingTips> tips_;
  // Needed at construction and again after SetUin renews the two sinks, so that replies for the
  // new user reach their handlers.
  void BindUserReplies() {
    list_reply_->SetHandler(&CSkribTagCtrl::OnTagListReply);
    forced_reply_->SetHandler(&CSkribTagCtrl::OnForcedTagListReply);
  }

  // Each kind of request has a sink of its own, which leads its answer to the right handler and
  // lets SetUin drop the shown user's requests without touching a search under way.
  CCallbackSinkHolder<ReplySink<CSkribTagCtrl>> list_reply_{this};
  CCallbackSinkHolder<ReplySink<CSkribTagCtrl>> forced_reply_{this};
  CCallbackSinkHolder<ReplySink<CSkribTagCtrl>> search_reply_{this};
  CControlEventSink<CSkribTagCtrl> events_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

SKRIB_OBJECT_ENTRY(CSkribTagCtrl);
SKRIB_LW_CLASS(CSkribTagCtrl, u"SkribTagCtrl");
