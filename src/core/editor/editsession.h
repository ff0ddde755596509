#pragma once

// The one owner of the editing state: the loaded file (its lines, its path and the stamp of the file on disk it
// was read from), whether it holds changes that are not saved yet, and the entry on screen with what the page showed
// of it. The page logic (vehicles.h, handling.h) does the showing and the writing back; the session decides when
// they run and what an action would drop. The window asks it, shows its questions and passes on the answers.

#include "editor/comparison.h"
#include "editor/editorstate.h"
#include "editor/entryvalues.h"
#include "editor/foldercheck.h"
#include "editor/history.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TControls;

// A file on disk as it stood at one moment: another program's write changes its size or its time.
struct TFileStamp
{
    bool Exists = false;
    qint64 Size = 0;
    qint64 Modified = 0;
    friend bool operator==(const TFileStamp &, const TFileStamp &) = default;
};
TFileStamp StampOf(const QString &path);

class TEditSession
{
public:
    // The state the page logic works on; only the page logic and tests reach inside it.
    TEditorState &State() { return m_state; }
    const TEditorState &State() const { return m_state; }

    // Creates Document, empty: at the editor window's first show.
    void Start();
    // The file Document holds (None before the first load), and its name ("vehicles.ide"), empty for None.
    TDataFile Loaded() const { return m_state.Loaded; }
    QString LoadedName() const;

    // Whether showing the page of this file (the General page for the vehicle file, the Mass and size page for the
    // handling file) reads it from disk in place of what Document holds. The General page reads its file anew at
    // every showing; the Mass and size page only when the handling file is not the one loaded.
    bool ShowingLoads(TDataFile page) const;
    // The show handler of that page. A file that loads becomes the loaded file, with no unsaved changes.
    void ShowPage(TDataFile page, TControls &ui);

    // The user chose an entry of a list (keys, the mouse wheel, typing, the open list): the entry on screen is
    // written back first when the user edited it. A refused write-back raises its error with the list back on the
    // entry being left and the controls as the user left them. An entry whose showing was cut short by a conversion
    // error is left without a write-back.
    void EntryChosen(TDataFile list, TControls &ui);
    // The list is about to open: the entry on screen is written back when the user edited it. An entry left alone
    // stays as the file has it: a rewrite in the page's form would be a change the user never made.
    void ListOpening(TDataFile list, TControls &ui);

    // The edit history of the loaded file. Every write-back of an edited entry is one step; typing not written
    // back yet becomes a step when Undo is asked for, so Undo always takes back the latest change.
    const TEditHistory &History() const { return m_history; }
    bool CanUndo(const TControls &ui) const;
    bool CanRedo(const TControls &ui) const;
    // What Undo and Redo would take (UTF-8: «411 tarpanx, 3 значения»); empty when nothing.
    std::string UndoLabel(const TControls &ui) const;
    std::string RedoLabel(const TControls &ui) const;
    // Takes back the latest change, or makes the next one again, and shows its entry in its list. Gives that list,
    // or None when there was nothing to do.
    TDataFile Undo(TControls &ui);
    TDataFile Redo(TControls &ui);

    // The entry on screen as the file on disk has it (as last loaded or saved), control by control; not Exists
    // when the file did not have the entry then.
    const TEntryValues &SavedValues() const { return m_savedValues; }
    // Reads the entry on screen's values again, as the file on disk has them and as the comparison folder does:
    // done at every showing of an entry.
    void ReadShownValues();
    // Whether the entry on screen has a line in Document that the file on disk did not have.
    bool ShownEntryNew() const { return m_shownNew; }
    // Whether the entry on screen has a line in Document at all (a listed vehicle ID may have none).
    bool ShownEntryHasLine() const { return !ShownLines().empty(); }
    // Whether an entry is on screen, of the loaded file, and what the page would show of it now.
    bool HasShownEntry() const;
    TDataFile ShownList() const { return m_shownList; }
    // «Вернуть как в файле»: the entry on screen gets back its lines as the file on disk has them, as one step
    // (typing not written back yet becomes a step of its own first).
    enum class TRevert { Done, Same, NotInFile, NoEntry };
    TRevert RevertShown(TControls &ui);

