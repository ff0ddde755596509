#pragma once

// Collecting one field of every line of a list (the handling list), and following a change of one line without
// collecting again.

#include "text/stringlist.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One change of a list: Removed entries from Index on give way to Inserted.
struct TListSplice
{
    int Index = 0;
    int Removed = 0;
    std::vector<std::string> Inserted;
};

// Appends to target field n of every line before stopLine (all lines when stopLine is empty) that holds none of
// commentChars, when that field is not empty.
// When sources is given, it receives for each entry added the index of the line it came from.
void CollectFields(const TStringList &list, const std::string &delimiter, const std::string &stopLine,
                   const std::string &commentChars, TStringList &target, bool collapse, int n,
                   std::vector<int> *sources = nullptr);
// Line index of list, which held oldLine, has been replaced. Given the sources of what CollectFields (with no stop
// line and the same arguments) gave for the list before, tells how that result changes, exactly as collecting
// again would give it, and brings sources up to date; no value when the result stays as it was.
std::optional<TListSplice> RecollectLine(const TStringList &list, int index, std::string_view oldLine,
                                         const std::string &delimiter, const std::string &commentChars, bool collapse,
                                         int n, std::vector<int> &sources);
