#pragma once

// The edit history of the loaded file: every change the user made to its lines in memory, as steps that can be
// taken back and made again. A step keeps only the lines it changed, before and after, never a copy of the file.
// The history also knows the state the file on disk has (as last loaded or saved): whether the lines stand there
// now, and what any line of them read there.

#include "editor/editorstate.h"
#include "text/stringlist.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The entry a step is about, by its list and its key: a vehicle's ID, a handling entry's name.
struct TStepEntry
{
    TDataFile List = TDataFile::None;
    std::string Key;
    // Its place in the list when the step was made: where the list stands after a step takes the entry away.
    int Index = -1;
};

struct TEditStep
{
    TStepEntry Entry;
    // What the step did, for the buttons' tooltips (UTF-8): «411 tarpanx, 3 значения».
    std::string Label;
    // In the order they were made.
    TLineJournal Changes;
    // The memory the step holds, for the history's own count.
    size_t Bytes() const;
};

class TEditHistory
{
public:
    // A file loaded anew: no steps, and the lines are those on disk.
    void Clear();

    // A step that has been made: it becomes the one Undo takes back, and the steps undone before it are gone.
    void Push(TEditStep step);

    bool CanUndo() const { return m_index > 0; }
    bool CanRedo() const { return m_index < m_steps.size(); }
    // The step Undo or Redo would take; only while it can.
    const TEditStep &UndoStep() const { return m_steps[m_index - 1]; }
    const TEditStep &RedoStep() const { return m_steps[m_index]; }
    // Takes the step back from the lines, or makes it again, and gives it. The lines are checked against what the
    // step expects before anything changes: a list that went its own way raises an error and stays as it was.
    const TEditStep &Undo(TStringList &lines);
    const TEditStep &Redo(TStringList &lines);

    // The lines as they stand now are those on disk (after a save).
    void SetClean();
    // Whether the lines stand as on disk, by the history: the steps made since were all taken back, or none made.
    bool IsClean() const { return m_index == m_cleanBase && m_toClean.empty(); }

    // What line index of the lines now read in the file on disk; no value when the line was not in it (a line
    // added since). Walks the steps between here and there: no copy of the file is kept.
    std::optional<std::string> CleanText(const TStringList &lines, int index) const;

    size_t Steps() const { return m_steps.size(); }
    size_t Index() const { return m_index; }
    size_t Bytes() const { return m_bytes; }

private:
    std::vector<TEditStep> m_steps;
    // The steps that stand in the lines now: m_steps[0, m_index).
    size_t m_index = 0;
    // The state on disk: m_toClean made after the first m_cleanBase steps. A step pushed after an undo drops the
    // steps undone, and when the saved state lay among them, the way to it is kept here.
    size_t m_cleanBase = 0;
    std::vector<TEditStep> m_toClean;
    size_t m_bytes = 0;
};
