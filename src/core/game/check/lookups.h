#pragma once

// The look-up tables as the checks ask them: the first record of an ID, the users of a handling name, whether a
// table entry or a name has its car line or special line. The Save guard asks the same questions of the tables
// with its changed lines in place (a Change each), without building them again.

#include "game/check/tables.h"
#include "game/gamereading.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

namespace CheckDetail {

// --- A changed line, as the look-ups see it -------------------------------------------------------------------------

struct VehicleFacts
{
    bool Record = false;
    bool HasId = false;
    int64_t Id = 0;
    // Views into the changed text.
    std::string_view IdText;
    std::string_view Model;
};

// The first record of a model name: its line (0: none) and its ID.
struct ModelOwner
{
    int Line = 0;
    bool HasId = false;
    int64_t Id = 0;
    std::string_view IdText;
};

struct HandlingFacts
{
    // A car line or a special line the game reads; the rest gives the tables nothing.
    THandlingKind Kind = THandlingKind::Comment;
    std::string_view Name;
    int PrefixIndex = kHandlingNameCount;
};

struct Change
{
    TCheckedFile File = TCheckedFile::Vehicles;
    int Line = 0;
    VehicleFacts OldVehicle, NewVehicle;
    HandlingFacts OldHandling, NewHandling;
};

// The tables, seen through the changes the Save guard asks about.
class Lookups
{
public:
    Lookups(const Tables &tables, bool complete, std::span<const Change> changes = {})
        : m_tables(tables)
        , m_complete(complete)
        , m_changes(changes)
    {
    }

    const Tables &Data() const { return m_tables; }

    // The line of the first record with this ID.
    int FirstLineOfId(int64_t id) const
    {
        int first = 0;
        {
            // The chain's first record is the earliest; past a changed one, the earliest of the rest.
            for (int32_t r = m_tables.Ids.Find(id); r >= 0; r = m_tables.Records[size_t(r)].NextSameId) {
                const int line = m_tables.Records[size_t(r)].Line;
                if (!Changed(TCheckedFile::Vehicles, line) && (first == 0 || line < first))
                    first = line;
                if (first != 0 && m_changes.empty())
                    break;
            }
        }
        for (const Change &change : m_changes) {
            if (change.File == TCheckedFile::Vehicles && change.NewVehicle.Record && change.NewVehicle.HasId &&
                change.NewVehicle.Id == id && (first == 0 || change.Line < first))
                first = change.Line;
        }
        return first;
    }

    // The first record with this model name, ASCII case aside (vehiclechecks.cpp: it reads records again).
    ModelOwner FirstOfModel(std::string_view model) const;

    const Chain *UsersOf(std::string_view handling) const
    {
        const NameInfo *info = m_tables.Names.Find(handling);
        return info && info->Users.Count > 0 ? &info->Users : nullptr;
    }

    bool HasCarLine(int index) const
    {
        int count = m_tables.CarsAt[size_t(index)];
        for (const Change &change : m_changes) {
            count -= Covers(change.OldHandling, THandlingKind::Car, index);
            count += Covers(change.NewHandling, THandlingKind::Car, index);
        }
        return count > 0;
    }
    bool HasCarLineNamed(std::string_view name) const
    {
        const NameInfo *info = m_tables.Names.Find(name);
        int count = info ? info->CarLines : 0;
        for (const Change &change : m_changes) {
            count -= Named(change.OldHandling, THandlingKind::Car, name);
            count += Named(change.NewHandling, THandlingKind::Car, name);
        }
        return count > 0;
    }
    bool HasSpecial(THandlingKind kind, int index) const
    {
        int count = m_tables.SpecialsAt[size_t(MarkerSlot(HandlingMarker(kind)))][size_t(index)];
        for (const Change &change : m_changes) {
            count -= Covers(change.OldHandling, kind, index);
            count += Covers(change.NewHandling, kind, index);
        }
        return count > 0;
    }
    bool HasSpecialNamed(THandlingKind kind, std::string_view name) const
    {
        const NameInfo *info = m_tables.Names.Find(name);
        int count = info ? info->SpecialLines[size_t(MarkerSlot(HandlingMarker(kind)))] : 0;
        for (const Change &change : m_changes) {
            count -= Named(change.OldHandling, kind, name);
            count += Named(change.NewHandling, kind, name);
        }
        return count > 0;
    }

    int FirstCarLine(std::string_view name) const
    {
        const NameInfo *info = m_tables.Names.Find(name);
        return info ? info->FirstCarLine : 0;
    }

    // Whether the game acts on a line after this one (before the tables are whole: perhaps).
    bool ReadGoesOnAfter(int line) const { return !m_complete || m_tables.LastReadLine > line; }

private:
    bool Changed(TCheckedFile file, int line) const
    {
        return std::any_of(m_changes.begin(), m_changes.end(),
                           [&](const Change &c) { return c.File == file && c.Line == line; });
    }
    static int Covers(const HandlingFacts &facts, THandlingKind kind, int index)
    {
        return facts.Kind == kind && facts.PrefixIndex == index ? 1 : 0;
    }
    static int Named(const HandlingFacts &facts, THandlingKind kind, std::string_view name)
    {
        return facts.Kind == kind && facts.Name == name ? 1 : 0;
    }

    const Tables &m_tables;
    bool m_complete;
    std::span<const Change> m_changes;
};

} // namespace CheckDetail
