#include "checker.h"

#include "game/gamereading.h"
#include "game/plural.h"
#include "text/codepage.h"
#include "text/strtools.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <tuple>

namespace {

constexpr int kFirstId = 400;
constexpr int kLastId = 611;
constexpr int kLastAnimGroup = 29;

// The findings of a line are flagged per way of checking: the unmodified game's tables, or a limit adjuster's.
constexpr unsigned kUnmodified = 1;
constexpr unsigned kAdjusted = 2;
constexpr unsigned kBothModes = kUnmodified | kAdjusted;
unsigned ModeOf(const TCheckOptions &options) { return options.AdjustedLimits ? kAdjusted : kUnmodified; }

// The captions of a vehicle record's fields 1 to 15.
constexpr std::array<std::string_view, kVehicleFieldCount> kVehicleCaptions = {"ID",
                                                                               "модель",
                                                                               "TXD",
                                                                               "тип",
                                                                               "handling ID",
                                                                               "игровое имя",
                                                                               "анимация",
                                                                               "класс",
                                                                               "частота",
                                                                               "флаги",
                                                                               "comprules",
                                                                               "колёса",
                                                                               "масштаб передних колёс",
                                                                               "масштаб задних колёс",
                                                                               "класс тюнинга"};

// The captions of a car line's fields 2 to 36 (field 1 is the name).
constexpr std::array<std::string_view, 35> kCarCaptions = {"масса",
                                                           "инерция поворота",
                                                           "сопротивление воздуха",
                                                           "центр масс X",
                                                           "центр масс Y",
                                                           "центр масс Z",
                                                           "процент погружения",
                                                           "множитель сцепления",
                                                           "потеря сцепления",
                                                           "баланс сцепления",
                                                           "число передач",
                                                           "максимальная скорость",
                                                           "ускорение",
                                                           "инерция двигателя",
                                                           "тип привода",
                                                           "тип двигателя",
                                                           "торможение",
                                                           "баланс тормозов",
                                                           "ABS",
                                                           "угол поворота колёс",
                                                           "жёсткость подвески",
                                                           "демпфирование",
                                                           "демпфирование на скорости",
                                                           "верхний предел подвески",
                                                           "нижний предел подвески",
                                                           "баланс подвески",
                                                           "антиклевок",
                                                           "смещение сиденья",
                                                           "множитель повреждений",
                                                           "цена",
                                                           "флаги модели",
                                                           "handling флаги",
                                                           "передние фары",
                                                           "задние фары",
                                                           "группа анимаций"};

// The captions of the special lines' values, field 2 on (field 1 is the name), as the special data page names them.
constexpr std::array<std::string_view, 15> kBikeCaptions = {"центр масс при наклоне вперёд",
                                                            "сила наклона вперёд",
                                                            "центр масс при наклоне назад",
                                                            "сила наклона назад",
                                                            "наибольший крен",
                                                            "крен полной анимации",
                                                            "доля крена в повороте",
                                                            "руль на скорости",
                                                            "руль при заносе",
                                                            "центр масс без водителя (Z)",
                                                            "угол вилли",
                                                            "угол стоппи",
                                                            "руль на вилли",
                                                            "устойчивость вилли",
                                                            "устойчивость стоппи"};
constexpr std::array<std::string_view, 21> kFlyingCaptions = {"тяга",
                                                              "спад тяги со скоростью",
                                                              "рыскание",
                                                              "устойчивость по рысканию",
                                                              "боковое скольжение",
                                                              "крен",
                                                              "устойчивость по крену",
                                                              "тангаж",
                                                              "устойчивость по тангажу",
                                                              "подъёмная сила корпуса",
                                                              "подъёмная сила от угла атаки",
                                                              "шасси: уборка",
                                                              "шасси: выпуск",
                                                              "влияние ветра",
                                                              "сопротивление движению",
                                                              "сопротивление повороту по X",
                                                              "сопротивление повороту по Y",
                                                              "сопротивление повороту по Z",
                                                              "сопротивление скорости по X",
                                                              "сопротивление скорости по Y",
                                                              "сопротивление скорости по Z"};
constexpr std::array<std::string_view, 14> kBoatCaptions = {"тяга по Y",
                                                            "тяга по Z",
                                                            "точка приложения тяги (Z)",
                                                            "сила глиссирования",
                                                            "предел глиссирования",
                                                            "смещение глиссирования",
                                                            "звук волн",
                                                            "сопротивление движению по X",
                                                            "сопротивление движению по Y",
                                                            "сопротивление движению по Z",
                                                            "сопротивление повороту по X",
                                                            "сопротивление повороту по Y",
                                                            "сопротивление повороту по Z",
                                                            "высота камеры взгляда назад"};

// Car line fields by number (1 is the name). The integer fields are read with atoi.
constexpr int kPercentSubmergedField = 8;
constexpr int kDriveField = 16;
constexpr int kEngineField = 17;
constexpr int kModelFlagsField = 32;
constexpr int kHandlingFlagsField = 33;
constexpr int kAnimGroupField = 36;
constexpr std::array<bool, 37> kIntegerField = [] {
    std::array<bool, 37> integer{};
    for (int field : {8, 12, 20, 31, 34, 35, 36})
        integer[size_t(field)] = true;
    return integer;
}();

// Why a value reads as another: the end of ValueMisread's explanation.
constexpr std::string_view kMisreadNumber = "она останавливается на первом знаке, который не подходит к числу, а "
                                            "остальное отбрасывает. Запишите число без лишних знаков";
constexpr std::string_view kMisreadInteger = "это поле она читает как целое число и останавливается на точке или "
                                             "другом знаке, который к целому числу не подходит, а остальное "
                                             "отбрасывает. Запишите здесь целое число";

// What a car line field needs beyond its form: nothing for decimals and most integers; the rest are looked at
// value by value (percent submerged and the animation group by their value, drive, engine and the flag words by
// their letters).
enum FieldKind : uint8_t { kDecimal, kInteger, kSpecialField };
constexpr std::array<uint8_t, 37> kPlainField = [] {
    std::array<uint8_t, 37> kinds{};
    for (int field : {12, 20, 31, 34, 35})
        kinds[size_t(field)] = kInteger;
    for (int field : {8, 16, 17, 32, 33, 36})
        kinds[size_t(field)] = kSpecialField;
    return kinds;
}();

// A whole number of at most 9 characters, perhaps with a sign and a point followed by zeros: what atoi reads, which
// cannot overflow at that length.
int64_t ShortWholeValue(std::string_view value)
{
    int64_t read = 0;
    for (const char c : value.substr(value[0] == '+' || value[0] == '-' ? 1 : 0)) {
        if (c == '.')
            break;
        read = read * 10 + (c - '0');
    }
    return value[0] == '-' ? -read : read;
}

// Whether a car line value needs no closer look: every decimal in a decimal field; a whole number in an integer
// field short enough not to overflow (percent submerged not 0, an animation group within 0 to 29); a drive or
// engine letter the game knows; a flag word of at most 8 hexadecimal digits. Anything else is looked at by
// HandlingChecker::CarValue, which tells what the game makes of it.
bool SoundSpecialField(int field, std::string_view value, TNumberForm form);
inline bool SoundField(int field, std::string_view value, TNumberForm form)
{
    switch (kPlainField[size_t(field)]) {
    case kDecimal:
        return form != TNumberForm::Other;
    case kInteger:
        return (form == TNumberForm::WholeInteger || form == TNumberForm::ZeroFraction) && value.size() <= 9;
    default:
        return SoundSpecialField(field, value, form);
    }
}
bool SoundSpecialField(int field, std::string_view value, TNumberForm form)
{
    switch (field) {
    case kDriveField:
        return value[0] == 'F' || value[0] == 'R' || value[0] == '4';
    case kEngineField:
        return value[0] == 'P' || value[0] == 'D' || value[0] == 'E';
    case kModelFlagsField:
    case kHandlingFlagsField:
        return value.size() <= 8 && HexPrefix(value) == value.size() && IsHexDigit(value[0]);
    default:
        break;
    }
    if ((form != TNumberForm::WholeInteger && form != TNumberForm::ZeroFraction) || value.size() > 9)
        return false;
    const int64_t read = ShortWholeValue(value);
    return field == kPercentSubmergedField ? read != 0 : read >= 0 && read <= kLastAnimGroup;
}

bool KnownType(std::string_view type)
{
    switch (type.size()) {
    case 3:
        return type == "car" || type == "bmx";
    case 4:
        return type == "quad" || type == "heli" || type == "boat" || type == "bike";
    case 5:
        return type == "plane" || type == "train";
    case 6:
        return type == "mtruck" || type == "f_heli";
    case 7:
        return type == "f_plane" || type == "trailer";
    default:
        return false;
    }
}

bool IsType(std::string_view type, std::initializer_list<std::string_view> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The marker of the special data a vehicle type needs; 0 for none.
char SpecialMarker(std::string_view type)
{
    if (IsType(type, {"bike", "bmx", "quad"}))
        return '!';
    if (type == "boat")
        return '%';
    if (IsType(type, {"plane", "heli"}))
        return '$';
    return 0;
}

// The special lines' markers in a fixed order, for the tables kept per marker.
int MarkerSlot(char marker) { return marker == '!' ? 0 : marker == '$' ? 1 : 2; }

TLineKind KindOf(THandlingKind kind)
{
    switch (kind) {
    case THandlingKind::Car:
        return TLineKind::Car;
    case THandlingKind::Bike:
        return TLineKind::Bike;
    case THandlingKind::Flying:
        return TLineKind::Flying;
    case THandlingKind::Boat:
        return TLineKind::Boat;
    case THandlingKind::AnimGroup:
        return TLineKind::AnimGroup;
    case THandlingKind::Comment:
        break;
    }
    return TLineKind::Other;
}

// The whole word a scanned field starts in: from the field to the next blank.
std::string_view WordFrom(std::string_view line, std::string_view field)
{
    const size_t start = size_t(field.data() - line.data());
    size_t end = start;
    while (end < line.size() && !IsGameBlank(line[end]))
        ++end;
    return line.substr(start, end - start);
}

// --- The words of a finding, made only when the finding is told ---------------------------------------------------

// Text from the files: windows-1251 bytes.
struct Cp
{
    std::string_view Bytes;
};

void AppendCp1251(std::string &out, std::string_view bytes) { AppendCp1251ToUtf8(out, bytes); }

void PutWord(std::string &word, std::string_view text) { word.assign(text); }
void PutWord(std::string &word, const char *text) { word.assign(text); }
void PutWord(std::string &word, const std::string &text) { word.assign(text); }
void PutWord(std::string &word, Cp text)
{
    word.clear();
    AppendCp1251(word, text.Bytes);
}
void AppendNumber(std::string &word, int64_t number)
{
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    word.append(digits, size_t(end - digits));
}
template <class T>
requires std::is_integral_v<T>
void PutWord(std::string &word, T number)
{
    word.clear();
    AppendNumber(word, int64_t(number));
}
// A count and its noun in the form the count needs.
struct Counted
{
    int64_t N;
    std::string_view One, Few, Many;
};
void PutWord(std::string &word, const Counted &count)
{
    word.clear();
    AppendNumber(word, count.N);
    word += ' ';
    word += PluralForm(count.N, count.One, count.Few, count.Many);
}
template <class F>
requires std::is_invocable_v<F, std::string &>
void PutWord(std::string &word, const F &make)
{
    word.clear();
    make(word);
}

// --- Look-up tables -----------------------------------------------------------------------------------------------

// Names are a few bytes: mixed eight at a time.
uint32_t HashOf(std::string_view bytes)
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

uint32_t HashOf(int64_t id)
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

// Per line: whether it starts inside the cars section of vehicles.ide, beside the ways of checking it has a
// finding in (kUnmodified, kAdjusted).
constexpr uint8_t kInCars = 4;
// Hints pass 1 leaves for the look-ups of later questions: the line's car line name, or its handling ID, came
// before on an earlier line; its vehicle ID did. Without them a look-up would only find the line itself.
constexpr uint8_t kRepeatsName = 8;
constexpr uint8_t kRepeatsId = 16;
constexpr uint8_t kEveryHint = kRepeatsName | kRepeatsId;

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

} // namespace

struct TCheckContext::Tables
{
    FileLines Vehicles;
    FileLines Handling;
    // The ways of checking pass 1 flagged the lines for.
    unsigned Prepared = kBothModes;
    std::vector<Record> Records;
    // The records read from the second piece of a long line or a later one, by record: rare enough to keep aside.
    std::vector<std::pair<int32_t, int32_t>> RecordPieces;
    IdChains Ids;
    bool IdAbove611 = false;
    // Handling names of both files.
    NameTable Names;
    std::vector<NamedLine> NamedLines;
    // Car lines and special lines by the game's table entry their name begins with.
    std::array<int, kHandlingNameCount> CarsAt{};
    std::array<std::array<int, kHandlingNameCount>, 3> SpecialsAt{};
    // The line where the game stops reading handling.cfg (0: it reads to the end), and the last line it acts on.
    int EndLine = 0;
    int LastReadLine = 0;
};

namespace {

using Tables = TCheckContext::Tables;

// --- A changed line, as the look-ups see it -------------------------------------------------------------------------

struct VehicleFacts
{
    bool Record = false;
    bool HasId = false;
    int64_t Id = 0;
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

// --- Telling findings ---------------------------------------------------------------------------------------------

// Pass 1 only flags the ways of checking a read has findings in; pass 2 and the questions make them, for one way.
class Emitter
{
public:
    // Flags only, for these ways of checking.
    explicit Emitter(unsigned prepared)
        : m_prepared(prepared)
    {
    }
    // Tells the findings of this way of checking to the sink.
    Emitter(unsigned mode, const TFindingSink &sink)
        : m_mode(mode)
        , m_sink(&sink)
    {
    }

