#include "gamereading.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

namespace {

size_t SignLength(std::string_view word) { return !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0; }

// Where the first of 8 bytes (the first in memory in the lowest byte) is a blank to the game, a byte up to the blank
// or a comma; 8 when none is. A byte's borrow only ever reaches the bytes after it, so the first hit is exact.
unsigned FirstGameBlankOf8(uint64_t bytes)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    const uint64_t low = (bytes - kOnes * 0x21) & ~bytes & kHighs;
    const uint64_t commas = bytes ^ (kOnes * ',');
    const uint64_t comma = (commas - kOnes) & ~commas & kHighs;
    const uint64_t hits = low | comma;
    return hits ? unsigned(std::countr_zero(hits)) / 8 : 8;
}

// Where the word that goes on at `from` ends: at the first blank to the game, or at the line's end. Eight bytes a
// step where the line holds them (most words end within the first step): a loop byte by byte leaves at a
// different byte on each word, a branch the processor mostly guesses wrong.
size_t WordEnd(std::string_view line, size_t from)
{
    size_t at = from;
    if constexpr (std::endian::native == std::endian::little) {
        while (line.size() - at >= 8) {
            uint64_t bytes;
            std::memcpy(&bytes, line.data() + at, 8);
            const unsigned hit = FirstGameBlankOf8(bytes);
            at += hit;
            if (hit < 8)
                return at;
        }
    }
    while (at < line.size() && !IsGameBlank(line[at]))
        ++at;
    return at;
}

constexpr std::array<std::string_view, kHandlingNameCount> kHandlingNames = {
    "LANDSTAL", "BRAVURA",  "BUFFALO",  "LINERUN",   "PEREN",     "SENTINEL",  "DUMPER",    "FIRETRUK", "TRASH",
    "STRETCH",  "MANANA",   "INFERNUS", "VOODOO",    "PONY",      "MULE",      "CHEETAH",   "AMBULAN",  "MOONBEAM",
    "ESPERANT", "TAXI",     "WASHING",  "BOBCAT",    "MRWHOOP",   "BFINJECT",  "PREMIER",   "ENFORCER", "SECURICA",
    "BANSHEE",  "BUS",      "RHINO",    "BARRACKS",  "HOTKNIFE",  "ARTICT1",   "PREVION",   "COACH",    "CABBIE",
    "STALLION", "RUMPO",    "RCBANDIT", "ROMERO",    "PACKER",    "MONSTER",   "ADMIRAL",   "TRAM",     "AIRTRAIN",
    "ARTICT2",  "TURISMO",  "FLATBED",  "YANKEE",    "GOLFCART",  "SOLAIR",    "TOPFUN",    "GLENDALE", "OCEANIC",
    "PATRIOT",  "HERMES",   "SABRE",    "ZR350",     "WALTON",    "REGINA",    "COMET",     "BURRITO",  "CAMPER",
    "BAGGAGE",  "DOZER",    "RANCHER",  "FBIRANCH",  "VIRGO",     "GREENWOO",  "HOTRING",   "SANDKING", "BLISTAC",
    "BOXVILLE", "BENSON",   "MESA",     "BLOODRA",   "BLOODRB",   "SUPERGT",   "ELEGANT",   "JOURNEY",  "PETROL",
    "RDTRAIN",  "NEBULA",   "MAJESTIC", "BUCCANEE",  "CEMENT",    "TOWTRUCK",  "FORTUNE",   "CADRONA",  "FBITRUCK",
    "WILLARD",  "FORKLIFT", "TRACTOR",  "COMBINE",   "FELTZER",   "REMINGTN",  "SLAMVAN",   "BLADE",    "FREIGHT",
    "STREAK",   "VINCENT",  "BULLET",   "CLOVER",    "SADLER",    "RANGER",    "HUSTLER",   "INTRUDER", "PRIMO",
    "TAMPA",    "SUNRISE",  "MERIT",    "UTILITY",   "YOSEMITE",  "WINDSOR",   "MTRUCK_A",  "MTRUCK_B", "URANUS",
    "JESTER",   "SULTAN",   "STRATUM",  "ELEGY",     "RCTIGER",   "FLASH",     "TAHOMA",    "SAVANNA",  "BANDITO",
    "FREIFLAT", "CSTREAK",  "KART",     "MOWER",     "DUNE",      "SWEEPER",   "BROADWAY",  "TORNADO",  "DFT30",
    "HUNTLEY",  "STAFFORD", "NEWSVAN",  "TUG",       "PETROTR",   "EMPEROR",   "FLOAT",     "EUROS",    "HOTDOG",
    "CLUB",     "ARTICT3",  "RCCAM",    "POLICE_LA", "POLICE_SF", "POLICE_VG", "POLRANGER", "PICADOR",  "SWATVAN",
    "ALPHA",    "PHOENIX",  "BAGBOXA",  "BAGBOXB",   "STAIRS",    "BOXBURG",   "FARM_TR1",  "UTIL_TR1", "ROLLER",
    "BIKE",     "MOPED",    "DIRTBIKE", "FCR900",    "NRG500",    "HPV1000",   "BF400",     "WAYFARER", "QUADBIKE",
    "BMX",      "CHOPPERB", "MTB",      "FREEWAY",   "PREDATOR",  "SPEEDER",   "REEFER",    "RIO",      "SQUALO",
    "TROPIC",   "COASTGRD", "DINGHY",   "MARQUIS",   "CUPBOAT",   "LAUNCH",    "SEAPLANE",  "VORTEX",   "RUSTLER",
    "BEAGLE",   "CROPDUST", "STUNT",    "SHAMAL",    "HYDRA",     "NEVADA",    "AT400",     "ANDROM",   "DODO",
    "SPARROW",  "SEASPAR",  "MAVERICK", "COASTMAV",  "POLMAV",    "HUNTER",    "LEVIATHN",  "CARGOBOB", "RAINDANC",
    "RCBARON",  "RCGOBLIN", "RCRAIDER"};

