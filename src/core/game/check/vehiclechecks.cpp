/*
 * Turns lines of vehicles.ide into records and raises the findings each record deserves.
 * ReadVehicle sorts a line into a role and fills its facts, while the caller carries the cars
 * section state from one line to the next. VehicleChecker::Check then names the line to the
 * emitter and runs the field checks, and after them the look-ups that compare the record with the
 * rest of both files. The tables hold a record's line and links but not its fields, so ReadRecord
 * reads them again from the file's bytes when a model must be confirmed or an earlier record
 * quoted. Most findings carry a mask of the ways of checking they hold for, so one pass serves
 * both the unmodified game and a limit adjuster.
 */
#include "game/check/vehiclechecks.h"

#include "game/check/captions.h"
#include "text/strtools.h"

#include <algorithm>
#include <initializer_list>

namespace CheckDetail {

namespace {

// The length picks the few names worth comparing. The match is exact, letter case included, so
// "Car" is not a known type.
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
    // Types such as car, mtruck, train, f_plane and f_heli end here, and so does an unknown or
    // missing type: CheckLookups then asks for no special data.
    return 0;
}

// The whole word a scanned field starts in: from the field to the next blank.
std::string_view WordFrom(std::string_view line, std::string_view field)
{
    // The offset is a difference of pointers, so the field must be a view into this very line, not
    // a copy of its text.
    const size_t start = size_t(field.data() - line.data());
    size_t end = start;
    while (end < line.size() && !IsGameBlank(line[end]))
        ++end;
    return line.substr(start, end - start);
}

// A decimal comma in a wheel scale (1,0): the comma parts it into two fields for the game. Told where the record
// puts a blank before the field, as the usual ", " does; in a record with no blanks between its fields a comma
// between two digits is only a separator. The field's number (13 or 14), or 0; the digits after the comma.
int WheelScaleCommaField(const VehicleRead &read, std::string_view &fraction)
{
    const std::string_view text = read.Text;
    const auto offset = [&](std::string_view field) { return size_t(field.data() - text.data()); };
    // Field 13 is tried before 14. In "0, 1,0, 1,0" with 0 as field 12, field 13 reads as 1 and is
    // followed by a comma and a digit, so 13 is returned with the fraction 0. In "0, 0.7, 1,0"
    // field 13 is no whole number, and 14 is returned.
    for (int n = 13; n <= std::min(read.Scan.Count, 14); ++n) {
        const std::string_view number = read.Scan.Fields[size_t(n - 1)].Text;
        const size_t end = offset(number) + number.size();
        if (end + 1 >= text.size() || text[end] != ',' || !IsDigit(text[end + 1]) || IntPrefix(number) != number.size())
            continue;
        // The blank is looked for between the end of the field before and the start of this one.
        // The gap ", " passes; a bare "," does not, and the number is left alone.
        const std::string_view previous = read.Scan.Fields[size_t(n - 2)].Text;
        const size_t previousEnd = offset(previous) + previous.size();
        if (text.substr(previousEnd, offset(number) - previousEnd).find_first_of(" \t") == std::string_view::npos)
            continue;
        size_t fractionEnd = end + 1;
        while (fractionEnd < text.size() && IsDigit(text[fractionEnd]))
            ++fractionEnd;
        fraction = text.substr(end + 1, fractionEnd - end - 1);
        return n;
    }
    return 0;
}

} // namespace

// inCars goes in as the state before this line and comes out as the state after it, so lines must
// be read in file order or start from the state the tables keep. Scan is written for a record
// alone: after any other role it still holds whatever an earlier line left in a reused
// VehicleRead, so look at Role first.
void ReadVehicle(const TGameLine &line, bool &inCars, VehicleRead &read, int fields)
{
    read.Text = SkipGameBlanks(line.Text);
    // The same VehicleRead serves line after line; without this reset a short record would keep
    // the type or handling ID of the one before.
    read.Facts = RecordFacts{};
    read.Facts.Line = line.Number;
    if (read.Text.empty() || read.Text[0] == '#') {
        read.Role = VehicleRole::Skipped;
        return;
    }
    // Only the beginning of the line is compared, so any text that starts with "cars" opens the
    // section. An "end" met out here changes nothing.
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
    // Each fact is filled only if the scan got that far. A shorter record keeps the defaults, so
    // users must test Fields, or HasId for the ID, before relying on a value.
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
        // A name the game's table lacks gives kHandlingNameCount, which CheckLookups takes as
        // unknown.
        facts.ExactIndex = HandlingIndexExact(facts.Handling);
    }
}

