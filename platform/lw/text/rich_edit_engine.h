#pragma once
// The editing engine behind the rich edit: a document of text and faces, a caret
// and a selection, keys, the pointer, the clipboard and input-method text.
//
// Positions count UTF-16 units; a face is one unit (U+FFFC) and a line break one.
// The change callback runs synchronously for every change of the text, from the
// user or from code, and never for a change of format alone.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <optional>

#include "platform/lw/api/export.h"

class QMimeData;
class QPainter;

namespace lw::text {

/// The character format that inserts and format changes apply. Unset parts keep what is there.
struct EditFormat {
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<QColor> color;
  std::optional<int> pixel_size;
  std::optional<QString> family;
};

class LW_EXPORT RichEditEngine {
 public:
  /// Makes the picture a face shows, at a logical size.
  using FaceImages = std::function<QImage(int face, int size)>;
  /// The room the object of a tagged face asks for, in pixels; an invalid size leaves
  /// the face as high as a line of the font.
  using FaceFrames = std::function<QSize(int tag)>;

  RichEditEngine();
  ~RichEditEngine();
  RichEditEngine(const RichEditEngine&) = delete;
  RichEditEngine& operator=(const RichEditEngine&) = delete;

  void SetFont(const QFont& font);
  void SetTextColor(const QColor& color);
  void SetSelectionColor(const QColor& color) { selection_color_ = color; }
  void SetFaceImages(FaceImages images) { face_images_ = std::move(images); }
  /// A face whose object asks for room takes it, its picture drawn one pixel inside.
  void SetFaceFrames(FaceFrames frames) { face_frames_ = std::move(frames); }
  void SetChangeCallback(std::function<void()> changed) { changed_ = std::move(changed); }
  /// Files that a paste brought (a file list or a picture saved as a file).
  /// Gives each face inserted without a tag one (pasted faces too).
  void SetFaceTagger(std::function<int(int face)> tagger) { tagger_ = std::move(tagger); }
  void SetFilesCallback(std::function<void(const QStringList&)> files) { files_ = std::move(files); }

  // Text. Faces read as U+FFFC.
  QString Text() const;
  int Length() const;
  QString TextRange(int start, int count) const;
  void SetText(const QString& text);
  void Clear();

  // Selection; end -1 = the end of the text. The caret stands at `end`.
  void SetSel(int start, int end);
  void GetSel(int* start, int* end) const;
  QString SelectedText() const;
  /// True when the selection holds a face.
  bool SelectionHasFace() const;

  /// Replaces the selection with text in a format (none: the format at the caret).
  void InsertText(const QString& text, const EditFormat* format = nullptr);
  /// Replaces the selection with one face; `tag` (not 0) names it for FaceTagAt.
  void InsertFace(int face, int tag = 0);
  /// Deletes [start, end); end -1 = to the end.
  void DeleteRange(int start, int end);
  /// The face at a position, or -1 when there is none.
  int FaceAt(int position) const;
  /// The tag a face was inserted with, or 0.
  int FaceTagAt(int position) const;
  /// Positions of every face, in text order.
  QList<int> FacePositions() const;

  void SetSelectionFormat(const EditFormat& format);
  /// Gives [start, end) the format without moving the selection, as part of the edit before it
  /// (one undo takes back both); false when it had it.
  bool SetRangeFormat(int start, int end, const EditFormat& format);
  void SetDefaultFormat(const EditFormat& format);
  EditFormat FormatAt(int position) const;

  void SetReadOnly(bool on) { read_only_ = on; }
  bool ReadOnly() const { return read_only_; }
  void SetHint(const QString& hint) { hint_ = hint; }
  void SetHintColor(const QColor& color) { hint_color_ = color; }

  // Clipboard. Copies carry the faces in a format of their own beside plain text.
  void Copy() const;
  void Cut();
  void Paste();
  bool CanPaste() const;
  static constexpr char kFaceMime[] = "application/x-lw-rich-text";

  // Input. Each answers whether it used the key or the text.
  /// Qt key code and modifiers; `text` what the key types.
  bool Key(int key, Qt::KeyboardModifiers modifiers, const QString& text);
  /// Text an input method commits, replacing the selection; `preedit` shows at the caret meanwhile.
  void InputMethod(const QString& commit, const QString& preedit);
  const QString& Preedit() const { return preedit_; }
  /// Pointer down, drag and double click in the edit's coordinates (after the padding).
  void PointerDown(const QPointF& point, bool extend);
  void PointerDrag(const QPointF& point);
  void SelectWordAt(const QPointF& point);

  // Layout and drawing.
  void SetWidth(qreal width);
  qreal Width() const { return width_; }
  QSizeF ContentSize();
  /// The position nearest a point.
  int HitTest(const QPointF& point) const;
  /// The caret rectangle at a position, in the edit's coordinates.
  QRectF CharRect(int position) const;
  int LineCount() const;
  /// The first position whose text or format changed since the last call; -1 when none did.
  int TakeChangedFrom();
  /// The top of the row before the one that holds `position`; the first row's own top.
  qreal RowTopBefore(int position) const;
  /// Draws the rows on view in `clip`, those in `dirty` only when it is given.
  void Draw(QPainter* p, const QRectF& clip, bool focused, bool caret_on, const QRectF& dirty = {}) const;

 private:
  void OnContents();
  void KeepGlyphs(int from, int added);
  QTextCharFormat ToCharFormat(const EditFormat& f) const;
  bool RangeHasFormat(int start, int end, const QTextCharFormat& change) const;
  void InsertMime(const QMimeData* mime);
  QImage FaceImage(int face, int size) const;
  QImage FramedFaceImage(int face, QSize frame) const;

  std::unique_ptr<QTextDocument> doc_;
  QTextCursor cursor_;
  QString last_text_;
  int face_size_ = 20;
  qreal width_ = -1;
  int changed_from_ = 0;
  bool read_only_ = false;
  QString hint_;
  QColor hint_color_ = Qt::gray;
  QColor text_color_ = Qt::black;
  QColor selection_color_ = QColor(0xEB, 0xF0, 0xFD);
  QString preedit_;
  FaceImages face_images_;
  FaceFrames face_frames_;
  std::function<void()> changed_;
  std::function<int(int)> tagger_;
  std::function<void(const QStringList&)> files_;
  QMetaObject::Connection watch_, shape_watch_;
};

}  // namespace lw::text
