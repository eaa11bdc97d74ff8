// One account row of the member windows. It shows the properties its container
// sets, looks selected or hovered as its panel says, opens the user's head tips
// when the pointer rests on it (rows without a remove button) and asks its
// container to remove it when its remove button is clicked.

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "platform/com/dispatch.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/lists/members/account_items.h"
#include "ui/profile/api/tips_mgr.h"

namespace {

// FitNick, OnMouseEnter and OnTipsTimer all read the constants below.
constexpr char16_t kLayout[] = u"\\Skrib\\SKItem.xml|AccountItem";
constexpr DWORD kTipsDelayMs = 200;
// The same id starts, cancels and recognises the tips timeout, so one row has at most one tips
// wait running.
constexpr DWORD kTipsTimer = 1;
// FitNick takes both of these off the row's width before the nick gets the rest, whichever marks
// or buttons are showing.
constexpr LONG kNickUsed = 48;
constexpr LONG kNickSpare = 3;
// The room of the changed-member mark, taken back from rows that never show it.
constexpr LONG kModifyRoom = -15;
constexpr COLORREF kNickSelected = 0xFFFFFFFF;
constexpr COLORREF kNickNormal = 0xFF000000;

// The horizontal room a frame takes in the row. A frame 16 wide with margins of 4 and 2 counts as
// 22. The frame must not be null.
LONG WidthWithMargins(ILWFrame* frame) {
  SIZE size{};
  RECT margin{};
  frame->GetSize(&size);
  frame->GetMargin(&margin);
  return size.cx + margin.left + margin.right;
}

// A null frame gives an all-zero rectangle, which lets OnTipsTimer pass a parent it did not get
// without checking it first.
RECT ScreenRect(ILWFrame* frame) {
  RECT r{};
  if (frame) frame->GetRect(&r);
  return r;
}

}  // namespace

// A row keeps two independent flags, selected_ and hovered_, and selection wins: while a row is
// selected, hover is remembered but not drawn. The property setters go through Store, which keeps
// the value and then updates the matching control. Calls that touch the look do nothing until
// OnCreate has found the controls.
class CAccountItem final : public lw::CLWControlImpl<IAccountItem> {
 public:
  using Base = lw::CLWControlImpl<IAccountItem>;
  static constexpr CLSID kClsid = "0F760BFE-1E34-4C3E-A499-2C5EB9B2B4F3"_guid;

