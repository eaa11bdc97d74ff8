/*
 * Two small controls, one for a picture and one for a video, each made of an icon and a text link
 * that raise the same enter, leave and click events. The shared template loads the layout, listens
 * to both parts and sends each event through Raise, where the derived class fills in its urls.
 * OnCreate has to succeed before a link can be set, because Build finds the child controls. Hiding
 * a control clears its urls, after which it raises no more events until new ones are set.
 */
#include "media/api/icon_ctrls.h"

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:LinkTextNode";

// Compares through one common interface, because two pointers to the same object can differ when
// they are of different interfaces. A null on either side gives false.
bool Same(IUnknown* a, IUnknown* b) {
  ComPtr<ILWElement> x = QueryAs<ILWElement>(a), y = QueryAs<ILWElement>(b);
  return x && y && x.get() == y.get();
}

}  // namespace

/// The icon and the link, and the events they raise; `Own` says what the record carries.
template <class I>
class CIconLinkCtrl : public lw::CLWControlImpl<I, lw::FwdCalcSize> {
 public:
  using Base = lw::CLWControlImpl<I, lw::FwdCalcSize>;

  // As wide as the icon and its link text, as high as the line.
  HRESULT CalcSize(LONG, LONG, SIZE* out) override {
    // Fails until Build has found the text control.
    if (!out || !text_) return E_FAIL;
    SIZE text{}, line{};
    // Measured without limits, so the text's full width counts, whatever space is offered. With
    // side margins of 20 and 4 and a text 60 wide, the control asks for 84.
    if (auto calc = QueryAs<ILWCalcSize>(text_.get())) calc->CalcSize(lw::kNoLimit, lw::kNoLimit, &text);
    RECT margin{};
    text_->GetMargin(&margin);
    // The text line's own height, not the control's, which its owner may have stretched.
    text_->GetSize(&line);
    *out = SIZE{margin.left + text.cx + margin.right, line.cy};
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // Only the icon is dealt with here; the link's events arrive through links_.
    if (!event || !icon_ || !Same(sender, icon_.get())) return Base::OnEvent(sender, event, handled, result);
    switch (event->id) {
      case FrameEvent::kMouseEnter:
        Raise(kIconEnter, kIconModuleIcon);
        break;
      case FrameEvent::kMouseLeave:
        Raise(kIconLeave, kIconModuleIcon);
        break;
      case FrameEvent::kClick:
        Raise(kIconClick, kIconModuleIcon);
        break;
      default:
        return Base::OnEvent(sender, event, handled, result);
    }
    // Set even when Raise stayed silent for lack of content, so the base class does not see these
    // icon events.
    if (handled) *handled = TRUE;
    return S_OK;
  }

 protected:
  // Text and icon are required and their absence fails the creation. The loading frame is
  // optional, so loading_ may stay null and has to be tested before use.
  HRESULT Build(ILWElement* parent, const char16_t* layout) {
    if (FAILED(CreateLWElementByXtmlEx(GetXtmlPathPrefix() + layout, this->inner(), parent, nullptr, 0))) {
      return E_FAIL;
    }
    ILWFrame* self = this->SelfFrame();
    if (!lw::FindChildAs(self, u"TextRichStaEx", &text_) || !lw::FindChildControl(self, u"IconImage", &icon_)) {
      return E_FAIL;
    }
    lw::FindChildAs(self, u"IconLoading", &loading_);
    links_.Connect(text_.get(), ControlEvent::kNodeClick, &CIconLinkCtrl::OnLinkClick);
    links_.Connect(text_.get(), ControlEvent::kNodeEnter, &CIconLinkCtrl::OnLinkEnter);
    links_.Connect(text_.get(), ControlEvent::kNodeLeave, &CIconLinkCtrl::OnLinkLeave);
    return S_OK;
  }
  /// The link of `label` with the text of `text_id`.
  void SetLink(const std::u16string& label, const char16_t* text_id) {
    // Replaces the old link; without this each new url would add another one to the text.
    text_->Clear();
    // The label is the url itself, which Matches later compares with the one reported by the link
    // event.
    text_->AppendClassNode(kLinkStyle, LoadPluginString(text_id), label);
  }
  virtual std::u16string Label() const = 0;
  /// Whether the control stands for something its owner can act on.
  virtual bool HasContent() const { return !Label().empty(); }
  virtual void Fill(IMVData* record) const = 0;

  // Every event passes this gate, so a control without content tells its owner nothing. The module
  // says whether the icon or the link was the source.
  void Raise(DWORD event, INT module) {
    if (!HasContent()) return;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    Fill(record.get());
    record->Set(kIconModule, module);
    this->RaiseEvent(event, record.get());
  }

  ComPtr<ILWRichStatic> text_;
  ComPtr<ILWImageStatic> icon_;
  ComPtr<ILWFrame> loading_;

