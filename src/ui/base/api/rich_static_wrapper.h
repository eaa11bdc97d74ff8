#pragma once
// The base of UI objects over a rich static: every ILWRichStatic operation goes to
// the inner rich static unchanged (E_FAIL without one).

#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/wrapper.h"

template <class Own, class... Extra>
class CRichStaticWrapper : public lw::CLWControlImpl<Own, Extra...> {
 public:
  using Base = lw::CLWControlImpl<Own, Extra...>;
  CRichStaticWrapper() : Base(ILWRichStatic::kIid) {}

  HRESULT Clear() override { return Rich() ? Rich()->Clear() : E_FAIL; }
  HRESULT AppendText(std::u16string_view text, COLORREF argb, std::u16string_view font,
                     std::u16string_view cursor) override {
    return Rich() ? Rich()->AppendText(text, argb, font, cursor) : E_FAIL;
  }
  HRESULT AppendFontText(std::u16string_view text, COLORREF argb, ILWFont* font, std::u16string_view cursor) override {
    return Rich() ? Rich()->AppendFontText(text, argb, font, cursor) : E_FAIL;
  }
  HRESULT AppendClassNode(std::u16string_view style, std::u16string_view text, std::u16string_view label) override {
    return Rich() ? Rich()->AppendClassNode(style, text, label) : E_FAIL;
  }
  HRESULT AppendImage(std::u16string_view image, LONG width, LONG height, std::u16string_view label) override {
    return Rich() ? Rich()->AppendImage(image, width, height, label) : E_FAIL;
  }
  HRESULT AppendNode(std::u16string_view kind, IMVData* node) override {
    return Rich() ? Rich()->AppendNode(kind, node) : E_FAIL;
  }
  HRESULT SetMaxRow(DWORD rows) override { return Rich() ? Rich()->SetMaxRow(rows) : E_FAIL; }
  HRESULT GetRowCount(DWORD* out) override { return Rich() ? Rich()->GetRowCount(out) : E_FAIL; }
  HRESULT EnableNodeEvents(BOOL on) override { return Rich() ? Rich()->EnableNodeEvents(on) : E_FAIL; }
  HRESULT GetHeightForWidth(LONG width, LONG* height) override {
    return Rich() ? Rich()->GetHeightForWidth(width, height) : E_FAIL;
  }
  HRESULT HitTestNode(POINT point, std::u16string* label) override {
    return Rich() ? Rich()->HitTestNode(point, label) : E_FAIL;
  }
  HRESULT GetText(std::u16string* out) override { return Rich() ? Rich()->GetText(out) : E_FAIL; }

 protected:
  ILWRichStatic* Rich() {
    if (!rich_) rich_ = QueryAs<ILWRichStatic>(this->inner());
    return rich_.get();
  }

 private:
  ComPtr<ILWRichStatic> rich_;
};
