#include "search.h"

#include "game/checker.h"
#include "text/codepage.h"
#include "text/strtools.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

// Every byte's lower-case byte in windows-1251: Latin, Cyrillic and the other letters the code page holds.
const std::array<char, 256> &LowerBytes()
{
    static const std::array<char, 256> kLower = [] {
        std::array<char, 256> lower{};
        for (int byte = 0; byte < 256; ++byte) {
            const int folded = UnicodeToCp1251(QChar::toLower(char32_t(Cp1251ToUnicode(uint8_t(byte)))));
            lower[size_t(byte)] = char(folded >= 0 ? folded : byte);
        }
        return lower;
    }();
    return kLower;
}

// A candidate of one kind of match: ordered by the name's length (beginnings only), then by entry.
struct TCandidate
{
    uint32_t Size = 0;
    uint32_t Entry = 0;
    uint32_t Name = 0;
    friend bool operator<(const TCandidate &a, const TCandidate &b)
    {
        return a.Size != b.Size ? a.Size < b.Size : a.Entry < b.Entry;
    }
};

// The best few candidates, kept in order as they come.
class TBest
{
public:
    explicit TBest(size_t room)
        : m_room(room)
    {
    }
    void Offer(const TCandidate &candidate)
    {
        if (m_kept.size() == m_room && !(candidate < m_kept.back()))
            return;
        m_kept.insert(std::upper_bound(m_kept.begin(), m_kept.end(), candidate), candidate);
        if (m_kept.size() > m_room)
            m_kept.pop_back();
    }
    const std::vector<TCandidate> &Kept() const { return m_kept; }

private:
    size_t m_room;
    std::vector<TCandidate> m_kept;
};

} // namespace

