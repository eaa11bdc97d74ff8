#pragma once
// Reading a picture as the kind of picture it is known to be.

#include <QByteArray>
#include <QImage>

class QIODevice;

namespace lw::skin {

/// The format that a picture's first bytes tell ("png", "jpeg", "gif", "bmp"), or null.
const char* FormatOf(const QByteArray& bytes);

/// The picture read as `format` and nothing else; null when it is not one. Given no
/// format, or one that no image plug-in claims, a reader would first load the library of
/// every image plug-in to ask whether it reads the picture.
QImage ReadAs(QIODevice* device, const char* format);

}  // namespace lw::skin
