#include "checker.h"

#include "game/gamereading.h"
#include "text/codepage.h"
#include "text/strtools.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int kFirstId = 400;
constexpr int kLastId = 611;

constexpr std::array<std::string_view, 12> kVehicleTypes = {"car",   "mtruck", "quad",    "heli", "plane", "boat",
                                                            "train", "f_heli", "f_plane", "bike", "bmx",   "trailer"};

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

// Car line fields by number (1 is the name).
constexpr int kPercentSubmergedField = 8;
constexpr int kDriveField = 16;
constexpr int kEngineField = 17;
constexpr int kModelFlagsField = 32;
constexpr int kHandlingFlagsField = 33;
constexpr int kAnimGroupField = 36;
constexpr std::array<int, 6> kIntegerFields = {12, 20, 31, 34, 35, 36};
constexpr int kLastAnimGroup = 29;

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

std::string Utf8(std::string_view bytes) { return Cp1251ToUtf8(bytes); }
template <class T> std::string Number(T n) { return std::to_string(n); }

// The whole word a scanned field starts in: from the field to the next blank.
std::string_view WordFrom(std::string_view line, std::string_view field)
{
    const size_t start = size_t(field.data() - line.data());
    size_t end = start;
    while (end < line.size() && !IsGameBlank(line[end]))
        ++end;
    return line.substr(start, end - start);
}

// Views into the checked bytes, which outlive the check.
struct VehicleRecord
{
    int Line = 0;
    std::string_view LineText;
    std::string_view Id;
    std::string_view Type;
    std::string_view Handling;
};

class Checker
{
public:
    explicit Checker(const TCheckOptions &options)
        : m_options(options)
    {
    }

    void ReadVehicles(std::string_view file);
    void ReadHandling(std::string_view file);
    void CheckVehicleHandling(bool haveHandling);
    std::vector<TFinding> Take();

private:
    void Add(TCheckedFile file, const TGameLine &line, TCheck check, std::vector<std::string> words = {})
    {
        Add(file, line.Number, line.Whole, check, std::move(words));
    }
    void Add(TCheckedFile file, int line, std::string_view text, TCheck check, std::vector<std::string> words)
    {
        m_findings.push_back({file, line, check, std::move(words), text});
    }
    void VehicleRecordLine(const TGameLine &line, std::string_view text);
    void CommaReading(const TGameLine &line, int words);
    void HandlingLine(const TGameLine &line, std::string_view text);
    void CarValues(const TGameLine &line, std::span<const std::string_view> values);
    void SpecialValues(const TGameLine &line, THandlingKind kind, std::span<const std::string_view> values);
    void SpecialName(const TGameLine &line, THandlingKind kind, std::string_view name);

    const TCheckOptions m_options;
    std::vector<TFinding> m_findings;
    std::vector<std::string_view> m_words;
    // The line of each ID's first record: by index for the IDs a game can have, in a map for the rest.
    int FirstLineOfId(int64_t id, int line)
    {
        if (id >= 0 && id < kIdTableSize) {
            if (m_idTable.empty())
                m_idTable.assign(kIdTableSize, 0);
            int &first = m_idTable[size_t(id)];
            if (first == 0)
                first = line;
            return first;
        }
        return m_idLines.try_emplace(id, line).first->second;
    }
    static constexpr int64_t kIdTableSize = 1 << 16;
    std::vector<int> m_idTable;
    std::unordered_map<int64_t, int> m_idLines;
    std::vector<VehicleRecord> m_vehicles;
    // handling.cfg: car line names with their first line, and what the special lines cover.
    struct CarLine
    {
        int Line = 0;
        // The first vehicle whose handling ID is this name.
        const VehicleRecord *User = nullptr;
    };
    std::unordered_map<std::string_view, CarLine> m_carNames;
    std::array<bool, kHandlingNameCount> m_carIndices{};
    std::unordered_map<char, std::unordered_set<std::string_view>> m_specialNames;
    std::unordered_map<char, std::array<bool, kHandlingNameCount>> m_specialIndices;
};

// About one entry a line, and a line of either file takes some 60 bytes or more: reserving the look-up tables once
// from the size spares growing them line by line, and counting the lines would cost a pass of its own.
size_t LinesIn(std::string_view file) { return file.size() / 48 + 16; }