    // New entries and deletions, each one step (typing on screen not written back yet is a step of its own first),
    // the new or next entry shown after.
    // The vehicle on screen under a new ID, model name and TXD name, added at the end of the cars section.
    void AddVehicle(TControls &ui, int64_t id, const std::string &model, const std::string &txd);
    // A record as given, for an ID the file does not use, added at the end of the cars section.
    void AddVehicleRecord(TControls &ui, const std::string &line, int64_t id);
    // The handling entry on screen under a new name: its car line and its special lines, each added after the last
    // line of its kind.
    void AddHandlingCopy(TControls &ui, const std::string &name);
    // The lines of one new handling entry, each added after the last line of its kind.
    void AddHandlingLines(TControls &ui, const std::string &name, const std::vector<std::string> &lines);
    // What deleting the entry on screen takes away (a handling entry's special lines with it), and the errors the
    // game would meet without it that it does not meet now, as the Save guard tells them.
    struct TDeletion
    {
        std::vector<int> Lines;
        std::vector<TFinding> Errors;
    };
    TDeletion PlanDeletion() const;
    void Delete(TControls &ui, const TDeletion &deletion);
    // The lines of the entry on screen as the file in memory holds them: a record, or a car line and its special
    // lines.
    std::vector<std::string> ShownEntryLines() const;
    // The same for a command that copies them; throws where the entry has no line in the file.
    std::vector<std::string> LinesToCopy() const;
    // The entry on screen gets these values as if the user typed them: shown, to be written back as any edit.
    // Values of a special line the entry lacks are not shown; the count of those is given back.
    int PutOnScreen(TControls &ui, const TEntryValues &values);
    // Picks the entry of the loaded file's list with this key, as a pick of the user's (the entry on screen is
    // written back first); false when the list has none.
    bool ChooseByKey(TControls &ui, const std::string &key);
    // The IDs the cars section of the loaded vehicle file uses.
    std::vector<int64_t> UsedIds() const;

    // The comparison folder, while a comparison is on (null when none): what the entry on screen shows there, and
    // taking that as one step.
    void SetComparison(std::shared_ptr<const TComparison> comparison);
    const std::shared_ptr<const TComparison> &Comparison() const { return m_comparison; }
    const TEntryValues &ComparedValues() const { return m_comparedValues; }
    enum class TTake { Done, Same, Missing, NoEntry, NoFile };
    // The entry on screen gets the folder's lines for it: its own line, and each special line of a marker the
    // folder's entry has (one it lacks here is added with the others of its kind). kept counts the special lines
    // of this entry the folder's lacks, which stay.
    TTake TakeFromComparison(TControls &ui, int &kept);

    // Whether the loaded file has changes that Save has not written: an edit written back into Document, or an edit
    // on screen that differs from what the entry showed.
    bool HasUnsavedChanges(const TControls &ui) const;
    // Whether the file Save writes to changed on disk since it was loaded or last saved (another program wrote it);
    // not when it is gone.
    bool ChangedOnDisk() const;
    // Writes back the entry on screen of the loaded file when the user edited it, whatever page is active, then
    // saves Document to its own file: the changes are saved. A refused write-back or a failed save raises its error;
    // nothing is written then.
    void Save(TControls &ui);
    // The same, to another path. Unless that path is the loaded file itself, the loaded file still lacks the changes.
    void SaveAs(const QString &path, TControls &ui);
    // Save and Save as in two steps, for a question between them: the edited entry written back, then Document
    // saved to the path.
    void WriteBackForSave(TControls &ui);
    void SaveWrittenBack(const QString &path, TControls &ui);

