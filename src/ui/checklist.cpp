#include "checklist.h"

#include "editor/foldercheck.h"
#include "game/checkreport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>
#include <array>
#include <tuple>

namespace {

enum Column { kSeverity, kEntry, kLine, kText, kFile, kCode, kColumns };

QString U(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QString FileName(TCheckedFile file) { return file == TCheckedFile::Vehicles ? "vehicles.ide" : "handling.cfg"; }

QString Entry(const TCheckRow &row)
{
    if (row.Kind == TLineKind::Vehicle)
        return row.HasId ? QString::number(row.Id) + (row.Name.empty() ? QString() : " " + U(row.Name)) : U(row.Name);
    return U(row.Name);
}

QIcon SeverityIcon(TSeverity severity)
{
    switch (severity) {
    case TSeverity::Error:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    case TSeverity::Warning:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case TSeverity::Note:
        break;
    }
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

} // namespace

// The rows of a check, shown through an index: the rows whose severity is shown, in the order asked for.
class TCheckModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_order.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kColumns; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || size_t(index.row()) >= m_order.size())
            return {};
        const TCheckRow &row = m_check->Rows()[size_t(m_order[size_t(index.row())])];
        if (role == Qt::DecorationRole && index.column() == kSeverity)
            return SeverityIcon(row.Severity);
        if (role == Qt::ToolTipRole && index.column() == kSeverity)
            return SeverityWord(row.Severity);
        if (role == Qt::ToolTipRole && index.column() == kText)
            return U(row.Text);
        // The icon alone says the severity; the word is read out by screen readers.
        if (role == Qt::AccessibleTextRole && index.column() == kSeverity)
            return SeverityWord(row.Severity);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case kSeverity:
            return {};
        case kFile:
            return FileName(row.File);
        case kLine:
            return row.Line;
        case kEntry:
            return Entry(row);
        case kText:
            return U(row.Text);
        default:
            return U(row.Code);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const kHeadings[kColumns] = {"", "Запись", "Строка", "Что не так", "Файл", "Код"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
            return {};
        return QString::fromUtf8(kHeadings[section]);
    }

    void sort(int column, Qt::SortOrder order) override
    {
        m_sortColumn = column;
        m_sortOrder = order;
        beginResetModel();
        Arrange();
        endResetModel();
    }

    void SetCheck(std::shared_ptr<const TFolderCheck> check)
    {
        beginResetModel();
        m_check = std::move(check);
        Arrange();
        endResetModel();
    }

    const TFolderCheck *Check() const { return m_check.get(); }

    void SetShown(bool errors, bool warnings, bool notes)
    {
        m_shown = {errors, warnings, notes};
        beginResetModel();
        Arrange();
        endResetModel();
    }

    int CheckRow(int listRow) const
    {
        return listRow >= 0 && size_t(listRow) < m_order.size() ? m_order[size_t(listRow)] : -1;
    }

private:
    // Rows of the severities shown; by file and line unless a column's heading asked for another order.
    void Arrange()
    {
        m_order.clear();
        if (!m_check)
            return;
        const std::vector<TCheckRow> &rows = m_check->Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (m_shown[size_t(rows[i].Severity)])
                m_order.push_back(int(i));
        }
        // Compared as the bytes they are: a list of many thousands of rows sorts without making texts.
        const auto key = [&](int i) {
            const TCheckRow &row = rows[size_t(i)];
            const auto where = std::make_tuple(int(row.File), row.Line);
            switch (m_sortColumn) {
            case kSeverity:
                return std::make_tuple(int(row.Severity), int64_t(0), std::string_view(), where);
            case kEntry:
                return std::make_tuple(row.HasId ? 0 : 1, row.Id, std::string_view(row.Name), where);
            case kText:
                return std::make_tuple(0, int64_t(0), std::string_view(row.Text), where);
            case kCode:
                return std::make_tuple(0, int64_t(0), row.Code, where);
            default:
                return std::make_tuple(0, int64_t(0), std::string_view(), where);
            }
        };
        // The check gives its rows by file and line already.
        if (m_sortColumn != kFile && m_sortColumn != kLine && m_sortColumn >= 0)
            std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return key(a) < key(b); });
        if (m_sortOrder == Qt::DescendingOrder)
            std::reverse(m_order.begin(), m_order.end());
    }

    std::shared_ptr<const TFolderCheck> m_check;
    std::vector<int> m_order;
    std::array<bool, 3> m_shown{true, true, true};
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

TCheckList::TCheckList(QWidget *parent)
    : QTableView(parent)
    , m_model(new TCheckModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setSortingEnabled(true);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->hide();
    // Rows of one height keep a list of many thousands of findings cheap.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // An icon no taller than the row's text, so that a row is a line.
    const int icon = std::min(style()->pixelMetric(QStyle::PM_SmallIconSize), fontMetrics().height());
    setIconSize(QSize(icon, icon));
    setColumnWidth(kSeverity, icon + 10);
    setColumnWidth(kEntry, 84);
    setColumnWidth(kLine, 44);
    setColumnWidth(kFile, 76);
    setColumnWidth(kCode, 150);
    setTextElideMode(Qt::ElideRight);
    // The file and the code are in the finding's whole text under the list: the four columns before them fill the
    // width, and nothing is left to scroll to.
    setColumnHidden(kFile, true);
    setColumnHidden(kCode, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FitColumns();
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowActivated(m_model->CheckRow(index.row())); });
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this] { horizontalHeader()->setSortIndicatorShown(true); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { emit currentCheckRowChanged(CurrentCheckRow()); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { emit currentCheckRowChanged(CurrentCheckRow()); });
}

int TCheckList::CurrentCheckRow() const
{
    return currentIndex().isValid() ? m_model->CheckRow(currentIndex().row()) : -1;
}

void TCheckList::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    FitColumns();
}

void TCheckList::FitColumns()
{
    const int before = columnWidth(kSeverity) + columnWidth(kEntry) + columnWidth(kLine);
    setColumnWidth(kText, std::max(120, viewport()->width() - before));
}

TCheckList::~TCheckList() = default;

void TCheckList::SetCheck(std::shared_ptr<const TFolderCheck> check) { m_model->SetCheck(std::move(check)); }

const TFolderCheck *TCheckList::Check() const { return m_model->Check(); }

void TCheckList::SetShown(bool errors, bool warnings, bool notes) { m_model->SetShown(errors, warnings, notes); }

int TCheckList::CheckRow(int listRow) const { return m_model->CheckRow(listRow); }

int TCheckList::ListRowCount() const { return m_model->rowCount(); }

void TCheckList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit rowActivated(m_model->CheckRow(currentIndex().row()));
        return;
    }
    QTableView::keyPressEvent(event);
}
