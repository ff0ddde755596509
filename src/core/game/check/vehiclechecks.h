#pragma once

// vehicles.ide: a read of the file as the game's section reader takes it, and the findings of a record.

#include "game/check/lookups.h"
#include "game/check/tables.h"
#include "game/check/words.h"
#include "game/gamereading.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace CheckDetail {

// The unmodified game's vehicle IDs.
constexpr int kFirstId = 400;
constexpr int kLastId = 611;

// What a record of the cars section tells: views into the checked bytes.
struct RecordFacts
{
    int Line = 0;
    int Fields = 0;
    bool HasId = false;
    int64_t Id = 0;
    std::string_view IdText;
    std::string_view Model;
    std::string_view Type;
    std::string_view Handling;
    // The game's table entry of the handling ID (exact match); kHandlingNameCount when none.
    int ExactIndex = kHandlingNameCount;
};

// What a read of vehicles.ide is to the game's section reader.
enum class VehicleRole { Skipped, Outside, SectionStart, SectionEnd, Record };

struct VehicleRead
{
    VehicleRole Role = VehicleRole::Skipped;
    std::string_view Text;
    TVehicleScan Scan;
    RecordFacts Facts;
};

// One read, as the game's loader takes it; inCars is the section state before it, and after it on return. fields:
// how many fields to read at most (fewer, for a record whose ID alone decides it).
void ReadVehicle(const TGameLine &line, bool &inCars, VehicleRead &read, int fields = kVehicleFieldCount);

// Reads a record of the tables again from the bytes.
bool ReadRecord(const Tables &tables, int32_t index, TGameLine &line, VehicleRead &read);

// Every record of the tables whose model name is this one, ASCII case aside: the first, then the repeats (or the
// first alone).
void RecordsOfModel(const Tables &tables, std::string_view model, std::vector<int32_t> &records,
                    bool firstOnly = false);

// The findings of a read of vehicles.ide: its length, and for a record its fields and its look-ups.
class VehicleChecker
{
public:
    VehicleChecker(const Lookups &lookups, Emitter &emit, bool haveHandling)
        : m_look(lookups)
        , m_emit(emit)
        , m_haveHandling(haveHandling)
    {
    }

    void Check(const TGameLine &line, const VehicleRead &read);
    // The findings a record has through the tables alone, what a change elsewhere can give it: an ID or a model
    // that an earlier record has (CheckRepeats), and its handling ID's lines (CheckLookups).
    void CheckRepeats(const RecordFacts &record);
    void CheckLookups(const RecordFacts &record);
    // The hints of the line checked next (kEveryHint: none known, every look-up is made).
    void Hints(uint8_t hints) { m_hints = hints; }

private:
    void CheckRecord(const VehicleRead &read);
    void CommaReading(std::string_view text, std::vector<std::string_view> &words);

    const Lookups &m_look;
    Emitter &m_emit;
    bool m_haveHandling;
    uint8_t m_hints = kEveryHint;
    std::vector<std::string_view> m_words;
};

} // namespace CheckDetail
