#pragma once

// The values an entry shows on its pages, control by control, whether read from the controls or from lines of a
// file: what tells which values the user changed, and which differ from the file on disk or from another folder.
//
// A value is keyed by its control's name ("Edit12", "CheckBox34", "FreqBar") and given as the control shows it:
// a text in UTF-8, a check box as "1" or "0", the frequency bar as its position. A value of the special data page
// is keyed by its line's marker and its place in the line ("!0", "$3").

#include "editor/editorstate.h"

#include <map>
#include <span>
#include <string>
#include <string_view>

class TControls;

struct TEntryValues
{
    // False when there was no such entry to read (the file had no line for it).
    bool Exists = false;
    std::map<std::string, std::string, std::less<>> Values;

    const std::string *Find(std::string_view control) const;
    friend bool operator==(const TEntryValues &, const TEntryValues &) = default;
};

// What the page shows of an entry whose lines are these: a vehicle's record, or a handling entry's car line and
// its special lines. The key is the vehicle's ID or the entry's name (windows-1251 bytes). A value the page could
// not show (a frequency that is no integer stops the showing there) is left out, and so are the car line's values of
// special lines given without it.
TEntryValues RenderEntry(TDataFile list, const std::string &key, std::span<const std::string> lines);

// What the controls show now of the entry on screen of that list. State supplies the special lines shown.
TEntryValues ShownEntryValues(TDataFile list, const TEditorState &state, const TControls &ui);

// How many values differ between two readings of one entry: a value only one of them has counts too.
int ChangedValues(const TEntryValues &a, const TEntryValues &b);

// The key of a special value, and the marker and place it names (false for any other key).
std::string SpecialValueKey(char marker, int place);
bool ParseSpecialValueKey(std::string_view key, char &marker, int &place);
