// Pass 1: both files read as the game reads them, once, into the look-up tables; every line checked without
// making any text, and the lines with a finding flagged for pass 2.

#include "game/check/passes.h"

#include <algorithm>
#include <cstring>

namespace CheckDetail {

namespace {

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

// A record joins the tables: its ID's, its model's and its handling ID's records, and the hints that say it repeats
// them. modelHash: ModelHash of its model, made when it was read.
void AddRecord(Tables &tables, const TGameLine &line, int piece, const VehicleRead &read, uint32_t modelHash)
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
    if (read.Facts.Fields >= 2) {
        const std::string_view model = read.Facts.Model;
        const int32_t first = tables.Models.Insert(modelHash, index, [&](int32_t r) {
            TGameLine earlier;
            VehicleRead again;
            return ReadRecord(tables, r, earlier, again) && again.Facts.Fields >= 2 &&
                   SameModel(again.Facts.Model, model);
        });
        if (first != index) {
            state |= kRepeatsModel;
            tables.ModelRepeats.push_back(index);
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
    tables.Models.Reserve(estimate);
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

    // Each read is cut one read ahead of its check, and the slots of its ID, its model and its handling ID asked for
    // then: a whole check of the read before hides the wait for them.
    struct Ahead
    {
        TGameLine Line;
        VehicleRead Read;
        uint32_t ModelHash = 0;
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
            if (next.Read.Facts.Fields >= 2) {
                next.ModelHash = ModelHash(next.Read.Facts.Model);
                tables.Models.Prefetch(next.ModelHash);
            }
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
            AddRecord(tables, line, now.Piece, read, now.ModelHash);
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

} // namespace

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

} // namespace CheckDetail
