// The result popup under a search box and its rows: the plain row that moves
// the highlight to itself under the pointer, the no-result row, and the row of
// a place.

#include "ui/search/api/search_result_container.h"

#include <vector>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "discover/api/location.h"
#include "platform/com/guid.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/search/area/place_row.h"

namespace {

// Draws the popup's rows and keeps track of which one is highlighted. The container owns the rows
// in items_ and the highlighted index in current_, while each row keeps its own selected flag and
// a reference back to the container. A pointer entering a row goes to SetFocusItem, the arrow keys
// go to Move, and both clear the old row before they select the new one. OnCreate must succeed
// before rows are added, since it finds the panel they are placed in. Destroy undoes the
// references between container and rows.
constexpr char16_t kContainerLayout[] = u"Skrib\\SkribSearchCtrl.xml|SkribSearchResultContainer";
constexpr char16_t kNoResultLayout[] = u"Skrib\\SkribSearchCtrl.xml|SkribSearchNoResultItem";
constexpr char16_t kAreaLayout[] = u"Skrib\\SkribSearchCtrl.xml|GeographySearchResultItem";
constexpr char16_t kHighlightLayout[] = u"\\Skrib\\SkribSearchCtrl.xml|SearchItemHighlightTex";
constexpr char16_t kLogTag[] = u"Skrib|SearchCtrl";
constexpr COLORREF kWhite = 0xFFFFFFFF;
constexpr COLORREF kBlack = 0xFF000000;

// The two looks every place row shares.
struct AreaLooks {
  ComPtr<ILWElement> highlight;
  ComPtr<ILWColorFill> plain;
};
// Builds the looks on first use and shares them from then on. A look that could not be made stays
// null and is tried again at the next call.
AreaLooks& Looks() {
  static AreaLooks looks;
  if (!looks.highlight) {
    ILWElement* made = nullptr;
    CreateLWElementByXtml(GetXtmlPathPrefix() + kHighlightLayout, &made, nullptr, {}, 0);
    looks.highlight = ComPtr<ILWElement>::Adopt(made);
  }
  if (!looks.plain) {
    looks.plain = Util::LW::Create<ILWColorFill>();
    if (looks.plain) looks.plain->SetColor(kWhite);
  }
  return looks;
}

// Compares COM identities, because two interface pointers to one object need not be equal as
// addresses.
bool FromSelf(ILWElement* sender, IUnknown* self) { return lw::detail::Identity(sender) == lw::detail::Identity(self); }

}  // namespace

// What every row of the popup does: keep its flag and its container, take the
// highlight under the pointer, and tell of a press.
template <class I>
class CResultItemBase : public lw::CLWControlImpl<I, lw::FwdCalcSize> {
 public:
  HRESULT SetSel(BOOL select) override {
    selected_ = select;
    return S_OK;
  }
  HRESULT IsSelected(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = selected_;
    return S_OK;
  }
  HRESULT SetContainer(ISkribSearchResultContainer* container) override {
    if (!container) return E_INVALIDARG;
    container_ = container;
    return S_OK;
  }
  // Tear-down breaks the cycle with the container.
  HRESULT Destroy() override {
    // Releasing container_ or the base's tear-down may drop the last outside reference to the row;
    // this one keeps it alive until the call returns.
    ComPtr<IUnknown> hold(this->Identity());
    container_.Reset();
    return lw::CLWControlImpl<I, lw::FwdCalcSize>::Destroy();
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (!event) return E_POINTER;
    ComPtr<IUnknown> outer;
    this->GetOuter(outer.Put());
    // Only the row's own enter event counts, not one from a child inside it. The highlight goes
    // through the container rather than straight to SetSel, so that the row highlighted before is
    // cleared.
    if (event->id == FrameEvent::kMouseEnter && FromSelf(sender, outer.get()) && container_) {
      if (auto item = QueryAs<ISkribSearchResultItem>(outer.get())) container_->SetFocusItem(item.get());
    } else if (event->id == FrameEvent::kLeftDown) {
      // A listener may remove the row in answer to the press, so it is held while the event is
      // raised. The press counts from any sender, so one on the name inside the row works too.
      ComPtr<IUnknown> hold(outer);
      this->RaiseEvent(kSearchResultItemPressed, nullptr);
    }
    return lw::FwdEventHandler::OnEvent(sender, event, handled, result);
  }

