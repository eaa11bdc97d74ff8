// The two pop-ups under the editor's tool bar: colours and line widths for the
// drawing tools, and the filters.

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "media/api/image_editor.h"
#include "media/api/image_filters.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

// Turns clicks on the buttons of two pop-up windows into calls on the image editor. Constant
// tables pair each button's layout name with its value, and OnCreate looks the buttons up in table
// order, so one index serves both the table and the array of found controls. A click is matched to
// a button by element identity, and the table row at that index goes to the editor. The editor
// arrives through SetEditer, and until then neither class acts on a click.
constexpr char16_t kColourLayout[] = u"Skrib\\ImageUploadEditerWnd.xml|ImageEditSubMenu";
constexpr char16_t kFilterLayout[] = u"Skrib\\ImageUploadEditerFliter.xml|ImageUploadFilterMenu";
constexpr char16_t kPaletteStyle[] = u"CameraPaintPalletteButton";
constexpr char16_t kPaletteHoverStyle[] = u"CameraPaintPalletteButtonHover";
constexpr BYTE kOpaque = 255;

struct Swatch {
  const char16_t* name;
  BYTE red, green, blue;
};
// A row's position is also the index of its button in colours_. Rows can be added or moved freely
// as long as the layout holds a control of each name; a name that is not found makes OnCreate
// fail.
constexpr Swatch kPalette[] = {
    {u"CameraPelletteBlackColor", 0, 0, 0},
    {u"CameraPelletteWhiteColor", 255, 255, 255},
    {u"CameraPelletteHeavyGrayColor", 128, 128, 128},
    {u"CameraPelletteGrayColor", 192, 192, 192},
    {u"CameraPelletteBrownColor", 128, 0, 0},
    {u"CameraPelletteRedColor", 255, 0, 0},
    {u"CameraPelletteHeavyYellowColor", 128, 128, 0},
    {u"CameraPelletteYellowColor", 255, 255, 128},
    {u"CameraPelletteHeavyGreenColor", 0, 128, 0},
    {u"CameraPelletteGreenColor", 0, 255, 0},
    {u"CameraPelletteHeavyBlueColor", 0, 0, 128},
    {u"CameraPelletteBlueColor", 0, 0, 255},
    {u"CameraPelletteHeavyPinkColor", 128, 0, 128},
    {u"CameraPellettePinkColor", 255, 0, 255},
    {u"CameraPelletteHeavyLightBlueColor", 0, 128, 128},
    {u"CameraPelletteLightBlueColor", 0, 255, 255},
};

struct Width {
  const char16_t* name;
  DWORD width;
};
// The widest button gives five pixels, not seven.
constexpr Width kWidths[] = {
    {u"CameraPelletteLineWidthBtnSiglePt", 1},
    {u"CameraPelletteLineWidthBtnTriplePt", 3},
    {u"CameraPelletteLineWidthBtnSevenPt", 5},
};

struct FilterButton {
  const char16_t* name;
  LONG id;
  const char16_t* report;
};
constexpr FilterButton kFilters[] = {
    {u"F_ORIGINAL", ESKFILTER_NONE, u"0x8002a25"},     {u"F_MOVIE", ESKFILTER_MOVIE, u"0x8002a26"},
    {u"F_FALL", ESKFILTER_FALL, u"0x8002a27"},         {u"F_SUNSHINE", ESKFILTER_SUNSHINE, u"0x8002a28"},
    {u"F_SUNCOAST", ESKFILTER_SUNCOAST, u"0x8002a29"}, {u"F_COFFEE", ESKFILTER_COFFEE, u"0x8002a2a"},
};

// Interface pointers to one object can differ in value, so both sides are brought to ILWElement
// before they are compared. If either query yields nothing the answer is false, so two empty
// results do not count as the same element.
bool SameElement(IUnknown* a, IUnknown* b) {
  ComPtr<ILWElement> x = QueryAs<ILWElement>(a), y = QueryAs<ILWElement>(b);
  return x && y && x.get() == y.get();
}

