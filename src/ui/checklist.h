#pragma once

#include <QTableView>

#include <memory>

class TFolderCheck;
class TCheckModel;

// The check page's list of findings, the columns that matter first in front: severity (its icon; the word in its
// tooltip), the entry the line belongs to, the line and the finding's text; the file and the code are the model's
// too, shown with the whole text under the list. Rows are filtered by severity and sorted by a click on a column's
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
    // The check's row of the list's current row; -1 for none.
    int CurrentCheckRow() const;

signals:
    // The current row changed (by keys, a click, or the rows themselves changing); -1 when there is none.
    void currentCheckRowChanged(int checkRow);
    // The user asked for the entry of the check's row (an index into TFolderCheck::Rows).
    void rowActivated(int checkRow);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The text column takes the room the columns before it leave, so that the four read without scrolling.
    void FitColumns();
    TCheckModel *m_model;
};
