/*
 * Edits and paints text with pictures, called faces, in it, on top of one QTextDocument and one
 * cursor that holds caret and selection. Keys, pointer, input method and clipboard work through
 * that cursor; a face is one object character whose image format carries its id and tag. Changes
 * come back through two document signals: one notes where the text changed, the other calls
 * changed_ when the text or its faces differ. Key, Cut, Paste and InputMethod heed read_only_; the
 * inserting and deleting methods beneath them do not, so code can still change a read-only text.
 */
#include "platform/lw/text/rich_edit_engine.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QDataStream>
#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>
#include <cmath>

#include "platform/lw/skin/skin_image.h"

namespace lw::text {
namespace {

// Stands in the document's text for an inserted image, one character for each.
constexpr char16_t kObject = 0xFFFC;
// The id and tag sit on the image's own format, so they move, vanish and come back by undo
// together with the character.
constexpr int kFaceProperty = QTextFormat::UserProperty + 1;
constexpr int kTagProperty = QTextFormat::UserProperty + 2;
constexpr char kDefaultFace[] = "sysres:Common\\Face_Default.png";
// Copy writes this first and InsertMime accepts no other value, so a change to the order or types
// of the copied fields needs a new number.
constexpr int kMimeVersion = 1;

// Logical pixels left empty on each side of a framed face.
constexpr int kFrameMargin = 1;
// Face pictures are made at twice their logical size.
constexpr int kFaceScale = 2;

QString FaceName(int face) { return QString("face:%1").arg(face); }
QString FaceName(int face, QSize frame) {
  return QString("face:%1:%2x%3").arg(face).arg(frame.width()).arg(frame.height());
}

// A format for typed text: what stands at the caret, but never a face's picture.
QTextCharFormat TextFormat(const QTextCharFormat& at) {
  // Text typed right after a face would otherwise inherit the image format. Only the font and an
  // explicitly set colour are carried over.
  if (!at.isImageFormat()) return at;
  QTextCharFormat clean;
  clean.setFont(at.font());
  if (at.hasProperty(QTextFormat::ForegroundBrush)) clean.setForeground(at.foreground());
  return clean;
}

// Text from the outside: line breaks as one unit, no other control characters.
QString CleanText(QString text) {
  // The pair goes first, or "\r\n" would turn into two breaks: "a\r\nb\rc" becomes "a\nb\nc".
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace('\r', '\n');
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == '\n' || c == '\t' || (!c.isNonCharacter() && c.category() != QChar::Other_Control)) out += c;
  }
  // Foreign object characters are dropped, so that those in the text come from InsertFace alone.
  out.remove(QChar(kObject));
  return out;
}

}  // namespace

RichEditEngine::RichEditEngine() : doc_(std::make_unique<QTextDocument>()), cursor_(doc_.get()) {
  doc_->setDocumentMargin(0);
  // The empty document already has one block, made before the signal below is connected.
  KeepGlyphs(0, 0);
  // Told of every change of text or format, before the document lays the changed blocks out again.
  shape_watch_ = QObject::connect(doc_.get(), &QTextDocument::contentsChange, [this](int from, int, int added) {
    KeepGlyphs(from, added);
    // Keeps the smallest offset changed since TakeChangedFrom last ran, with -1 for none: changes
    // at 12 and then at 5 leave 5.
    changed_from_ = changed_from_ < 0 ? from : std::min(changed_from_, from);
  });
  watch_ = QObject::connect(doc_.get(), &QTextDocument::contentsChanged, [this] { OnContents(); });
}

RichEditEngine::~RichEditEngine() {
  // Both lambdas hold `this`, so they are cut off before the members go; a signal from the dying
  // document would otherwise reach a half-destroyed engine.
  QObject::disconnect(shape_watch_);
  QObject::disconnect(watch_);
}

// A block keeps the glyphs its layout shaped, so that a paint and the caret's place read
// them as they are instead of shaping the whole paragraph again after every key.
void RichEditEngine::KeepGlyphs(int from, int added) {
  // An end past the text gives an invalid block, which no block in the loop equals, so the walk
  // then runs to the last paragraph.
  const QTextBlock last = doc_->findBlock(from + added);
  for (QTextBlock b = doc_->findBlock(from); b.isValid(); b = b.next()) {
    b.layout()->setCacheEnabled(true);
    if (b == last) break;
  }
}