void Checker::ReadVehicles(std::string_view file)
{
    m_vehicles.reserve(LinesIn(file));
    TGameLineReader reader(file);
    TGameLine line;
    bool inCars = false;
    while (reader.Next(line)) {
        if (!line.Continued && line.Whole.size() > kGameLineLimit)
            Add(TCheckedFile::Vehicles, line, TCheck::LineTooLong, {Number(line.Whole.size())});
        const std::string_view text = SkipGameBlanks(line.Text);
        if (text.empty() || text[0] == '#')
            continue;
        if (!inCars) {
            inCars = text.starts_with("cars");
            continue;
        }
        if (text.starts_with("end")) {
            inCars = false;
            continue;
        }
        VehicleRecordLine(line, text);
    }
}

void Checker::VehicleRecordLine(const TGameLine &line, std::string_view text)
{
    constexpr auto file = TCheckedFile::Vehicles;
    const TVehicleScan scan = ScanVehicleRecord(text);
    const auto field = [&](int n) { return scan.Fields[size_t(n - 1)].Text; };
    const std::string_view type = scan.Count >= 4 ? field(4) : std::string_view();

    // Boats and trains use none of fields 12 to 14, and the game's own boats stop at field 11.
    const int needed = IsType(type, {"boat", "train"}) ? 11 : kVehicleFieldCount;
    if (scan.Count < needed) {
        const std::string where =
            scan.StoppedAt.empty() ? std::string("в конце строки") : "на «" + Utf8(scan.StoppedAt) + "»";
        Add(file, line, TCheck::MissingFields, {Number(scan.Count), Number(needed), where});
    }

    for (int n = 1; n <= scan.Count; ++n) {
        const TScannedField &scanned = scan.Fields[size_t(n - 1)];
        if (!scanned.Cut)
            continue;
        const std::string_view word = WordFrom(text, scanned.Text);
        const std::string rest = Utf8(word.substr(scanned.Text.size()));
        if (n == 12 && IsType(type, {"bike", "bmx"}))
            Add(file, line, TCheck::BikeSteeringAngle, {Utf8(word), Utf8(scanned.Text), rest});
        else
            Add(file, line, TCheck::NumberMisread,
                {std::string(kVehicleCaptions[size_t(n - 1)]), Utf8(word), Utf8(scanned.Text), rest});
    }

    if (scan.Count >= 1) {
        int64_t id = 0;
        if (IntValue(field(1), id)) {
            if (!m_options.AdjustedLimits && (id < kFirstId || id > kLastId))
                Add(file, line, TCheck::IdOutOfRange, {Number(id)});
            if (const int first = FirstLineOfId(id, line.Number); first != line.Number)
                Add(file, line, TCheck::DuplicateId, {Number(id), Number(first)});
        }
    }

    if (CommaFieldsSplit(text)) {
        GameWords(text, m_words);
        CommaReading(line, int(m_words.size()));
    }

    if (scan.Count >= 4 && std::find(kVehicleTypes.begin(), kVehicleTypes.end(), type) == kVehicleTypes.end())
        Add(file, line, TCheck::UnknownType, {Utf8(type)});

    for (int n = 2; n <= std::min(scan.Count, 8); ++n) {
        const std::string_view value = field(n);
        const size_t buffer = kVehicleTextBuffers[size_t(n - 2)];
        if (value.size() >= buffer)
            Add(file, line, TCheck::FieldTooLong,
                {std::string(kVehicleCaptions[size_t(n - 1)]), Utf8(value), Number(value.size()), Number(buffer),
                 Number(buffer - 1)});
        else if (n == 6 && value.size() >= kGameNameBuffer)
            Add(file, line, TCheck::GameNameTooLong, {Utf8(value)});
    }

    if (scan.Count >= 5)
        m_vehicles.push_back({line.Number, line.Whole, field(1), type, field(5)});
}

