/*
 * Shows one line of text or one fixed-size picture through a child element that is made on first
 * use. SetText stores the text and the look, Measure sizes the same text with the same flags, and
 * Paint brings placement, visibility and hover look up to date. Hiding acts at once, while showing
 * waits for the next Paint.
 */
#include "ui/items/modules/parts.h"

#include "core/api/core.h"
#include "core/api/strings.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/listeners.h"
#include "platform/services/url.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/data/content_nodes.h"

namespace {
// The element and both measuring paths use the same flags, so a measured width fits the line as it
// is drawn.
constexpr DWORD kLineFlags = kTextSingleLine | kTextNoPrefix | kTextEndEllipsis;
}

HRESULT CTextPartModule::SetText(std::u16string_view text) {
  if (!static_.Make(ItemFrame(), lw::kind::kStatic, ModulePartName(GetModuleId()))) return E_FAIL;
  // Direction signs go before the comparison, so texts that differ only in them count as
  // unchanged.
  std::u16string plain = WithoutDirectionSigns(text);
  if (plain == text_) return 1;
  text_ = std::move(plain);
  ILWStatic* s = static_.get();
  s->SetTextFlags(kLineFlags);
  s->SetFont(look_.font);
  // The normal font was just set again, so the flag must follow, or Paint would not switch to the
  // hot font under a resting pointer.
  hot_font_shown_ = false;
  if (look_.color) s->SetTextColor(look_.color);
  s->SetText(text_);
  return S_OK;
}

SIZE CTextPartModule::Measure() {
  if (!static_) return SIZE{};
  return CShareResourceMgr::GetInstance().MeasureLine(look_.font, kLineFlags, text_);
}

HRESULT CTextPartModule::MeasureSample(std::u16string (*sample)(), SIZE* out) {
  if (!out) return E_INVALIDARG;
  auto format = Util::Core::CreateObject<ILWTextFormat>();
  if (!format || FAILED(format->LoadFont(look_.font))) return E_FAIL;
  format->SetFlags(kLineFlags);
  format->SetText(sample());
  return format->Measure(lw::kNoLimit, lw::kNoLimit, out);
}

HRESULT CTextPartModule::GetSize(SIZE* out) {
  if (!out) return E_INVALIDARG;
  *out = Measure();
  return S_OK;
}

HRESULT CTextPartModule::SetVisible(BOOL visible) {
  CMsgItemModuleImpl::SetVisible(visible);
  if (!visible) static_.Show(rect_, false);
  return S_OK;
}

HRESULT CTextPartModule::Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas*) {
  // Runs before the early return so that a hidden or empty text also hides its element.
  static_.Show(rect_, visible() && !text_.empty());
  if (!static_ || !visible()) return S_OK;
  bool hot = Hot(mouse_state, hovered_id);
  if (look_.hot_color) static_.get()->SetTextColor(hot ? look_.hot_color : look_.color);
  if (look_.hot_font && hot != hot_font_shown_) {
    static_.get()->SetFont(hot ? look_.hot_font : look_.font);
    hot_font_shown_ = hot;
  }
  return S_OK;
}

HRESULT CImagePartModule::GetSize(SIZE* out) {
  if (!out) return E_INVALIDARG;
  *out = size_;
  return S_OK;
}

HRESULT CImagePartModule::SetVisible(BOOL visible) {
  CMsgItemModuleImpl::SetVisible(visible);
  if (!visible) image_.Show(rect_, false);
  return S_OK;
}

HRESULT CImagePartModule::OnDblClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  return S_OK;
}

DWORD CImagePartModule::ImageFor(DWORD mouse_state, DWORD hovered_id) {
  if (hovered_id != GetModuleId()) return normal_;
  return mouse_state == kMousePressed ? pressed_ : hot_;
}

HRESULT CImagePartModule::Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas*) {
  if (!image_.Make(ItemFrame(), lw::kind::kImageStatic, ModulePartName(GetModuleId()))) return S_OK;
  image_.Show(rect_, visible());
  if (!visible()) return S_OK;
  std::u16string ref = CShareResourceMgr::GetInstance().GetImageRef(ImageFor(mouse_state, hovered_id));
  // shown_ changes only after SetImage succeeds, so a failed picture is tried again at the next
  // Paint; an empty reference keeps the last one.
  if (!ref.empty() && ref != shown_ && SUCCEEDED(image_.get()->SetImage(ref))) shown_ = ref;
  return S_OK;
}

bool OpenWebGuestPage(const std::u16string& account, std::u16string_view from) {
  if (account.empty()) return false;
  CFmtString fmt;
  Util::URL::GetSignFmt(fmt);
  fmt.PropertyStr(u"TargetAccount", account);
  fmt.PropertyStr(u"FROM", from);
  Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(u"Skrib_GuestPage")).c_str(), 15, u"Skrib_GuestPage");
  return true;
}
