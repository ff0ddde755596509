#pragma once

#include "editor/search.h"

#include <QDialog>

#include <memory>
#include <vector>

class TFolderCheck;

namespace Ui {
class TFindDialog;
}

// Finds an entry of either file by its ID, model name, game name or handling ID, as the user types, in both files
// as the check read them. The arrow keys move through the results; Enter or a double click asks for the entry and
// closes the dialog.
class TFindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFindDialog(QWidget *parent = nullptr);
    ~TFindDialog() override;

    // The results the list shows at once.
    static constexpr size_t kMaxResults = 10;

    // The files to look in: a check's (its index is made unless it is the one in use already); upToDate tells
    // whether it is of the lines in memory as they stand. The results of the typed text follow.
    void SetCheck(const std::shared_ptr<const TFolderCheck> &check, bool upToDate);
    // Shows the dialog with its text selected, for the next search to replace.
    void Start();
    const std::vector<TFoundEntry> &Results() const { return m_results; }

signals:
    void entryChosen(const TFoundEntry &entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Search();
    void ShowStatus(bool more);
    void Choose(int row);

    std::unique_ptr<Ui::TFindDialog> m_ui;
    // A big folder's index is some megabytes: it is let go when the dialog closes.
    std::unique_ptr<TEntrySearch> m_search;
    std::weak_ptr<const TFolderCheck> m_searched;
    bool m_upToDate = true;
    std::vector<TFoundEntry> m_results;
};
