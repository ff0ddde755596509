#include "finddialog.h"
#include "ui_finddialog.h"

#include "editor/foldercheck.h"
#include "standinfont.h"
#include "text/codepage.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <optional>

namespace {

QString ToText(const std::string &bytes) { return QString::fromStdString(Cp1251ToUtf8(bytes)); }

// The captions of the pages, where the user sees these names.
const char *CaptionOf(TFoundBy by)
{
    switch (by) {
    case TFoundBy::Id:
        return "ID";
    case TFoundBy::Model:
        return "Имя модели";
    case TFoundBy::GameName:
        return "Игровое имя";
    case TFoundBy::HandlingName:
    case TFoundBy::HandlingId:
        break;
    }
    return "Handling ID";
}

} // namespace

TFindDialog::TFindDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFindDialog>())
{
    setObjectName("FindDialog");
    m_ui->setupUi(this);
    UseStandInFont(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::WindowModal);
    QHeaderView *header = m_ui->FindResults->header();
    header->setSectionsMovable(false);
    header->setStretchLastSection(true);
    m_ui->FindResults->setColumnWidth(0, 130);
    m_ui->FindResults->setColumnWidth(1, 76);
    m_ui->FindEdit->installEventFilter(this);
    connect(m_ui->FindEdit, &QLineEdit::textChanged, this, [this] { Search(); });
    connect(m_ui->FindResults, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { Choose(m_ui->FindResults->indexOfTopLevelItem(item)); });
}

TFindDialog::~TFindDialog() = default;

void TFindDialog::SetCheck(const std::shared_ptr<const TFolderCheck> &check, bool upToDate)
{
    const bool same = m_search && m_searched.lock() == check;
    if (same && m_upToDate == upToDate)
        return;
    m_upToDate = upToDate;
    if (!check) {
        m_search.reset();
        m_searched.reset();
    } else if (!same) {
        m_search = std::make_unique<TEntrySearch>(check->Context());
        m_searched = check;
    }
    Search();
}

void TFindDialog::Start()
{
    m_ui->FindEdit->selectAll();
    m_ui->FindEdit->setFocus();
    open();
    // Typing goes on at once where Ctrl+F was pressed.
    activateWindow();
}

void TFindDialog::Search()
{
    m_results.clear();
    bool more = false;
    const std::optional<std::string> typed = Utf8ToCp1251(m_ui->FindEdit->text().toStdString());
    if (m_search && typed)
        m_results = m_search->Find(*typed, kMaxResults, more);
    QTreeWidget *list = m_ui->FindResults;
    list->clear();
    QList<QTreeWidgetItem *> items;
    for (const TFoundEntry &found : m_results) {
        const bool vehicle = found.File == TDataFile::Vehicles;
        const QString file = vehicle ? QStringLiteral("vehicles.ide") : QStringLiteral("handling.cfg");
        auto *item =
            new QTreeWidgetItem({ToText(vehicle && !found.Model.empty() ? found.Key + " " + found.Model : found.Key),
                                 file, QString::fromUtf8(CaptionOf(found.By)) + ": " + ToText(found.Matched)});
        const QString tip = QString::fromUtf8("%1, строка %2").arg(file).arg(found.Line);
        for (int column = 0; column < item->columnCount(); ++column)
            item->setToolTip(column, tip);
        items << item;
    }
    list->addTopLevelItems(items);
    if (!items.isEmpty())
        list->setCurrentItem(items.front());
    ShowStatus(more);
}

void TFindDialog::ShowStatus(bool more)
{
    QString status;
    if (!m_ui->FindEdit->text().trimmed().isEmpty()) {
        if (m_results.empty())
            status = QString::fromUtf8("Ничего не найдено");
        else if (more)
            status = QString::fromUtf8("Показаны первые %1: уточните, что искать").arg(kMaxResults);
    }
    if (!m_upToDate)
        status += (status.isEmpty() ? "" : ". ") + QString::fromUtf8("Файл в памяти проверяется после правок…");
    m_ui->FindStatus->setText(status);
}

bool TFindDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_ui->FindEdit || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    QTreeWidget *list = m_ui->FindResults;
    const int key = static_cast<QKeyEvent *>(event)->key();
    const int rows = list->topLevelItemCount();
    const int current = list->indexOfTopLevelItem(list->currentItem());
    int to = -1;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Choose(current);
        return true;
    case Qt::Key_Down:
        to = std::min(current + 1, rows - 1);
        break;
    case Qt::Key_Up:
        to = std::max(current - 1, 0);
        break;
    case Qt::Key_PageDown:
        to = rows - 1;
        break;
    case Qt::Key_PageUp:
        to = 0;
        break;
    default:
        return QDialog::eventFilter(watched, event);
    }
    // The cursor stays in the text: the keys that move through the results are the only ones it does not need.
    if (to >= 0 && to < rows)
        list->setCurrentItem(list->topLevelItem(to));
    return true;
}

void TFindDialog::Choose(int row)
{
    if (row < 0 || size_t(row) >= m_results.size())
        return;
    const TFoundEntry entry = m_results[size_t(row)];
    accept();
    emit entryChosen(entry);
}

void TFindDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_search.reset();
    m_searched.reset();
    m_results.clear();
    m_ui->FindResults->clear();
}