    unsigned Flags() const { return m_flags; }
    void ClearFlags() { m_flags = 0; }
    // Whether findings of these ways of checking are asked for: a look-up only they need can be left out.
    bool Wants(unsigned modes) const { return modes & (m_sink ? m_mode : m_prepared); }

    // The read the next findings are about, and the entry it belongs to.
    void Start(TCheckedFile file, const TGameLine &line)
    {
        m_file = file;
        m_line = &line;
        m_kind = TLineKind::Other;
        m_hasId = false;
        m_id = 0;
        m_name = {};
        m_nameMade = false;
    }
    void Entry(TLineKind kind, bool hasId, int64_t id, std::string_view name)
    {
        m_kind = kind;
        m_hasId = hasId;
        m_id = id;
        m_name = name;
        m_nameMade = false;
    }

    template <class... W> void Add(unsigned modes, TCheck check, const W &...words)
    {
        if (!m_sink) {
            m_flags |= modes & m_prepared;
            return;
        }
        if (!(modes & m_mode))
            return;
        TFinding &f = m_finding;
        f.File = m_file;
        f.Line = m_line->Number;
        f.Check = check;
        f.Kind = m_kind;
        f.HasId = m_hasId;
        f.Id = m_id;
        // A line's findings share its entry: the name is converted once for them.
        if (!m_nameMade) {
            f.Name.clear();
            AppendCp1251(f.Name, m_name);
            m_nameMade = true;
        }
        // The words keep their buffers from one finding to the next.
        while (f.Words.size() > sizeof...(W)) {
            m_spare.push_back(std::move(f.Words.back()));
            f.Words.pop_back();
        }
        while (f.Words.size() < sizeof...(W)) {
            if (m_spare.empty()) {
                f.Words.emplace_back();
                continue;
            }
            f.Words.push_back(std::move(m_spare.back()));
            m_spare.pop_back();
        }
        size_t i = 0;
        (PutWord(f.Words[i++], words), ...);
        f.LineText = m_line->Whole;
        (*m_sink)(f);
    }

private:
    unsigned m_prepared = 0;
    unsigned m_mode = 0;
    const TFindingSink *m_sink = nullptr;
    unsigned m_flags = 0;
    TFinding m_finding;
    std::vector<std::string> m_spare;
    TCheckedFile m_file = TCheckedFile::Vehicles;
    const TGameLine *m_line = nullptr;
    TLineKind m_kind = TLineKind::Other;
    bool m_hasId = false;
    int64_t m_id = 0;
    std::string_view m_name;
    bool m_nameMade = false;
};

// --- vehicles.ide ---------------------------------------------------------------------------------------------------

// What a read of vehicles.ide is to the game's section reader.
enum class VehicleRole { Skipped, Outside, SectionStart, SectionEnd, Record };

struct VehicleRead
{
    VehicleRole Role = VehicleRole::Skipped;
    std::string_view Text;
    TVehicleScan Scan;
    RecordFacts Facts;
};

// One read, as the game's loader takes it; inCars is the section state before it, and after it on return.
void ReadVehicle(const TGameLine &line, bool &inCars, VehicleRead &read, int fields = kVehicleFieldCount)
{
    read.Text = SkipGameBlanks(line.Text);
    read.Facts = RecordFacts{};
    read.Facts.Line = line.Number;
    if (read.Text.empty() || read.Text[0] == '#') {
        read.Role = VehicleRole::Skipped;
        return;
    }
    if (!inCars) {
        inCars = read.Text.starts_with("cars");
        read.Role = inCars ? VehicleRole::SectionStart : VehicleRole::Outside;
        return;
    }
    if (read.Text.starts_with("end")) {
        inCars = false;
        read.Role = VehicleRole::SectionEnd;
        return;
    }
    read.Role = VehicleRole::Record;
    ScanVehicleRecord(read.Text, read.Scan, fields);
    RecordFacts &facts = read.Facts;
    facts.Fields = read.Scan.Count;
    const auto field = [&](int n) { return read.Scan.Fields[size_t(n - 1)].Text; };
    if (facts.Fields >= 1) {
        facts.IdText = field(1);
        facts.HasId = IntValue(field(1), facts.Id);
    }
    if (facts.Fields >= 2)
        facts.Model = field(2);
    if (facts.Fields >= 4)
        facts.Type = field(4);
    if (facts.Fields >= 5) {
        facts.Handling = field(5);
        facts.ExactIndex = HandlingIndexExact(facts.Handling);
    }
}

// Reads a record of the tables again from the bytes.
bool ReadRecord(const Tables &tables, int32_t index, TGameLine &line, VehicleRead &read)
{
    const Record &record = tables.Records[size_t(index)];
    const auto aside =
        std::lower_bound(tables.RecordPieces.begin(), tables.RecordPieces.end(), std::pair<int32_t, int32_t>(index, 0));
    const int wanted = aside != tables.RecordPieces.end() && aside->first == index ? aside->second : 0;
    TGameLineReader reader(tables.Vehicles.WithFeed(record.Line), record.Line);
    bool inCars = tables.Vehicles.State[size_t(record.Line - 1)] & kInCars;
    for (int piece = 0; reader.Next(line); ++piece) {
        ReadVehicle(line, inCars, read);
        if (piece == wanted)
            return read.Role == VehicleRole::Record;
    }
    return false;
}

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
    // The findings a record has through the tables alone: what a change elsewhere can give it.
    void CheckLookups(const RecordFacts &record);
    // The hints of the line checked next (kEveryHint: none known, every look-up is made).
    void Hints(uint8_t hints) { m_hints = hints; }

private:
    void CheckRecord(const TGameLine &line, const VehicleRead &read);
    void CommaReading(std::string_view text, std::vector<std::string_view> &words);

