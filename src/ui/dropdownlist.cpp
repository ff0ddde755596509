#include "dropdownlist.h"

#include <QListView>
#include <QProxyStyle>
#include <QStringListModel>

namespace {

// The application's style, with combo box lists that drop below the box.
class TDropBelowStyle : public QProxyStyle
{
public:
    explicit TDropBelowStyle(QObject *owner) { setParent(owner); }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TDropDownList::TDropDownList(QWidget *parent)
    : QComboBox(parent)
    , m_texts(new QStringListModel(this))
{
    // Plain strings hold a long list in a fraction of the memory that the default item model takes.
    setModel(m_texts);
    // A handling table can list many thousands of IDs. Rows of one height keep opening the list cheap, and so does
    // a list that drops below the box, as on Windows: a style's menu-like popup measures every row to place itself.
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(true);
    setStyle(new TDropBelowStyle(this));
    setMaxVisibleItems(8);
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
