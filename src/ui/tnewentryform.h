#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TNewEntryForm;
}

// The question of a new entry: a vehicle's ID, model name and TXD name, or a handling entry's name. OK asks the
// check given first; while it refuses, its message shows in an error box and the dialog stays, with what was typed.
class TNewEntryForm : public QDialog
{
    Q_OBJECT

public:
    enum class TKind { Vehicle, Handling };
    TNewEntryForm(TKind kind, QWidget *parent = nullptr);
    ~TNewEntryForm() override;

    // The texts typed, as the dialog holds them.
    QString Id() const;
    QString Model() const;
    QString Txd() const;
    QString Name() const;
    void SetIntro(const QString &text);
    void SetId(const QString &id);
    void SetModel(const QString &model);
    void SetTxd(const QString &txd);
    // Why OK may not close the dialog yet (empty: it may); thrown errors are shown as refusals too.
    void SetCheck(std::function<QString()> check);

    void accept() override;

private:
    std::unique_ptr<Ui::TNewEntryForm> m_ui;
    std::function<QString()> m_check;
};
