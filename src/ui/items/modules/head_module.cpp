/*
 * Keeps one head control in step with the row's sender. Layout only works out the rect; the first
 * Paint creates the control, and later paints pass on a new uin or block state when it differs
 * from the one last shown. SetVisible hides the control at once, without waiting for a paint.
 * Clicks and the menu read the sender from the item data each time, and kModuleWebLinks sends a
 * click to a web page and drops the menu.
 */
#include "ui/items/modules/head_module.h"

#include <algorithm>

#include "core/api/report_evt.h"
#include "core/openers/api/page_openers.h"
#include "core/users/api/user_api.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/items/modules/parts.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace {
constexpr char16_t kOwnHeadReport[] = u"A834BB31-659B-49EA-931F-D5EF72A746A7";
constexpr char16_t kHeadReport[] = u"D67C0BE2-5B99-4FB1-8F50-E971B96586CB";
constexpr char16_t kWebHeadReport[] = u"5F1F65F8-2CBB-4F5A-9FF3-D3EBD8DFDF0B";
constexpr char16_t kWebPageReport[] = u"A9E5BE60-A023-4B8D-B189-B3AFD0193D96";
}  // namespace

DWORD CHeadModuleImpl::Sender() const {
  DWORD uin = 0;
  if (auto data = ItemData()) data->GetSenderUin(&uin);
  return uin;
}

HRESULT CHeadModuleImpl::SetVisible(BOOL visible) {
  CMsgItemModuleImpl::SetVisible(visible);
  if (!visible) head_.Show(rect_, false);
  return S_OK;
}

HRESULT CHeadModuleImpl::Layout(RECT* io) {
  if (!io) return E_INVALIDARG;
  if (!visible()) {
    rect_ = RECT{};
    return S_OK;
  }
  if (!ItemData()) return S_OK;
  // With io at 0,0 the square runs from 7,7 to 43,43, and the row's bottom is raised to at least
  // 43.
  rect_ = RECT{io->left + kInset, io->top + kInset, io->left + kInset + kSize, io->top + kInset + kSize};
  io->bottom = std::max(io->bottom, rect_.bottom);
  return S_OK;
}

// The head control draws the mark in its bottom-left corner when it lays its
// pictures out, so a change of the block makes it do that again.
void CHeadModuleImpl::FollowBlock(DWORD uin) {
  const bool blocked = uin && SKUser::API::IsMyBlock(uin);
  if (blocked) {
    block_.Make(ItemFrame(), lw::kind::kButton, u"BlockIcon");
  } else {
    block_.Remove();
  }
  // The child is made or removed before this test, so the control meets the new state when
  // Invalidate makes it lay out again.
  if (blocked == shown_blocked_) return;
  shown_blocked_ = blocked;
  head_.get()->Invalidate(FALSE);
}

HRESULT CHeadModuleImpl::Paint(DWORD, DWORD, ILWCanvas*) {
  if (!head_.Make(ItemFrame(), CLSID_SkribHeadCtrl, u"Head")) return E_FAIL;
  if (!visible()) {
    head_.Show(rect_, false);
    return S_OK;
  }
  DWORD uin = Sender();
  // Both values start at 0, so SetInfo waits until a sender is known.
  if (uin != shown_uin_) {
    head_.get()->SetInfo(uin, kHeadSizeKind);
    shown_uin_ = uin;
  }
  FollowBlock(uin);
  head_.Show(rect_, true);
  return S_OK;
}

HRESULT CHeadModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  if (flags_ & kModuleWebLinks) {
    FireReport(kWebHeadReport);
    ComPtr<IMVData> record;
    if (auto data = ItemData()) data->GetMsgRecord(record.Put());
    // The click counts as handled even without a record; the second report goes out only if the
    // page opened.
    if (record && OpenWebGuestPage(record->Value(MsgInfoKey::kId), u"im.Skrib.Adpage")) FireReport(kWebPageReport);
    return S_OK;
  }
  DWORD flags = 0;
  if (auto data = ItemData()) data->GetFlags(&flags);
  SKPage::API::OpenGuestPage(Sender());
  FireReport((flags & EDataFlag_MyMsg) ? kOwnHeadReport : kHeadReport);
  return S_OK;
}

HRESULT CHeadModuleImpl::OnDblClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  return S_OK;
}

HRESULT CHeadModuleImpl::OnRClick(DWORD, int x, int y, BOOL* handled) {
  Handle(handled);
  if (flags_ & kModuleWebLinks) return S_OK;
  UINT64 id = 0;
  if (auto data = ItemData()) data->GetMsgId(&id);
  // x and y count from the row's corner: a row at 100,200 and a click at 10,12 put the menu at
  // 110,212.
  RECT row{};
  if (ILWFrame* frame = ItemFrame()) frame->GetRect(&row);
  MsgItemMenu::ShowNickMenu(Item().get(), id, Sender(), row.left + x, row.top + y);
  return S_OK;
}

HRESULT CHeadModuleImpl::OnSetCursor(DWORD, BOOL* handled) {
  Handle(handled);
  SetHandCursor();
  return S_OK;
}
