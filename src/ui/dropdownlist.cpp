#include "dropdownlist.h"

#include <QListView>

TDropDownList::TDropDownList(QWidget *parent)
    : QComboBox(parent)
{
    // A handling table can list many thousands of IDs: rows of one height keep opening the list cheap.
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(true);
}

void TDropDownList::showPopup()
{
    emit dropDownRequested();
    QComboBox::showPopup();
}
