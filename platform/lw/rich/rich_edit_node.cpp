// The rich edit: the editing engine inside an element, fed by the window's keys,
// pointer and input methods.

#include <QGuiApplication>
#include <QPainter>
#include <QVariant>
#include <algorithm>
#include <map>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/drop.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/core/kind.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/rich/registrar.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/lw/skin/theme.h"
#include "platform/lw/text/rich_edit_engine.h"

namespace lw {
namespace {

// Joins a text engine to the element tree: the edit calls drive the engine, and the engine reports
// back through callbacks when its text changes, when files are pasted and when a face needs an
// object, an image or a size. Window events come in through DefaultEvent and composing text
// through InputMethod. Painting, hit testing and caret queries share one text area, the element
// less its padding, and one scroll offset. Objects of faces hang in a map by tag, which is pruned
// after a change. Listeners may destroy the element while an event is raised, so destroyed() is
// tested before work goes on.
inline constexpr Key<DWORD> kNotify{lw::edit_event::kNotify};
inline constexpr Key<ComPtr<IMVArray>> kFiles{lw::edit_event::kFiles};
constexpr int kMinWidth = 40;

// Only the fields named in the mask are filled; the rest stay empty optionals. With kCfBold set
// and bold 0 the result says "not bold", while without kCfBold it says nothing about bold at all.
text::EditFormat ToEdit(const LWCharFormat& f) {
  text::EditFormat e;
  if (f.mask & kCfBold) e.bold = f.bold != 0;
  if (f.mask & kCfItalic) e.italic = f.italic != 0;
  if (f.mask & kCfUnderline) e.underline = f.underline != 0;
  if (f.mask & kCfColor) e.color = FromArgb(f.color);
  if (f.mask & kCfSize) e.pixel_size = f.pixels;
  if (f.mask & kCfFace) e.family = ToQ(f.face);
  return e;
}

Qt::KeyboardModifiers QtMods(DWORD m) {
  Qt::KeyboardModifiers q;
  if (m & kModShift) q |= Qt::ShiftModifier;
  if (m & kModControl) q |= Qt::ControlModifier;
  if (m & kModAlt) q |= Qt::AltModifier;
  return q;
}

class RichEditNode final : public Kind<ILWRichEdit>, public ILWRichEditFace, public ILWRichEditOle {
 public:
  RichEditNode() {
    Node::SetTabStop(TRUE);  // an edit is a tab stop until told otherwise
    const auto& theme = skin::Theme::Get();
    engine_.SetFont(theme.Font(QStringLiteral("body")));
    engine_.SetTextColor(theme.Color(QStringLiteral("@text"), Qt::black));
    engine_.SetHintColor(theme.Color(QStringLiteral("@textMuted"), Qt::gray));
    engine_.SetSelectionColor(theme.Color(QStringLiteral("@accentSoft"), QColor(0xEB, 0xF0, 0xFD)));
    // The callbacks hold a plain pointer to the node. The engine is a member of it, so a counted
    // reference here would make the node keep itself alive.
    engine_.SetChangeCallback([this] { Changed(); });
    engine_.SetFilesCallback([this](const QStringList& files) { FilesPasted(files); });
    engine_.SetFaceTagger([this](int face) { return MakeFaceObject(face); });
    engine_.SetFaceImages([this](int face, int size) { return FaceImage(face, size); });
    engine_.SetFaceFrames([this](int tag) { return FaceFrame(tag); });
    Node::SetCursor(u"ibeam");
  }

  // Several bases declare these three methods. Sending them all to Kind gives the element one
  // reference count, whichever interface a caller holds.
  HRESULT QueryInterface(REFIID iid, void** out) override { return Kind::QueryInterface(iid, out); }
  ULONG AddRef() override { return Kind::AddRef(); }
  ULONG Release() override { return Kind::Release(); }

