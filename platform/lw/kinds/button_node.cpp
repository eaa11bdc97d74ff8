// Buttons: push, toggle and check box.

#include <QFontMetrics>
#include <QPainter>
#include <array>
#include <vector>

#include "platform/lw/api/input_state.h"
#include "platform/lw/api/tab_button.h"
#include "platform/lw/core/kind.h"
#include "platform/lw/core/kinds.h"
#include "platform/lw/core/text_block.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/rich/registrar.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/lw/skin/theme.h"

namespace lw {

namespace {

// Implements push, toggle, check and tab buttons over one base that holds the text, the images and
// colours per look, and the pushed and checked flags. A mouse click arrives as an event in
// DefaultEvent and ends in Click, which changes the flag that the form calls for and then raises
// the click event. Painting derives the current look from the element's state and these flags, so
// a change of state needs just a repaint, while a change of text, image or form asks for a new
// layout. Tab buttons replace the toggling with a choice of one among siblings.
inline constexpr Key<INT> kToggleState{u"nState"};
inline constexpr Key<bool> kChecked{u"bChecked"};
// This sizes the per-look arrays, and look numbers index them directly, so callers' numbers are
// checked against it first.
constexpr DWORD kLooks = 5;
constexpr LONG kCheckSpacing = 6;
// The mark of a button that opens a menu: a small triangle pointing down after the text.
constexpr LONG kMenuArrowWidth = 7;
constexpr LONG kMenuArrowHeight = 4;
constexpr LONG kMenuArrowSpacing = 4;
constexpr int kFocusRingWidth = 2;
constexpr qreal kFocusRingRadius = 3;
// The room a check box keeps round its text for the focus ring: the ring's two lines.
constexpr LONG kCheckRingRoom = kFocusRingWidth + 1;

// A look's image replaces the normal one; its backdrop is drawn under whichever image the look shows, so that an
// icon button keeps its icon over a hover backdrop.
struct LookAttr {
  const char16_t* image;
  const char16_t* color;
  const char16_t* backdrop;
  DWORD look;
};
// ApplyAttribute compares keys with these names exactly, so they must match in case as well.
constexpr LookAttr kLookAttrs[] = {
    {u"normalimage", u"color", u"normalbackdrop", kLookNormal},
    {u"hoverimage", u"hovercolor", u"hoverbackdrop", kLookHover},
    {u"pushedimage", u"pushedcolor", u"pushedbackdrop", kLookPressed},
    {u"disabledimage", u"disabledcolor", u"disabledbackdrop", kLookDisabled},
    {u"checkedimage", u"checkedcolor", u"checkedbackdrop", kLookChecked},
};

template <class I>
class ButtonBase : public Kind<I> {
 public:
  ButtonBase() {
    font_ = skin::Theme::Get().Font(QStringLiteral("body"));
    colors_[kLookNormal] = skin::Theme::Get().Color(QStringLiteral("@text"), Qt::black);
    Node::SetCursor(u"hand");
    Node::SetTabStop(TRUE);  // Tab reaches a button; a click leaves the focus where it was
  }

  bool FocusOnPress() const override { return false; }
  bool KeepsFocusOnPress() const override { return true; }
  // The ring is drawn inside the button's own area, so gaining or losing focus changes no size and
  // a repaint is enough.
  void FocusChanged(bool focused) override {
    focused_ = focused;
    this->Repaint();
  }