 private:
  // A null record leaves `label` empty, which would equal the label of a cleared control; the
  // emptiness test prevents that match.
  bool Matches(IMVData* record) const {
    std::u16string label;
    if (record) record->GetAs(u"strLabel", &label);
    return !Label().empty() && label == Label();
  }
  void OnLinkClick(IMVData* record) {
    if (Matches(record)) Raise(kIconClick, kIconModuleLink);
  }
  void OnLinkEnter(IMVData* record) {
    if (Matches(record)) Raise(kIconEnter, kIconModuleLink);
  }
  void OnLinkLeave(IMVData* record) {
    if (Matches(record)) Raise(kIconLeave, kIconModuleLink);
  }

  CControlEventSink<CIconLinkCtrl> links_{this};
};

class CSkribImageIconCtrl final : public com::Containable<CIconLinkCtrl<ISkribImageIconCtrl>> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribImageIconCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    return Build(parent, u"Skrib\\SkribImage.xml|ImageIconCtrl");
  }
  // The caller gets a new string and has to free it with SysFreeString.
  HRESULT GetImageUrl(BSTR* out) override {
    if (!out) return E_FAIL;
    *out = SysAllocString(url_.c_str());
    return S_OK;
  }
  HRESULT SetImageUrl(BSTR url) override {
    if (!url) return E_INVALIDARG;
    if (!text_) return E_FAIL;
    url_ = CMVBSTR(url).Str();
    SetLink(url_, u"Skrib_Msg_ViewPic");
    return S_OK;
  }
  HRESULT ShowLoading(BOOL show) override {
    if (loading_) loading_->SetHidden(!show);
    // The icon gives way only if there is a loading frame to show in its place.
    if (icon_) icon_->SetHidden(show && loading_);
    return S_OK;
  }
  // After this Label() is empty, so clicks on the old link no longer match, although its text node
  // is still there. Showing the control again needs SetImageUrl first.
  HRESULT SetHidden(BOOL hide) override {
    if (hide) {
      ShowLoading(FALSE);
      url_.clear();
    }
    return Base::SetHidden(hide);
  }

 private:
  std::u16string Label() const override { return url_; }
  void Fill(IMVData* record) const override { record->Set(kIconImageUrl, url_); }

  std::u16string url_;
};

class CSkribVideoIconCtrl final : public CIconLinkCtrl<ISkribVideoIconCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribVideoIconCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    return Build(parent, u"Skrib\\SkribVideo.xml|VideoIconCtrl");
  }
  HRESULT GetMiniPicUrl(BSTR* out) override { return CopyOut(mini_, out); }
  // Besides storing the url this builds the link, so it needs text_; the other setters only store
  // and work before OnCreate too.
  HRESULT SetMiniPicUrl(BSTR url) override {
    if (!url) return E_INVALIDARG;
    if (!text_) return E_FAIL;
    mini_ = CMVBSTR(url).Str();
    SetLink(mini_, u"Skrib_Video_PlayVideo");
    return S_OK;
  }
  HRESULT SetTitle(BSTR title) override { return Store(title, &title_); }
  HRESULT GetTitle(BSTR* out) override { return CopyOut(title_, out); }
  HRESULT SetPlayUrl(BSTR url) override { return Store(url, &play_); }
  HRESULT SetRealUrl(BSTR url) override { return Store(url, &real_); }
  HRESULT SetHidden(BOOL hide) override {
    // With mini_ and play_ empty, HasContent turns false and Raise goes quiet.
    if (hide) mini_.clear(), play_.clear(), real_.clear();
    return Base::SetHidden(hide);
  }

 private:
  static HRESULT CopyOut(const std::u16string& value, BSTR* out) {
    if (!out) return E_FAIL;
    *out = SysAllocString(value.c_str());
    return S_OK;
  }
  static HRESULT Store(BSTR value, std::u16string* field) {
    if (!value) return E_INVALIDARG;
    *field = CMVBSTR(value).Str();
    return S_OK;
  }
  // With only a play url the icon still raises events but the link does not, because Matches wants
  // a label that is not empty.
  std::u16string Label() const override { return mini_; }
  // A video without its picture still plays.
  bool HasContent() const override { return !mini_.empty() || !play_.empty(); }
  void Fill(IMVData* record) const override {
    record->Set(kIconVideoMiniPicUrl, mini_);
    record->Set(kIconVideoPlayUrl, play_);
    record->Set(kIconVideoRealUrl, real_);
    record->Set(kIconVideoTitle, title_);
  }

  std::u16string mini_, play_, real_, title_;
};

SKRIB_OBJECT_ENTRY(CSkribImageIconCtrl);
SKRIB_LW_CLASS(CSkribImageIconCtrl, u"SkribImageIconCtrl");
SKRIB_OBJECT_ENTRY(CSkribVideoIconCtrl);
SKRIB_LW_CLASS(CSkribVideoIconCtrl, u"SkribVideoIconCtrl");
