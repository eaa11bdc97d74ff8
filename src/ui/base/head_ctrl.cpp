/*
 * Draws a user's head as a stack of image layers and handles the pointer over it. SetInfo
 * registers the control with the update manager under a user number and a size; Compose then asks
 * that manager for the picture and sets the layers. Size changes, hover changes and outside
 * repaint requests lead to Compose, which works from the current fields, so the setters need only
 * store. Hovering also drives the cursor, the tooltip and a delayed user card, while clicks are
 * raised as events for the owner, except on the view-source icon. Destroy has to take the control
 * out of the registry again.
 */
#include "ui/base/api/head_ctrl.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/heads/api/src_head_viewer.h"
#include "core/users/api/user_api.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/element.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/head_ctrl_update_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/base/head_picture_source.h"
#include "ui/profile/api/tips_mgr.h"
#include "ui/shell/api/page_mgr.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|HeadClear";
constexpr char16_t kViewSrcReport[] = u"2C8B8E5F-FD7F-4F64-9B3D-58B4E8A677B2";
constexpr char16_t kViewSrcTip[] = u"Skrib_Head_ViewSrcHeadInHeadCtrl";

enum HoverState : BYTE { kOutside = 0, kOverHead = 1, kOverViewSrc = 2 };
// The pointer has to stay this long before the user's card opens.
constexpr DWORD kTipDelayMs = 200;
constexpr DWORD kTipTimer = 1;

// The view-source icon: 16 x 16, 2 pixels from the right and 4 from the bottom.
RECT ViewSrcBox(LONG w, LONG h) { return RECT{w - 18, h - 20, w - 2, h - 4}; }
// A box of 9 x 9 in the lower left corner: at height 40 it runs from 1 to 10 across and from 30 to
// 39 down.
RECT BlockBox(LONG, LONG h) { return RECT{1, h - 10, 10, h - 1}; }
// Padding larger than the control gives a box with its edges crossed, which Place treats as
// nothing to show.
RECT Inset(LONG w, LONG h, const RECT& pad) { return RECT{pad.left, pad.top, w - pad.right, h - pad.bottom}; }
// The right and bottom edges lie outside, so a box 16 wide takes in exactly 16 pixel columns.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Only these six spellings count. For others, such as "True", the output is not written and the
// caller keeps its default.
bool ParseBool(const std::u16string& v, BOOL* out) {
  if (v == u"true" || v == u"1" || v == u"TRUE") {
    *out = TRUE;
  } else if (v == u"false" || v == u"0" || v == u"FALSE") {
    *out = FALSE;
  } else {
    return false;
  }
  return true;
}

// Exactly four numbers, "left,top,right,bottom"; anything else is ignored.
bool ParseInsets(const std::u16string& v, RECT* out) {
  LONG n[4] = {};
  int count = 0;
  std::size_t at = 0;
  // Running up to and including the size catches a trailing comma: "1,2,1," ends with an empty
  // part and is refused. "1,2,1,0" leaves the loop with at one past the size.
  while (at <= v.size()) {
    std::size_t end = v.find(u',', at);
    if (end == std::u16string::npos) end = v.size();
    std::u16string part = v.substr(at, end - at);
    // With four numbers read, a further part means too many.
    if (count == 4 || part.empty()) return false;
    LONG value = 0;
    bool negative = part[0] == u'-';
    for (std::size_t i = negative ? 1 : 0; i < part.size(); ++i) {
      // A minus sign may stand first; other characters, spaces included, refuse the whole text.
      if (part[i] < u'0' || part[i] > u'9') return false;
      value = value * 10 + (part[i] - u'0');
    }
    n[count++] = negative ? -value : value;
    at = end + 1;
  }
  if (count != 4) return false;
  *out = RECT{n[0], n[1], n[2], n[3]};
  return true;
}

// The layers of the picture, bottom to top.
enum Layer { kGlowLayer, kHeadLayer, kFrameLayer, kBlockLayer, kViewSrcLayer, kGlazeLayer, kLayerCount };

}  // namespace

class CSkribHeadCtrl final : public lw::CLWControlImpl<ISkribHeadCtrl> {
 public:
  using Base = lw::CLWControlImpl<ISkribHeadCtrl>;
  static constexpr CLSID kClsid = CLSID_SkribHeadCtrl;

