#include "dropdownlist.h"

#include <QListView>
#include <QStringListModel>

TDropDownList::TDropDownList(QWidget *parent)
    : QComboBox(parent)
    , m_texts(new QStringListModel(this))
{
    // Plain strings hold a long list in a fraction of the memory that the default item model takes.
    setModel(m_texts);
    // A handling table can list many thousands of IDs: rows of one height keep opening the list cheap.
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(true);
}

void TDropDownList::SetTexts(const QStringList &texts)
{
    m_texts->setStringList(texts);
    setCurrentIndex(-1);
}

void TDropDownList::showPopup()
{
    emit dropDownRequested();
    QComboBox::showPopup();
}
