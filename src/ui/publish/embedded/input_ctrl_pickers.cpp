// The box's face grid and name candidates, and the closing of its popups when the
// page moves away under them.

#include <algorithm>
#include <string>

#include "core/api/core.h"
#include "core/api/report_evt.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/window.h"
#include "social/api/input_logic_mgr.h"
#include "ui/publish/attachment_texts.h"
#include "ui/publish/embedded/input_ctrl.h"

namespace {

// The toggle state that means pushed in; a record carrying another value, or no record, is read by
// ToggledOn as released.
constexpr INT kToggleOn = 2;
inline constexpr Key<INT> kToggleState{u"nState"};

bool ToggledOn(IMVData* record) { return record && record->Value(kToggleState) == kToggleOn; }

// A popup under its button, or over it where the virtual screen ends; kept inside its sides.
POINT CalcPopupRect(SIZE popup, const RECT& anchor) {
  const RECT screen = Util::LW::GetVirtualScreen();
  LONG left = (anchor.left + anchor.right) / 2 - popup.cx / 2;
  // The vertical choice needs room for the whole popup plus a one pixel gap. With a button bottom
  // of 700 and a popup 300 high, 700 + 300 + 1 = 1001 misses a screen bottom of 1000, so the popup
  // goes above, ending one pixel over the button's top.
  const LONG top = anchor.bottom + popup.cy + 1 < screen.bottom ? anchor.bottom + 1 : anchor.top - popup.cy - 1;
  left = std::max(left, screen.left);
  if (left + popup.cx > screen.right) left = screen.right - popup.cx;
  return POINT{left, top};
}

}  // namespace

// Serves both the press and the release of the face button. While quiet_ is set it returns before
// reporting or touching a popup.
void CSkribInputCtrl::OnFaceToggle(IMVData* record) {
  if (quiet_) return;
  WatchTopFrame();
  FireReport(u"0x8001b22");
  if (IsPushed(video_.get())) {
    auto share = Util::Core::GetService<ISkribShareVideoMgr>();
    // The video button is let go only if the manager closed its window, so a failed close leaves
    // the button matching what is on the screen.
    if (share && SUCCEEDED(share->CloseVideoInputWnd(static_cast<DWORD>(kIndex), SkribShareVideo::EHomeEmbed)))
      SetPushedQuietly(video_.get(), false);
  }
  if (!face_picker_) face_picker_ = Util::Core::CreateObject<IHostFacePicker>();
  if (!face_picker_) return;
  if (!ToggledOn(record)) {
    Util::Misc::UnlockAutoHide(1);
    face_picker_->Hide();
    return;
  }
  RECT button{};
  SIZE size{};
  face_->GetRect(&button);
  face_picker_->GetSize(&size);
  // The auto-hide lock taken here is given back by the release branch above, by OnFaceChosen or by
  // ClosePopups; a new way of closing the picker has to give it back too.
  Util::Misc::LockAutoHide(1);
  face_picker_->ShowAt(CalcPopupRect(size, button), Identity(), face_chosen_.get());
  FireReport(u"0x8001b23");
}

// Gives back the lock and releases the button before it looks at the record, so a choice without a
// readable face number still ends the picking and only then answers E_FAIL.
HRESULT CSkribInputCtrl::OnFaceChosen(LONG, UINT_PTR, IMVData* record) {
  Util::Misc::UnlockAutoHide(1);
  SetPushedQuietly(face_.get(), false);
  LONG face = 0;
  if (!publish::ChosenFaceNumber(record, &face)) return E_FAIL;
  FireReport(u"0x8001b24");
  publish::InsertFaceAtCaret(edit_.get(), face);
  return S_OK;
}

void CSkribInputCtrl::OnAtUserToggle(IMVData* record) {
  if (quiet_) return;
  WatchTopFrame();
  FireReport(u"0x80024f4");
  if (IsPushed(video_.get())) {
    auto share = Util::Core::GetService<ISkribShareVideoMgr>();
    if (share && SUCCEEDED(share->CloseVideoInputWnd(static_cast<DWORD>(kIndex), SkribShareVideo::EHomeEmbed)))
      SetPushedQuietly(video_.get(), false);
  }
  if (ToggledOn(record)) {
    Util::Misc::LockAutoHide(1);
    // The edit's own mention handling is off while the button's list is up; OnMentionListHidden
    // and the release branch below turn it on again.
    edit_->EnableMentions(FALSE);
    ShowMentionCandidates({});
    return;
  }
  Util::Misc::UnlockAutoHide(1);
  edit_->EnableMentions(TRUE);
  if (mentions_) mentions_->Hide(0);
}

// Called with an empty text when the button is pressed and with the typed text from
// OnMentionInputText. The list object is made on demand because OnMentionListHidden drops it. If
// the lookup yields no array, nothing is shown and the answer is still S_OK.
HRESULT CSkribInputCtrl::ShowMentionCandidates(const std::u16string& text) {
  if (!mentions_) mentions_ = Util::Core::CreateObject<IHostCandidateList>();
  ComPtr<ISkribInputLogicMgr> logic = Util::Core::GetService<ISkribInputLogicMgr>();
  if (!logic) return E_FAIL;
  ComPtr<IMVArray> found;
  logic->GetAtNameList(CMVBSTR(text), found.Put());
  if (!found || !mentions_) return S_OK;
  RECT button{};
  at_->GetRect(&button);
  return mentions_->Show(button.left, button.top, button.bottom - button.top, found.get(), Identity(),
                         mention_chosen_.get(), 1, 1, mention_text_.get(), mention_hidden_.get());
}

HRESULT CSkribInputCtrl::OnMentionChosen(LONG result, UINT_PTR, IMVData* record) {
  if (result != CALLBACK_RESULT_SUCCEED || !record) return E_FAIL;
  const std::u16string text = publish::MentionInsertText(record->Value(CandidateKey::kSelText));
  if (!text.empty()) edit_->InsertHighlightText(text, FALSE);
  return S_OK;
}

HRESULT CSkribInputCtrl::OnMentionInputText(LONG result, UINT_PTR, IMVData* record) {
  if (result != CALLBACK_RESULT_SUCCEED || !record) return E_FAIL;
  return ShowMentionCandidates(record->Value(CandidateKey::kInputText));
}

// The list went: the button follows, unless the click that closed it is on its way to the button.
HRESULT CSkribInputCtrl::OnMentionListHidden(LONG, UINT_PTR, IMVData* record) {
  edit_->EnableMentions(TRUE);
  mentions_.Reset();
  Util::Misc::UnlockAutoHide(1);
  if (!at_) return S_OK;
  // Releasing the button while the closing click is still bound for it would turn that click into
  // a fresh press and open the list again.
  const bool by_click = record && record->Value(CandidateKey::kByClick) == 1;
  if (by_click && PointerOn(at_.get())) return S_OK;
  SetPushedQuietly(at_.get(), false);
  return S_OK;
}

HRESULT CSkribInputCtrl::ClosePopups(BOOL keep) {
  if (keep) return S_OK;
  if (IsPushed(music_.get())) {
    ShowMusicWindow(false);
    OnSelectWinHidden(static_cast<DWORD>(kIndex), FALSE);
  }
  if (IsPushed(face_.get())) {
    if (!face_picker_) face_picker_ = Util::Core::CreateObject<IHostFacePicker>();
    if (face_picker_) face_picker_->Hide();
    SetPushedQuietly(face_.get(), false);
  }
  // Runs whether or not a button was pushed, so the host window is free to hide once the page has
  // moved away.
  Util::Misc::UnlockAutoHide(1);
  return S_OK;
}