  // ILWEdit
  HRESULT SetText(std::u16string_view text) override {
    // A change of the text raises events, and a listener may let go of the last reference to the
    // edit. The hold keeps the members valid until the call returns.
    ComPtr<IUnknown> hold(Outer());
    engine_.SetText(Limit(ToQ(text), 0));
    return S_OK;
  }
  HRESULT GetText(std::u16string* out) override { return Out(engine_.Text(), out); }
  HRESULT SetDefaultText(std::u16string_view text) override {
    hint_ = ToQ(text);
    engine_.SetHint(hint_);
    Repaint();
    return S_OK;
  }
  HRESULT GetDefaultText(std::u16string* out) override { return Out(hint_, out); }
  HRESULT SetSel(LONG start, LONG end) override {
    engine_.SetSel(start, end);
    Repaint();
    return S_OK;
  }
  HRESULT GetSel(LONG* start, LONG* end) override {
    if (!start || !end) return E_POINTER;
    int a = 0, b = 0;
    engine_.GetSel(&a, &b);
    *start = a;
    *end = b;
    return S_OK;
  }
  HRESULT ReplaceSel(std::u16string_view text) override { return InsertText(text, nullptr); }
  HRESULT SetReadOnly(BOOL on) override {
    engine_.SetReadOnly(on);
    return S_OK;
  }
  // Counted in UTF-16 units, with 0 for no limit. The number is only stored here, so text already
  // in the edit is not cut.
  HRESULT SetMaxLength(DWORD units) override {
    max_len_ = units;
    return S_OK;
  }
  HRESULT SetTextColor(COLORREF argb) override {
    engine_.SetTextColor(FromArgb(argb));
    Repaint();
    return S_OK;
  }
  HRESULT SetPassword(BOOL) override { return E_NOTIMPL; }

