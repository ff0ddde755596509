#include "game/check/handlingchecks.h"

#include "game/check/captions.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace CheckDetail {

namespace {

constexpr int kLastAnimGroup = 29;
// The kinds of front and rear lights the game knows: Long, Small, Big, Tall.
constexpr int kLastLightType = 3;

// Car line fields by number (1 is the name). The integer fields are read with atoi.
constexpr int kPercentSubmergedField = 8;
constexpr int kGearsField = 12;
constexpr int kDriveField = 16;
constexpr int kEngineField = 17;
constexpr int kModelFlagsField = 32;
constexpr int kHandlingFlagsField = 33;
constexpr int kFrontLightsField = 34;
constexpr int kRearLightsField = 35;
constexpr int kAnimGroupField = 36;
constexpr std::array<bool, 37> kIntegerField = [] {
    std::array<bool, 37> integer{};
    for (int field : {8, 12, 20, 31, 34, 35, 36})
        integer[size_t(field)] = true;
    return integer;
}();

// What a car line field needs beyond its form: nothing for decimals and most integers; the rest are looked at
// value by value (percent submerged, the gears, the lights and the animation group by their value, drive, engine
// and the flag words by their letters).
enum FieldKind : uint8_t { kDecimal, kInteger, kNonZeroDigit, kLightDigit, kSpecialField };
constexpr std::array<uint8_t, 37> kPlainField = [] {
    std::array<uint8_t, 37> kinds{};
    for (int field : {20, 31})
        kinds[size_t(field)] = kInteger;
    // The gears and the lights are nearly always one digit: told at once, the rest looked at as the special fields.
    kinds[12] = kNonZeroDigit;
    kinds[34] = kinds[35] = kLightDigit;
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
// field short enough not to overflow (percent submerged and the gears not 0, the lights within 0 to 3, an
// animation group within 0 to 29); a drive or engine letter the game knows; a flag word of at most 8 hexadecimal
// digits. Anything else is looked at by HandlingChecker::CarValue, which tells what the game makes of it.
bool SoundSpecialField(int field, std::string_view value, TNumberForm form);
inline bool SoundField(int field, std::string_view value, TNumberForm form)
{
    switch (kPlainField[size_t(field)]) {
    case kDecimal:
        return form != TNumberForm::Other;
    case kInteger:
        return (form == TNumberForm::WholeInteger || form == TNumberForm::ZeroFraction) && value.size() <= 9;
    case kNonZeroDigit:
        if (value.size() == 1)
            return value[0] >= '1' && value[0] <= '9';
        return SoundSpecialField(field, value, form);
    case kLightDigit:
        if (value.size() == 1)
            return value[0] >= '0' && value[0] <= '0' + kLastLightType;
        return SoundSpecialField(field, value, form);
    default:
        return SoundSpecialField(field, value, form);
    }
}
bool SoundSpecialField(int field, std::string_view value, TNumberForm form)
{
    switch (field) {
    case kDriveField:
        // A number that starts with 4 is read as four-wheel drive, but is most likely a value shifted here.
        return value[0] == 'F' || value[0] == 'R' ||
               (value[0] == '4' && (value.size() == 1 || form == TNumberForm::Other));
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
    switch (field) {
    case kPercentSubmergedField:
    case kGearsField:
        return read != 0;
    case kFrontLightsField:
    case kRearLightsField:
        return read >= 0 && read <= kLastLightType;
    default:
        return read >= 0 && read <= kLastAnimGroup;
    }
}

// The number form of a word alone, as ForEachGameWord tells it.
TNumberForm FormOf(std::string_view word)
{
    TNumberForm form = TNumberForm::Other;
    ForEachGameWord(word, [&](const TGameWord &cut) {
        form = cut.Text.size() == word.size() ? cut.Form() : TNumberForm::Other;
        return false;
    });
    return form;
}

// Where a comment glued to a value begins (7;dis): the ";" after at least one byte; npos when there is none.
size_t GluedCommentAt(std::string_view value)
{
    const size_t at = value.find(';');
    return at == 0 ? std::string_view::npos : at;
}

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

} // namespace

void ReadHandling(const TGameLine &line, HandlingWords &cut, HandlingRead &read, const NameTable *prefetch)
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

void HandlingChecker::Check(const TGameLine &line, const HandlingRead &read)
{
    m_emit.Start(TCheckedFile::Handling, line);
    if (read.Role == HandlingRole::Line)
        m_emit.Entry(KindOf(read.Kind), false, 0, read.Name);
    if (!line.Continued && line.Whole.size() > kGameLineLimit)
        m_emit.Add(kBothModes, TCheck::LineTooLong, Counted{int64_t(line.Whole.size()), "байт", "байта", "байт"});

    switch (read.Role) {
    case HandlingRole::FeedOnly:
        m_emit.Add(kBothModes, TCheck::LineOf511Bytes, [&](std::string &w) {
            PutWord(w, Counted{int64_t(line.Whole.size()), "байт", "байта", "байт"});
            if (line.Whole.ends_with('\r'))
                w += " (считая CR перед переводом строки)";
        });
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
        const auto caption = [&](std::string &w) {
            w = "поля ";
            AppendNumber(w, firstField + i);
            if (size_t(i) < captions.size()) {
                w += " (";
                w += captions[size_t(i)];
                w += ')';
            }
        };
        if (taken != value.size() && taken > 0 && value[taken] == ';')
            m_emit.Add(kBothModes, TCheck::GluedComment, caption, Cp{value}, Cp{value.substr(taken)},
                       Cp{value.substr(0, taken)});
        else if (taken != value.size())
            m_emit.Add(
                kBothModes, TCheck::ValueMisread, caption, Cp{value},
                [&](std::string &w) { taken ? AppendCp1251(w, value.substr(0, taken)) : void(w = "0"); },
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
    // A comment glued to a value the game reads as written: the game drops the comment, nothing else.
    if (const size_t at = GluedCommentAt(value); at != std::string_view::npos) {
        const std::string_view head = value.substr(0, at);
        if (SoundField(field, head, FormOf(head))) {
            m_emit.Add(kBothModes, TCheck::GluedComment, caption, Cp{value}, Cp{value.substr(at)}, Cp{head});
            return;
        }
    }
    if (field == kDriveField || field == kEngineField) {
        const bool drive = field == kDriveField;
        const char upper = value[0] >= 'a' && value[0] <= 'z' ? char(value[0] - 'a' + 'A') : value[0];
        const bool lower =
            upper != value[0] && std::string_view(drive ? "FR4" : "PDE").find(upper) != std::string_view::npos;
        m_emit.Add(kBothModes, TCheck::DriveEngineLetter, drive ? "Тип привода" : "Тип двигателя", Cp{value},
                   drive ? "F, R и 4" : "P, D и E", [&](std::string &w) {
                       if (lower) {
                           w = "Запишите «";
                           w += upper;
                           w += "»";
                       } else if (form != TNumberForm::Other) {
                           w = "Здесь стоит число, а не буква: похоже, значения строки сдвинуты. Найдите перед этим "
                               "полем лишнее или пропущенное значение";
                       } else {
                           w = drive ? "Запишите F, R или 4" : "Запишите P, D или E";
                       }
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
                w = "в него помещаются только 8 цифр, поэтому игра оставляет последние 8 («";
                AppendCp1251(w, hex.substr(hex.size() - 8));
                w += "») и теряет ";
                w += CountOf(int64_t(dropped.size()), "старшую цифру", "старшие цифры", "старших цифр");
                w += " («";
                AppendCp1251(w, dropped);
                w += "»)";
            });
        return;
    }

    // A whole number too short to overflow: its value without C's conversions.
    if ((form == TNumberForm::WholeInteger || form == TNumberForm::ZeroFraction) && value.size() <= 9 &&
        kIntegerField[size_t(field)]) {
        const int64_t read = ShortWholeValue(value);
        if (read == 0 && (field == kPercentSubmergedField || field == kGearsField))
            m_emit.Add(kBothModes, field == kGearsField ? TCheck::ZeroGearCount : TCheck::ZeroPercentSubmerged,
                       Cp{value});
        OutOfRange(field, value, read);
        return;
    }
    const size_t decimal = FloatPrefix(value);
    if (kIntegerField[size_t(field)]) {
        // atoi: the digits before the point. 1.0 and 0.0 are read as written; 5.5 is read as 5.
        const size_t taken = IntPrefix(value);
        int64_t read = 0;
        const bool fits = IntValue(value, read);
        const bool asWritten = decimal == value.size() && fits && double(read) == FloatValue(value);
        if (read == 0 && (field == kPercentSubmergedField || field == kGearsField)) {
            m_emit.Add(kBothModes, field == kGearsField ? TCheck::ZeroGearCount : TCheck::ZeroPercentSubmerged,
                       Cp{value});
            return;
        }
        if (!asWritten)
            m_emit.Add(
                kBothModes, TCheck::ValueMisread, caption, Cp{value},
                [&](std::string &w) { taken ? AppendCp1251(w, value.substr(0, taken)) : void(w = "0"); },
                kMisreadInteger);
        if (fits)
            OutOfRange(field, value, read);
        return;
    }
    if (decimal != value.size())
        m_emit.Add(
            kBothModes, TCheck::ValueMisread, caption, Cp{value},
            [&](std::string &w) { decimal ? AppendCp1251(w, value.substr(0, decimal)) : void(w = "0"); },
            kMisreadNumber);
}

// An animation group or a kind of lights the game has no entry for.
void HandlingChecker::OutOfRange(int field, std::string_view value, int64_t read)
{
    if (field == kAnimGroupField && (read < 0 || read > kLastAnimGroup))
        m_emit.Add(kBothModes, TCheck::AnimGroupRange, read);
    if ((field == kFrontLightsField || field == kRearLightsField) && (read < 0 || read > kLastLightType))
        m_emit.Add(kBothModes, TCheck::LightTypeRange, field == kFrontLightsField ? "Передние фары" : "Задние фары",
                   Cp{value}, read);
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
                       range(kFirstBike, kLastBike),
                       "игра записывает эти данные за пределы своей таблицы и портит память");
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

} // namespace CheckDetail