// Appends to records without clearing it, and in no promised line order past the first. A caller
// that gathers several models must remove duplicates itself, as NewErrors does.
void RecordsOfModel(const Tables &tables, std::string_view model, std::vector<int32_t> &records, bool firstOnly)
{
    // A hash match alone proves nothing, so the record is read again and its model compared
    // without regard to letter case.
    const auto same = [&](int32_t r) {
        TGameLine line;
        VehicleRead read;
        return ReadRecord(tables, r, line, read) && read.Facts.Fields >= 2 && SameModel(read.Facts.Model, model);
    };
    const int32_t first = tables.Models.Find(ModelHash(model), same);
    // A repeat is listed only when an earlier record has its model, so with no first record there
    // are no repeats to look through.
    if (first < 0)
        return;
    records.push_back(first);
    if (firstOnly)
        return;
    // The repeats of all models share one list, so each is read again and compared. That cost is
    // why firstOnly exists.
    for (const int32_t r : tables.ModelRepeats) {
        if (same(r))
            records.push_back(r);
    }
}

ModelOwner Lookups::FirstOfModel(std::string_view model) const
{
    ModelOwner first;
    // The first record in the tables is the earliest; past a changed one, the earliest of the rest.
    std::vector<int32_t> records;
    RecordsOfModel(m_tables, model, records, m_changes.empty());
    for (const int32_t r : records) {
        TGameLine line;
        VehicleRead read;
        if (!ReadRecord(m_tables, r, line, read) || read.Facts.Fields < 2 || !SameModel(read.Facts.Model, model) ||
            Changed(TCheckedFile::Vehicles, read.Facts.Line) || (first.Line != 0 && read.Facts.Line >= first.Line))
            continue;
        first = {read.Facts.Line, read.Facts.HasId, read.Facts.Id, read.Facts.IdText};
    }
    for (const Change &change : m_changes) {
        const VehicleFacts &now = change.NewVehicle;
        if (change.File == TCheckedFile::Vehicles && now.Record && SameModel(now.Model, model) &&
            (first.Line == 0 || change.Line < first.Line))
            first = {change.Line, now.HasId, now.Id, now.IdText};
    }
    return first;
}

// Gives back the record with this index as ReadVehicle sees it, or false if that piece of the line
// no longer reads as a record. The index must be a valid one in tables.Records.
bool ReadRecord(const Tables &tables, int32_t index, TGameLine &line, VehicleRead &read)
{
    // RecordPieces must be sorted by record for this search. With (7, 1) in the list, record 7 is
    // found and its second piece wanted; a search for record 5 lands on the same entry, sees
    // another index and takes piece 0.
    const Record &record = tables.Records[size_t(index)];
    const auto aside =
        std::lower_bound(tables.RecordPieces.begin(), tables.RecordPieces.end(), std::pair<int32_t, int32_t>(index, 0));
    const int wanted = aside != tables.RecordPieces.end() && aside->first == index ? aside->second : 0;
    TGameLineReader reader(tables.Vehicles.WithFeed(record.Line), record.Line);
    bool inCars = tables.Vehicles.State[size_t(record.Line - 1)] & kInCars;
    // The pieces before the wanted one are read too, because each may change inCars for the next.
    for (int piece = 0; reader.Next(line); ++piece) {
        ReadVehicle(line, inCars, read);
        if (piece == wanted)
            return read.Role == VehicleRole::Record;
    }
    return false;
}

