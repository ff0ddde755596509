#include "artwork.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRadialGradient>

namespace {

void DrawCar(QPainter &p, const QRectF &box, const QColor &paint)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const qreal x = box.left();
    const qreal y = box.top();
    QPainterPath body;
    body.moveTo(x, y + h * 0.72);
    body.lineTo(x + w * 0.04, y + h * 0.45);
    body.lineTo(x + w * 0.28, y + h * 0.40);
    body.lineTo(x + w * 0.40, y + h * 0.08);
    body.lineTo(x + w * 0.74, y + h * 0.08);
    body.lineTo(x + w * 0.86, y + h * 0.40);
    body.lineTo(x + w * 0.99, y + h * 0.48);
    body.lineTo(x + w, y + h * 0.72);
    body.closeSubpath();
    p.setPen(QPen(paint.darker(160), 1.5));
    p.setBrush(paint);
    p.drawPath(body);

    QPainterPath glass;
    glass.moveTo(x + w * 0.33, y + h * 0.40);
    glass.lineTo(x + w * 0.43, y + h * 0.15);
    glass.lineTo(x + w * 0.71, y + h * 0.15);
    glass.lineTo(x + w * 0.80, y + h * 0.40);
    glass.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xcf, 0xe6, 0xf2));
    p.drawPath(glass);
    p.setPen(QPen(paint.darker(160), 2));
    p.drawLine(QPointF(x + w * 0.57, y + h * 0.15), QPointF(x + w * 0.57, y + h * 0.40));

    const qreal r = h * 0.2;
    for (qreal cx : {x + w * 0.22, x + w * 0.80}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2b, 0x2b, 0x2b));
        p.drawEllipse(QPointF(cx, y + h * 0.74), r, r);
        p.setBrush(QColor(0xb8, 0xb8, 0xb8));
        p.drawEllipse(QPointF(cx, y + h * 0.74), r * 0.45, r * 0.45);
    }
}

} // namespace

QImage AboutBitmap(qreal devicePixelRatio)
{
    QImage image(QSize(377, 225) * devicePixelRatio, QImage::Format_RGB888);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // A dusk sky, light at the top, where the credit line stands over it.
    QLinearGradient sky(0, 0, 0, 140);
    sky.setColorAt(0, QColor(0xfd, 0xf8, 0xe8));
    sky.setColorAt(1, QColor(0xf6, 0xc0, 0x78));
    p.fillRect(QRectF(0, 0, 377, 225), sky);

    QRadialGradient sun(QPointF(292, 112), 46);
    sun.setColorAt(0, QColor(0xff, 0xe0, 0x8a));
    sun.setColorAt(0.7, QColor(0xf8, 0x9c, 0x48));
    sun.setColorAt(1, QColor(0xf6, 0xc0, 0x78, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(292, 112), 46, 46);

    QPainterPath far;
    far.moveTo(0, 132);
    far.cubicTo(70, 96, 130, 118, 190, 110);
    far.cubicTo(250, 102, 320, 126, 377, 112);
    far.lineTo(377, 150);
    far.lineTo(0, 150);
    far.closeSubpath();
    p.setBrush(QColor(0xa7, 0x9c, 0xb8));
    p.drawPath(far);

    QPainterPath near;
    near.moveTo(0, 146);
    near.cubicTo(90, 126, 170, 146, 240, 136);
    near.cubicTo(300, 128, 340, 140, 377, 134);
    near.lineTo(377, 160);
    near.lineTo(0, 160);
    near.closeSubpath();
    p.setBrush(QColor(0x8e, 0xa8, 0x8a));
    p.drawPath(near);

    // Light ground, so that the web address at the bottom stays readable.
    p.fillRect(QRectF(0, 152, 377, 73), QColor(0xee, 0xe4, 0xcc));

    const QPolygonF road({QPointF(214, 152), QPointF(236, 152), QPointF(377, 225), QPointF(150, 225)});
    p.setBrush(QColor(0xc8, 0xc2, 0xb6));
    p.drawPolygon(road);
    p.setPen(QPen(QColor(0xfb, 0xfb, 0xf4), 2, Qt::DashLine));
    p.drawLine(QPointF(225, 154), QPointF(262, 225));

    DrawCar(p, QRectF(262, 150, 100, 48), QColor(0xc0, 0x39, 0x2b));

    p.setPen(QPen(QColor(0x7a, 0x6a, 0x55), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 376, 224));
    return image;
}

QImage AppIconImage(int size)
{
    QImage image(size, size, QImage::Format_RGB888);
    image.fill(QColor(0xf3, 0x8b, 0x2c));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 32-unit grid; the other sizes scale the same strokes. The SVG icon in dist/linux repeats these
    // steps: keep the two in step.
    p.scale(size / 32.0, size / 32.0);
    // A wheel: tyre, rim and five spokes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x26, 0x26, 0x26));
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setBrush(QColor(0xd9, 0xd9, 0xd9));
    p.drawEllipse(QPointF(16, 16), 8, 8);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(16, 16);
        p.rotate(i * 72.0);
        p.drawLine(QPointF(0, 0), QPointF(0, -7.5));
        p.restore();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x26, 0x26, 0x26));
    p.drawEllipse(QPointF(16, 16), 2.5, 2.5);
    p.end();
    return image;
}

namespace {

// The icon drawn at the size asked for, in device pixels: sharp at any scale, and nothing drawn before a window
// system asks.
class TAppIconEngine : public QIconEngine
{
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return QPixmap::fromImage(AppIconImage(std::max(1, std::min(size.width(), size.height()))));
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // The sizes window systems and the Windows icon file use.
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    }
    QIconEngine *clone() const override { return new TAppIconEngine; }
};

} // namespace

QIcon AppIcon() { return QIcon(new TAppIconEngine); }