// The entries by their first byte, in table order, so that a name is compared with a few entries only; and which
// second bytes follow each first byte, so that most names no entry begins like are told apart at once.
struct NameBuckets
{
    std::array<std::vector<int>, 256> ByFirst;
    std::array<std::array<uint64_t, 4>, 256> Second{};
    NameBuckets()
    {
        for (int i = 0; i < kHandlingNameCount; ++i) {
            const std::string_view name = kHandlingNames[size_t(i)];
            ByFirst[static_cast<unsigned char>(name[0])].push_back(i);
            const unsigned char second = static_cast<unsigned char>(name[1]);
            Second[static_cast<unsigned char>(name[0])][second / 64] |= uint64_t(1) << (second % 64);
        }
    }
    // Some entry begins with the name's first two bytes (every entry has at least three).
    bool MayBegin(std::string_view name) const
    {
        if (name.size() < 3)
            return false;
        const unsigned char second = static_cast<unsigned char>(name[1]);
        return (Second[static_cast<unsigned char>(name[0])][second / 64] >> (second % 64)) & 1;
    }
};

const NameBuckets &Buckets()
{
    static const NameBuckets buckets;
    return buckets;
}

} // namespace

TGameLineReader::TGameLineReader(std::string_view file, int firstNumber)
    : m_file(file)
    , m_number(firstNumber - 1)
{
}

bool TGameLineReader::Next(TGameLine &line)
{
    if (!m_inLine) {
        if (m_pos >= m_file.size())
            return false;
        const void *feed = std::memchr(m_file.data() + m_pos, '\n', m_file.size() - m_pos);
        const size_t end = feed ? size_t(static_cast<const char *>(feed) - m_file.data()) : m_file.size();
        m_whole = m_file.substr(m_pos, end - m_pos);
        m_hasFeed = feed != nullptr;
        m_pos = end + 1;
        ++m_number;
        m_piece = 0;
        m_inLine = true;
    }
    const size_t start = m_piece * kGameLineLimit;
    const std::string_view piece = m_whole.substr(start, kGameLineLimit);
    // The piece was just searched for its feed and is in the cache: looking through it again is cheap, where one
    // search of the whole file ahead would read it all from memory a second time.
    const void *found = std::memchr(piece.data(), '\0', piece.size());
    const size_t nul = found ? size_t(static_cast<const char *>(found) - piece.data()) : std::string_view::npos;
    line.Number = m_number;
    line.Whole = m_whole;
    line.Text = nul == std::string_view::npos ? piece : piece.substr(0, nul);
    line.Continued = m_piece > 0;
    line.FeedOnly = start > 0 && start == m_whole.size();
    line.FeedFollows = false;
    ++m_piece;
    if (start + piece.size() == m_whole.size()) {
        // A full piece leaves the feed for the next read; a shorter one takes it along.
        if (piece.size() < kGameLineLimit || !m_hasFeed) {
            m_inLine = false;
            line.FeedFollows = m_hasFeed && nul == std::string_view::npos;
        }
    }
    return true;
}