  HRESULT SetText(std::u16string_view text) override {
    text_ = ToQ(text);
    this->ContentChanged();
    return S_OK;
  }
  HRESULT GetText(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = ToU16(text_);
    return S_OK;
  }
  HRESULT SetImage(DWORD look, std::u16string_view image) override {
    if (look >= kLooks) return E_INVALIDARG;
    return LoadLookImage(&images_[look], image);
  }
  HRESULT SetTextColor(DWORD look, COLORREF argb) override {
    if (look >= kLooks) return E_INVALIDARG;
    colors_[look] = FromArgb(argb);
    this->Repaint();
    return S_OK;
  }
  HRESULT SetForm(DWORD form) override {
    if (form > kFormCheck) return E_INVALIDARG;
    form_ = form;
    this->ContentChanged();
    return S_OK;
  }
  HRESULT GetForm(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = form_;
    return S_OK;
  }
  // The flag changes before the event is raised, so a handler that calls GetPushed sees the new
  // state. Setting the same state again raises nothing, which also ends a loop of handlers that
  // set it back and forth to one value.
  HRESULT SetPushed(BOOL pushed) override {
    bool p = pushed != FALSE;
    if (p == pushed_) return S_OK;
    pushed_ = p;
    this->Repaint();
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(kToggleState, p ? INT{kButtonPushed} : INT{0});
    this->Raise(ControlEvent::kToggle, rec.get());
    return S_OK;
  }
  HRESULT GetPushed(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = pushed_;
    return S_OK;
  }
  HRESULT Click() override {
    if (!this->EnabledInTree()) return S_FALSE;
    // A handler may drop the last outside reference to the button; this one keeps the object alive
    // until the method ends.
    ComPtr<IUnknown> hold(this->Outer());
    if (form_ == kFormToggle) SetPushed(!pushed_);
    if (form_ == kFormCheck) SetChecked(!checked_);
    // The toggle or check handler may already have destroyed the node, and then no click follows.
    if (!this->destroyed()) this->Raise(ControlEvent::kClick);
    return S_OK;
  }
  // A latched or checked button reports the same bit as one being pressed, so callers cannot tell
  // them apart here.
  HRESULT GetState(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = this->state_ | (pushed_ || checked_ ? DWORD{kButtonPushed} : 0);
    return S_OK;
  }

  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    for (const LookAttr& a : kLookAttrs) {
      if (key == a.image) return SetImage(a.look, ToU16(v));
      if (key == a.backdrop) return LoadLookImage(&backdrops_[a.look], ToU16(v));
      if (key == a.color) {
        QColor c;
        if (!ParseColor(v, &c)) return E_INVALIDARG;
        colors_[a.look] = c;
        this->Repaint();
        return S_OK;
      }
    }
    bool b = false;
    if (key == u"text") return SetText(ToU16(v));
    if (key == u"font") {
      font_ = skin::Theme::Get().Font(v);
      this->ContentChanged();
      return S_OK;
    }
    if (key == u"align") {
      if (v != u"left" && v != u"center" && v != u"right") return E_INVALIDARG;
      align_ = v == u"left" ? 0 : v == u"center" ? 1 : 2;
      this->Repaint();
      return S_OK;
    }
    if (key == u"form") {
      if (v == u"push") return SetForm(kFormPush);
      if (v == u"toggle") return SetForm(kFormToggle);
      if (v == u"check") return SetForm(kFormCheck);
      return E_INVALIDARG;
    }
    if (key == u"menuarrow") {
      if (!ParseBool(v, &b)) return E_INVALIDARG;
      menu_arrow_ = b;
      this->ContentChanged();
      return S_OK;
    }
    // Unlike SetChecked, this stores the state without raising an event; "pushed" below works the
    // same way.
    if (key == u"checked") {
      if (!ParseBool(v, &b)) return E_INVALIDARG;
      checked_ = b;
      this->Repaint();
      return S_OK;
    }
    if (key == u"pushed") {
      if (!ParseBool(v, &b)) return E_INVALIDARG;
      pushed_ = b;
      this->Repaint();
      return S_OK;
    }
    return Node::ApplyAttribute(key, v);
  }

 protected:
  HRESULT LoadLookImage(skin::SkinImage* slot, std::u16string_view image) {
    if (!LoadSkinImage(slot, ToQ(image))) {
      Util::LW::Log(2, u"image not found: " + std::u16string(image));
      this->ContentChanged();
      return kErrImageMissing;
    }
    this->ContentChanged();
    return S_OK;
  }

