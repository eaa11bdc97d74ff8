/*
 * Finds the boundary in a Content-Type value, then walks the body from one delimiter to the next
 * and reads each stretch between them as a part's head and data. One malformed part or delimiter
 * rejects the whole form, so a caller never gets a partial list. The parts own copies of their
 * bytes and do not depend on the body afterwards.
 */
#include "server/transport/multipart.h"
#include "server/transport/byte_reader.h"

#include <QList>

namespace server {

namespace {

constexpr QByteArrayView kCrLf = "\r\n";
constexpr QByteArrayView kHeadEnd = "\r\n\r\n";

// The bytes of `name="..."` (or unquoted) among the parameters of a header value.
std::optional<QByteArray> Parameter(const QByteArray& value, const QByteArray& name) {
  for (const QByteArray& raw : value.split(';')) {
    const QByteArray item = raw.trimmed();
    const qsizetype eq = item.indexOf('=');
    if (eq < 0 || item.left(eq).trimmed().toLower() != name) continue;
    QByteArray text = item.mid(eq + 1).trimmed();
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"')) text = text.mid(1, text.size() - 2);
    return text;
  }
  return std::nullopt;
}

std::optional<FormPart> ReadPart(QByteArrayView raw) {
  // The first blank line ends the head; later ones belong to the data.
  const qsizetype head_end = raw.indexOf(kHeadEnd);
  if (head_end < 0) return std::nullopt;
  FormPart part;
  bool disposition = false;
  // Splitting at the line feed leaves a carriage return on the lines, which the trimming below
  // removes.
  for (const QByteArray& line : raw.first(head_end).toByteArray().split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray field = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (field == "content-disposition") {
      if (!value.toLower().startsWith("form-data")) return std::nullopt;
      const auto name = Parameter(value, "name");
      if (!name) return std::nullopt;
      part.name = QString::fromUtf8(*name);
      if (const auto file_name = Parameter(value, "filename")) {
        QString text;
        // A name that is not UTF-8 does not fail the form: it is kept with replacement characters
        // and flagged.
        part.file_name_unreadable = !DecodeUtf8(*file_name, text);
        part.file_name = part.file_name_unreadable ? QString::fromUtf8(*file_name) : text;
      }
      disposition = true;
    } else if (field == "content-type") {
      part.content_type = value;
    }
  }
  if (!disposition) return std::nullopt;
  part.data = raw.sliced(head_end + kHeadEnd.size()).toByteArray();
  return part;
}

}  // namespace

QByteArray FormBoundary(const QByteArray& content_type) {
  if (!content_type.trimmed().toLower().startsWith("multipart/form-data")) return {};
  return Parameter(content_type, "boundary").value_or(QByteArray());
}

std::optional<std::vector<FormPart>> SplitForm(const QByteArray& body, const QByteArray& boundary) {
  if (boundary.isEmpty()) return std::nullopt;
  const QByteArray delimiter = "--" + boundary;
  // The line break before a delimiter belongs to the delimiter, so it is not counted as data. With
  // boundary X, the data of "abc\r\n--X" is "abc".
  const QByteArray separator = kCrLf.toByteArray() + delimiter;
  if (!body.startsWith(delimiter)) return std::nullopt;
  std::vector<FormPart> parts;
  qsizetype at = delimiter.size();
  for (;;) {
    if (body.mid(at, 2) == "--") return parts;  // the closing delimiter
    if (body.mid(at, 2) != kCrLf) return std::nullopt;
    at += 2;
    const qsizetype next = body.indexOf(separator, at);
    if (next < 0) return std::nullopt;
    auto part = ReadPart(QByteArrayView(body).sliced(at, next - at));
    if (!part) return std::nullopt;
    parts.push_back(std::move(*part));
    // Lands just past the delimiter, where the loop expects either "--" for the end or a line
    // break for another part. Bytes after the closing "--" are ignored.
    at = next + separator.size();
  }
}

}  // namespace server
