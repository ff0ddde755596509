#pragma once

// Another game folder to compare the loaded file with: the backup, the unmodified game, another mod. Both its data
// files are read once, each with its entries found by key at the first look-up, so that showing an entry costs no
// search of a big file: a vehicle's record by its ID, a handling entry's car line and special lines by its name,
// each found as the pages find them.

#include "editor/editorstate.h"
#include "editor/entryvalues.h"
#include "editor/extradata.h"
#include "text/stringlist.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TEntryIndex
{
public:
    TEntryIndex() = default;
    // The index looks into the lines: they must stay as they are while it is used, and be the ones passed to it.
    // Looking up a handling entry's special lines makes their index at the first look-up: an index is for one
    // thread at a time.
    TEntryIndex(const TStringList &lines, TDataFile file);

    // Where the entry's own line stands: the vehicle's record (the first line whose first field is the ID, else one
    // whose first field is the ID with blanks around it), the handling entry's car line (the first whose first
    // field is the name); -1 when none.
    int MainLine(const TStringList &lines, std::string_view key) const;
    // The entry's lines as RenderEntry takes them: its own line, then a handling entry's special lines, the one of
    // each marker that the game keeps. Empty when the entry has no line.
    std::vector<std::string> Lines(const TStringList &lines, std::string_view key) const;

private:
    TDataFile m_file = TDataFile::None;
    // Each line's key hash, in file order: made in one pass as the file is read, and looked through in one pass of
    // a few hundred kilobytes for each entry shown, which is quicker than the entry's showing itself.
    std::vector<uint32_t> m_hashes;
    // Records written with blanks around their ID, found by the ID without them; few files have any.
    std::unordered_map<std::string, int> m_loose;
    mutable TSpecialIndex m_specials;
};

// One data file of the comparison folder.
struct TComparedFile
{
    bool Read = false;
    // Why it could not be read (UTF-8), when it could not.
    std::string Problem;
    TStringList Lines;
    TDataFile Kind = TDataFile::None;
    // The entries by key, made at the first look-up: a comparison is looked into for the loaded file's kind only,
    // so the other file's index waits until that file is loaded, if ever.
    const TEntryIndex &Index() const;

private:
    mutable std::once_flag m_indexed;
    mutable TEntryIndex m_index;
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
    // it at all: the vehicles with a record among those the vehicle list shows, every handling entry listed. Made
    // off the window's thread: it looks up entries by indexes of its own.
    int Differences(TDataFile file, const TStringList &lines) const;

private:
    QString m_folder;
    TComparedFile m_vehicles;
    TComparedFile m_handling;
};

// Where a special line goes that an entry gains: after the last line of its own kind (the same marker), or, with
// none, before the line ";the end" when there is one, else at the end.
int SpecialLineHome(const TStringList &lines, char marker);
