#include "directoryedit.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>

#include <limits>

TDirectoryEdit::TDirectoryEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_browseAction(new QAction(this))
{
    setMaxLength(std::numeric_limits<int>::max());
    m_browseAction->setObjectName("BrowseAction");
    m_browseAction->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    addAction(m_browseAction, QLineEdit::TrailingPosition);
    connect(m_browseAction, &QAction::triggered, this, &TDirectoryEdit::Browse);
}

void TDirectoryEdit::Browse()
{
    QFileDialog dialog(this);
    dialog.setObjectName("FolderBrowser");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(StartFolder(text()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    setText(FolderText(dialog.selectedFiles().constFirst()));
}

QString TDirectoryEdit::StartFolder(const QString &text)
{
    const QFileInfo info(text);
    if (!text.isEmpty() && info.isDir())
        return info.absoluteFilePath();
    // The root of the drive the program runs on.
    QDir dir = QDir::current();
    while (dir.cdUp()) {
    }
    return dir.absolutePath();
}

QString TDirectoryEdit::FolderText(const QString &chosen)
{
    // cleanPath drops a trailing separator but keeps the one of a root ("/", "C:/").
    return QDir::toNativeSeparators(QDir::cleanPath(chosen));
}

void TDirectoryEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        Browse();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
