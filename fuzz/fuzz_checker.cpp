// Checking any bytes as vehicles.ide and handling.cfg: findings, never a crash, a hang or unbounded memory; and the
// ways of asking agree (the whole check, line by line, the Save guard), as the game's reading agrees with itself.
#include "fuzzcheck.h"
#include "game/checker.h"
#include "game/checkreport.h"
#include "game/gamereading.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The ways of cutting a line agree: GameWords with or without forms, the record scan with CommaFieldsSplit, and
// a form other than Other with what atof reads.
void CheckReading(std::string_view file)
{
    TGameLineReader reader(file);
    TGameLine line;
    std::vector<std::string_view> words;
    std::vector<TNumberForm> forms;
    while (reader.Next(line)) {
        Check(line.Text.size() <= kGameLineLimit);
        GameWordsWithForms(line.Text, words, forms);
        Check(words == GameWords(line.Text));
        for (size_t i = 0; i < words.size(); ++i)
            Check(forms[i] == TNumberForm::Other || FloatPrefix(words[i]) == words[i].size());
        const std::string_view text = SkipGameBlanks(line.Text);
        Check(ScanVehicleRecord(text).BlankInField == CommaFieldsSplit(text));
        if (EndsHandlingReading(line))
            Check(LooksLikeHandlingEnd(line.Text));
    }
}

std::string_view LineOf(std::string_view file, int number)
{
    size_t start = 0;
    for (int n = 1; n < number; ++n)
        start = file.find('\n', start) + 1;
    std::string_view line = file.substr(start, file.find('\n', start) - start);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte picks the options; the rest is cut at the first 0xFF into the two files (none: vehicles.ide
    // alone).
    if (size == 0)
        return 0;
    const bool adjusted = data[0] & 1;
    const std::string_view input(reinterpret_cast<const char *>(data + 1), size - 1);
    const size_t cut = input.find('\xff');
    std::optional<std::string_view> vehicles = input.substr(0, cut);
    std::optional<std::string_view> handling;
    if (cut != std::string_view::npos)
        handling = input.substr(cut + 1);
    if (data[0] & 2)
        std::swap(vehicles, handling);
    for (const std::optional<std::string_view> &file : {vehicles, handling}) {
        if (file)
            CheckReading(*file);
    }

    TCheckOptions options;
    options.AdjustedLimits = adjusted;
    const TCheckContext context(vehicles, handling);
    std::vector<TFinding> findings;
    context.Check(options, [&](const TFinding &finding) { findings.push_back(finding); });
    int line = 0;
    TCheckedFile file = TCheckedFile::Vehicles;
    for (const TFinding &finding : findings) {
        // In file order, each line a line of its file, and a message for each.
        Check(finding.Line >= 1);
        Check(finding.File > file || (finding.File == file && finding.Line >= line));
        Check(finding.File == TCheckedFile::Vehicles ? vehicles.has_value() : handling.has_value());
        file = finding.File;
        line = finding.Line;
        Check(!FindingMessage(finding).empty());
    }
    // A context prepared for this way of checking alone tells the same.
    Check(CheckGameFiles(vehicles, handling, options).size() == findings.size());
    // Line by line, the same findings.
    size_t byLine = 0;
    for (const TCheckedFile f : {TCheckedFile::Vehicles, TCheckedFile::Handling}) {
        const std::optional<std::string_view> &bytes = f == TCheckedFile::Vehicles ? vehicles : handling;
        if (!bytes)
            continue;
        const int lines = int(std::count(bytes->begin(), bytes->end(), '\n')) + 1;
        for (int n = 1; n <= lines; ++n)
            byLine += context.LineFindings(f, n, options).size();
    }
    Check(byLine == findings.size());

    // The Save guard with the first line of a file changed to its second: only errors, on lines of the files.
    for (const TCheckedFile f : {TCheckedFile::Vehicles, TCheckedFile::Handling}) {
        const std::optional<std::string_view> &bytes = f == TCheckedFile::Vehicles ? vehicles : handling;
        if (!bytes || bytes->find('\n') == std::string_view::npos)
            continue;
        const TLineChange change{f, 1, LineOf(*bytes, 1), LineOf(*bytes, 2)};
        for (const TFinding &finding : context.NewErrors(std::span(&change, 1), options)) {
            Check(CatalogueEntry(finding.Check).Severity == TSeverity::Error);
            Check(finding.Line >= 1);
        }
    }

    const TFindingCounts counts = CountFindings(findings);
    Check(size_t(counts.Errors + counts.Warnings + counts.Notes) == findings.size());
    for (const TReportFormat format : {TReportFormat::Plain, TReportFormat::Json, TReportFormat::Github})
        Check(!Report(format, findings, {"v", "h"}).empty());
    return 0;
}
