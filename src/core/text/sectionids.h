#pragma once

// The list of a section's IDs (the vehicle list), and following a change of one line without reading the section
// again.

#include "text/stringlist.h"

#include <string>
#include <string_view>
#include <vector>

// One entry per ID from firstId to lastId: "ID name" for IDs with a record in the section, the bare ID otherwise.
// The caller owns the result.
TStringList ListSectionIds(const TStringList &list, const std::string &sectionName, int firstId, int lastId);

// What ListSectionIds gave, with where it found the section and each name, so that it can follow a change of one
// line without reading the whole section again.
struct TSectionIds
{
    TStringList Entries;
    std::string Section;
    int FirstId = 0;
    int LastId = -1;
    int Start = 0;
    int End = 0;
    // Per entry, the line its name came from; -1 for a bare ID.
    std::vector<int> NamedBy;
    // With extras: after the range's entries, one "ID name" entry per ID outside the range that the section has a
    // record of, in ascending order, and those IDs, entry by entry.
    bool Extras = false;
    std::vector<int64_t> ExtraIds;
    // How many entries the range has, and the ID of an entry, the range's and the extras' alike.
    int RangeEntries() const { return LastId < FirstId ? 0 : LastId - FirstId + 1; }
    int64_t IdOf(int entry) const
    {
        return entry < RangeEntries() ? FirstId + entry : ExtraIds[size_t(entry - RangeEntries())];
    }
};
TSectionIds TrackSectionIds(const TStringList &list, const std::string &sectionName, int firstId, int lastId,
                            bool extras = false);
// What following a replaced line did to the entries: nothing, one entry's text, or anything (read again).
struct TFollowedLine
{
    enum class Kind { Unchanged, OneEntry, ReadAgain } What = Kind::Unchanged;
    int Entry = -1;
};
// Line index of list, which held oldLine, has been replaced: brings ids to what ListSectionIds gives for the list
// now, and tells what changed, so that a list of 100,000 add-on entries is not compared whole after each store.
TFollowedLine FollowReplacedLine(TSectionIds &ids, const TStringList &list, int index, std::string_view oldLine);
