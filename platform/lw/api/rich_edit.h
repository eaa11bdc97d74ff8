#pragma once
// The rich edit: text with faces, formats and a selection.
//
// Positions count UTF-16 units; a face is one unit (U+FFFC), a line break one.
// Every change of the text, by the user or by code, raises ControlEvent::kEditChanged
// and kEditNotify ("dwNotify" = kNotifyChanged) before the call returns; a change of
// format alone raises nothing. Frame-event listeners of the edit see each key
// (kKeyDown, kChar) before the edit and may consume it. Pasted files and pictures
// raise ControlEvent::kFilesPasted with "arFiles", files dropped on it kFilesDropped;
// dropped text goes in where it was dropped.

#include <string>
#include <vector>

#include "platform/lw/api/edit.h"

inline constexpr DWORD kNotifyChanged = 0x300;

namespace lw::edit_event {
inline constexpr char16_t kNotify[] = u"dwNotify";
inline constexpr char16_t kFiles[] = u"arFiles";
}  // namespace lw::edit_event

/// Which parts a character format sets (mask) and what it sets them to.
enum LWCharFormatMask : DWORD {
  kCfBold = 0x1,
  kCfItalic = 0x2,
  kCfUnderline = 0x4,
  kCfColor = 0x8,
  kCfSize = 0x10,
  kCfFace = 0x20,
};

struct LWCharFormat {
  DWORD mask = 0;
  BOOL bold = FALSE;
  BOOL italic = FALSE;
  BOOL underline = FALSE;
  COLORREF color = 0xFF000000;  // ARGB
  LONG pixels = 13;
  std::u16string face;  // a font family
};

/// Bits of GetSelectionType.
enum LWSelectionType : DWORD {
  kSelEmpty = 0,
  kSelText = 1,
  kSelObject = 2,
  kSelMultiChar = 4,
  kSelMultiObject = 8,
};

/// Message numbers that SendEditMessage answers.
enum LWEditMessage : UINT {
  kMsgCut = 0x300,
  kMsgCopy = 0x301,
  kMsgPaste = 0x302,
  kMsgCanPaste = 0x432,
  kMsgGetSel = 0x434,
  kMsgSetTextMode = 0x459,
  kMsgGetOleInterface = 0x43C,
};

/// The selection as kMsgGetSel gives it.
struct LWCharRange {
  LONG min = 0;
  LONG max = 0;
};

/// The level the rich edit stands on above the edit. It adds no operations of its
/// own: through it a caller reaches the edit's.
struct ILWRichEditBase : ILWEdit {
  using Parent = ILWEdit;
  static constexpr GUID kIid = "0F895987-CCDA-491B-A230-BC33D30C8E3E"_guid;

 protected:
  ~ILWRichEditBase() = default;
};

struct ILWRichEdit : ILWRichEditBase {
  using Parent = ILWRichEditBase;
  static constexpr GUID kIid = "51A12AC0-46F0-4CB9-A6CC-BB88A0153DBF"_guid;