void RichEditEngine::SetFont(const QFont& font) {
  doc_->setDefaultFont(font);
  // Faces stand a little taller than a row of the font, and never below 16: a height of 17 gives
  // 19, a height of 12 gives 16.
  face_size_ = std::max(16, QFontMetrics(font).height() + 2);
}

void RichEditEngine::SetTextColor(const QColor& color) { text_color_ = color; }

QString RichEditEngine::Text() const { return doc_->toPlainText(); }

// characterCount includes the closing paragraph separator, so an empty document counts 1 and has
// length 0.
int RichEditEngine::Length() const { return doc_->characterCount() - 1; }

// The plain text has one character per document position, faces included, so offsets into it are
// cursor positions. A negative count means up to the end; a start outside the text gives an empty
// string.
QString RichEditEngine::TextRange(int start, int count) const {
  const QString text = Text();
  if (start < 0 || start > text.size()) return {};
  return text.mid(start, count < 0 ? -1 : count);
}

void RichEditEngine::SetText(const QString& text) {
  // Selecting everything and inserting over it in one edit block makes the replacement a single
  // undo step with one contentsChanged.
  cursor_.beginEditBlock();
  cursor_.select(QTextCursor::Document);
  cursor_.insertText(CleanText(text), TextFormat(cursor_.charFormat()));
  cursor_.endEditBlock();
}

void RichEditEngine::Clear() { DeleteRange(0, -1); }

// A negative or too large end means the end of the text, and a negative start means no selection,
// just a caret at `end`. With length 10, (0, -1) selects everything and (-1, 4) puts the caret at
// 4. A start beyond the end is kept as the anchor of a backward selection.
void RichEditEngine::SetSel(int start, int end) {
  const int len = Length();
  if (end < 0 || end > len) end = len;
  if (start < 0) start = end;
  start = std::min(start, len);
  cursor_.setPosition(start);
  cursor_.setPosition(end, QTextCursor::KeepAnchor);
}

// Gives the bounds in ascending order whichever side the caret is on; either pointer may be null.
void RichEditEngine::GetSel(int* start, int* end) const {
  if (start) *start = cursor_.selectionStart();
  if (end) *end = cursor_.selectionEnd();
}

QString RichEditEngine::SelectedText() const {
  return TextRange(cursor_.selectionStart(), cursor_.selectionEnd() - cursor_.selectionStart());
}

bool RichEditEngine::SelectionHasFace() const {
  for (int p : FacePositions())
    if (p >= cursor_.selectionStart() && p < cursor_.selectionEnd()) return true;
  return false;
}

// Replaces the selection, if there is one. Text takes the format at the caret, with the fields set
// in `format` laid over it.
void RichEditEngine::InsertText(const QString& text, const EditFormat* format) {
  QTextCharFormat f = TextFormat(cursor_.charFormat());
  if (format) f.merge(ToCharFormat(*format));
  cursor_.beginEditBlock();
  cursor_.insertText(CleanText(text), f);
  cursor_.endEditBlock();
}

void RichEditEngine::InsertFace(int face, int tag) {
  // A tag of 0 stands for none; tagger_ may then supply one. The frame size is asked for by tag,
  // so an untagged face is drawn at face_size_.
  if (!tag && tagger_) tag = tagger_(face);
  QSize frame = tag && face_frames_ ? face_frames_(tag) : QSize();
  // The margin takes 2 pixels from each dimension, so a frame of 2 or less would leave no room for
  // the picture.
  const bool framed = frame.width() > 2 * kFrameMargin && frame.height() > 2 * kFrameMargin;
  if (!framed) frame = QSize(face_size_, face_size_);
  // The name carries the frame's size, so one face can stand in the text at several sizes. A
  // picture is made once per name and then shared by all characters that use it.
  const QString name = framed ? FaceName(face, frame) : FaceName(face);
  if (doc_->resource(QTextDocument::ImageResource, QUrl(name)).isNull()) {
    doc_->addResource(QTextDocument::ImageResource, QUrl(name),
                      framed ? FramedFaceImage(face, frame) : FaceImage(face, face_size_));
  }
  QTextImageFormat img;
  img.setName(name);
  img.setWidth(frame.width());
  img.setHeight(frame.height());
  img.setVerticalAlignment(QTextCharFormat::AlignMiddle);
  img.setProperty(kFaceProperty, face);
  if (tag) img.setProperty(kTagProperty, tag);
  cursor_.beginEditBlock();
  cursor_.insertImage(img);
  cursor_.endEditBlock();
}

