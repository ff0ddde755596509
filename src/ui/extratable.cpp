#include "extratable.h"

#include "editor/extradata.h"
#include "text/codepage.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

QString ToText(std::string_view bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (unsigned char byte : bytes)
        text.append(QChar(Cp1251ToUnicode(byte)));
    return text;
}

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A cell the keyboard never lands on, drawn as ordinary text all the same.
QTableWidgetItem *Fixed(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::NoItemFlags);
    return item;
}

// A line the page cannot read by its values (a marker glued to the name) shows its heading and why alone.
size_t ValueRows(const TSpecialBlock &block)
{
    return !block.Editable && block.Values.empty() ? 0 : SpecialKindOf(block.Marker)->Values.size();
}

// Announces every change of an open edit, so that the window can mark unsaved work from the first keystroke.
class TValueDelegate : public QStyledItemDelegate
{
public:
    explicit TValueDelegate(TSpecialTable *table)
        : QStyledItemDelegate(table)
        , m_table(table)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            connect(line, &QLineEdit::textChanged, m_table, &TSpecialTable::valueEdited);
            emit m_table->editorOpened(line);
        }
        return editor;
    }

    // A cell's data changes while its edit is open when its mark comes or goes, at the first keystroke: the text the
    // user is typing stays.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && line->isModified())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    TSpecialTable *m_table;
};

} // namespace

TSpecialTable::TSpecialTable(QWidget *parent)
    : QTableWidget(parent)
{
    setColumnCount(3);
    setHorizontalHeaderLabels(
        {QString::fromUtf8("Параметр"), QString::fromUtf8("Поле"), QString::fromUtf8("Значение")});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Tab goes on to the next control, as everywhere in the window.
    setTabKeyNavigation(false);
    // A note wraps inside its row; the other texts fit their cells.
    setWordWrap(true);
    setTextElideMode(Qt::ElideRight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Captions, names and headings are not for the keyboard, yet must read as well as the values.
    QPalette colours = palette();
    colours.setColor(QPalette::Disabled, QPalette::Text, colours.color(QPalette::Active, QPalette::Text));
    setPalette(colours);
    // Nothing to edit until an entry is shown.
    setEnabled(false);
    setItemDelegate(new TValueDelegate(this));
    connect(this, &QTableWidget::itemChanged, this, &TSpecialTable::valueEdited);
    // Enter edits the value it stands on.
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (state() != EditingState)
            edit(index);
    });
}

