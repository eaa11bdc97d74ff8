#pragma once
// Modules that show one text or one picture of the row.

#include <string>

#include "platform/lw/api/text.h"
#include "ui/items/api/msg_item_module_impl.h"
#include "ui/items/modules/row_element.h"

/// One line of text in a static of the row.
class CTextPartModule : public CMsgItemModuleImpl {
 public:
  struct Look {
    const char16_t* font = u"body";
    COLORREF color = 0;
    COLORREF hot_color = 0;              // 0: the same as color
    const char16_t* hot_font = nullptr;  // under the pointer; none: the same as font
  };

  HRESULT GetSize(SIZE* out) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override;
  HRESULT SetVisible(BOOL visible) override;

  /// 1 when the text did not change, 0 when it did, E_FAIL without an element.
  HRESULT SetText(std::u16string_view text);
  const std::u16string& text() const { return text_; }
  /// The size of the text on one line.
  SIZE Measure();

 protected:
  explicit CTextPartModule(Look look) : look_(look) {}
  /// For a size query: the size the text of `sample` takes on one line in this look, measured with a text format
  /// of the host's, so that a part of no row can answer; the part's own text stays. E_FAIL when the host gives no
  /// text format (the sample is then not asked for).
  HRESULT MeasureSample(std::u16string (*sample)(), SIZE* out);
  /// Whether the hot look is due.
  virtual bool Hot(DWORD mouse_state, DWORD hovered_id) { return hovered_id == GetModuleId(); }

  Look look_;
  RowElement<ILWStatic> static_;
  std::u16string text_;
  bool hot_font_shown_ = false;
};

/// A picture of a fixed size with a normal, hot and pressed look (shared image ids).
class CImagePartModule : public CMsgItemModuleImpl {
 public:
  HRESULT GetSize(SIZE* out) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override;
  HRESULT SetVisible(BOOL visible) override;
  HRESULT OnDblClick(DWORD id, int x, int y, BOOL* handled) override;

 protected:
  CImagePartModule(SIZE size, DWORD normal, DWORD hot, DWORD pressed)
      : size_(size), normal_(normal), hot_(hot), pressed_(pressed) {}
  /// The shared image to show now.
  virtual DWORD ImageFor(DWORD mouse_state, DWORD hovered_id);

  SIZE size_;
  DWORD normal_, hot_, pressed_;
  RowElement<ILWImageStatic> image_;
  std::u16string shown_;
};

/// The user's page on the web site, for rows whose links lead there: `from` names
/// the row's kind in the address. Nothing for an empty account; true when opened.
bool OpenWebGuestPage(const std::u16string& account, std::u16string_view from);

/// Marks a click as the module's own.
inline void Handle(BOOL* handled) {
  if (handled) *handled = TRUE;
}