  // ILWRichEdit
  HRESULT GetTextLength(LONG* out) override {
    if (!out) return E_POINTER;
    *out = engine_.Length();
    return S_OK;
  }
  // Takes a start and a count, unlike SetSel and DeleteRange, which take a start and an end.
  HRESULT GetTextRange(LONG start, LONG count, std::u16string* out) override {
    return Out(engine_.TextRange(start, count), out);
  }
  HRESULT GetSelText(std::u16string* out) override { return Out(engine_.SelectedText(), out); }
  // Walks the selection and sorts its positions into faces and characters. Two letters and one
  // face give kSelText, kSelMultiChar and kSelObject together; a caret with nothing selected gives
  // kSelEmpty.
  HRESULT GetSelectionType(DWORD* out) override {
    if (!out) return E_POINTER;
    int a = 0, b = 0;
    engine_.GetSel(&a, &b);
    DWORD faces = 0, chars = 0;
    for (int i = a; i < b; ++i) (engine_.FaceAt(i) >= 0 ? faces : chars)++;
    DWORD type = kSelEmpty;
    if (chars) type |= kSelText;
    if (chars > 1) type |= kSelMultiChar;
    if (faces) type |= kSelObject;
    if (faces > 1) type |= kSelMultiObject;
    *out = type;
    return S_OK;
  }
  HRESULT InsertText(std::u16string_view text, const LWCharFormat* format) override {
    ComPtr<IUnknown> hold(Outer());
    int a = 0, b = 0;
    engine_.GetSel(&a, &b);
    // The selected units are about to be replaced, so they count as free room: with a limit of 10,
    // a full text of 10 and 3 units selected, 3 new units still fit.
    const QString t = Limit(ToQ(text), b - a);
    if (format) {
      const text::EditFormat f = ToEdit(*format);
      engine_.InsertText(t, &f);
    } else {
      engine_.InsertText(t);
    }
    return S_OK;
  }
  HRESULT SetSelCharFormat(const LWCharFormat& format) override {
    engine_.SetSelectionFormat(ToEdit(format));
    Repaint();
    return S_OK;
  }
  HRESULT SetRangeCharFormat(LONG start, LONG end, const LWCharFormat& format) override {
    if (!engine_.SetRangeFormat(start, end, ToEdit(format))) return S_FALSE;
    RepaintChanged();
    return S_OK;
  }
  HRESULT GetCharFormat(LONG position, LWCharFormat* out) override {
    if (!out) return E_POINTER;
    const text::EditFormat f = engine_.FormatAt(position);
    // The mask names all six fields even where the engine has no value. Such a field gets its
    // fallback, for example black or 13 pixels, so a caller cannot tell an unset format from one
    // set to the same value.
    out->mask = kCfBold | kCfItalic | kCfUnderline | kCfColor | kCfSize | kCfFace;
    out->bold = f.bold.value_or(false);
    out->italic = f.italic.value_or(false);
    out->underline = f.underline.value_or(false);
    out->color = ToArgb(f.color.value_or(Qt::black));
    out->pixels = f.pixel_size.value_or(13);
    out->face = ToU16(f.family.value_or(QString()));
    return S_OK;
  }
  HRESULT SetDefaultCharFormat(const LWCharFormat& format) override {
    engine_.SetDefaultFormat(ToEdit(format));
    ContentChanged();
    return S_OK;
  }
  HRESULT DeleteRange(LONG start, LONG end) override {
    ComPtr<IUnknown> hold(Outer());
    engine_.DeleteRange(start, end);
    return S_OK;
  }
  HRESULT Clear() override { return DeleteRange(0, -1); }
  HRESULT Cut() override {
    ComPtr<IUnknown> hold(Outer());
    engine_.Cut();
    return S_OK;
  }
  HRESULT Copy() override {
    engine_.Copy();
    return S_OK;
  }
  HRESULT Paste() override {
    ComPtr<IUnknown> hold(Outer());
    engine_.Paste();
    return S_OK;
  }
  HRESULT CanPaste(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = engine_.CanPaste();
    return S_OK;
  }
  HRESULT InsertFace(LONG face) override {
    // FaceAt answers with a negative number where there is no face, so a negative number cannot
    // name one.
    if (face < 0) return E_INVALIDARG;
    ComPtr<IUnknown> hold(Outer());
    engine_.InsertFace(face);
    return S_OK;
  }
  HRESULT GetFaceAt(LONG position, LONG* face) override {
    if (!face) return E_POINTER;
    *face = engine_.FaceAt(position);
    return *face >= 0 ? S_OK : S_FALSE;
  }
  HRESULT GetFacePositions(std::vector<LONG>* out) override {
    if (!out) return E_POINTER;
    out->clear();
    for (int p : engine_.FacePositions()) out->push_back(p);
    return S_OK;
  }
  HRESULT GetCharPos(LONG position, POINT* out) override {
    if (!out) return E_POINTER;
    const QRectF r = engine_.CharRect(position);
    // The answer is in the element's own coordinates and follows the scrolling. With the default
    // padding, a character at 30, 40 in the text and a scroll of 16 gives 36, 28; a row scrolled
    // out above gives a negative y.
    const QRect area = TextArea(QRect(QPoint(0, 0), rect().size()));
    *out = POINT{area.left() + static_cast<LONG>(r.left()), area.top() + static_cast<LONG>(r.top()) - scroll_y_};
    return S_OK;
  }
  HRESULT IsReadOnly(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = engine_.ReadOnly();
    return S_OK;
  }
  HRESULT GetLineCount(LONG* out) override {
    if (!out) return E_POINTER;
    // The number of lines depends on the wrapping width, and a measure may have left another width
    // in the engine, so the present one is set first.
    engine_.SetWidth(TextArea(QRect(QPoint(0, 0), rect().size())).width());
    *out = engine_.LineCount();
    return S_OK;
  }
  HRESULT GetLineHeight(LONG* out) override {
    // Measured at the first position and rounded up to whole pixels; a later line in a larger font
    // can be taller.
    if (!out) return E_POINTER;
    *out = static_cast<LONG>(std::ceil(engine_.CharRect(0).height()));
    return S_OK;
  }

