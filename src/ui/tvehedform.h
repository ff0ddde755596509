#pragma once

#include "editor/controls.h"
#include "editor/editsession.h"
#include "valuemarks.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QThread;
class QToolButton;
class QTimer;
class TFindDialog;
class TFolderChecker;
class TFolderCheck;

namespace Ui {
class TVehEdForm;
}

// The editor window: its pages, Save, Save as and Exit, and a status bar. It owns the edit session, gives the page
// logic its controls by name, binds the window's events to the handlers and asks the session's questions; an error
// escaping a bound handler goes to the error box. The title names the loaded file and marks unsaved changes.
class TVehEdForm : public QWidget, public TControls
{
    Q_OBJECT

public:
    explicit TVehEdForm(QWidget *parent = nullptr);
    ~TVehEdForm() override;

    TEditorState &State() { return m_session.State(); }
    TEditSession &Session() { return m_session; }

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
    // The check page: check again, and show a finding's entry on its page.
    void RecheckButtonClick();
    void CheckListActivated(int checkRow);
    // The edit history of the loaded file, and the entry on screen put back as the file on disk has it.
    void UndoButtonClick();
    void RedoButtonClick();
    void RevertEntry();
    // The comparison with another game folder: asked for, its values taken, ended.
    void CompareWithFolder();
    void TakeFromComparison();
    void EndComparison();
    // Whole entries: a new one made from the one on screen (a vehicle on the General page, a handling entry on its
    // pages), the entry on screen deleted, and a line copied or pasted as modders share them.
    void NewEntry();
    void NewVehicle();
    void NewHandlingEntry();
    void DeleteEntry();
    void CopyLine();
    void PasteLine();
    // Ctrl+F: an entry of either file found by a name. The follow controls: the vehicle's «Handling ID:» leads to
    // its handling entry, and a handling entry's vehicles («Используют:» in the status bar) each to its vehicle.
    void FindEntry();
    void FollowHandlingId();
    void FollowUser(int64_t id);

    // The controls, by name. Texts travel as windows-1251 bytes.
    std::string Text(std::string_view name) const override;
    void SetText(std::string_view name, const std::string &text) override;
    std::string ShownText(std::string_view name) const override;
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
    std::string ShownSpecialValue(int block, int value) const override;
    void SetSpecialValue(int block, int value, const std::string &text) override;
    uint64_t ChangeCount() const override { return m_changes; }