namespace {

// The text, its bytes below the blank made blanks as the game makes them, is exactly ";the end".
bool IsHandlingEnd(std::string_view text)
{
    constexpr std::string_view kEnd = ";the end";
    if (text.size() != kEnd.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((IsGameBlank(text[i]) ? ' ' : text[i]) != kEnd[i])
            return false;
    }
    return true;
}

} // namespace

bool LooksLikeHandlingEnd(std::string_view text)
{
    text = SkipGameBlanks(text);
    while (!text.empty() && IsGameBlank(text.back()))
        text.remove_suffix(1);
    return IsHandlingEnd(text);
}

bool EndsHandlingReading(const TGameLine &line)
{
    return !line.FeedFollows && IsHandlingEnd(SkipGameBlanks(line.Text));
}

std::string_view SkipGameBlanks(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && IsGameBlank(line[i]))
        ++i;
    return line.substr(i);
}

void GameWords(std::string_view line, std::vector<std::string_view> &words)
{
    words.clear();
    const char *p = line.data();
    const char *const end = p + line.size();
    while (true) {
        while (p < end && IsGameBlank(*p))
            ++p;
        if (p == end)
            return;
        const char *const start = p;
        p = start + WordEnd(std::string_view(start, size_t(end - start)), 1);
        words.emplace_back(start, size_t(p - start));
    }
}

std::vector<std::string_view> GameWords(std::string_view line)
{
    std::vector<std::string_view> words;
    GameWords(line, words);
    return words;
}

void GameWordsWithForms(std::string_view line, std::vector<std::string_view> &words, std::vector<TNumberForm> &forms,
                        bool blankAfter)
{
    words.clear();
    forms.clear();
    const auto keep = [&](const TGameWord &word) {
        words.push_back(word.Text);
        forms.push_back(word.Form());
        return true;
    };
    if (blankAfter)
        ForEachGameWord<true>(line, keep);
    else
        ForEachGameWord(line, keep);
}

bool CommaFieldsSplit(std::string_view record)
{
    // One pass: the fields are cut at every comma, as TTextInfo cuts them at "," with a run limit of 1; inside
    // fields 2 to 15, a blank between two non-blank bytes parts the game's words from the field.
    int field = 1;
    bool inWord = false;
    bool gap = false;
    for (const char c : record) {
        if (c == ',') {
            if (++field > kVehicleFieldCount)
                return false;
            inWord = gap = false;
        } else if (static_cast<unsigned char>(c) <= ' ') {
            gap = gap || inWord;
            inWord = false;
        } else {
            if (gap && field >= 2)
                return true;
            inWord = true;
        }
    }
    return false;
}

double FloatValue(std::string_view word)
{
    word = word.substr(0, FloatPrefix(word));
    // from_chars takes no plus sign, and unlike strtod it ignores the locale.
    if (!word.empty() && word[0] == '+')
        word.remove_prefix(1);
    double value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value);
    return value;
}

bool IntValue(std::string_view word, int64_t &value)
{
    word = word.substr(0, IntPrefix(word));
    const bool negative = !word.empty() && word[0] == '-';
    value = 0;
    for (char c : word.substr(SignLength(word))) {
        value = value * 10 + (c - '0');
        if (value > (int64_t(1) << 31))
            return false;
    }
    if (negative)
        value = -value;
    return value >= INT32_MIN && value <= INT32_MAX;
}

TVehicleScan ScanVehicleRecord(std::string_view line)
{
    TVehicleScan scan;
    ScanVehicleRecord(line, scan);
    return scan;
}

