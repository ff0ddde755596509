#include "tsadirform.h"
#include "ui_tsadirform.h"

#include "errorbox.h"
#include "standinfont.h"
#include "tvehedform.h"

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

void TSADirForm::OKButtonClick()
{
    if (!m_editor)
        return;
    m_editor->State().GameDir = m_ui->DirectoryEdit->text();
    m_editor->show();
    hide();
}
