#pragma once

// The special data page: the second handling line that a bike ("!"), a flying vehicle ("$") or a boat ("%") has
// besides its car line. Such a line is its marker, the entry's name and a fixed number of float values, separated
// by blanks or tabs; the page shows those of the entry chosen in HandlingBox and writes them back with it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TControls;
class TStringList;
struct TEditorState;

// One value of a special line: the column's name in the file's header, its caption on the page (UTF-8), its unit
// (empty when it has none) and what the game does with it (a sentence, UTF-8).
struct TSpecialValueDef
{
    std::string_view Column;
    std::string_view Caption;
    std::string_view Unit;
    std::string_view Meaning;
};

// One kind of special line.
struct TSpecialKindDef
{
    char Marker;
    std::string_view Heading;
    std::span<const TSpecialValueDef> Values;
};

// The tooltip of a value's row (UTF-8): where the value stands, what the game does with it and its unit.
std::string SpecialValueTip(const TSpecialKindDef &kind, size_t value);

// The three kinds, in the order "!", "$", "%"; nullptr for a character that is no marker.
std::span<const TSpecialKindDef> SpecialKinds();
const TSpecialKindDef *SpecialKindOf(char marker);

// How a line reads as a special line.
struct TSpecialLine
{
    enum class Form {
        // Not a special line: its first character is no marker.
        None,
        // The marker, blanks or tabs, the name, then the values.
        Separate,
        // The marker glued to the name ("!BIKE"): the game does not read such a line by the name the page would.
        Glued,
    };
    Form Shape = Form::None;
    char Marker = 0;
    std::string Name;
    // Every blank-separated value after the name, as it stands.
    std::vector<std::string> Values;
};
TSpecialLine ReadSpecialLine(std::string_view line);

// The marker, the name and the values joined by one blank: the form car lines are rebuilt in.
std::string BuildSpecialLine(char marker, std::string_view name, const std::vector<std::string> &values);

// One special line of the shown entry, as the page shows it.
struct TSpecialBlock
{
    char Marker = 0;
    // Where the line stands in Document.
    int Line = -1;
    // The values as they stand, at most as many as the kind has.
    std::vector<std::string> Values;
    // Only a well-formed line with every value is edited; Note says why another one is not (UTF-8).
    bool Editable = false;
    std::string Note;
};

// What the page shows: the entry's key and its special lines in file order, one per marker (of several lines with
// the same marker and name, the last, which is the one the game keeps).
struct TSpecialData
{
    std::string Key;
    bool HasEntry = false;
    std::vector<TSpecialBlock> Blocks;
};

// The line over the page's table (UTF-8): which special lines the entry has, or that it has none.
std::string SpecialSummary(const TSpecialData &data);

// The special lines of a Document by name, made once per content of the Document.
struct TSpecialIndex
{
    uint64_t Stamp = 0;
    bool Made = false;
    std::unordered_map<std::string, std::vector<int>> ByName;
};

// The index follows a line of the Document inserted at index (inserted) or deleted from it (the line's text given),
// when it was made from the Document as it was just before; the stamp is then the Document's now.
void FollowSpecialIndex(TSpecialIndex &index, int line, std::string_view text, bool inserted);

// The special lines of the entry with this key (trimmed, compared byte for byte with the names).
TSpecialData FindSpecialData(const TStringList &doc, TSpecialIndex &index, std::string_view key);

// Shows the entry's special data on the page (the key is HandlingBox's text; hasEntry says whether one is
// selected) and remembers what it showed for the write-back.
void ShowSpecialData(TEditorState &state, TControls &ui, bool hasEntry);
// The rebuilt lines of the shown entry's editable blocks whose values the user changed, with the line each replaces;
// a block left as shown keeps its line as it stands. A value the line cannot carry (empty, or holding a blank or tab)
// raises an error naming it; nothing is changed.
struct TSpecialWrite
{
    int Line;
    std::string Text;
};
std::vector<TSpecialWrite> EncodeSpecialData(const TEditorState &state, const TControls &ui);
// Puts the rebuilt lines in place; every other line stays as it was.
void StoreSpecialData(TEditorState &state, const std::vector<TSpecialWrite> &writes);