    const Lookups &m_look;
    Emitter &m_emit;
    bool m_haveHandling;
    uint8_t m_hints = kEveryHint;
    std::vector<std::string_view> m_words;
};

void VehicleChecker::Check(const TGameLine &line, const VehicleRead &read)
{
    m_emit.Start(TCheckedFile::Vehicles, line);
    if (read.Role == VehicleRole::Record)
        m_emit.Entry(TLineKind::Vehicle, read.Facts.HasId, read.Facts.Id, read.Facts.Model);
    if (!line.Continued && line.Whole.size() > kGameLineLimit)
        m_emit.Add(kBothModes, TCheck::LineTooLong, Counted{int64_t(line.Whole.size()), "байт", "байта", "байт"});
    if (read.Role == VehicleRole::Record)
        CheckRecord(line, read);
}

void VehicleChecker::CheckRecord(const TGameLine &line, const VehicleRead &read)
{
    const TVehicleScan &scan = read.Scan;
    const RecordFacts &facts = read.Facts;
    const auto field = [&](int n) { return scan.Fields[size_t(n - 1)].Text; };
    const std::string_view type = facts.Type;

    // Boats and trains use none of fields 12 to 14, and the game's own boats stop at field 11. The loader sets the
    // upgrade class (field 15) to -1 before it reads, so a record that stops after field 14 loses nothing.
    const bool shortKind = IsType(type, {"boat", "train"});
    const int full = shortKind ? 11 : kVehicleFieldCount;
    const int enough = shortKind ? 11 : kVehicleFieldCount - 1;
    if (scan.Count < enough) {
        m_emit.Add(kBothModes, TCheck::MissingFields, scan.Count, Counted{int64_t(full), "поля", "полей", "полей"},
                   [&](std::string &w) {
                       if (scan.StoppedAt.empty()) {
                           w = "в конце строки";
                           return;
                       }
                       w = "на «";
                       AppendCp1251(w, scan.StoppedAt);
                       w += "»";
                   });
    }

    for (int n = 1; n <= scan.Count; ++n) {
        const TScannedField &scanned = scan.Fields[size_t(n - 1)];
        if (!scanned.Cut)
            continue;
        const std::string_view word = WordFrom(read.Text, scanned.Text);
        const std::string_view rest = word.substr(scanned.Text.size());
        if (n == 12 && IsType(type, {"bike", "bmx"}))
            m_emit.Add(kBothModes, TCheck::BikeSteeringAngle, Cp{word}, Cp{scanned.Text}, Cp{rest});
        else
            m_emit.Add(kBothModes, TCheck::NumberMisread, kVehicleCaptions[size_t(n - 1)], Cp{word}, Cp{scanned.Text},
                       Cp{rest});
    }

    if (facts.HasId) {
        if (facts.Id < kFirstId || facts.Id > kLastId)
            m_emit.Add(kUnmodified, TCheck::IdOutOfRange, facts.Id);
        if (const int first = (m_hints & kRepeatsId) ? m_look.FirstLineOfId(facts.Id) : 0;
            first != 0 && first != line.Number)
            m_emit.Add(kBothModes, TCheck::DuplicateId, facts.Id, first);
    }

    if (scan.BlankInField)
        CommaReading(read.Text, m_words);

    if (scan.Count >= 4 && !KnownType(type))
        m_emit.Add(kBothModes, TCheck::UnknownType, Cp{type});

    for (int n = 2; n <= std::min(scan.Count, 8); ++n) {
        const std::string_view value = field(n);
        const size_t buffer = kVehicleTextBuffers[size_t(n - 2)];
        const int64_t length = int64_t(value.size());
        if (value.size() >= buffer)
            m_emit.Add(kBothModes, TCheck::FieldTooLong, kVehicleCaptions[size_t(n - 1)], Cp{value},
                       Counted{int64_t(length), "байт", "байта", "байт"},
                       Counted{int64_t(buffer), "байт", "байта", "байт"},
                       Counted{int64_t(buffer) - 1, "символа", "символов", "символов"});
        else if (n == 6 && value.size() >= kGameNameBuffer + 2)
            m_emit.Add(kBothModes, TCheck::GameNameTooLong, Cp{value},
                       Counted{int64_t(length), "символ", "символа", "символов"});
        else if (n == 6 && value.size() >= kGameNameBuffer)
            m_emit.Add(kBothModes, TCheck::GameNameInPadding, Cp{value},
                       Counted{int64_t(length), "символ", "символа", "символов"});
    }

    if (scan.Count >= 5)
        CheckLookups(facts);
}

void VehicleChecker::CheckLookups(const RecordFacts &facts)
{
    const std::string_view handling = facts.Handling;
    if (const Chain *users = (m_hints & kRepeatsName) ? m_look.UsersOf(handling) : nullptr) {
        const Record &first = m_look.Data().Records[size_t(users->First)];
        if (first.Line != facts.Line)
            m_emit.Add(
                kBothModes, TCheck::SharedHandling, Cp{handling},
                [&](std::string &w) {
                    VehicleRead read;
                    TGameLine line;
                    if (ReadRecord(m_look.Data(), users->First, line, read))
                        AppendCp1251(w, read.Facts.IdText);
                },
                first.Line,
                [&](std::string &w) {
                    if (users->Count == 2) {
                        w = "обе машины";
                        return;
                    }
                    w = "все ";
                    AppendNumber(w, users->Count);
                    w += ' ';
                    w += PluralForm(users->Count, "машину", "машины", "машин");
                });
    }

    const bool unknown = facts.ExactIndex == kHandlingNameCount;
    if (unknown)
        m_emit.Add(kUnmodified, TCheck::UnknownHandlingId, Cp{handling});
    if (!m_haveHandling)
        return;
    unsigned noCarLine = 0;
    if (!unknown && !m_look.HasCarLine(facts.ExactIndex))
        noCarLine |= kUnmodified;
    if (m_emit.Wants(kAdjusted) && !m_look.HasCarLineNamed(handling))
        noCarLine |= kAdjusted;
    if (noCarLine)
        m_emit.Add(noCarLine, TCheck::NoHandlingLine, Cp{handling});

    const char marker = SpecialMarker(facts.Type);
    if (marker == 0)
        return;
    const THandlingKind kind = marker == '!'   ? THandlingKind::Bike
                               : marker == '%' ? THandlingKind::Boat
                                               : THandlingKind::Flying;
    unsigned noSpecial = 0;
    if (!unknown && !m_look.HasSpecial(kind, facts.ExactIndex))
        noSpecial |= kUnmodified;
    if (m_emit.Wants(kAdjusted) && !m_look.HasSpecialNamed(kind, handling))
        noSpecial |= kAdjusted;
    if (noSpecial) {
        const char *what = marker == '!'   ? "данные мотоцикла"
                           : marker == '%' ? "данные лодки"
                                           : "данные самолёта или вертолёта";
        m_emit.Add(noSpecial, TCheck::MissingSpecialData, Cp{facts.Type}, std::string(1, marker), Cp{handling}, what);
    }
}

// The record's comma fields and the game's words part ways. A field with a blank inside (LAND STAL) makes the game
// read one field more than the commas say; a blank where a comma belongs (emperor<TAB>emperor) gives the game the
// fields it expects, though tools that count commas read them shifted.
void VehicleChecker::CommaReading(std::string_view text, std::vector<std::string_view> &words)
{
    GameWords(text, words);
    const TTextInfo fields(std::string(text), ",", 1);
    std::string inner;
    for (int n = 2; n <= std::min(kVehicleFieldCount, int(fields.FieldCount)) && inner.empty(); ++n) {
        const std::string field = Trim(fields.GetFieldText(n));
        if (std::any_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
            inner = field;
    }
    if (int(words.size()) > kVehicleFieldCount || fields.FieldCount >= kVehicleFieldCount) {
        m_emit.Add(kBothModes, TCheck::ShiftedFields, Cp{inner});
        return;
    }
    const std::vector<std::string_view> parts = GameWords(inner);
    m_emit.Add(kBothModes, TCheck::MissingComma, Cp{parts.empty() ? std::string_view() : parts.front()},
               Cp{parts.size() > 1 ? parts[1] : std::string_view()});
}

// --- handling.cfg ---------------------------------------------------------------------------------------------------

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

// One pass over a car line or a special line that finds nothing to tell among its values: the marker alone, the
// name, as many values as the kind holds, each sound. It gives the name; false leaves the line to the full reading.
template <bool BlankAfter>
bool SoundValues(std::string_view text, THandlingKind kind, std::string_view &name, const NameTable *prefetch)
{
    if (std::memchr(text.data(), ',', text.size()))
        return false;
    // The car line fields that take any decimal, by value index (field - 2): only whether a word is a number.
    static constexpr uint64_t kDecimalValues = [] {
        uint64_t mask = 0;
        for (int field = 2; field < int(kPlainField.size()); ++field) {
            if (kPlainField[size_t(field)] == kDecimal)
                mask |= uint64_t(1) << (field - 2);
        }
        return mask;
    }();
    const int expected = HandlingValueCount(kind);
    const bool car = kind == THandlingKind::Car;
    const uint64_t decimals = car ? kDecimalValues : ~uint64_t(0);
    // The index of the value the next word is: below 0 for the marker and the name.
    int index = car ? -1 : -2;
    bool sound = true;
    ForEachGameWord<BlankAfter>(text, [&](const TGameWord &word) {
        const int at = index++;
        if (at >= 0) {
            sound =
                at < expected && ((decimals >> at) & 1 ? word.IsNumber() : SoundField(at + 2, word.Text, word.Form()));
            return sound;
        }
        if (at == -1) {
            name = word.Text;
            // The values take a while: time for the name's slot to arrive.
            if (prefetch)
                prefetch->Prefetch(name);
            return true;
        }
        sound = word.Text.size() == 1;
        return sound;
    });
    return sound && index == expected;
}

// The words of a handling line and their number forms, kept from one line to the next.
struct HandlingWords
{
    std::vector<std::string_view> Words;
    std::vector<TNumberForm> Forms;
};

// prefetch: the table the name will be looked up in next, asked for ahead (pass 1).
void ReadHandling(const TGameLine &line, HandlingWords &cut, HandlingRead &read, const NameTable *prefetch = nullptr)
{
    read = HandlingRead{};
    read.Text = SkipGameBlanks(line.Text);
    if (line.FeedOnly) {
        read.Role = HandlingRole::FeedOnly;
        return;
    }
    if (EndsHandlingReading(line)) {
        read.Role = HandlingRole::End;
        return;
    }
    if (read.Text.empty()) {
        read.Role = HandlingRole::Empty;
        return;
    }
    read.Kind = HandlingLineKind(read.Text);
    if (read.Kind == THandlingKind::Comment) {
        read.Role = HandlingRole::Comment;
        return;
    }
    read.Role = HandlingRole::Line;
    // Text ends where the line's does: the feed after most lines ends their last word, as a blank does.
    const bool blankAfter = BlankAfterText(line);
    if (read.Kind != THandlingKind::AnimGroup &&
        (blankAfter ? SoundValues<true>(read.Text, read.Kind, read.Name, prefetch)
                    : SoundValues<false>(read.Text, read.Kind, read.Name, prefetch))) {
        read.Sound = true;
        read.PrefixIndex = HandlingIndexByPrefix(read.Name);
        return;
    }
    GameWordsWithForms(read.Text, cut.Words, cut.Forms, blankAfter);
    const std::vector<std::string_view> &words = cut.Words;
    read.Words = words;
    size_t first = 0;
    if (read.Kind != THandlingKind::Car) {
        read.Glued = words[0].size() > 1;
        first = 1;
    }
    if (read.Kind != THandlingKind::AnimGroup && first < words.size())
        read.Name = words[first++];
    read.Values = read.Words.subspan(std::min(first, words.size()));
    read.Forms = std::span<const TNumberForm>(cut.Forms).subspan(std::min(first, words.size()));
    read.PrefixIndex = HandlingIndexByPrefix(read.Name);
}

HandlingFacts FactsOf(const HandlingRead &read)
{
    HandlingFacts facts;
    if (read.Role != HandlingRole::Line || read.Kind == THandlingKind::AnimGroup || read.Name.empty())
        return facts;
    facts.Kind = read.Kind;
    facts.Name = read.Name;
    facts.PrefixIndex = read.PrefixIndex;
    // A special line whose name falls outside its kind's slots covers nothing the vehicles look for.
    if (read.Kind == THandlingKind::Bike && (read.PrefixIndex < kFirstBike || read.PrefixIndex > kLastBike))
        facts.PrefixIndex = kHandlingNameCount;
    if (read.Kind == THandlingKind::Boat && (read.PrefixIndex < kFirstBoat || read.PrefixIndex > kLastBoat))
        facts.PrefixIndex = kHandlingNameCount;
    if (read.Kind == THandlingKind::Flying && (read.PrefixIndex < kFirstFlying || read.PrefixIndex > kLastFlying))
        facts.PrefixIndex = kHandlingNameCount;
    return facts;
}

std::string_view KindCaption(THandlingKind kind)
{
    switch (kind) {
    case THandlingKind::Bike:
        return "данные мотоцикла, «!»";
    case THandlingKind::Flying:
        return "данные самолёта или вертолёта, «$»";
    case THandlingKind::Boat:
        return "данные лодки, «%»";
    case THandlingKind::AnimGroup:
        return "группа анимаций, «^»";
    default:
        return "машина";
    }
}

std::span<const std::string_view> SpecialCaptions(THandlingKind kind)
{
    switch (kind) {
    case THandlingKind::Bike:
        return kBikeCaptions;
    case THandlingKind::Flying:
        return kFlyingCaptions;
    case THandlingKind::Boat:
        return kBoatCaptions;
    default:
        return {};
    }
}

// A decimal comma: a comma between two digits.
std::string_view DecimalCommaIn(std::string_view text, size_t &at)
{
    if (!std::memchr(text.data(), ',', text.size()))
        return {};
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != ',' || text[i - 1] < '0' || text[i - 1] > '9' || text[i + 1] < '0' || text[i + 1] > '9')
            continue;
        size_t start = i;
        while (start > 0 && !IsGameBlank(text[start - 1]))
            --start;
        size_t end = i + 1;
        while (end < text.size() && !IsGameBlank(text[end]))
            ++end;
        at = i - start;
        return text.substr(start, end - start);
    }
    return {};
}

// How many lines a file has after this one, as editors count them.
int LinesAfter(std::string_view bytes, const TGameLine &line)
{
    if (line.Whole.data() < bytes.data() || line.Whole.data() > bytes.data() + bytes.size())
        return 0;
    const size_t end = size_t(line.Whole.data() - bytes.data()) + line.Whole.size();
    if (end >= bytes.size())
        return 0;
    const std::string_view rest = bytes.substr(end + 1);
    int count = int(std::count(rest.begin(), rest.end(), '\n'));
    if (!rest.empty() && rest.back() != '\n')
        ++count;
    return count;
}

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
    void Name(const TGameLine &line, const HandlingRead &read);
    void SpecialName(const HandlingRead &read);

