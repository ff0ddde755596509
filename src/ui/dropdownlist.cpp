#include "dropdownlist.h"

TDropDownList::TDropDownList(QWidget *parent)
    : QComboBox(parent)
{
}

void TDropDownList::showPopup()
{
    emit dropDownRequested();
    QComboBox::showPopup();
}