  // A null record leaves the defaults: no remove button, no changed-member mark and no reports.
  // The flags are read before the layout loads because the rest of the method depends on them.
  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (init) {
      show_close_ = init->Value(AccountItemKey::kShowCloseBtn, BOOL{FALSE}) != FALSE;
      tips_report_ = init->Value(AccountItemKey::kHeadTipsReportId);
      show_modify_ = init->Value(AccountItemKey::kShowModifyFlag, BOOL{FALSE}) != FALSE;
      remove_report_ = init->Value(AccountItemKey::kDelItemReportId);
    }
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"SelectFrame", &select_) || !lw::FindChildAs(self, u"HighlightFrame", &highlight_) ||
        !lw::FindChildAs(self, u"NickSta", &nick_) || !lw::FindChildAs(self, u"VipIcon", &vip_) ||
        !lw::FindChildAs(self, u"HeadCtrl", &head_) || !lw::FindChildAs(self, u"ModifySta", &modify_) ||
        !lw::FindChildAs(self, u"CloseBtn", &close_)) {
      return S_OK;
    }
    // The button starts hidden even in rows that may show it; OnSelectChanged and
    // OnHighlightChanged reveal it when show_close_ is set.
    close_->SetHidden(TRUE);
    events_.Connect(close_.get(), ControlEvent::kClick, &CAccountItem::OnCloseBtnClick);
    close_->SetToolTip(LoadPluginString(u"Skrib_ListInfo_BtnDelete"));
    if (!show_modify_) {
      modify_->SetSize(0, 0);
      // The current margin is read first so that only its left side changes and the other three
      // keep what the layout gave them.
      RECT margin{};
      GetMargin(&margin);
      margin.left = kModifyRoom;
      SetMargin(margin);
    }
    return S_OK;
  }

  HRESULT Destroy() override {
    // The timer's callback captures this and the sink calls back into the row, so both are stopped
    // before the base tears the control down.
    timer_.Reset();
    events_.DisconnectAll();
    return Base::Destroy();
  }

  HRESULT SetKey(UINT64 key) override {
    key_ = key;
    return S_OK;
  }
  HRESULT GetKey(UINT64* out) override {
    if (!out) return E_POINTER;
    *out = key_;
    return S_OK;
  }
  // Properties should be set after OnCreate: one set earlier is stored but has no control to show
  // it, and setting the same value again is then skipped by Store.
  HRESULT SetBoolProperty(std::u16string_view name, DWORD value) override {
    return Store(bools_, name, value, &CAccountItem::OnBoolPropertyChanged);
  }
  HRESULT SetStringProperty(std::u16string_view name, std::u16string_view value) override {
    return Store(strings_, name, std::u16string(value), &CAccountItem::OnStringPropertyChanged);
  }
  HRESULT SetUInt64Property(std::u16string_view name, UINT64 value) override {
    return Store(numbers_, name, value, &CAccountItem::OnUInt64PropertyChanged);
  }
  // Unlike the other setters this one does not compare with the old value; each call replaces the
  // object and drops the reference held on the previous one.
  HRESULT SetObjectProperty(std::u16string_view name, IUnknown* value) override {
    if (name.empty()) return E_FAIL;
    objects_[std::u16string(name)] = ComPtr<IUnknown>(value);
    return OnObjectPropertyChanged(name, value);
  }

  HRESULT SetSelected(BOOL selected) override {
    selected_ = selected != FALSE;
    OnSelectChanged(selected_);
    // OnSelectChanged has just hidden the highlight and the remove button, so a row deselected
    // under the pointer needs its hovered look back.
    if (hovered_ && !selected_) OnHighlightChanged(true);
    return S_OK;
  }
  HRESULT SetHover(BOOL hover) override {
    const bool now = hover != FALSE;
    // The enter and leave steps run only on a change. The panel calls this for its rows on each
    // pointer move, and restarting the timeout every time would keep the tips from opening while
    // the pointer moves.
    if (now && !hovered_) OnMouseEnter();
    if (!now && hovered_) OnMouseLeave();
    if (now != hovered_) {
      hovered_ = now;
      // A selected row keeps its selected look; the stored flag is enough for SetSelected to
      // restore the highlight later.
      if (!selected_) OnHighlightChanged(now);
    }
    return S_OK;
  }
  HRESULT IsSelected(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = selected_ ? TRUE : FALSE;
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // Only the row's own resize counts. FitNick resizes the nick and lays the row out again, so
    // reacting to size events of children could feed back into itself. Both sides are compared as
    // IUnknown because that is the interface COM defines identity by.
    if (event && event->id == FrameEvent::kSizeChanged && QueryAs<IUnknown>(sender) == QueryAs<IUnknown>(Identity())) {
      FitNick(event->x);
    }
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  // Keeps `value` under `name` and runs `changed` unless the name held that value already.
  template <class V, class Arg>
  HRESULT Store(std::map<std::u16string, V>& kept, std::u16string_view name, V value,
                HRESULT (CAccountItem::*changed)(std::u16string_view, Arg)) {
    // An empty name is refused, so the maps never hold an entry without a name.
    if (name.empty()) return E_FAIL;
    // The first value for a name always runs the handler, even a zero: "VipAccount" set to 0 on a
    // new row hides the icon, and a second 0 returns early.
    auto [it, added] = kept.try_emplace(std::u16string(name), value);
    if (!added && it->second == value) return S_OK;
    it->second = value;
    // The handler gets the stored value rather than the argument, so a string view passed on
    // points into the map entry.
    return (this->*changed)(name, it->second);
  }

  HRESULT OnBoolPropertyChanged(std::u16string_view name, DWORD value) {
    if (name == u"VipAccount" && vip_) vip_->SetHidden(value ? FALSE : TRUE);
    if (name == u"ModifyFlag" && modify_) modify_->SetHidden(value ? FALSE : TRUE);
    return S_OK;
  }
  HRESULT OnStringPropertyChanged(std::u16string_view name, std::u16string_view value) {
    if (name == u"Nick" && nick_) nick_->SetText(value);
    return S_OK;
  }
  HRESULT OnUInt64PropertyChanged(std::u16string_view name, UINT64 value) {
    if (name == u"UIN" && head_) head_->SetInfo(static_cast<DWORD>(value), 1);
    return S_OK;
  }
  // The row shows no object it keeps.
  HRESULT OnObjectPropertyChanged(std::u16string_view, IUnknown*) { return S_OK; }

  // Selected and highlighted frames exclude each other, so the highlight is hidden in both
  // directions. A null select_ means the controls have not been found yet.
  void OnSelectChanged(bool selected) {
    if (!select_) return;
    select_->SetHidden(selected ? FALSE : TRUE);
    highlight_->SetHidden(TRUE);
    nick_->SetTextColor(selected ? kNickSelected : kNickNormal);
    if (show_close_) close_->SetHidden(selected ? FALSE : TRUE);
  }
  // The nick colour is left alone here, because hover is drawn only on unselected rows, which
  // already have the normal colour.
  void OnHighlightChanged(bool on) {
    if (!select_) return;
    select_->SetHidden(TRUE);
    highlight_->SetHidden(on ? FALSE : TRUE);
    if (show_close_) close_->SetHidden(on ? FALSE : TRUE);
  }

  // Rows with a remove button open no tips. Erasing first makes the 200 ms wait count from the
  // latest entry.
  void OnMouseEnter() {
    if (show_close_) return;
    timer_.Erase(kTipsTimer);
    timer_.SetTimeout(kTipsDelayMs, kTipsTimer);
  }
  void OnMouseLeave() {
    if (show_close_) return;
    timer_.Erase(kTipsTimer);
    // The tips service is told of the leave even if the timeout never fired; the row does not
    // record whether tips were opened.
    if (auto tips = Util::Core::GetService<ISkribTipsMgr>()) tips->OnAnchorLeave(ScreenRect(SelfFrame()));
  }

  void OnTipsTimer(DWORD id) {
    if (id != kTipsTimer) return;
    const RECT row = ScreenRect(SelfFrame());
    ComPtr<ILWFrame> parent;
    GetParent(parent.Put());
    const RECT outer = ScreenRect(parent.get());
    // The range spans the parent's width at the row's height, slightly adjusted. With a parent
    // from 100 to 400 and a row from 50 to 80, it is left 103, top 45, right 398, bottom 80.
    const RECT range{outer.left + 3, row.top - 5, outer.right - 2, row.bottom};
    auto tips = Util::Core::GetService<ISkribTipsMgr>();
    if (!tips) return;
    if (!tips_report_.empty()) FireReport(tips_report_.c_str());
    auto uin = numbers_.find(u"UIN");
    // A row whose "UIN" was never set passes 0. The stored number is 64 bits wide and only its low
    // half is used, as in the head picture.
    tips->ShowHeadTips(uin == numbers_.end() ? 0 : static_cast<DWORD>(uin->second), nullptr, kTipSourceHead, range, row,
                       nullptr);
  }

  void OnCloseBtnClick(IMVData*) {
    // The container may drop this row while it handles the event, yet remove_report_ is read
    // afterwards. The extra reference keeps the row alive until the method ends.
    ComPtr<IUnknown> hold(Identity());
    RaiseEvent(AccountEvent::kChanged, nullptr);
    if (!remove_report_.empty()) FireReport(remove_report_.c_str());
  }

  // Gives the nick what is left of the row. At width 200, with a remove button taking 20 and the
  // mark hidden, the nick gets 200 - 48 - 20 - 3 = 129.
  void FitNick(LONG width) {
    if (!nick_) return;
    LONG used = kNickUsed;
    // The button's room is reserved whenever the row may show it, even while it is hidden, so the
    // nick keeps its width when hover reveals the button.
    if (show_close_) used += WidthWithMargins(close_.get());
    BOOL hidden = TRUE;
    vip_->GetHidden(&hidden);
    if (!hidden) used += WidthWithMargins(vip_.get());
    // A very narrow row would give a negative width; it is clamped to 0.
    nick_->SetSize(std::max<LONG>(0, width - used - kNickSpare), lw::kNoLimit);
    UpdateLayout();
  }

  UINT64 key_ = 0;
  bool selected_ = false, hovered_ = false;
  bool show_close_ = false, show_modify_ = false;
  std::u16string tips_report_, remove_report_;
  std::map<std::u16string, DWORD> bools_;
  std::map<std::u16string, std::u16string> strings_;
  std::map<std::u16string, UINT64> numbers_;
  std::map<std::u16string, ComPtr<IUnknown>> objects_;
  ComPtr<ILWFrame> select_, highlight_;
  ComPtr<ILWStatic> nick_, modify_;
  ComPtr<ILWFrame> vip_;
  ComPtr<ISkribHeadCtrl> head_;
  ComPtr<ILWButton> close_;
  CControlEventSink<CAccountItem> events_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTipsTimer(id); }};
};

