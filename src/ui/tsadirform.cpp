#include "tsadirform.h"
#include "ui_tsadirform.h"

#include "directoryedit.h"
#include "editor/editorstate.h"
#include "errorbox.h"
#include "standinfont.h"
#include "text/errors.h"
#include "tvehedform.h"

#include <QFileInfo>

TSADirForm::TSADirForm(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TSADirForm>())
{
    m_ui->setupUi(this);
    UseStandInFont(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    move(294, 223);
    m_ui->Label1->adjustSize();
    m_ui->DirectoryEdit->setFocus();
    connect(m_ui->OKButton, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { OKButtonClick(); }); });
    // Enter in the folder box does what OK does, as in any dialog.
    connect(m_ui->DirectoryEdit, &QLineEdit::returnPressed, this,
            [this] { RunHandler(this, [this] { OKButtonClick(); }); });
}

TSADirForm::~TSADirForm() = default;

void TSADirForm::SetEditor(TVehEdForm *editor) { m_editor = editor; }

void TSADirForm::SetFolder(const QString &folder)
{
    m_ui->DirectoryEdit->setText(TDirectoryEdit::FolderText(QFileInfo(folder).absoluteFilePath()));
}

void TSADirForm::OKButtonClick()
{
    if (!m_editor)
        return;
    const QString typed = m_ui->DirectoryEdit->text();
    const TGameFolderCheck check = CheckGameFolder(typed);
    if (!check.Usable) {
        // The dialog stays, with the text to mend where the user typed it.
        m_ui->DirectoryEdit->setFocus();
        throw TarrowbyError(GameFolderMissing(typed).toStdString());
    }
    if (check.Folder != typed)
        m_ui->DirectoryEdit->setText(check.Folder);
    m_editor->State().GameDir = check.Folder;
    m_editor->show();
    hide();
}
