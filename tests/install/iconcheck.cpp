// Checks the installed icon files against the application icon's drawing: every PNG in the hicolor theme is the
// drawing at its folder's size, pixel for pixel, and the SVG, rendered by an SVG renderer, looks like the drawing.
// Usage: tarrowby_iconcheck HICOLOR_FOLDER APP_ID SVG_RENDERED_AT_64.png

#include "artwork.h"

#include <QDir>
#include <QImage>
#include <QTextStream>

#include <cstdlib>

namespace {

QTextStream g_out(stdout);

// The share of pixels whose colour differs by more than a little in any channel. Renderers antialias edges a
// little differently; a spoke turned by a few degrees or a square end drawn flat already moves over half a per cent
// of a 64-pixel icon.
double OffShare(const QImage &a, const QImage &b)
{
    int off = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
                std::abs(qBlue(p) - qBlue(q)) > 40)
                ++off;
        }
    }
    return double(off) / (a.width() * a.height());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        g_out << "usage: tarrowby_iconcheck HICOLOR_FOLDER APP_ID SVG_RENDERED_AT_64.png\n";
        return 2;
    }
    const QDir hicolor(QString::fromLocal8Bit(argv[1]));
    const QString fileName = QString::fromLocal8Bit(argv[2]) + QStringLiteral(".png");
    bool ok = true;
    int pngs = 0;
    for (const QString &folder : hicolor.entryList({QStringLiteral("*x*")}, QDir::Dirs)) {
        const int size = folder.section(QLatin1Char('x'), 0, 0).toInt();
        const QString path = hicolor.filePath(folder + QStringLiteral("/apps/") + fileName);
        const QImage png(path);
        ++pngs;
        if (png.isNull() || png.size() != QSize(size, size) || folder != QStringLiteral("%1x%1").arg(size)) {
            g_out << "FAIL " << path << ": not a " << folder << " PNG image\n";
            ok = false;
        } else if (png.convertToFormat(QImage::Format_RGB888) != AppIconImage(size)) {
            g_out << "FAIL " << path << ": not the application icon's drawing\n";
            ok = false;
        }
    }
    if (pngs == 0) {
        g_out << "FAIL no PNG icons under " << hicolor.path() << '\n';
        ok = false;
    }

    const QImage svg = QImage(QString::fromLocal8Bit(argv[3])).convertToFormat(QImage::Format_RGB888);
    if (svg.size() != QSize(64, 64)) {
        g_out << "FAIL the rendered SVG is not 64x64\n";
        ok = false;
    } else {
        const double off = OffShare(svg, AppIconImage(64));
        g_out << "SVG: " << off * 100 << "% of the pixels differ from the drawing\n";
        if (off > 0.005) {
            g_out << "FAIL the SVG icon does not match the application icon's drawing\n";
            ok = false;
        }
    }
    g_out << (ok ? "icons match the drawing\n" : "icons differ\n");
    return ok ? 0 : 1;
}
