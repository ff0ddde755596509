#pragma once

// The marks beside an entry's values: a value that differs from the file on disk gets an orange bar at its control's
// left edge and its text in bold; one that differs from the comparison folder a blue bar further left and its text
// underlined. The control's tooltip gains a line with the other value. The bars lie over the page and take no
// clicks.

#include <QHash>
#include <QPointer>
#include <QString>

class QWidget;

class TValueMarks
{
public:
    enum TKind { Saved = 1, Compared = 2 };

    // Marks one control (kinds: a combination of TKind; 0 takes its marks off). text carries the value's own font;
    // tip is the control's tooltip without the marks' lines, extra those lines.
    void Mark(QWidget *control, QWidget *text, int kinds, const QString &tip, const QString &extra);

    static QColor ColourOf(TKind kind);

private:
    struct TState
    {
        int Kinds = 0;
        QString Extra;
        QPointer<QWidget> Left;
        QPointer<QWidget> Right;
    };
    QHash<QWidget *, TState> m_states;
};
