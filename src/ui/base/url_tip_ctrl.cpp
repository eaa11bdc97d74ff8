#include <algorithm>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/text.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/base/api/short_url_tip.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\ShortURLTip.xml|ShortURLTip";
constexpr char16_t kIconChild[] = u"imgSafe";
constexpr char16_t kTextChild[] = u"stURLInfo";
constexpr char16_t kTextFont[] = u"small";
constexpr LONG kTipWidth = 225;
constexpr LONG kTipHeight = 45;
constexpr LONG kBelowPointer = 22;
constexpr LONG kAboveExtra = 35;
constexpr DWORD kShowTimer = 1;
constexpr DWORD kShowDelayMs = 300;

struct Verdict {
  const char16_t* text;
  const char16_t* icon;
};

// Safety classes 1 to 5; the others make no tip.
const Verdict* VerdictOf(BYTE type) {
  static constexpr Verdict kGood{u"SkribShortURL_OriginURL", u"Skrib\\urltip_good.png"};
  static constexpr Verdict kAlert{u"SkribShortURL_HighDangerURL", u"Skrib\\urltip_alert.png"};
  static constexpr Verdict kHelp{u"SkribShortURL_HasDangerURL", u"Skrib\\urltip_help.png"};
  switch (type) {
    case 1:
    case 3:
    case 4:
      return &kGood;
    case 2:
      return &kAlert;
    case 5:
      return &kHelp;
    default:
      return nullptr;
  }
}

// One line break before the first character that no longer fits; the last
// character is never measured.
void WrapTextToWidth(LONG width, std::u16string& text) {
  if (width < 1 || text.size() < 2) return;
  auto measure = Util::LW::Create<ILWTextFormat>();
  if (!measure) return;
  measure->LoadFont(kTextFont);
  LONG sum = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    SIZE s{};
    measure->SetText(std::u16string_view(&text[i], 1));
    measure->Measure(lw::kNoLimit, lw::kNoLimit, &s);
    sum += s.cx;
    if (sum > width) {
      text.insert(text.begin() + static_cast<std::ptrdiff_t>(i), u'\n');
      return;
    }
  }
}

}  // namespace

class CUrlTipCtrl final : public lw::CLWControlImpl<ISkribUrlTipCtrl> {
 public:
  using Base = lw::CLWControlImpl<ISkribUrlTipCtrl>;
  static constexpr CLSID kClsid = CLSID_UrlTipCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    BYTE type = 0xFF;
    std::u16string url;
    if (init) {
      init->GetAs(kUrlTipType, &type);
      init->GetAs(kUrlTipLongUrl, &url);
    }
    const Verdict* verdict = VerdictOf(type);
    if (!verdict) return E_FAIL;
    if (FAILED(Base::OnCreate(parent, init))) return E_FAIL;
    ILWElement* made = nullptr;
    HRESULT hr = CreateElementByXtmlWithCore(GetXtmlPathPrefix() + kLayout, &made, parent, nullptr, 0);
    ComPtr<ILWElement> root = ComPtr<ILWElement>::Adopt(made);
    popup_ = root.As<ILWPopupWindow>();
    if (FAILED(hr) || !popup_) {
      if (root) root->Destroy();
      popup_.Reset();
      Close();
      return E_FAIL;
    }
    popup_->SetAutoHide(FALSE);
    ComPtr<ILWImageStatic> icon;
    ComPtr<ILWStatic> info;
    if (!lw::FindChildAs(popup_.get(), kIconChild, &icon) || !lw::FindChildAs(popup_.get(), kTextChild, &info)) {
      ClosePopup();
      return E_FAIL;
    }
    RECT client{};
    info->GetClientRect(&client);
    std::u16string text = LoadPluginString(verdict->text) + url;
    icon->SetImage(GetResPathPrefix() + verdict->icon);
    WrapTextToWidth(client.right - client.left, text);
    info->SetText(text);
    popup_->ShowWindow(kShowHide);
    return S_OK;
  }

  HRESULT Destroy() override {
    ClosePopup();
    return Base::Destroy();
  }
  HRESULT Close() override {
    ClosePopup();
    return Base::Close();
  }

  HRESULT ShowTip(BOOL show) override {
    if (!popup_) return E_FAIL;
    popup_->SetSize(kTipWidth, kTipHeight);
    if (show) {
      POINT at = Util::LW::GetCursorPos();
      at.y += kBelowPointer;
      const RECT screen = Util::LW::GetVirtualScreen();
      LONG dx = 0, dy = 0;
      if (at.x + kTipWidth > screen.right) dx = at.x + kTipWidth - screen.right;
      // Near the bottom the tip goes above the pointer.
      if (at.y + kTipHeight > screen.bottom) dy = kTipHeight + kAboveExtra;
      popup_->PopupAt(at.x - dx, at.y - dy);
    } else {
      popup_->ShowWindow(kShowHide);
    }
    timer_.Erase(kShowTimer);
    return S_OK;
  }
  HRESULT ShowTipDelayed() override {
    BOOL visible = FALSE;
    if (popup_) popup_->IsWindowVisible(&visible);
    if (visible) return ShowTip(TRUE);
    timer_.SetTimeout(kShowDelayMs, kShowTimer);
    return S_OK;
  }
  HRESULT IsTipVisible(BOOL* out) override {
    if (!out || !popup_) return E_FAIL;
    return popup_->IsWindowVisible(out);
  }

 private:
  void ClosePopup() {
    timer_.Erase();
    if (ComPtr<ILWPopupWindow> popup = std::move(popup_)) popup->CloseWindow(FALSE);
  }
  void OnTimer(DWORD id) {
    if (id == kShowTimer) ShowTip(TRUE);
  }

  ComPtr<ILWPopupWindow> popup_;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

SKRIB_OBJECT_ENTRY(CUrlTipCtrl);
SKRIB_LW_CLASS(CUrlTipCtrl, u"SkribUrlTipCtrl");
