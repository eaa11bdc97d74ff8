#pragma once
// Wrapped text of runs and nodes, for message texts, names and prompts.
//
// Runs carry a colour, a font and a cursor; "link" nodes answer the pointer and
// "image" nodes stand in the line like one character. Texts are plain text, never
// markup. Nodes raise ControlEvent::kNodeClick, kNodeEnter and kNodeLeave with
// "strLabel" and "strText" once EnableNodeEvents is on (the default).

#include <string>

#include "platform/lw/api/control.h"

struct IMVData;
struct ILWFont;

/// Keys of a node record (AppendNode).
namespace lw::node {
inline constexpr char16_t kLabel[] = u"label";      // names the node in its events
inline constexpr char16_t kContent[] = u"content";  // the text shown
inline constexpr char16_t kConfig[] = u"config";    // a style: color, hoverColor, font, underline, cursor
inline constexpr char16_t kToolTip[] = u"toolTip";
inline constexpr char16_t kTexture[] = u"texture";  // image nodes: an image reference
inline constexpr char16_t kCursor[] = u"cursor";
inline constexpr char16_t kColor[] = u"color";  // ARGB (DWORD) or text "#AARRGGBB" / "@name"
inline constexpr char16_t kNormalColor[] = u"normalColor";
inline constexpr char16_t kHighlightColor[] = u"highlightColor";
inline constexpr char16_t kUnderline[] = u"bHightlightUnderLine";  // underline while the pointer is on it
inline constexpr char16_t kWidth[] = u"width";                     // image nodes: logical size, else the image's own
inline constexpr char16_t kHeight[] = u"height";
}  // namespace lw::node

/// Keys of the node events' records.
namespace lw::node_event {
inline constexpr char16_t kLabel[] = u"strLabel";
inline constexpr char16_t kText[] = u"strText";
}  // namespace lw::node_event

struct ILWRichStatic : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "84C8769A-EEBB-4304-BC37-1420E5766AE9"_guid;

  virtual HRESULT Clear() = 0;
  /// A run of text. `argb` 0 takes the element's colour; `font` names a font of the
  /// type scale or a style (empty: the element's); `cursor` "hand", "arrow" or empty.
  virtual HRESULT AppendText(std::u16string_view text, COLORREF argb, std::u16string_view font,
                             std::u16string_view cursor) = 0;
  /// The same run in a font object as it stands now (a shared font of the skin); E_INVALIDARG
  /// for null or another kind of element.
  virtual HRESULT AppendFontText(std::u16string_view text, COLORREF argb, ILWFont* font,
                                 std::u16string_view cursor) = 0;
  /// A run styled by a style class ("com.mirevo.skrib:LinkTextNode"), with a label
  /// that makes it a node when not empty.
  virtual HRESULT AppendClassNode(std::u16string_view style, std::u16string_view text, std::u16string_view label) = 0;
  /// An image node from a reference, at its own size when width or height is 0.
  virtual HRESULT AppendImage(std::u16string_view image, LONG width, LONG height, std::u16string_view label) = 0;
  /// `kind` "link", "text" or "image"; keys as in lw::node. E_INVALIDARG for another kind.
  virtual HRESULT AppendNode(std::u16string_view kind, IMVData* node) = 0;
  /// 0 = no limit; the rows beyond are not shown and take no room.
  virtual HRESULT SetMaxRow(DWORD rows) = 0;
  /// Rows at the current width, all of them.
  virtual HRESULT GetRowCount(DWORD* out) = 0;
  virtual HRESULT EnableNodeEvents(BOOL on) = 0;
  virtual HRESULT GetHeightForWidth(LONG width, LONG* height) = 0;
  /// The label of the node at a point of the element (S_FALSE and empty where none is).
  virtual HRESULT HitTestNode(POINT point, std::u16string* label) = 0;
  /// The whole text; image nodes read as U+FFFC.
  virtual HRESULT GetText(std::u16string* out) = 0;

 protected:
  ~ILWRichStatic() = default;
};