  /// Sets the check state; raises kCheckChanged only when it changes.
  void SetChecked(bool c) {
    if (c == checked_) return;
    checked_ = c;
    this->Repaint();
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(kChecked, c);
    this->Raise(ControlEvent::kCheckChanged, rec.get());
  }

  // The order sets the priority: disabled, pressed, hover, normal. A toggle that is on therefore
  // keeps its pressed look under the mouse. The checked look is not returned here; PaintLook picks
  // its image separately.
  DWORD Look() const {
    if (!this->EnabledInTree()) return kLookDisabled;
    if ((this->state_ & kButtonPushed) || pushed_) return kLookPressed;
    if (this->state_ & kButtonHover) return kLookHover;
    return kLookNormal;
  }
  // A look without an image of its own borrows the normal one; null means that neither exists.
  const skin::SkinImage* ImageFor(DWORD look) const {
    if (!images_[look].IsNull()) return &images_[look];
    if (!images_[kLookNormal].IsNull() && look != kLookDisabled) return &images_[kLookNormal];
    return images_[kLookNormal].IsNull() ? nullptr : &images_[kLookNormal];
  }
  // Colours start out invalid, which marks them as unset. The constructor fills in the normal one
  // to fall back on.
  QColor ColorFor(DWORD look) const { return colors_[look].isValid() ? colors_[look] : colors_[kLookNormal]; }

  // For a check box with a 16 x 16 box and text of 60 x 14, the width is 16 + 6 + 60 + 3 = 85 and
  // the height is the larger of 16 and 14 + 2 * 3, so 20.
  SIZE MeasureContent(LONG cw, LONG) override {
    QSize t = text_.isEmpty() ? QSize() : MeasureText(text_, font_, -1, TextOptions{true});
    if (form_ == kFormCheck) {
      QSize box = BoxSize();
      if (text_.isEmpty()) return SIZE{box.width(), box.height()};
      // The text keeps room after it, above and below for the focus ring.
      return SIZE{box.width() + kCheckSpacing + t.width() + kCheckRingRoom,
                  std::max<LONG>(box.height(), t.height() + 2 * kCheckRingRoom)};
    }
    QSize img = images_[kLookNormal].IsNull() ? QSize() : images_[kLookNormal].Size();
    if (text_.isEmpty())
      return SIZE{img.width() + MenuArrowRoom(), std::max<LONG>(img.height(), MenuArrowRoom() ? kMenuArrowHeight : 0)};
    // The text alone sets the width; the image counts only for the height, and only if it does not
    // stretch. Text of 50 x 14 over a fixed image 24 high, with a menu arrow, measures 50 + 11 =
    // 61 by 24.
    return SIZE{t.width() + MenuArrowRoom(), std::max(t.height(), images_[kLookNormal].Stretches() ? 0 : img.height())};
  }

  LONG MenuArrowRoom() const { return menu_arrow_ && form_ != kFormCheck ? kMenuArrowSpacing + kMenuArrowWidth : 0; }

  // The arrow sits at the right of the content box, centred on its height; the text keeps the rest.
  QRect PaintMenuArrow(QPainter& p, const QRect& content, const QColor& color) const {
    if (!MenuArrowRoom()) return content;
    const int right = content.right();
    // QRect::right() is the last pixel inside, hence the + 1. For content 100 wide and 20 high at
    // 0, 0 the arrow spans 93 to 100 and runs from 8 down to 12, and the text keeps 89 pixels.
    const int left = right + 1 - kMenuArrowWidth;
    const int top = content.top() + (content.height() - kMenuArrowHeight) / 2;
    const QPointF points[] = {QPointF(left, top), QPointF(right + 1, top),
                              QPointF(left + kMenuArrowWidth / 2.0, top + kMenuArrowHeight)};
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(points, 3);
    p.restore();
    return content.adjusted(0, 0, -MenuArrowRoom(), 0);
  }

