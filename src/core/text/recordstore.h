#pragma once

// Finding, reading, replacing and inserting one record of a list by its key: comma records (vehicles.ide) and blank
// records (handling.cfg).

#include "text/stringlist.h"

#include <string>
#include <string_view>

// Field n, trimmed, of the first comma record whose field 1 equals key byte for byte; empty when none.
std::string LookupCommaField(const TStringList &list, const std::string &key, int n);
// Replaces the first record with this key by newLine, or inserts newLine after the record of the nearest lower numeric
// key (after the first line when none). A key that is not found and is not an integer raises the conversion error.
void StoreCommaRecord(TStringList &list, const std::string &delimiters, const std::string &key,
                      const std::string &newLine);
// Field n (untrimmed) of the first blank record whose trimmed field 1 equals the trimmed key; empty when none.
std::string LookupBlankField(const TStringList &list, const std::string &key, const std::string &delimiter, int n);
// Replaces the first blank record with this key by newLine. When no record has the key nothing changes and an
// error says that the entry was not stored.
void StoreBlankRecord(TStringList &list, const std::string &delimiter, const std::string &key,
                      const std::string &newLine);

// Index of the first blank record whose trimmed field 1 equals the trimmed key: the line LookupBlankField reads
// and StoreBlankRecord replaces; -1 when none.
int FindBlankRecord(const TStringList &list, std::string_view key, std::string_view delimiter);
// Index of the first comma record whose field 1 equals key byte for byte; -1 when none.
int FindCommaRecord(const TStringList &list, std::string_view key);
