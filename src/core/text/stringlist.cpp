#include "stringlist.h"

#include "text/errors.h"
#include "text/linecut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

char FoldAZ(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string Utf8Path(const QString &path) { return path.toStdString(); }

// A save the system refuses for lack of rights: what to do, on a line after the system's reason.
std::string ProtectedFolderHint()
{
#ifdef Q_OS_WIN
    return "\nПапка игры защищена от записи (например, Program Files). Запустите Tarrowby от имени администратора или "
           "скопируйте игру в другую папку.";
#else
    return "\nПапка игры защищена от записи. Запустите Tarrowby от имени пользователя, который может писать в эту "
           "папку, или скопируйте игру в другую папку.";
#endif
}

std::string ReadOnlyFileHint()
{
#ifdef Q_OS_WIN
    return "\nСнимите с файла атрибут «Только чтение» (Свойства файла) или скопируйте игру в другую папку.";
#else
    return "\nРазрешите запись в файл (chmod u+w) или скопируйте игру в другую папку.";
#endif
}

std::atomic<uint64_t> g_stamps{0};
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
    if (m_journal)
        m_journal->push_back({TLineEdit::Kind::Insert, index, {}, std::string(text)});
    Touch();
}

void TStringList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw ListIndexError(index);
    const std::string_view old = m_lines[size_t(index)];
    if (m_journal)
        m_journal->push_back({TLineEdit::Kind::Delete, index, std::string(old), {}});
    m_lines.erase(m_lines.begin() + index);
    Forget(old);
    Touch();
}

void TStringList::Replace(int index, std::string_view text)
{
    if (index < 0 || index >= Count())
        throw ListIndexError(index);
    const std::string_view old = m_lines[size_t(index)];
    if (m_journal)
        m_journal->push_back({TLineEdit::Kind::Replace, index, std::string(old), std::string(text)});
    m_lines[size_t(index)] = Keep(text);
    Forget(old);
    Touch();
}

void TStringList::Add(std::string_view text)
{
    if (m_journal)
        m_journal->push_back({TLineEdit::Kind::Insert, Count(), {}, std::string(text)});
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
    // The lines are cut from each piece as soon as it is read, while it is still in the cache: cutting them after
    // the whole file would read it all from memory a second time.
    constexpr qsizetype kPiece = qsizetype(1) << 17;
    std::vector<std::string_view> lines;
    qsizetype lineStart = 0;
    const auto cut = [&](bool atEnd) {
        const char *const base = bytes.constData();
        lineStart = CutLines(base + lineStart, base + have, atEnd, lines) - base;
    };
    for (;;) {
        if (have == bytes.size()) {
            // The block moves: the lines cut so far are made again over it.
            std::vector<size_t> starts(lines.size());
            for (size_t i = 0; i < lines.size(); ++i)
                starts[i] = size_t(lines[i].data() - bytes.constData());
            bytes.resize(bytes.size() + std::max<qsizetype>(bytes.size() / 2, qsizetype(1) << 16));
            for (size_t i = 0; i < lines.size(); ++i)
                lines[i] = std::string_view(bytes.constData() + starts[i], lines[i].size());
        }
        const qint64 got = file.read(bytes.data() + have, std::min(kPiece, bytes.size() - have));
        if (got <= 0)
            break;
        const bool first = have == 0;
        have += qsizetype(got);
        cut(false);
        // The first piece tells how long the lines are, and so about how many the file holds.
        if (first && !lines.empty())
            lines.reserve(size_t(bytes.size() / (have / qsizetype(lines.size())) + 16));
    }
    if (file.error() != QFileDevice::NoError)
        throw OpenError(Utf8Path(path), file.errorString().toStdString());
    cut(true);
    if (lines.capacity() > lines.size() + lines.size() / 8 + 64)
        lines.shrink_to_fit();
    bytes.truncate(have);

    // The file is in memory: nothing can fail now, so the old lines go.
    m_lines = {};
    m_blocks.clear();
    m_blockUsed = m_blockSize = m_ownBytes = m_unusedBytes = 0;
    m_file = std::move(bytes);
    m_lines = std::move(lines);
    Touch();
}

QByteArray TStringList::Joined() const
{
    const char *expected = m_file.constData();
    const char *const fileEnd = expected + m_file.size();
    bool whole = !m_lines.empty() || m_file.isEmpty();
    for (std::string_view line : m_lines) {
        const char *after = line.data() + line.size();
        if (line.data() != expected || fileEnd - after < 2 || after[0] != '\r' || after[1] != '\n') {
            whole = false;
            break;
        }
        expected = after + 2;
    }
    if (whole && expected == fileEnd)
        return m_file;
    qsizetype size = 0;
    for (std::string_view line : m_lines)
        size += qsizetype(line.size()) + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (std::string_view line : m_lines) {
        bytes.append(line.data(), qsizetype(line.size()));
        bytes.append("\r\n", 2);
    }
    return bytes;
}

void TStringList::SaveToFile(const QString &path) const
{
    const QFileInfo target(path);
    // As root the replace would quietly make a read-only file writable; refuse it as the file system would.
    if (target.exists() && !target.isDir() && !(target.permissions() & QFileDevice::WriteOwner))
        throw CreateError(Utf8Path(path), "Файл доступен только для чтения" + ReadOnlyFileHint());

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // The save writes a new file beside the old one first: where the folder is there, that fails for want of
        // the right to write in it (a folder under Program Files, a read-only folder).
        const bool folderThere = !target.isDir() && target.absoluteDir().exists();
        throw CreateError(Utf8Path(path),
                          file.errorString().toStdString() + (folderThere ? ProtectedFolderHint() : std::string()));
    }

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
