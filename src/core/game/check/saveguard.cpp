// The Save guard: the errors a set of changed lines would bring (TCheckContext::NewErrors). A changed line is
// checked with the tables seen through the changes; the records its look-ups reach are checked again the same
// way; a change that moves where the reading starts or stops checks both files again.

#include "game/check/passes.h"
#include "game/checker.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace CheckDetail;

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
    facts.IdText = read.Facts.IdText;
    facts.Model = read.Facts.Fields >= 2 ? read.Facts.Model : std::string_view();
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
            if (c.NewVehicle.Record && c.NewVehicle.HasId)
                reach(tables.Ids.Find(c.NewVehicle.Id), [](const Record &r) { return r.NextSameId; });
            // A model's first record decides the others' findings, and one with the first's ID has none: a change
            // of the model or the ID of a first record reaches the records of its old model too.
            for (const VehicleFacts *model : {&c.OldVehicle, &c.NewVehicle}) {
                if (model->Record && !model->Model.empty())
                    RecordsOfModel(tables, model->Model, reached);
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
        oldChecker.CheckRepeats(record);
        newChecker.CheckRepeats(record);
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
