#pragma once

// TStringList, the ordered list of lines that Document is, and how a file becomes lines and lines a file again.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One change of one line of a list, with the texts that take it back and make it again.
struct TLineEdit
{
    enum class Kind : uint8_t { Insert, Delete, Replace };
    Kind What = Kind::Replace;
    int Index = 0;
    // The line's text before the change (Delete, Replace) and after it (Insert, Replace).
    std::string Before;
    std::string After;
};
using TLineJournal = std::vector<TLineEdit>;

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

    // Every line followed by CR LF: the bytes SaveToFile writes. While the lines are still the whole file as loaded
    // and its breaks were CR LF, that is the file's own block, shared rather than copied.
    QByteArray Joined() const;

    // Replaces line index; the same bounds and error as Delete.
    void Replace(int index, std::string_view text);
    // A copy of every line, for checks.
    std::vector<std::string> Lines() const;
    // Every line's text, in order, without a copy: valid until the list next changes. A line still as the file
    // was loaded points into the file's block, which copies of the list share.
    std::span<const std::string_view> Texts() const { return m_lines; }
    // Names the list's content: every change gives a new stamp, and equal stamps mean equal lines. Look-ups use it
    // to remember where a key was found.
    uint64_t Stamp() const;

    // While a journal is set, every line inserted, deleted, replaced or added is appended to it: the edit history
    // learns what a write-back changed without a copy of the list. Loading and Clear are no edits and are not
    // recorded. A copy of the list has no journal.
    void SetJournal(TLineJournal *journal) { m_journal = journal; }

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
    TLineJournal *m_journal = nullptr;
};

// A-Z case-insensitive whole-text equality, the comparison of whole-line look-ups.
bool SameText(std::string_view a, std::string_view b);