// With length 10, (3, -1) deletes from 3 to the end, and (12, 20) is clamped to an empty range and
// deletes nothing. A cursor of its own does the work, so the user's selection is not replaced by
// the deleted range.
void RichEditEngine::DeleteRange(int start, int end) {
  const int len = Length();
  if (end < 0 || end > len) end = len;
  start = std::clamp(start, 0, end);
  QTextCursor c(doc_.get());
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  c.removeSelectedText();
}

int RichEditEngine::FaceAt(int position) const {
  if (position < 0 || position >= Length()) return -1;
  QTextCursor c(doc_.get());
  c.setPosition(position + 1);  // the format of the character before the cursor
  const QTextCharFormat f = c.charFormat();
  return f.isImageFormat() && f.hasProperty(kFaceProperty) ? f.intProperty(kFaceProperty) : -1;
}

// Answers 0 both where no face stands and for a face without a tag, since intProperty gives 0 for
// a missing property.
int RichEditEngine::FaceTagAt(int position) const {
  if (FaceAt(position) < 0) return 0;
  QTextCursor c(doc_.get());
  c.setPosition(position + 1);
  return c.charFormat().intProperty(kTagProperty);
}

QList<int> RichEditEngine::FacePositions() const {
  QList<int> out;
  const QString text = Text();
  // The character is tested before the format because at the start of a paragraph Qt reports the
  // format of the character after the cursor: a line break just before a face would otherwise
  // count as one too.
  for (int i = 0; i < text.size(); ++i)
    if (text[i] == QChar(kObject) && FaceAt(i) >= 0) out << i;
  return out;
}

// Fields that are not set add no property, so merging the result leaves those sides of the
// existing format alone.
QTextCharFormat RichEditEngine::ToCharFormat(const EditFormat& f) const {
  QTextCharFormat c;
  if (f.bold) c.setFontWeight(*f.bold ? QFont::Bold : QFont::Normal);
  if (f.italic) c.setFontItalic(*f.italic);
  if (f.underline) c.setFontUnderline(*f.underline);
  if (f.color) c.setForeground(*f.color);
  if (f.pixel_size) c.setProperty(QTextFormat::FontPixelSize, *f.pixel_size);
  if (f.family) c.setFontFamilies(QStringList{*f.family});
  return c;
}

// A change of format lays its paragraphs out again, and editors set formats over a
// whole text after every key: a selection that has the format already stays as it is.
bool RichEditEngine::RangeHasFormat(int start, int end, const QTextCharFormat& change) const {
  const QMap<int, QVariant> wanted = change.properties();
  for (QTextBlock block = doc_->findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
    // Fragments come in order and each has one format, so comparing it once covers all its
    // characters. For the range 3 to 6, fragments 0-4 and 4-10 are both compared, and one starting
    // at 6 ends the search. Empty paragraphs have no fragments and so never count as a difference.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment part = it.fragment();
      if (part.position() + part.length() <= start) continue;
      if (part.position() >= end) return true;
      const QTextCharFormat has = part.charFormat();
      for (auto w = wanted.cbegin(); w != wanted.cend(); ++w) {
        if (has.property(w.key()) != w.value()) return false;
      }
    }
  }
  return true;
}

