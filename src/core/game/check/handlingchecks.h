#pragma once

// handling.cfg: a read of the file as the game's handling loader takes it, and the findings of a line.

#include "game/check/lookups.h"
#include "game/check/tables.h"
#include "game/check/words.h"
#include "game/gamereading.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace CheckDetail {

// What a read of handling.cfg is to the game's handling loader.
enum class HandlingRole { Comment, Empty, FeedOnly, End, Line };

struct HandlingRead
{
    HandlingRole Role = HandlingRole::Comment;
    std::string_view Text;
    THandlingKind Kind = THandlingKind::Comment;
    // The line's words, its name (none on animation groups) and its values after the name, with their forms.
    std::span<const std::string_view> Words;
    std::string_view Name;
    std::span<const std::string_view> Values;
    std::span<const TNumberForm> Forms;
    // The marker run into the name (!BIKE).
    bool Glued = false;
    // Every value was found sound in the one pass that took the name: Words, Values and Forms stay empty.
    bool Sound = false;
    // The game's table entry the name begins with.
    int PrefixIndex = kHandlingNameCount;
};

// The words of a handling line and their number forms, kept from one line to the next.
struct HandlingWords
{
    std::vector<std::string_view> Words;
    std::vector<TNumberForm> Forms;
};

// One read, as the game's loader takes it: its role, and on a car line or a special line its name and values.
// prefetch: the table the name will be looked up in next, asked for ahead (pass 1).
void ReadHandling(const TGameLine &line, HandlingWords &cut, HandlingRead &read, const NameTable *prefetch = nullptr);

// What a read gives the look-up tables.
HandlingFacts FactsOf(const HandlingRead &read);

// The findings of a read of handling.cfg: its length and role, and on a car line or a special line its values and
// its name. bytes: the whole file, for how many lines follow the end of the reading.
class HandlingChecker
{
public:
    HandlingChecker(const Lookups &lookups, Emitter &emit, std::string_view bytes)
        : m_look(lookups)
        , m_emit(emit)
        , m_bytes(bytes)
    {
    }

    void Check(const TGameLine &line, const HandlingRead &read);
    void Hints(uint8_t hints) { m_hints = hints; }

private:
    void Values(const HandlingRead &read);
    void CarValue(int field, std::string_view value, TNumberForm form);
    void OutOfRange(int field, std::string_view value, int64_t read);
    void Name(const TGameLine &line, const HandlingRead &read);
    void SpecialName(const HandlingRead &read);

    const Lookups &m_look;
    Emitter &m_emit;
    std::string_view m_bytes;
    uint8_t m_hints = kEveryHint;
};

} // namespace CheckDetail