// The record's comma fields and the game's words part ways. A field with a blank inside (LAND STAL) makes the game
// read one field more than the commas say; a blank where a comma belongs (emperor<TAB>emperor) gives the game the
// fields it expects, though tools that count commas read them shifted.
void Checker::CommaReading(const TGameLine &line, int words)
{
    const TTextInfo fields(std::string(SkipGameBlanks(line.Text)), ",", 1);
    std::string inner;
    for (int n = 2; n <= std::min(kVehicleFieldCount, int(fields.FieldCount)) && inner.empty(); ++n) {
        const std::string text = Trim(fields.GetFieldText(n));
        if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
            inner = text;
    }
    if (words > kVehicleFieldCount || fields.FieldCount >= kVehicleFieldCount) {
        Add(TCheckedFile::Vehicles, line, TCheck::ShiftedFields, {Utf8(inner)});
        return;
    }
    const std::vector<std::string_view> parts = GameWords(inner);
    Add(TCheckedFile::Vehicles, line, TCheck::MissingComma,
        {Utf8(parts.empty() ? std::string_view() : parts.front()), Utf8(parts.size() > 1 ? parts[1] : "")});
}

void Checker::ReadHandling(std::string_view file)
{
    m_carNames.reserve(LinesIn(file));
    TGameLineReader reader(file);
    TGameLine line;
    while (reader.Next(line)) {
        if (!line.Continued && line.Whole.size() > kGameLineLimit)
            Add(TCheckedFile::Handling, line, TCheck::LineTooLong, {Number(line.Whole.size())});
        const std::string_view text = SkipGameBlanks(line.Text);
        if (text.empty()) {
            Add(TCheckedFile::Handling, line, TCheck::EmptyLine);
            continue;
        }
        HandlingLine(line, text);
    }
}

std::string KindCaption(THandlingKind kind)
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

// A decimal comma: a comma between two digits.
void DecimalCommaIn(std::string_view text, std::string_view &word, std::string &fixed)
{
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != ',' || text[i - 1] < '0' || text[i - 1] > '9' || text[i + 1] < '0' || text[i + 1] > '9')
            continue;
        size_t start = i;
        while (start > 0 && !IsGameBlank(text[start - 1]))
            --start;
        size_t end = i + 1;
        while (end < text.size() && !IsGameBlank(text[end]))
            ++end;
        word = text.substr(start, end - start);
        fixed = std::string(word);
        fixed[i - start] = '.';
        return;
    }
}

void Checker::HandlingLine(const TGameLine &line, std::string_view text)
{
    constexpr auto file = TCheckedFile::Handling;
    const THandlingKind kind = HandlingLineKind(text);
    if (kind == THandlingKind::Comment)
        return;
    GameWords(text, m_words);
    const std::span<const std::string_view> words = m_words;
    size_t first = 0;
    const bool glued = kind != THandlingKind::Car && words[0].size() > 1;
    if (kind != THandlingKind::Car) {
        if (glued)
            Add(file, line, TCheck::MarkerNotSeparated,
                {std::string(1, HandlingMarker(kind)), Utf8(words[0].substr(1))});
        first = 1;
    }
    std::string_view name;
    if (kind != THandlingKind::AnimGroup && first < words.size())
        name = words[first++];
    const std::span<const std::string_view> values = words.subspan(std::min(first, words.size()));

    std::string_view commaWord;
    std::string fixed;
    DecimalCommaIn(text, commaWord, fixed);
    if (!commaWord.empty())
        Add(file, line, TCheck::DecimalComma, {Utf8(commaWord), Utf8(fixed)});

    // A decimal comma or a marker run into the name shifts every value: that one cause is told, not each value
    // it shifts.
    const int expected = HandlingValueCount(kind);
    if (commaWord.empty() && !glued) {
        if (int(values.size()) < expected)
            Add(file, line, TCheck::MissingValues, {KindCaption(kind), Number(values.size()), Number(expected)});
        else if (int(values.size()) > expected)
            Add(file, line, TCheck::ExtraValues, {KindCaption(kind), Number(values.size()), Number(expected)});
        if (kind == THandlingKind::Car)
            CarValues(line, values);
        else
            SpecialValues(line, kind, values);
    }

    if (name.empty())
        return;
    if (kind == THandlingKind::Car) {
        const auto [at, fresh] = m_carNames.try_emplace(name, CarLine{line.Number});
        if (!fresh)
            Add(file, line, TCheck::DuplicateHandlingName, {Utf8(name), Number(at->second.Line)});
        if (!m_options.AdjustedLimits) {
            const int index = HandlingIndexByPrefix(name);
            if (index == kHandlingNameCount) {
                Add(file, line, TCheck::UnknownHandlingName, {Utf8(name)});
            } else {
                m_carIndices[size_t(index)] = true;
                const std::string_view entry = HandlingNames()[size_t(index)];
                if (name.size() != entry.size())
                    Add(file, line, TCheck::HandlingNamePrefix, {Utf8(name), std::string(entry)});
            }
        }
    } else if (kind != THandlingKind::AnimGroup) {
        SpecialName(line, kind, name);
    }
}