void VehicleChecker::Check(const TGameLine &line, const VehicleRead &read)
{
    // The emitter must know the line, and for a record the vehicle, before a finding is added;
    // NewErrors keeps the same order when it calls CheckRepeats and CheckLookups by itself.
    m_emit.Start(TCheckedFile::Vehicles, line);
    if (read.Role == VehicleRole::Record)
        m_emit.Entry(TLineKind::Vehicle, read.Facts.HasId, read.Facts.Id, read.Facts.Model);
    // Asked of the first piece only, so a line read in several pieces is told once. It holds for
    // lines of any role, comments and lines outside the section included.
    if (!line.Continued && line.Whole.size() > kGameLineLimit)
        m_emit.Add(kBothModes, TCheck::LineTooLong, Counted{int64_t(line.Whole.size()), "байт", "байта", "байт"});
    if (read.Role == VehicleRole::Record)
        CheckRecord(read);
}

void VehicleChecker::CheckRecord(const VehicleRead &read)
{
    const TVehicleScan &scan = read.Scan;
    const RecordFacts &facts = read.Facts;
    const auto field = [&](int n) { return scan.Fields[size_t(n - 1)].Text; };
    const std::string_view type = facts.Type;

    // Boats and trains use none of fields 12 to 14, and the game's own boats stop at field 11. The loader sets the
    // upgrade class (field 15) to -1 before it reads, so a record that stops after field 14 loses nothing.
    const bool shortKind = IsType(type, {"boat", "train"});
    // full is the count the message names and enough is the count that passes. A car with 14
    // fields raises nothing; one with 13 is told as 13 of 15. A record too short to have a type is
    // measured as a car.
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

    // A decimal comma shifts every field after it: that one cause is told, not each field it shifts.
    std::string_view fraction;
    const int commaField = shortKind ? 0 : WheelScaleCommaField(read, fraction);
    // With a comma found, the fields after it are not looked at for cut numbers.
    const int lastRead = commaField ? commaField : scan.Count;
    for (int n = 1; n <= lastRead; ++n) {
        const TScannedField &scanned = scan.Fields[size_t(n - 1)];
        // A cut field is one where the game took just the front of a word: of 16x it reads 16, and
        // x is the rest the message shows.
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
    if (commaField) {
        const std::string_view number = field(commaField);
        // Number and fraction are views into the same text, so one view can run from the start of
        // the first to the end of the second: 1 and 0 give "1,0", and the suggestion built below
        // is "1.0".
        m_emit.Add(kBothModes, TCheck::WheelScaleComma, kVehicleCaptions[size_t(commaField - 1)],
                   Cp{std::string_view(number.data(), size_t(fraction.data() + fraction.size() - number.data()))},
                   Cp{number}, Cp{fraction}, [&](std::string &w) {
                       AppendCp1251(w, number);
                       w += '.';
                       AppendCp1251(w, fraction);
                   });
    }

    // An adjuster's mode raises no finding here, whatever the ID.
    if (facts.HasId && (facts.Id < kFirstId || facts.Id > kLastId))
        m_emit.Add(kUnmodified, TCheck::IdOutOfRange, facts.Id);
    CheckRepeats(facts);

    if (scan.BlankInField)
        CommaReading(read.Text, m_words);

    if (scan.Count >= 4 && !KnownType(type))
        m_emit.Add(kBothModes, TCheck::UnknownType, Cp{type});

    for (int n = 2; n <= std::min(scan.Count, 8); ++n) {
        const std::string_view value = field(n);
        // The text fields start at field 2, hence n - 2 here but n - 1 for the captions.
        const size_t buffer = kVehicleTextBuffers[size_t(n - 2)];
        const int64_t length = int64_t(value.size());
        // The closing zero needs a byte too, so a buffer of 8 holds 7 characters and a length of 8
        // is already too long. Field 6 has a smaller limit of its own: a name as long as
        // kGameNameBuffer runs 1 byte over, one character more runs 2 over, and both are told as
        // padding; from there on it is too long. The branches exclude each other, so a field gets
        // one finding at most.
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
                       Counted{int64_t(length), "символ", "символа", "символов"},
                       Counted{length + 1 - int64_t(kGameNameBuffer), "байт", "байта", "байт"});
    }

    if (scan.Count >= 5)
        CheckLookups(facts);
}

