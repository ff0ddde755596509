#pragma once

// The program's own pictures, drawn when first asked for.

#include <QIcon>
#include <QImage>

// The About page's picture: 377x225, 24-bit colour.
QImage AboutBitmap();
// The application icon: one 32x32 image, 24-bit colour.
QIcon AppIcon();
// The application icon's drawing at size x size pixels; at 32 it is the icon's image itself. The installed icon
// theme files are made from it.
QImage AppIconImage(int size);
