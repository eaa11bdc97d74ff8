// The bubble tip: a popup tip holding a bubble with an icon and a text, and a
// pointer on the side its anchor names, whose tip touches the given point.

#include "platform/lw/api/bubble_tip.h"

#include <algorithm>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/skin.h"
#include "platform/lw/api/text.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/values.h"

namespace BubbleTipMgr2 {
namespace {

constexpr LONG kArrowWidth = 14, kArrowHeight = 8, kArrowInset = 14;
constexpr LONG kTextWidth = 236;

struct Shown {
  ComPtr<ILWPopupTip> tip;
  ComPtr<ILWControlEventListener> click;
};

Shown& Current() {
  static Shown shown;
  return shown;
}

template <class I>
ComPtr<I> Add(ILWFrame* parent, const GUID& kind) {
  ComPtr<I> child = Util::LW::Create<I>(kind);
  if (child && parent) parent->AddChild(QueryAs<ILWElement>(child.get()).get());
  return child;
}

void Apply(IUnknown* element, const char* key, const QString& value) {
  if (lw::Node* n = lw::Node::From(element)) n->ApplyAttribute(key, value);
}

}  // namespace

HRESULT HideBubbleTip() {
  Shown old = std::move(Current());
  Current() = Shown();
  if (old.click) lw::ResetRelay(old.click.get());
  if (old.tip) old.tip->CloseWindow(FALSE);
  return S_OK;
}

namespace {

// `top` and `left` say where the pointer sits on the bubble; a bubble that would leave the
// screen's work area on the side it opens to is made again turned the other way (`may_turn`).
HRESULT Popup(ILWFrame* owner, std::u16string_view text, bool top, bool left, POINT point, std::u16string_view icon,
              DWORD ms, bool may_turn) {
  RECT at{};
  if (FAILED(owner->GetRect(&at))) return E_FAIL;

  ComPtr<ILWPopupTip> tip = Util::LW::Create<ILWPopupTip>();
  if (!tip) return E_FAIL;
  auto column = Add<ILWPanel>(tip.get(), lw::kind::kPanel);
  if (!column) return E_FAIL;
  column->SetFlow(kFlowColumn);
  auto arrow_row = [&] {
    auto arrow = Add<ILWImageStatic>(column.get(), lw::kind::kImageStatic);
    arrow->SetImage(top ? u"sysres:Common\\Bubble_ArrowUp.png" : u"sysres:Common\\Bubble_ArrowDown.png");
    QueryAs<ILWFrame>(arrow.get())->SetSize(kArrowWidth, kArrowHeight);
    // The pointer overlaps the bubble's border by one pixel.
    QueryAs<ILWFrame>(arrow.get())
        ->SetMargin(left ? RECT{kArrowInset, top ? 0 : -1, 0, top ? -1 : 0}
                         : RECT{0, top ? 0 : -1, kArrowInset, top ? -1 : 0});
    QueryAs<ILWFrame>(arrow.get())->SetAnchor(left ? u"TOPLEFT" : u"TOPRIGHT");
  };
  if (top) arrow_row();
  auto bubble = Add<ILWPanel>(column.get(), lw::kind::kPanel);
  bubble->SetFlow(kFlowRow);
  bubble->SetClass(u"BubbleTip");
  Apply(bubble.get(), "spacing", "8");
  if (!icon.empty()) {
    auto image = Add<ILWImageStatic>(bubble.get(), lw::kind::kImageStatic);
    if (FAILED(image->SetImage(icon))) QueryAs<ILWFrame>(image.get())->SetHidden(TRUE);
    QueryAs<ILWFrame>(image.get())->SetSize(16, 16);
  }
  auto label = Add<ILWStatic>(bubble.get(), lw::kind::kStatic);
  label->SetText(text);
  // Short texts keep their own width; long ones wrap at the bubble's width.
  SIZE natural{};
  QueryAs<ILWCalcSize>(label.get())->CalcSize(lw::kNoLimit, lw::kNoLimit, &natural);
  QueryAs<ILWFrame>(label.get())->SetSize(std::min(natural.cx, kTextWidth), lw::kNoLimit);
  if (!top) arrow_row();
  SIZE size{};
  QueryAs<ILWCalcSize>(column.get())->CalcSize(lw::kNoLimit, lw::kNoLimit, &size);
  tip->SetSize(size.cx, size.cy);
  column->SetAnchor(u"FILL");
  const LONG px = at.left + point.x, py = at.top + point.y;
  LONG x = left ? px - kArrowInset - kArrowWidth / 2 : px - size.cx + kArrowInset + kArrowWidth / 2;
  const LONG y = top ? py : py - size.cy;
  const RECT work = Util::LW::GetWorkArea(POINT{px, py});
  if (work.right > work.left) {
    const bool turn_side = left ? x + size.cx > work.right : x < work.left;
    const bool turn_up = top ? y + size.cy > work.bottom : y < work.top;
    if (may_turn && (turn_side || turn_up)) {
      tip->CloseWindow(FALSE);
      return Popup(owner, text, turn_up ? !top : top, turn_side ? !left : left, point, icon, ms, false);
    }
    // Turned and still too wide for the screen: it stays inside all the same.
    x = std::clamp<LONG>(x, work.left, std::max<LONG>(work.left, work.right - size.cx));
  }
  tip->SetTimeout(ms);
  HRESULT hr = tip->ShowAt(owner, POINT{x, y}, u"TOPLEFT");
  if (FAILED(hr)) {
    tip->CloseWindow(FALSE);
    return hr;
  }
  // A click on the bubble puts it away.
  auto click = lw::MakeControlEventRelay([](DWORD, ILWElement*, IMVData*) {
    HideBubbleTip();
    return S_OK;
  });
  QueryAs<ILWControlEvents>(label.get())->AdviseEvent(ToId(ControlEvent::kClick), click.get());
  Current() = Shown{tip, click};
  return S_OK;
}

}  // namespace

HRESULT PopupBubbleTip(ILWFrame* owner, std::u16string_view text, std::u16string_view anchor, POINT point,
                       std::u16string_view icon, DWORD ms) {
  HideBubbleTip();
  if (!owner) return E_INVALIDARG;
  const QString where = lw::ToQ(anchor).toUpper();
  return Popup(owner, text, !where.contains(u"BOTTOM"), !where.contains(u"RIGHT"), point, icon, ms, true);
}

}  // namespace BubbleTipMgr2