 protected:
  BOOL selected_ = FALSE;
  ComPtr<ISkribSearchResultContainer> container_;
};

class CSkribSearchResultItemCtrl final : public CResultItemBase<ISkribSearchResultItem> {
 public:
  static constexpr CLSID kClsid = "DD4E4E4A-ECAC-4002-A63B-63F2C027BD99"_guid;
};

// The line shown in place of rows while the list is empty. It is no ISkribSearchResultItem and is
// kept out of items_, so it is neither counted nor reached by the arrow keys.
class CSkribSearchNoResultItemCtrl final : public lw::CLWControlImpl<ISkribSearchNoResultItem> {
 public:
  static constexpr CLSID kClsid = "F3F3FEDF-343A-49B7-B969-E8C07C7E8536"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kNoResultLayout, parent))) return E_FAIL;
    return lw::FindChildAs(SelfFrame(), u"NoResultSta", &text_) ? S_OK : E_FAIL;
  }
  HRESULT SetText(std::u16string_view text) override { return text_ ? text_->SetText(text) : E_FAIL; }

 private:
  ComPtr<ILWStatic> text_;
};

// A row of a place: its name, coloured by the highlight.
class CGeographySearchResultItemCtrl final : public CResultItemBase<IGeographyPlaceRow> {
 public:
  static constexpr CLSID kClsid = CLSID_GeographySearchResultItem;

  HRESULT OnCreate(ILWElement* parent, IMVData* area) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kAreaLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"AreaResultSta", &text_)) return E_FAIL;
    // Rows come from one layout, so each gets a fresh GUID as its name to tell it from its
    // siblings.
    SetName(com::GuidToString(com::NewGuid()));
    Looks();
    SetAreaData(area);
    // Paints the row in its unselected look from the start, instead of leaving it as the layout
    // made it.
    SetSel(FALSE);
    return S_OK;
  }

  HRESULT SetArea(IMVData* area) override {
    if (!area) return E_INVALIDARG;
    if (!text_) return E_FAIL;
    SetAreaData(area);
    // Only the row's own flag is reset here; the container's current_ still holds its old index
    // until the next SelItem or SetFocusItem clears it.
    return SetSel(FALSE);
  }

  // Replaces the base version to change the look with the flag: white text on the highlight, black
  // text on the white fill. The flag is kept even before the text exists.
  HRESULT SetSel(BOOL select) override {
    selected_ = select;
    if (text_) text_->SetTextColor(select ? kWhite : kBlack);
    AreaLooks& looks = Looks();
    if (ILWFrame* self = SelfFrame()) {
      self->SetBackground(select ? looks.highlight.get() : static_cast<ILWElement*>(looks.plain.get()));
      self->Invalidate(FALSE);
    }
    return S_OK;
  }
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    if (!out || !text_) return E_FAIL;
    auto calc = QueryAs<ILWCalcSize>(text_.get());
    if (!calc || FAILED(calc->CalcSize(width, height, out))) return E_FAIL;
    // Leaves a little air around the name: a text 18 high makes a row 20 high.
    out->cy += 2;
    return S_OK;
  }

 private:
  void SetAreaData(IMVData* area) {
    if (!area || !text_) return;
    // The record stays with the row, and the search box logic reads it back through GetUserData
    // when the row is chosen.
    SetUserData(area);
    CMVBSTR shown;
    SKLocation::API::GetAreaDisplayName(area, &shown);
    if (shown.get() && *shown.get()) text_->SetText(shown.get());
  }

  ComPtr<ILWStatic> text_;
};