  // For kMsgGetSel and kMsgGetOleInterface, lparam carries a pointer to write to. The early
  // returns, for a null pointer or an unknown message, leave result untouched.
  HRESULT SendEditMessage(UINT message, WPARAM, LPARAM lparam, LRESULT* result) override {
    LRESULT r = 0;
    HRESULT hr = S_OK;
    switch (message) {
      case kMsgCut:
        hr = Cut();
        break;
      case kMsgCopy:
        hr = Copy();
        break;
      case kMsgPaste:
        hr = Paste();
        break;
      case kMsgCanPaste: {
        BOOL can = FALSE;
        hr = CanPaste(&can);
        r = can;
        break;
      }
      case kMsgGetSel: {
        auto* range = reinterpret_cast<LWCharRange*>(lparam);
        if (!range) return E_POINTER;
        hr = GetSel(&range->min, &range->max);
        r = range->max;
        break;
      }
      // Accepted without effect, so a caller that sends it gets S_OK and a result of 0.
      case kMsgSetTextMode:
        break;
      case kMsgGetOleInterface: {
        auto** ole = reinterpret_cast<ILWRichEditOle**>(lparam);
        if (!ole) return E_POINTER;
        *ole = static_cast<ILWRichEditOle*>(this);
        // The caller receives a reference of its own and has to release it.
        AddRef();
        r = 1;
        break;
      }
      default:
        return E_NOTIMPL;
    }
    if (result) *result = r;
    return hr;
  }

  // ILWRichEditFace
  HRESULT SetFaceImages(ILWFaceImages* images) override {
    images_ = images;
    return S_OK;
  }
  HRESULT SetFaceFactory(ILWFaceFactory* factory) override {
    factory_ = factory;
    return S_OK;
  }
  HRESULT GetFaceObject(LONG position, IUnknown** out) override {
    // The out pointer is cleared before the lookup, so a position without an object gives null
    // along with S_FALSE.
    if (!out) return E_POINTER;
    *out = nullptr;
    auto it = faces_.find(engine_.FaceTagAt(position));
    if (it == faces_.end()) return S_FALSE;
    return it->second.CopyTo(out);
  }
  HRESULT InsertObject(std::u16string_view image, IUnknown* object) override {
    if (image.empty()) return E_INVALIDARG;
    ComPtr<IUnknown> hold(Outer());
    // A picture is a face of its own number past the face table's.
    const int face = kPictureFaces + static_cast<int>(pictures_.size());
    // Nothing erases from pictures_, so its size yields a fresh number: 0x10000 for the first
    // picture, 0x10001 for the second. Were entries removed, a new picture could take the number
    // of one still in the text.
    pictures_[face] = std::u16string(image);
    // MakeFaceObject picks this up when the engine asks for the new face's tag. It is reset right
    // after the insertion, or the next ordinary face would get the same object. With a null object
    // the face factory, if set, is asked instead.
    pending_object_ = object;
    engine_.InsertFace(face);
    pending_object_.Reset();
    return S_OK;
  }

  // ILWRichEditOle
  HRESULT GetObject(LONG position, IUnknown** out) override { return GetFaceObject(position, out); }

  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    bool b = false;
    int n = 0;
    QColor c;
    if (key == u"text") return SetText(ToU16(v));
    if (key == u"defaulttext" || key == u"hint") return SetDefaultText(ToU16(v));
    if (key == u"readonly") return ParseBool(v, &b) ? SetReadOnly(b) : E_INVALIDARG;
    // A negative number is refused before the cast, which would turn -1 into a huge limit.
    if (key == u"maxlength") return ParseInt(v, &n) && n >= 0 ? SetMaxLength(static_cast<DWORD>(n)) : E_INVALIDARG;
    if (key == u"color" || key == u"hintcolor" || key == u"selectioncolor") {
      if (!ParseColor(v, &c)) return E_INVALIDARG;
      if (key == u"color") engine_.SetTextColor(c);
      if (key == u"hintcolor") engine_.SetHintColor(c);
      if (key == u"selectioncolor") engine_.SetSelectionColor(c);
      Repaint();
      return S_OK;
    }
    if (key == u"font") {
      engine_.SetFont(skin::Theme::Get().Font(v));
      ContentChanged();
      return S_OK;
    }
    if (key == u"normalimage" || key == u"focusimage") {
      if (!LoadSkinImage(key == u"normalimage" ? &normal_ : &focus_img_, v)) return kErrImageMissing;
      Repaint();
      return S_OK;
    }
    return Node::ApplyAttribute(key, v);
  }

