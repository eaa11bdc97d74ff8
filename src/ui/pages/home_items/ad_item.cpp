// The operations member that hosts the host's advertisement. It shows while the
// host has one and the servers allow advertisements; otherwise it tells the area
// it has nothing, and the area falls back to the server's content.

#include <algorithm>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "platform/com/object.h"
#include "platform/services/control_bits.h"
#include "platform/services/host_ad.h"
#include "ui/pages/home_items/operate_member.h"

namespace operate {

namespace {

// Two inputs decide whether the member is seen: the host's word that it has an advertisement, and
// a server control bit. Ears hears both as broadcast events and passes them on while its owner is
// set, which is from the end of OnCreate to the start of Destroy. OnAdReady and OnBitChanged turn
// them into visibility and into one event for the area, ready or empty. SetData only creates the
// host's frame inside the loaded layout, so nothing is shown until the host answers.
constexpr LONG kMaxWidth = 281;

}  // namespace

class CMVADItemCtrl final : public CMemberBase<> {
 public:
  static constexpr CLSID kClsid = "B793AA6E-2CB0-4DFA-BA75-10B3F4D9B086"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadMember(u"ADItemCtrl", parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"TopPanel", &top_) || !lw::FindChildAs(self, u"ADExtFrame", &frame_)) return E_FAIL;
    SizeBy(frame_.get(), Margins::kCounted);
    events_.Connect(close_.get(), ControlEvent::kClick, &CMVADItemCtrl::OnClose);
    if (parent) {
      parent_ = parent;
      parent_msgs_.Attach(parent);
      parent_msgs_.AddMsgHandler(parent, FrameEvent::kSizeChanged, &CMVADItemCtrl::OnParentSize);
    }
    // Set last, so that an event passed on finds the layout and its panels in place.
    ears_->owner = this;
    return S_OK;
  }
  HRESULT Destroy() override {
    // Cleared first: the ears are counted separately and may still hear events while the rest is
    // taken down.
    ears_->owner = nullptr;
    events_.DisconnectAll();
    parent_msgs_.DetachAll();
    if (ad_) ad_->Destroy();
    ad_.Reset();
    return CMemberBase::Destroy();
  }

  HRESULT SetData(IMVData*) override {
    // The record is not read. Without a host frame the call still succeeds, and the member simply
    // has no advertisement to show.
    if (!CreateObjectByIid(IHostAdFrame::kIid, IHostAdFrame::kIid, ad_.PutVoid()) || !ad_ || !frame_) return S_OK;
    ComPtr<IMVData> options = Util::Data::CreateMVData();
    // Position, sizing and options are given before OnCreate, so the frame has them when it is
    // created.
    ad_->SetPositionId(kHomeAdPosition);
    ad_->SetAutoSize(TRUE);
    ad_->SetOptions(options.get());
    ad_->SetKeepLook(TRUE);
    ad_->OnCreate(QueryAs<ILWElement>(frame_.get()).get(), nullptr);
    return S_OK;
  }

  void OnAdReady(BOOL has_ad) {
    // Both must hold: an advertisement that arrives while the bit is off hides the member and
    // raises the empty event.
    if (has_ad && Util::Misc::IsServerControlBitOn(kCtrlBitAds)) {
      SetHidden(FALSE);
      RaiseReady(kKindAd);
    } else {
      SetHidden(TRUE);
      RaiseEvent(kOperateEmpty, nullptr);
    }
  }
  void OnBitChanged() {
    // Only a cleared bit matters here. A bit that comes on shows nothing by itself; the next
    // OnAdReady does that.
    if (Util::Misc::IsServerControlBitOn(kCtrlBitAds)) return;
    SetHidden(TRUE);
    RaiseEvent(kOperateEmpty, nullptr);
  }

 private:
  class Ears final : public com::Object<IHostAdEvt, IMVServerCtrlBitEvt> {
   public:
    CMVADItemCtrl* owner = nullptr;
    HRESULT OnAdReady(BOOL has_ad) override {
      if (owner) owner->OnAdReady(has_ad);
      return S_OK;
    }
    HRESULT OnAdShown() override {
      FireReport(u"0x800313d");
      return S_OK;
    }
    HRESULT OnAdClicked(DWORD) override {
      FireReport(u"0x800313c");
      return S_OK;
    }
    HRESULT OnReserved1() override { return S_OK; }
    HRESULT OnReserved2() override { return S_OK; }
    HRESULT OnCtrlBitChanged(DWORD) override {
      if (owner) owner->OnBitChanged();
      return S_OK;
    }

   private:
    Subscription ads_ = Listen<IHostAdEvt>(this);
    Subscription bits_ = Listen<IMVServerCtrlBitEvt>(this);
  };

  LRESULT OnParentSize(LWEvent*, BOOL*) {
    SIZE parent{};
    if (!parent_ || FAILED(QueryAs<ILWFrame>(parent_.get())->GetSize(&parent))) return 0;
    top_->SetAutoWidth(FALSE);
    // The width only: the height follows the host's frame, which may come after the parent's first size.
    top_->SetSize(std::min(parent.cx, kMaxWidth), lw::kNoLimit);
    return 0;
  }
  void OnClose(IMVData* click) { Close(u"0x800313e", click); }

  ComPtr<ILWFrame> top_, frame_;
  ComPtr<IHostAdFrame> ad_;
  ComPtr<ILWElement> parent_;
  CControlEventSink<CMVADItemCtrl> events_{this};
  CControlMsgSink<CMVADItemCtrl> parent_msgs_{this};
  ComPtr<Ears> ears_ = com::Make<Ears>();
};

ComPtr<ISkribItemCtrl> MakeAdItem() { return ComPtr<ISkribItemCtrl>(com::Make<CMVADItemCtrl>().get()); }

SKRIB_OBJECT_ENTRY(CMVADItemCtrl);

}  // namespace operate
