#pragma once

// The two passes of a check (see the note at the top of game/checker.h): pass 1 reads both files and builds the
// tables, flagging the lines that hold a finding (firstpass.cpp); pass 2, and every question after it, checks a
// line again against the whole tables (LineCheck).

#include "game/check/handlingchecks.h"
#include "game/check/lookups.h"
#include "game/check/tables.h"
#include "game/check/vehiclechecks.h"
#include "game/check/words.h"
#include "game/checker.h"

#include <memory>
#include <optional>
#include <string_view>

namespace CheckDetail {

// Pass 1: reads what is given of both files (handling.cfg first, whose names vehicles.ide looks up), prepared for
// these ways of checking.
std::unique_ptr<Tables> Build(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling,
                              unsigned prepared);

// Checks the reads of one line of either file, from the state its line starts in; its buffers serve line after line.
class LineCheck
{
public:
    LineCheck(const Tables &tables, const Lookups &lookups, Emitter &emit)
        : m_tables(tables)
        , m_vehicles(lookups, emit, tables.Handling.Given)
        , m_handling(lookups, emit, tables.Handling.Bytes)
    {
    }

    void Line(TCheckedFile file, int number, std::string_view withFeed, uint8_t hints)
    {
        TGameLineReader reader(withFeed, number);
        TGameLine line;
        if (file == TCheckedFile::Vehicles) {
            bool inCars = m_tables.Vehicles.State[size_t(number - 1)] & kInCars;
            m_vehicles.Hints(hints);
            while (reader.Next(line)) {
                ReadVehicle(line, inCars, m_vehicleRead);
                m_vehicles.Check(line, m_vehicleRead);
            }
            return;
        }
        if (m_tables.EndLine != 0 && number > m_tables.EndLine)
            return;
        m_handling.Hints(hints);
        while (reader.Next(line)) {
            ReadHandling(line, m_words, m_handlingRead);
            m_handling.Check(line, m_handlingRead);
            if (m_handlingRead.Role == HandlingRole::End)
                break;
        }
    }

    // A line of the tables, with the hints pass 1 left for it.
    void Line(TCheckedFile file, int number)
    {
        const FileLines &lines = file == TCheckedFile::Vehicles ? m_tables.Vehicles : m_tables.Handling;
        Line(file, number, lines.WithFeed(number), lines.State[size_t(number - 1)] & kEveryHint);
    }

private:
    const Tables &m_tables;
    VehicleChecker m_vehicles;
    HandlingChecker m_handling;
    VehicleRead m_vehicleRead;
    HandlingWords m_words;
    HandlingRead m_handlingRead;
};

} // namespace CheckDetail
