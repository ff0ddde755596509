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

    // Puts a folder given to the program into the box, as the folder browser would: absolute, native separators.
    // Nothing is opened: OK still checks it.
    void SetFolder(const QString &folder);

    // Takes the game folder (the folder holding data/vehicles.ide, as typed; the data folder itself stands for its
    // parent, which then replaces the text), shows the editor window and hides this dialog for the rest of the run.
    // A folder without that file is refused with a message, and the dialog stays.
    void OKButtonClick();

private:
    std::unique_ptr<Ui::TSADirForm> m_ui;
    QPointer<TVehEdForm> m_editor;
};
