/*
 * Answers questions about the two files from look-up tables that are built once, in the
 * constructor, and only read afterwards. Questions about findings come down to line numbers: Check
 * walks both files, while the questions about an ID or a name follow index chains through the
 * tables to gather their lines. Each such line goes through LineCheck with an Emitter, which hands
 * what it finds to a sink. The questions about records and names skip that check and answer from
 * the tables, reading a record's bytes again where its fields are wanted.
 */
#include "checker.h"

#include "game/check/passes.h"

#include <algorithm>
#include <iterator>

using namespace CheckDetail;

namespace {

// Copies, because the Emitter fills one and the same TFinding again for its next finding.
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

// Defaulted here and not in the header, where Tables is only declared: unique_ptr needs the
// complete type to delete it.
TCheckContext::~TCheckContext() = default;
// A context that was moved from holds a null m_tables, which every question dereferences; it may
// only be assigned to or destroyed.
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
        // Nothing after the line that ends the game's reading is visited, even when every line is
        // checked: with EndLine 40 in a file of 100 lines, the loop stops after 40. An EndLine of
        // 0 means there is no such line.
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
        // With vehicles.ide alone only the ID test above can tell, as a handling ID counts only
        // when it has a car line.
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
    // State and line look-ups count from 1, so 0 is refused too. Unlike Check, the range runs to
    // the file's last line, not to EndLine.
    if (!lines.Given || line < 1 || line > lines.Count())
        return found;
    // A named object, since the Emitter keeps the sink's address: a lambda passed straight to its
    // constructor would become a temporary, gone before Line runs.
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
    // A negative index ends the chain, and an ID that no record has gives one at once, so the
    // result is empty.
    for (int32_t r = tables.Ids.Find(id); r >= 0; r = tables.Records[size_t(r)].NextSameId)
        lines.push_back(tables.Records[size_t(r)].Line);
    return FindingsOfLines(TCheckedFile::Vehicles, lines, options);
}

std::vector<TFinding> TCheckContext::HandlingFindings(std::string_view name, const TCheckOptions &options) const
{
    const Tables &tables = *m_tables;
    std::vector<int> lines;
    if (const NameInfo *info = tables.Names.Find(name)) {
        // Lines holds two things by its sign. Above zero it is the name's single line number;
        // below zero it is a place in NamedLines, stored as -(index + 1) so that index 0 stays
        // apart from "none". Thus -1 starts the chain at 0 and -4 at 3, while 0 skips both
        // branches.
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
    // The game name is the sixth field; a shorter record leaves it empty.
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
    // Pairs compare by line number first, which gives the order promised to the visitor.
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
    // The total is taken before the cut: 5 users with a max of 2 give a count of 5 and two
    // records.
    count = records.size();
    const size_t taken = std::min(max, records.size());
    // Only the first taken places are put in order; the rest stay unsorted and are not read. The
    // min above keeps the middle iterator within the vector.
    std::partial_sort(records.begin(), records.begin() + ptrdiff_t(taken), records.end());
    for (size_t i = 0; i < taken; ++i)
        users.push_back(NamesOfRecord(tables, records[i]));
    return users;
}

int TCheckContext::FirstCarLine(std::string_view name) const
{
    const NameInfo *info = m_tables->Names.Find(name);
    // Lines count from 1, so 0 can't be mistaken for a real one.
    return info && info->CarLines > 0 ? info->FirstCarLine : 0;
}

std::vector<TFinding> TCheckContext::FindingsOfLines(TCheckedFile file, std::vector<int> &lines,
                                                     const TCheckOptions &options) const
{
    std::sort(lines.begin(), lines.end());
    // unique drops only neighbours that are equal, hence the sort before it: 9, 3, 9 becomes 3, 9,
    // and no line tells its findings twice. The caller's vector is changed in place.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::vector<TFinding> found;
    for (const int line : lines) {
        std::vector<TFinding> more = LineFindings(file, line, options);
        found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return found;
}

void CheckGameFiles(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling,
                    const TCheckOptions &options, const TFindingSink &sink)
{
    // Prepared for the same options it is checked with, so the flags of pass 1 apply and only
    // flagged lines are checked again.
    TCheckContext(vehicles, handling, options).Check(options, sink);
}

std::vector<TFinding> CheckGameFiles(std::optional<std::string_view> vehicles, std::optional<std::string_view> handling,
                                     const TCheckOptions &options)
{
    std::vector<TFinding> found;
    // The context is gone when this returns, yet each LineText stays valid, being a view into the
    // caller's bytes, for as long as those live.
    CheckGameFiles(vehicles, handling, options, [&](const TFinding &f) { Collect(found, f); });
    return found;
}