  bool AcceptsFocus() const override { return EnabledInTree(); }
  // Popup windows ask this of their tree when they choose their style: an edit that can be typed
  // into makes the popup take the focus, and a read-only one does not.
  bool WantsInputMethod() const override { return !engine_.ReadOnly(); }
  void FocusChanged(bool focused) override {
    focused_ = focused;
    // An empty commit with an empty preedit ends a composition still under way, so listeners get
    // its end and the resume event even when the focus leaves in the middle.
    if (!focused) InputMethod({}, {});
    Repaint();
  }
  void InputMethod(const QString& commit, const QString& preedit) override {
    ComPtr<IUnknown> hold(Outer());
    // Composing text is announced around the change: it starts before the first
    // preedit, and ends, then delivers its result, after the change.
    const bool was_composing = composing_;
    // A first preedit of "n" sends the start. A later commit with an empty preedit changes the
    // text and then sends the end and the resume. A commit that had no preedit before it sends
    // none of these.
    composing_ = !preedit.isEmpty();
    if (composing_ && !was_composing) SendComposition(FrameEvent::kHighlightSuspend, kCompositionStart);
    if (destroyed()) return;
    int a = 0, b = 0;
    // Read after the announcement, because a listener may have moved the selection, and the room
    // under the length limit depends on it.
    engine_.GetSel(&a, &b);
    engine_.InputMethod(Limit(commit, b - a), preedit);
    if (destroyed()) return;
    if (was_composing && !composing_) {
      SendComposition(FrameEvent::kHighlightSuspend, kCompositionEnd);
      if (!destroyed()) SendComposition(FrameEvent::kHighlightResume, 0);
    }
    if (!destroyed()) Repaint();
  }
  QVariant InputMethodQuery(int query) const override {
    int a = 0, b = 0;
    engine_.GetSel(&a, &b);
    switch (static_cast<Qt::InputMethodQuery>(query)) {
      case Qt::ImEnabled:
        return !engine_.ReadOnly();
      case Qt::ImCursorRectangle: {
        // Starts from the window's origin, so the rectangle is in window coordinates, where
        // GetCharPos answers in the element's own.
        const QRect area = TextArea(QRect(WindowOrigin(), rect().size()));
        const QRectF r = engine_.CharRect(b).translated(area.topLeft()).translated(0, -scroll_y_);
        return r.toRect();
      }
      case Qt::ImSurroundingText:
        return engine_.Text();
      case Qt::ImCursorPosition:
        return b;
      case Qt::ImAnchorPosition:
        return a;
      default:
        return {};
    }
  }