void Checker::SpecialValues(const TGameLine &line, THandlingKind kind, std::span<const std::string_view> values)
{
    for (size_t i = 0; i < values.size() && int(i) < HandlingValueCount(kind); ++i) {
        const std::string_view value = values[i];
        const bool group = kind == THandlingKind::AnimGroup && i == 0;
        const size_t read = group ? IntPrefix(value) : FloatPrefix(value);
        if (read != value.size())
            Add(TCheckedFile::Handling, line, TCheck::ValueMisread,
                {"№" + Number(i + 1), Utf8(value), read ? Utf8(value.substr(0, read)) : "0"});
        int64_t id = 0;
        if (group && IntValue(value, id) && (id < 0 || id > kLastAnimGroup))
            Add(TCheckedFile::Handling, line, TCheck::AnimGroupRange, {Number(id)});
    }
}

void Checker::CarValues(const TGameLine &line, std::span<const std::string_view> values)
{
    constexpr auto file = TCheckedFile::Handling;
    for (int field = 2; field <= 36 && field - 2 < int(values.size()); ++field) {
        const std::string_view value = values[size_t(field - 2)];
        const auto caption = [&] {
            return "№" + Number(field) + " (" + std::string(kCarCaptions[size_t(field - 2)]) + ")";
        };
        if (field == kDriveField || field == kEngineField) {
            const std::string_view known = field == kDriveField ? "FR4" : "PDE";
            if (known.find(value[0]) != std::string_view::npos)
                continue;
            const char upper = value[0] >= 'a' && value[0] <= 'z' ? char(value[0] - 'a' + 'A') : value[0];
            const bool lower = upper != value[0] && known.find(upper) != std::string_view::npos;
            Add(file, line, TCheck::DriveEngineLetter,
                {field == kDriveField ? "Тип привода" : "Тип двигателя", Utf8(value),
                 field == kDriveField ? "F, R и 4" : "P, D и E",
                 lower ? "«" + std::string(1, upper) + "»" : (field == kDriveField ? "F, R или 4" : "P, D или E")});
            continue;
        }
        if (field == kModelFlagsField || field == kHandlingFlagsField) {
            size_t hex = 0;
            while (hex < value.size() && std::isxdigit(static_cast<unsigned char>(value[hex])))
                ++hex;
            std::string why;
            if (hex < value.size())
                why = hex == 0 ? "а здесь нет ни одной цифры, и флаги получаются 0"
                               : "останавливается на «" + Utf8(value.substr(hex)) + "» и берёт только «" +
                                     Utf8(value.substr(0, hex)) + "»";
            else if (value.size() > 8)
                why = "а больше 8 цифр в 32 бита не помещается: старшие цифры теряются";
            if (!why.empty())
                Add(file, line, TCheck::BadFlagWord,
                    {field == kModelFlagsField ? "Флаги модели" : "Handling флаги", Utf8(value), why});
            continue;
        }
        const bool integer = std::find(kIntegerFields.begin(), kIntegerFields.end(), field) != kIntegerFields.end();
        const size_t read = integer ? IntPrefix(value) : FloatPrefix(value);
        if (read != value.size())
            Add(file, line, TCheck::ValueMisread, {caption(), Utf8(value), read ? Utf8(value.substr(0, read)) : "0"});
        if (field == kPercentSubmergedField && FloatValue(value) == 0)
            Add(file, line, TCheck::ZeroPercentSubmerged, {Utf8(value)});
        int64_t group = 0;
        if (field == kAnimGroupField && IntValue(value, group) && (group < 0 || group > kLastAnimGroup))
            Add(file, line, TCheck::AnimGroupRange, {Number(group)});
    }
}