  // The ring comes last so that no image covers it. With a left padding of 4 and a box of 16, a
  // check box's ring starts at 23 and its text at 26, which leaves the ring's three pixels between
  // them.
  void PaintContent(QPainter& p, const QRect& r) override {
    PaintLook(p, r);
    if (!focused_) return;
    // A check box's ring goes round its text, clear of the box and of the letters.
    if (form_ == kFormCheck && !text_.isEmpty())
      PaintFocusRing(p,
                     r.adjusted(this->padding_.left() + BoxSize().width() + kCheckSpacing - kCheckRingRoom, 0, 0, 0));
    else
      PaintFocusRing(p, r);
  }

  // The focus shows as a line of the accent colour just inside the button's edge, with a line of the surface's
  // colour inside it, so that it shows on a button filled with the accent too.
  static void PaintFocusRing(QPainter& p, const QRect& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(skin::Theme::Get().Color(QStringLiteral("@accent"), QColor(0x2F, 0x6F, 0xEB)), kFocusRingWidth));
    // Half the pen's width: the 2-pixel line then covers the outermost two pixels and stays inside
    // the rectangle.
    qreal inset = kFocusRingWidth / 2.0;
    p.drawRoundedRect(QRectF(r).adjusted(inset, inset, -inset, -inset), kFocusRingRadius, kFocusRingRadius);
    p.setPen(QPen(skin::Theme::Get().Color(QStringLiteral("@surface"), Qt::white), 1));
    // An inset of 2.5 centres the 1-pixel line on the third pixel, right against the accent line.
    inset = kFocusRingWidth + 0.5;
    p.drawRoundedRect(QRectF(r).adjusted(inset, inset, -inset, -inset), kFocusRingRadius - 1, kFocusRingRadius - 1);
    p.restore();
  }

  void PaintLook(QPainter& p, const QRect& r) {
    DWORD look = Look();
    if (form_ == kFormCheck) {
      QSize box = BoxSize();
      QRect b(r.left() + this->padding_.left(), r.top() + (r.height() - box.height()) / 2, box.width(), box.height());
      // When checked, the checked image comes before the state's own image, even on a disabled
      // box.
      const skin::SkinImage* img =
          checked_ && !images_[kLookChecked].IsNull() ? &images_[kLookChecked] : ImageFor(look);
      if (img) {
        img->Draw(&p, b);
      } else {
        p.setPen(ColorFor(kLookNormal));
        // A 1-pixel outline is drawn one pixel past the width and height, so the rectangle is
        // shrunk to fit; the mark inside a 16-pixel box is 10 x 10.
        p.drawRect(b.adjusted(0, 0, -1, -1));
        if (checked_) p.fillRect(b.adjusted(3, 3, -3, -3), ColorFor(kLookNormal));
      }
      // The text runs to the last pixel of the row: with the row at 0 to 99 and the box ending at
      // 15, it starts at 22 and is 78 wide.
      QRect tr(b.right() + 1 + kCheckSpacing, r.top(), r.right() - b.right() - kCheckSpacing, r.height());
      kept_.Draw(p, tr, text_, font_, ColorFor(look), TextOptions{true, true}, true);
      return;
    }
    // A backdrop belongs to its own look alone and does not fall back to the normal one, as images
    // do.
    if (!backdrops_[look].IsNull()) backdrops_[look].Draw(&p, r);
    if (const skin::SkinImage* img = ImageFor(look)) img->Draw(&p, r);
    TextOptions o{true, true};
    o.align = align_;
    const QRect text_box = PaintMenuArrow(p, r.marginsRemoved(this->padding_), ColorFor(look));
    kept_.Draw(p, text_box, text_, font_, ColorFor(look), o, true);
  }

  void DefaultEvent(LWEvent* e, BOOL* handled, LRESULT*) override {
    // Click is virtual, so a tab button runs its own version from here.
    if (e->id == FrameEvent::kClick) Click();
    // Space presses any button; Enter a push or toggle button, while on a check box it is the window's.
    if (e->id == FrameEvent::kKeyDown && !(e->modifiers & (kModControl | kModAlt)) &&
        (e->x == kVkSpace || (e->x == kVkReturn && form_ != kFormCheck))) {
      *handled = TRUE;
      this->ClickFromKeyboard();
    }
  }

