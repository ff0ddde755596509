#include "records.h"

#include "codepage.h"
#include "errors.h"
#include "strtools.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <optional>

namespace {

// A set of bytes to search for. Up to eight of them are compared sixteen bytes at a time where the processor has
// SSE2 (every x86-64 does); otherwise, and for more, byte by byte through a table.
class TByteSet
{
public:
    explicit TByteSet(std::string_view chars)
    {
        for (unsigned char c : chars)
            m_table[c] = true;
#ifdef __SSE2__
        m_count = chars.size() <= std::size(m_vectors) ? int(chars.size()) : -1;
        for (int k = 0; k < m_count; ++k)
            m_vectors[k] = _mm_set1_epi8(chars[size_t(k)]);
#endif
    }

    // The first byte from p on that is in the set; end when none.
    const char *FindIn(const char *p, const char *end) const
    {
#ifdef __SSE2__
        if (m_count == 0)
            return end;
        if (m_count > 0) {
            for (; end - p >= 16; p += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                __m128i hits = _mm_cmpeq_epi8(bytes, m_vectors[0]);
                for (int k = 1; k < m_count; ++k)
                    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, m_vectors[k]));
                if (const unsigned mask = unsigned(_mm_movemask_epi8(hits)))
                    return p + std::countr_zero(mask);
            }
        }
#endif
        for (; p < end; ++p) {
            if (m_table[static_cast<unsigned char>(*p)])
                return p;
        }
        return end;
    }

    bool AnyIn(std::string_view text) const
    {
        return FindIn(text.data(), text.data() + text.size()) != text.data() + text.size();
    }

private:
    std::array<bool, 256> m_table{};
#ifdef __SSE2__
    __m128i m_vectors[8]{};
    int m_count = 0;
#endif
};

char FoldAZ(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string Utf8Path(const QString &path) { return path.toStdString(); }

// Field 1 of a line split at a delimiter set with run limit 1: everything before the first delimiter.
std::string_view FirstField(std::string_view line, std::string_view delimiters)
{
    return line.substr(0, line.find_first_of(delimiters));
}

// Field 1 of CollapseBlanks(line, delimiter) split at delimiter, made without collapsing the whole line.
std::string BlankKey(std::string_view line, std::string_view delimiter)
{
    std::string key;
    auto push = [&](char c) {
        if (delimiter.find(c) != std::string_view::npos)
            return false;
        key += c;
        return true;
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c != ' ' && c != '\t') {
            if (!push(c))
                return key;
        } else if (i + 1 < line.size() && line[i + 1] != ' ' && line[i + 1] != '\t') {
            for (char s : delimiter) {
                if (!push(s))
                    return key;
            }
        }
    }
    return key;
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

std::atomic<uint64_t> g_stamps{0};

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

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAZ(a[i]) != FoldAZ(b[i]))
            return false;
    }
    return true;
}

TStringList::TStringList(const TStringList &other)
    : m_file(other.m_file)
    , m_lines(other.m_lines)
    , m_stamp(other.m_stamp)
    , m_changed(other.m_changed)
{
    for (std::string_view &line : m_lines) {
        if (!InFile(line))
            line = Keep(line);
    }
}