SKRIB_OBJECT_ENTRY(CAccountItem);

class CAccountItemFactory final : public com::Object<IAccountItemFactory, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "E2EFAC8B-4E20-4ADE-850A-AB4D1046DC6B"_guid;

  HRESULT SetInitData(IMVData* record) override {
    // One record is shared by the rows made from now on; rows already created keep the settings
    // they read in OnCreate.
    init_ = record;
    return S_OK;
  }
  HRESULT CreateItem(ILWElement* parent, UINT64 key, IAccountItem** out) override {
    // The out pointer is cleared before anything can fail, so after an error the caller finds null
    // rather than an old value.
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IAccountItem> row;
    try {
      row = com::Make<CAccountItem>();
    } catch (const std::bad_alloc&) {
      return E_FAIL;
    }
    // The key is set before creation so that anything reacting to the new row can already ask for
    // it.
    row->SetKey(key);
    if (HRESULT hr = row->OnCreate(parent, init_.get()); FAILED(hr)) {
      // Creation may have stopped halfway, so the row is torn down before its last reference goes.
      // On success Detach hands the reference to the caller.
      row->Destroy();
      return hr;
    }
    *out = row.Detach();
    return S_OK;
  }

 private:
  ComPtr<IMVData> init_;
};

SKRIB_OBJECT_ENTRY(CAccountItemFactory);

namespace lists_ui {

ComPtr<IAccountItemFactory> MakeAccountItemFactory() { return com::Make<CAccountItemFactory>(); }

}  // namespace lists_ui