  HRESULT SetMetadata(ILWMetadata* metadata) override {
    Base::SetMetadata(metadata);
    // The base still gets the null; the fields keep their values.
    if (!metadata) return S_FALSE;
    struct Flag {
      const char16_t* name;
      HRESULT (CSkribHeadCtrl::*set)(BOOL);
    };
    // Ties the attribute names of a layout to the setters below, so a new flag needs an entry here
    // and a line in the macro list.
    static constexpr Flag kFlags[] = {
        {u"showTips", &CSkribHeadCtrl::SetShowTips},
        {u"forceUpdate", &CSkribHeadCtrl::SetForceUpdate},
        {u"quitSave", &CSkribHeadCtrl::SetQuitSave},
        {u"enableMouseover", &CSkribHeadCtrl::SetEnableMouseover},
        {u"showBlockFlag", &CSkribHeadCtrl::SetShowBlockFlag},
        {u"showViewSrcFlag", &CSkribHeadCtrl::SetShowViewSrcFlag},
    };
    for (const auto& f : kFlags) {
      std::u16string v;
      BOOL on = FALSE;
      // A missing or unreadable attribute leaves the field at its default.
      if (metadata->GetAttribute(f.name, &v) == S_OK && ParseBool(v, &on)) (this->*f.set)(on);
    }
    RECT r{};
    std::u16string v;
    // The glow's insets are named "broderPadding" in layouts.
    if (metadata->GetAttribute(u"broderPadding", &v) == S_OK && ParseInsets(v, &r)) {
      SetBorderPadding(r.left, r.top, r.right, r.bottom);
    }
    if (metadata->GetAttribute(u"headPadding", &v) == S_OK && ParseInsets(v, &r)) {
      SetHeadPadding(r.left, r.top, r.right, r.bottom);
    }
    return S_OK;
  }

  HRESULT Destroy() override {
    SKLOG(3, kLogTag, u"头像控件销毁，uin = %lu,sizetype= %lu", uin_, size_);
    // The registry holds a plain pointer to this control, so the entry must go before the control
    // does. It is found by uin_ and size_, which therefore still have to be the registered pair.
    if (registered_) {
      registered_ = FALSE;
      if (auto mgr = GetHeadCtrlUpdateMgr()) mgr->UnregisterHeadCtrl(uin_, size_, GetSelfControl());
    }
    return Base::Destroy();
  }

  // The registry asks for a repaint when the head changed: lay the picture out anew.
  HRESULT Invalidate(BOOL erase) override {
    // The layers are brought up to date before the base repaints, so the repaint shows the new
    // picture.
    Compose();
    return Base::Invalidate(erase);
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event) {
      switch (event->id) {
        case FrameEvent::kMouseMove:
          OnHover();
          break;
        case FrameEvent::kMouseEnter:
          return S_OK;
        case FrameEvent::kMouseLeave:
          // A leave event from another sender, such as a layer, does not count, since the pointer
          // may still be over the head.
          if (sender == QueryAs<ILWElement>(Identity()).get()) OnLeave();
          break;
        case FrameEvent::kClick:
          OnClick(event);
          break;
        case FrameEvent::kRightClick:
          OnRightClick(event);
          break;
        case FrameEvent::kSizeChanged:
          // The layers are placed by the client size and would otherwise keep their old boxes.
          Compose();
          break;
        default:
          break;
      }
    }
    return Base::OnEvent(sender, event, handled, result);
  }

// Makes the getter and setter of one flag. The setter only stores: the drawing flags show at the
// next Compose, and ForceUpdate and QuitSave reach the registry at the next registration. The
// getter accepts a null pointer and still returns S_OK.
#define SKRIB_HEAD_FLAG(Name, field)      \
  HRESULT Get##Name(BOOL* out) override { \
    if (out) *out = (field);              \
    return S_OK;                          \
  }                                       \
  HRESULT Set##Name(BOOL on) override {   \
    (field) = on;                         \
    return S_OK;                          \
  }
  SKRIB_HEAD_FLAG(ShowTips, show_tips_)
  SKRIB_HEAD_FLAG(ForceUpdate, force_update_)
  SKRIB_HEAD_FLAG(QuitSave, quit_save_)
  SKRIB_HEAD_FLAG(EnableMouseover, enable_mouseover_)
  SKRIB_HEAD_FLAG(ShowBlockFlag, show_block_flag_)
  SKRIB_HEAD_FLAG(ShowViewSrcFlag, show_view_src_)
