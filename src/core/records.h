#pragma once

// Document, the list of lines of the loaded data file, and the record operations that the pages run on it.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of 8-bit text lines, indexed from 0; whole-line look-ups ignore the case of A-Z.
class TStringList
{
public:
    TStringList() = default;
    TStringList(const TStringList &) = default;
    TStringList &operator=(const TStringList &) = default;
    TStringList(TStringList &&other) noexcept;
    TStringList &operator=(TStringList &&other) noexcept;

    int Count() const;
    // Out of bounds: the list-index error.
    const std::string &operator[](int index) const;
    // Index of the first line equal to text ignoring A-Z case; -1 when none.
    int IndexOf(std::string_view text) const;
    // 0 <= index <= Count(); otherwise the list-index error and no change.
    void Insert(int index, const std::string &text);
    void Delete(int index);
    void Add(const std::string &text);
    void Clear();

    // Replaces all lines with the file's. A line ends at CR, LF or CR LF; every other byte, zero included, is kept.
    // On failure the open error is raised and the lines stay as they were.
    void LoadFromFile(const QString &path);
    // Writes every line followed by CR LF. The target is replaced atomically: on any failure the old file stays
    // intact and the create error or the write error is raised.
    void SaveToFile(const QString &path) const;

    // Replaces line index; the same bounds and error as Delete.
    void Replace(int index, const std::string &text);
    const std::vector<std::string> &Lines() const { return m_lines; }
    // Names the list's content: every change gives a new stamp, and equal stamps mean equal lines. Look-ups use it
    // to remember where a key was found.
    uint64_t Stamp() const { return m_stamp; }

private:
    void Touch();

    std::vector<std::string> m_lines;
    uint64_t m_stamp = 0;
};

// A-Z case-insensitive whole-text equality, the comparison of whole-line look-ups.
bool SameText(std::string_view a, std::string_view b);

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
// Appends to target field n of every line before stopLine (all lines when stopLine is empty) that holds none of
// commentChars, when that field is not empty.
void CollectFields(const TStringList &list, const std::string &delimiter, const std::string &stopLine,
                   const std::string &commentChars, TStringList &target, bool collapse, int n);
// One entry per ID from firstId to lastId: "ID name" for IDs with a record in the section, the bare ID otherwise.
// The caller owns the result.
TStringList ListSectionIds(const TStringList &list, const std::string &sectionName, int firstId, int lastId);

// Index of the first blank record whose trimmed field 1 equals the trimmed key: the line LookupBlankField reads
// and StoreBlankRecord replaces; -1 when none.
int FindBlankRecord(const TStringList &list, std::string_view key, std::string_view delimiter);
// Index of the first comma record whose field 1 equals key byte for byte; -1 when none.
int FindCommaRecord(const TStringList &list, std::string_view key);
