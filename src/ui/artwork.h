#pragma once

// The program's own pictures, drawn when first asked for.

#include <QIcon>
#include <QImage>

// The About page's picture: 377x225, 24-bit colour, drawn at that many device pixels per pixel (a scaled screen's
// ratio) so that it stays sharp there.
QImage AboutBitmap(qreal devicePixelRatio = 1);
// The application icon, 24-bit colour: drawn afresh at whatever size a screen asks for, 32x32 at normal scale.
QIcon AppIcon();
// The application icon's drawing at size x size pixels; at 32 it is the icon's image itself. The installed icon
// theme files are made from it.
QImage AppIconImage(int size);
