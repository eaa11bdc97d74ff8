#pragma once
// The list view that a Qt developer would write for a timeline: the model holds each
// row's head, name and text, and the delegate lays each row's name and text out once for
// the view's width and keeps them. Header-only, for the benchmarks and the probes.

#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {

inline constexpr int kNickRole = Qt::UserRole + 1;
inline constexpr int kRowPadding = 8;

// Lays each row's name and text out once for the view's width and keeps them: a paint
// draws the kept glyphs, a size asks nothing of the text again.
class KeptLayoutDelegate final : public QStyledItemDelegate {
 public:
  KeptLayoutDelegate(QFont font, int head) : font_(font), bold_(font), head_(head) { bold_.setBold(true); }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const Laid& laid = At(index, option.rect.width());
    const QPoint origin = option.rect.topLeft() + QPoint(kRowPadding, kRowPadding);
    p->drawPixmap(origin, index.data(Qt::DecorationRole).value<QPixmap>());
    const QPoint text_at = origin + QPoint(head_ + kRowPadding, 0);
    p->setFont(bold_);
    p->drawStaticText(text_at, laid.nick);
    p->setFont(font_);
    p->drawStaticText(text_at + QPoint(0, static_cast<int>(laid.nick.size().height())), laid.text);
    p->setPen(Qt::lightGray);
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(option.rect.width(), At(index, option.rect.width()).height);
  }

 private:
  struct Laid {
    QStaticText nick, text;
    int height = 0;
  };
  const Laid& At(const QModelIndex& index, int width) const {
    if (width != width_) {
      rows_.clear();
      width_ = width;
    }
    if (rows_.size() <= static_cast<std::size_t>(index.row())) rows_.resize(static_cast<std::size_t>(index.row()) + 1);
    Laid& laid = rows_[static_cast<std::size_t>(index.row())];
    if (laid.height == 0) {
      const int text_width = std::max(1, width - head_ - 3 * kRowPadding);
      laid.nick = QStaticText(index.data(kNickRole).toString());
      laid.nick.setTextFormat(Qt::PlainText);
      laid.nick.prepare(QTransform(), bold_);
      laid.text = QStaticText(index.data(Qt::DisplayRole).toString());
      laid.text.setTextFormat(Qt::PlainText);
      laid.text.setTextWidth(text_width);
      laid.text.prepare(QTransform(), font_);
      const int text_height = static_cast<int>(laid.nick.size().height() + laid.text.size().height());
      laid.height = std::max(head_, text_height) + 2 * kRowPadding;
    }
    return laid;
  }
  QFont font_, bold_;
  int head_;
  mutable std::vector<Laid> rows_;
  mutable int width_ = -1;
};

/// A head of one colour a user, with the end of the number on it.
inline QPixmap HeadPicture(uint32_t uin, int size) {
  QPixmap head(size, size);
  head.fill(QColor::fromHsv(static_cast<int>(uin * 37 % 360), 120, 220));
  QPainter p(&head);
  p.drawText(head.rect(), Qt::AlignCenter, QString::number(uin % 100));
  return head;
}

/// A row of the model (which owns it).
inline void AppendRow(QStandardItemModel& model, const QString& nick, const QString& text, const QPixmap& head) {
  auto* item = new QStandardItem(text);
  item->setData(nick, kNickRole);
  item->setData(head, Qt::DecorationRole);
  model.appendRow(item);
}

}  // namespace bench
