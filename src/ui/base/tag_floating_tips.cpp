// The tip over a hovered tag: the tag's text and a delete icon in a popup window
// shaped like a tag that points left. It tells its owner when the pointer has left
// that shape and when the delete icon was clicked; it deletes nothing itself.

#include "ui/base/tag_floating_tips.h"

#include <algorithm>

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/text.h"
#include "ui/base/api/layout_loading.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\Controls.xml|TagFloatingTips";
constexpr char16_t kDeleteChild[] = u"TagDelIcon";
constexpr char16_t kTextChild[] = u"Text";
constexpr char16_t kDeleteReport[] = u"F2D54192-6338-403F-9612-01B52EED1727";
// Room beside the text for the margins and the delete icon.
constexpr LONG kExtraWidth = 30;
constexpr char16_t kTextFont[] = u"small";
// The right edge gives up a few pixels; the left corners are cut off along 45 degrees.
constexpr LONG kRightInset = 4;
constexpr LONG kCornerDepth = 10;
constexpr DWORD kFloatingStyle = kWindowBorderless | kWindowTopMost | kWindowTool | kWindowNoActivate;

}  // namespace

CSkribTagFloatingTips::~CSkribTagFloatingTips() { events_.DisconnectAll(); }

HRESULT CSkribTagFloatingTips::OnCreate(ILWElement* parent, IMVData*) {
  if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
  ILWFrame* self = SelfFrame();
  if (!lw::FindChildAs(self, kDeleteChild, &delete_) || !lw::FindChildAs(self, kTextChild, &text_)) return E_FAIL;
  events_.Connect(delete_.get(), ControlEvent::kClick, &CSkribTagFloatingTips::OnDelete);
  return S_OK;
}

HRESULT CSkribTagFloatingTips::GetText(BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = CMVBSTR(text_value_).Detach();
  return S_OK;
}

HRESULT CSkribTagFloatingTips::SetText(std::u16string_view text) {
  text_value_ = std::u16string(text);
  if (FAILED(EnsureWindow())) return E_FAIL;
  ComPtr<ILWStatic> measure;
  SIZE measured{};
  if (CreateLWObject(measure.Put())) {
    measure->SetFont(kTextFont);
    measure->SetText(text);
    if (auto calc = measure.As<ILWCalcSize>()) calc->CalcSize(lw::kNoLimit, lw::kNoLimit, &measured);
  }
  RECT r{};
  GetWindowRect(&r);
  const LONG width = measured.cx + kExtraWidth;
  SetSize(width, r.bottom - r.top);
  MoveWindow(RECT{r.left, r.top, r.left + width, r.bottom});
  if (text_) text_->SetText(text);
  return S_OK;
}

HRESULT CSkribTagFloatingTips::MoveCenteredAt(LONG x, LONG y) {
  if (FAILED(EnsureWindow())) return E_FAIL;
  RECT r{};
  GetWindowRect(&r);
  const LONG width = r.right - r.left;
  const LONG height = r.bottom - r.top;
  const LONG left = x - width / 2;
  const LONG top = y - height / 2;
  return MoveWindow(RECT{left, top, left + width, top + height});
}

int CSkribTagFloatingTips::IsMouseOutside() {
  RECT r{};
  GetWindowRect(&r);
  if (!IsOutside(r, Util::LW::GetCursorPos())) return 0;
  RaiseEvent(TAGTIPS_EVT_MOUSE_LEFT, nullptr);
  return 1;
}

bool CSkribTagFloatingTips::IsOutside(const RECT& window, POINT at) {
  const RECT area{window.left, window.top, window.right - kRightInset, window.bottom};
  if (at.x < area.left || at.x >= area.right || at.y < area.top || at.y >= area.bottom) return true;
  const LONG dx = at.x - area.left;
  if (dx >= kCornerDepth) return false;
  if (at.y <= (area.top + area.bottom) / 2) return (at.y - area.top) + dx < kCornerDepth + 1;
  return (area.bottom - at.y) + dx < kCornerDepth;
}

// The native window comes with the first showing, at the layout's size.
HRESULT CSkribTagFloatingTips::EnsureWindow() {
  if (!inner()) return E_FAIL;
  UINT_PTR id = 0;
  inner()->GetHWND(&id);
  if (id) return S_OK;
  SIZE size{};
  inner()->GetSize(&size);
  return inner()->Create(nullptr, RECT{0, 0, std::max<LONG>(1, size.cx), std::max<LONG>(1, size.cy)}, kFloatingStyle);
}

HRESULT CSkribTagFloatingTips::PopupAt(LONG x, LONG y) {
  if (FAILED(EnsureWindow())) return E_FAIL;
  RECT r{};
  GetWindowRect(&r);
  MoveWindow(RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)});
  return inner()->ShowWindow(kShowNA);
}

HRESULT CSkribTagFloatingTips::ShowWindow(int command) {
  if (command != kShowHide && FAILED(EnsureWindow())) return E_FAIL;
  if (command != kShowHide) command = kShowNA;
  return inner() ? inner()->ShowWindow(command) : E_FAIL;
}

HRESULT CSkribTagFloatingTips::OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) {
  if (event && event->id == FrameEvent::kMouseLeave) IsMouseOutside();
  return Base::OnEvent(sender, event, handled, result);
}

void CSkribTagFloatingTips::OnDelete(IMVData*) {
  FireReport(kDeleteReport);
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(TagCtrlKey::kTagText, text_value_);
  RaiseEvent(TAGTIPS_EVT_DELETE, record.get());
}

SKRIB_OBJECT_ENTRY(CSkribTagFloatingTips);
