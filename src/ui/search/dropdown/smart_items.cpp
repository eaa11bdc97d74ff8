// The entries of the search drop-down: typed entries, user rows and separators.
// Each is built from its layout into the container it is created in, takes the
// highlight under the pointer and tells its owner when it is chosen.

#include "ui/search/api/smart_items.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/lookups/api/lookups.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

// Builds the drop-down's entries on one shared base, which loads the layout and switches the
// background between a white fill and the selected look. The owner hands a typed entry or user row
// its record through SetItemData; pointer events then drive SetSelected, and a click raises
// kSmartItemChosen. A typed entry passes on the record it was given, a user row a new one with
// just its uin. OnCreate has to succeed before the other calls have child controls to work on.
constexpr char16_t kLineLayout[] = u"\\Skrib\\SearchCtrl.xml|LineItem";
constexpr char16_t kOtherLayout[] = u"\\Skrib\\SearchCtrl.xml|SearchOtherItem";
constexpr char16_t kUserLayout[] = u"\\Skrib\\SearchCtrl.xml|SmartBoxItem";
// What stands behind a highlighted entry.
constexpr char16_t kSelectedLook[] = u"\\Skrib\\SearchCtrl.xml|SearchItemSelected";
constexpr char16_t kVipImage[] = u"Skrib\\FamousCertificate.gft";
constexpr char16_t kWhiteNode[] = u"com.mirevo.skrib:WhiteTextNode";
constexpr char16_t kLinkKind[] = u"link";
constexpr COLORREF kWhite = 0xFFFFFFFF;
constexpr COLORREF kBlack = 0xFF000000;
constexpr DWORD kHeadSize = 2;
constexpr DWORD kIdTextFlags = kTextSingleLine | kTextNoPrefix | kTextEndEllipsis;

// Returns null if the look cannot be built, and ShowHighlight then stays with the white fill.
// Adopt takes over the reference that the creation handed out.
ComPtr<ILWElement> LoadSelectedLook() {
  ILWElement* made = nullptr;
  CreateLWElementByXtml(GetXtmlPathPrefix() + kSelectedLook, &made, nullptr, {}, 0);
  return ComPtr<ILWElement>::Adopt(made);
}

ComPtr<ILWColorFill> MakeWhiteFill() {
  auto fill = Util::LW::Create<ILWColorFill>();
  if (fill) fill->SetColor(kWhite);
  return fill;
}

// Events of child controls pass through the same handler, so the sender is compared by COM
// identity to pick out the entry's own size change.
bool IsOwnSizeChange(ILWElement* sender, IUnknown* self, LWEvent* event) {
  return event->id == FrameEvent::kSizeChanged && lw::detail::Identity(sender) == lw::detail::Identity(self);
}

}  // namespace

// Shared by the three: the layout, the background fill and the selection look. Each measures as its layout does.
template <class I>
class CSmartItemBase : public lw::CLWControlImpl<I, lw::FwdCalcSize> {
 protected:
  HRESULT Build(std::u16string_view layout, ILWElement* parent) {
    if (FAILED(this->LoadLayout(GetXtmlPathPrefix() + std::u16string(layout), parent))) return E_FAIL;
    fill_ = MakeWhiteFill();
    // The fill is required, as it is the background for the normal state and the fallback for the
    // highlight; a missing selected look is accepted.
    if (!fill_) return E_FAIL;
    selected_look_ = LoadSelectedLook();
    return S_OK;
  }
  void ShowHighlight(bool on) {
    ILWFrame* self = this->SelfFrame();
    if (!self) return;
    self->SetBackground(on && selected_look_ ? selected_look_.get() : fill_.get());
    self->Invalidate(FALSE);
  }

  ComPtr<ILWColorFill> fill_;
  ComPtr<ILWElement> selected_look_;
};

// A separator has only its layout: it takes no record, shows no highlight and raises no choice.
class CMVLineItemCtrl final : public CSmartItemBase<IMVLineItemCtrl> {
 public:
  static constexpr CLSID kClsid = "54546E0B-FAB0-4AE8-80CE-1E4426C898A9"_guid;
  HRESULT OnCreate(ILWElement* parent, IMVData*) override { return Build(kLineLayout, parent); }
};

