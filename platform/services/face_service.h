#pragma once
// The host's faces: small pictures that a text carries as a code ("/smile"). Each
// face has three text forms: an emoticon, a short code and the code that stands for
// it in a sent message. UI thread only.

#include <string_view>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

/// Form numbers of IFaceInfo::GetTextForm.
enum EFaceTextForm : DWORD {
  kFaceFormEmoticon = 0,
  kFaceFormShortCode = 1,
  kFaceFormCode = 2,  // what a message text holds
};

struct IFaceInfo : IUnknown {
  static constexpr GUID kIid = "053C5619-D85B-4313-8CF4-E455152EC700"_guid;

  /// The face's index, valid while the host runs; -1 when it has none.
  virtual HRESULT GetIndex(INT* out) = 0;
  /// One of the three text forms; E_INVALIDARG for another number.
  virtual HRESULT GetTextForm(DWORD form, BSTR* out) = 0;
  /// The face's picture as a skin reference ("sysres:Face\\Smile.png").
  virtual HRESULT GetImagePath(BSTR* out) = 0;

 protected:
  ~IFaceInfo() = default;
};

struct IFaceService : IUnknown {
  static constexpr GUID kIid = "ED2F179D-0939-48B7-807B-B0D9C0BB31D9"_guid;

  virtual HRESULT GetFaceCount(DWORD* out) = 0;
  /// E_FAIL for an index that no face has.
  virtual HRESULT GetFaceByIndex(INT index, IFaceInfo** out) = 0;
  /// The face one of whose three forms is exactly `text`; E_FAIL when none is.
  virtual HRESULT GetFaceByText(BSTR text, IFaceInfo** out) = 0;
  /// The face at `position` of the list, 0 to count - 1.
  virtual HRESULT GetFaceAt(DWORD position, IFaceInfo** out) = 0;
  /// Whether a face code starts at `at` (its slash, `after` one past it): S_OK with
  /// *end one past the longest such code, E_FAIL when none does, E_INVALIDARG for
  /// a range outside the text.
  virtual HRESULT MatchFaceCode(std::u16string_view text, INT at, INT after, INT* end) = 0;

 protected:
  ~IFaceService() = default;
};
