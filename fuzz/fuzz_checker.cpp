// Checking any bytes as vehicles.ide and handling.cfg: findings, never a crash, a hang or unbounded memory.
#include "fuzzcheck.h"
#include "game/checker.h"
#include "game/checkreport.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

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

    TCheckOptions options;
    options.AdjustedLimits = adjusted;
    const std::vector<TFinding> findings = CheckGameFiles(vehicles, handling, options);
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
    const TFindingCounts counts = CountFindings(findings);
    Check(size_t(counts.Errors + counts.Warnings + counts.Notes) == findings.size());
    return 0;
}
