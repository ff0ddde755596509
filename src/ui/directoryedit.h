#pragma once

#include <QLineEdit>

class QAction;

// An edit box for a folder with a browse button inside its right end. The button, or Alt+Down, opens a modal
// folder browser; a confirmed folder replaces the text. Enter emits returnPressed(), as in any line edit.
class TDirectoryEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TDirectoryEdit(QWidget *parent = nullptr);

    // Opens the folder browser at the folder the text names, or at the root of the current drive when the text
    // names no existing folder.
    void Browse();

    // The browser's start folder for a text, and the text for a chosen folder: native separators, no trailing
    // separator except on a root.
    static QString StartFolder(const QString &text);
    static QString FolderText(const QString &chosen);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *m_browseAction;
};
