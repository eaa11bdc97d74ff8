#pragma once
// The kind of picture that bytes hold, told by their first bytes.

#include <QByteArray>

namespace lw::skin {

/// The format that a picture's first bytes tell ("png", "jpeg", "gif", "bmp"), or null.
const char* FormatOf(const QByteArray& bytes);

}  // namespace lw::skin
