#pragma once
// The framework's search box: a one-line edit named "SearchEdit" with a grey
// prompt, and a search button beside it. Layouts make it as <SearchBox>; code
// makes it by its id and calls OnCreate(parent, null).
//
// Raises, to the listeners advised on the box:
//   kSearchBoxSearch       Enter in the edit or a click on the button, with no record.
//                          Others (a drop-down under the box) raise it on the box
//                          too, with a record of their own.
//   kSearchBoxTextChanged  every change of the text, from the user or from code.
//   kSearchBoxSuspend      SuspendTracking: what follows the text should pause.
//   kSearchBoxResume       ResumeTracking: it may follow the text again.
// Listeners of the edit's frame events run before the edit and may take its keys.
// The text holds no control characters and no lone half of a surrogate pair, and
// at most kSearchBoxMaxText units. UI thread only.

#include <string>
#include <string_view>

#include "platform/lw/api/control.h"

struct ILWSearchBox : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "E6357F57-8D9F-4D1B-8EDB-A632AE327829"_guid;

  virtual HRESULT GetText(std::u16string* out) = 0;
  /// Raises kSearchBoxTextChanged when the text changes.
  virtual HRESULT SetText(std::u16string_view text) = 0;
  /// The grey prompt shown while the box is empty.
  virtual HRESULT SetPromptText(std::u16string_view text) = 0;
  virtual HRESULT GetPromptText(std::u16string* out) = 0;
  /// Draws the prompt again as the text and the focus now ask (shown only while the text is empty).
  virtual HRESULT RefreshPrompt() = 0;
  /// Told when a search was asked for on an empty box: the edit takes the focus
  /// and its frame flashes, so the user sees where to type.
  virtual HRESULT ShowEmptyEntry() = 0;
  virtual HRESULT SuspendTracking() = 0;
  virtual HRESULT ResumeTracking() = 0;

 protected:
  ~ILWSearchBox() = default;
};

inline constexpr DWORD kSearchBoxSearch = 0x10001;
inline constexpr DWORD kSearchBoxTextChanged = 0x10002;
inline constexpr DWORD kSearchBoxSuspend = 0x10003;
inline constexpr DWORD kSearchBoxResume = 0x10004;
inline constexpr DWORD kSearchBoxMaxText = 256;
inline constexpr char16_t kSearchBoxEditName[] = u"SearchEdit";
