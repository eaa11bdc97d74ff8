#pragma once
// Host paths to real ones, and the one-step replacement of files. Internal to the
// platform library.

#include <QString>
#include <functional>
#include <string>

#include "platform/com/types.h"

class QFileDevice;

namespace os::detail {

QString FromWide(LPCWSTR text);
std::u16string ToWide(const QString& text);

/// The real path behind a host path; a null string when it has no known root, the
/// root is not set or the path tries to leave it.
QString ResolvePath(LPCWSTR path);

/// Makes the folder that `real_path` lies in.
bool MakeParentFolder(const QString& real_path);

/// Writes a new `target` through `fill` (given the private copy) and puts it in
/// place in one step; on failure the target is untouched.
bool ReplaceFile(const QString& target, const std::function<bool(QFileDevice&)>& fill);

/// Puts `temp` (a finished file in the target's folder) in place of `target`.
bool CommitFile(QFileDevice& temp, const QString& target);

}  // namespace os::detail
