// The frames of the tab that show a fixed page: the loading frame while the host
// cannot yet tell whether the user has an account, and the frame of a user whose
// rights are limited.

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "core/users/api/permission_api.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/url.h"
#include "ui/base/api/layout_loading.h"
#include "ui/shell/container_frame.h"

namespace {

struct ISkribLoadingFrame : ISkribFrame {
  using Parent = ISkribFrame;
  static constexpr GUID kIid = "87F7A14D-D2FB-48E8-86A6-A72088846B05"_guid;

 protected:
  ~ISkribLoadingFrame() = default;
};

struct ISkribSafeFrame : ISkribFrame {
  using Parent = ISkribFrame;
  static constexpr GUID kIid = "D9D0B122-0825-4E1F-BF6B-06FCC7274E98"_guid;
  /// Shows `text` one paragraph a line; empty: the default explanation.
  virtual HRESULT SetSafeTips(LPCWSTR text) = 0;

 protected:
  ~ISkribSafeFrame() = default;
};

constexpr char16_t kLoadingLayout[] = u"\\Skrib\\SkribSafe.xml|LoadingPage";
constexpr char16_t kSafeLayout[] = u"\\Skrib\\SkribSafe.xml|Safe";
// Only the bottom value is set, which puts a gap of 5 under each paragraph.
constexpr RECT kTipLineMargin{0, 0, 0, 5};
constexpr DWORD kInsideLevel = 15;

}  // namespace

class CSkribLoadingFrame final : public lw::CLWControlImpl<ISkribLoadingFrame> {
 public:
  static constexpr CLSID kClsid = "FCA75F16-8E97-4BCE-8245-1018698A8DE5"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData* /*init*/) override {
    // Unlike the safe frame, the loading frame has no empty fallback: a layout that does not load
    // fails the creation.
    return FAILED(LoadLayout(GetXtmlPathPrefix() + kLoadingLayout, parent)) ? E_FAIL : S_OK;
  }
  HRESULT OnSkribTabSelected(BOOL) override { return S_OK; }
};

class CSkribSafeFrame final : public lw::CLWControlImpl<ISkribSafeFrame> {
 public:
  static constexpr CLSID kClsid = "35B15C6A-7A8E-46AB-99C0-37C6CD2A02C6"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData* /*init*/) override {
    // Without its layout the frame still stands, empty, so that the tab keeps its place.
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kSafeLayout, parent))) return PutEmpty(parent);
    ComPtr<ILWStatic> link;
    // The link is optional: without it the frame still shows its text, only with no click to
    // handle.
    if (lw::FindChildAs(lw::GetSelfFrame(Identity()), u"Link", &link))
      events_.Connect(link.get(), ControlEvent::kClick, &CSkribSafeFrame::OnLink);
    if (!lw::FindChildAs(lw::GetSelfFrame(Identity()), u"Tips", &tips_)) return S_OK;
    CMVBSTR text;
    // Called here for the text alone; the answer itself is not used. When no text comes back,
    // SetSafeTips falls back to the default explanation.
    SKPermission::API::IsLimitUserRight(nullptr, &text, 0);
    SetSafeTips(text.get());
    return S_OK;
  }
  HRESULT OnSkribTabSelected(BOOL) override { return S_OK; }

  HRESULT SetSafeTips(LPCWSTR given) override {
    // The control is missing when the layout failed or holds no "Tips" element; the text is then
    // dropped without an error.
    if (!tips_) return S_OK;
    std::u16string text =
        given && *given ? std::u16string(given) : std::u16string(LoadPluginString(u"Skrib_SafePage_DefaultTips"));
    // With both break characters made equal, a CR LF pair becomes two breaks with an empty piece
    // between them, and the loop below skips empty pieces.
    for (char16_t& c : text)
      if (c == u'\r') c = u'\n';
    size_t start = 0;
    // For "ab\r\ncd", six characters, the pieces are 0 to 2, the empty one at 3, and 4 to 6; start
    // then becomes 7 and the loop ends. Blank lines in the text thus add no label.
    while (start <= text.size()) {
      size_t end = text.find(u'\n', start);
      if (end == std::u16string::npos) end = text.size();
      if (end > start) AddLine(std::u16string_view(text).substr(start, end - start));
      start = end + 1;
    }
    return S_OK;
  }

 private:
  // Puts the bare frame into the parent, filling it. It fails only when the parent or this control
  // cannot act as a frame, or when AddChild fails.
  HRESULT PutEmpty(ILWElement* parent) {
    ILWFrame* self = SelfFrame();
    ComPtr<ILWFrame> holder = QueryAs<ILWFrame>(parent);
    if (!self || !holder) return E_FAIL;
    self->SetAnchor(u"FILL");
    return holder->AddChild(QueryAs<ILWElement>(self).get());
  }

  void AddLine(std::u16string_view line) {
    auto label = Util::LW::Create<ILWStatic>();
    if (!label) return;
    auto frame = QueryAs<ILWFrame>(label.get());
    // The label is anchored on both sides and grows in height, so a long paragraph can wrap
    // instead of being cut at one line.
    frame->SetAutoHeight(TRUE);
    frame->SetAnchor(u"TOPLEFT,RIGHT");
    frame->SetMargin(kTipLineMargin);
    label->SetText(line);
    tips_->AddChild(QueryAs<ILWElement>(label.get()).get());
  }

  void OnLink(IMVData*) { Util::URL::OpenUrlInIM(LoadPluginString(u"SkribSafePage").c_str(), kInsideLevel, u""); }

  ComPtr<ILWFrame> tips_;
  CControlEventSink<CSkribSafeFrame> events_{this};
};

SKRIB_OBJECT_ENTRY(CSkribLoadingFrame);
SKRIB_OBJECT_ENTRY(CSkribSafeFrame);

namespace shell {
// The returned pointer takes its own reference while the temporary from Make still holds the
// object, so the frame outlives this statement.
ComPtr<ISkribFrame> MakeSafeFrame() { return ComPtr<ISkribFrame>(com::Make<CSkribSafeFrame>().get()); }
ComPtr<ISkribFrame> MakeLoadingFrame() { return ComPtr<ISkribFrame>(com::Make<CSkribLoadingFrame>().get()); }
}  // namespace shell
