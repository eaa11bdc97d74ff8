/*
 * Wraps QRegularExpression behind CMVRegex, adding two letter classes of its own. Compile rewrites
 * the pattern with Translate and builds two expressions from the result, one for finding and one
 * for matching a whole text. Search and MatchAt share Impl::Run and differ only in the match
 * option they pass; MatchWhole uses the second expression. A moved-from object has no Impl: its
 * queries return FALSE until Compile makes a new one.
 */
#include "platform/os/mv_regex.h"

#include <QRegularExpression>

namespace {

// Rewrites the letter classes "\c" and "\a" into the engine's syntax, also inside a
// class; every other escape is kept as written.
QString Translate(std::u16string_view pattern) {
  QString out;
  bool in_class = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char16_t c = pattern[i];
    if (c == u'\\' && i + 1 < pattern.size()) {
      // An escape is consumed as a pair, so an escaped backslash followed by "c" stays a literal
      // backslash and a "c", and an escaped bracket does not change in_class. A lone backslash at
      // the end is copied as it is.
      char16_t next = pattern[++i];
      if (next == u'c' || next == u'a') {
        QString ranges = next == u'c' ? QStringLiteral("a-zA-Z") : QStringLiteral("a-zA-Z0-9");
        // Inside a class only the ranges are added, as brackets would not nest: "[\c_]" becomes
        // "[a-zA-Z_]", while a bare "\c" becomes "[a-zA-Z]".
        out += in_class ? ranges : u'[' + ranges + u']';
      } else {
        out += QChar(c);
        out += QChar(next);
      }
      continue;
    }
    if (c == u'[' && !in_class) {
      in_class = true;
      out += QChar(c);
      // A "]" or "^]" right after the opening bracket is a member, not the end.
      if (i + 1 < pattern.size() && pattern[i + 1] == u'^') out += QChar(pattern[++i]);
      if (i + 1 < pattern.size() && pattern[i + 1] == u']') out += QChar(pattern[++i]);
      continue;
    }
    if (c == u']' && in_class) in_class = false;
    out += QChar(c);
  }
  return out;
}

// Wraps the text without copying it, so the result must not outlive the caller's buffer.
QString View(std::u16string_view text) {
  return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

struct CMVRegex::Impl {
  QRegularExpression re;
  QRegularExpression whole;
  bool compiled = false;

  // Leaves `match` untouched on failure. A match may be empty (begin == end), so a loop that goes
  // on from `end` must step forward itself.
  BOOL Run(std::u16string_view text, size_t from, QRegularExpression::MatchOptions options, Match* match) const {
    if (!compiled || !re.isValid() || from > text.size()) return FALSE;
    QString subject = View(text);
    QRegularExpressionMatch m =
        re.match(subject, static_cast<qsizetype>(from), QRegularExpression::NormalMatch, options);
    if (!m.hasMatch()) return FALSE;
    if (match) {
      match->begin = static_cast<size_t>(m.capturedStart());
      match->end = static_cast<size_t>(m.capturedEnd());
      match->groups.clear();
      for (int g = 1; g <= re.captureCount(); ++g) {
        Range r;
        // Qt reports -1 for a group that took no part. It still gets an entry, so group g is
        // always at index g - 1: "(a)|(b)" on "b" gives an unmatched groups[0] and groups[1] = {0,
        // 1, true}.
        if (m.capturedStart(g) >= 0)
          r = {static_cast<size_t>(m.capturedStart(g)), static_cast<size_t>(m.capturedEnd(g)), true};
        match->groups.push_back(r);
      }
    }
    return TRUE;
  }
};

CMVRegex::CMVRegex() : impl_(std::make_unique<Impl>()) {}
CMVRegex::CMVRegex(std::u16string_view pattern, bool ignore_case) : CMVRegex() { Compile(pattern, ignore_case); }
CMVRegex::~CMVRegex() = default;
CMVRegex::CMVRegex(CMVRegex&&) noexcept = default;
CMVRegex& CMVRegex::operator=(CMVRegex&&) noexcept = default;

BOOL CMVRegex::Compile(std::u16string_view pattern, bool ignore_case) {
  if (!impl_) impl_ = std::make_unique<Impl>();
  QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
  if (ignore_case) options |= QRegularExpression::CaseInsensitiveOption;
  QString translated = Translate(pattern);
  impl_->re = QRegularExpression(translated, options);
  // Checking that a plain match spans the text would not do: "a|ab" on "ab" finds just "a".
  // Anchoring both ends makes the engine go back and try "ab".
  impl_->whole = QRegularExpression(QRegularExpression::anchoredPattern(translated), options);
  impl_->compiled = true;
  return impl_->re.isValid() ? TRUE : FALSE;
}

BOOL CMVRegex::IsValid() const { return impl_ && impl_->compiled && impl_->re.isValid() ? TRUE : FALSE; }

BOOL CMVRegex::Search(std::u16string_view text, size_t from, Match* match) const {
  return impl_ ? impl_->Run(text, from, QRegularExpression::NoMatchOption, match) : FALSE;
}

BOOL CMVRegex::MatchAt(std::u16string_view text, size_t at, Match* match) const {
  return impl_ ? impl_->Run(text, at, QRegularExpression::AnchorAtOffsetMatchOption, match) : FALSE;
}

BOOL CMVRegex::MatchWhole(std::u16string_view text) const {
  if (!IsValid()) return FALSE;
  return impl_->whole.match(View(text)).hasMatch() ? TRUE : FALSE;
}
