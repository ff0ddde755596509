#pragma once

// Finding an entry by a name, in both files as the game reads them: a vehicle by its ID, model name, game name or
// handling ID, a handling entry by its name. The index is made once from a check's tables and then answers every
// keystroke without looking at the files again.

#include "editor/editorstate.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TCheckContext;

// Which name of the entry held the typed text; also the order of the results within one kind of match.
enum class TFoundBy : uint8_t { Id, Model, GameName, HandlingName, HandlingId };
// How: the whole name, its beginning, or somewhere inside it.
enum class TMatch : uint8_t { Exact, Prefix, Inside };

struct TFoundEntry
{
    TDataFile File = TDataFile::Vehicles;
    // What the entry's list knows it by: a vehicle's ID, a handling entry's name (windows-1251, as in the file).
    std::string Key;
    // A vehicle's model name; empty for a handling entry.
    std::string Model;
    TFoundBy By = TFoundBy::Id;
    TMatch Match = TMatch::Exact;
    // The name that held the typed text, as the file has it.
    std::string Matched;
    // The entry's line in its file (a vehicle's first record, a handling entry's first car line).
    int Line = 0;
    friend bool operator==(const TFoundEntry &, const TFoundEntry &) = default;
};

class TEntrySearch
{
public:
    TEntrySearch() = default;
    // Every vehicle with a readable ID (the first record of each ID) and every handling entry with a car line.
    explicit TEntrySearch(const TCheckContext &context);

    // The entries with a name that holds the typed text (windows-1251; blanks at its edges aside, letter case aside),
    // one result each, best first: whole names, then beginnings, then the rest, each kind by TFoundBy, beginnings
    // shorter names first, then in file order (the vehicles before the handling entries). At most max; more tells
    // whether there are others. Nothing for an empty text.
    std::vector<TFoundEntry> Find(std::string_view typed, size_t max, bool &more) const;
    size_t EntryCount() const { return m_entries.size(); }

    // A name's bytes with letter case folded (Latin and Cyrillic): what Find compares.
    static std::string Folded(std::string_view text);

private:
    static constexpr int kKinds = int(TFoundBy::HandlingId) + 1;
    struct TEntry
    {
        TDataFile File;
        int Line;
        // The entry's key and its model name: places in the names of TFoundBy::Id (a handling entry's:
        // HandlingName) and TFoundBy::Model (-1: none).
        int32_t Key;
        int32_t Model;
    };
    // The names of one kind, in entry order, each followed by a NUL: as written and folded, at the same places.
    struct TNames
    {
        std::string Text;
        std::string Folded;
        std::vector<uint32_t> Start;
        std::vector<uint32_t> Entry;
        std::string_view TextAt(size_t n) const;
    };
    void Add(TFoundBy by, std::string_view name, uint32_t entry);
    TFoundEntry Result(TFoundBy by, uint32_t name, TMatch match) const;

    std::vector<TEntry> m_entries;
    TNames m_names[kKinds];
};
