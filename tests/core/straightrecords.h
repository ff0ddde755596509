#pragma once

// The record operations written the plain way, step by step as their rules read, with no shortcuts. The fast
// operations of records.h must give exactly the same results; tests and fuzz targets compare the two.

#include "text/errors.h"
#include "text/records.h"
#include "text/strtools.h"

#include <string>

namespace Straight {

inline void ReplaceLine(TStringList &list, int p, const std::string &line)
{
    list.Insert(p, line);
    list.Delete(p + 1);
}

inline std::string LookupCommaField(const TStringList &list, const std::string &key, int n)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (ExtractField(list[i], ",", 1, 1) == key)
            return Trim(ExtractField(list[i], ",", n, 1));
    }
    return {};
}

inline void StoreCommaRecord(TStringList &list, const std::string &delimiters, const std::string &key,
                             const std::string &newLine)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (ExtractField(list[i], delimiters, 1, 1) == key) {
            ReplaceLine(list, i, newLine);
            return;
        }
    }
    const int k = StrToInt(key);
    if (k < 0) {
        list.Insert(1, newLine);
        return;
    }
    int p = 0;
    for (int n = 0; n <= k; ++n) {
        for (int i = 0; i < list.Count(); ++i) {
            if (ExtractField(list[i], delimiters, 1, 1) == std::to_string(n))
                p = list.IndexOf(list[i]);
        }
    }
    list.Insert(p + 1, newLine);
}

inline int FindBlankRecord(const TStringList &list, const std::string &key, const std::string &delimiter)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (Trim(ExtractField(CollapseBlanks(list[i], delimiter), delimiter, 1, 1)) == Trim(key))
            return i;
    }
    return -1;
}

inline std::string LookupBlankField(const TStringList &list, const std::string &key, const std::string &delimiter,
                                    int n)
{
    const int i = FindBlankRecord(list, key, delimiter);
    return i < 0 ? std::string() : ExtractField(CollapseBlanks(list[i], delimiter), delimiter, n, 1);
}

// Returns false, changing nothing, when no line has the key.
inline bool StoreBlankRecord(TStringList &list, const std::string &delimiter, const std::string &key,
                             const std::string &newLine)
{
    const int i = FindBlankRecord(list, key, delimiter);
    if (i < 0)
        return false;
    ReplaceLine(list, i, newLine);
    return true;
}

inline void CollectFields(const TStringList &list, const std::string &delimiter, const std::string &stopLine,
                          const std::string &commentChars, TStringList &target, bool collapse, int n)
{
    int last = list.Count() - 1;
    if (!stopLine.empty())
        last = list.IndexOf(stopLine) - 1; // no stop line: -2, so nothing is scanned
    for (int i = 0; i <= last; ++i) {
        const std::string line(list[i]);
        if (FindCharPos(line, line, commentChars) != 0)
            continue;
        const std::string work = collapse ? CollapseBlanks(line, delimiter) : line;
        const std::string field = ExtractField(work, delimiter, n, 1);
        if (!field.empty())
            target.Add(Trim(field));
    }
}

inline TStringList ListSectionIds(const TStringList &list, const std::string &sectionName, int firstId, int lastId)
{
    TStringList result;
    for (int id = firstId; id <= lastId; ++id)
        result.Add(std::to_string(id));
    const int s = list.IndexOf(sectionName) + 1;
    int e = 0;
    for (int i = s; i < list.Count(); ++i) {
        if (CollapseBlanks(list[i], "") == "end") {
            e = i - 1;
            break;
        }
    }
    for (int i = s; i <= e && i < list.Count(); ++i) {
        if (list[i].find('#') != std::string::npos)
            continue;
        const std::string line = CollapseBlanks(list[i], "");
        const std::string id = ExtractField(line, ",", 1, 1);
        const std::string name = ExtractField(line, ",", 2, 1);
        const int at = result.IndexOf(id);
        if (at >= 0)
            ReplaceLine(result, at, id + " " + Trim(name));
    }
    return result;
}

} // namespace Straight