  virtual HRESULT GetTextLength(LONG* out) = 0;
  /// `count` -1 = to the end.
  virtual HRESULT GetTextRange(LONG start, LONG count, std::u16string* out) = 0;
  virtual HRESULT GetSelText(std::u16string* out) = 0;
  virtual HRESULT GetSelectionType(DWORD* out) = 0;
  /// Replaces the selection with text in a format (null: the format at the caret).
  virtual HRESULT InsertText(std::u16string_view text, const LWCharFormat* format) = 0;
  virtual HRESULT SetSelCharFormat(const LWCharFormat& format) = 0;
  /// The format of the character at `position`.
  virtual HRESULT GetCharFormat(LONG position, LWCharFormat* out) = 0;
  virtual HRESULT SetDefaultCharFormat(const LWCharFormat& format) = 0;
  /// end -1 = to the end.
  virtual HRESULT DeleteRange(LONG start, LONG end) = 0;
  virtual HRESULT Clear() = 0;
  virtual HRESULT Cut() = 0;
  virtual HRESULT Copy() = 0;
  virtual HRESULT Paste() = 0;
  virtual HRESULT CanPaste(BOOL* out) = 0;
  /// Replaces the selection with a face; the caret goes after it.
  virtual HRESULT InsertFace(LONG face) = 0;
  /// The face at a position, or S_FALSE and -1.
  virtual HRESULT GetFaceAt(LONG position, LONG* face) = 0;
  virtual HRESULT GetFacePositions(std::vector<LONG>* out) = 0;
  /// The top-left of a character relative to the edit.
  virtual HRESULT GetCharPos(LONG position, POINT* out) = 0;
  virtual HRESULT IsReadOnly(BOOL* out) = 0;
  /// Wrapped lines at the current width.
  virtual HRESULT GetLineCount(LONG* out) = 0;
  virtual HRESULT GetLineHeight(LONG* out) = 0;
  /// The classic edit messages by number, for callers written against them:
  /// kMsgCut, kMsgCopy, kMsgPaste, kMsgCanPaste (*result 1 or 0), kMsgGetSel (lparam
  /// points to an LWCharRange), kMsgSetTextMode (accepted, nothing changes),
  /// kMsgGetOleInterface (lparam points to an ILWRichEditOle*, given a reference). E_NOTIMPL for others.
  virtual HRESULT SendEditMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) = 0;
  /// Gives [start, end) the format (end -1 = to the end) and leaves the selection where
  /// it is; S_FALSE when the stretch has it already (nothing changes then). The change
  /// belongs to the edit before it: one undo takes back both.
  virtual HRESULT SetRangeCharFormat(LONG start, LONG end, const LWCharFormat& format) = 0;

 protected:
  ~ILWRichEdit() = default;
};

/// Where a rich edit takes the pictures of its faces, and the objects that stand for them.
struct ILWFaceImages : IUnknown {
  static constexpr GUID kIid = "5C4B8E21-7A0D-4F6B-9E33-1D2A6C8F4B57"_guid;
  /// An image reference or file for a face; S_FALSE when it has none (a default shows).
  virtual HRESULT GetFaceImage(LONG face, std::u16string* image) = 0;

 protected:
  ~ILWFaceImages() = default;
};

struct ILWFaceFactory : IUnknown {
  static constexpr GUID kIid = "8E1F0A6C-3B52-4D97-A4C8-6F2E9B0D7A13"_guid;
  /// An object for a face just inserted; the edit holds it while the face stays.
  virtual HRESULT CreateFace(LONG face, IUnknown** out) = 0;

 protected:
  ~ILWFaceFactory() = default;
};

struct ILWRichEditFace : IUnknown {
  static constexpr GUID kIid = "27D443FC-59A7-4D56-92CC-4C28BC2D2A8A"_guid;
  virtual HRESULT SetFaceImages(ILWFaceImages* images) = 0;
  virtual HRESULT SetFaceFactory(ILWFaceFactory* factory) = 0;
  /// The object made for the face at a position; S_FALSE when none was made.
  virtual HRESULT GetFaceObject(LONG position, IUnknown** out) = 0;

 protected:
  ~ILWRichEditFace() = default;
};

/// What the object of a face tells the rich edit that holds it: the room it takes in
/// the text. The edit gives the face that room and draws its picture one pixel inside.
struct ILWRichEditObject : IUnknown {
  static constexpr GUID kIid = "8E58F738-EA1B-4FF5-B25C-DF7C6C04C0E5"_guid;
  /// Width and height in 0.01 mm, at the screen's 96 pixels an inch.
  virtual HRESULT GetExtent(SIZE* out) = 0;

 protected:
  ~ILWRichEditObject() = default;
};

/// The embedded objects of a rich edit, by character position.
struct ILWRichEditOle : IUnknown {
  static constexpr GUID kIid = "7E2B9C41-0D63-4A8F-B15E-3C9A6D2F8E07"_guid;
  /// The object of the face or picture at `position`; S_FALSE and null when there is none.
  virtual HRESULT GetObject(LONG position, IUnknown** out) = 0;
  /// Replaces the selection with an embedded picture (one unit, as a face) that shows
  /// `image` and holds `object` while it stays in the text; E_INVALIDARG without an image.
  virtual HRESULT InsertObject(std::u16string_view image, IUnknown* object) = 0;

 protected:
  ~ILWRichEditOle() = default;
};
