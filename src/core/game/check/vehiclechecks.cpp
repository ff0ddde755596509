#include "game/check/vehiclechecks.h"

#include "game/check/captions.h"
#include "text/strtools.h"

#include <algorithm>
#include <initializer_list>

namespace CheckDetail {

namespace {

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

// The whole word a scanned field starts in: from the field to the next blank.
std::string_view WordFrom(std::string_view line, std::string_view field)
{
    const size_t start = size_t(field.data() - line.data());
    size_t end = start;
    while (end < line.size() && !IsGameBlank(line[end]))
        ++end;
    return line.substr(start, end - start);
}

} // namespace

void ReadVehicle(const TGameLine &line, bool &inCars, VehicleRead &read, int fields)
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

} // namespace CheckDetail