 protected:
  SIZE MeasureContent(LONG cw, LONG) override {
    const int pad = Pad().left() + Pad().right();
    // A negative width means no limit, and the text is then not wrapped to one. Otherwise the
    // padding comes off first: an offer of 200 with the default padding leaves 188 for the text.
    // The least width of 40 applies to the result, but an offer below it wins, so 30 stays 30.
    engine_.SetWidth(cw < 0 ? -1 : std::max(1, static_cast<int>(cw) - pad));
    const QSizeF s = engine_.ContentSize();
    const LONG w = std::max<LONG>(kMinWidth, static_cast<LONG>(s.width()) + pad);
    return SIZE{cw >= 0 ? std::min(w, cw) : w, static_cast<LONG>(s.height()) + Pad().top() + Pad().bottom()};
  }
  void PaintContent(QPainter& p, const QRect& r) override {
    const skin::SkinImage& frame = focused_ && !focus_img_.IsNull() ? focus_img_ : normal_;
    if (!frame.IsNull()) frame.Draw(&p, r);
    const QRect area = TextArea(r);
    // The order matters: the width decides the wrapping, the wrapping decides where the caret's
    // row lies, and that decides the scroll offset used for drawing.
    engine_.SetWidth(area.width());
    KeepCaretInView(area.height());
    int a = 0, b = 0;
    engine_.GetSel(&a, &b);
    painted_from_ = a;
    // Only the rows in the part being painted are drawn.
    const QRectF painted = p.hasClipping() ? p.clipBoundingRect() : QRectF(area);
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    p.translate(area.topLeft() - QPoint(0, scroll_y_));
    const QRectF view(0, scroll_y_, area.width(), area.height());
    // The painted part was taken before the painter was moved, so it is turned into text
    // coordinates here: with the area's top at 4 and a scroll of 16, a painted top of 20 becomes
    // 32.
    engine_.Draw(&p, view, focused_, true, painted.translated(-area.topLeft() + QPointF(0, scroll_y_)));
    p.restore();
  }
  void DefaultEvent(LWEvent* e, BOOL* handled, LRESULT*) override {
    ComPtr<IUnknown> hold(Outer());
    const int changes = changes_;
    const QRect area = TextArea(QRect(QPoint(0, 0), rect().size()));
    // From the element's coordinates to the text's, the reverse of GetCharPos.
    const QPointF at(e->x - area.left(), e->y - area.top() + scroll_y_);
    switch (e->id) {
      case FrameEvent::kKeyDown:
        *handled = engine_.Key(QtKeyOf(static_cast<DWORD>(e->x)), QtMods(e->modifiers), {});
        if (!*handled) return;  // a key that types comes again as a character
        break;
      case FrameEvent::kChar:
        // Control characters, those below 0x20, are not inserted as text from here; keys of that
        // sort are offered to the engine on key down.
        if (e->x >= 0x20 && engine_.Key(0, Qt::NoModifier, QString(QChar(static_cast<char16_t>(e->x))))) {
          *handled = TRUE;
          LWEvent after;
          after.id = FrameEvent::kCharAfter;
          after.x = e->x;
          // Listeners hear of the character once it is in the text, and only if the engine took
          // it. The insertion itself raises events that may have destroyed the edit, hence the
          // test.
          if (!destroyed()) SendEvent(after);
        }
        break;
      case FrameEvent::kLeftDown:
        engine_.PointerDown(at, e->modifiers & kModShift);
        selecting_ = true;
        break;
      case FrameEvent::kMouseMove:
        if (selecting_) engine_.PointerDrag(at);
        break;
      case FrameEvent::kLeftUp:
        selecting_ = false;
        break;
      case FrameEvent::kDoubleClick:
        engine_.SelectWordAt(at);
        break;
      case FrameEvent::kDrop:
        *handled = Dropped(e, at);
        break;
      default:
        return;
    }
    // A change of the text repainted what it moved; a caret or a selection moved alone repaints all.
    if (!destroyed() && changes == changes_) Repaint();
  }
  void OnDestroying() override {
    // Others may hold the node well after it is destroyed, so these references go now and not in
    // the destructor. An object or a factory that holds the edit in turn would otherwise form a
    // cycle.
    faces_.clear();
    images_.Reset();
    factory_.Reset();
  }

 private:
  // Left and right 6, top and bottom 4, when no padding is set. A padding of zero on all four
  // sides counts as not set.
  QMargins Pad() const { return padding_.isNull() ? QMargins(6, 4, 6, 4) : padding_; }
  QRect TextArea(const QRect& r) const { return r.marginsRemoved(Pad()); }

  // Scrolls the text so that the caret's row shows, and never past the text's end: a text cut shorter shows its
  // last rows down to the edit's bottom. True when it moved.
  bool KeepCaretInView(int height) const {
    int a = 0, b = 0;
    engine_.GetSel(&a, &b);
    const QRectF caret = engine_.CharRect(b);
    const int before = scroll_y_;
    // With a height of 100, a caret from 90 to 110 scrolls the text to 10. The top is tested
    // second, so a caret taller than the edit shows its top.
    if (caret.bottom() - scroll_y_ > height) scroll_y_ = static_cast<int>(std::ceil(caret.bottom())) - height;
    if (caret.top() - scroll_y_ < 0) scroll_y_ = static_cast<int>(caret.top());
    const int most = static_cast<int>(std::ceil(engine_.ContentSize().height())) - height;
    // The end of the text sets the upper bound: 105 pixels of text in a height of 100 can scroll
    // by 5 at most, and a text that fits does not scroll.
    scroll_y_ = std::clamp(scroll_y_, 0, std::max(most, 0));
    return scroll_y_ != before;
  }
  // A change of the text or its formats repaints the rows from the one before it down (a
  // row can take a word back from the next one) and from where the caret or the selection
  // was painted; all of the edit when the caret's row scrolls the text.
  void RepaintChanged() {
    WindowNode* window = Window();
    const int from = engine_.TakeChangedFrom();
    if (!window || !Visible() || from < 0) return;
    const QRect area = TextArea(QRect(WindowOrigin(), rect().size()));
    if (KeepCaretInView(area.height())) return Repaint();
    int a = 0, b = 0;
    engine_.GetSel(&a, &b);
    // The earliest of three places counts. If the text changed at 40 but the selection was last
    // painted from 12, the repaint begins at the row before the one holding 12, so the old
    // highlight goes too.
    const qreal row = engine_.RowTopBefore(std::min({from, a, painted_from_}));
    const int top = std::max(area.top(), area.top() + static_cast<int>(std::floor(row)) - scroll_y_);
    // QRect's bottom is the last row inside it, hence the 1 added: from 24 to a bottom of 103
    // makes 80 rows. A change below the visible part repaints nothing.
    if (top <= area.bottom()) window->RepaintRect(QRect(area.left(), top, area.width(), area.bottom() - top + 1));
  }