// Both pop-ups are borderless tool windows that never take the focus from the editor.
template <class Own>
HRESULT MakePopup(lw::CLWWindowImpl<Own>* self, ILWWindow* inner) {
  // The size is read from the element, so the layout has to be loaded before; both OnCreate
  // methods make this call last.
  SIZE size{};
  self->GetSize(&size);
  return inner->Create(nullptr, RECT{0, 0, size.cx, size.cy}, kWindowBorderless | kWindowTool | kWindowTopMost);
}

}  // namespace

class CSKImageEditerSubWnd final : public lw::CLWWindowImpl<ISKImageEditerSubWnd> {
 public:
  using Base = lw::CLWWindowImpl<ISKImageEditerSubWnd>;
  static constexpr CLSID kClsid = CLSID_SKImageEditerSubWnd;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kColourLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    for (std::size_t i = 0; i < std::size(kWidths); ++i) {
      // A missing control ends the creation before the window is made, so code that runs after a
      // successful OnCreate can use the buttons without null checks.
      if (!lw::FindChildControl(self, kWidths[i].name, &widths_[i])) return E_FAIL;
    }
    for (std::size_t i = 0; i < std::size(kPalette); ++i) {
      if (!lw::FindChildControl(self, kPalette[i].name, &colours_[i])) return E_FAIL;
    }
    if (!lw::FindChildAs(self, u"CameraPelletteCurrentColor", &current_)) return E_FAIL;
    return MakePopup(this, inner());
  }

  HRESULT Destroy() override {
    // Dropped before the base takes the window down, so a click that still arrives finds no editor
    // and OnClick returns at once.
    editor_ = nullptr;
    return Base::Destroy();
  }

  // Must follow a successful OnCreate, because it pushes in a button. Null is refused and leaves
  // the present editor in place. The pen is sent at once, so that the editor draws with what this
  // window shows.
  HRESULT SetEditer(IImageUploadEditer* editor) override {
    if (!editor) return E_FAIL;
    editor_ = editor;
    SendPen();
    widths_[0]->SetPushed(TRUE);
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && sender) {
      // A call made while the event is handled could release the last outside reference; this one
      // keeps the members valid until the switch is done.
      ComPtr<CSKImageEditerSubWnd> hold(this);
      switch (event->id) {
        case FrameEvent::kClick:
          OnClick(sender);
          break;
        case FrameEvent::kMouseEnter:
        // Entering and leaving share one handler, because OnHover flips whichever style is set
        // now.
        case FrameEvent::kMouseLeave:
          OnHover(sender);
          break;
        default:
          break;
      }
    }
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  // Colour and width are chosen apart, but the whole pen is sent each time. With width 3 set, a
  // click on the green swatch matches nothing in the first loop and stores 0, 255, 0 in the
  // second, so the editor gets 255, 0, 255, 0, 3.
  void OnClick(ILWElement* sender) {
    if (!editor_) return;
    for (std::size_t i = 0; i < std::size(kWidths); ++i) {
      if (SameElement(sender, widths_[i].get())) {
        width_ = kWidths[i].width;
        // The width buttons work as a radio group: the clicked one is pushed in and the others are
        // let out.
        for (std::size_t j = 0; j < std::size(kWidths); ++j) widths_[j]->SetPushed(i == j);
      }
    }
    for (std::size_t i = 0; i < std::size(kPalette); ++i) {
      if (SameElement(sender, colours_[i].get())) {
        red_ = kPalette[i].red;
        green_ = kPalette[i].green;
        blue_ = kPalette[i].blue;
      }
    }
    SendPen();
  }

  // The event itself is not looked at, so enter and leave have to arrive in turn for the style to
  // end where it began. A swatch with neither of the two styles is left alone.
  void OnHover(ILWElement* sender) {
    for (const auto& colour : colours_) {
      if (!SameElement(sender, colour.get())) continue;
      std::u16string style;
      colour->GetClass(&style);
      if (style == kPaletteStyle) {
        colour->SetClass(kPaletteHoverStyle);
      } else if (style == kPaletteHoverStyle) {
        colour->SetClass(kPaletteStyle);
      }
    }
  }

  void SendPen() {
    // Needs an editor: SetEditer has just stored one, and OnClick checks for it.
    editor_->SetPenStyle(alpha_, red_, green_, blue_, width_);
    ComPtr<ILWColorFill> fill = Util::LW::Create<ILWColorFill>(lw::kind::kColorFill);
    if (fill && current_) {
      // Packed as 0xAARRGGBB, so 128, 0, 0 becomes 0xFF800000. The 0xFF is made a DWORD first,
      // since as a signed int a shift by 24 would reach the sign bit.
      fill->SetColor((DWORD{0xFF} << 24) | (DWORD{red_} << 16) | (DWORD{green_} << 8) | blue_);
      current_->SetBackground(fill.get());
    }
    Invalidate(FALSE);
  }

  ComPtr<IImageUploadEditer> editor_;
  BYTE red_ = 0, green_ = 0, blue_ = 0, alpha_ = kOpaque;
  // Agrees with row 0 of kWidths, the button that SetEditer pushes in; change the two together.
  DWORD width_ = 1;
  std::array<ComPtr<ILWButton>, std::size(kWidths)> widths_;
  ComPtr<ILWFrame> current_;
  std::array<ComPtr<ILWButton>, std::size(kPalette)> colours_;
};

