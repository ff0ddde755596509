#include "recordstore.h"

#include "text/codepage.h"
#include "text/errors.h"
#include "text/strtools.h"

#include <optional>

namespace {

// Field 1 of a line split at a delimiter set with run limit 1: everything before the first delimiter.
std::string_view FirstField(std::string_view line, std::string_view delimiters)
{
    return line.substr(0, line.find_first_of(delimiters));
}

// Where a key was found last. Showing an entry looks up each of its fields by the same key in an unchanged list,
// so remembering the line turns those look-ups into one scan.
struct LookupMemo
{
    uint64_t stamp = 0;
    bool blank = false;
    std::string key;
    std::string delimiter;
    int index = -1;

    bool Matches(const TStringList &list, bool isBlank, std::string_view k, std::string_view d) const
    {
        return stamp != 0 && stamp == list.Stamp() && blank == isBlank && key == k && delimiter == d;
    }
    void Remember(const TStringList &list, bool isBlank, std::string_view k, std::string_view d, int i)
    {
        stamp = list.Stamp();
        blank = isBlank;
        key = k;
        delimiter = d;
        index = i;
    }
};

thread_local LookupMemo g_memo;

// n when text is the plain decimal text of n (no sign, no leading zeros) and 0 <= n <= limit.
std::optional<int32_t> PlainDecimal(std::string_view text, int32_t limit)
{
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > limit)
        return std::nullopt;
    return int32_t(value);
}

} // namespace

std::string LookupCommaField(const TStringList &list, const std::string &key, int n)
{
    const int index = FindCommaRecord(list, key);
    if (index < 0)
        return {};
    return Trim(ExtractField(list[index], ",", n, 1));
}

int FindBlankRecord(const TStringList &list, std::string_view key, std::string_view delimiter)
{
    if (g_memo.Matches(list, true, key, delimiter))
        return g_memo.index;
    const std::string wanted = Trim(key);
    int found = -1;
    // With blanks for the delimiter (the handling file's), field 1 is the line up to its first blank or tab: it is
    // compared where it stands, without making a text of it for each line of a long file.
    const bool blanks = delimiter.find_first_not_of(" \t") == std::string_view::npos && !delimiter.empty();
    for (int i = 0; i < list.Count(); ++i) {
        const std::string_view line = list[i];
        if (blanks) {
            size_t end = 0;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t')
                ++end;
            std::string_view field = line.substr(0, end);
            while (!field.empty() && static_cast<unsigned char>(field.front()) <= 32)
                field.remove_prefix(1);
            while (!field.empty() && static_cast<unsigned char>(field.back()) <= 32)
                field.remove_suffix(1);
            if (field == wanted) {
                found = i;
                break;
            }
            continue;
        }
        if (Trim(BlankKey(line, delimiter)) == wanted) {
            found = i;
            break;
        }
    }
    g_memo.Remember(list, true, key, delimiter, found);
    return found;
}

int FindCommaRecord(const TStringList &list, std::string_view key)
{
    if (g_memo.Matches(list, false, key, ","))
        return g_memo.index;
    int found = -1;
    for (int i = 0; i < list.Count(); ++i) {
        if (FirstField(list[i], ",") == key) {
            found = i;
            break;
        }
    }
    g_memo.Remember(list, false, key, ",", found);
    return found;
}

void StoreCommaRecord(TStringList &list, const std::string &delimiters, const std::string &key,
                      const std::string &newLine)
{
    // The matching line itself is replaced. (Replacing the first line equal to it ignoring case would overwrite
    // another record whose line differs from it only in letter case.)
    int found = -1;
    if (delimiters == ",") {
        found = FindCommaRecord(list, key);
    } else {
        for (int i = 0; i < list.Count() && found < 0; ++i) {
            if (FirstField(list[i], delimiters) == key)
                found = i;
        }
    }
    if (found >= 0) {
        list.Replace(found, newLine);
        // No line before it carries the key, so it is still the first that does when the new line carries it.
        if (delimiters == "," && FirstField(newLine, ",") == key)
            g_memo.Remember(list, false, key, ",", found);
        return;
    }
    const int32_t k = StrToInt(key);
    if (k < 0) {
        list.Insert(1, newLine);
        return;
    }
    // After the last line carrying the greatest plain decimal key from 0 to k.
    int32_t best = -1;
    int bestLine = -1;
    for (int i = 0; i < list.Count(); ++i) {
        const auto n = PlainDecimal(FirstField(list[i], delimiters), k);
        if (n && *n >= best) {
            best = *n;
            bestLine = i;
        }
    }
    const int p = bestLine < 0 ? 0 : list.IndexOf(list[bestLine]);
    list.Insert(p + 1, newLine);
}

std::string LookupBlankField(const TStringList &list, const std::string &key, const std::string &delimiter, int n)
{
    const int index = FindBlankRecord(list, key, delimiter);
    if (index < 0)
        return {};
    return ExtractField(CollapseBlanks(list[index], delimiter), delimiter, n, 1);
}

void StoreBlankRecord(TStringList &list, const std::string &delimiter, const std::string &key,
                      const std::string &newLine)
{
    const int index = FindBlankRecord(list, key, delimiter);
    if (index < 0)
        throw TarrowbyError("Запись \"" + Cp1251ToUtf8(Trim(key)) + "\" не найдена в файле, изменения не сохранены");
    list.Replace(index, newLine);
    // No line before it carries the key, so it is still the first that does when the new line carries it.
    if (Trim(BlankKey(newLine, delimiter)) == Trim(key))
        g_memo.Remember(list, true, key, delimiter, index);
}