void TSpecialTable::SetData(const TSpecialData &data)
{
    // An edit left open belongs to the entry shown before: it is dropped.
    if (state() == EditingState) {
        if (QWidget *editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    setCurrentIndex({});
    clearContents();
    clearSpans();
    m_rows.clear();
    m_valueRows.clear();

    int rowsNeeded = 0;
    m_nameWidth = 0;
    for (const TSpecialBlock &block : data.Blocks) {
        rowsNeeded += 1 + (block.Note.empty() ? 0 : 1) + int(ValueRows(block));
        for (const TSpecialValueDef &def : SpecialKindOf(block.Marker)->Values)
            m_nameWidth = std::max(m_nameWidth, fontMetrics().horizontalAdvance(Utf8(def.Column)) + 12);
    }
    setRowCount(rowsNeeded);
    m_tips.assign(size_t(rowsNeeded), QString());
    const int lineHeight = fontMetrics().height() + 4;

    int row = 0;
    for (const TSpecialBlock &block : data.Blocks) {
        const TSpecialKindDef &kind = *SpecialKindOf(block.Marker);
        auto *heading = Fixed(Utf8(kind.Heading) + QString::fromUtf8(": строка «") + QChar(block.Marker) + ' ' +
                              ToText(data.Key) + QString::fromUtf8("»"));
        QFont bold = font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setBackground(palette().color(QPalette::Button));
        setItem(row, 0, heading);
        setSpan(row, 0, 1, columnCount());
        setRowHeight(row, lineHeight);
        ++row;
        if (!block.Note.empty()) {
            const QString note = Utf8(block.Note);
            setItem(row, 0, Fixed(note));
            setSpan(row, 0, 1, columnCount());
            const QRect room(0, 0, RowWidth() - 8, 1000);
            const QRect used = fontMetrics().boundingRect(room, Qt::TextWordWrap, note);
            setRowHeight(row, used.height() + 4);
            item(row, 0)->setData(Qt::TextAlignmentRole, int(Qt::AlignLeft | Qt::AlignVCenter));
            item(row, 0)->setToolTip(note);
            ++row;
        }
        std::vector<int> rows;
        for (size_t v = 0; v < ValueRows(block); ++v) {
            const TSpecialValueDef &def = kind.Values[v];
            QString caption = Utf8(def.Caption);
            if (!def.Unit.empty())
                caption += ", " + Utf8(def.Unit);
            const QString tip = Utf8(SpecialValueTip(kind, v));
            auto *captionItem = Fixed(caption);
            captionItem->setToolTip(tip);
            setItem(row, 0, captionItem);
            auto *columnItem = Fixed(Utf8(def.Column));
            columnItem->setToolTip(tip);
            setItem(row, 1, columnItem);
            auto *value = new QTableWidgetItem(v < block.Values.size() ? ToText(block.Values[v]) : QString());
            value->setToolTip(tip);
            m_tips[size_t(row)] = tip;
            if (block.Editable) {
                value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            } else {
                value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                value->setForeground(palette().color(QPalette::Disabled, QPalette::WindowText));
            }
            setItem(row, kValueColumn, value);
            setRowHeight(row, lineHeight);
            rows.push_back(row);
            m_valueRows.push_back(row);
            ++row;
        }
        m_rows.push_back(std::move(rows));
    }
    // With nothing to show the page has nothing to edit either.
    setEnabled(!data.Blocks.empty());
    FitColumns();
    if (!m_valueRows.empty())
        setCurrentCell(m_valueRows.front(), kValueColumn);
    verticalScrollBar()->setValue(0);
}

void TSpecialTable::KeepOpenEdit()
{
    // An edit still open is what the user sees: keep it.
    if (state() == EditingState) {
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

QString TSpecialTable::Value(int block, int value)
{
    KeepOpenEdit();
    const QTableWidgetItem *cell = ValueItem(block, value);
    return cell ? cell->text() : QString();
}

void TSpecialTable::SetValue(int block, int value, const QString &text)
{
    KeepOpenEdit();
    if (block < 0 || size_t(block) >= m_rows.size() || value < 0 || size_t(value) >= m_rows[size_t(block)].size())
        return;
    // An itemChanged, as a kept edit gives: the value counts as the user's.
    if (QTableWidgetItem *cell = item(m_rows[size_t(block)][size_t(value)], kValueColumn))
        cell->setText(text);
}

QString TSpecialTable::ShownValue(int block, int value) const
{
    const QTableWidgetItem *cell = ValueItem(block, value);
    if (!cell)
        return {};
    if (state() == EditingState && currentItem() == cell) {
        if (auto *editor = qobject_cast<QLineEdit *>(indexWidget(currentIndex())))
            return editor->text();
    }
    return cell->text();
}

void TSpecialTable::SetMark(int block, int value, bool saved, bool compared, const QString &extra)
{
    if (block < 0 || size_t(block) >= m_rows.size() || value < 0 || size_t(value) >= m_rows[size_t(block)].size())
        return;
    const int row = m_rows[size_t(block)][size_t(value)];
    QTableWidgetItem *cell = item(row, kValueColumn);
    if (!cell)
        return;
    // Changing an item is an itemChanged for the table: no edit of the user's.
    const QSignalBlocker quiet(this);
    QFont font = this->font();
    font.setBold(saved);
    font.setUnderline(compared);
    if (cell->font() != font)
        cell->setFont(font);
    const QBrush tint = saved      ? QBrush(QColor(0xff, 0xe8, 0xc0))
                        : compared ? QBrush(QColor(0xd8, 0xe8, 0xff))
                                   : QBrush();
    if (cell->background() != tint)
        cell->setBackground(tint);
    const QString &tip = m_tips[size_t(row)];
    cell->setToolTip(extra.isEmpty() ? tip : tip + '\n' + extra);
    viewport()->update();
}

const QTableWidgetItem *TSpecialTable::ValueItem(int block, int value) const
{
    if (block < 0 || size_t(block) >= m_rows.size() || value < 0 || size_t(value) >= m_rows[size_t(block)].size())
        return nullptr;
    return item(m_rows[size_t(block)][size_t(value)], kValueColumn);
}

QModelIndex TSpecialTable::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    if (m_valueRows.empty())
        return {};
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const auto at = [this](int row) { return model()->index(row, kValueColumn); };
    const auto before = std::lower_bound(m_valueRows.begin(), m_valueRows.end(), current);
    const auto after = std::upper_bound(m_valueRows.begin(), m_valueRows.end(), current);
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(m_valueRows.front())) - 1);
    switch (action) {
    case MoveDown:
    case MoveNext:
        return at(after != m_valueRows.end() ? *after : m_valueRows.back());
    case MoveUp:
    case MovePrevious:
        if (current < 0)
            return at(m_valueRows.front());
        return at(before != m_valueRows.begin() ? *(before - 1) : m_valueRows.front());
    case MoveHome:
        return at(m_valueRows.front());
    case MoveEnd:
        return at(m_valueRows.back());
    case MovePageDown: {
        const auto from = std::lower_bound(m_valueRows.begin(), m_valueRows.end(), current);
        const auto offset = std::min<std::ptrdiff_t>(page, m_valueRows.end() - from - 1);
        return at(from != m_valueRows.end() ? *(from + std::max<std::ptrdiff_t>(offset, 0)) : m_valueRows.back());
    }
    case MovePageUp: {
        const auto from = std::lower_bound(m_valueRows.begin(), m_valueRows.end(), current);
        const auto offset = std::min<std::ptrdiff_t>(page, from - m_valueRows.begin());
        return at(*(from - offset));
    }
    case MoveLeft:
    case MoveRight:
        break;
    }
    return current >= 0 ? at(current) : at(m_valueRows.front());
}

void TSpecialTable::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    FitColumns();
}

int TSpecialTable::RowWidth() const
{
    // The viewport has its size only once the table has been shown; the table's own is there from the start.
    return width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
}

void TSpecialTable::FitColumns()
{
    // The value and the column's name keep their room; the caption takes the rest.
    const int width = RowWidth();
    const int name = std::max(m_nameWidth, fontMetrics().horizontalAdvance(horizontalHeaderItem(1)->text()) + 12);
    const int value = std::max(70, width / 5);
    setColumnWidth(1, name);
    setColumnWidth(kValueColumn, value);
    setColumnWidth(0, std::max(40, width - name - value));
}
