#pragma once

#include <QTableView>

#include <memory>

class TFolderCheck;
class TCheckModel;

// The check page's list of findings: severity (icon and word), file, line, the entry the line belongs to, the
// finding's text and its code, one row each. Rows are filtered by severity and sorted by a click on a column's
// heading (file and line at first, as the check gives them). Enter or a double click on a row asks for its entry.
class TCheckList : public QTableView
{
    Q_OBJECT

public:
    explicit TCheckList(QWidget *parent = nullptr);
    ~TCheckList() override;

    // Shows the findings of a check; a null check empties the list.
    void SetCheck(std::shared_ptr<const TFolderCheck> check);
    const TFolderCheck *Check() const;
    void SetShown(bool errors, bool warnings, bool notes);
    // The check's row shown at a place of the list; -1 for none.
    int CheckRow(int listRow) const;
    int ListRowCount() const;

signals:
    // The user asked for the entry of the check's row (an index into TFolderCheck::Rows).
    void rowActivated(int checkRow);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TCheckModel *m_model;
};
