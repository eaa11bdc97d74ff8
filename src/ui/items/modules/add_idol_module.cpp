/*
 * Runs a small button below the row's head that offers to follow the sender, built from a
 * background picture and a text. Init and Update derive visibility from Offered, Layout turns it
 * into a rectangle, and Paint makes the two elements and chooses their look. The follow state is
 * not kept here: Paint and OnSetCursor ask IsMyIdol each time, so a change shows up with the next
 * paint.
 */
#include "ui/items/modules/add_idol_module.h"

#include <algorithm>

#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/listeners.h"
#include "platform/services/contact.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/modules/parts.h"

namespace {
constexpr SIZE kButtonSize{38, 16};
constexpr LONG kLeft = 6, kBelowHead = 6;
constexpr COLORREF kFollowColor = 0xFF0A8CD0;
constexpr COLORREF kFollowHotColor = 0xFFFFFFFF;
constexpr COLORREF kFollowedColor = 0xFF999999;
constexpr char16_t kFollowReport[] = u"0x8002364";
}  // namespace

// Without item data this gives 0, which Offered takes as "no sender", so the button stays hidden.
DWORD CAddIdolBtnModuleImpl::Sender() const {
  DWORD uin = 0;
  if (auto data = ItemData()) data->GetSenderUin(&uin);
  return uin;
}

bool CAddIdolBtnModuleImpl::Offered() const {
  const DWORD uin = Sender();
  return uin && uin != Util::Contact::GetSelfUin() && !SKUser::API::IsMyBlock(uin);
}

HRESULT CAddIdolBtnModuleImpl::GetSize(SIZE* out) {
  if (!out) return E_INVALIDARG;
  *out = kButtonSize;
  return S_OK;
}

// Hiding has to reach the elements here, because Paint returns early for a hidden module. Showing
// is left to Paint, which knows the follow state.
HRESULT CAddIdolBtnModuleImpl::SetVisible(BOOL visible) {
  CMsgItemModuleImpl::SetVisible(visible);
  if (!visible) {
    background_.Show(rect_, false);
    text_.Show(rect_, false);
  }
  return S_OK;
}

HRESULT CAddIdolBtnModuleImpl::Init(IMVData* record) {
  if (!record) return E_INVALIDARG;
  SetVisible(Offered() ? TRUE : FALSE);
  return S_OK;
}

HRESULT CAddIdolBtnModuleImpl::Update(DWORD mask) {
  if (!(mask & kUpdateAddIdol)) return S_OK;
  const bool was = visible();
  SetVisible(Offered() ? TRUE : FALSE);
  // While hidden, Layout left an empty rectangle, so a button that just appeared needs its place
  // before Paint uses it. The null argument skips growing the row's bottom.
  if (visible() && !was) Layout(nullptr);
  Paint(kMouseOutside, 0, nullptr);
  return S_OK;
}

HRESULT CAddIdolBtnModuleImpl::Layout(RECT* io) {
  if (!visible()) {
    rect_ = RECT{};
    return S_OK;
  }
  const RECT head = ModuleRect(kModHead);
  // A head that ends at y = 50 puts the button at x 6 to 44 and y 56 to 72.
  rect_ = RECT{kLeft, head.bottom + kBelowHead, kLeft + kButtonSize.cx, head.bottom + kBelowHead + kButtonSize.cy};
  if (io) io->bottom = std::max(io->bottom, rect_.bottom);
  return S_OK;
}

HRESULT CAddIdolBtnModuleImpl::Paint(DWORD, DWORD hovered_id, ILWCanvas*) {
  if (!visible()) return S_OK;
  if (!background_.Make(ItemFrame(), lw::kind::kImageStatic, u"AddIdolBg") ||
      !text_.Make(ItemFrame(), lw::kind::kStatic, u"AddIdol"))
    return S_OK;
  const bool followed = SKUser::API::IsMyIdol(Sender()) != 0;
  const bool hot = hovered_id == GetModuleId();
  if (!followed) {
    background_.get()->SetStretch(TRUE);
    background_.get()->SetImage(
        CShareResourceMgr::GetInstance().GetImageRef(hot ? ShareRes::kAddIdolBGHot : ShareRes::kAddIdolBG));
  }
  // A followed sender gets the grey text alone, which is why no image is loaded for that case
  // above.
  background_.Show(rect_, !followed);
  ILWStatic* text = text_.get();
  text->SetTextFlags(kTextSingleLine | kTextNoPrefix | kTextCenter | kTextVCenter);
  text->SetFont(u"caption");
  text->SetTextColor(followed ? kFollowedColor : hot ? kFollowHotColor : kFollowColor);
  text->SetText(LoadPluginString(followed ? u"SkribItem_MyIdolBtn" : u"SkribItem_AddIdolBtn"));
  text_.Show(rect_, true);
  return S_OK;
}

HRESULT CAddIdolBtnModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  auto item = Item();
  if (item && item->AddSenderAsIdol() == 0) FireReport(kFollowReport);
  return S_OK;
}

HRESULT CAddIdolBtnModuleImpl::OnDblClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  return S_OK;
}

HRESULT CAddIdolBtnModuleImpl::OnSetCursor(DWORD, BOOL* handled) {
  if (SKUser::API::IsMyIdol(Sender())) return S_OK;
  Handle(handled);
  SetHandCursor();
  return S_OK;
}
