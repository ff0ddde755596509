/*
 * Shows by coloured bars, text style and tooltip which kinds of difference hold for a control.
 * Mark compares the request with the state kept for that control and returns if nothing differs.
 * Otherwise it creates a bar on first need, places or hides both bars, restyles the text and
 * stores the new state. A bar that is no longer wanted is hidden and used again later.
 */
#include "valuemarks.h"

#include <QColor>
#include <QWidget>

namespace {

constexpr int kBarWidth = 3;

QWidget *Bar(QWidget *control, const QColor &colour, const char *name)
{
    // A sibling of the control, so the control's geometry() fits the bar without conversion; the
    // shared parent deletes it.
    auto *bar = new QWidget(control->parentWidget());
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, colour);
    bar->setPalette(palette);
    bar->setObjectName(control->objectName() + QLatin1String(name));
    return bar;
}

void Place(QWidget *bar, QWidget *control, bool left, bool on)
{
    if (!bar)
        return;
    if (on) {
        const QRect at = control->geometry();
        // Both at the left edge, the comparison's outermost: a box's right edge is often another's left.
        const int x = at.left() - (left ? 1 : 2) * (kBarWidth + 1);
        // For a control at x 100, the left bar starts at 96 and the other at 92, leaving a 1-pixel
        // gap after each.
        bar->setGeometry(x, at.top(), kBarWidth, at.height());
        bar->raise();
    }
    bar->setVisible(on);
}

} // namespace

QColor TValueMarks::ColourOf(TKind kind) { return kind == Saved ? QColor(0xe0, 0x8a, 0x00) : QColor(0x1f, 0x6f, 0xd0); }

void TValueMarks::Mark(QWidget *control, QWidget *text, int kinds, const QString &tip, const QString &extra)
{
    TState &state = m_states[control];
    // A control not seen before starts with kinds 0, so a first call with nothing to show creates
    // no bar.
    if (state.Kinds == kinds && state.Extra == extra)
        return;
    if ((kinds & Saved) && !state.Left)
        state.Left = Bar(control, ColourOf(Saved), "SavedMark");
    if ((kinds & Compared) && !state.Right)
        state.Right = Bar(control, ColourOf(Compared), "ComparedMark");
    Place(state.Left, control, true, kinds & Saved);
    Place(state.Right, control, false, kinds & Compared);
    if (text) {
        QFont font = text->font();
        font.setBold(kinds & Saved);
        font.setUnderline(kinds & Compared);
        if (font != text->font())
            text->setFont(font);
    }
    control->setToolTip(extra.isEmpty() ? tip : tip.isEmpty() ? extra : tip + '\n' + extra);
    state.Kinds = kinds;
    state.Extra = extra;
}