    // The checks of the game folder. A check is made off the window's thread from CheckInput; CheckMade takes it
    // back. The current check is of Document as it stands (the check page, the findings of the entry on screen),
    // the saved one of Document as loaded or last saved (the Save guard).
    bool NeedsCheck() const;
    TFolderCheckInput CheckInput() const;
    void CheckMade(std::shared_ptr<const TFolderCheck> check);
    const std::shared_ptr<const TFolderCheck> &CurrentCheck() const { return m_current; }
    // Whether the current check is of Document as it stands now.
    bool CurrentCheckUpToDate() const;
    // The Save guard: the errors Document would bring to the file that the file as loaded or last saved did not
    // have. Empty while no check of the file as loaded is made yet (SavedCheckMissing); after a save, until the
    // saved file's check is made, the check before it serves, with the errors that save wrote taken as known.
    bool SavedCheckMissing() const;
    // Document's stamp, and the stamp it had when loaded or last saved to its file.
    uint64_t DocumentStamp() const;
    uint64_t SavedStamp() const { return m_savedStamp; }
    std::vector<TFinding> NewErrorsOnSave() const;
    // Whether a control on screen differs from what the entry showed (or had last written back).
    bool ScreenEdited(const TControls &ui) const;

private:
    // The entry on screen: its list's file, its place in the list, whether its showing ran to the end, and the
    // controls' values as shown (or as last written back).
    void RememberShown(TDataFile list, TControls &ui, bool whole);
    void ShowEntry(TDataFile list, TControls &ui);
    bool Mixed() const;
    // The one write-back: the entry on screen, selected in its list, into Document as one step. True when a step
    // was made.
    bool StoreShown(TControls &ui);
    // Typing not written back yet, as a step; an entry shown only in part is left as it is.
    void StorePending(TControls &ui);
    // Lines of Document changed by the history, or by a step made here: the lists follow, and the entry is shown.
    // With aRecord, an entry left without a record (a vehicle ID of 400-611 deleted) gives way to the nearest that
    // has one, so that a deletion is not followed by the error of an ID shown without a record; undo and redo show
    // the entry they changed, whatever it holds now.
    void ShowAfterChange(const TStepEntry &entry, const TLineJournal &applied, uint64_t before, TControls &ui,
                         bool aRecord = false);
    // A step made here (a revert, lines taken from the comparison folder), its lines in Document already: the entry
    // shown as they are now, and the step recorded, also when the showing stops at an error. what ends its label.
    void ShowAndRecord(TEditStep step, uint64_t before, const char *what, TControls &ui);
    // Where the lines of the entry on screen stand in Document: a vehicle's record, or a handling entry's car line
    // then its special lines as shown. Empty when the entry has no line.
    std::vector<int> ShownLines() const;
    void ReadSaved();
    // Lines inserted as one step, each where home says at its turn; then the entry with the key is shown.
    void InsertAsStep(TControls &ui, TStepEntry entry, const std::string &label, const std::vector<std::string> &lines,
                      const std::function<int(const TStringList &, const std::string &)> &home);
    // The write-back of the entry on screen, for Save and Save as: only an edited entry is written.
    void WriteBackShown(TControls &ui);
    void Saved(const QString &path, TControls &ui);
    void FileLoaded();

    TEditorState m_state;
    TEditHistory m_history;
    // The loaded file on disk when it was read or last saved.
    TFileStamp m_diskStamp;
    TDataFile m_shownList = TDataFile::None;
    int m_shownIndex = -1;
    bool m_shownWhole = false;
    // The entry's key (a vehicle's ID, a handling entry's name), its values as shown (or as last written back),
    // and as the file on disk has them.
    std::string m_shownKey;
    TEntryValues m_shownValues;
    TEntryValues m_savedValues;
    bool m_shownNew = false;
    std::shared_ptr<const TComparison> m_comparison;
    TEntryValues m_comparedValues;
    uint64_t m_shownChanges = 0;
    // The stamp of Document as loaded or last saved to its file, and the checks.
    uint64_t m_savedStamp = 0;
    std::shared_ptr<const TFolderCheck> m_saved;
    // The errors the file as last saved has beyond m_saved, when that is of an earlier save or load.
    std::vector<TFinding> m_accepted;
    // The guard's last answer against m_saved, before m_accepted is taken off, and the Document stamp it is of: Save
    // asks the guard and then notes what it wrote, for the same lines.
    mutable uint64_t m_guardStamp = 0;
    mutable std::weak_ptr<const TFolderCheck> m_guardCheck;
    mutable std::vector<TFinding> m_guardErrors;
    std::shared_ptr<const TFolderCheck> m_current;

    std::vector<TFinding> ErrorsAgainstSaved() const;
};
