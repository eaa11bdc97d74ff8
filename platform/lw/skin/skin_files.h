#pragma once
// Where the skin lives and how a reference names one of its files.
//
// A reference is "sysres:" or a plug-in name + "res:" / "xtml:", then a path below
// the skin's root. Separators may be either slash, a leading one is optional and
// case is ignored.

#include <QString>
#include <QtGlobal>

#include "platform/lw/api/export.h"

namespace lw::skin {

/// The skin's root folder: the one set last, else "skin" beside the program.
LW_EXPORT QString Root();
/// For tests and hosts that keep the skin elsewhere. Drops every cached look-up.
LW_EXPORT void SetRoot(const QString& folder);

/// The path part of a reference: what follows "res:", "xtml:" or "sysres:", or the
/// whole text when it has no such prefix.
LW_EXPORT QString PathOfReference(const QString& reference);

/// The file that `path` (below the root) names, case ignored; empty when there is none.
LW_EXPORT QString Resolve(const QString& path);

/// The file to load for an image at the given device pixel ratio: the "@2x" one
/// when the ratio asks for it and it exists, else the plain one. Empty when neither exists.
LW_EXPORT QString ResolveImage(const QString& path, qreal device_pixel_ratio, int* scale_out);

/// Logs that the skin lacks what `what` names (a layout, an image), once for each text until the root is set
/// again, under the log's tag for missing resources.
void LogMissing(int level, const QString& what);

/// What tells that a file was written again: its modification time (in nanoseconds)
/// and its size. Both are -1 when the file cannot be looked at.
struct FileStamp {
  qint64 modified_ns = -1;
  qint64 size = -1;
  bool operator==(const FileStamp&) const = default;
};

/// The file's stamp, read in one call and without turning the time into local time.
FileStamp StampOf(const QString& file);

}  // namespace lw::skin
