#pragma once

#include <QLabel>

// The status bar's message: drawn shortened in its middle when the bar has less room than it needs (the folder's
// path is the long part), the whole of it in the tooltip, and text() always the whole message.
class TStatusText : public QLabel
{
    Q_OBJECT

public:
    explicit TStatusText(QWidget *parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