    const Lookups &m_look;
    Emitter &m_emit;
    std::string_view m_bytes;
    uint8_t m_hints = kEveryHint;
};

void HandlingChecker::Check(const TGameLine &line, const HandlingRead &read)
{
    m_emit.Start(TCheckedFile::Handling, line);
    if (read.Role == HandlingRole::Line)
        m_emit.Entry(KindOf(read.Kind), false, 0, read.Name);
    if (!line.Continued && line.Whole.size() > kGameLineLimit)
        m_emit.Add(kBothModes, TCheck::LineTooLong, Counted{int64_t(line.Whole.size()), "байт", "байта", "байт"});

    switch (read.Role) {
    case HandlingRole::FeedOnly:
        m_emit.Add(kBothModes, TCheck::LineOf511Bytes, Counted{int64_t(line.Whole.size()), "байт", "байта", "байт"});
        return;
    case HandlingRole::End:
        if (const int after = LinesAfter(m_bytes, line); after > 0)
            m_emit.Add(kBothModes, TCheck::EndOfReading, Counted{int64_t(after), "строку", "строки", "строк"});
        return;
    case HandlingRole::Empty:
        m_emit.Add(kBothModes, TCheck::EmptyLine);
        return;
    case HandlingRole::Comment:
        if (LooksLikeHandlingEnd(read.Text) && m_look.ReadGoesOnAfter(line.Number))
            m_emit.Add(kBothModes, TCheck::EndMarkerIgnored);
        return;
    case HandlingRole::Line:
        break;
    }

    // Only ";" starts a comment here: a "#" line is a car line, and every check after this would only echo that.
    if (read.Kind == THandlingKind::Car && read.Text[0] == '#') {
        m_emit.Add(kBothModes, TCheck::HashComment, Cp{read.Name});
        return;
    }
    if (read.Sound) {
        Name(line, read);
        return;
    }
    if (read.Glued)
        m_emit.Add(kBothModes, TCheck::MarkerNotSeparated, std::string(1, HandlingMarker(read.Kind)),
                   Cp{read.Words[0].substr(1)});

    size_t commaAt = 0;
    const std::string_view commaWord = DecimalCommaIn(read.Text, commaAt);
    if (!commaWord.empty())
        m_emit.Add(kBothModes, TCheck::DecimalComma, Cp{commaWord}, [&](std::string &w) {
            AppendCp1251(w, commaWord);
            w[commaAt] = '.';
        });

    // A decimal comma or a marker run into the name shifts every value: that one cause is told, not each value
    // it shifts.
    if (commaWord.empty() && !read.Glued)
        Values(read);
    Name(line, read);
}

void HandlingChecker::Values(const HandlingRead &read)
{
    const auto values = [](int64_t n) { return Counted{int64_t(n), "значение", "значения", "значений"}; };
    const int expected = HandlingValueCount(read.Kind);
    const int64_t count = int64_t(read.Values.size());
    if (count < expected)
        m_emit.Add(kBothModes, TCheck::MissingValues, KindCaption(read.Kind), values(count), expected);
    else if (count > expected)
        m_emit.Add(kBothModes, TCheck::ExtraValues, KindCaption(read.Kind), values(count), expected);

    const int shown = std::min<int>(int(count), expected);
    if (read.Kind == THandlingKind::Car) {
        for (int i = 0; i < shown; ++i) {
            if (!SoundField(i + 2, read.Values[size_t(i)], read.Forms[size_t(i)]))
                CarValue(i + 2, read.Values[size_t(i)], read.Forms[size_t(i)]);
        }
        return;
    }
    // Fields are counted from the first word after the marker, as on car lines: field 1 is the name (on an
    // animation group, the group) and the values follow.
    const std::span<const std::string_view> captions = SpecialCaptions(read.Kind);
    const int firstField = read.Kind == THandlingKind::AnimGroup ? 1 : 2;
    for (int i = 0; i < shown; ++i) {
        const std::string_view value = read.Values[size_t(i)];
        const bool group = read.Kind == THandlingKind::AnimGroup && i == 0;
        if (!group && read.Forms[size_t(i)] != TNumberForm::Other)
            continue;
        const size_t taken = group ? IntPrefix(value) : FloatPrefix(value);
        if (taken != value.size())
            m_emit.Add(
                kBothModes, TCheck::ValueMisread,
                [&](std::string &w) {
                    w = "поля ";
                    AppendNumber(w, firstField + i);
                    if (size_t(i) < captions.size()) {
                        w += " (";
                        w += captions[size_t(i)];
                        w += ')';
                    }
                },
                Cp{value}, [&](std::string &w) { taken ? AppendCp1251(w, value.substr(0, taken)) : void(w = "0"); },
                group ? kMisreadInteger : kMisreadNumber);
        int64_t id = 0;
        if (group && IntValue(value, id) && (id < 0 || id > kLastAnimGroup))
            m_emit.Add(kBothModes, TCheck::AnimGroupRange, id);
    }
}