  HRESULT Out(const QString& s, std::u16string* out) const {
    if (!out) return E_POINTER;
    *out = ToU16(s);
    return S_OK;
  }
  // Cuts text so that the whole stays within the length limit; `replaced` units go away.
  QString Limit(const QString& t, int replaced) const {
    if (max_len_ == 0) return t;
    // Signed, as the text may already exceed the limit. With a limit of 10, a length of 8 and 3
    // units replaced there is room for 5; a text of 7 units is cut to 5, or to 4 if the fifth is
    // the first half of a pair.
    const qsizetype room = static_cast<qsizetype>(max_len_) - (engine_.Length() - replaced);
    if (room <= 0) return {};
    if (t.size() <= room) return t;
    qsizetype n = room;
    if (t[n - 1].isHighSurrogate()) --n;  // never a pair cut in two
    return t.left(n);
  }

  // Layout and painting are brought up to date before listeners run, so they see the new state. No
  // reference is taken here: a path that changes the text must hold one, as InsertText does. If
  // the second event destroys the edit, the face map is already empty and the last step does
  // nothing.
  void Changed() {
    ++changes_;
    DropMeasureCache();
    InvalidateLayout();
    RepaintChanged();
    Raise(ControlEvent::kEditChanged);
    if (destroyed()) return;
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(kNotify, kNotifyChanged);
    Raise(ControlEvent::kEditNotify, rec.get());
    DropGoneFaces();
  }
  void FilesPasted(const QStringList& files) { RaiseFiles(ControlEvent::kFilesPasted, files); }
  void RaiseFiles(ControlEvent id, const QStringList& files) {
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    for (const QString& f : files) list->AppendValue(mv::Pack(ToU16(f)));
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(kFiles, list);
    Raise(id, rec.get());
  }
  // Files go to the owner as an event; text goes in where it was dropped.
  BOOL Dropped(const LWEvent* e, const QPointF& at) {
    LWDropData data;
    if (Util::LW::ExtractDropData(e, &data) != S_OK) return FALSE;
    if (data.kind == kDropFileList) {
      QStringList files;
      for (const auto& f : data.files) files << ToQ(f);
      RaiseFiles(ControlEvent::kFilesDropped, files);
      return TRUE;
    }
    // Files are announced even in a read-only edit, since they do not alter the text by
    // themselves; dropped text is refused there and the event stays unhandled.
    if (data.kind != kDropText || engine_.ReadOnly()) return FALSE;
    engine_.PointerDown(at, false);
    engine_.InsertText(ToQ(data.text));
    return TRUE;
  }
  int MakeFaceObject(int face) {
    if (pending_object_) {
      // Tags start at 1 and only grow, so 0 is free to mean a face without an object, and a tag is
      // not given to a second object.
      faces_[++next_tag_] = pending_object_;
      return next_tag_;
    }
    if (!factory_) return 0;
    ComPtr<IUnknown> obj;
    if (FAILED(factory_->CreateFace(face, obj.Put())) || !obj) return 0;
    faces_[++next_tag_] = obj;
    return next_tag_;
  }
  // Objects of faces that left the text are let go.
  void DropGoneFaces() {
    if (faces_.empty()) return;
    std::map<int, ComPtr<IUnknown>> kept;
    for (int p : engine_.FacePositions()) {
      auto it = faces_.find(engine_.FaceTagAt(p));
      if (it != faces_.end()) kept.insert(*it);
    }
    // The old references are released when the local map goes out of scope, after the swap, so an
    // object that calls back as it is released finds the map already pruned.
    faces_.swap(kept);
  }
  // The room a face's object asks for, from 0.01 mm at 96 pixels an inch.
  QSize FaceFrame(int tag) const {
    constexpr LONG kHimetricInch = 2540, kPixelsPerInch = 96;
    auto it = faces_.find(tag);
    SIZE extent{};
    auto object = it == faces_.end() ? nullptr : QueryAs<ILWRichEditObject>(it->second.get());
    if (!object || FAILED(object->GetExtent(&extent))) return {};
    auto pixels = [](LONG himetric) {
      // Adding half an inch's worth before dividing rounds to the nearest pixel: 500 gives 49270 /
      // 2540, which is 19, where plain division would give 18.
      return static_cast<int>((himetric * kPixelsPerInch + kHimetricInch / 2) / kHimetricInch);
    };
    return QSize(pixels(extent.cx), pixels(extent.cy));
  }
  QImage FaceImage(int face, int size) {
    std::u16string ref;
    // Embedded pictures are looked up first, so the image source is asked only about numbers that
    // are not theirs.
    if (auto picture = pictures_.find(face); picture != pictures_.end()) {
      ref = picture->second;
    } else if (!images_ || images_->GetFaceImage(face, &ref) != S_OK || ref.empty()) {
      return {};
    }
    skin::SkinImage img;
    if (!img.Load(ToQ(ref), 2.0)) return {};
    // Twice the asked size, to match the scale of 2.0 it was loaded at. For a size of 20 the image
    // is fitted into 40 by 40 with its proportions kept, so one of 80 by 40 becomes 40 by 20.
    return img.Image().scaled(size * 2, size * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }

  // Mutable because const queries, such as the one for the caret's rectangle, go through the
  // engine too.
  mutable text::RichEditEngine engine_;
  QString hint_;
  skin::SkinImage normal_, focus_img_;
  ComPtr<ILWFaceImages> images_;
  ComPtr<ILWFaceFactory> factory_;
  std::map<int, ComPtr<IUnknown>> faces_;  // tag -> object of a face in the text
  static constexpr int kPictureFaces = 0x10000;
  std::map<int, std::u16string> pictures_;  // face number -> image of an embedded picture
  ComPtr<IUnknown> pending_object_;         // the object of the picture being inserted
  int next_tag_ = 0;
  mutable int scroll_y_ = 0;
  int painted_from_ = 0;  // where the caret or the selection started when the edit was painted last
  int changes_ = 0;       // changes of the text so far
  DWORD max_len_ = 0;
  void SendComposition(FrameEvent id, LONG code) {
    LWEvent e;
    e.id = id;
    e.x = code;
    SendEvent(e);
  }

  bool focused_ = false, selecting_ = false;
  bool composing_ = false;

 protected:
  // The casts are needed: each interface is a base with its own place in the object, so a bare
  // this could hand out the wrong one.
  bool QueryExtra(REFIID iid, void** out) override {
    if (iid == ILWRichEditFace::kIid) {
      *out = static_cast<ILWRichEditFace*>(this);
      return true;
    }
    if (iid == ILWRichEditOle::kIid) {
      *out = static_cast<ILWRichEditOle*>(this);
      return true;
    }
    return Kind<ILWRichEdit>::QueryExtra(iid, out);
  }
};

// A rich edit measures its font as it is made, which needs the GUI application.
const KindRegistrar kRegistrar{ILWRichEdit::kIid, u"richedit", [] {
                                 // The null returned without a GUI application makes the
                                 // registered factory answer E_FAIL, so creation fails cleanly
                                 // instead of reaching the font code.
                                 if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                                   return ComPtr<IUnknown>();
                                 return ComPtr<IUnknown>(com::Make<RichEditNode>()->SelfIdentity());
                               }};

}  // namespace
}  // namespace lw
