#include "dropdownlist.h"

#include "text/codepage.h"

#include <QAbstractListModel>
#include <QListView>
#include <QProxyStyle>

// The items as the bytes the lists are made of, turned into text only for the rows that are shown or asked for:
// a list of many thousands of entries then costs what its bytes do.
class TItemModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_items.Count(); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_items.Count() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const std::string_view bytes = m_items[index.row()];
        QString text(qsizetype(bytes.size()), Qt::Uninitialized);
        QChar *out = text.data();
        for (unsigned char byte : bytes)
            *out++ = QChar(Cp1251ToUnicode(byte));
        return text;
    }

    void SetItems(TStringList items)
    {
        // A few changed rows are changed in place; a list that changed in many is replaced whole, which costs the
        // view less than a notice per row.
        constexpr int kFewRows = 64;
        int changed = 0;
        if (items.Count() == m_items.Count()) {
            for (int i = 0; i < items.Count() && changed <= kFewRows; ++i)
                changed += m_items[i] != items[i];
        }
        if (items.Count() != m_items.Count() || changed > kFewRows) {
            beginResetModel();
            m_items = std::move(items);
            endResetModel();
            return;
        }
        for (int i = 0; changed > 0 && i < items.Count(); ++i)
            Replace(i, items[i]);
    }

    void Splice(const TListSplice &splice)
    {
        const int kept = std::min(splice.Removed, int(splice.Inserted.size()));
        for (int k = 0; k < kept; ++k)
            Replace(splice.Index + k, splice.Inserted[size_t(k)]);
        const int at = splice.Index + kept;
        if (splice.Removed > kept) {
            beginRemoveRows({}, at, splice.Index + splice.Removed - 1);
            for (int k = kept; k < splice.Removed; ++k)
                m_items.Delete(at);
            endRemoveRows();
        }
        if (int(splice.Inserted.size()) > kept) {
            beginInsertRows({}, at, splice.Index + int(splice.Inserted.size()) - 1);
            for (size_t k = size_t(kept); k < splice.Inserted.size(); ++k)
                m_items.Insert(at + int(k) - kept, splice.Inserted[k]);
            endInsertRows();
        }
    }

private:
    void Replace(int row, std::string_view text)
    {
        if (m_items[row] == text)
            return;
        m_items.Replace(row, text);
        emit dataChanged(index(row), index(row));
    }

    TStringList m_items;
};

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
    , m_items(new TItemModel(this))
{
    // Plain bytes hold a long list in a fraction of the memory that the default item model takes.
    setModel(m_items);
    // A handling table can list many thousands of IDs. Rows of one height keep opening the list cheap, and so does
    // a list that drops below the box, as on Windows: a style's menu-like popup measures every row to place itself.
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(true);
    setStyle(new TDropBelowStyle(this));
    setMaxVisibleItems(8);
}

void TDropDownList::SetItems(TStringList items)
{
    m_items->SetItems(std::move(items));
    setCurrentIndex(-1);
}

void TDropDownList::Splice(const TListSplice &splice)
{
    m_items->Splice(splice);
    setCurrentIndex(-1);
}

void TDropDownList::showPopup()
{
    emit dropDownRequested();
    QComboBox::showPopup();
}
