#pragma once
// The base of UI objects over a rich edit: every ILWEdit and ILWRichEdit operation
// goes to the inner rich edit unchanged (E_FAIL without one), and so do the face
// hooks of ILWRichEditFace.

#include <string>
#include <vector>

#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/wrapper.h"

namespace publish {

class FwdRichEditFace : public lw::FwdSide<ILWRichEditFace> {
 public:
  HRESULT SetFaceImages(ILWFaceImages* images) override {
    auto s = InnerSide<ILWRichEditFace>();
    return s ? s->SetFaceImages(images) : E_FAIL;
  }
  HRESULT SetFaceFactory(ILWFaceFactory* factory) override {
    auto s = InnerSide<ILWRichEditFace>();
    return s ? s->SetFaceFactory(factory) : E_FAIL;
  }
  HRESULT GetFaceObject(LONG position, IUnknown** out) override {
    auto s = InnerSide<ILWRichEditFace>();
    return s ? s->GetFaceObject(position, out) : E_FAIL;
  }
};

template <class Own, class... Extra>
class CRichEditWrapper : public lw::CLWControlImpl<Own, FwdRichEditFace, Extra...> {
 public:
  using Base = lw::CLWControlImpl<Own, FwdRichEditFace, Extra...>;
  CRichEditWrapper() : Base(ILWRichEdit::kIid) {}
  /// Without its rich edit (none is made where the process has no GUI application) the
  /// object is refused.
  bool Made() const { return this->inner() != nullptr; }

  HRESULT SetText(std::u16string_view text) override { return Rich() ? Rich()->SetText(text) : E_FAIL; }
  HRESULT GetText(std::u16string* out) override { return Rich() ? Rich()->GetText(out) : E_FAIL; }
  HRESULT SetDefaultText(std::u16string_view text) override { return Rich() ? Rich()->SetDefaultText(text) : E_FAIL; }
  HRESULT GetDefaultText(std::u16string* out) override { return Rich() ? Rich()->GetDefaultText(out) : E_FAIL; }
  HRESULT SetSel(LONG start, LONG end) override { return Rich() ? Rich()->SetSel(start, end) : E_FAIL; }
  HRESULT GetSel(LONG* start, LONG* end) override { return Rich() ? Rich()->GetSel(start, end) : E_FAIL; }
  HRESULT ReplaceSel(std::u16string_view text) override { return Rich() ? Rich()->ReplaceSel(text) : E_FAIL; }
  HRESULT SetReadOnly(BOOL on) override { return Rich() ? Rich()->SetReadOnly(on) : E_FAIL; }
  HRESULT SetMaxLength(DWORD units) override { return Rich() ? Rich()->SetMaxLength(units) : E_FAIL; }
  HRESULT SetTextColor(COLORREF argb) override { return Rich() ? Rich()->SetTextColor(argb) : E_FAIL; }
  HRESULT SetPassword(BOOL on) override { return Rich() ? Rich()->SetPassword(on) : E_FAIL; }
  HRESULT GetTextLength(LONG* out) override { return Rich() ? Rich()->GetTextLength(out) : E_FAIL; }
  HRESULT GetTextRange(LONG start, LONG count, std::u16string* out) override {
    return Rich() ? Rich()->GetTextRange(start, count, out) : E_FAIL;
  }
  HRESULT GetSelText(std::u16string* out) override { return Rich() ? Rich()->GetSelText(out) : E_FAIL; }
  HRESULT GetSelectionType(DWORD* out) override { return Rich() ? Rich()->GetSelectionType(out) : E_FAIL; }
  HRESULT InsertText(std::u16string_view text, const LWCharFormat* format) override {
    return Rich() ? Rich()->InsertText(text, format) : E_FAIL;
  }
  HRESULT SetSelCharFormat(const LWCharFormat& format) override {
    return Rich() ? Rich()->SetSelCharFormat(format) : E_FAIL;
  }
  HRESULT SetRangeCharFormat(LONG start, LONG end, const LWCharFormat& format) override {
    return Rich() ? Rich()->SetRangeCharFormat(start, end, format) : E_FAIL;
  }
  HRESULT GetCharFormat(LONG position, LWCharFormat* out) override {
    return Rich() ? Rich()->GetCharFormat(position, out) : E_FAIL;
  }
  HRESULT SetDefaultCharFormat(const LWCharFormat& format) override {
    return Rich() ? Rich()->SetDefaultCharFormat(format) : E_FAIL;
  }
  HRESULT DeleteRange(LONG start, LONG end) override { return Rich() ? Rich()->DeleteRange(start, end) : E_FAIL; }
  HRESULT Clear() override { return Rich() ? Rich()->Clear() : E_FAIL; }
  HRESULT Cut() override { return Rich() ? Rich()->Cut() : E_FAIL; }
  HRESULT Copy() override { return Rich() ? Rich()->Copy() : E_FAIL; }
  HRESULT Paste() override { return Rich() ? Rich()->Paste() : E_FAIL; }
  HRESULT CanPaste(BOOL* out) override { return Rich() ? Rich()->CanPaste(out) : E_FAIL; }
  HRESULT InsertFace(LONG face) override { return Rich() ? Rich()->InsertFace(face) : E_FAIL; }
  HRESULT GetFaceAt(LONG position, LONG* face) override { return Rich() ? Rich()->GetFaceAt(position, face) : E_FAIL; }
  HRESULT GetFacePositions(std::vector<LONG>* out) override { return Rich() ? Rich()->GetFacePositions(out) : E_FAIL; }
  HRESULT GetCharPos(LONG position, POINT* out) override { return Rich() ? Rich()->GetCharPos(position, out) : E_FAIL; }
  HRESULT IsReadOnly(BOOL* out) override { return Rich() ? Rich()->IsReadOnly(out) : E_FAIL; }
  HRESULT GetLineCount(LONG* out) override { return Rich() ? Rich()->GetLineCount(out) : E_FAIL; }
  HRESULT GetLineHeight(LONG* out) override { return Rich() ? Rich()->GetLineHeight(out) : E_FAIL; }
  HRESULT SendEditMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override {
    return Rich() ? Rich()->SendEditMessage(message, wparam, lparam, result) : E_FAIL;
  }

 protected:
  ILWRichEdit* Rich() {
    if (!rich_) rich_ = QueryAs<ILWRichEdit>(this->inner());
    return rich_.get();
  }

 private:
  ComPtr<ILWRichEdit> rich_;
};

}  // namespace publish
