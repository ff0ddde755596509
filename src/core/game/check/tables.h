#pragma once

// The checker's look-up tables: what pass 1 learns of both files (where each line starts and what it holds, the
// records by vehicle ID and by handling ID, the handling names of both files) and the hashing behind them. The
// checks ask these through Lookups (lookups.h); nothing here decides a finding.

#include "game/checker.h"
#include "game/gamereading.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace CheckDetail {

// Names are a few bytes: mixed eight at a time.
inline uint32_t HashOf(std::string_view bytes)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t chunk = 0;
        std::memcpy(&chunk, bytes.data() + i, 8);
        h = (h ^ chunk) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    // The last bytes (most names have fewer than 8) in two loads that may overlap, not a byte a step.
    const size_t left = bytes.size() - i;
    uint64_t tail = 0;
    if (left >= 4) {
        uint32_t first = 0;
        uint32_t last = 0;
        std::memcpy(&first, bytes.data() + i, 4);
        std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
        tail = uint64_t(first) << 32 | last;
    } else if (left > 0) {
        tail = uint64_t(static_cast<unsigned char>(bytes[i])) << 16 |
               uint64_t(static_cast<unsigned char>(bytes[i + left / 2])) << 8 |
               static_cast<unsigned char>(bytes[bytes.size() - 1]);
    }
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
    return uint32_t(h ^ (h >> 29));
}

// Names are short: a loop beats a call to memcmp.
inline bool SameKey(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}
inline bool SameKey(int64_t a, int64_t b) { return a == b; }

inline uint32_t HashOf(int64_t id)
{
    const uint64_t h = uint64_t(id) * 0x9E3779B97F4A7C15ull;
    return uint32_t(h >> 32);
}

inline void PrefetchMemory(const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
    // A prefetch counts as no effect: without this, GCC drops it with the hash computed only for it.
    asm volatile("" : : "r"(address));
#else
    (void)address;
#endif
}

// Open addressing with the hashes kept beside the slots; the entries stay in the order they came.
template <class Key, class Value> class FlatMap
{
public:
    void Reserve(size_t count)
    {
        m_entries.reserve(count);
        size_t slots = 16;
        while (slots < count * 2)
            slots *= 2;
        if (slots > m_slots.size())
            Rehash(slots);
    }

    const Value *Find(const Key &key) const
    {
        if (m_slots.empty())
            return nullptr;
        const uint32_t hash = HashOf(key);
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot &slot = m_slots[i];
            if (slot.Index < 0)
                return nullptr;
            if (slot.Hash == hash && SameKey(m_entries[size_t(slot.Index)].first, key))
                return &m_entries[size_t(slot.Index)].second;
        }
    }

    Value &Insert(const Key &key, bool &fresh)
    {
        if ((m_entries.size() + 1) * 2 > m_slots.size())
            Rehash(std::max<size_t>(16, m_slots.size() * 2));
        const uint32_t hash = HashOf(key);
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot &slot = m_slots[i];
            if (slot.Index < 0) {
                slot = {hash, int32_t(m_entries.size())};
                m_entries.emplace_back(key, Value{});
                fresh = true;
                return m_entries.back().second;
            }
            if (slot.Hash == hash && SameKey(m_entries[size_t(slot.Index)].first, key)) {
                fresh = false;
                return m_entries[size_t(slot.Index)].second;
            }
        }
    }

    // Asks for the key's slot ahead of its look-up: the tables are far larger than the caches, and the work done
    // meanwhile hides the wait for memory.
    void Prefetch(const Key &key) const
    {
        if (!m_slots.empty())
            PrefetchMemory(&m_slots[HashOf(key) & m_mask]);
    }

    const std::vector<std::pair<Key, Value>> &Entries() const { return m_entries; }