TStringList &TStringList::operator=(const TStringList &other)
{
    if (this != &other) {
        TStringList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TStringList::TStringList(TStringList &&other) noexcept
    : m_file(std::move(other.m_file))
    , m_lines(std::move(other.m_lines))
    , m_blocks(std::move(other.m_blocks))
    , m_blockUsed(other.m_blockUsed)
    , m_blockSize(other.m_blockSize)
    , m_ownBytes(other.m_ownBytes)
    , m_unusedBytes(other.m_unusedBytes)
    , m_stamp(other.m_stamp)
    , m_changed(other.m_changed)
{
    other.Clear();
}

TStringList &TStringList::operator=(TStringList &&other) noexcept
{
    if (this != &other) {
        m_file = std::move(other.m_file);
        m_lines = std::move(other.m_lines);
        m_blocks = std::move(other.m_blocks);
        m_blockUsed = other.m_blockUsed;
        m_blockSize = other.m_blockSize;
        m_ownBytes = other.m_ownBytes;
        m_unusedBytes = other.m_unusedBytes;
        m_stamp = other.m_stamp;
        m_changed = other.m_changed;
        other.Clear();
    }
    return *this;
}

void TStringList::Touch() { m_changed = true; }

uint64_t TStringList::Stamp() const
{
    if (m_changed) {
        m_stamp = ++g_stamps;
        m_changed = false;
    }
    return m_stamp;
}

bool TStringList::InFile(std::string_view line) const
{
    // Compared as addresses: a line's text lies either wholly inside the file's block or wholly outside it.
    const auto at = reinterpret_cast<uintptr_t>(line.data());
    const auto begin = reinterpret_cast<uintptr_t>(m_file.constData());
    return !m_file.isEmpty() && at >= begin && at <= begin + uintptr_t(m_file.size());
}

std::string_view TStringList::Keep(std::string_view text)
{
    if (text.empty())
        return {};
    if (m_blocks.empty() || m_blockSize - m_blockUsed < text.size()) {
        // Blocks grow from small to 64 KiB, so that a short list costs little.
        m_blockSize = std::max(std::clamp<size_t>(m_blockSize * 2, 256, size_t(64) << 10), text.size());
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    char *at = m_blocks.back().get() + m_blockUsed;
    std::memcpy(at, text.data(), text.size());
    m_blockUsed += text.size();
    m_ownBytes += text.size();
    return {at, text.size()};
}

void TStringList::Forget(std::string_view line)
{
    if (line.empty() || InFile(line))
        return;
    m_unusedBytes += line.size();
    // Write-backs replace the same lines again and again: once most of the own blocks is dead text, copy the
    // living lines into fresh blocks.
    if (m_unusedBytes < (size_t(1) << 20) || m_unusedBytes * 2 < m_ownBytes)
        return;
    std::vector<std::unique_ptr<char[]>> old = std::move(m_blocks);
    m_blocks.clear();
    m_blockUsed = m_blockSize = m_ownBytes = m_unusedBytes = 0;
    for (std::string_view &kept : m_lines) {
        if (kept.data() != line.data() && !kept.empty() && !InFile(kept))
            kept = Keep(kept);
    }
}

int TStringList::Count() const { return int(m_lines.size()); }

std::string_view TStringList::operator[](int index) const
{
    if (index < 0 || index >= Count())
        throw ListIndexError(index);
    return m_lines[size_t(index)];
}

std::vector<std::string> TStringList::Lines() const { return {m_lines.begin(), m_lines.end()}; }

int TStringList::IndexOf(std::string_view text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (SameText(m_lines[size_t(i)], text))
            return i;
    }
    return -1;
}

void TStringList::Insert(int index, std::string_view text)
{
    if (index < 0 || index > Count())
        throw ListIndexError(index);
    const std::string_view kept = Keep(text);
    m_lines.insert(m_lines.begin() + index, kept);
    Touch();
}

void TStringList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw ListIndexError(index);
    const std::string_view old = m_lines[size_t(index)];
    m_lines.erase(m_lines.begin() + index);
    Forget(old);
    Touch();
}

void TStringList::Replace(int index, std::string_view text)
{
    if (index < 0 || index >= Count())
        throw ListIndexError(index);
    const std::string_view old = m_lines[size_t(index)];
    m_lines[size_t(index)] = Keep(text);
    Forget(old);
    Touch();
}

void TStringList::Add(std::string_view text)
{
    m_lines.push_back(Keep(text));
    Touch();
}

void TStringList::Clear()
{
    m_file.clear();
    m_lines.clear();
    m_blocks.clear();
    m_blockUsed = m_blockSize = m_ownBytes = m_unusedBytes = 0;
    Touch();
}

void TStringList::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        throw OpenError(Utf8Path(path), "Это папка, а не файл");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw OpenError(Utf8Path(path), file.errorString().toStdString());

    // The whole file in one block, read straight into it: the lines are then only where each begins and ends.
    // The size is a hint (a file can grow while it is read, and some report none); one byte more tells the end.
    QByteArray bytes(qsizetype(std::max<qint64>(file.size(), 0)) + 1, Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size())
            bytes.resize(bytes.size() + std::max<qsizetype>(bytes.size() / 2, qsizetype(1) << 16));
        const qint64 got = file.read(bytes.data() + have, bytes.size() - have);
        if (got <= 0)
            break;
        have += qsizetype(got);
    }
    if (file.error() != QFileDevice::NoError)
        throw OpenError(Utf8Path(path), file.errorString().toStdString());
    bytes.truncate(have);

    // The file is in memory: nothing can fail now, so the old lines go before the new ones are made.
    m_lines = {};
    m_blocks.clear();
    m_blockUsed = m_blockSize = m_ownBytes = m_unusedBytes = 0;
    m_file.clear();

    std::vector<std::string_view> lines;
    const TByteSet breaks("\r\n");
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    while (p < end) {
        const char *brk = breaks.FindIn(p, end);
        lines.emplace_back(p, size_t(brk - p));
        if (brk == end)
            break;
        p = brk + 1;
        if (*brk == '\r' && p < end && *p == '\n')
            ++p;
    }
    lines.shrink_to_fit();

    m_file = std::move(bytes);
    m_lines = std::move(lines);
    Touch();
}