void ScanVehicleRecord(std::string_view line, TVehicleScan &scan, int fields)
{
    // The fields after Count are never read: only the counters start anew.
    scan.Count = 0;
    scan.StoppedAt = {};
    scan.BlankInField = false;
    const auto blank = [](char c) {
        return GameNumberDetail::kByteClass[static_cast<unsigned char>(c)] == GameNumberDetail::kBlankByte;
    };
    const size_t n = line.size();
    size_t p = 0;
    // The comma field the reading is in, to tell on the way whether one of fields 2 to 15 holds a blank between
    // two words (CommaFieldsSplit) without a second pass over the line.
    int commaField = 1;
    // 0 for a byte of a word, 1 for a blank, 2 for a comma: the commas of a run are counted without a branch.
    static constexpr std::array<uint8_t, 256> kRunByte = [] {
        std::array<uint8_t, 256> kinds{};
        for (int c = 0; c < 256; ++c)
            kinds[size_t(c)] = c == ',' ? 2 : IsGameBlank(char(c)) ? 1 : 0;
        return kinds;
    }();
    for (int k = 0; k < fields; ++k) {
        const size_t run = p;
        int commas = 0;
        // Most runs are a comma and a blank: they are told apart from the rest with one look.
        if (n - p > 2 && line[p] == ',' && line[p + 1] == ' ' &&
            kRunByte[static_cast<unsigned char>(line[p + 2])] == 0) {
            commas = 1;
            p += 2;
        } else {
            for (uint8_t kind; p < n && (kind = kRunByte[static_cast<unsigned char>(line[p])]) != 0; ++p)
                commas += kind >> 1;
        }
        commaField += commas;
        if (p == n)
            break;
        if (commas == 0 && p > run && k > 0 && commaField >= 2 && commaField <= kVehicleFieldCount)
            scan.BlankInField = true;
        // A number's conversion stops at the first byte outside its grammar, and a blank is never inside it: the
        // conversions read the line from here as they would read the word.
        const std::string_view rest = line.substr(p);
        size_t taken = 0;
        switch (kVehicleFormat[size_t(k)]) {
        case TScanKind::Text:
            taken = WordEnd(rest, 1);
            break;
        case TScanKind::Int:
            taken = IntPrefix(rest);
            break;
        case TScanKind::Hex:
            taken = HexPrefix(rest);
            break;
        case TScanKind::Float:
            taken = FloatPrefix(rest);
            break;
        }
        if (taken == 0) {
            size_t end = p;
            while (end < n && !blank(line[end]))
                ++end;
            scan.StoppedAt = line.substr(p, end - p);
            break;
        }
        scan.Fields[size_t(k)] = {rest.substr(0, taken), taken < rest.size() && !blank(rest[taken])};
        scan.Count = k + 1;
        p += taken;
    }
    // Words the reading did not reach: the whole line decides.
    if (fields == kVehicleFieldCount && !scan.BlankInField && commaField <= kVehicleFieldCount &&
        std::any_of(line.begin() + std::ptrdiff_t(p), line.end(), [&](char c) { return !blank(c); }))
        scan.BlankInField = CommaFieldsSplit(line);
}

THandlingKind HandlingLineKind(std::string_view line)
{
    const std::string_view text = SkipGameBlanks(line);
    switch (text.empty() ? '\0' : text[0]) {
    case ';':
        return THandlingKind::Comment;
    case '!':
        return THandlingKind::Bike;
    case '$':
        return THandlingKind::Flying;
    case '%':
        return THandlingKind::Boat;
    case '^':
        return THandlingKind::AnimGroup;
    default:
        return THandlingKind::Car;
    }
}

char HandlingMarker(THandlingKind kind)
{
    switch (kind) {
    case THandlingKind::Bike:
        return '!';
    case THandlingKind::Flying:
        return '$';
    case THandlingKind::Boat:
        return '%';
    case THandlingKind::AnimGroup:
        return '^';
    default:
        return 0;
    }
}

int HandlingValueCount(THandlingKind kind)
{
    switch (kind) {
    case THandlingKind::Bike:
        return 15;
    case THandlingKind::Flying:
        return 21;
    case THandlingKind::Boat:
        return 14;
    case THandlingKind::AnimGroup:
    case THandlingKind::Car:
        return 35;
    case THandlingKind::Comment:
        break;
    }
    return 0;
}

const std::array<std::string_view, kHandlingNameCount> &HandlingNames() { return kHandlingNames; }

int HandlingIndexByPrefix(std::string_view name)
{
    const NameBuckets &buckets = Buckets();
    if (!buckets.MayBegin(name))
        return kHandlingNameCount;
    for (int i : buckets.ByFirst[static_cast<unsigned char>(name[0])]) {
        // Every entry has at least three bytes: the second tells most apart before a whole comparison.
        const std::string_view entry = kHandlingNames[size_t(i)];
        if (name.size() >= entry.size() && name[1] == entry[1] && name.starts_with(entry))
            return i;
    }
    return kHandlingNameCount;
}

int HandlingIndexExact(std::string_view name)
{
    const NameBuckets &buckets = Buckets();
    if (!buckets.MayBegin(name))
        return kHandlingNameCount;
    for (int i : buckets.ByFirst[static_cast<unsigned char>(name[0])]) {
        const std::string_view entry = kHandlingNames[size_t(i)];
        if (name.size() == entry.size() && name[1] == entry[1] && name == entry)
            return i;
    }
    return kHandlingNameCount;
}
