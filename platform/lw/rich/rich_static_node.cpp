// The rich static: wrapped runs and nodes over the rich text engine.

#include <QPainter>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/core/kind.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/graphics/font_object.h"
#include "platform/lw/rich/registrar.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/lw/skin/theme.h"
#include "platform/lw/text/rich_document.h"

namespace lw {
namespace {

inline constexpr Key<std::u16string> kEventLabel{lw::node_event::kLabel};
inline constexpr Key<std::u16string> kEventText{lw::node_event::kText};

// Node records give colours as ARGB numbers or as text.
QColor RecordColor(IMVData* rec, const char16_t* key) {
  if (!rec) return {};
  const MVValue* v = rec->Find(key);
  if (!v) return {};
  if (v->type == MVT_STRING) {
    QColor c;
    return ParseColor(ToQ(v->str), &c) ? c : QColor();
  }
  if (v->type == MVT_DWORD || v->type == MVT_INT) return FromArgb(static_cast<COLORREF>(v->bits));
  return {};
}

QString RecordText(IMVData* rec, const char16_t* key) {
  std::u16string s;
  if (rec) rec->Get(Key<std::u16string>{key}, &s);
  return ToQ(s);
}

bool RecordBool(IMVData* rec, const char16_t* key) {
  if (!rec) return false;
  const MVValue* v = rec->Find(key);
  return v && (v->type == MVT_BOOL || v->type == MVT_DWORD || v->type == MVT_INT) && v->bits != 0;
}

LONG RecordInt(IMVData* rec, const char16_t* key) {
  if (!rec) return 0;
  const MVValue* v = rec->Find(key);
  return v && (v->type == MVT_DWORD || v->type == MVT_INT) ? static_cast<LONG>(v->bits) : 0;
}

class RichStaticNode final : public Kind<ILWRichStatic> {
 public:
  RichStaticNode() {
    const auto& theme = skin::Theme::Get();
    font_ = theme.Font(QStringLiteral("body"));
    color_ = theme.Color(QStringLiteral("@text"), Qt::black);
    doc_.SetDefaultFont(font_);
    doc_.SetDefaultColor(color_);
  }

  HRESULT Clear() override {
    LeaveHover();
    doc_.Clear();
    nodes_.clear();
    ContentChanged();
    return S_OK;
  }

  HRESULT AppendText(std::u16string_view text, COLORREF argb, std::u16string_view font,
                     std::u16string_view cursor) override {
    text::RichPiece p = Piece(ToQ(font));
    p.text = ToQ(text);
    if (argb) p.color = FromArgb(argb);
    p.cursor = ToQ(cursor);
    return Add(p, {});
  }

  HRESULT AppendFontText(std::u16string_view text, COLORREF argb, ILWFont* font, std::u16string_view cursor) override {
    const QFont* own = FontOfObject(font);
    if (!own) return E_INVALIDARG;
    text::RichPiece p = Piece({});
    p.font = *own;
    p.text = ToQ(text);
    if (argb) p.color = FromArgb(argb);
    p.cursor = ToQ(cursor);
    return Add(p, {});
  }

  HRESULT AppendClassNode(std::u16string_view style, std::u16string_view text, std::u16string_view label) override {
    text::RichPiece p = Styled(ToQ(style));
    p.text = ToQ(text);
    p.label = ToQ(label);
    if (!label.empty()) p.kind = text::RichPiece::Kind::kLink;
    return Add(p, p.label);
  }

  HRESULT AppendImage(std::u16string_view image, LONG width, LONG height, std::u16string_view label) override {
    // An image stands in its line as a piece of the element's own font: it is centred on that font's
    // x-height, as the text beside it is.
    text::RichPiece p = Piece({});
    p.kind = text::RichPiece::Kind::kImage;
    p.label = ToQ(label);
    if (!LoadImage(ToQ(image), width, height, &p)) return kErrImageMissing;
    return Add(p, p.label);
  }

  HRESULT AppendNode(std::u16string_view kind, IMVData* node) override {
    const QString k = ToQ(kind).toLower();
    text::RichPiece p = Styled(RecordText(node, lw::node::kConfig));
    p.label = RecordText(node, lw::node::kLabel);
    p.toolTip = RecordText(node, lw::node::kToolTip);
    if (const QString c = RecordText(node, lw::node::kCursor); !c.isEmpty()) p.cursor = c;
    if (QColor c = RecordColor(node, lw::node::kColor); c.isValid()) p.color = c;
    if (QColor c = RecordColor(node, lw::node::kNormalColor); c.isValid()) p.color = c;
    if (QColor c = RecordColor(node, lw::node::kHighlightColor); c.isValid()) p.hoverColor = c;
    if (RecordBool(node, lw::node::kUnderline)) p.hoverUnderline = true;
    if (k == u"image") {
      p.kind = text::RichPiece::Kind::kImage;
      if (!LoadImage(RecordText(node, lw::node::kTexture), RecordInt(node, lw::node::kWidth),
                     RecordInt(node, lw::node::kHeight), &p))
        return kErrImageMissing;
    } else if (k == u"link" || k == u"text") {
      p.kind = k == u"link" ? text::RichPiece::Kind::kLink : text::RichPiece::Kind::kText;
      p.text = RecordText(node, lw::node::kContent);
      if (k == u"link" && p.cursor.isEmpty()) p.cursor = QStringLiteral("hand");
    } else {
      return E_INVALIDARG;
    }
    return Add(p, p.label);
  }