void RichEditEngine::SetSelectionFormat(const EditFormat& format) {
  const QTextCharFormat change = ToCharFormat(format);
  // Without a selection the check is skipped: the merge then sets the format that the next typed
  // text takes at the caret.
  if (cursor_.hasSelection() && RangeHasFormat(cursor_.selectionStart(), cursor_.selectionEnd(), change)) return;
  cursor_.mergeCharFormat(change);
}

// Returns whether the document was changed; an empty range, or one that already looks as asked,
// gives false. The user's cursor is not touched.
bool RichEditEngine::SetRangeFormat(int start, int end, const EditFormat& format) {
  const int len = Length();
  if (end < 0 || end > len) end = len;
  start = std::clamp(start, 0, end);
  const QTextCharFormat change = ToCharFormat(format);
  if (start == end || RangeHasFormat(start, end, change)) return false;
  QTextCursor range(doc_.get());
  range.setPosition(start);
  range.setPosition(end, QTextCursor::KeepAnchor);
  // Joins the edit before it, so that one undo takes back both a typed key and the formatting that
  // followed it.
  range.joinPreviousEditBlock();
  range.mergeCharFormat(change);
  range.endEditBlock();
  return true;
}

void RichEditEngine::SetDefaultFormat(const EditFormat& format) {
  QFont font = doc_->defaultFont();
  if (format.bold) font.setBold(*format.bold);
  if (format.italic) font.setItalic(*format.italic);
  if (format.underline) font.setUnderline(*format.underline);
  if (format.pixel_size) font.setPixelSize(*format.pixel_size);
  if (format.family) font.setFamilies({*format.family});
  // Goes through SetFont so that the size of new faces follows the new font.
  SetFont(font);
  if (format.color) text_color_ = *format.color;
}

EditFormat RichEditEngine::FormatAt(int position) const {
  QTextCursor c(doc_.get());
  // Qt answers for the character before the cursor, hence the 1 added. Past the end this gives the
  // last character's format.
  c.setPosition(std::clamp(position + 1, 0, Length()));
  const QTextCharFormat f = c.charFormat();
  const QFont font = f.font();
  EditFormat out;
  out.bold = font.bold();
  out.italic = font.italic();
  out.underline = font.underline();
  // Text without a colour of its own is painted in text_color_, so that is what gets reported.
  out.color = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : text_color_;
  out.pixel_size = font.pixelSize() > 0 ? font.pixelSize() : doc_->defaultFont().pixelSize();
  out.family = font.families().value(0, font.family());
  return out;
}

// The change signal comes once an edit block ends. Faces count as their ids, so
// swapping one face for another is a change, and a new format alone is none.
void RichEditEngine::OnContents() {
  QString now = Text();
  // A text "hi" followed by face 5 is remembered as "hi", the object character and ",5"; with face
  // 6 in its place the string differs.
  for (int p : FacePositions()) now += QString(",%1").arg(FaceAt(p));
  if (now == last_text_) return;
  // Stored before the callback runs: if changed_ edits the text, this method is entered again and
  // must compare with the present text.
  last_text_ = now;
  if (changed_) changed_();
}

// Offers the selection twice: as plain text without its faces, and as the full text with one face
// id per character, -1 for ordinary ones. For "a", face 7, "b" the plain form is "ab" and the ids
// are -1, 7, -1. Tags are not written.
void RichEditEngine::Copy() const {
  if (!cursor_.hasSelection()) return;
  const int start = cursor_.selectionStart(), end = cursor_.selectionEnd();
  const QString text = TextRange(start, end - start);
  QList<int> faces;
  QString plain;
  for (int i = 0; i < text.size(); ++i) {
    const int face = text[i] == QChar(kObject) ? FaceAt(start + i) : -1;
    faces << face;
    if (face < 0) plain += text[i];
  }
  QByteArray rich;
  QDataStream out(&rich, QIODevice::WriteOnly);
  out << qint32(kMimeVersion) << text << faces;
  auto mime = std::make_unique<QMimeData>();
  mime->setText(plain);
  mime->setData(kFaceMime, rich);
  QGuiApplication::clipboard()->setMimeData(mime.release());  // the clipboard owns it
}

void RichEditEngine::Cut() {
  if (read_only_ || !cursor_.hasSelection()) return;
  Copy();
  cursor_.removeSelectedText();
}

