#include "ui/base/api/drop_down_box.h"

#include "core/api/object_entry.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\DropDownBox.xml|DropDownBox";
constexpr DWORD kOpenTimer = 1;
constexpr DWORD kCloseTimer = 2;
constexpr DWORD kTickMs = 50;
constexpr LONG kTicks = 4;
constexpr DWORD kExpandEvent = 0;
constexpr char16_t kRaised[] = u"raised";

// The content's height as its layout gives it, also while it or the page that holds the box is hidden.
LONG HeightOf(ILWFrame* f) { return lw::LaidOutSize(f).cy; }

}  // namespace

class CDropDownBox final : public lw::CLWControlImpl<IDropDownBox, lw::FwdCalcSize, lw::FwdWindowSideA,
                                                     lw::FwdWindowSideB, lw::FwdDropTarget> {
 public:
  using Base =
      lw::CLWControlImpl<IDropDownBox, lw::FwdCalcSize, lw::FwdWindowSideA, lw::FwdWindowSideB, lw::FwdDropTarget>;
  static constexpr CLSID kClsid = CLSID_DropDownBox;

  CDropDownBox() : Base(lw::kind::kPanel) {}
  ~CDropDownBox() override { timer_.Reset(); }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    parent_ = QueryAs<ILWFrame>(parent);
    ILWFrame* self = SelfFrameOf(Identity());
    lw::FindChildControl(self, u"ContainerPanel", &content_panel_);
    lw::FindChildControl(self, u"Container", &container_);
    lw::FindChildControl(self, u"BtnPanel", &button_panel_);
    lw::FindChildControl(self, u"ExpandBtn", &expand_);
    if (!container_ || !content_panel_ || !expand_) return E_FAIL;
    events_.Connect(expand_.get(), ControlEvent::kClick, &CDropDownBox::ToggleExpand);
    UpdateLayout();
    return S_OK;
  }

  HRESULT Destroy() override {
    timer_.Erase();
    events_.DisconnectAll();
    return Base::Destroy();
  }

  HRESULT SetContent(std::u16string_view layout, ILWElement** out) override {
    ILWElement* made = nullptr;
    if (FAILED(CreateElementByXtmlWithCore(layout, &made, content_panel_.get(), nullptr, 0)) || !made) return E_FAIL;
    ComPtr<ILWElement> element = ComPtr<ILWElement>::Adopt(made);
    ComPtr<ILWFrame> frame = element.As<ILWFrame>();
    if (!frame) {
      element->Destroy();
      return E_FAIL;
    }
    content_ = frame;
    if (out) *out = element.Detach();
    content_->SetHidden(TRUE);
    UpdateLayout();
    return S_OK;
  }

  HRESULT SetExpand(BOOL expand) override {
    if (!content_) return S_OK;
    if (!expand) {
      content_->SetHidden(TRUE);
      Overlap(0);
    } else {
      content_->SetHidden(FALSE);
      content_->SetMargin(RECT{0, 0, 0, 0});
      // Set open by its owner, the content is part of the page: it takes its own place and what follows lies
      // under it, where a box the user opens shows its content over what follows.
      over_ = false;
      Overlap(0);
    }
    expand_->SetPushed(expand);
    Relayout();
    return S_OK;
  }

  // The fixed part and the part of the content that shows.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    if (!container_ || !out) return S_OK;
    auto measure = QueryAs<ILWCalcSize>(container_.get());
    if (measure) measure->CalcSize(width, height, out);
    BOOL hidden = TRUE;
    if (content_) content_->GetHidden(&hidden);
    if (content_ && !hidden) out->cy += ContentHeight(width) + offset_;
    return S_OK;
  }

 private:
  // The height the content's layout gives it at the box's width: measured, as the box is measured before the content
  // is first laid out, and while the page that holds the box is hidden.
  LONG ContentHeight(LONG width) {
    SIZE size{};
    auto measure = QueryAs<ILWCalcSize>(content_.get());
    if (!measure || FAILED(measure->CalcSize(width, lw::kNoLimit, &size))) return HeightOf(content_.get());
    return size.cy;
  }

  void ToggleExpand(IMVData*) {
    if (!content_) return;
    BOOL shut = FALSE;
    content_->GetHidden(&shut);
    DWORD id = 0;
    if (shut) {
      timer_.Erase(kCloseTimer);
      content_->SetHidden(FALSE);
      height_ = HeightOf(content_.get());
      step_ = height_ / kTicks;
      offset_ = -height_;
      content_->SetMargin(RECT{0, -height_, 0, 0});
      over_ = true;
      SetAttribute(kRaised, u"true");
      id = kOpenTimer;
    } else {
      timer_.Erase(kOpenTimer);
      height_ = HeightOf(content_.get());
      step_ = height_ / kTicks;
      offset_ = 0;
      content_->SetMargin(RECT{0, 0, 0, 0});
      id = kCloseTimer;
    }
    timer_.SetInterval(kTickMs, id);
    Relayout();
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->SetAs(kDropDownExpandKey, BOOL{shut ? TRUE : FALSE});
    RaiseEvent(kExpandEvent, record.get());
  }

  void OnExpandTimer(DWORD id) {
    if (id == kOpenTimer) {
      if (offset_ >= 0 || step_ < 1) return FinalOpen();
      offset_ += step_;
      if (offset_ >= 0) return FinalOpen();
      Step();
    } else if (id == kCloseTimer) {
      if (offset_ <= -height_ || step_ < 1) return FinalShut();
      offset_ -= step_;
      if (offset_ <= -height_) return FinalShut();
      Step();
    } else {
      Relayout();
    }
  }

  void FinalOpen() {
    timer_.Erase(kOpenTimer);
    offset_ = 0;
    content_->SetMargin(RECT{0, 0, 0, 0});
    Overlap(height_);
    Relayout();
  }
  void FinalShut() {
    timer_.Erase(kCloseTimer);
    offset_ = -height_;
    content_->SetMargin(RECT{0, -height_, 0, 0});
    Overlap(0);
    Relayout();
    content_->SetHidden(TRUE);
  }
  void Step() {
    content_->SetMargin(RECT{0, offset_, 0, 0});
    Overlap(height_ + offset_);
    Relayout();
  }
  // The part of the content that shows lies over what follows the box instead of pushing it down: the box
  // carries it as a negative bottom margin, and is raised over its window while any of it shows.
  // A box whose content takes its own place (over_ false) keeps no margin: what follows moves with it.
  void Overlap(LONG shown) {
    if (!over_) shown = 0;
    SetMargin(RECT{0, 0, 0, -shown});
    SetAttribute(kRaised, shown > 0 ? u"true" : u"false");
  }
  // The box and what holds it lay out again with the new size.
  void Relayout() {
    UpdateLayout();
    UpdateParentLayout();
    Invalidate(FALSE);
  }

  ComPtr<ILWPanel> container_;
  ComPtr<ILWPanel> content_panel_;
  ComPtr<ILWPanel> button_panel_;
  ComPtr<ILWFrame> parent_;
  ComPtr<ILWButton> expand_;
  CControlEventSink<CDropDownBox> events_{this};
  ComPtr<ILWFrame> content_;
  LONG height_ = 0;
  LONG offset_ = 0;
  LONG step_ = 1;
  bool over_ = true;  // the content shows over what follows the box rather than in its own place
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnExpandTimer(id); }};
};

SKRIB_OBJECT_ENTRY(CDropDownBox);
SKRIB_LW_CLASS(CDropDownBox, u"SkribDropDownBox");

BOOL CreateDropDownBox(ILWElement* parent, std::u16string_view layout, ILWElement** content, IDropDownBox** box,
                       BOOL expand) {
  ComPtr<IDropDownBox> made;
  if (FAILED(Util::LW::CreateObject(CLSID_DropDownBox, IDropDownBox::kIid, made.PutVoid())) || !made) return FALSE;
  if (FAILED(made->OnCreate(parent, nullptr))) return FALSE;
  if (box) *box = ComPtr<IDropDownBox>(made).Detach();
  if (FAILED(made->SetContent(layout, content))) return FALSE;
  made->SetExpand(expand);
  return TRUE;
}
