// The head of the same-city page: the area shown, the way to change it (the rich
// area window and, from there, the picker) and the notice that nobody broadcast
// there yet, and the operations item of the page when the operations data has one.
// The head keeps its area as code texts; every area it is given becomes the
// current area and enters the history.

#include <algorithm>
#include <vector>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "discover/api/location.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "platform/services/chat_session.h"
#include "ui/base/api/business_area_ctrl.h"
#include "ui/base/api/business_data_loader.h"
#include "ui/base/api/host_notify_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/hall/api/geography_pages.h"
#include "ui/hall/api/geography_select_wnd.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\GeographyCtrl.xml|GeographyInfo";
constexpr char16_t kOpenReport[] = u"8A27F414-7FFA-44F4-B1A6-016FD9E87362";
constexpr DWORD kHeadKind = 7;
constexpr DWORD kHeadOrder = static_cast<DWORD>(-1);
constexpr LONG kLeftOffset = 9, kTopOffset = 6;
constexpr LONG kNearTop = 27, kBelowTop = 25;
constexpr int kAutoHideReason = 3;
constexpr WORD kBusinessType = 5;

// Packs three area texts under the keys the location calls read. It neither checks nor converts
// them, so the caller decides whether they are codes or names.
ComPtr<IMVData> Record(std::u16string_view c, std::u16string_view p, std::u16string_view t) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(AreaKey::kCountry, std::u16string(c));
  r->Set(AreaKey::kProvince, std::u16string(p));
  r->Set(AreaKey::kCity, std::u16string(t));
  return r;
}

}  // namespace

