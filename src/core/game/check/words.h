#pragma once

// Telling findings: the Emitter that pass 1 uses to flag a line and pass 2 and the questions use to make each
// finding, and the words that fill a finding's explanation, made only when the finding is told.

#include "game/check/tables.h"
#include "game/checker.h"
#include "game/gamereading.h"
#include "game/plural.h"
#include "text/codepage.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace CheckDetail {

// --- The words of a finding ----------------------------------------------------------------------------------------

// Text from the files: windows-1251 bytes.
struct Cp
{
    std::string_view Bytes;
};

inline void AppendCp1251(std::string &out, std::string_view bytes) { AppendCp1251ToUtf8(out, bytes); }

inline void PutWord(std::string &word, std::string_view text) { word.assign(text); }
inline void PutWord(std::string &word, const char *text) { word.assign(text); }
inline void PutWord(std::string &word, const std::string &text) { word.assign(text); }
inline void PutWord(std::string &word, Cp text)
{
    word.clear();
    AppendCp1251(word, text.Bytes);
}
inline void AppendNumber(std::string &word, int64_t number)
{
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    word.append(digits, size_t(end - digits));
}
template <class T>
requires std::is_integral_v<T>
void PutWord(std::string &word, T number)
{
    word.clear();
    AppendNumber(word, int64_t(number));
}
// A count and its noun in the form the count needs.
struct Counted
{
    int64_t N;
    std::string_view One, Few, Many;
};
inline void PutWord(std::string &word, const Counted &count)
{
    word.clear();
    AppendNumber(word, count.N);
    word += ' ';
    word += PluralForm(count.N, count.One, count.Few, count.Many);
}
template <class F>
requires std::is_invocable_v<F, std::string &>
void PutWord(std::string &word, const F &make)
{
    word.clear();
    make(word);
}

// --- The Emitter ---------------------------------------------------------------------------------------------------

// Pass 1 only flags the ways of checking a read has findings in; pass 2 and the questions make them, for one way.
class Emitter
{
public:
    // Flags only, for these ways of checking.
    explicit Emitter(unsigned prepared)
        : m_prepared(prepared)
    {
    }
    // Tells the findings of this way of checking to the sink.
    Emitter(unsigned mode, const TFindingSink &sink)
        : m_mode(mode)
        , m_sink(&sink)
    {
    }

    unsigned Flags() const { return m_flags; }
    void ClearFlags() { m_flags = 0; }
    // Whether findings of these ways of checking are asked for: a look-up only they need can be left out.
    bool Wants(unsigned modes) const { return modes & (m_sink ? m_mode : m_prepared); }

    // The read the next findings are about, and the entry it belongs to.
    void Start(TCheckedFile file, const TGameLine &line)
    {
        m_file = file;
        m_line = &line;
        m_kind = TLineKind::Other;
        m_hasId = false;
        m_id = 0;
        m_name = {};
        m_nameMade = false;
    }
    void Entry(TLineKind kind, bool hasId, int64_t id, std::string_view name)
    {
        m_kind = kind;
        m_hasId = hasId;
        m_id = id;
        m_name = name;
        m_nameMade = false;
    }

    template <class... W> void Add(unsigned modes, TCheck check, const W &...words)
    {
        if (!m_sink) {
            m_flags |= modes & m_prepared;
            return;
        }
        if (!(modes & m_mode))
            return;
        TFinding &f = m_finding;
        f.File = m_file;
        f.Line = m_line->Number;
        f.Check = check;
        f.Kind = m_kind;
        f.HasId = m_hasId;
        f.Id = m_id;
        // A line's findings share its entry: the name is converted once for them.
        if (!m_nameMade) {
            f.Name.clear();
            AppendCp1251(f.Name, m_name);
            m_nameMade = true;
        }
        // The words keep their buffers from one finding to the next.
        while (f.Words.size() > sizeof...(W)) {
            m_spare.push_back(std::move(f.Words.back()));
            f.Words.pop_back();
        }
        while (f.Words.size() < sizeof...(W)) {
            if (m_spare.empty()) {
                f.Words.emplace_back();
                continue;
            }
            f.Words.push_back(std::move(m_spare.back()));
            m_spare.pop_back();
        }
        size_t i = 0;
        (PutWord(f.Words[i++], words), ...);
        f.LineText = m_line->Whole;
        (*m_sink)(f);
    }

private:
    unsigned m_prepared = 0;
    unsigned m_mode = 0;
    const TFindingSink *m_sink = nullptr;
    unsigned m_flags = 0;
    TFinding m_finding;
    std::vector<std::string> m_spare;
    TCheckedFile m_file = TCheckedFile::Vehicles;
    const TGameLine *m_line = nullptr;
    TLineKind m_kind = TLineKind::Other;
    bool m_hasId = false;
    int64_t m_id = 0;
    std::string_view m_name;
    bool m_nameMade = false;
};

} // namespace CheckDetail
