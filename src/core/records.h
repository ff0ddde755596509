#pragma once

// Document, the list of lines of the loaded data file, and the record operations that the pages run on it.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of 8-bit text lines, indexed from 0; whole-line look-ups ignore the case of A-Z.
//
// A loaded file stays in memory as the one block it was read into, and its lines point into that block; lines set
// later are kept together in blocks of their own. A line costs no heap block of its own either way.
class TStringList
{
public:
    TStringList() = default;
    TStringList(const TStringList &other);
    TStringList &operator=(const TStringList &other);
    TStringList(TStringList &&other) noexcept;
    TStringList &operator=(TStringList &&other) noexcept;

    int Count() const;
    // Out of bounds: the list-index error. The text stays valid until the list next changes.
    std::string_view operator[](int index) const;
    // Index of the first line equal to text ignoring A-Z case; -1 when none.
    int IndexOf(std::string_view text) const;
    // 0 <= index <= Count(); otherwise the list-index error and no change.
    void Insert(int index, std::string_view text);
    void Delete(int index);
    void Add(std::string_view text);
    void Clear();

    // Replaces all lines with the file's. A line ends at CR, LF or CR LF; every other byte, zero included, is kept.
    // On failure the open error is raised and the lines stay as they were.
    void LoadFromFile(const QString &path);
    // Writes every line followed by CR LF. The target is replaced atomically: on any failure the old file stays
    // intact and the create error or the write error is raised.
    void SaveToFile(const QString &path) const;

    // Replaces line index; the same bounds and error as Delete.
    void Replace(int index, std::string_view text);
    // A copy of every line, for checks.
    std::vector<std::string> Lines() const;
    // Names the list's content: every change gives a new stamp, and equal stamps mean equal lines. Look-ups use it
    // to remember where a key was found.
    uint64_t Stamp() const;

private:
    void Touch();
    // A copy of text in the list's own blocks.
    std::string_view Keep(std::string_view text);
    bool InFile(std::string_view line) const;
    // Drops the text of a line that is no longer held, and packs the own blocks once mostly unused.
    void Forget(std::string_view line);

    // The bytes of the file loaded last, never changed; shared by copies.
    QByteArray m_file;
    std::vector<std::string_view> m_lines;
    // The texts of lines set since loading.
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0;
    size_t m_ownBytes = 0;
    size_t m_unusedBytes = 0;
    // The stamp is drawn when asked for after a change, so that filling a list line by line draws one.
    mutable uint64_t m_stamp = 0;
    mutable bool m_changed = true;
};

// One change of a list: Removed entries from Index on give way to Inserted.
struct TListSplice
{
    int Index = 0;
    int Removed = 0;
    std::vector<std::string> Inserted;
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
// One entry per ID from firstId to lastId: "ID name" for IDs with a record in the section, the bare ID otherwise.
// The caller owns the result.
TStringList ListSectionIds(const TStringList &list, const std::string &sectionName, int firstId, int lastId);

// What ListSectionIds gave, with where it found the section and each name, so that it can follow a change of one
// line without reading the whole section again.
struct TSectionIds
{
    TStringList Entries;
    std::string Section;
    int FirstId = 0;
    int LastId = -1;
    int Start = 0;
    int End = 0;
    // Per entry, the line its name came from; -1 for a bare ID.
    std::vector<int> NamedBy;
};
TSectionIds TrackSectionIds(const TStringList &list, const std::string &sectionName, int firstId, int lastId);
// Line index of list, which held oldLine, has been replaced: brings ids to what ListSectionIds gives for the list
// now.
void FollowReplacedLine(TSectionIds &ids, const TStringList &list, int index, std::string_view oldLine);

// Index of the first blank record whose trimmed field 1 equals the trimmed key: the line LookupBlankField reads
// and StoreBlankRecord replaces; -1 when none.
int FindBlankRecord(const TStringList &list, std::string_view key, std::string_view delimiter);
// Index of the first comma record whose field 1 equals key byte for byte; -1 when none.
int FindCommaRecord(const TStringList &list, std::string_view key);
