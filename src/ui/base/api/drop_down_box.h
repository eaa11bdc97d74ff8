#pragma once
// A box with a fixed part that holds an expand button and a content part that
// slides open below it and shut again on the button. The box grows with the part
// of the content that shows, so that what follows it moves down (parents clip
// what reaches past them, so the content cannot lie over it). The box raises its control event 0 with "bExpand"
// when it starts opening (TRUE) or closing (FALSE). UI thread only.

#include "platform/lw/api/control.h"

struct IDropDownBox : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "DE6EC14E-05A1-4F04-BA06-5BF3B741BBBA"_guid;
  /// Builds the content from `layout` (starting shut) and hands it out when asked; E_FAIL
  /// when it cannot be built (the earlier content stays).
  virtual HRESULT SetContent(std::u16string_view layout, ILWElement** content) = 0;
  /// Open or shut at once, without the slide. Set the content first.
  virtual HRESULT SetExpand(BOOL expand) = 0;

 protected:
  ~IDropDownBox() = default;
};

inline constexpr CLSID CLSID_DropDownBox = "3F556522-356C-4E9A-BD87-273B41587667"_guid;
inline constexpr char16_t kDropDownExpandKey[] = u"bExpand";

/// A box under `parent` with its content from `layout`, open or shut. FALSE at the
/// first step that fails; *box (when asked for) may already hold the box then.
BOOL CreateDropDownBox(ILWElement* parent, std::u16string_view layout, ILWElement** content, IDropDownBox** box,
                       BOOL expand);