#undef SKRIB_HEAD_FLAG

  HRESULT GetBorderPadding(RECT* out) override {
    if (out) *out = border_padding_;
    return S_OK;
  }
  // The four values are distances from the edges, not coordinates, though a RECT holds them.
  HRESULT SetBorderPadding(LONG l, LONG t, LONG r, LONG b) override {
    border_padding_ = RECT{l, t, r, b};
    return S_OK;
  }
  HRESULT GetHeadPadding(RECT* out) override {
    if (out) *out = head_padding_;
    return S_OK;
  }
  HRESULT SetHeadPadding(LONG l, LONG t, LONG r, LONG b) override {
    head_padding_ = RECT{l, t, r, b};
    return S_OK;
  }

  HRESULT SetInfo(DWORD uin, DWORD size) override {
    SKLOG(3, kLogTag, u"设置头像控件信息，uin = %lu,sizetype= %lu", uin, size);
    SKLOG(3, kLogTag, u"原始头像控件信息，uin = %lu,sizetype= %lu", uin_, size_);
    // A zero or the pair already set changes nothing, so owners may call this repeatedly without a
    // new registration.
    if (!uin || !size || (uin == uin_ && size == size_)) return S_OK;
    auto mgr = GetHeadCtrlUpdateMgr();
    // Returning before the fields change lets a later call with the same pair try again.
    if (!mgr) return S_OK;
    // The old entry is found by the old pair, so it must go before the fields are overwritten.
    if (registered_) mgr->UnregisterHeadCtrl(uin_, size_, GetSelfControl());
    uin_ = uin;
    size_ = size;
    // Set before the call below, because Compose draws nothing without it and the registry may ask
    // for a repaint while registering.
    registered_ = TRUE;
    mgr->RegisterHeadCtrl(uin_, size_, GetSelfControl(), Options().get());
    return S_OK;
  }
  HRESULT GetInfo(DWORD* uin, DWORD* size) override {
    if (uin) *uin = uin_;
    if (size) *size = size_;
    return S_OK;
  }
  // Registers the same pair again, which SetInfo would ignore; flags changed since the last
  // registration go along.
  HRESULT Refresh() override {
    auto mgr = GetHeadCtrlUpdateMgr();
    if (!registered_ || !mgr) return S_OK;
    SKLOG(3, kLogTag, u"刷新头像控件，uin = %lu,sizetype= %lu", uin_, size_);
    ComPtr<IMVData> options = Options();
    mgr->UnregisterHeadCtrl(uin_, size_, GetSelfControl());
    mgr->RegisterHeadCtrl(uin_, size_, GetSelfControl(), options.get());
    return S_OK;
  }

 private:
  // The framework control that the registry keeps, without a reference of ours.
  ILWControl* GetSelfControl() { return static_cast<ILWControl*>(SelfFrameOf(Identity())); }

  ComPtr<IMVData> Options() {
    // A new object each time, so a flag changed later does not alter options already handed over.
    ComPtr<IMVData> options = Util::Data::CreateMVData();
    options->SetAs(kHeadForceUpdate, force_update_ != FALSE);
    options->SetAs(kHeadQuitSave, quit_save_ != FALSE);
    return options;
  }

  BYTE PartAt(POINT screen) {
    RECT r{};
    GetRect(&r);
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // From here on the point counts from the head's own corner, as the boxes do.
    const POINT p{screen.x - r.left, screen.y - r.top};
    // The icon lies within the head, so it is tested first. On a 40 x 40 head its box is 22,20 to
    // 38,36: the point 30,30 hits the icon and 10,10 the head.
    if (show_view_src_ && Inside(ViewSrcBox(w, h), p)) return kOverViewSrc;
    return Inside(RECT{0, 0, w, h}, p) ? kOverHead : kOutside;
  }

  void OnHover() {
    const BYTE hit = PartAt(Util::LW::GetCursorPos());
    // A move event counts as over the head even if the point falls outside; only OnLeave sets
    // kOutside.
    const BYTE state = hit == kOverViewSrc ? kOverViewSrc : kOverHead;
    // Moves within the same part end here, without a repaint or a new timer.
    if (state == hover_) return;
    const BYTE old = hover_;
    // Compose reads hover_ for the icon and the glaze, so it has to be set before the change is
    // handled.
    hover_ = state;
    OnHoverChanged(old);
  }
  void OnLeave() {
    if (hover_ == kOutside) return;
    const BYTE old = hover_;
    hover_ = kOutside;
    OnHoverChanged(old);
  }
  void OnHoverChanged(BYTE old) {
    Invalidate(FALSE);
    if (hover_ == kOverViewSrc) {
      SetCursorAll(u"hand");
      SetToolTipAll(LoadPluginString(kViewSrcTip));
    } else if (hover_ == kOverHead) {
      // Takes away the icon's tooltip; without the icon there was none to clear.
      if (show_view_src_) SetToolTipAll(u"");
      SetCursorAll(enable_mouseover_ ? u"hand" : u"arrow");
    }
    if (!show_tips_) return;
    // The wait begins only on entry from outside. Going between the head and its icon neither
    // restarts nor cancels it.
    if (old == kOutside) {
      tip_timer_.SetTimeout(kTipDelayMs, kTipTimer);
    } else if (hover_ == kOutside) {
      // Stops a card still due and gives the tips manager the head's box, for one that may be
      // open.
      tip_timer_.Erase(kTipTimer);
      RECT r{};
      GetRect(&r);
      if (auto tips = Util::Core::GetService<ISkribTipsMgr>()) tips->OnAnchorLeave(r);
    }
  }

  // The pointer rested on the head: the user's card opens under it, inside the page,
  // or inside the head's own window while the tab has no page yet.
  void OnTipTimer() {
    if (!uin_) return;
    RECT head{};
    GetRect(&head);
    auto pages = Util::Core::GetService<ISkribPageMgr>();
    if (!pages) return;
    // The head's own box serves if neither a page nor a window gives a larger one.
    RECT area = head;
    ComPtr<IUnknown> page;
    ComPtr<ILWWindow> window;
    if (SUCCEEDED(pages->GetCurPage(page.Put())) && page) {
      if (auto frame = QueryAs<ILWFrame>(page.get())) frame->GetRect(&area);
    } else if (SUCCEEDED(GetOwnerWindow(window.Put())) && window) {
      window->GetWindowRect(&area);
    }
    // With an area from 0 to 300 across and a head from 50 to 90 down, the limit is 3,45 to
    // 298,90.
    const RECT limit{area.left + 3, head.top - 5, area.right - 2, head.bottom};
    if (auto tips = Util::Core::GetService<ISkribTipsMgr>())
      tips->ShowHeadTips(uin_, nullptr, kTipSourceHead, limit, head, nullptr);
  }

  // A click ends the rest: the card that was due does not open over what the click opens.
  void HideHeadTip() {
    tip_timer_.Erase(kTipTimer);
    if (auto tips = Util::Core::GetService<ISkribTipsMgr>()) tips->HideTips(0);
  }

  void OnClick(LWEvent* event) {
    tip_timer_.Erase(kTipTimer);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    // A click on the icon is used up here: kHeadClickEvent is not raised, so the owner does not
    // open its page too.
    if (PartAt(Util::LW::GetCursorPos()) == kOverViewSrc) {
      FireReport(kViewSrcReport);
      SrcHeadViewer::Show(uin_, TRUE);
      HideHeadTip();
      return;
    }
    record->SetAs(u"nX", static_cast<INT>(event->x));
    record->SetAs(u"nY", static_cast<INT>(event->y));
    RaiseEvent(kHeadClickEvent, record.get());
  }
  void OnRightClick(LWEvent* event) {
    HideHeadTip();
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->SetAs(u"nX", static_cast<INT>(event->x));
    record->SetAs(u"nY", static_cast<INT>(event->y));
    RaiseEvent(kHeadRightClickEvent, record.get());
  }

  void SetCursorAll(std::u16string_view cursor) {
    SetCursor(cursor);
    // Kept for layers made later, which MakeLayer gives the same cursor. Those already there are
    // set below, as they lie over the control.
    layer_cursor_ = cursor;
    for (auto& layer : layers_) {
      if (layer) layer->SetCursor(cursor);
    }
  }
  void SetToolTipAll(std::u16string_view tip) {
    SetToolTip(tip);
    layer_tip_ = tip;
    for (auto& layer : layers_) {
      if (layer) layer->SetToolTip(tip);
    }
  }

  // A layer is made when it first shows, in its place among those made before: most
  // heads of a list never show the block mark, the view-source icon or the glaze.
  ILWImageStatic* MakeLayer(Layer which) {
    ComPtr<ILWImageStatic>& layer = layers_[which];
    if (layer) return layer.get();
    // The children present before the first layer fix the index from which the layers are counted.
    if (std::none_of(std::begin(layers_), std::end(layers_), [](const auto& l) { return bool(l); }))
      GetChildCount(&first_layer_at_);  // above what the control holds already
    DWORD below = 0;
    // Counts the existing layers that belong underneath. If only the head and the glaze exist, a
    // new frame finds one below it and goes in between the two.
    for (int i = 0; i < which; ++i) below += layers_[i] ? 1 : 0;
    layer = Util::LW::Create<ILWImageStatic>();
    if (!layer) return nullptr;
    layer->SetStretch(TRUE);
    // Hidden until Place has given it a picture and a box.
    layer->SetHidden(TRUE);
    if (!layer_cursor_.empty()) layer->SetCursor(layer_cursor_);
    if (!layer_tip_.empty()) layer->SetToolTip(layer_tip_);
    InsertChild(layer.get(), first_layer_at_ + below);
    return layer.get();
  }

  void Place(Layer which, const RECT& r, std::u16string_view picture) {
    // Without a picture or an area the layer is only hidden if it exists; none is made for it.
    if (picture.empty() || r.right <= r.left || r.bottom <= r.top) {
      if (layers_[which]) layers_[which]->SetHidden(TRUE);
      return;
    }
    ILWImageStatic* layer = MakeLayer(which);
    if (!layer) return;
    std::u16string current;
    layer->GetImage(&current);
    // The image is set only when its path differs, as Compose runs on every hover change and
    // repaint.
    if (current != picture) layer->SetImage(picture);
    layer->SetWindowPos(r.left, r.top, r.right, r.bottom);
    layer->SetHidden(FALSE);
  }

  std::u16string Decoration(heads::Decoration d) const { return GetResPathPrefix() + heads::DecorationPath(d, size_); }

  // The head and its decorations, laid over each other at the control's size.
  void Compose() {
    // Changes to the layers can bring a size event or a repaint request back to this control,
    // which would start Compose again inside itself.
    if (composing_) return;
    composing_ = true;
    RECT client{};
    GetClientRect(&client);
    const LONG w = client.right - client.left, h = client.bottom - client.top;
    auto mgr = GetHeadCtrlUpdateMgr();
    auto source = QueryAs<heads::ISkribHeadPictureSource>(mgr.get());
    // If one of these is missing, the pictures below are all empty and Place hides the layers.
    const bool drawn = uin_ && size_ && registered_ && source;
    std::u16string head;
    if (drawn) source->GetHeadPicture(uin_, size_, &head);
    const RECT inner = Inset(w, h, head_padding_);
    // With the default paddings a 40 x 40 control has its glow in 1,2 to 39,40 and the head in 2,2
    // to 38,38.
    Place(kGlowLayer, Inset(w, h, border_padding_), drawn ? Decoration(heads::kGlow) : u"");
    Place(kHeadLayer, inner, head);
    Place(kFrameLayer, inner, drawn ? Decoration(heads::kFrame) : u"");
    // The block list is asked only when the mark could be shown at all.
    const bool blocked = drawn && show_block_flag_ && SKUser::API::IsMyBlock(uin_);
    Place(kBlockLayer, BlockBox(w, h), blocked ? Decoration(heads::kBlockMark) : u"");
    Place(kViewSrcLayer, ViewSrcBox(w, h),
          drawn && show_view_src_ ? Decoration(hover_ == kOverViewSrc ? heads::kViewSrcHover : heads::kViewSrc) : u"");
    Place(kGlazeLayer, RECT{0, 0, w, h},
          drawn && enable_mouseover_ && hover_ != kOutside ? Decoration(heads::kMouseOver) : u"");
    // Reached on every path after the flag was set; a return added in between would stop later
    // drawing for good.
    composing_ = false;
  }

  // These defaults hold for whatever the layout's attributes and the owner leave unset.
  BOOL show_tips_ = FALSE;
  BOOL force_update_ = FALSE;
  BOOL quit_save_ = TRUE;
  BOOL enable_mouseover_ = TRUE;
  BOOL show_block_flag_ = TRUE;
  BOOL show_view_src_ = FALSE;
  RECT border_padding_{1, 2, 1, 0};
  RECT head_padding_{2, 2, 2, 2};
  BYTE hover_ = kOutside;
  MVTimer::CallbackSink tip_timer_{[this](DWORD) { OnTipTimer(); }};
  DWORD uin_ = 0;
  DWORD size_ = 0;
  // True while the registry has an entry for this control under uin_ and size_.
  BOOL registered_ = FALSE;
  ComPtr<ILWImageStatic> layers_[kLayerCount];
  DWORD first_layer_at_ = 0;  // the children before the layers
  std::u16string layer_cursor_, layer_tip_;
  bool composing_ = false;
};

SKRIB_OBJECT_ENTRY(CSkribHeadCtrl);
SKRIB_LW_CLASS(CSkribHeadCtrl, u"SkribHeadCtrl");