bool RichEditEngine::CanPaste() const {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  return !read_only_ && mime && (mime->hasText() || mime->hasFormat(kFaceMime) || mime->hasUrls() || mime->hasImage());
}

void RichEditEngine::Paste() {
  if (read_only_) return;
  if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData()) InsertMime(mime);
}

// Tries the richest form first: the engine's own data, then local files, then a picture, then
// plain text.
void RichEditEngine::InsertMime(const QMimeData* mime) {
  if (mime->hasFormat(kFaceMime)) {
    QDataStream in(mime->data(kFaceMime));
    qint32 version = 0;
    QString text;
    QList<int> faces;
    in >> version >> text >> faces;
    // The ids are read by text index below, so both must have the same length. Data that fails any
    // of these tests falls through to the other forms.
    if (in.status() == QDataStream::Ok && version == kMimeVersion && faces.size() == text.size()) {
      // The inner inserts open edit blocks of their own; this outer one makes the whole paste one
      // undo step and one change signal.
      cursor_.beginEditBlock();
      cursor_.removeSelectedText();
      QString run;
      // Runs one step past the end to flush the last run: for "a", face 7, "b" step 1 inserts "a"
      // and the face, step 2 collects "b", and step 3 inserts it.
      for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && faces[i] < 0) {
          run += text[i];
          continue;
        }
        if (!run.isEmpty()) InsertText(run);
        run.clear();
        if (i < text.size()) InsertFace(faces[i]);
      }
      cursor_.endEditBlock();
      return;
    }
  }
  QStringList files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  if (files.isEmpty() && mime->hasImage()) {
    // A picture arrives as a file, so that it goes where dropped files go.
    QTemporaryFile file(QDir::temp().filePath("lw-paste-XXXXXX.png"));
    // files_ receives only a path, after this object has ended, so the file must outlive it.
    file.setAutoRemove(false);
    const QImage img = qvariant_cast<QImage>(mime->imageData());
    if (!img.isNull() && file.open() && img.save(&file, "PNG")) files << file.fileName();
  }
  // Files end the paste even when no files_ handler is set; text that came along with them is not
  // inserted.
  if (!files.isEmpty()) {
    if (files_) files_(files);
    return;
  }
  if (mime->hasText()) InsertText(mime->text());
}

// Returns true when the key was taken, false to leave it to the caller. Caret movement, select all
// and copy come before the read-only check, so they also work in a read-only text.
bool RichEditEngine::Key(int key, Qt::KeyboardModifiers mods, const QString& text) {
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  const auto mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
  auto move = [&](QTextCursor::MoveOperation op) {
    cursor_.movePosition(op, mode);
    return true;
  };
  switch (key) {
    case Qt::Key_Left:
      // Without Shift, an arrow first collapses the selection to its own side: from 3 to 7, Left
      // puts the caret at 3 and Right at 7.
      if (!shift && cursor_.hasSelection()) {
        cursor_.setPosition(cursor_.selectionStart());
        return true;
      }
      return move(ctrl ? QTextCursor::PreviousWord : QTextCursor::Left);
    case Qt::Key_Right:
      if (!shift && cursor_.hasSelection()) {
        cursor_.setPosition(cursor_.selectionEnd());
        return true;
      }
      return move(ctrl ? QTextCursor::NextWord : QTextCursor::Right);
    case Qt::Key_Up:
      return move(QTextCursor::Up);
    case Qt::Key_Down:
      return move(QTextCursor::Down);
    case Qt::Key_Home:
      return move(ctrl ? QTextCursor::Start : QTextCursor::StartOfLine);
    case Qt::Key_End:
      return move(ctrl ? QTextCursor::End : QTextCursor::EndOfLine);
    default:
      break;
  }
  if (ctrl) {
    switch (key) {
      case Qt::Key_A:
        cursor_.select(QTextCursor::Document);
        return true;
      case Qt::Key_C:
        Copy();
        return true;
      case Qt::Key_X:
        Cut();
        return true;
      case Qt::Key_V:
        Paste();
        return true;
      case Qt::Key_Z:
        // The key counts as taken even when read-only, and passing the cursor moves the caret to
        // where the undone edit was.
        if (!read_only_) doc_->undo(&cursor_);
        return true;
      case Qt::Key_Y:
        if (!read_only_) doc_->redo(&cursor_);
        return true;
      default:
        return false;
    }
  }
  if (read_only_) return false;
  switch (key) {
    case Qt::Key_Backspace:
      // With nothing selected, one character is selected first so that both cases share the
      // removal. At the very start the cursor cannot move, and nothing is removed.
      if (!cursor_.hasSelection()) cursor_.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
      cursor_.removeSelectedText();
      return true;
    case Qt::Key_Delete:
      if (!cursor_.hasSelection()) cursor_.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
      cursor_.removeSelectedText();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      InsertText("\n");
      return true;
    default:
      break;
  }
  // Tab and other control characters are not printable, so they go back to the caller.
  if (text.isEmpty() || !text[0].isPrint()) return false;
  InsertText(text);
  return true;
}

