/*
 * Elides the label's text afresh at each paint, so the stored message stays whole while the label
 * follows the bar's width.
 */
#include "statustext.h"

#include <QPainter>
#include <QStyle>

TStatusText::TStatusText(QWidget *parent)
    : QLabel(parent)
{
    // Ignored keeps a long message's width out of the layout, so it cannot widen the bar.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize TStatusText::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void TStatusText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
    // The whole message where the bar shows only part of it.
    setToolTip(shown == text() ? QString() : text());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
