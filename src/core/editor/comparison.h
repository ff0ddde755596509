#pragma once

// Another game folder to compare the loaded file with: the backup, the unmodified game, another mod. Both its data
// files are read once, each with its entries found by key at once, so that showing an entry costs no search of a
// big file: a vehicle's record by its ID, a handling entry's car line and special lines by its name, each found as
// the pages find them.

#include "editor/editorstate.h"
#include "editor/entryvalues.h"
#include "editor/extradata.h"
#include "text/stringlist.h"

#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TEntryIndex
{
public:
    TEntryIndex() = default;
    // The lines must stay as they are while the index is used.
    TEntryIndex(const TStringList &lines, TDataFile file);

    // Where the entry's own line stands: the vehicle's record (the first line whose first field is the ID, else one
    // whose first field is the ID with blanks around it), the handling entry's car line (the first whose first
    // field is the name); -1 when none.
    int MainLine(std::string_view key) const;
    // The entry's lines as RenderEntry takes them: its own line, then a handling entry's special lines, the one of
    // each marker that the game keeps. Empty when the entry has no line.
    std::vector<std::string> Lines(const TStringList &lines, std::string_view key) const;

private:
    struct THash
    {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using TMap = std::unordered_map<std::string, int, THash, std::equal_to<>>;
    TDataFile m_file = TDataFile::None;
    TMap m_exact;
    TMap m_loose;
    // Made once with the index; looking up a name in it changes nothing.
    mutable TSpecialIndex m_specials;
};

// One data file of the comparison folder.
struct TComparedFile
{
    bool Read = false;
    // Why it could not be read (UTF-8), when it could not.
    std::string Problem;
    TStringList Lines;
    TEntryIndex Index;
};

class TComparison
{
public:
    // Reads both data files of a game folder, as CheckGameFolder takes it. A file that is missing or cannot be read
    // is noted with why.
    explicit TComparison(const QString &folder);
    TComparison(const TComparison &) = delete;
    TComparison &operator=(const TComparison &) = delete;

    const QString &Folder() const { return m_folder; }
    const TComparedFile &File(TDataFile file) const { return file == TDataFile::Vehicles ? m_vehicles : m_handling; }
    // The entry's lines in the folder's file, and what the pages would show of them; empty (not Exists) when the
    // folder has no such entry or no such file.
    std::vector<std::string> Lines(TDataFile file, std::string_view key) const;
    TEntryValues Values(TDataFile file, const std::string &key) const;
    // How many entries of the lines (a Document of that file) show other values than the folder's, or are not in
    // it at all: the vehicles with a record among those the vehicle list shows, every handling entry listed.
    int Differences(TDataFile file, const TStringList &lines) const;

private:
    QString m_folder;
    TComparedFile m_vehicles;
    TComparedFile m_handling;
};

// Where a special line goes that an entry gains: after the last line of its own kind (the same marker), or, with
// none, before the line ";the end" when there is one, else at the end.
int SpecialLineHome(const TStringList &lines, char marker);