  // Measuring, painting and the focus ring share this size, which keeps the text and ring lined up
  // with the box.
  QSize BoxSize() const {
    const skin::SkinImage& i = images_[kLookNormal];
    return i.IsNull() ? QSize(16, 16) : i.Size();
  }

  QString text_;
  QFont font_;
  KeptText kept_;  // the text as the last paint laid it out
  std::array<skin::SkinImage, kLooks> images_;
  std::array<skin::SkinImage, kLooks> backdrops_;
  std::array<QColor, kLooks> colors_;
  DWORD form_ = kFormPush;
  // The latched state, kept apart from the kButtonPushed bit in state_; Look treats either one as
  // pressed.
  bool pushed_ = false;
  bool checked_ = false;
  bool menu_arrow_ = false;  // "menuArrow": the button opens a menu and says so
  int align_ = 1;            // the text's place: 0 left, 1 centre (the default), 2 right
  bool focused_ = false;
};

class ButtonNode final : public ButtonBase<ILWButton> {};

class CheckButtonNode final : public ButtonBase<ILWCheckButton> {
 public:
  CheckButtonNode() { form_ = kFormCheck; }
  // Going through SetChecked gives code the same event and the same check for a real change as a
  // user's click.
  HRESULT SetCheck(BOOL checked) override {
    SetChecked(checked != FALSE);
    return S_OK;
  }
  HRESULT GetCheck(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = checked_;
    return S_OK;
  }
};

class TabButtonNode final : public ButtonBase<ILWTabButton> {
 public:
  TabButtonNode() { form_ = kFormToggle; }
  HRESULT SetPushed(BOOL pushed) override {
    const bool p = pushed != FALSE;
    if (p == pushed_) return S_OK;
    pushed_ = p;
    Repaint();
    TellState();
    return S_OK;
  }
  // Siblings are released before this tab is pushed, so their handlers run first: with A on and B
  // clicked, A reports off, B reports on, then B raises its click. Clicking a tab that is already
  // on leaves it on and reports again.
  HRESULT Click() override {
    if (!EnabledInTree()) return S_FALSE;
    ComPtr<IUnknown> hold(Outer());
    ReleaseSiblings();
    pushed_ = true;
    Repaint();
    TellState();
    if (!destroyed()) Raise(ControlEvent::kClick);
    return S_OK;
  }

 private:
  void TellState() {
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(Key<BOOL>{kTabPushedKey}, pushed_ ? TRUE : FALSE);
    Raise(ControlEvent::kTabState, rec.get());
  }
  void ReleaseSiblings() {
    Node* row = parent();
    if (!row) return;
    // The pushed tabs are collected before one is changed, because SetPushed raises events whose
    // handlers may alter the row while it is being walked. The references keep the collected tabs
    // alive meanwhile.
    std::vector<ComPtr<ILWTabButton>> pushed;
    for (Node* child : row->children()) {
      auto tab = QueryAs<ILWTabButton>(child->Outer());
      BOOL on = FALSE;
      if (tab && tab.get() != static_cast<ILWTabButton*>(this) && SUCCEEDED(tab->GetPushed(&on)) && on)
        pushed.push_back(tab);
    }
    for (auto& tab : pushed) tab->SetPushed(FALSE);
  }
};

const KindRegistrar kTabButton{ILWTabButton::kIid, u"tabbutton",
                               [] { return ComPtr<IUnknown>(com::Make<TabButtonNode>()->SelfIdentity()); }};

}  // namespace

ComPtr<IUnknown> MakeButton() { return ComPtr<IUnknown>(com::Make<ButtonNode>()->SelfIdentity()); }
ComPtr<IUnknown> MakeCheckButton() { return ComPtr<IUnknown>(com::Make<CheckButtonNode>()->SelfIdentity()); }

}  // namespace lw