class CMVSearchOtherItemCtrl final : public CSmartItemBase<IMVSearchOtherItemCtrl> {
 public:
  static constexpr CLSID kClsid = "89A40D0D-4BBF-4DC6-A332-8BE3E35E910B"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(Build(kOtherLayout, parent))) return E_FAIL;
    if (!lw::FindChildControl(SelfFrame(), u"NickNameStaEx", &text_) ||
        !lw::FindChildControl(SelfFrame(), u"UserInfoPanel", &panel_)) {
      return E_FAIL;
    }
    // The words are links that take their own clicks: a click on them chooses the entry too.
    text_events_.Connect(text_.get(), ControlEvent::kNodeClick, &CMVSearchOtherItemCtrl::OnWordsClicked);
    text_events_.Connect(text_.get(), ControlEvent::kRichClick, &CMVSearchOtherItemCtrl::OnWordsClicked);
    return S_OK;
  }
  HRESULT SetItemData(IMVData* record) override {
    data_ = record;
    return S_OK;
  }
  // Appended nodes are not recoloured in place; the text is cleared and rebuilt from nodes_, in
  // white copies for the highlight or from the nodes themselves without it. Without nodes the text
  // just ends up empty.
  HRESULT SetSelected(BOOL selected) override {
    selected_ = selected;
    if (text_) {
      text_->Clear();
      for (DWORD i = 0; nodes_ && i < nodes_->GetCount(); ++i) {
        ComPtr<IMVData> node;
        nodes_->GetAt(i, &node);
        if (!node) continue;
        if (selected_) {
          // A copy: the entry's own nodes keep their colours for when the highlight goes.
          ComPtr<IMVData> white;
          node->Clone(white.Put());
          if (!white) continue;
          white->SetAs(lw::node::kConfig, std::u16string(kWhiteNode));
          text_->AppendNode(kLinkKind, white.get());
        } else {
          text_->AppendNode(kLinkKind, node.get());
        }
      }
    }
    ShowHighlight(selected_);
    return S_OK;
  }
  HRESULT Click() override {
    // A listener may close the drop-down and with it this entry, so the entry holds itself until
    // the event has been raised.
    ComPtr<IUnknown> hold(Identity());
    SetFocus();
    return RaiseEvent(kSmartItemChosen, data_.get());
  }
  HRESULT GetSelected(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = selected_;
    return S_OK;
  }
  HRESULT SetTextNodes(IMVArray* nodes) override {
    // Kept as well as shown, because SetSelected rebuilds the text from these nodes at each change
    // of highlight.
    nodes_ = nodes;
    if (!text_) return S_OK;
    text_->Clear();
    for (DWORD i = 0; nodes_ && i < nodes_->GetCount(); ++i) {
      ComPtr<IMVData> node;
      nodes_->GetAt(i, &node);
      if (node) text_->AppendNode(kLinkKind, node.get());
    }
    text_->Invalidate(FALSE);
    text_->SetAutoWidth(TRUE);
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (!event) return E_POINTER;
    // Moving onto a child raises enter and leave events for that child; only the entry's own may
    // change the highlight, or it would flicker.
    const bool own = lw::detail::Identity(sender) == lw::detail::Identity(Identity());
    if (own && event->id == FrameEvent::kMouseEnter) SetSelected(TRUE);
    if (own && event->id == FrameEvent::kMouseLeave) SetSelected(FALSE);
    // A click anywhere inside the entry chooses it. The event stops here and is not passed to the
    // base.
    if (event->id == FrameEvent::kClick) {
      Click();
      if (handled) *handled = TRUE;
      return S_OK;
    }
    if (IsOwnSizeChange(sender, Identity(), event) && text_) text_->SetAutoWidth(TRUE);
    return FwdEventHandler::OnEvent(sender, event, handled, result);
  }

 private:
  void OnWordsClicked(IMVData*) { Click(); }

  BOOL selected_ = FALSE;
  ComPtr<ILWPanel> panel_;
  ComPtr<ILWRichStatic> text_;
  ComPtr<IMVData> data_;
  ComPtr<IMVArray> nodes_;
  // Declared last and so destroyed first: the sink is gone before the text control and the records
  // its handler uses.
  CControlEventSink<CMVSearchOtherItemCtrl> text_events_{this};
};

