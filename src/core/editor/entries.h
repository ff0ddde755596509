#pragma once

// Whole entries of the loaded file: where a new vehicle record or handling line goes, what names and IDs the game
// can read, and a line pasted from a read-me or a forum post, read as the game reads these files.

#include "editor/editorstate.h"
#include "game/gamereading.h"
#include "text/sectionids.h"
#include "text/stringlist.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The longest names the game reads whole: the vehicle record's model and TXD names (its buffers of 24 bytes, the
// closing zero included), and a handling name, which a vehicle names in its record's field of 16 bytes.
constexpr size_t kMaxModelName = kVehicleTextBuffers[0] - 1;
constexpr size_t kMaxTxdName = kVehicleTextBuffers[1] - 1;
constexpr size_t kMaxHandlingName = kVehicleTextBuffers[3] - 1;

// Every ID the cars section holds a record of, as the game reads the records (so "0612" is 612).
std::vector<int64_t> UsedVehicleIds(const TStringList &doc, const TSectionIds &ids);
// The ID a new vehicle is offered: the first of 400-611 without a record, else the first above the highest used.
int64_t ProposedVehicleId(const std::vector<int64_t> &used);
// The unmodified game has slots for 400-611 only: another ID needs a limit adjuster.
bool IdNeedsLimitAdjuster(int64_t id);
// Why a typed ID cannot be a new vehicle's (UTF-8), or nothing, with the ID read.
std::optional<std::string> VehicleIdRefusal(std::string_view typed, const std::vector<int64_t> &used, int64_t &id);
// Why a typed name cannot be a vehicle's model or TXD name (UTF-8): empty, a comma, a blank, too long.
std::optional<std::string> VehicleNameRefusal(std::string_view caption, std::string_view name, size_t limit);
// Why a name cannot be a new handling entry's (UTF-8): empty, a blank or a character the file's lines cannot hold,
// too long, or a name the file has already.
std::optional<std::string> HandlingNameRefusal(const TStringList &doc, std::string_view name);
// The unmodified game knows its 210 names only: another needs a limit adjuster.
bool HandlingNameNeedsLimitAdjuster(std::string_view name);

// Where a new record goes: before the end line of the cars section, or after its last line when it has none; -1
// when the file has no cars section.
int NewRecordHome(const TSectionIds &ids, const TStringList &doc);
// Where a new handling line of a kind goes: after the last line of its kind before the line that ends the game's
// reading (";the end"), else before that line, else at the end.
int NewHandlingLineHome(const TStringList &doc, THandlingKind kind);
// The line under another name: a car line's first field, or a special line's name after its marker, replaced; the
// rest of the line stays as it is.
std::string RenamedHandlingLine(std::string_view line, std::string_view name);

// Text from the clipboard, read as the game reads the loaded file's lines.
struct TPastedEntry
{
    // Refused: why, in the checker's words where the game would misread the line (UTF-8); nothing else is set.
    std::string Refusal;
    // The entry the lines are of: a vehicle's ID, a handling entry's name (windows-1251 bytes).
    std::string Key;
    // The lines in the form the pages write them: a record's 15 fields joined by commas; a car line's 36 fields
    // and a special line's marker, name and values joined by single blanks. The car line first, when there is one.
    std::vector<std::string> Lines;
    bool HasCarLine = false;
};
// Lines of a vehicle record, or of one handling entry (its car line and its special lines, in any order), with the
// blanks, tabs, trailing comments and line breaks they come with; Cyrillic text is taken in the file's code page,
// windows-1251. Anything else is refused as a whole.
TPastedEntry ReadPastedEntry(TDataFile file, std::u16string_view text);
