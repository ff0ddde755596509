#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// A Windows icon file (.ico) holding the images given, each at most 256x256 pixels: 32-bit bitmaps with their
// transparency mask, except the 256-pixel image, which is stored as PNG as Windows expects at that size.
QByteArray IcoFile(const QList<QImage> &images);