class CMVSmartBoxItemCtrl final : public CSmartItemBase<IMVSmartBoxItemCtrl> {
 public:
  static constexpr CLSID kClsid = "AD95CE5B-D220-4BDD-9D7D-5A8507F41E02"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(Build(kUserLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // Every child is required, so a layout that lacks one of them makes the creation fail.
    if (!lw::FindChildAs(self, u"HeadImage", &head_) || !lw::FindChildAs(self, u"UserInfoPanel", &info_) ||
        !lw::FindChildAs(self, u"IdSta", &id_) || !lw::FindChildAs(self, u"HeadFrame", &head_frame_) ||
        !lw::FindChildAs(self, u"VipImage", &vip_) || !lw::FindChildAs(self, u"ImgStaticStar", &star_img_) ||
        !lw::FindChildAs(self, u"ImgStaticMember", &member_img_)) {
      return E_FAIL;
    }
    return S_OK;
  }
  HRESULT SetItemData(IMVData* record) override {
    // A null record is refused before anything is read, so the row keeps showing its present user.
    if (!record) return E_INVALIDARG;
    record->Get(SmartItemKey::kUin, &uin_);
    account_ = record->Value(SmartItemKey::kAccount);
    nick_ = record->Value(SmartItemKey::kNick);
    record->Get(SmartItemKey::kVip, &vip_on_);
    record->Get(SmartItemKey::kStar, &star_on_);
    record->Get(SmartItemKey::kMember, &member_on_);
    Refresh();
    return S_OK;
  }
  HRESULT SetSelected(BOOL selected) override {
    selected_ = selected;
    if (id_) id_->SetTextColor(selected_ ? kWhite : kBlack);
    ShowHighlight(selected_);
    return S_OK;
  }
  HRESULT Click() override { return FireChosen(); }
  HRESULT GetSelected(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = selected_;
    return S_OK;
  }

  // Handles the highlight and the click as the typed entry does, and also lets the Return key
  // choose the row. The text is fitted again when the row's own size changes or when a fit put off
  // earlier falls due.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (!event) return E_POINTER;
    const bool own = lw::detail::Identity(sender) == lw::detail::Identity(Identity());
    if (own && event->id == FrameEvent::kMouseEnter) SetSelected(TRUE);
    if (own && event->id == FrameEvent::kMouseLeave) SetSelected(FALSE);
    if (event->id == FrameEvent::kClick) {
      FireChosen();
      if (handled) *handled = TRUE;
      return S_OK;
    }
    if (event->id == FrameEvent::kKeyDown && event->x == kVkReturn) FireChosen();
    if (IsOwnSizeChange(sender, Identity(), event) || id_fit_.DueOn(sender, Identity(), event)) LayoutNickArea();
    return FwdEventHandler::OnEvent(sender, event, handled, result);
  }

 private:
  HRESULT FireChosen() {
    ComPtr<IUnknown> hold(Identity());
    // A fresh record with the uin alone; a listener gets neither the account nor the nickname from
    // it.
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(SmartItemKey::kUin, uin_);
    return RaiseEvent(kSmartItemChosen, record.get());
  }

  // The order matters: the marks and the text are set before LayoutNickArea, which measures the
  // text and asks whether the verified mark is hidden.
  void Refresh() {
    if (head_) head_->SetInfo(uin_, kHeadSize);
    UpdateNickArea();
    CMVBSTR text;
    FormatAccountAndNick(account_, nick_, text);
    const std::u16string shown = text.get() ? std::u16string(text.get()) : std::u16string();
    if (id_) {
      id_->SetText(shown);
      id_->SetToolTip(shown);
    }
    LayoutNickArea();
  }