class CSkribSearchResultContainer final
    : public lw::Wrapper<ISkribSearchResultContainer, ILWPopupTip, lw::FwdFrameListener, lw::FwdListenerHost,
                         lw::FwdEventHandler, lw::FwdControlEvents, lw::FwdWindowSideA, lw::FwdWindowSideB,
                         lw::FwdDropTarget, lw::FwdCalcSize> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribSearchResultContainer;

  // The inner popup window comes from the layout, so inner() can be null before OnCreate; the
  // methods that forward to it check for that.
  CSkribSearchResultContainer() : Wrapper(lw::kInnerFromLayout) {}

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kContainerLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"ResultPanel", &panel_)) return E_FAIL;
    auto none = com::Make<CSkribSearchNoResultItemCtrl>();
    if (FAILED(none->OnCreate(QueryAs<ILWElement>(panel_.get()).get(), nullptr))) return E_FAIL;
    no_result_ = QueryAs<ISkribSearchNoResultItem>(none->Identity());
    // A new popup has no rows, so this line starts out visible; AddItem hides it and removing the
    // last row shows it again.
    no_result_->SetHidden(FALSE);
    AdjustLayout();
    return S_OK;
  }

  // ILWPopupTip
  HRESULT ShowAt(ILWFrame* owner, POINT screen, std::u16string_view anchor) override {
    return inner() ? inner()->ShowAt(owner, screen, anchor) : E_FAIL;
  }
  HRESULT SetTimeout(DWORD ms) override { return inner() ? inner()->SetTimeout(ms) : E_FAIL; }

  HRESULT GetResultPanel(ILWFrame** out) override {
    if (!out) return E_INVALIDARG;
    if (!panel_) return E_FAIL;
    *out = ComPtr<ILWFrame>(panel_).Detach();
    return S_OK;
  }
  HRESULT SetNoResultText(std::u16string_view text) override { return no_result_ ? no_result_->SetText(text) : E_FAIL; }
  HRESULT AddItem(ISkribSearchResultItem* item) override {
    if (!item) return S_OK;
    items_.emplace_back(item);
    // The row needs its container before the pointer can reach it, since its enter event is
    // ignored without one.
    item->SetContainer(this);
    if (panel_) panel_->AddChild(item);
    if (no_result_) no_result_->SetHidden(TRUE);
    return AdjustLayout();
  }
  HRESULT RemoveItem(ISkribSearchResultItem* item) override {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (it->get() != item) continue;
      // Holds the row through the removal, as the erase below drops the list's reference. current_
      // is left alone, so it may point past the end afterwards; ClearCurSel and Move check the
      // range for that reason.
      ComPtr<ISkribSearchResultItem> gone = *it;
      if (panel_) panel_->RemoveChild(gone.get());
      gone->Close();
      items_.erase(it);
      break;
    }
    if (items_.empty() && no_result_) no_result_->SetHidden(FALSE);
    return AdjustLayout();
  }
  HRESULT RemoveAllItems() override {
    DropItems();
    if (no_result_) no_result_->SetHidden(FALSE);
    return AdjustLayout();
  }
  HRESULT GetItemCount(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = static_cast<DWORD>(items_.size());
    return S_OK;
  }
  HRESULT SelItem(DWORD index, BOOL select) override {
    // The old row is cleared before the index is checked, so a failed select on a list with rows
    // leaves none current. Deselecting a row does not change current_.
    if (select) ClearCurSel();
    if (index >= items_.size()) return E_FAIL;
    if (select) current_ = static_cast<int>(index);
    SKLOG(3, kLogTag, u"SelItem:%d", current_);
    return items_[index]->SetSel(select);
  }
  HRESULT AdjustLayout() override {
    if (panel_) panel_->UpdateLayout();
    return UpdateLayout();
  }
  HRESULT GetSelItem(ISkribSearchResultItem** out) override {
    if (!out) return E_INVALIDARG;
    // Asks the rows for their own flags instead of trusting current_, and returns the first one
    // selected. E_FAIL means that no row is.
    for (auto& item : items_) {
      BOOL selected = FALSE;
      item->IsSelected(&selected);
      if (selected) {
        *out = ComPtr<ISkribSearchResultItem>(item).Detach();
        return S_OK;
      }
    }
    return E_FAIL;
  }
  HRESULT SetFocusItem(ISkribSearchResultItem* item) override {
    // If the item is not in the list, the old highlight is still cleared and nothing takes its
    // place.
    ClearCurSel();
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].get() != item) continue;
      item->SetSel(TRUE);
      current_ = static_cast<int>(i);
      SKLOG(3, kLogTag, u"SetFocusItem:%d", current_);
      break;
    }
    return S_OK;
  }
  HRESULT MoveFocusToNextItem() override { return Move(+1, u"MoveFocusToNextItem:%d"); }
  HRESULT MoveFocusToPreItem() override { return Move(-1, u"MoveFocusToPreItem:%d"); }

  // The list as high as its rows, with the panel's margins.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    if (!out || !panel_) return E_FAIL;
    auto calc = QueryAs<ILWCalcSize>(panel_.get());
    if (!calc || FAILED(calc->CalcSize(width, height, out))) return E_FAIL;
    RECT m{};
    panel_->GetMargin(&m);
    // A panel measured at 100 with margins of 4 and 6 makes the popup 110 high.
    out->cy += m.top + m.bottom;
    return S_OK;
  }

  HRESULT Destroy() override {
    // The rows hold references to the container, so dropping them could release it in the middle
    // of this method.
    ComPtr<IUnknown> hold(Identity());
    DropItems();
    panel_.Reset();
    no_result_.Reset();
    return Wrapper::Destroy();
  }

 private:
  void DropItems() {
    std::vector<ComPtr<ISkribSearchResultItem>> gone;
    // The list is emptied before any row is closed, so that code called from Close finds no
    // half-removed rows in items_.
    gone.swap(items_);
    for (auto& item : gone) {
      if (panel_) panel_->RemoveChild(item.get());
      item->Close();
    }
  }
  void ClearCurSel() {
    if (items_.empty()) return;
    // An index left over from a longer list is not used, only reset.
    if (current_ >= 0 && current_ < static_cast<int>(items_.size())) {
      items_[current_]->SetSel(FALSE);
      SKLOG(3, kLogTag, u"ClearCurSel:%d", current_);
    }
    current_ = -1;
  }
  HRESULT Move(int step, const char16_t* log) {
    // With no current row the arrow keys do nothing; SelItem or the pointer has to choose one
    // first.
    if (current_ < 0) return S_OK;
    if (items_.empty()) return E_FAIL;
    const int n = static_cast<int>(items_.size());
    if (current_ >= n) return S_OK;
    // Saved because ClearCurSel sets current_ to -1.
    const int from = current_;
    ClearCurSel();
    // Wraps at both ends. With four rows, down from 3 gives (3 + 1 + 4) % 4 = 0 and up from 0
    // gives (0 - 1 + 4) % 4 = 3; adding n keeps the left side from going negative.
    current_ = (from + step + n) % n;
    items_[current_]->SetSel(TRUE);
    SKLOG(3, kLogTag, log, current_);
    return S_OK;
  }

  ComPtr<ILWFrame> panel_;
  ComPtr<ISkribSearchNoResultItem> no_result_;
  std::vector<ComPtr<ISkribSearchResultItem>> items_;
  int current_ = -1;
};

SKRIB_OBJECT_ENTRY(CSkribSearchResultContainer);
SKRIB_OBJECT_ENTRY(CSkribSearchResultItemCtrl);
SKRIB_OBJECT_ENTRY(CSkribSearchNoResultItemCtrl);
SKRIB_OBJECT_ENTRY(CGeographySearchResultItemCtrl);
SKRIB_LW_CLASS_AS(CSkribSearchResultItemCtrl, ISkribSearchResultItem::kIid, u"SkribSearchResultItem");
