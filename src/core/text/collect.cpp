#include "collect.h"

#include "text/byteset.h"
#include "text/strtools.h"

#include <algorithm>

namespace {

// The text without the bytes of code 32 or less at its ends, as Trim gives it, but without a copy.
std::string_view TrimmedView(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// What CollectFields takes from one line: its field n, trimmed, unless the line holds a comment character or the
// field is empty (a field of control characters alone gives empty text). The text may lie in scratch.
std::optional<std::string_view> CollectedField(std::string_view line, const TByteSet &comments,
                                               const std::string &delimiter, bool collapse, int n, std::string &scratch)
{
    // FindCharPos(line, line, ...) finds nothing outside the line itself: it asks whether the line holds any.
    if (comments.AnyIn(line))
        return std::nullopt;
    std::string_view field;
    if (collapse && n == 1 && delimiter == " ") {
        // The handling list: field 1 of the collapsed line is what comes before the first blank or tab.
        field = line.substr(0, line.find_first_of(" \t"));
    } else {
        // Field 1 of the collapsed line is made without collapsing the whole line.
        scratch = collapse && n == 1
                      ? BlankKey(line, delimiter)
                      : ExtractField(collapse ? CollapseBlanks(line, delimiter) : std::string(line), delimiter, n, 1);
        field = scratch;
    }
    if (field.empty())
        return std::nullopt;
    return TrimmedView(field);
}

} // namespace

void CollectFields(const TStringList &list, const std::string &delimiter, const std::string &stopLine,
                   const std::string &commentChars, TStringList &target, bool collapse, int n,
                   std::vector<int> *sources)
{
    int end = list.Count();
    if (!stopLine.empty()) {
        end = list.IndexOf(stopLine);
        if (end < 0)
            end = 0;
    }
    const TByteSet comments(commentChars);
    std::string scratch;
    for (int i = 0; i < end; ++i) {
        if (const auto field = CollectedField(list[i], comments, delimiter, collapse, n, scratch)) {
            target.Add(*field);
            if (sources)
                sources->push_back(i);
        }
    }
}

std::optional<TListSplice> RecollectLine(const TStringList &list, int index, std::string_view oldLine,
                                         const std::string &delimiter, const std::string &commentChars, bool collapse,
                                         int n, std::vector<int> &sources)
{
    const TByteSet comments(commentChars);
    std::string scratchBefore;
    std::string scratchAfter;
    const auto before = CollectedField(oldLine, comments, delimiter, collapse, n, scratchBefore);
    const auto after = CollectedField(list[index], comments, delimiter, collapse, n, scratchAfter);
    // The entries come in line order, so the line's entry, or the place for one, is found by its line number.
    const auto at = std::lower_bound(sources.begin(), sources.end(), index);
    const int position = int(at - sources.begin());
    if (before == after)
        return std::nullopt;
    TListSplice splice;
    splice.Index = position;
    splice.Removed = before ? 1 : 0;
    if (after)
        splice.Inserted.emplace_back(*after);
    if (before && !after)
        sources.erase(at);
    else if (!before && after)
        sources.insert(at, index);
    return splice;
}
