#include "gamereading.h"

#include <algorithm>
#include <charconv>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
size_t SignLength(std::string_view word) { return !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0; }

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

// The entries by their first byte, in table order, so that a name is compared with a few entries only.
struct NameBuckets
{
    std::array<std::vector<int>, 256> ByFirst;
    NameBuckets()
    {
        for (int i = 0; i < kHandlingNameCount; ++i)
            ByFirst[static_cast<unsigned char>(kHandlingNames[size_t(i)][0])].push_back(i);
    }
};

const NameBuckets &Buckets()
{
    static const NameBuckets buckets;
    return buckets;
}

} // namespace

TGameLineReader::TGameLineReader(std::string_view file)
    : m_file(file)
{
}

bool TGameLineReader::Next(TGameLine &line)
{
    if (!m_inLine) {
        if (m_pos >= m_file.size())
            return false;
        size_t end = m_file.find('\n', m_pos);
        if (end == std::string_view::npos)
            end = m_file.size();
        m_whole = m_file.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        ++m_number;
        m_piece = 0;
        m_inLine = true;
    }
    const size_t start = m_piece * kGameLineLimit;
    const std::string_view piece = m_whole.substr(start, kGameLineLimit);
    line.Number = m_number;
    line.Whole = m_whole;
    line.Text = piece.substr(0, piece.find('\0'));
    line.Continued = m_piece > 0;
    ++m_piece;
    if (start + kGameLineLimit >= m_whole.size())
        m_inLine = false;
    return true;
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
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsGameBlank(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !IsGameBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
}

std::vector<std::string_view> GameWords(std::string_view line)
{
    std::vector<std::string_view> words;
    GameWords(line, words);
    return words;
}

bool CommaFieldsSplit(std::string_view record)
{
    // Fields are cut at every comma, as TTextInfo cuts them at "," with a run limit of 1.
    size_t start = 0;
    for (int n = 1; n <= kVehicleFieldCount; ++n) {
        size_t end = record.find(',', start);
        if (end == std::string_view::npos)
            end = record.size();
        if (n >= 2) {
            std::string_view field = record.substr(start, end - start);
            while (!field.empty() && static_cast<unsigned char>(field.front()) <= ' ')
                field.remove_prefix(1);
            while (!field.empty() && static_cast<unsigned char>(field.back()) <= ' ')
                field.remove_suffix(1);
            if (std::any_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
                return true;
        }
        if (end == record.size())
            break;
        start = end + 1;
    }
    return false;
}

size_t FloatPrefix(std::string_view word)
{
    size_t i = SignLength(word);
    size_t digits = 0;
    for (; i < word.size() && IsDigit(word[i]); ++i)
        ++digits;
    if (i < word.size() && word[i] == '.') {
        ++i;
        for (; i < word.size() && IsDigit(word[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0;
    // An exponent counts only with its digits: "1e" is read as 1.
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        size_t k = i + 1;
        if (k < word.size() && (word[k] == '+' || word[k] == '-'))
            ++k;
        if (k < word.size() && IsDigit(word[k])) {
            while (k < word.size() && IsDigit(word[k]))
                ++k;
            i = k;
        }
    }
    return i;
}

size_t IntPrefix(std::string_view word)
{
    size_t i = SignLength(word);
    const size_t first = i;
    while (i < word.size() && IsDigit(word[i]))
        ++i;
    return i > first ? i : 0;
}

size_t HexPrefix(std::string_view word)
{
    size_t i = SignLength(word);
    if (i + 2 < word.size() && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X') && IsHexDigit(word[i + 2]))
        i += 2;
    const size_t first = i;
    while (i < word.size() && IsHexDigit(word[i]))
        ++i;
    return i > first ? i : 0;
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
    size_t p = 0;
    for (int k = 0; k < kVehicleFieldCount; ++k) {
        while (p < line.size() && IsGameBlank(line[p]))
            ++p;
        if (p == line.size())
            break;
        size_t end = p;
        while (end < line.size() && !IsGameBlank(line[end]))
            ++end;
        const std::string_view word = line.substr(p, end - p);
        size_t taken = word.size();
        switch (kVehicleFormat[size_t(k)]) {
        case TScanKind::Text:
            break;
        case TScanKind::Int:
            taken = IntPrefix(word);
            break;
        case TScanKind::Hex:
            taken = HexPrefix(word);
            break;
        case TScanKind::Float:
            taken = FloatPrefix(word);
            break;
        }
        if (taken == 0) {
            scan.StoppedAt = word;
            break;
        }
        scan.Fields[size_t(k)] = {word.substr(0, taken), taken < word.size()};
        scan.Count = k + 1;
        p += taken;
    }
    return scan;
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
    if (name.empty())
        return kHandlingNameCount;
    for (int i : Buckets().ByFirst[static_cast<unsigned char>(name[0])]) {
        if (name.starts_with(kHandlingNames[size_t(i)]))
            return i;
    }
    return kHandlingNameCount;
}

int HandlingIndexExact(std::string_view name)
{
    if (name.empty())
        return kHandlingNameCount;
    for (int i : Buckets().ByFirst[static_cast<unsigned char>(name[0])]) {
        if (name == kHandlingNames[size_t(i)])
            return i;
    }
    return kHandlingNameCount;
}
