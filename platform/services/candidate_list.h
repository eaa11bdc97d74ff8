#pragma once
// The host's drop-down of name candidates under a text being typed. Made through
// the host core by its id; one per edit or window. UI thread only.

#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"

namespace CandidateKey {
/// The chosen entry's text, as it was listed ("Nick(@account)").
inline constexpr Key<std::u16string> kSelText{u"strSelText"};
/// What the user typed into the list's own search line.
inline constexpr Key<std::u16string> kInputText{u"strInputText"};
/// Of the hidden callback: 1 when a click closed the list.
inline constexpr Key<DWORD> kByClick{u"dwByClick"};
}  // namespace CandidateKey

struct IHostCandidateList : IUnknown {
  static constexpr GUID kIid = "F29FEDF6-0A98-4FFD-B9C3-0F1532648A97"_guid;

  /// Shows `candidates` (texts) at a screen point, under a line `line_height` high,
  /// owned by `owner`'s window. `selected` gets "strSelText" when the user picks one
  /// (by a click, Enter or Tab). With `search` set to 1 the list has a search line
  /// whose text goes to `input_text`; `hidden` (may be null) hears every hiding.
  virtual HRESULT Show(LONG x, LONG y, LONG line_height, IMVArray* candidates, IUnknown* owner,
                       IMVCallbackKey* selected, DWORD search, DWORD reserved, IMVCallbackKey* input_text,
                       IMVCallbackKey* hidden) = 0;
  virtual HRESULT Hide(DWORD flag) = 0;
  virtual HRESULT IsShown(BOOL* out) = 0;
  /// Offers a key of the edit: Up and Down move the choice, Enter and Tab pick it,
  /// Esc hides the list. TRUE when the list took it (never while hidden).
  virtual BOOL OnKey(DWORD virtual_key) = 0;
  /// Offers a wheel turn over the edit (`delta` as in FrameEvent::kWheel): it moves
  /// the choice one row, up for a turn away from the user. TRUE when the list took
  /// it (never while hidden).
  virtual BOOL OnWheel(LONG delta) = 0;

 protected:
  ~IHostCandidateList() = default;
};
