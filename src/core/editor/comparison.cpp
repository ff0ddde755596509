#include "comparison.h"

#include "text/errors.h"
#include "text/records.h"
#include "text/strtools.h"

#include <QFileInfo>

#include <set>

namespace {

std::string_view CommaKey(std::string_view line) { return line.substr(0, line.find(',')); }

std::string WithoutBlanks(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t')
            out += c;
    }
    return out;
}

void ReadFile(TComparedFile &file, const QString &path, TDataFile kind)
{
    if (!QFileInfo(path).isFile()) {
        file.Problem = "В папке сравнения нет файла «" + path.toStdString() + "».";
        return;
    }
    try {
        file.Lines.LoadFromFile(path);
    } catch (const TarrowbyError &error) {
        file.Problem = error.what();
        return;
    }
    // The stamp settles here: later look-ups from any thread only read it.
    file.Lines.Stamp();
    file.Index = TEntryIndex(file.Lines, kind);
    file.Read = true;
}

// The keys of the entries the lists show of a Document: a vehicle ID with a record, a handling name once.
std::vector<std::string> ListedKeys(TDataFile file, const TStringList &lines)
{
    std::vector<std::string> keys;
    if (file == TDataFile::Vehicles) {
        const TSectionIds ids = TrackSectionIds(lines, "cars", 400, 611);
        for (int i = 0; i < ids.Entries.Count(); ++i) {
            if (ids.NamedBy[size_t(i)] >= 0)
                keys.push_back(std::to_string(ids.FirstId + i));
        }
        return keys;
    }
    TStringList names;
    CollectFields(lines, " ", "", "^%$;!", names, true, 1);
    std::set<std::string_view> seen;
    for (int i = 0; i < names.Count(); ++i) {
        if (seen.insert(names[i]).second)
            keys.emplace_back(names[i]);
    }
    return keys;
}

} // namespace

TEntryIndex::TEntryIndex(const TStringList &lines, TDataFile file)
    : m_file(file)
{
    const auto texts = lines.Texts();
    m_exact.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string_view line = texts[i];
        if (file == TDataFile::Vehicles) {
            const std::string_view key = CommaKey(line);
            m_exact.try_emplace(std::string(key), int(i));
            // A record written with blanks around its ID: the page finds it by the ID without them.
            if (line.find('#') == std::string_view::npos && key.find_first_of(" \t") != std::string_view::npos)
                m_loose.try_emplace(WithoutBlanks(key), int(i));
        } else {
            m_exact.try_emplace(Trim(BlankKey(line, " ")), int(i));
        }
    }
    if (file == TDataFile::Handling)
        FindSpecialData(lines, m_specials, {});
}

int TEntryIndex::MainLine(std::string_view key) const
{
    const std::string wanted = m_file == TDataFile::Handling ? Trim(key) : std::string(key);
    if (const auto found = m_exact.find(wanted); found != m_exact.end())
        return found->second;
    if (const auto found = m_loose.find(wanted); found != m_loose.end())
        return found->second;
    return -1;
}

std::vector<std::string> TEntryIndex::Lines(const TStringList &lines, std::string_view key) const
{
    std::vector<std::string> out;
    const int main = MainLine(key);
    if (main < 0)
        return out;
    out.emplace_back(lines[main]);
    if (m_file == TDataFile::Handling) {
        for (const TSpecialBlock &block : FindSpecialData(lines, m_specials, key).Blocks)
            out.emplace_back(lines[block.Line]);
    }
    return out;
}

TComparison::TComparison(const QString &folder)
    : m_folder(folder)
{
    ReadFile(m_vehicles, DataFilePath(folder, TDataFile::Vehicles), TDataFile::Vehicles);
    ReadFile(m_handling, DataFilePath(folder, TDataFile::Handling), TDataFile::Handling);
}

std::vector<std::string> TComparison::Lines(TDataFile file, std::string_view key) const
{
    const TComparedFile &compared = File(file);
    return compared.Read ? compared.Index.Lines(compared.Lines, key) : std::vector<std::string>();
}

TEntryValues TComparison::Values(TDataFile file, const std::string &key) const
{
    return RenderEntry(file, key, Lines(file, key));
}

int TComparison::Differences(TDataFile file, const TStringList &lines) const
{
    if (file == TDataFile::None || !File(file).Read)
        return 0;
    const TEntryIndex index(lines, file);
    int differences = 0;
    for (const std::string &key : ListedKeys(file, lines)) {
        const std::vector<std::string> here = index.Lines(lines, key);
        const std::vector<std::string> there = Lines(file, key);
        // Lines alike show alike; only lines that differ are read as the pages read them.
        if (here == there)
            continue;
        differences += RenderEntry(file, key, here) != RenderEntry(file, key, there);
    }
    return differences;
}

int SpecialLineHome(const TStringList &lines, char marker)
{
    int last = -1;
    int end = -1;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines[i];
        if (!line.empty() && line[0] == marker)
            last = i;
        else if (end < 0 && line == ";the end")
            end = i;
    }
    if (last >= 0)
        return last + 1;
    return end >= 0 ? end : lines.Count();
}