void HandlingChecker::CarValue(int field, std::string_view value, TNumberForm form)
{
    if (SoundField(field, value, form))
        return;
    const auto caption = [field](std::string &w) {
        w = "поля ";
        AppendNumber(w, field);
        w += " (";
        w += kCarCaptions[size_t(field - 2)];
        w += ')';
    };
    if (field == kDriveField || field == kEngineField) {
        const std::string_view known = field == kDriveField ? "FR4" : "PDE";
        if (known.find(value[0]) != std::string_view::npos)
            return;
        const char upper = value[0] >= 'a' && value[0] <= 'z' ? char(value[0] - 'a' + 'A') : value[0];
        const bool lower = upper != value[0] && known.find(upper) != std::string_view::npos;
        m_emit.Add(kBothModes, TCheck::DriveEngineLetter, field == kDriveField ? "Тип привода" : "Тип двигателя",
                   Cp{value}, field == kDriveField ? "F, R и 4" : "P, D и E", [&](std::string &w) {
                       if (lower)
                           w = "«" + std::string(1, upper) + "»";
                       else
                           w = field == kDriveField ? "F, R или 4" : "P, D или E";
                   });
        return;
    }
    if (field == kModelFlagsField || field == kHandlingFlagsField) {
        // %x: a sign, an optional 0x, hexadecimal digits; a 32-bit word keeps the last 8 of them.
        const size_t taken = HexPrefix(value);
        const std::string_view which = field == kModelFlagsField ? "Флаги модели" : "Handling флаги";
        if (taken < value.size()) {
            m_emit.Add(kBothModes, TCheck::BadFlagWord, which, Cp{value}, [&](std::string &w) {
                if (taken == 0) {
                    w = "в этом слове нет ни одной шестнадцатеричной цифры, и флаги получаются равными 0";
                    return;
                }
                w = "чтение останавливается на «";
                AppendCp1251(w, value.substr(taken));
                w += "», и игра берёт только «";
                AppendCp1251(w, value.substr(0, taken));
                w += "»";
            });
            return;
        }
        size_t digits = (value[0] == '+' || value[0] == '-') ? 1 : 0;
        if (value.size() > digits + 1 && value[digits] == '0' && (value[digits + 1] == 'x' || value[digits + 1] == 'X'))
            digits += 2;
        const std::string_view hex = value.substr(digits);
        const std::string_view dropped = hex.substr(0, hex.size() > 8 ? hex.size() - 8 : 0);
        if (dropped.find_first_not_of('0') != std::string_view::npos)
            m_emit.Add(kBothModes, TCheck::BadFlagWord, which, Cp{value}, [&](std::string &w) {
                w = "в 32 бита помещаются 8 цифр, поэтому игра оставляет последние 8, «";
                AppendCp1251(w, hex.substr(hex.size() - 8));
                w += "», а старшие («";
                AppendCp1251(w, dropped);
                w += "») теряет";
            });
        return;
    }

    // A whole number too short to overflow: its value without C's conversions.
    if ((form == TNumberForm::WholeInteger || form == TNumberForm::ZeroFraction) && value.size() <= 9 &&
        kIntegerField[size_t(field)]) {
        const int64_t read = ShortWholeValue(value);
        if (field == kPercentSubmergedField && read == 0)
            m_emit.Add(kBothModes, TCheck::ZeroPercentSubmerged, Cp{value});
        if (field == kAnimGroupField && (read < 0 || read > kLastAnimGroup))
            m_emit.Add(kBothModes, TCheck::AnimGroupRange, read);
        return;
    }
    const size_t decimal = FloatPrefix(value);
    if (kIntegerField[size_t(field)]) {
        // atoi: the digits before the point. 1.0 and 0.0 are read as written; 5.5 is read as 5.
        const size_t taken = IntPrefix(value);
        int64_t read = 0;
        const bool fits = IntValue(value, read);
        const bool asWritten = decimal == value.size() && fits && double(read) == FloatValue(value);
        if (field == kPercentSubmergedField && read == 0) {
            m_emit.Add(kBothModes, TCheck::ZeroPercentSubmerged, Cp{value});
            return;
        }
        if (!asWritten)
            m_emit.Add(
                kBothModes, TCheck::ValueMisread, caption, Cp{value},
                [&](std::string &w) { taken ? AppendCp1251(w, value.substr(0, taken)) : void(w = "0"); },
                kMisreadInteger);
        if (field == kAnimGroupField && fits && (read < 0 || read > kLastAnimGroup))
            m_emit.Add(kBothModes, TCheck::AnimGroupRange, read);
        return;
    }
    if (decimal != value.size())
        m_emit.Add(
            kBothModes, TCheck::ValueMisread, caption, Cp{value},
            [&](std::string &w) { decimal ? AppendCp1251(w, value.substr(0, decimal)) : void(w = "0"); },
            kMisreadNumber);
}

void HandlingChecker::Name(const TGameLine &line, const HandlingRead &read)
{
    if (read.Name.empty())
        return;
    if (read.Kind == THandlingKind::Car) {
        if (const int first = (m_hints & kRepeatsName) ? m_look.FirstCarLine(read.Name) : 0;
            first != 0 && first != line.Number)
            m_emit.Add(kBothModes, TCheck::DuplicateHandlingName, Cp{read.Name}, first);
        if (read.PrefixIndex == kHandlingNameCount) {
            m_emit.Add(kUnmodified, TCheck::UnknownHandlingName, Cp{read.Name});
            return;
        }
        const std::string_view entry = HandlingNames()[size_t(read.PrefixIndex)];
        if (read.Name.size() != entry.size())
            m_emit.Add(kUnmodified, TCheck::HandlingNamePrefix, Cp{read.Name}, entry);
        return;
    }
    if (read.Kind != THandlingKind::AnimGroup)
        SpecialName(read);
}

void HandlingChecker::SpecialName(const HandlingRead &read)
{
    const auto &names = HandlingNames();
    const int index = read.PrefixIndex;
    const auto range = [&](int first, int last) {
        return std::string(names[size_t(first)]) + "–" + std::string(names[size_t(last)]);
    };
    bool inSlots = false;
    switch (read.Kind) {
    case THandlingKind::Bike:
        inSlots = index >= kFirstBike && index <= kLastBike;
        if (!inSlots)
            m_emit.Add(kUnmodified, TCheck::SpecialDataSlot, Cp{read.Name}, "!", "мотоциклов",
                       range(kFirstBike, kLastBike), "игра пишет эти данные за пределы своей таблицы и портит память");
        break;
    case THandlingKind::Boat:
        inSlots = index >= kFirstBoat && index <= kLastBoat;
        if (!inSlots)
            m_emit.Add(kUnmodified, TCheck::SpecialDataSlot, Cp{read.Name}, "%", "лодок", range(kFirstBoat, kLastBoat),
                       "игра записывает эти данные на место данных " + std::string(names[kFirstBoat]));
        break;
    case THandlingKind::Flying:
        inSlots = index >= kFirstFlying && index <= kLastFlying;
        if (!inSlots)
            m_emit.Add(kUnmodified, TCheck::SpecialDataSlot, Cp{read.Name}, "$", "самолётов и вертолётов",
                       range(kFirstFlying, kLastFlying),
                       "игра записывает эти данные на место данных " + std::string(names[kFirstFlying]));
        break;
    default:
        break;
    }
    // The game finds a special line's entry by the beginning of its name, as it does a car line's.
    if (inSlots && read.Name.size() != names[size_t(index)].size())
        m_emit.Add(kUnmodified, TCheck::HandlingNamePrefix, Cp{read.Name}, names[size_t(index)]);
}

// --- Pass 1: reading both files and building the tables -----------------------------------------------------------

// The tables are sized once from the file: the lines are counted in its first 64 KiB and the rest is taken to be
// like them (counting them all would cost a pass of its own, and tables far too large cost memory the check touches).
size_t LinesIn(std::string_view file)
{
    const std::string_view sample = file.substr(0, 64 * 1024);
    const size_t feeds = size_t(std::count(sample.begin(), sample.end(), '\n')) + 1;
    return file.size() / std::max<size_t>(1, sample.size() / feeds) + 16;
}

// Whether a read is a record whose ID, its first word, lies outside the unmodified game's range.
bool IdOutOfRange(const TGameLine &line, bool inCars)
{
    const std::string_view text = SkipGameBlanks(line.Text);
    if (!inCars || text.empty() || text[0] == '#' || text.starts_with("end"))
        return false;
    size_t end = 0;
    while (end < text.size() && !IsGameBlank(text[end]))
        ++end;
    const std::string_view word = text.substr(0, end);
    int64_t id = 0;
    return IntPrefix(word) > 0 && IntValue(word, id) && (id < kFirstId || id > kLastId);
}