  HRESULT SetMaxRow(DWORD rows) override {
    doc_.SetMaxRows(static_cast<int>(rows));
    ContentChanged();
    return S_OK;
  }
  HRESULT GetRowCount(DWORD* out) override {
    if (!out) return E_POINTER;
    doc_.Layout(TextWidth());
    *out = static_cast<DWORD>(doc_.RowCount());
    return S_OK;
  }
  HRESULT EnableNodeEvents(BOOL on) override {
    events_ = on;
    if (!on) LeaveHover();
    return S_OK;
  }
  HRESULT GetHeightForWidth(LONG width, LONG* height) override {
    if (!height) return E_POINTER;
    const LONG pad = padding_.left() + padding_.right();
    *height = static_cast<LONG>(doc_.HeightForWidth(width < 0 ? -1 : std::max<LONG>(0, width - pad))) + padding_.top() +
              padding_.bottom();
    return S_OK;
  }
  std::vector<ShownLink> ShownLinks() override {
    std::vector<ShownLink> links;
    doc_.Layout(TextWidth());
    for (int i = 0; i < doc_.Count(); ++i) {
      if (doc_.Piece(i).kind != text::RichPiece::Kind::kLink) continue;
      const QRect r = doc_.PieceBounds(i).toAlignedRect();
      if (!r.isEmpty()) {
        links.push_back(
            {nodes_[static_cast<size_t>(i)], doc_.Piece(i).text, r.translated(padding_.left(), padding_.top())});
      }
    }
    return links;
  }
  // The interface's question by point and label; the node's own hit test stays in use.
  using Node::HitTestNode;
  HRESULT HitTestNode(POINT point, std::u16string* label) override {
    if (!label) return E_POINTER;
    label->clear();
    const int hit = Hit(QPoint(point.x, point.y));
    if (hit < 0 || !IsNode(hit)) return S_FALSE;
    *label = ToU16(nodes_[static_cast<size_t>(hit)]);
    return S_OK;
  }
  HRESULT GetText(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = ToU16(doc_.PlainText());
    return S_OK;
  }

  // The element's own cursor and tip; a node's replace them while the pointer is on it.
  HRESULT SetCursor(std::u16string_view cursor) override {
    own_cursor_ = ToQ(cursor);
    return Node::SetCursor(cursor);
  }
  HRESULT SetToolTip(std::u16string_view tip) override {
    own_tip_ = tip;
    return Node::SetToolTip(tip);
  }

  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    int n = 0;
    QColor c;
    if (key == u"text") {
      Clear();
      return AppendText(ToU16(v), 0, {}, {});
    }
    if (key == u"color") {
      if (!ParseColor(v, &c)) return E_INVALIDARG;
      color_ = c;
      doc_.SetDefaultColor(c);
      Repaint();
      return S_OK;
    }
    if (key == u"font") {
      font_ = skin::Theme::Get().Font(v);
      doc_.SetDefaultFont(font_);
      ContentChanged();
      return S_OK;
    }
    if (key == u"maxrows" || key == u"maxrow" || key == u"maxlines")
      return ParseInt(v, &n) && n >= 0 ? SetMaxRow(static_cast<DWORD>(n)) : E_INVALIDARG;
    return Node::ApplyAttribute(key, v);
  }

 protected:
  SIZE MeasureContent(LONG cw, LONG) override {
    const QSizeF s = doc_.Layout(cw < 0 ? -1 : cw);
    return SIZE{static_cast<LONG>(s.width()), static_cast<LONG>(s.height())};
  }
  void PaintContent(QPainter& p, const QRect& r) override {
    const QRect area = r.marginsRemoved(padding_);
    doc_.Layout(area.width());
    doc_.Draw(&p, area.topLeft(), QRectF(area), hover_);
  }
  void DefaultEvent(LWEvent* e, BOOL* handled, LRESULT*) override {
    switch (e->id) {
      case FrameEvent::kMouseMove:
        Hover(Hit(QPoint(e->x, e->y)));
        break;
      case FrameEvent::kMouseLeave:
        LeaveHover();
        break;
      case FrameEvent::kClick: {
        if (!EnabledInTree()) break;
        ComPtr<IUnknown> hold(Outer());
        const int hit = Hit(QPoint(e->x, e->y));
        if (events_ && hit >= 0 && IsNode(hit)) {
          RaiseNode(ControlEvent::kNodeClick, hit);
        } else {
          Raise(ControlEvent::kRichClick);
          if (!destroyed()) Raise(ControlEvent::kClick);
        }
        *handled = TRUE;
        break;
      }
      default:
        break;
    }
  }
  void OnDestroying() override { hover_ = -1; }