  // One mark at most: verified before member before star.
  void UpdateNickArea() {
    // For a user with both the member and the star flag, only the member mark shows; if the
    // verified flag is on too, only that mark does. All three are set on each call, so a row given
    // another user keeps no mark of the last one.
    if (vip_) {
      vip_->SetImage(GetResPathPrefix() + kVipImage);
      vip_->SetHidden(vip_on_ ? FALSE : TRUE);
    }
    if (member_img_) member_img_->SetHidden(member_on_ && !vip_on_ ? FALSE : TRUE);
    const bool star = star_on_ && !member_on_ && !vip_on_;
    if (star_img_) {
      star_img_->SetHidden(star ? FALSE : TRUE);
      SKLOG(3, u"CMVSmartBoxItemCtrl|InitNickArea",
            star ? u"shows the star mark, uin = %lu" : u"hides the star mark, uin = %lu", uin_);
    }
  }

  // The id text gives way to the verified mark and ends in an ellipsis when cut. A row filled while hidden has no
  // width of its own yet: it lays the text out when it shows.
  void LayoutNickArea() {
    if (!id_ || !head_frame_ || !vip_ || !star_img_ || !member_img_ || !info_ || !id_fit_.Ready(SelfFrame())) return;
    // Lets the text take its full width again before it is measured; otherwise a width cut earlier
    // would be read back and the text could not grow with the row.
    id_->SetAutoWidth(TRUE);
    SIZE text{}, row{}, head{};
    id_->GetSize(&text);
    SelfFrame()->GetSize(&row);
    head_frame_->GetSize(&head);
    RECT info_margin{}, head_margin{}, vip_margin{};
    info_->GetMargin(&info_margin);
    head_frame_->GetMargin(&head_margin);
    // A row 200 wide with info margins of 8 and 4, a head margin of 6 and a head 20 wide leaves
    // 162. A visible verified mark 16 wide with margins of 2 and 2 brings that down to 142, so a
    // text of 180 is cut to 142 and one of 120 keeps its own width.
    LONG room = row.cx - info_margin.left - info_margin.right - head_margin.left - head.cx;
    BOOL vip_hidden = TRUE;
    vip_->GetHidden(&vip_hidden);
    if (!vip_hidden) {
      SIZE mark{};
      vip_->GetSize(&mark);
      vip_->GetMargin(&vip_margin);
      room -= mark.cx + vip_margin.left + vip_margin.right;
    }
    // With no room at all the text keeps its automatic width, as a zero or negative size must not
    // be set.
    if (room > 0 && text.cx > room) {
      id_->SetAutoWidth(FALSE);
      id_->SetSize(room, text.cy);
    }
    id_->SetTextFlags(kIdTextFlags);
  }

  BOOL selected_ = FALSE;
  ComPtr<ISkribHeadCtrl> head_;
  ComPtr<ILWFrame> info_;
  ComPtr<ILWStatic> id_;
  ComPtr<ILWFrame> head_frame_;
  ComPtr<ILWImageStatic> vip_, star_img_, member_img_;
  DWORD uin_ = 0;
  CMVStringW account_, nick_;
  BOOL vip_on_ = FALSE, star_on_ = FALSE, member_on_ = FALSE;
  // Remembers a fit that could not be done while the row had no width; LayoutNickArea asks it
  // before measuring and OnEvent asks it when to try again.
  lw::OwedFit id_fit_;
};

// Each entry class is registered twice, as itself and under the kIid of its interface; a new kind
// of entry needs both lines.
SKRIB_OBJECT_ENTRY(CMVLineItemCtrl);
SKRIB_OBJECT_ALIAS(CMVLineItemCtrl, IMVLineItemCtrl::kIid);
SKRIB_OBJECT_ENTRY(CMVSearchOtherItemCtrl);
SKRIB_OBJECT_ALIAS(CMVSearchOtherItemCtrl, IMVSearchOtherItemCtrl::kIid);
SKRIB_OBJECT_ENTRY(CMVSmartBoxItemCtrl);
SKRIB_OBJECT_ALIAS(CMVSmartBoxItemCtrl, IMVSmartBoxItemCtrl::kIid);