// The same for a car line whose name the unmodified game does not know at all.
bool UnknownCarName(const TGameLine &line, std::string_view &name)
{
    if (line.FeedOnly || EndsHandlingReading(line))
        return false;
    const std::string_view text = SkipGameBlanks(line.Text);
    if (text.empty() || HandlingLineKind(text) != THandlingKind::Car)
        return false;
    size_t end = 0;
    while (end < text.size() && !IsGameBlank(text[end]))
        ++end;
    name = text.substr(0, end);
    return HandlingIndexByPrefix(name) == kHandlingNameCount;
}

// A line joins the lines of its name, once (a long line may bear it in two pieces): the only one in the name's
// entry, and from the second on a chain in NamedLines, the latest linked in right after the first.
void AddNamedLine(Tables &tables, NameInfo &info, int line)
{
    std::vector<NamedLine> &named = tables.NamedLines;
    if (info.Lines == 0) {
        info.Lines = line;
        return;
    }
    if (info.Lines > 0) {
        if (info.Lines == line)
            return;
        named.push_back({info.Lines, int32_t(named.size() + 1)});
        named.push_back({line, -1});
        info.Lines = -int32_t(named.size() - 1);
        return;
    }
    const size_t first = size_t(-info.Lines - 1);
    const int32_t latest = named[first].Next >= 0 ? named[first].Next : int32_t(first);
    if (named[size_t(latest)].Line == line)
        return;
    named.push_back({line, named[first].Next});
    named[first].Next = int32_t(named.size() - 1);
}

void BuildHandling(Tables &tables)
{
    const std::string_view bytes = tables.Handling.Bytes;
    const size_t estimate = LinesIn(bytes);
    tables.Handling.Starts.reserve(estimate);
    tables.Handling.State.reserve(estimate);
    tables.Names.Reserve(estimate);

    const Lookups lookups(tables, false);
    Emitter emit(tables.Prepared);
    HandlingChecker checker(lookups, emit, bytes);
    HandlingWords words;
    HandlingRead read;
    TGameLineReader reader(bytes);
    TGameLine line;
    int lastNumber = 0;
    while (true) {
        const size_t start = reader.Position();
        if (!reader.Next(line))
            break;
        if (line.Number != lastNumber) {
            tables.Handling.Starts.push_back(uint32_t(start));
            tables.Handling.State.push_back(0);
            lastNumber = line.Number;
        }
        // Prepared for the unmodified game alone, a car line whose name the game does not know has a finding
        // whatever else it holds: pass 1 needs only its name.
        std::string_view unknownName;
        const bool decided = tables.Prepared == kUnmodified && UnknownCarName(line, unknownName);
        if (decided) {
            read = HandlingRead{};
            read.Role = HandlingRole::Line;
            read.Kind = THandlingKind::Car;
            read.Text = SkipGameBlanks(line.Text);
            read.Name = unknownName;
        } else {
            ReadHandling(line, words, read, &tables.Names);
        }
        const bool named =
            !read.Name.empty() && read.Role == HandlingRole::Line && read.Kind != THandlingKind::AnimGroup;
        if (named && !read.Sound)
            tables.Names.Prefetch(read.Name);
        if (read.Role != HandlingRole::Comment)
            tables.LastReadLine = line.Number;
        // The line joins the tables before its check: the hints it leaves say whether an earlier line bears its
        // name, and a line that repeats none is checked without a look-up. (What a look-up finds then is what the
        // whole tables give later: the first line of a name is the earliest.)
        const HandlingFacts facts = FactsOf(read);
        if (named) {
            bool fresh = false;
            NameInfo &info = tables.Names.Insert(read.Name, fresh);
            if (read.Kind == THandlingKind::Car) {
                if (info.CarLines == 0)
                    info.FirstCarLine = line.Number;
                else
                    tables.Handling.State.back() |= kRepeatsName;
                info.CarLines = CountedUp(info.CarLines);
            } else {
                uint16_t &count = info.SpecialLines[size_t(MarkerSlot(HandlingMarker(read.Kind)))];
                count = CountedUp(count);
            }
            AddNamedLine(tables, info, line.Number);
        }
        if (facts.PrefixIndex < kHandlingNameCount) {
            if (facts.Kind == THandlingKind::Car)
                ++tables.CarsAt[size_t(facts.PrefixIndex)];
            else if (facts.Kind != THandlingKind::Comment)
                ++tables.SpecialsAt[size_t(MarkerSlot(HandlingMarker(facts.Kind)))][size_t(facts.PrefixIndex)];
        }
        if (decided) {
            tables.Handling.State.back() |= kUnmodified;
            continue;
        }
        emit.ClearFlags();
        checker.Hints(tables.Handling.State.back() & kEveryHint);
        checker.Check(line, read);
        tables.Handling.State.back() |= uint8_t(emit.Flags());
        if (read.Role == HandlingRole::End) {
            tables.EndLine = line.Number;
            break;
        }
    }
    // The lines after the end are not read, but they are lines of the file.
    size_t pos = reader.Position();
    while (pos < bytes.size()) {
        tables.Handling.Starts.push_back(uint32_t(pos));
        tables.Handling.State.push_back(0);
        const void *feed = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
        pos = feed ? size_t(static_cast<const char *>(feed) - bytes.data()) + 1 : bytes.size();
    }
}

// A record joins the tables: its ID's and its handling ID's records, and the hints that say it repeats them.
void AddRecord(Tables &tables, const TGameLine &line, int piece, const VehicleRead &read)
{
    const int32_t index = int32_t(tables.Records.size());
    tables.Records.push_back({line.Number, -1, -1});
    if (piece > 0)
        tables.RecordPieces.emplace_back(index, piece);
    uint8_t &state = tables.Vehicles.State[size_t(line.Number - 1)];
    if (read.Facts.HasId) {
        tables.IdAbove611 = tables.IdAbove611 || read.Facts.Id > kLastId;
        int32_t &first = tables.Ids.Insert(read.Facts.Id);
        if (first >= 0) {
            state |= kRepeatsId;
            tables.Records[size_t(index)].NextSameId = tables.Records[size_t(first)].NextSameId;
            tables.Records[size_t(first)].NextSameId = index;
        } else {
            first = index;
        }
    }
    if (read.Facts.Fields >= 5) {
        bool fresh = false;
        Chain &chain = tables.Names.Insert(read.Facts.Handling, fresh).Users;
        if (chain.First >= 0)
            state |= kRepeatsName;
        Link(chain, index, tables.Records, [](Record &r) -> int32_t & { return r.NextSameHandling; });
    }
}

void BuildVehicles(Tables &tables)
{
    const std::string_view bytes = tables.Vehicles.Bytes;
    const size_t estimate = LinesIn(bytes);
    tables.Vehicles.Starts.reserve(estimate);
    tables.Vehicles.State.reserve(estimate);
    tables.Records.reserve(estimate);
    // A game's handling IDs are mostly its car lines' names, already in the table: the first records tell how many
    // new names to make room for.
    size_t sampled = 0;
    size_t known = 0;
    {
        TGameLineReader sample(bytes.substr(0, 16 * 1024));
        TGameLine line;
        VehicleRead read;
        bool inCars = false;
        while (sample.Next(line)) {
            ReadVehicle(line, inCars, read);
            if (read.Role != VehicleRole::Record || read.Facts.Fields < 5)
                continue;
            ++sampled;
            known += tables.Names.Find(read.Facts.Handling) != nullptr;
        }
    }
    const size_t fresh = sampled == 0 ? estimate : estimate * (sampled - known) / sampled;
    tables.Names.Reserve(tables.Names.Entries().size() + fresh);

    const Lookups lookups(tables, false);
    Emitter emit(tables.Prepared);
    VehicleChecker checker(lookups, emit, tables.Handling.Given);
    TGameLineReader reader(bytes);
    bool inCars = false;
    int lastNumber = 0;
    int piece = 0;

    // Each read is cut one read ahead of its check, and the slots of its ID and its handling ID asked for then:
    // a whole check of the read before hides the wait for them.
    struct Ahead
    {
        TGameLine Line;
        VehicleRead Read;
        int Piece = 0;
        // Flagged by its ID alone (see below): read only as far as the tables need, and not checked.
        bool Decided = false;
    };
    std::array<Ahead, 2> ahead;
    const auto readNext = [&](Ahead &next) {
        const size_t start = reader.Position();
        if (!reader.Next(next.Line))
            return false;
        if (next.Line.Number != lastNumber) {
            tables.Vehicles.Starts.push_back(uint32_t(start));
            tables.Vehicles.State.push_back(inCars ? kInCars : 0);
            lastNumber = next.Line.Number;
            piece = 0;
        } else {
            ++piece;
        }
        next.Piece = piece;
        // Prepared for the unmodified game alone, a record whose ID lies outside 400-611 has a finding whatever
        // else it holds: pass 1 needs only the fields the tables keep. (A big file checked so is mostly such
        // records.)
        next.Decided = tables.Prepared == kUnmodified && IdOutOfRange(next.Line, inCars);
        ReadVehicle(next.Line, inCars, next.Read, next.Decided ? 5 : kVehicleFieldCount);
        if (next.Read.Role == VehicleRole::Record) {
            if (next.Read.Facts.HasId)
                tables.Ids.Prefetch(next.Read.Facts.Id);
            if (next.Read.Facts.Fields >= 5)
                tables.Names.Prefetch(next.Read.Facts.Handling);
        }
        return true;
    };

    size_t turn = 0;
    bool have = readNext(ahead[turn]);
    while (have) {
        const Ahead &now = ahead[turn];
        turn ^= 1;
        have = readNext(ahead[turn]);
        const TGameLine &line = now.Line;
        const VehicleRead &read = now.Read;
        uint8_t &state = tables.Vehicles.State[size_t(line.Number - 1)];
        // As in handling.cfg: added to the tables, then checked with the hints it left.
        if (read.Role == VehicleRole::Record)
            AddRecord(tables, line, now.Piece, read);
        if (now.Decided) {
            state |= kUnmodified;
            continue;
        }
        emit.ClearFlags();
        checker.Hints(state & kEveryHint);
        checker.Check(line, read);
        state |= uint8_t(emit.Flags());
    }
}