private:
    struct Slot
    {
        uint32_t Hash = 0;
        int32_t Index = -1;
    };
    void Rehash(size_t count)
    {
        m_slots.assign(count, Slot{});
        m_mask = count - 1;
        for (size_t e = 0; e < m_entries.size(); ++e) {
            const uint32_t hash = HashOf(m_entries[e].first);
            size_t i = hash & m_mask;
            while (m_slots[i].Index >= 0)
                i = (i + 1) & m_mask;
            m_slots[i] = {hash, int32_t(e)};
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    std::vector<std::pair<Key, Value>> m_entries;
};

// A record as the tables keep it: where it is, and the next records with its ID and with its handling ID. Its
// fields are read again from the bytes when a finding needs them, which keeps the tables small: memory the check
// touches costs more than reading a line twice.
struct Record
{
    int32_t Line = 0;
    int32_t NextSameId = -1;
    int32_t NextSameHandling = -1;
};

// Records through Record::NextSame...: the first in line order first, the others linked in after it (their order
// is of no use, and keeping none spares a field in every table).
struct Chain
{
    int32_t First = -1;
    int32_t Count = 0;
};

template <class Next> void Link(Chain &chain, int32_t index, std::vector<Record> &records, Next next)
{
    if (chain.First < 0) {
        chain.First = index;
    } else {
        int32_t &after = next(records[size_t(chain.First)]);
        next(records[size_t(index)]) = after;
        after = index;
    }
    ++chain.Count;
}

// A handling name: its car lines and special lines in handling.cfg, every line there that bears it, and the
// records of vehicles.ide whose handling ID it is.
struct NameInfo
{
    int FirstCarLine = 0;
    // Counted up to 65,535: more lines of one name than that would only ever be told as many.
    uint16_t CarLines = 0;
    std::array<uint16_t, 3> SpecialLines{};
    // The lines that bear the name: 0 none; above 0 the one line; below 0 -(1 + the first of their chain in
    // NamedLines), for a name on two lines or more.
    int32_t Lines = 0;
    Chain Users;
};

constexpr uint16_t CountedUp(uint16_t count) { return count == 0xFFFF ? count : uint16_t(count + 1); }

struct NamedLine
{
    int Line = 0;
    int32_t Next = -1;
};

// The records of each vehicle ID: by index for the IDs a game has (even one with a limit adjuster), in a map for
// the rest.
class IdChains
{
public:
    // The first record with this ID (the others follow it through Record::NextSameId); -1 for none.
    int32_t Find(int64_t id) const
    {
        if (id >= 0 && id < kDirect)
            return size_t(id) < m_direct.size() ? m_direct[size_t(id)] : -1;
        const int32_t *first = m_others.Find(id);
        return first ? *first : -1;
    }
    int32_t &Insert(int64_t id)
    {
        if (id >= 0 && id < kDirect) {
            // Grown as the IDs come: a game's IDs are few and close together.
            if (size_t(id) >= m_direct.size())
                m_direct.resize(std::min(size_t(kDirect), std::max(size_t(id) + 1, m_direct.size() * 2)), -1);
            return m_direct[size_t(id)];
        }
        bool fresh = false;
        int32_t &first = m_others.Insert(id, fresh);
        if (fresh)
            first = -1;
        return first;
    }
    void Prefetch(int64_t id) const
    {
        if (id >= 0 && id < kDirect) {
            if (size_t(id) < m_direct.size())
                PrefetchMemory(&m_direct[size_t(id)]);
            return;
        }
        m_others.Prefetch(id);
    }

private:
    static constexpr int64_t kDirect = int64_t(1) << 18;
    std::vector<int32_t> m_direct;
    FlatMap<int64_t, int32_t> m_others;
};

// A model name's hash, the same for any case of its letters: the game finds a model by its name in capitals. Each
// byte is taken with its 0x20 bit set, which folds the letters (and a few other pairs, which SameModel tells apart)
// at no cost a byte.
inline uint32_t ModelHash(std::string_view model)
{
    constexpr uint64_t kFold = 0x2020202020202020ull;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ model.size();
    size_t i = 0;
    for (; i + 8 <= model.size(); i += 8) {
        uint64_t chunk = 0;
        std::memcpy(&chunk, model.data() + i, 8);
        h = (h ^ (chunk | kFold)) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    const size_t left = model.size() - i;
    uint64_t tail = 0;
    std::memcpy(&tail, model.data() + i, left);
    const uint64_t fold = left == 0 ? 0 : kFold >> (8 * (8 - left));
    h = (h ^ (tail | fold)) * 0xc4ceb9fe1a85ec53ull;
    return uint32_t(h ^ (h >> 29));
}

inline bool SameModel(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'a' && a[i] <= 'z' ? char(a[i] - 'a' + 'A') : a[i];
        const char y = b[i] >= 'a' && b[i] <= 'z' ? char(b[i] - 'a' + 'A') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// The first record of each model name, kept by the name's hash alone: a match is confirmed by reading the record's
// model again from its line, which only a repeated model (or one hash in four billion) asks for. Slots of 8 bytes
// and no copy of the names keep the memory the check touches small.
class ModelTable
{
public:
    void Reserve(size_t count)
    {
        size_t slots = 16;
        while (slots < count * 2)
            slots *= 2;
        if (slots > m_slots.size())
            Rehash(slots);
    }

    // The record stored with this hash that same(record) confirms; -1 for none.
    template <class Same> int32_t Find(uint32_t hash, Same same) const
    {
        if (m_slots.empty())
            return -1;
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot &slot = m_slots[i];
            if (slot.Record < 0)
                return -1;
            if (slot.Hash == hash && same(slot.Record))
                return slot.Record;
        }
    }

    // The first record of the model: the one stored before that same(record) confirms, or else `record`, which is
    // stored.
    template <class Same> int32_t Insert(uint32_t hash, int32_t record, Same same)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            Rehash(std::max<size_t>(16, m_slots.size() * 2));
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot &slot = m_slots[i];
            if (slot.Record < 0) {
                slot = {hash, record};
                ++m_count;
                return record;
            }
            if (slot.Hash == hash && same(slot.Record))
                return slot.Record;
        }
    }

    // As FlatMap::Prefetch.
    void Prefetch(uint32_t hash) const
    {
        if (!m_slots.empty())
            PrefetchMemory(&m_slots[hash & m_mask]);
    }

private:
    struct Slot
    {
        uint32_t Hash = 0;
        int32_t Record = -1;
    };
    void Rehash(size_t count)
    {
        std::vector<Slot> old(count);
        old.swap(m_slots);
        m_mask = count - 1;
        for (const Slot &slot : old) {
            if (slot.Record < 0)
                continue;
            size_t i = slot.Hash & m_mask;
            while (m_slots[i].Record >= 0)
                i = (i + 1) & m_mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};

// The ways of checking: with the unmodified game's tables, or a limit adjuster's. Pass 1 flags each line with the
// ways it has a finding in.
constexpr unsigned kUnmodified = 1;
constexpr unsigned kAdjusted = 2;
constexpr unsigned kBothModes = kUnmodified | kAdjusted;
inline unsigned ModeOf(const TCheckOptions &options) { return options.AdjustedLimits ? kAdjusted : kUnmodified; }

// Per line: whether it starts inside the cars section of vehicles.ide, beside the ways of checking it has a
// finding in (kUnmodified, kAdjusted).
constexpr uint8_t kInCars = 4;
// Hints pass 1 leaves for the look-ups of later questions: the line's car line name, or its handling ID, came
// before on an earlier line; its vehicle ID did; its model name did. Without them a look-up would only find the
// line itself.
constexpr uint8_t kRepeatsName = 8;
constexpr uint8_t kRepeatsId = 16;
constexpr uint8_t kRepeatsModel = 32;
constexpr uint8_t kEveryHint = kRepeatsName | kRepeatsId | kRepeatsModel;

// A line of either file with its bytes, where each line starts, and its state.
struct FileLines
{
    bool Given = false;
    std::string_view Bytes;
    std::vector<uint32_t> Starts;
    std::vector<uint8_t> State;
    int Count() const { return int(Starts.size()); }
    // The line with its feed, as the game's reader takes it.
    std::string_view WithFeed(int line) const
    {
        const size_t start = Starts[size_t(line - 1)];
        const size_t end = line < Count() ? Starts[size_t(line)] : Bytes.size();
        return Bytes.substr(start, end - start);
    }
};

using NameTable = FlatMap<std::string_view, NameInfo>;

// The special lines' markers in a fixed order, for the tables kept per marker.
inline int MarkerSlot(char marker) { return marker == '!' ? 0 : marker == '$' ? 1 : 2; }

} // namespace CheckDetail

struct TCheckContext::Tables
{
    CheckDetail::FileLines Vehicles;
    CheckDetail::FileLines Handling;
    // The ways of checking pass 1 flagged the lines for.
    unsigned Prepared = CheckDetail::kBothModes;
    std::vector<CheckDetail::Record> Records;
    // The records read from the second piece of a long line or a later one, by record: rare enough to keep aside.
    std::vector<std::pair<int32_t, int32_t>> RecordPieces;
    CheckDetail::IdChains Ids;
    bool IdAbove611 = false;
    // The first record of each model name, and every later record whose model repeats an earlier one's.
    CheckDetail::ModelTable Models;
    std::vector<int32_t> ModelRepeats;
    // Handling names of both files.
    CheckDetail::NameTable Names;
    std::vector<CheckDetail::NamedLine> NamedLines;
    // Car lines and special lines by the game's table entry their name begins with.
    std::array<int, kHandlingNameCount> CarsAt{};
    std::array<std::array<int, kHandlingNameCount>, 3> SpecialsAt{};
    // The line where the game stops reading handling.cfg (0: it reads to the end), and the last line it acts on.
    int EndLine = 0;
    int LastReadLine = 0;
};

namespace CheckDetail {
using Tables = TCheckContext::Tables;
} // namespace CheckDetail
