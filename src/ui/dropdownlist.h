#pragma once

#include <QComboBox>

class QStringListModel;

// A combo box that announces each opening of its list before the list opens, whether the mouse, F4 or Alt+Down
// opened it, so that a handler can rebuild the items first. The list then opens sized for the items it holds.
class TDropDownList : public QComboBox
{
    Q_OBJECT

public:
    explicit TDropDownList(QWidget *parent = nullptr);

    void showPopup() override;
    // Replaces all items by these texts, leaving nothing selected.
    void SetTexts(const QStringList &texts);

signals:
    void dropDownRequested();

private:
    QStringListModel *m_texts;
};