// Unlike the colour window it keeps no choice of its own: a click is reported, applied and noted
// in the shared edit state.
class CSKImageFilterMenuBar final : public lw::CLWWindowImpl<ISKImageFilterMenuBar> {
 public:
  using Base = lw::CLWWindowImpl<ISKImageFilterMenuBar>;
  static constexpr CLSID kClsid = CLSID_SKImageFilterMenuBar;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kFilterLayout, parent))) return E_FAIL;
    for (std::size_t i = 0; i < std::size(kFilters); ++i) {
      if (!lw::FindChildControl(SelfFrame(), kFilters[i].name, &buttons_[i])) return E_FAIL;
    }
    return MakePopup(this, inner());
  }

  HRESULT Destroy() override {
    editor_ = nullptr;
    return Base::Destroy();
  }

  // Null is accepted here and turns the buttons off again, since OnEvent asks for an editor.
  HRESULT SetEditer(IImageUploadEditer* editor) override {
    editor_ = editor;
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // Without an editor the click is not even reported; it just goes on to the base.
    if (event && sender && event->id == FrameEvent::kClick && editor_) {
      ComPtr<CSKImageFilterMenuBar> hold(this);
      for (std::size_t i = 0; i < std::size(kFilters); ++i) {
        if (!SameElement(sender, buttons_[i].get())) continue;
        FireReport(kFilters[i].report);
        editor_->ApplyFilter(kFilters[i].id);
        // The original picture is applied like a filter but counts as none: F_ORIGINAL stores 0,
        // the other rows store 1.
        CSKImageEditState::GetInstance().SetFiltered(kFilters[i].id == ESKFILTER_NONE ? 0 : 1);
      }
    }
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  ComPtr<IImageUploadEditer> editor_;
  std::array<ComPtr<ILWButton>, std::size(kFilters)> buttons_;
};

SKRIB_OBJECT_ENTRY(CSKImageEditerSubWnd);
SKRIB_LW_CLASS(CSKImageEditerSubWnd, u"SKImageEditerSubWnd");
SKRIB_OBJECT_ENTRY(CSKImageFilterMenuBar);
SKRIB_LW_CLASS(CSKImageFilterMenuBar, u"SKImageFilterMenuBar");