// Keeps the area as codes and converts it to names for the caption, the history and the two
// windows. A choice in either window goes through OnAreaChosen to the listeners and does not
// change the head itself: the caption follows only when someone calls SetArea.
class CGeographyPageHeadCtrl final : public CSkribItemCtrlImpl<IGeographyPageHeadCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_GeographyPageHeadCtrl;

  // The handlers are set here so that both sinks can answer before OnCreate hands them to the
  // subscription and the loader.
  CGeographyPageHeadCtrl() {
    hide_sink_->SetHandler(&CGeographyPageHeadCtrl::OnHideNotice);
    business_sink_->SetHandler(&CGeographyPageHeadCtrl::OnBusinessData);
  }

  // Covers a head that goes away without Destroy; after Destroy, ReleaseHold finds held_ cleared
  // and does nothing.
  ~CGeographyPageHeadCtrl() override {
    events_.DisconnectAll();
    ReleaseHold(nullptr);
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!init) return E_INVALIDARG;
    // The results are not checked: an absent key does not stop the head from being created.
    init->Get(AreaKey::kCountry, &country_);
    init->Get(AreaKey::kProvince, &province_);
    init->Get(AreaKey::kCity, &city_);
    RecordArea();
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"GeographyInfoStackPanel", &stack_) ||
        !lw::FindChildAs(self, u"CurAreaSta", &caption_) || !lw::FindChildAs(self, u"RichInfoBtn", &button_) ||
        !lw::FindChildAs(self, u"NoBodyPubMsgArea", &notice_))
      return E_FAIL;
    ShowCaption();
    notice_->SetHidden(TRUE);
    events_.Connect(button_.get(), ControlEvent::kClick, &CGeographyPageHeadCtrl::OnRichInfoClick);
    events_.Connect(caption_.get(), ControlEvent::kClick, &CGeographyPageHeadCtrl::OnRichInfoClick);
    hide_hook_ = Subscription(ITipHookEvt::kIid, hide_sink_.get(), kHostNotifyWindowShown);
    business_data_.SetDataType(kBusinessType);
    // Type and owner are set before Start, so the request knows what to load and its answer has a
    // receiver.
    business_data_.SetOwner(business_sink_.get());
    business_data_.Start();
    ComPtr<ISimpleItemData> order;
    if (FAILED(CreateItemOrderInfo(order.Put())) || !order) return E_FAIL;
    order->SetKind(kHeadKind);
    order->SetSortValue(kHeadOrder);
    return SetItemData(order.get());
  }

  // The events are cut first, so closing the windows below no longer calls OnPickerGone,
  // ReleaseHold or OnBusinessItemGone on a head being torn down. That is why the auto-hide hold is
  // given back explicitly further down.
  HRESULT Destroy() override {
    events_.DisconnectAll();
    hide_hook_.End();
    if (rich_) rich_->Destroy();
    rich_.Reset();
    ClosePicker();
    if (business_) business_->Destroy();
    business_.Reset();
    ReleaseHold(nullptr);
    return CSkribItemCtrlImpl::Destroy();
  }

  HRESULT AddAreaChangedCallback(IMVCallbackKey* callback) override {
    // Compares by pointer; null and repeated callbacks are ignored, still with S_OK.
    if (callback && std::find(listeners_.begin(), listeners_.end(), callback) == listeners_.end())
      listeners_.emplace_back(callback);
    return S_OK;
  }
  // Does not tell the listeners, so one of them may call this from its callback without starting a
  // loop.
  HRESULT SetArea(std::u16string_view country, std::u16string_view province, std::u16string_view city) override {
    country_ = country;
    province_ = province;
    city_ = city;
    RecordArea();
    ShowCaption();
    return S_OK;
  }
  HRESULT HideNoMessageNotice(BOOL hide) override {
    if (notice_) notice_->SetHidden(hide);
    return S_OK;
  }
  HRESULT IsNoMessageNoticeShown(BOOL* out) override {
    if (!out) return E_FAIL;
    if (notice_) notice_->IsVisible(out);
    return S_OK;
  }
  HRESULT ClosePicker() override {
    if (picker_) picker_->CloseWindow(FALSE);
    picker_.Reset();
    return S_OK;
  }

 private:
  // Converts afresh on every call, so the result always matches the current codes and a receiver
  // that changes the record does not touch them.
  ComPtr<IMVData> Names() const {
    ComPtr<IMVData> names = Util::Data::CreateMVData();
    SKLocation::API::AreaCodesToNames(Record(country_, province_, city_).get(), names.get());
    return names;
  }
  void RecordArea() {
    SKLocation::API::ReadGeographyNames(Names().get());
    SKLocation::API::AddAreaToHistory(Names().get());
  }
  void ShowCaption() {
    if (caption_) caption_->SetText(SKLocation::API::AreaCaption(Names().get()));
  }

  void OnRichInfoClick(IMVData*) {
    // Reported before the offline check, so clicks made offline count as well.
    FireReport(kOpenReport);
    if (IsSelfOffline()) return;
    // Keeps the head alive to the end of the method, even if a call below releases the last
    // outside reference.
    ComPtr<IUnknown> hold(Identity());
    if (rich_) {
      rich_->Destroy();  // its connections go with it
      rich_.Reset();
    }
    auto rich = Util::Core::CreateObject<IGeographyRichInfoWnd>(CLSID_GeographyRichInfoWnd);
    if (!rich || FAILED(rich->OnCreate(nullptr, Names().get()))) return;
    rich_ = rich;
    events_.Connect(rich_.get(), kGeographyAreaChosen, &CGeographyPageHeadCtrl::OnAreaChosen);
    events_.Connect(rich_.get(), kGeographyPickerWanted, &CGeographyPageHeadCtrl::OpenPicker);
    events_.Connect(rich_.get(), ControlEvent::kWindowHidden, &CGeographyPageHeadCtrl::ReleaseHold);
    // The lock is taken once however often the window is reopened, because ReleaseHold unlocks
    // only once.
    if (!held_) {
      Util::Misc::LockAutoHide(kAutoHideReason);
      held_ = true;
    }
    RECT caption{}, head{}, frame{};
    caption_->GetRect(&caption);
    SelfFrame()->GetRect(&head);
    ComPtr<ILWWindow> owner;
    SelfFrame()->GetOwnerWindow(owner.Put());
    if (owner) owner->GetWindowRect(&frame);
    LONG top = caption.top - kTopOffset;
    // Normally the window opens 6 above the caption's top, so a caption at 210 gives 204. A head
    // less than 27 below its owner's top uses the owner instead: head at 120 and owner at 100 give
    // 125. Without an owner the first rule stands.
    if (owner && head.top - frame.top < kNearTop) top = frame.top + kBelowTop;
    rich_->SetShownArea(Names().get());
    rich_->ShowAt(TRUE, caption.left - kLeftOffset, top);
  }

  // Serves as the handler for the hidden window and is also called directly on teardown; held_
  // makes repeated calls harmless.
  void ReleaseHold(IMVData*) {
    if (!held_) return;
    held_ = false;
    Util::Misc::UnlockAutoHide(kAutoHideReason);
  }

  void OpenPicker(IMVData*) {
    ComPtr<IUnknown> hold(Identity());
    // The picker is reused until it reports its destruction. It is therefore created without an
    // area and given the current one at each opening.
    if (!picker_) {
      picker_ = CreateGeographySelectWnd(SelfFrame(), nullptr);
      if (!picker_) return;
      events_.Connect(picker_.get(), kGeographyAreaChosen, &CGeographyPageHeadCtrl::OnAreaChosen);
      events_.Connect(picker_.get(), ControlEvent::kDestroyed, &CGeographyPageHeadCtrl::OnPickerGone);
    }
    picker_->SetInitialArea(Names().get());
    RECT caption{};
    caption_->GetRect(&caption);
    picker_->ShowAt(caption.left - kLeftOffset, caption.bottom);
  }
  // Dropping the reference makes the next OpenPicker create a new window.
  void OnPickerGone(IMVData*) { picker_.Reset(); }

  // The new item is built completely before the old one is destroyed, so a failed step leaves the
  // item already shown in place. The place is revealed only on success.
  HRESULT OnBusinessData(LONG, IMVData* data) {
    ComPtr<ILWFrame> place;
    if (!lw::FindChildAs(SelfFrame(), u"BusinessAreaItem", &place)) return E_FAIL;
    auto item = Util::Core::CreateObject<ISkribBusinessAreaCtrl>(CLSID_BusinessAreaCtrl);
    if (!item || FAILED(item->OnCreate(place.get(), nullptr)) || FAILED(item->SetDataType(kBusinessType)) ||
        FAILED(item->ShowElements(data))) {
      if (item) item->Destroy();
      return E_FAIL;
    }
    if (business_) business_->Destroy();
    business_ = item;
    events_.Connect(business_.get(), kBusinessAreaHiddenEvent, &CGeographyPageHeadCtrl::OnBusinessItemGone);
    place->SetHidden(FALSE);
    return S_OK;
  }

  // The user closed the item: the head closes up without it.
  void OnBusinessItemGone(IMVData*) {
    if (!business_) return;
    ComPtr<IUnknown> hold(Identity());
    stack_->BeginUpdate();
    // Moved out first, so business_ is already null while the item is destroyed and a nested call
    // returns at the check above.
    ComPtr<ISkribBusinessAreaCtrl> item = std::move(business_);
    item->Destroy();
    stack_->EndUpdate();
    UpdateLayout();
  }

  // Another window coming up takes the place of the rich window.
  HRESULT OnHideNotice(DWORD value, DWORD) {
    // Only hides the window; the next click on the caption or button destroys it and builds
    // another.
    if (value == kAnotherWindowShown && rich_) rich_->ShowAt(FALSE, 0, 0);
    return S_OK;
  }

  void OnAreaChosen(IMVData* names) {
    if (!names) return;
    ComPtr<IUnknown> hold(Identity());
    ComPtr<IMVData> codes = Util::Data::CreateMVData();
    // Both windows report names, while listeners are promised codes.
    SKLocation::API::AreaNamesToCodes(names, codes.get());
    // Works on a copy, so a listener that registers another during its callback cannot invalidate
    // the loop; the newcomer hears from the next choice on.
    std::vector<ComPtr<IMVCallbackKey>> listeners = listeners_;
    for (auto& l : listeners) l->OnCallback(0, 0, codes.get());
  }

  ComPtr<ILWFrame> stack_, notice_;
  ComPtr<ILWStatic> caption_;
  ComPtr<ILWButton> button_;
  ComPtr<IGeographyRichInfoWnd> rich_;
  ComPtr<IGeographySelectWnd> picker_;
  std::u16string country_, province_, city_;
  bool held_ = false;
  std::vector<ComPtr<IMVCallbackKey>> listeners_;
  CControlEventSink<CGeographyPageHeadCtrl> events_{this};
  CCallbackSinkHolder<HostNotifySink<CGeographyPageHeadCtrl>> hide_sink_{this};
  Subscription hide_hook_;
  ComPtr<ISkribBusinessAreaCtrl> business_;
  CBusinessDataLoader business_data_;
  CCallbackSinkHolder<ReplySink<CGeographyPageHeadCtrl>> business_sink_{this};
};

SKRIB_OBJECT_ENTRY(CGeographyPageHeadCtrl);