std::unique_ptr<Tables> Build(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling,
                              unsigned prepared)
{
    auto tables = std::make_unique<Tables>();
    tables->Prepared = prepared;
    if (handling) {
        tables->Handling = {true, *handling, {}, {}};
        BuildHandling(*tables);
    }
    if (vehicles) {
        tables->Vehicles = {true, *vehicles, {}, {}};
        BuildVehicles(*tables);
    }
    return tables;
}

// --- Pass 2 and the questions ----------------------------------------------------------------------------------------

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

void Collect(std::vector<TFinding> &out, const TFinding &finding) { out.push_back(finding); }

} // namespace

TCheckContext::TCheckContext(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling)
    : m_tables(Build(vehicles, handling, kBothModes))
{
}

TCheckContext::TCheckContext(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling,
                             const TCheckOptions &only)
    : m_tables(Build(vehicles, handling, ModeOf(only)))
{
}

TCheckContext::~TCheckContext() = default;
TCheckContext::TCheckContext(TCheckContext &&) noexcept = default;
TCheckContext &TCheckContext::operator=(TCheckContext &&) noexcept = default;

void TCheckContext::Check(const TCheckOptions &options, const TFindingSink &sink) const
{
    const Tables &tables = *m_tables;
    const unsigned mode = ModeOf(options);
    // Pass 1 flagged the lines with a finding; a way of checking it was not prepared for checks every line.
    const bool every = !(tables.Prepared & mode);
    const Lookups lookups(tables, true);
    Emitter emit(mode, sink);
    LineCheck check(tables, lookups, emit);
    for (const TCheckedFile file : {TCheckedFile::Vehicles, TCheckedFile::Handling}) {
        const FileLines &lines = file == TCheckedFile::Vehicles ? tables.Vehicles : tables.Handling;
        if (!lines.Given)
            continue;
        const int count = file == TCheckedFile::Handling && tables.EndLine ? tables.EndLine : lines.Count();
        for (int n = 1; n <= count; ++n) {
            if (every || (lines.State[size_t(n - 1)] & mode))
                check.Line(file, n);
        }
    }
}

bool TCheckContext::BeyondUnmodifiedTables() const
{
    const Tables &tables = *m_tables;
    if (tables.IdAbove611)
        return true;
    if (tables.Vehicles.Given) {
        if (!tables.Handling.Given)
            return false;
        for (const auto &[handling, info] : tables.Names.Entries()) {
            if (info.Users.Count > 0 && info.CarLines > 0 && HandlingIndexExact(handling) == kHandlingNameCount)
                return true;
        }
        return false;
    }
    for (const auto &[name, info] : tables.Names.Entries()) {
        if (info.CarLines > 0 && HandlingIndexByPrefix(name) == kHandlingNameCount)
            return true;
    }
    return false;
}

std::vector<TFinding> TCheckContext::LineFindings(TCheckedFile file, int line, const TCheckOptions &options) const
{
    std::vector<TFinding> found;
    const Tables &tables = *m_tables;
    const FileLines &lines = file == TCheckedFile::Vehicles ? tables.Vehicles : tables.Handling;
    if (!lines.Given || line < 1 || line > lines.Count())
        return found;
    const TFindingSink sink = [&](const TFinding &f) { Collect(found, f); };
    const Lookups lookups(tables, true);
    Emitter emit(ModeOf(options), sink);
    LineCheck(tables, lookups, emit).Line(file, line);
    return found;
}

std::vector<TFinding> TCheckContext::VehicleFindings(int64_t id, const TCheckOptions &options) const
{
    const Tables &tables = *m_tables;
    std::vector<int> lines;
    for (int32_t r = tables.Ids.Find(id); r >= 0; r = tables.Records[size_t(r)].NextSameId)
        lines.push_back(tables.Records[size_t(r)].Line);
    return FindingsOfLines(TCheckedFile::Vehicles, lines, options);
}

std::vector<TFinding> TCheckContext::HandlingFindings(std::string_view name, const TCheckOptions &options) const
{
    const Tables &tables = *m_tables;
    std::vector<int> lines;
    if (const NameInfo *info = tables.Names.Find(name)) {
        if (info->Lines > 0)
            lines.push_back(info->Lines);
        for (int32_t n = info->Lines < 0 ? -info->Lines - 1 : -1; n >= 0; n = tables.NamedLines[size_t(n)].Next)
            lines.push_back(tables.NamedLines[size_t(n)].Line);
    }
    return FindingsOfLines(TCheckedFile::Handling, lines, options);
}

namespace {

TCheckContext::TRecordNames NamesOfRecord(const Tables &tables, int32_t index)
{
    TGameLine line;
    VehicleRead read;
    TCheckContext::TRecordNames names;
    if (!ReadRecord(tables, index, line, read))
        return names;
    names.Line = read.Facts.Line;
    names.HasId = read.Facts.HasId;
    names.Id = read.Facts.Id;
    names.Model = read.Facts.Model;
    names.Handling = read.Facts.Handling;
    if (read.Scan.Count >= 6)
        names.GameName = read.Scan.Fields[5].Text;
    return names;
}

} // namespace

void TCheckContext::ForEachRecord(const std::function<void(const TRecordNames &)> &visit) const
{
    const Tables &tables = *m_tables;
    for (size_t r = 0; r < tables.Records.size(); ++r)
        visit(NamesOfRecord(tables, int32_t(r)));
}

void TCheckContext::ForEachCarLineName(const std::function<void(int firstLine, std::string_view name)> &visit) const
{
    // The names came in the order of their first line of any kind: a bike line may stand before its car line.
    std::vector<std::pair<int, std::string_view>> names;
    for (const auto &[name, info] : m_tables->Names.Entries()) {
        if (info.CarLines > 0)
            names.emplace_back(info.FirstCarLine, name);
    }
    std::sort(names.begin(), names.end());
    for (const auto &[line, name] : names)
        visit(line, name);
}

std::vector<TCheckContext::TRecordNames> TCheckContext::HandlingUsers(std::string_view name, size_t max,
                                                                      size_t &count) const
{
    const Tables &tables = *m_tables;
    count = 0;
    std::vector<TRecordNames> users;
    const NameInfo *info = tables.Names.Find(name);
    if (!info || info->Users.Count == 0)
        return users;
    // A chain is in no useful order: its records are put in line order, which is record order, first.
    std::vector<int32_t> records;
    records.reserve(size_t(info->Users.Count));
    for (int32_t r = info->Users.First; r >= 0; r = tables.Records[size_t(r)].NextSameHandling)
        records.push_back(r);
    count = records.size();
    const size_t taken = std::min(max, records.size());
    std::partial_sort(records.begin(), records.begin() + ptrdiff_t(taken), records.end());
    for (size_t i = 0; i < taken; ++i)
        users.push_back(NamesOfRecord(tables, records[i]));
    return users;
}

int TCheckContext::FirstCarLine(std::string_view name) const
{
    const NameInfo *info = m_tables->Names.Find(name);
    return info && info->CarLines > 0 ? info->FirstCarLine : 0;
}

