#pragma once

#include <QTableWidget>

class QLineEdit;

#include <vector>

struct TSpecialData;

// The special data page's table: under a heading row per special line, one row per value with its caption, the
// column's name in the file's header and the value, which edits in place. The keyboard moves only between values
// (arrows, Page Up, Page Down, Home, End); typing, F2, Enter or a double click edits one, Enter or leaving the cell
// keeps the edit and Esc drops it. Tab leaves the table.
class TSpecialTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit TSpecialTable(QWidget *parent = nullptr);

    // Values are windows-1251 bytes.
    void SetData(const TSpecialData &data);
    // The value's text as shown, an edit still open included (which it closes, keeping its text).
    QString Value(int block, int value);
    // The same, leaving an open edit open.
    QString ShownValue(int block, int value) const;
    // Sets one value as an edit kept would, an edit still open kept first.
    void SetValue(int block, int value, const QString &text);

    // Marks a value that differs from the file on disk (bold on a warm tint) or from the comparison folder
    // (underlined on a cool tint, where the first does not apply), its tooltip gaining the lines in extra.
    void SetMark(int block, int value, bool saved, bool compared, const QString &extra);

    static constexpr int kValueColumn = 2;

signals:
    // A value changed: at each keystroke of an open edit, and when an edit is kept or a value set.
    void valueEdited();
    // An edit of a value was opened: the window's keys of its history reach it as they reach every box.
    void editorOpened(QLineEdit *editor);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FitColumns();
    void KeepOpenEdit();
    const QTableWidgetItem *ValueItem(int block, int value) const;
    int RowWidth() const;
    // Each value's own tooltip, before any mark's lines, per row.
    std::vector<QString> m_tips;
    // The row of each value, per block; heading and note rows hold none.
    std::vector<std::vector<int>> m_rows;
    std::vector<int> m_valueRows;
    // Wide enough for the longest column name shown.
    int m_nameWidth = 0;
};