void VehicleChecker::CheckRepeats(const RecordFacts &facts)
{
    if (facts.HasId) {
        if (const int first = (m_hints & kRepeatsId) ? m_look.FirstLineOfId(facts.Id) : 0;
            first != 0 && first != facts.Line)
            m_emit.Add(kBothModes, TCheck::DuplicateId, facts.Id, first);
    }
    if (facts.Fields >= 2 && (m_hints & kRepeatsModel)) {
        // Two records with one ID are one error already: the model goes with that ID either way.
        const ModelOwner first = m_look.FirstOfModel(facts.Model);
        if (first.Line != 0 && first.Line != facts.Line && !(first.HasId && facts.HasId && first.Id == facts.Id))
            m_emit.Add(kBothModes, TCheck::DuplicateModel, Cp{facts.Model}, Cp{first.IdText}, first.Line);
    }
}

// Needs a record of five fields or more, since Handling and ExactIndex are not set below that. The
// unmodified game is asked by index in its own table, an adjuster by the name as written.
void VehicleChecker::CheckLookups(const RecordFacts &facts)
{
    const std::string_view handling = facts.Handling;
    if (const Chain *users = (m_hints & kRepeatsName) ? m_look.UsersOf(handling) : nullptr) {
        const Record &first = m_look.Data().Records[size_t(users->First)];
        if (first.Line != facts.Line)
            m_emit.Add(
                kBothModes, TCheck::SharedHandling, Cp{handling},
                [&](std::string &w) {
                    // The tables hold no ID text, so the first user's line is read again for it.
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

    // The index past the end marks a name missing from the game's table. The tests of !unknown
    // below keep it from being used as an index, and spare an unknown name a second finding for
    // the unmodified game.
    const bool unknown = facts.ExactIndex == kHandlingNameCount;
    if (unknown)
        m_emit.Add(kUnmodified, TCheck::UnknownHandlingId, Cp{handling});
    // From here on the findings are about lines missing from handling.cfg, which nobody can tell
    // without that file.
    if (!m_haveHandling)
        return;
    unsigned noCarLine = 0;
    if (!unknown && !m_look.HasCarLine(facts.ExactIndex))
        noCarLine |= kUnmodified;
    // Wants spares the look-up by name when the adjuster's way is not being checked. Both answers
    // gather in one mask, so a line missing in both ways is added once.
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
    // The fields counted here are those between commas, as tools see them, against the game's
    // words above.
    const TTextInfo fields(std::string(text), ",", 1);
    std::string inner;
    for (int n = 2; n <= std::min(kVehicleFieldCount, int(fields.FieldCount)) && inner.empty(); ++n) {
        const std::string field = Trim(fields.GetFieldText(n));
        // Trim has removed the outer blanks, so a blank found here lies inside the field. Without
        // the cast, bytes above 127, such as Cyrillic letters, could be negative and pass for
        // blanks.
        if (std::any_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
            inner = field;
    }
    // LAND STAL in a full record gives 15 comma fields and 16 words, so the fields are shifted. A
    // tab in place of one comma gives 14 comma fields and 15 words: neither test holds, and the
    // two words around the blank are told as missing a comma.
    if (int(words.size()) > kVehicleFieldCount || fields.FieldCount >= kVehicleFieldCount) {
        m_emit.Add(kBothModes, TCheck::ShiftedFields, Cp{inner});
        return;
    }
    const std::vector<std::string_view> parts = GameWords(inner);
    m_emit.Add(kBothModes, TCheck::MissingComma, Cp{parts.empty() ? std::string_view() : parts.front()},
               Cp{parts.size() > 1 ? parts[1] : std::string_view()});
}

} // namespace CheckDetail
