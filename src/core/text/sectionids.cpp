#include "sectionids.h"

#include "text/strtools.h"

#include <algorithm>
#include <optional>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the line with every blank and tab removed is exactly the word.
bool PacksTo(std::string_view line, std::string_view word)
{
    size_t k = 0;
    for (char c : line) {
        if (IsBlank(c))
            continue;
        if (k == word.size() || c != word[k])
            return false;
        ++k;
    }
    return k == word.size();
}

// Fields 1 and 2, split at ",", of the line with every blank and tab removed.
void PackedIdAndName(std::string_view line, std::string &id, std::string &name)
{
    id.clear();
    name.clear();
    size_t i = 0;
    for (; i < line.size() && line[i] != ','; ++i) {
        if (!IsBlank(line[i]))
            id += line[i];
    }
    for (++i; i < line.size() && line[i] != ','; ++i) {
        if (!IsBlank(line[i]))
            name += line[i];
    }
}

// n when text is the decimal text std::to_string gives for n.
std::optional<int64_t> CanonicalDecimal(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 11 || (digits[0] == '0' && (digits.size() > 1 || negative)))
        return std::nullopt;
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

} // namespace

TStringList ListSectionIds(const TStringList &list, const std::string &sectionName, int firstId, int lastId)
{
    return TrackSectionIds(list, sectionName, firstId, lastId).Entries;
}

namespace {

// The ID a section line names, read as the list reads it: the plain decimal text of a number, in a line with no "#".
std::optional<int64_t> NamedId(std::string_view line)
{
    // The ID is read first, in place: most lines of a long section name IDs outside the range. An ID text longer
    // than a sign and eleven digits is no number's text.
    char packed[12];
    size_t length = 0;
    for (size_t i = 0; i < line.size() && line[i] != ','; ++i) {
        if (IsBlank(line[i]))
            continue;
        if (length == sizeof packed)
            return std::nullopt;
        packed[length++] = line[i];
    }
    // Entries are plain decimal numbers, so an ID text names one exactly when it is that number's text.
    const std::optional<int64_t> value = CanonicalDecimal(std::string_view(packed, length));
    if (!value || line.find('#') != std::string_view::npos)
        return std::nullopt;
    return value;
}

// The entry of the range a section line names (its ID less the first ID), with the name; -1 when it names none.
int NamedEntry(std::string_view line, int firstId, int lastId, std::string &id, std::string &name)
{
    const std::optional<int64_t> value = NamedId(line);
    if (!value || *value < firstId || *value > lastId)
        return -1;
    PackedIdAndName(line, id, name);
    return int(*value - firstId);
}

bool OutOfRange(std::optional<int64_t> id, const TSectionIds &ids)
{
    return id && (*id < ids.FirstId || *id > ids.LastId);
}

} // namespace

TSectionIds TrackSectionIds(const TStringList &list, const std::string &sectionName, int firstId, int lastId,
                            bool extras)
{
    TSectionIds ids;
    ids.Section = sectionName;
    ids.FirstId = firstId;
    ids.LastId = lastId;
    ids.Extras = extras;
    for (int64_t id = firstId; id <= lastId; ++id)
        ids.Entries.Add(std::to_string(id));
    ids.NamedBy.assign(size_t(ids.Entries.Count()), -1);

    const int s = list.IndexOf(sectionName) + 1;
    int e = 0;
    for (int i = s; i < list.Count(); ++i) {
        if (PacksTo(list[i], "end")) {
            e = i - 1;
            break;
        }
    }
    ids.Start = s;
    ids.End = e;
    std::string id;
    std::string name;
    // The records of IDs outside the range, by ID and then line: the first of each ID names its entry.
    std::vector<std::pair<int64_t, int>> outside;
    // An empty list has no first line to read.
    for (int i = s; i <= e && i < list.Count(); ++i) {
        const std::optional<int64_t> value = NamedId(list[i]);
        if (!value)
            continue;
        if (*value < firstId || *value > lastId) {
            if (extras)
                outside.emplace_back(*value, i);
            continue;
        }
        const int entry = int(*value - firstId);
        // Only the first record of an ID names it.
        if (ids.NamedBy[size_t(entry)] >= 0)
            continue;
        PackedIdAndName(list[i], id, name);
        ids.NamedBy[size_t(entry)] = i;
        ids.Entries.Replace(entry, id + " " + Trim(name));
    }
    std::sort(outside.begin(), outside.end());
    for (size_t k = 0; k < outside.size(); ++k) {
        if (k > 0 && outside[k].first == outside[k - 1].first)
            continue;
        PackedIdAndName(list[outside[k].second], id, name);
        ids.Entries.Add(id + " " + Trim(name));
        ids.NamedBy.push_back(outside[k].second);
        ids.ExtraIds.push_back(outside[k].first);
    }
    return ids;
}

TFollowedLine FollowReplacedLine(TSectionIds &ids, const TStringList &list, int index, std::string_view oldLine)
{
    const std::string_view newLine = list[index];
    auto bounds = [&](std::string_view line) { return SameText(line, ids.Section) || PacksTo(line, "end"); };
    // A line that starts or ends the section moves where the section lies: read it again.
    if (bounds(oldLine) || bounds(newLine)) {
        ids = TrackSectionIds(list, ids.Section, ids.FirstId, ids.LastId, ids.Extras);
        return {TFollowedLine::Kind::ReadAgain};
    }
    if (index < ids.Start || index > ids.End)
        return {};
    std::string id;
    std::string name;
    if (ids.Extras) {
        const std::optional<int64_t> was = NamedId(oldLine);
        const std::optional<int64_t> now = NamedId(newLine);
        if (OutOfRange(was, ids) || OutOfRange(now, ids)) {
            if (was == now) {
                const auto found = std::lower_bound(ids.ExtraIds.begin(), ids.ExtraIds.end(), *was);
                const int entry = ids.RangeEntries() + int(found - ids.ExtraIds.begin());
                const bool listed = found != ids.ExtraIds.end() && *found == *was;
                // The record that names the extra entry: the entry's name follows it.
                if (listed && ids.NamedBy[size_t(entry)] == index) {
                    PackedIdAndName(newLine, id, name);
                    const std::string text = id + " " + Trim(name);
                    if (ids.Entries[entry] == text)
                        return {};
                    ids.Entries.Replace(entry, text);
                    return {TFollowedLine::Kind::OneEntry, entry};
                }
                // A later record of an ID an earlier one names: the list stays.
                if (listed && ids.NamedBy[size_t(entry)] < index)
                    return {};
            }
            // An extra ID gained or lost: the extras are read again.
            ids = TrackSectionIds(list, ids.Section, ids.FirstId, ids.LastId, true);
            return {TFollowedLine::Kind::ReadAgain};
        }
    }
    const int before = NamedEntry(oldLine, ids.FirstId, ids.LastId, id, name);
    const int after = NamedEntry(newLine, ids.FirstId, ids.LastId, id, name);
    // The line named an ID it names no more: a later record of that ID may name it now.
    if (before >= 0 && before != after && ids.NamedBy[size_t(before)] == index) {
        ids = TrackSectionIds(list, ids.Section, ids.FirstId, ids.LastId, ids.Extras);
        return {TFollowedLine::Kind::ReadAgain};
    }
    if (after < 0)
        return {};
    int &namedBy = ids.NamedBy[size_t(after)];
    if (namedBy >= 0 && namedBy < index)
        return {};
    namedBy = index;
    const std::string entry = id + " " + Trim(name);
    if (ids.Entries[after] == entry)
        return {};
    ids.Entries.Replace(after, entry);
    return {TFollowedLine::Kind::OneEntry, after};
}