std::string TEntrySearch::Folded(std::string_view text)
{
    const std::array<char, 256> &lower = LowerBytes();
    std::string folded(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        folded[i] = lower[uint8_t(text[i])];
    return folded;
}

std::string_view TEntrySearch::TNames::TextAt(size_t n) const
{
    const size_t end = n + 1 < Start.size() ? Start[n + 1] - 1 : Text.size() - 1;
    return std::string_view(Text).substr(Start[n], end - Start[n]);
}

void TEntrySearch::Add(TFoundBy by, std::string_view name, uint32_t entry)
{
    // A NUL ends what the game reads: a name holds none, and the typed text is cut at one.
    TNames &names = m_names[int(by)];
    names.Start.push_back(uint32_t(names.Text.size()));
    names.Entry.push_back(entry);
    names.Text.append(name);
    names.Text.push_back('\0');
    const std::array<char, 256> &lower = LowerBytes();
    for (char c : name)
        names.Folded.push_back(lower[uint8_t(c)]);
    names.Folded.push_back('\0');
}

TEntrySearch::TEntrySearch(const TCheckContext &context)
{
    // The page shows an ID's first record: later records with the same ID are not entries of their own.
    std::unordered_set<int64_t> ids;
    context.ForEachRecord([&](const TCheckContext::TRecordNames &record) {
        if (!record.HasId || !ids.insert(record.Id).second)
            return;
        const auto entry = uint32_t(m_entries.size());
        TEntry &added = m_entries.emplace_back(TEntry{TDataFile::Vehicles, record.Line, -1, -1});
        added.Key = int32_t(m_names[int(TFoundBy::Id)].Start.size());
        // The list writes the ID as a number, whatever zeros or sign the record gives it.
        Add(TFoundBy::Id, std::to_string(record.Id), entry);
        if (!record.Model.empty()) {
            added.Model = int32_t(m_names[int(TFoundBy::Model)].Start.size());
            Add(TFoundBy::Model, record.Model, entry);
        }
        if (!record.GameName.empty())
            Add(TFoundBy::GameName, record.GameName, entry);
        if (!record.Handling.empty())
            Add(TFoundBy::HandlingId, record.Handling, entry);
    });
    context.ForEachCarLineName([&](int line, std::string_view name) {
        const auto entry = uint32_t(m_entries.size());
        m_entries.push_back(
            {TDataFile::Handling, line, int32_t(m_names[int(TFoundBy::HandlingName)].Start.size()), -1});
        Add(TFoundBy::HandlingName, name, entry);
    });
    // Grown name by name, the tables would keep up to twice their room while the dialog is open.
    m_entries.shrink_to_fit();
    for (TNames &names : m_names) {
        names.Text.shrink_to_fit();
        names.Folded.shrink_to_fit();
        names.Start.shrink_to_fit();
        names.Entry.shrink_to_fit();
    }
}

TFoundEntry TEntrySearch::Result(TFoundBy by, uint32_t name, TMatch match) const
{
    const TNames &names = m_names[int(by)];
    const TEntry &entry = m_entries[names.Entry[name]];
    TFoundEntry found;
    found.File = entry.File;
    found.By = by;
    found.Match = match;
    found.Matched = std::string(names.TextAt(name));
    found.Line = entry.Line;
    if (entry.File == TDataFile::Vehicles) {
        found.Key = std::string(m_names[int(TFoundBy::Id)].TextAt(size_t(entry.Key)));
        if (entry.Model >= 0)
            found.Model = std::string(m_names[int(TFoundBy::Model)].TextAt(size_t(entry.Model)));
    } else {
        found.Key = std::string(m_names[int(TFoundBy::HandlingName)].TextAt(size_t(entry.Key)));
    }
    return found;
}

std::vector<TFoundEntry> TEntrySearch::Find(std::string_view typed, size_t max, bool &more) const
{
    more = false;
    std::vector<TFoundEntry> results;
    typed = typed.substr(0, typed.find('\0'));
    const std::string needle = Folded(Trim(typed));
    if (needle.empty() || max == 0)
        return results;
    // One more than asked for tells whether there are others. A kind keeps twice that: the entries an earlier kind
    // took already are dropped from it.
    const size_t wanted = max + 1;
    const size_t room = 2 * wanted;
    std::vector<std::vector<TCandidate>> exact(kKinds), inside(kKinds);
    std::vector<TBest> prefix(kKinds, TBest(room));
    for (int kind = 0; kind < kKinds; ++kind) {
        const TNames &names = m_names[kind];
        const std::string_view folded = names.Folded;
        size_t n = 0;
        // Every name that holds the text once: its first place tells a beginning from the rest, and the search goes
        // on after the name.
        for (size_t at = folded.find(needle); at != std::string_view::npos;) {
            while (n + 1 < names.Start.size() && names.Start[n + 1] <= at)
                ++n;
            const size_t start = names.Start[n];
            const size_t next = n + 1 < names.Start.size() ? names.Start[n + 1] : folded.size();
            const auto size = uint32_t(next - 1 - start);
            const TCandidate candidate{size, names.Entry[n], uint32_t(n)};
            if (at != start) {
                if (inside[size_t(kind)].size() < room)
                    inside[size_t(kind)].push_back(candidate);
            } else if (size == needle.size()) {
                if (exact[size_t(kind)].size() < room)
                    exact[size_t(kind)].push_back(candidate);
            } else {
                prefix[size_t(kind)].Offer(candidate);
            }
            at = next < folded.size() ? folded.find(needle, next) : std::string_view::npos;
        }
    }
    std::vector<uint32_t> taken;
    const auto take = [&](const std::vector<TCandidate> &candidates, int kind, TMatch match) {
        for (const TCandidate &candidate : candidates) {
            if (results.size() == wanted)
                return;
            if (std::find(taken.begin(), taken.end(), candidate.Entry) != taken.end())
                continue;
            taken.push_back(candidate.Entry);
            results.push_back(Result(TFoundBy(kind), candidate.Name, match));
        }
    };
    for (int kind = 0; kind < kKinds; ++kind)
        take(exact[size_t(kind)], kind, TMatch::Exact);
    for (int kind = 0; kind < kKinds; ++kind)
        take(prefix[size_t(kind)].Kept(), kind, TMatch::Prefix);
    for (int kind = 0; kind < kKinds; ++kind)
        take(inside[size_t(kind)], kind, TMatch::Inside);
    if (results.size() > max) {
        more = true;
        results.resize(max);
    }
    return results;
}
