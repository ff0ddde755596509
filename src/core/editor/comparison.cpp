#include "comparison.h"

#include "text/errors.h"
#include "text/records.h"
#include "text/strtools.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <set>
#include <span>

namespace {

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
    file.Kind = kind;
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

namespace {

uint32_t HashOf(std::string_view key)
{
    // FNV-1a: keys are a few bytes long, where a plain loop is as fast as any.
    uint32_t hash = 2166136261u;
    for (unsigned char c : key)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

// The key a line is found by: a vehicle record's first comma field; a car line's first field, trimmed.
std::string_view KeyOf(std::string_view line, TDataFile file)
{
    size_t end = 0;
    if (file == TDataFile::Vehicles) {
        while (end < line.size() && line[end] != ',')
            ++end;
        return line.substr(0, end);
    }
    while (end < line.size() && line[end] != ' ' && line[end] != '\t')
        ++end;
    size_t begin = 0;
    while (begin < end && IsTrimmed(line[begin]))
        ++begin;
    while (end > begin && IsTrimmed(line[end - 1]))
        --end;
    return line.substr(begin, end - begin);
}

std::string KeyWanted(std::string_view key, TDataFile file)
{
    return file == TDataFile::Handling ? Trim(key) : std::string(key);
}

// Lines by key for many look-ups: every line's hash and index sorted together, a byte of the hash at a time, each
// pass keeping the order of the one before, so that the lines of one hash stay in file order.
class TSortedKeys
{
public:
    TSortedKeys(const TStringList &lines, TDataFile file)
        : m_texts(lines.Texts())
        , m_file(file)
    {
        const size_t n = m_texts.size();
        m_items.resize(n);
        for (size_t i = 0; i < n; ++i)
            m_items[i] = uint64_t(HashOf(KeyOf(m_texts[i], file))) << 32 | uint32_t(i);
        std::vector<uint64_t> spare(n);
        for (int shift = 32; shift < 64; shift += 8) {
            std::array<size_t, 257> start{};
            for (uint64_t item : m_items)
                ++start[((item >> shift) & 0xff) + 1];
            for (size_t b = 1; b < start.size(); ++b)
                start[b] += start[b - 1];
            for (uint64_t item : m_items)
                spare[start[(item >> shift) & 0xff]++] = item;
            m_items.swap(spare);
        }
    }
    // The first line with this key (as KeyWanted makes it); -1 when none.
    int Find(std::string_view key) const
    {
        const uint64_t hash = HashOf(key);
        for (auto at = std::lower_bound(m_items.begin(), m_items.end(), hash << 32);
             at != m_items.end() && (*at >> 32) == hash; ++at) {
            if (KeyOf(m_texts[uint32_t(*at)], m_file) == key)
                return int(uint32_t(*at));
        }
        return -1;
    }

private:
    std::span<const std::string_view> m_texts;
    TDataFile m_file;
    std::vector<uint64_t> m_items;
};

// A record written with blanks around its ID, by the ID without them, as the page finds it when no record has the
// ID itself.
void AddLoose(std::unordered_map<std::string, int> &loose, std::string_view line, std::string_view key, int index)
{
    // Looked at for every line of a big file: a plain loop over the few bytes of the key.
    bool blank = false;
    for (char c : key)
        blank = blank || c == ' ' || c == '\t';
    if (blank && line.find('#') == std::string_view::npos)
        loose.try_emplace(WithoutBlanks(key), index);
}

// The special lines of an entry the game keeps, one per marker.
void AddSpecials(std::vector<std::string> &out, const TStringList &lines, TSpecialIndex &index, std::string_view key)
{
    for (const TSpecialBlock &block : FindSpecialData(lines, index, key).Blocks)
        out.emplace_back(lines[block.Line]);
}

} // namespace

TEntryIndex::TEntryIndex(const TStringList &lines, TDataFile file)
    : m_file(file)
{
    const auto texts = lines.Texts();
    m_hashes.resize(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string_view key = KeyOf(texts[i], file);
        m_hashes[i] = HashOf(key);
        if (file == TDataFile::Vehicles)
            AddLoose(m_loose, texts[i], key, int(i));
    }
}

int TEntryIndex::MainLine(const TStringList &lines, std::string_view key) const
{
    const auto texts = lines.Texts();
    const std::string wanted = KeyWanted(key, m_file);
    const uint32_t hash = HashOf(wanted);
    const size_t n = std::min(m_hashes.size(), texts.size());
    const uint32_t *hashes = m_hashes.data();
    for (size_t i = 0; i < n;) {
        // Sixteen at a time with no branch inside, which the compiler turns into vector compares.
        if (i + 16 <= n) {
            bool any = false;
            for (size_t j = 0; j < 16; ++j)
                any |= hashes[i + j] == hash;
            if (!any) {
                i += 16;
                continue;
            }
        }
        const size_t stop = std::min(n, i + 16);
        for (; i < stop; ++i) {
            if (hashes[i] == hash && KeyOf(texts[i], m_file) == wanted)
                return int(i);
        }
    }
    if (const auto found = m_loose.find(wanted); found != m_loose.end())
        return found->second;
    return -1;
}

std::vector<std::string> TEntryIndex::Lines(const TStringList &lines, std::string_view key) const
{
    std::vector<std::string> out;
    const int main = MainLine(lines, key);
    if (main < 0)
        return out;
    out.emplace_back(lines[main]);
    if (m_file == TDataFile::Handling)
        AddSpecials(out, lines, m_specials, key);
    return out;
}

const TEntryIndex &TComparedFile::Index() const
{
    std::call_once(m_indexed, [this] { m_index = TEntryIndex(Lines, Kind); });
    return m_index;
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
    return compared.Read ? compared.Index().Lines(compared.Lines, key) : std::vector<std::string>();
}

TEntryValues TComparison::Values(TDataFile file, const std::string &key) const
{
    return RenderEntry(file, key, Lines(file, key));
}

int TComparison::Differences(TDataFile file, const TStringList &lines) const
{
    const TComparedFile &other = File(file);
    if (file == TDataFile::None || !other.Read)
        return 0;
    // Indexes of this call's own: the folder's index belongs to the window's thread.
    struct TSide
    {
        const TStringList &Lines;
        TSortedKeys Keys;
        std::unordered_map<std::string, int> Loose;
        TSpecialIndex Specials;
    };
    const auto side = [file](const TStringList &of) {
        TSide made{of, TSortedKeys(of, file), {}, {}};
        if (file == TDataFile::Vehicles) {
            const auto texts = of.Texts();
            for (size_t i = 0; i < texts.size(); ++i)
                AddLoose(made.Loose, texts[i], KeyOf(texts[i], file), int(i));
        }
        return made;
    };
    TSide here = side(lines);
    TSide there = side(other.Lines);
    const auto linesOf = [file](TSide &of, const std::string &key) {
        std::vector<std::string> out;
        const std::string wanted = KeyWanted(key, file);
        int main = of.Keys.Find(wanted);
        if (main < 0) {
            const auto found = of.Loose.find(wanted);
            main = found == of.Loose.end() ? -1 : found->second;
        }
        if (main < 0)
            return out;
        out.emplace_back(of.Lines[main]);
        if (file == TDataFile::Handling)
            AddSpecials(out, of.Lines, of.Specials, key);
        return out;
    };
    int differences = 0;
    for (const std::string &key : ListedKeys(file, lines)) {
        const std::vector<std::string> mine = linesOf(here, key);
        const std::vector<std::string> theirs = linesOf(there, key);
        // Lines alike show alike; only lines that differ are read as the pages read them.
        if (mine == theirs)
            continue;
        differences += RenderEntry(file, key, mine) != RenderEntry(file, key, theirs);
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