 private:
  LONG TextWidth() const { return std::max(0, rect().width() - padding_.left() - padding_.right()); }

  text::RichPiece Piece(const QString& font) const {
    text::RichPiece p;
    p.font = font.isEmpty() ? font_ : FontByName(font);
    return p;
  }
  QFont FontByName(const QString& name) const {
    const auto& theme = skin::Theme::Get();
    if (const skin::Style* s = theme.FindStyle(name)) return theme.Font(s->Value(QStringLiteral("font"), "body"));
    return theme.Font(name);
  }
  // A piece that takes its looks from a style: color, hoverColor, font, underline, cursor.
  text::RichPiece Styled(const QString& style) const {
    text::RichPiece p = Piece({});
    if (style.isEmpty()) return p;
    const auto& theme = skin::Theme::Get();
    const skin::Style* s = theme.FindStyle(style);
    if (!s) {
      Util::LW::Log(2, ToU16(QStringLiteral("rich static: unknown style ") + style));
      return p;
    }
    if (const QString f = s->Value(QStringLiteral("font")); !f.isEmpty()) p.font = theme.Font(f);
    p.color = theme.Color(s->Value(QStringLiteral("color")));
    p.hoverColor = theme.Color(s->Value(QStringLiteral("hoverColor")));
    const QString underline = s->Value(QStringLiteral("underline"));
    p.underline = underline == u"true";
    p.hoverUnderline = underline == u"hover";
    p.cursor = s->Value(QStringLiteral("cursor"));
    return p;
  }
  bool LoadImage(const QString& ref, LONG width, LONG height, text::RichPiece* p) {
    skin::SkinImage img;
    if (!img.Load(ref, WindowNode::DevicePixelRatio())) {
      Util::LW::Log(2, ToU16(QStringLiteral("rich static: image not found: ") + ref));
      return false;
    }
    const QSize own = img.Size();
    p->imageSize = QSizeF(width > 0 ? width : own.width(), height > 0 ? height : own.height());
    p->image = img.Image();
    return true;
  }
  HRESULT Add(const text::RichPiece& p, const QString& label) {
    doc_.Append(p);
    nodes_.push_back(label);
    ContentChanged();
    return S_OK;
  }
  bool IsNode(int index) const {
    const auto& p = doc_.Piece(index);
    return p.kind != text::RichPiece::Kind::kText || !nodes_[static_cast<size_t>(index)].isEmpty();
  }
  int Hit(const QPoint& p) {
    doc_.Layout(TextWidth());
    return doc_.HitTest(QPointF(p - QPoint(padding_.left(), padding_.top())));
  }

  void Hover(int hit) {
    const int node = hit >= 0 && IsNode(hit) ? hit : -1;
    // The cursor and tip follow the piece under the pointer.
    const QString cursor = hit >= 0 ? doc_.Piece(hit).cursor : QString();
    Node::SetCursor(ToU16(cursor.isEmpty() ? own_cursor_ : cursor));
    if (node == hover_) return;
    ComPtr<IUnknown> hold(Outer());
    const int old = hover_;
    hover_ = node;
    const QString tip = node >= 0 ? doc_.Piece(node).toolTip : QString();
    Node::SetToolTip(tip.isEmpty() ? own_tip_ : ToU16(tip));
    Repaint();
    if (!events_) return;
    if (old >= 0) RaiseNode(ControlEvent::kNodeLeave, old);
    if (node >= 0 && !destroyed() && hover_ == node) RaiseNode(ControlEvent::kNodeEnter, node);
  }
  void LeaveHover() {
    if (hover_ < 0) return;
    ComPtr<IUnknown> hold(Outer());
    const int old = hover_;
    hover_ = -1;
    Node::SetCursor(ToU16(own_cursor_));
    Node::SetToolTip(own_tip_);
    Repaint();
    if (events_ && !destroyed()) RaiseNode(ControlEvent::kNodeLeave, old);
  }
  void RaiseNode(ControlEvent id, int index) {
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(kEventLabel, ToU16(nodes_[static_cast<size_t>(index)]));
    rec->Set(kEventText, ToU16(doc_.Piece(index).text));
    Raise(id, rec.get());
  }

  text::RichDocument doc_;
  std::vector<QString> nodes_;  // the label of each piece
  QFont font_;
  QColor color_;
  QString own_cursor_;
  std::u16string own_tip_;
  int hover_ = -1;
  bool events_ = true;
};

const KindRegistrar kRegistrar{ILWRichStatic::kIid, u"richstatic",
                               [] { return ComPtr<IUnknown>(com::Make<RichStaticNode>()->SelfIdentity()); }};

}  // namespace
}  // namespace lw
