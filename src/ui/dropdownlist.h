#pragma once

#include <QComboBox>

#include "text/records.h"

class TItemModel;

// A combo box that announces each opening of its list before the list opens, whether the mouse, F4 or Alt+Down
// opened it, so that a handler can rebuild the items first. The list then opens sized for the items it holds.
class TDropDownList : public QComboBox
{
    Q_OBJECT

public:
    explicit TDropDownList(QWidget *parent = nullptr);

    void showPopup() override;
    // Replace the items (windows-1251 bytes), leaving nothing selected. Items that stay as they were are not
    // touched.
    void SetItems(TStringList items);
    void Splice(const TListSplice &splice);

signals:
    void dropDownRequested();

private:
    TItemModel *m_items;
};