std::vector<TFinding> TCheckContext::FindingsOfLines(TCheckedFile file, std::vector<int> &lines,
                                                     const TCheckOptions &options) const
{
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::vector<TFinding> found;
    for (const int line : lines) {
        std::vector<TFinding> more = LineFindings(file, line, options);
        found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return found;
}

namespace {

bool IsError(const TFinding &finding) { return CatalogueEntry(finding.Check).Severity == TSeverity::Error; }

bool SameFinding(const TFinding &a, const TFinding &b) { return a.Check == b.Check && a.Words == b.Words; }

// A changed line's text as the game reads it: with the break its line has in the context.
std::string WithBreak(std::string_view text, std::string_view contextLine)
{
    std::string bytes(text);
    if (contextLine.ends_with("\r\n"))
        bytes += "\r\n";
    else if (contextLine.ends_with('\n'))
        bytes += '\n';
    return bytes;
}

// Whether a line changes where the game's reading starts or stops, or is read in more than one piece: then only a
// check of the whole files tells what the change brings.
bool MovesTheReading(TCheckedFile file, std::string_view bytes, bool inCars)
{
    TGameLineReader reader(bytes);
    TGameLine line;
    int reads = 0;
    while (reader.Next(line)) {
        if (++reads > 1)
            return true;
        if (file == TCheckedFile::Handling) {
            if (EndsHandlingReading(line))
                return true;
            continue;
        }
        const std::string_view text = SkipGameBlanks(line.Text);
        if (text.empty() || text[0] == '#')
            continue;
        if (inCars ? text.starts_with("end") : text.starts_with("cars"))
            return true;
    }
    return false;
}

// The facts a single read gives the look-up tables.
VehicleFacts VehicleFactsOf(std::string_view bytes, bool inCars)
{
    TGameLineReader reader(bytes);
    TGameLine line;
    VehicleFacts facts;
    if (!reader.Next(line))
        return facts;
    VehicleRead read;
    ReadVehicle(line, inCars, read);
    facts.Record = read.Role == VehicleRole::Record;
    facts.HasId = read.Facts.HasId;
    facts.Id = read.Facts.Id;
    return facts;
}

HandlingFacts HandlingFactsOf(std::string_view bytes, HandlingWords &words)
{
    TGameLineReader reader(bytes);
    TGameLine line;
    if (!reader.Next(line))
        return {};
    HandlingRead read;
    ReadHandling(line, words, read);
    return FactsOf(read);
}

} // namespace

std::vector<TFinding> TCheckContext::NewErrors(std::span<const TLineChange> changes, const TCheckOptions &options) const
{
    const Tables &tables = *m_tables;
    const unsigned mode = ModeOf(options);
    std::vector<TFinding> found;

    // Each change as the game reads it, before and after.
    struct Texts
    {
        std::string Old, New;
    };
    std::vector<Texts> texts;
    std::vector<Change> facts;
    bool wholeCheck = false;
    HandlingWords oldWords, newWords;
    texts.reserve(changes.size());
    facts.reserve(changes.size());
    for (const TLineChange &change : changes) {
        const FileLines &lines = change.File == TCheckedFile::Vehicles ? tables.Vehicles : tables.Handling;
        if (!lines.Given || change.Line < 1 || change.Line > lines.Count())
            continue;
        const std::string_view context = lines.WithFeed(change.Line);
        Texts &t = texts.emplace_back(Texts{WithBreak(change.OldText, context), WithBreak(change.NewText, context)});
        const bool inCars =
            change.File == TCheckedFile::Vehicles && (tables.Vehicles.State[size_t(change.Line - 1)] & kInCars);
        if (change.NewText.find('\n') != std::string_view::npos || MovesTheReading(change.File, t.Old, inCars) ||
            MovesTheReading(change.File, t.New, inCars))
            wholeCheck = true;
        Change &c = facts.emplace_back();
        c.File = change.File;
        c.Line = change.Line;
        if (change.File == TCheckedFile::Vehicles) {
            c.OldVehicle = VehicleFactsOf(t.Old, inCars);
            c.NewVehicle = VehicleFactsOf(t.New, inCars);
        } else if (tables.EndLine == 0 || change.Line < tables.EndLine) {
            c.OldHandling = HandlingFactsOf(t.Old, oldWords);
            c.NewHandling = HandlingFactsOf(t.New, newWords);
        }
    }

    if (wholeCheck) {
        // The files again, with every change in place; an error is new where its line did not have its code.
        std::string files[2];
        for (int f = 0; f < 2; ++f) {
            const FileLines &lines = f == 0 ? tables.Vehicles : tables.Handling;
            if (!lines.Given)
                continue;
            for (int n = 1; n <= lines.Count(); ++n) {
                const auto change = std::find_if(changes.begin(), changes.end(),
                                                 [&](const TLineChange &c) { return int(c.File) == f && c.Line == n; });
                const std::string_view line = lines.WithFeed(n);
                files[f] += change == changes.end() ? std::string(line) : WithBreak(change->NewText, line);
            }
        }
        // The errors before, by file, line and code, sorted for the look-ups of a file full of them.
        std::vector<std::tuple<int, int, int>> before;
        Check(options, [&](const TFinding &f) {
            if (IsError(f))
                before.emplace_back(int(f.File), f.Line, int(f.Check));
        });
        std::sort(before.begin(), before.end());
        const auto given = [&](int f) {
            const FileLines &lines = f == 0 ? tables.Vehicles : tables.Handling;
            return lines.Given ? std::optional<std::string_view>(files[f]) : std::nullopt;
        };
        const TCheckContext after(given(0), given(1));
        after.Check(options, [&](const TFinding &f) {
            if (!IsError(f))
                return;
            if (!std::binary_search(before.begin(), before.end(),
                                    std::tuple<int, int, int>(int(f.File), f.Line, int(f.Check)))) {
                found.push_back(f);
                // The views into the files made here end with this call.
                found.back().LineText = {};
            }
        });
        // Point the lines back at the caller's texts and the context's bytes.
        for (TFinding &f : found) {
            const auto change = std::find_if(changes.begin(), changes.end(), [&](const TLineChange &c) {
                return c.File == f.File && c.Line == f.Line;
            });
            const FileLines &lines = f.File == TCheckedFile::Vehicles ? tables.Vehicles : tables.Handling;
            if (change != changes.end())
                f.LineText = change->NewText;
            else if (f.Line <= lines.Count())
                f.LineText = lines.WithFeed(f.Line).substr(0, lines.WithFeed(f.Line).find('\n'));
        }
        return found;
    }

    const Lookups before(tables, true);
    const Lookups after(tables, true, facts);
    std::vector<TFinding> old, now;
    const TFindingSink keepOld = [&](const TFinding &f) {
        if (IsError(f))
            old.push_back(f);
    };
    const TFindingSink keepNew = [&](const TFinding &f) {
        if (IsError(f))
            now.push_back(f);
    };

    // The changed lines themselves: a new error is one whose code and words the line did not have.
    for (size_t i = 0; i < facts.size(); ++i) {
        old.clear();
        now.clear();
        Emitter oldEmit(mode, keepOld);
        Emitter newEmit(mode, keepNew);
        const FileLines &lines = facts[i].File == TCheckedFile::Vehicles ? tables.Vehicles : tables.Handling;
        LineCheck(tables, before, oldEmit)
            .Line(facts[i].File, facts[i].Line, texts[i].Old, lines.State[size_t(facts[i].Line - 1)] & kEveryHint);
        LineCheck(tables, after, newEmit).Line(facts[i].File, facts[i].Line, texts[i].New, kEveryHint);
        for (TFinding &f : now) {
            if (std::none_of(old.begin(), old.end(), [&](const TFinding &o) { return SameFinding(o, f); }))
                found.push_back(std::move(f));
        }
    }
    // The changed texts live in this call: the findings point at the caller's.
    for (TFinding &f : found) {
        for (const TLineChange &change : changes) {
            if (change.File == f.File && change.Line == f.Line)
                f.LineText = change.NewText;
        }
    }

    // The records the look-ups of the changes reach.
    std::vector<int32_t> reached;
    const auto reach = [&](int32_t first, auto next) {
        for (int32_t r = first; r >= 0; r = next(tables.Records[size_t(r)]))
            reached.push_back(r);
    };
    for (const Change &c : facts) {
        if (c.File == TCheckedFile::Vehicles) {
            if (c.NewVehicle.Record && c.NewVehicle.HasId) {
                reach(tables.Ids.Find(c.NewVehicle.Id), [](const Record &r) { return r.NextSameId; });
            }
            continue;
        }
        const HandlingFacts &gone = c.OldHandling;
        if (gone.Kind == THandlingKind::Comment)
            continue;
        // The users of what the old line covered: by its name, and by the game's table entry it begins with.
        const Lookups plain(tables, true);
        if (const Chain *users = plain.UsersOf(gone.Name))
            reach(users->First, [](const Record &r) { return r.NextSameHandling; });
        if (gone.PrefixIndex < kHandlingNameCount) {
            if (const Chain *users = plain.UsersOf(HandlingNames()[size_t(gone.PrefixIndex)]))
                reach(users->First, [](const Record &r) { return r.NextSameHandling; });
        }
    }
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
    for (const int32_t r : reached) {
        const int recordLine = tables.Records[size_t(r)].Line;
        if (std::any_of(facts.begin(), facts.end(),
                        [&](const Change &c) { return c.File == TCheckedFile::Vehicles && c.Line == recordLine; }))
            continue;
        TGameLine line;
        VehicleRead read;
        if (!ReadRecord(tables, r, line, read))
            continue;
        const RecordFacts &record = read.Facts;
        old.clear();
        now.clear();
        Emitter oldEmit(mode, keepOld);
        Emitter newEmit(mode, keepNew);
        VehicleChecker oldChecker(before, oldEmit, tables.Handling.Given);
        VehicleChecker newChecker(after, newEmit, tables.Handling.Given);
        for (Emitter *emit : {&oldEmit, &newEmit}) {
            emit->Start(TCheckedFile::Vehicles, line);
            emit->Entry(TLineKind::Vehicle, record.HasId, record.Id, record.Model);
        }
        if (record.HasId) {
            if (const int first = before.FirstLineOfId(record.Id); first != 0 && first != record.Line)
                oldEmit.Add(kBothModes, TCheck::DuplicateId, record.Id, first);
            if (const int first = after.FirstLineOfId(record.Id); first != 0 && first != record.Line)
                newEmit.Add(kBothModes, TCheck::DuplicateId, record.Id, first);
        }
        if (record.Fields >= 5) {
            oldChecker.CheckLookups(record);
            newChecker.CheckLookups(record);
        }
        for (TFinding &f : now) {
            if (std::none_of(old.begin(), old.end(), [&](const TFinding &o) { return o.Check == f.Check; }))
                found.push_back(std::move(f));
        }
    }

    std::stable_sort(found.begin(), found.end(), [](const TFinding &a, const TFinding &b) {
        return std::pair(a.File, a.Line) < std::pair(b.File, b.Line);
    });
    return found;
}

void CheckGameFiles(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling,
                    const TCheckOptions &options, const TFindingSink &sink)
{
    TCheckContext(vehicles, handling, options).Check(options, sink);
}

std::vector<TFinding> CheckGameFiles(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling,
                                     const TCheckOptions &options)
{
    std::vector<TFinding> found;
    CheckGameFiles(vehicles, handling, options, [&](const TFinding &f) { Collect(found, f); });
    return found;
}