    // The marks beside the values of the entry on screen that differ from the file on disk or the comparison folder.
    void ShowMarks();
    // Runs a command as the window's events run their handlers: the error box for a failure, then the title, the
    // buttons, the marks and the checks brought up to date once.
    void RunCommand(const std::function<void()> &handler) { Run(handler); }
    // The follow controls of the entry on screen, from the current check's tables.
    void ShowFollowing();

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
    // Runs a bound handler through the error box, then shows in the title whether work is unsaved.
    void Run(const std::function<void()> &handler);
    void ShowUnsavedMark();
    // Before the loaded file's unsaved changes would be dropped: the question, and Save when the user asks for it.
    // False when the action must not go on (Cancel); a failed save raises its error.
    bool MayDropUnsaved();
    // A page's show handler that must not go on puts the page the user was on back.
    void ShowPageOrReturn(TDataFile page);
    // Save to the loaded file, after the question when another program changed it; false when the user keeps the
    // other program's file, or the file as it was rather than new errors.
    bool SaveLoadedFile();
    // The Save guard, between the write-back and the save: false when the user would rather not save the errors
    // the edits bring.
    bool MaySaveNewErrors();
    // After a handler: the file as loaded or saved is checked at once (the Save guard needs it); lines changed
    // since the last check are checked after a pause in the user's work.
    void ScheduleCheck();
    void RequestCheck();
    void CheckMade(std::shared_ptr<const TFolderCheck> check);
    void ShowCheck();
    void ShowEntryFindings();
    // The check page's finding on the list's current row, whole, under the list.
    void ShowCheckDetail(int checkRow);
    // The buttons and commands of the history, with the steps they would take.
    void ShowHistory();
    // After a step of the history: the entry's file is on screen on the page the user is on when that page shows
    // it, else on its first page; reaching that page reads nothing.
    void ReachEntryPage(TDataFile list);
    // Undo or Redo, then the page of the entry shown, also when showing it stops at an error (a vehicle ID left
    // without its record): the lines changed all the same.
    void StepHistory(TDataFile (TEditSession::*step)(TControls &));
    // An entry shown as the user reaches it: its file's first page switched to (unless a page of that file is on
    // screen), which may ask about unsaved changes and reads the file, then the entry picked in its list as a user's
    // pick is. Stayed: the page was not reached (the user kept the loaded file, or it failed to load).
    enum class TReach { Shown, Stayed, NotInList };
    TReach ReachEntry(TDataFile file, const std::string &key);
    // The same, saying so in the status bar when the list lacks the entry.
    void ReachNamed(TDataFile file, const std::string &key);
    void BindFollowing();
    void ShowUsersMenu();
    // The commands of an entry page, and of the lists, by the right mouse button or the menu key.
    void ShowEntryMenu(QWidget *over, const QPoint &at);
    // A comparison folder read (on a thread of its own when its files are big): it is on once its loaded file's
    // counterpart could be read.
    void ComparisonRead(std::shared_ptr<const TComparison> comparison);
    void ShowComparison();
    // A pasted entry added as a new one, after the questions a new entry asks.
    void AddPasted(const struct TPastedEntry &pasted);
    // Whether a new vehicle ID or handling name needs a limit adjuster, and if so whether the user goes on.
    bool MayNeedLimitAdjuster(const QString &what, bool needs);
    // Whether the line edit can take a key of the history itself (its own typing to undo or redo).
    static bool EditTakesHistoryKey(QObject *watched, QEvent *event);
    QWidget *Control(std::string_view name) const;
    template <typename T> T *ControlOf(std::string_view name) const;

    std::unique_ptr<Ui::TVehEdForm> m_ui;
    TEditSession m_session;
    TFolderChecker *m_checker = nullptr;
    QTimer *m_checkTimer = nullptr;
    // The Document stamp last asked to be checked.
    uint64_t m_checkAsked = 0;
    // Handlers running: the window's own changes to its controls are no user's edits.
    int m_running = 0;
    // The page that was active before the current one; a refused page switch returns to it, without its handler.
    int m_settledPage = 0;
    bool m_returning = false;
    QFileDialog *m_sd;
    QLabel *m_statusText;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_revertAction = nullptr;
    QAction *m_newAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;
    QAction *m_compareAction = nullptr;
    QAction *m_takeAction = nullptr;
    QAction *m_endCompareAction = nullptr;
    QAction *m_findAction = nullptr;
    TFindDialog *m_findDialog = nullptr;
    QLabel *m_handlingUsers = nullptr;
    QFileDialog *m_compareDialog = nullptr;
    QLabel *m_compareStatus = nullptr;
    QToolButton *m_checkCounts = nullptr;
    // The check, its row and whether the list had rows, that the finding under the list was last shown for.
    std::tuple<const TFolderCheck *, int, bool> m_detailShown{nullptr, -2, false};
    // What the history's buttons and the marks were last made for.
    std::tuple<uint64_t, uint64_t, size_t, size_t, int, bool, const TComparison *, int> m_historyShown{};
    std::tuple<uint64_t, uint64_t, size_t, bool, const TComparison *, int, bool, int, int> m_marksShown{};
    QThread *m_compareThread = nullptr;
    // The marks after an edit, once the keystrokes of one event are all in.
    QTimer *m_refreshTimer = nullptr;
    TValueMarks m_marks;
    // Each value control's own tooltip, before any mark's lines.
    std::unordered_map<QWidget *, QString> m_tips;
    // Looked up by the page logic's string_view names without making a string for each look-up.
    struct TNameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, QWidget *, TNameHash, std::equal_to<>> m_controls;
    // Counts every change of a field's value, by the user or by a handler: the session's cheap "nothing changed".
    uint64_t m_changes = 0;
};