// Committed text enters the document, while text still being composed lives only in the
// paragraph's layout, out of reach of Text() and undo. The commit goes first because it moves the
// caret at which the composition is shown.
void RichEditEngine::InputMethod(const QString& commit, const QString& preedit) {
  if (read_only_) return;
  if (!commit.isEmpty()) InsertText(commit);
  preedit_ = preedit;
  QTextBlock block = cursor_.block();
  // The place counts from the paragraph's start: caret 12 in a paragraph that begins at 10 gives
  // 2. A position of -1 with empty text removes the composition.
  block.layout()->setPreeditArea(preedit.isEmpty() ? -1 : cursor_.position() - block.position(), preedit);
  // Changing the preedit area alone does not lay the paragraph out again.
  doc_->markContentsDirty(block.position(), block.length());
}

void RichEditEngine::PointerDown(const QPointF& point, bool extend) {
  cursor_.setPosition(HitTest(point), extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
}

// Moves only the caret end; the anchor is the one PointerDown left.
void RichEditEngine::PointerDrag(const QPointF& point) { cursor_.setPosition(HitTest(point), QTextCursor::KeepAnchor); }

void RichEditEngine::SelectWordAt(const QPointF& point) {
  cursor_.setPosition(HitTest(point));
  cursor_.select(QTextCursor::WordUnderCursor);
}

void RichEditEngine::SetWidth(qreal width) {
  // The document lays itself out again whenever it is given a width, even its own;
  // painters give it on every paint.
  if (width == width_) return;
  width_ = width;
  doc_->setTextWidth(width);
}

// Rounded up to whole pixels, and never lower than one row of the default font.
QSizeF RichEditEngine::ContentSize() {
  const QSizeF s = doc_->documentLayout()->documentSize();
  return QSizeF(std::ceil(s.width()),
                std::ceil(std::max<qreal>(s.height(), QFontMetricsF(doc_->defaultFont()).height())));
}

// A fuzzy hit takes the nearest character for points beside the text; no hit at all means the end.
int RichEditEngine::HitTest(const QPointF& point) const {
  const int p = doc_->documentLayout()->hitTest(point, Qt::FuzzyHit);
  return p < 0 ? Length() : std::min(p, Length());
}

// The caret's place before `position`, one pixel wide and as tall as its row. A paragraph without
// a matching row answers with its top left corner and the default font's height.
QRectF RichEditEngine::CharRect(int position) const {
  position = std::clamp(position, 0, Length());
  const QTextBlock block = doc_->findBlock(position);
  const QTextLayout* layout = block.layout();
  const QRectF box = doc_->documentLayout()->blockBoundingRect(block);
  const QTextLine line = layout->lineForTextPosition(position - block.position());
  if (!line.isValid()) return QRectF(box.topLeft(), QSizeF(1, QFontMetricsF(doc_->defaultFont()).height()));
  const qreal x = line.cursorToX(position - block.position());
  return QRectF(box.left() + x, box.top() + line.y(), 1, line.height());
}

// Reading also resets, so each change is handed out once; -1 means nothing changed since the last
// call.
int RichEditEngine::TakeChangedFrom() {
  const int from = changed_from_;
  changed_from_ = -1;
  return from;
}

// The top of the row above the one holding `position`: row 2 of a paragraph gives row 1, and its
// first row gives the last row of the paragraph before. In the first row of the text it is that
// row itself.
qreal RichEditEngine::RowTopBefore(int position) const {
  position = std::clamp(position, 0, Length());
  QTextBlock block = doc_->findBlock(position);
  int row = block.layout()->lineForTextPosition(position - block.position()).lineNumber() - 1;
  if (row < 0 && block.previous().isValid()) {
    block = block.previous();
    row = block.layout()->lineCount() - 1;
  }
  const QTextLine line = block.layout()->lineAt(std::max(row, 0));
  const qreal top = doc_->documentLayout()->blockBoundingRect(block).top();
  return line.isValid() ? top + line.y() : top;
}

int RichEditEngine::LineCount() const {
  int lines = 0;
  // A paragraph whose layout has no rows still counts as one.
  for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) lines += std::max(1, b.layout()->lineCount());
  return lines;
}