void TStringList::SaveToFile(const QString &path) const
{
    const QFileInfo target(path);
    // As root the replace would quietly make a read-only file writable; refuse it as the file system would.
    if (target.exists() && !target.isDir() && !(target.permissions() & QFileDevice::WriteOwner))
        throw CreateError(Utf8Path(path), "Файл доступен только для чтения");

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw CreateError(Utf8Path(path), file.errorString().toStdString());

    // commit() can succeed after a short write or a failed flush, so every step is checked and any failure
    // cancels the replace: the old file stays as it was.
    bool ok = true;
    auto put = [&](const char *data, size_t size) {
        if (ok && size > 0 && file.write(data, qint64(size)) != qint64(size))
            ok = false;
    };
    // Lines loaded from a file whose breaks were CR LF are written straight from the file's block, a run of them
    // at a time; the others are gathered with their CR LF into a chunk.
    constexpr size_t kChunk = 1 << 20;
    std::string chunk;
    const char *runBegin = nullptr;
    const char *runEnd = nullptr;
    const char *const fileEnd = m_file.constData() + m_file.size();
    auto flushRun = [&] {
        put(runBegin, size_t(runEnd - runBegin));
        runBegin = runEnd = nullptr;
    };
    auto flushChunk = [&] {
        put(chunk.data(), chunk.size());
        chunk.clear();
    };
    for (std::string_view line : m_lines) {
        const char *after = line.data() + line.size();
        const bool crlfInFile = InFile(line) && fileEnd - after >= 2 && after[0] == '\r' && after[1] == '\n';
        if (crlfInFile) {
            if (runBegin && line.data() == runEnd) {
                runEnd = after + 2;
                continue;
            }
            if (runBegin)
                flushRun();
            flushChunk();
            runBegin = line.data();
            runEnd = after + 2;
            continue;
        }
        if (runBegin)
            flushRun();
        if (chunk.capacity() < kChunk)
            chunk.reserve(kChunk + 256);
        chunk += line;
        chunk += "\r\n";
        if (chunk.size() >= kChunk)
            flushChunk();
        if (!ok)
            break;
    }
    if (runBegin)
        flushRun();
    flushChunk();
    if (ok && !file.flush())
        ok = false;
    if (!ok) {
        file.cancelWriting();
        file.commit();
        throw WriteError();
    }
    // The replace itself fails where another program holds the file open (Windows): the old file stays and the
    // system says why.
    if (!file.commit()) {
        if (file.error() == QFileDevice::RenameError)
            throw CreateError(Utf8Path(path), file.errorString().toStdString());
        throw WriteError();
    }
}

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
    for (int i = 0; i < list.Count(); ++i) {
        if (Trim(BlankKey(list[i], delimiter)) == wanted) {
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

// The entry a section line names (its ID less the first ID), with the name; -1 when it names none.
int NamedEntry(std::string_view line, int firstId, int lastId, std::string &id, std::string &name)
{
    // The ID is read first, in place: most lines of a long section name IDs outside the range. An ID text longer
    // than a sign and eleven digits is no number's text.
    char packed[12];
    size_t length = 0;
    for (size_t i = 0; i < line.size() && line[i] != ','; ++i) {
        if (IsBlank(line[i]))
            continue;
        if (length == sizeof packed)
            return -1;
        packed[length++] = line[i];
    }
    // Entries are plain decimal numbers, so an ID text names one exactly when it is that number's text.
    const std::optional<int64_t> value = CanonicalDecimal(std::string_view(packed, length));
    if (!value || *value < firstId || *value > lastId || line.find('#') != std::string_view::npos)
        return -1;
    PackedIdAndName(line, id, name);
    return int(*value - firstId);
}

} // namespace

TSectionIds TrackSectionIds(const TStringList &list, const std::string &sectionName, int firstId, int lastId)
{
    TSectionIds ids;
    ids.Section = sectionName;
    ids.FirstId = firstId;
    ids.LastId = lastId;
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
    // An empty list has no first line to read.
    for (int i = s; i <= e && i < list.Count(); ++i) {
        const int entry = NamedEntry(list[i], firstId, lastId, id, name);
        // Only the first record of an ID names it.
        if (entry < 0 || ids.NamedBy[size_t(entry)] >= 0)
            continue;
        ids.NamedBy[size_t(entry)] = i;
        ids.Entries.Replace(entry, id + " " + Trim(name));
    }
    return ids;
}

void FollowReplacedLine(TSectionIds &ids, const TStringList &list, int index, std::string_view oldLine)
{
    const std::string_view newLine = list[index];
    auto bounds = [&](std::string_view line) { return SameText(line, ids.Section) || PacksTo(line, "end"); };
    // A line that starts or ends the section moves where the section lies: read it again.
    if (bounds(oldLine) || bounds(newLine)) {
        ids = TrackSectionIds(list, ids.Section, ids.FirstId, ids.LastId);
        return;
    }
    if (index < ids.Start || index > ids.End)
        return;
    std::string id;
    std::string name;
    const int before = NamedEntry(oldLine, ids.FirstId, ids.LastId, id, name);
    const int after = NamedEntry(newLine, ids.FirstId, ids.LastId, id, name);
    // The line named an ID it names no more: a later record of that ID may name it now.
    if (before >= 0 && before != after && ids.NamedBy[size_t(before)] == index) {
        ids = TrackSectionIds(list, ids.Section, ids.FirstId, ids.LastId);
        return;
    }
    if (after < 0)
        return;
    int &namedBy = ids.NamedBy[size_t(after)];
    if (namedBy >= 0 && namedBy < index)
        return;
    namedBy = index;
    const std::string entry = id + " " + Trim(name);
    if (ids.Entries[after] != entry)
        ids.Entries.Replace(after, entry);
}
