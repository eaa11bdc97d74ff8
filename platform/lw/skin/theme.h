#pragma once
// The skin's palette, type scale and styles (styles/*.xml below the skin root).

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include "platform/lw/api/export.h"

namespace lw::skin {

/// A style with its base styles merged in: the attributes it gives an element. They are few to a style, and a
/// skin has many styles: a map holds them in a node each, where a hash table takes room for dozens at its first.
struct Style {
  QString name;
  QMap<QString, QString> attributes;

  QString Value(const QString& key, const QString& fallback = {}) const { return attributes.value(key, fallback); }
};

class LW_EXPORT Theme {
 public:
  /// The theme of the current skin root, loaded on first use.
  static const Theme& Get();
  /// Loads again, after the skin root changed.
  static void Reload();

  /// "@name" or a palette name, "#AARRGGBB" or "#RRGGBB"; the fallback when it names nothing.
  QColor Color(const QString& value, const QColor& fallback = QColor()) const;
  /// A font of the type scale by name ("body", "title" ...); the body font when unknown.
  QFont Font(const QString& name) const;
  bool HasFont(const QString& name) const { return fonts_.contains(name.toLower()); }
  /// The style of that name, case ignored; null when there is none.
  const Style* FindStyle(const QString& name) const;

  /// What was wrong with the files, one line a fault naming the file and line.
  const QStringList& Faults() const { return faults_; }

 private:
  void Load(const QString& root);
  void StyleToolTips() const;
  void LoadTheme(const QString& file);
  void LoadStyles(const QString& file, QHash<QString, std::pair<QString, QHash<QString, QString>>>* raw);
  void Resolve(const QHash<QString, std::pair<QString, QHash<QString, QString>>>& raw);

  QHash<QString, QColor> colors_;
  QHash<QString, QFont> fonts_;
  QFont body_;
  QHash<QString, Style> styles_;  // lower-case name -> style
  QStringList faults_;
};

}  // namespace lw::skin
