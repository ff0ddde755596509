#pragma once

#include "editor/controls.h"
#include "editor/editorstate.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QFileDialog;
class QLabel;

namespace Ui {
class TVehEdForm;
}

// The editor window: seven pages, Save, Save as and Exit, and a status bar. It owns the editor state, gives the
// page logic its controls by name, and binds the window's events to the handlers; an error escaping a bound
// handler goes to the error box.
class TVehEdForm : public QWidget, public TControls
{
    Q_OBJECT

public:
    explicit TVehEdForm(QWidget *parent = nullptr);
    ~TVehEdForm() override;

    TEditorState &State() { return m_state; }

    // The handlers. The events run them through the error box; handlers run one another directly.
    void FormShow();
    void VehicleBoxChange();
    void SaveButtonClick();
    void VehicleBoxDropDown();
    void FreqBarChange();
    void TabSheet1Show();
    void TabSheet2Show();
    void HandlingBoxChange();
    void HandlingBoxDropDown();
    void SaveAsButtonClick();
    void ExitButtonClick();

    // The controls, by name. Texts travel as windows-1251 bytes.
    std::string Text(std::string_view name) const override;
    void SetText(std::string_view name, const std::string &text) override;
    bool Checked(std::string_view name) const override;
    void SetChecked(std::string_view name, bool checked) override;
    int ItemIndex(std::string_view name) const override;
    void SetItemIndex(std::string_view name, int index) override;
    void SetItems(std::string_view name, TStringList items) override;
    void SpliceItems(std::string_view name, const TListSplice &splice) override;
    int Position(std::string_view name) const override;
    void SetPosition(std::string_view name, int position) override;
    void SetStatusText(const QString &text) override;
    void SetSpecialData(const TSpecialData &data) override;
    std::string SpecialValue(int block, int value) const override;

    // Builds the pages and controls if they are not built yet.
    void EnsureBuilt() const;
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Build();
    void BindEvents();
    // Save's and Save as's write-back of the entry on the active page.
    void WriteBack();
    QWidget *Control(std::string_view name) const;
    template <typename T> T *ControlOf(std::string_view name) const;

    std::unique_ptr<Ui::TVehEdForm> m_ui;
    TEditorState m_state;
    QFileDialog *m_sd;
    QLabel *m_statusText;
    QHash<QString, QWidget *> m_controls;
};