void Checker::SpecialName(const TGameLine &line, THandlingKind kind, std::string_view name)
{
    const char marker = HandlingMarker(kind);
    m_specialNames[marker].emplace(name);
    if (m_options.AdjustedLimits)
        return;
    const int index = HandlingIndexByPrefix(name);
    auto &covered = m_specialIndices[marker];
    const auto &names = HandlingNames();
    switch (kind) {
    case THandlingKind::Bike:
        if (index >= kFirstBike && index <= kLastBike)
            covered[size_t(index)] = true;
        else
            Add(TCheckedFile::Handling, line, TCheck::SpecialDataSlot,
                {Utf8(name), "!", "мотоциклов", std::string(names[kFirstBike]) + "–" + std::string(names[kLastBike]),
                 "игра пишет эти данные за пределы своей таблицы и портит память"});
        break;
    case THandlingKind::Boat:
        if (index >= kFirstBoat && index <= kLastBoat)
            covered[size_t(index)] = true;
        else
            Add(TCheckedFile::Handling, line, TCheck::SpecialDataSlot,
                {Utf8(name), "%", "лодок", std::string(names[kFirstBoat]) + "–" + std::string(names[kLastBoat]),
                 "игра записывает эти данные на место данных " + std::string(names[kFirstBoat])});
        break;
    case THandlingKind::Flying:
        if (index >= kFirstFlying && index <= kLastFlying)
            covered[size_t(index)] = true;
        else
            Add(TCheckedFile::Handling, line, TCheck::SpecialDataSlot,
                {Utf8(name), "$", "самолётов и вертолётов",
                 std::string(names[kFirstFlying]) + "–" + std::string(names[kLastFlying]),
                 "игра записывает эти данные на место данных " + std::string(names[kFirstFlying])});
        break;
    default:
        break;
    }
}

void Checker::CheckVehicleHandling(bool haveHandling)
{
    constexpr auto file = TCheckedFile::Vehicles;
    // The first user of a handling ID is kept with its car line where it has one: one look-up serves both.
    std::unordered_map<std::string_view, const VehicleRecord *> otherUsers;
    for (const VehicleRecord &vehicle : m_vehicles) {
        const auto add = [&](TCheck check, std::vector<std::string> words) {
            Add(file, vehicle.Line, vehicle.LineText, check, std::move(words));
        };
        const auto name = [&] { return Utf8(vehicle.Handling); };
        const auto carLine = m_carNames.find(vehicle.Handling);
        const VehicleRecord *&first = carLine != m_carNames.end() ? carLine->second.User : otherUsers[vehicle.Handling];
        if (first)
            add(TCheck::SharedHandling, {name(), Utf8(first->Id), Number(first->Line)});
        else
            first = &vehicle;

        const int index = HandlingIndexExact(vehicle.Handling);
        if (!m_options.AdjustedLimits && index == kHandlingNameCount) {
            add(TCheck::UnknownHandlingId, {name()});
            continue;
        }
        if (!haveHandling)
            continue;
        const bool hasCarLine = m_options.AdjustedLimits ? carLine != m_carNames.end() : m_carIndices[size_t(index)];
        if (!hasCarLine)
            add(TCheck::NoHandlingLine, {name()});
        const char marker = SpecialMarker(vehicle.Type);
        if (marker == 0)
            continue;
        const bool hasSpecial = m_options.AdjustedLimits ? m_specialNames[marker].contains(vehicle.Handling)
                                                         : m_specialIndices[marker][size_t(index)];
        if (!hasSpecial) {
            const char *what = marker == '!'   ? "данные мотоцикла"
                               : marker == '%' ? "данные лодки"
                                               : "данные самолёта или вертолёта";
            add(TCheck::MissingSpecialData, {Utf8(vehicle.Type), std::string(1, marker), name(), what});
        }
    }
}

std::vector<TFinding> Checker::Take()
{
    std::stable_sort(m_findings.begin(), m_findings.end(), [](const TFinding &a, const TFinding &b) {
        return std::pair(a.File, a.Line) < std::pair(b.File, b.Line);
    });
    return std::move(m_findings);
}

} // namespace

std::vector<TFinding> CheckGameFiles(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling,
                                     const TCheckOptions &options)
{
    Checker checker(options);
    if (handling)
        checker.ReadHandling(*handling);
    if (vehicles) {
        checker.ReadVehicles(*vehicles);
        checker.CheckVehicleHandling(handling.has_value());
    }
    return checker.Take();
}