void RichEditEngine::Draw(QPainter* p, const QRectF& clip, bool focused, bool caret_on, const QRectF& dirty) const {
  p->save();
  if (Length() == 0 && preedit_.isEmpty() && !hint_.isEmpty()) {
    p->setPen(hint_color_);
    p->setFont(doc_->defaultFont());
    // A negative width means no wrapping, so the hint gets a box wide enough not to wrap in
    // practice.
    const QRectF box(0, 0, width_ < 0 ? 10000 : width_, 10000);
    const QFontMetricsF metrics(doc_->defaultFont());
    constexpr int kWrapped = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // A hint whose wrapped rows would reach below the rows on view keeps to its first row, ended by an ellipsis.
    if (clip.height() <= 0 || metrics.boundingRect(box, kWrapped, hint_).height() <= clip.height()) {
      p->drawText(box, kWrapped, hint_);
    } else {
      p->drawText(box, Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(hint_, Qt::ElideRight, box.width()));
    }
  }
  QAbstractTextDocumentLayout::PaintContext ctx;
  // A null `dirty` stands for the whole clip.
  ctx.clip = dirty.isNull() ? clip : clip & dirty;
  ctx.palette.setColor(QPalette::Text, text_color_);
  // A position of -1 draws no caret.
  ctx.cursorPosition = focused && caret_on ? cursor_.position() : -1;
  if (cursor_.hasSelection()) {
    QAbstractTextDocumentLayout::Selection sel;
    sel.cursor = cursor_;
    sel.format.setBackground(selection_color_);
    ctx.selections << sel;
  }
  doc_->documentLayout()->draw(p, ctx);
  p->restore();
}

// `size` is in logical pixels. The default picture steps in when there is no provider or it
// returns a null image.
QImage RichEditEngine::FaceImage(int face, int size) const {
  if (face_images_) {
    QImage img = face_images_(face, size);
    if (!img.isNull()) return img;
  }
  lw::skin::SkinImage fallback;
  fallback.Load(kDefaultFace, kFaceScale);
  return fallback.Image();
}

// A frame of 24 by 20 gives a picture of 48 by 40 pixels, with the face drawn at (2, 2) in 44 by
// 36 and requested at logical size 22. A face of other proportions is stretched to fill that area.
QImage RichEditEngine::FramedFaceImage(int face, QSize frame) const {
  QImage framed(frame * kFaceScale, QImage::Format_ARGB32_Premultiplied);
  framed.fill(Qt::transparent);
  const QRect inside(QPoint(kFrameMargin, kFrameMargin) * kFaceScale,
                     (frame - QSize(2 * kFrameMargin, 2 * kFrameMargin)) * kFaceScale);
  QPainter p(&framed);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(inside, FaceImage(face, inside.width() / kFaceScale));
  p.end();
  // Set after painting, because the coordinates above are in real pixels; set earlier, the painter
  // would scale them a second time.
  framed.setDevicePixelRatio(kFaceScale);
  return framed;
}

}  // namespace lw::text
