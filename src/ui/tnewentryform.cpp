/*
 * Runs a modal question whose visible fields follow the kind of entry. The caller fills the
 * fields, gives a check, runs the dialog and reads the texts back once it was accepted. Pressing
 * OK leads to accept(), which closes the dialog only when the check has nothing to refuse.
 */
#include "tnewentryform.h"
#include "ui_tnewentryform.h"

#include "errorbox.h"
#include "standinfont.h"
#include "text/errors.h"

#include <QPushButton>

TNewEntryForm::TNewEntryForm(TKind kind, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TNewEntryForm>())
{
    m_ui->setupUi(this);
    setObjectName("TNewEntryForm");
    UseStandInFontOnly(this);
    m_ui->Buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Добавить"));
    m_ui->Buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Отмена"));
    // accept() is virtual, so this connection runs the override below, with its check, and not the
    // plain closing.
    connect(m_ui->Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const bool vehicle = kind == TKind::Vehicle;
    // The labels and edits have different types; the casts give the braced list the one element
    // type it needs.
    for (QWidget *widget : {static_cast<QWidget *>(m_ui->IdLabel), static_cast<QWidget *>(m_ui->IdEdit),
                            static_cast<QWidget *>(m_ui->ModelLabel), static_cast<QWidget *>(m_ui->ModelEdit),
                            static_cast<QWidget *>(m_ui->TxdLabel), static_cast<QWidget *>(m_ui->TxdEdit)})
        widget->setVisible(vehicle);
    m_ui->NameLabel->setVisible(!vehicle);
    m_ui->NameEdit->setVisible(!vehicle);
    setWindowTitle(QString::fromUtf8(vehicle ? "Новая машина" : "Новая запись handling"));
    (vehicle ? m_ui->IdEdit : m_ui->NameEdit)->setFocus();
    setFixedWidth(300);
}

TNewEntryForm::~TNewEntryForm() = default;

QString TNewEntryForm::Id() const { return m_ui->IdEdit->text(); }
QString TNewEntryForm::Model() const { return m_ui->ModelEdit->text(); }
QString TNewEntryForm::Txd() const { return m_ui->TxdEdit->text(); }
QString TNewEntryForm::Name() const { return m_ui->NameEdit->text(); }
void TNewEntryForm::SetIntro(const QString &text) { m_ui->Intro->setText(text); }
void TNewEntryForm::SetId(const QString &id)
{
    m_ui->IdEdit->setText(id);
    m_ui->IdEdit->selectAll();
}
void TNewEntryForm::SetModel(const QString &model) { m_ui->ModelEdit->setText(model); }
void TNewEntryForm::SetTxd(const QString &txd) { m_ui->TxdEdit->setText(txd); }
void TNewEntryForm::SetCheck(std::function<QString()> check) { m_check = std::move(check); }

void TNewEntryForm::accept()
{
    QString refusal;
    try {
        // Without a check the refusal is empty and the dialog closes. A TarrowbyError counts as a
        // refusal too.
        refusal = m_check ? m_check() : QString();
    } catch (const TarrowbyError &error) {
        refusal = QString::fromUtf8(error.what());
    }
    if (!refusal.isEmpty()) {
        ShowErrorBox(this, refusal);
        return;
    }
    // The base class does the closing; calling accept() here would ask the check again without
    // end.
    QDialog::accept();
}
