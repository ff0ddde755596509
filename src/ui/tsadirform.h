#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class TVehEdForm;

namespace Ui {
class TSADirForm;
}

// The game-directory dialog, the program's first window: the user types or browses to the game folder and
// presses OK or Enter, which opens the editor window.
class TSADirForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSADirForm(QWidget *parent = nullptr);
    ~TSADirForm() override;

    // The editor window that OK shows.
    void SetEditor(TVehEdForm *editor);

    // Takes the directory as typed, shows the editor window and hides this dialog for the rest of the run.
    void OKButtonClick();

private:
    std::unique_ptr<Ui::TSADirForm> m_ui;
    QPointer<TVehEdForm> m_editor;
};
