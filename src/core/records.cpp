#include "records.h"

#include "codepage.h"
#include "errors.h"
#include "strtools.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

namespace {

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

TStringList::TStringList(TStringList &&other) noexcept
    : m_lines(std::move(other.m_lines))
    , m_stamp(other.m_stamp)
{
    other.m_lines.clear();
    other.Touch();
}

TStringList &TStringList::operator=(TStringList &&other) noexcept
{
    m_lines = std::move(other.m_lines);
    m_stamp = other.m_stamp;
    other.m_lines.clear();
    other.Touch();
    return *this;
}

void TStringList::Touch() { m_stamp = ++g_stamps; }

int TStringList::Count() const { return int(m_lines.size()); }

const std::string &TStringList::operator[](int index) const
{
    if (index < 0 || index >= Count())
        throw ListIndexError(index);
    return m_lines[size_t(index)];
}

int TStringList::IndexOf(std::string_view text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (SameText(m_lines[size_t(i)], text))
            return i;
    }
    return -1;
}

void TStringList::Insert(int index, const std::string &text)
{
    if (index < 0 || index > Count())
        throw ListIndexError(index);
    m_lines.insert(m_lines.begin() + index, text);
    Touch();
}

void TStringList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw ListIndexError(index);
    m_lines.erase(m_lines.begin() + index);
    Touch();
}

void TStringList::Replace(int index, const std::string &text)
{
    if (index < 0 || index >= Count())
        throw ListIndexError(index);
    m_lines[size_t(index)] = text;
    Touch();
}

void TStringList::Add(const std::string &text)
{
    m_lines.push_back(text);
    Touch();
}

void TStringList::Clear()
{
    m_lines.clear();
    Touch();
}

void TStringList::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        throw OpenError(Utf8Path(path), "Это папка, а не файл");
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(Utf8Path(path), file.errorString().toStdString());

    // Read in blocks so that the file's bytes and its lines are not held in memory at the same time.
    constexpr qint64 kBlock = 1 << 20;
    std::vector<std::string> lines;
    std::string current;
    bool open = false;    // a line has begun and not yet ended
    bool afterCR = false; // the last byte was a CR, so an LF now ends no further line
    QByteArray block;
    for (;;) {
        block = file.read(kBlock);
        if (block.isEmpty())
            break;
        const char *p = block.constData();
        const char *end = p + block.size();
        if (afterCR && *p == '\n')
            ++p;
        afterCR = false;
        while (p < end) {
            const char *brk = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
            current.append(p, brk);
            open = open || brk != p;
            if (brk == end)
                break;
            lines.push_back(std::move(current));
            current.clear();
            open = false;
            p = brk + 1;
            if (*brk == '\r') {
                if (p < end && *p == '\n')
                    ++p;
                else if (p == end)
                    afterCR = true;
            }
        }
    }
    if (file.error() != QFileDevice::NoError)
        throw OpenError(Utf8Path(path), file.errorString().toStdString());
    if (open)
        lines.push_back(std::move(current));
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
    constexpr size_t kChunk = 1 << 20;
    std::string chunk;
    chunk.reserve(kChunk + 256);
    bool ok = true;
    auto flushChunk = [&] {
        if (!chunk.empty() && file.write(chunk.data(), qint64(chunk.size())) != qint64(chunk.size()))
            ok = false;
        chunk.clear();
    };
    for (const std::string &line : m_lines) {
        chunk += line;
        chunk += "\r\n";
        if (chunk.size() >= kChunk)
            flushChunk();
        if (!ok)
            break;
    }
    if (ok)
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
    for (int i = 0; i < list.Count(); ++i) {
        if (FirstField(list[i], delimiters) == key) {
            list.Replace(i, newLine);
            return;
        }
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
}

void CollectFields(const TStringList &list, const std::string &delimiter, const std::string &stopLine,
                   const std::string &commentChars, TStringList &target, bool collapse, int n)
{
    int end = list.Count();
    if (!stopLine.empty()) {
        end = list.IndexOf(stopLine);
        if (end < 0)
            end = 0;
    }
    std::array<bool, 256> isComment{};
    for (unsigned char c : commentChars)
        isComment[c] = true;
    for (int i = 0; i < end; ++i) {
        const std::string &line = list[i];
        // FindCharPos(line, line, ...) finds nothing outside the line itself: it asks whether the line holds any.
        if (std::any_of(line.begin(), line.end(), [&](char c) { return isComment[static_cast<unsigned char>(c)]; }))
            continue;
        // The handling list asks for field 1 of the collapsed line: made without collapsing the whole line.
        const std::string field =
            collapse && n == 1 ? BlankKey(line, delimiter)
                               : ExtractField(collapse ? CollapseBlanks(line, delimiter) : line, delimiter, n, 1);
        if (!field.empty())
            target.Add(Trim(field));
    }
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
    TStringList result;
    for (int64_t id = firstId; id <= lastId; ++id)
        result.Add(std::to_string(id));

    const int s = list.IndexOf(sectionName) + 1;
    int e = 0;
    for (int i = s; i < list.Count(); ++i) {
        if (PacksTo(list[i], "end")) {
            e = i - 1;
            break;
        }
    }
    std::vector<bool> named(size_t(result.Count()), false);
    std::string id;
    std::string name;
    // An empty list has no first line to read.
    for (int i = s; i <= e && i < list.Count(); ++i) {
        const std::string &line = list[i];
        if (line.find('#') != std::string::npos)
            continue;
        PackedIdAndName(line, id, name);
        // Entries are plain decimal numbers, so an ID text names one exactly when it is that number's text.
        const std::optional<int64_t> value = CanonicalDecimal(id);
        if (!value || *value < firstId || *value > lastId || named[size_t(*value - firstId)])
            continue;
        named[size_t(*value - firstId)] = true;
        result.Replace(int(*value - firstId), id + " " + Trim(name));
    }
    return result;
}
