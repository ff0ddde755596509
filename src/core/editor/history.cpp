#include "history.h"

#include "text/errors.h"

#include <utility>

namespace {

using Kind = TLineEdit::Kind;

// Whether the change can be made on the lines as they stand (forward), or taken back (backward).
bool Fits(const TStringList &lines, const TLineEdit &change, bool forward)
{
    const int count = lines.Count();
    const int i = change.Index;
    const bool placed = i >= 0 && i < count;
    if (forward) {
        switch (change.What) {
        case Kind::Insert:
            return i >= 0 && i <= count;
        case Kind::Delete:
        case Kind::Replace:
            return placed && lines[i] == change.Before;
        }
    } else {
        switch (change.What) {
        case Kind::Insert:
        case Kind::Replace:
            return placed && lines[i] == change.After;
        case Kind::Delete:
            return i >= 0 && i <= count;
        }
    }
    return false;
}

void Make(TStringList &lines, const TLineEdit &change, bool forward)
{
    switch (change.What) {
    case Kind::Insert:
        forward ? lines.Insert(change.Index, change.After) : lines.Delete(change.Index);
        break;
    case Kind::Delete:
        forward ? lines.Delete(change.Index) : lines.Insert(change.Index, change.Before);
        break;
    case Kind::Replace:
        lines.Replace(change.Index, forward ? change.After : change.Before);
        break;
    }
}

// Makes every change of the step, or takes every one back, in its order; a change that does not fit puts back
// those already made and raises an error.
void Apply(TStringList &lines, const TEditStep &step, bool forward)
{
    const size_t n = step.Changes.size();
    const auto at = [&](size_t k) -> const TLineEdit & { return step.Changes[forward ? k : n - 1 - k]; };
    for (size_t k = 0; k < n; ++k) {
        if (Fits(lines, at(k), forward)) {
            Make(lines, at(k), forward);
            continue;
        }
        while (k-- > 0)
            Make(lines, at(k), !forward);
        throw TarrowbyError("Файл в памяти уже не тот, к которому относится этот шаг истории правок, и шаг не "
                            "выполнен. Файл не изменён");
    }
}

// Where a line stands after the step was made (forward) or before it (backward), and its text there when the step
// set it. False when the line does not exist on that side.
bool Follow(const TEditStep &step, bool forward, int &index, std::optional<std::string> &text)
{
    const size_t n = step.Changes.size();
    for (size_t k = 0; k < n; ++k) {
        const TLineEdit &c = step.Changes[forward ? k : n - 1 - k];
        switch (c.What) {
        case Kind::Replace:
            if (c.Index == index)
                text = forward ? c.After : c.Before;
            break;
        case Kind::Insert:
            if (forward) {
                if (c.Index <= index)
                    ++index;
            } else if (c.Index == index) {
                return false;
            } else if (c.Index < index) {
                --index;
            }
            break;
        case Kind::Delete:
            if (forward) {
                if (c.Index == index)
                    return false;
                if (c.Index < index)
                    --index;
            } else if (c.Index <= index) {
                ++index;
            }
            break;
        }
    }
    return true;
}

} // namespace

size_t TEditStep::Bytes() const
{
    size_t bytes = sizeof(TEditStep) + Entry.Key.capacity() + Label.capacity();
    for (const TLineEdit &change : Changes)
        bytes += sizeof(TLineEdit) + change.Before.capacity() + change.After.capacity();
    return bytes;
}

void TEditHistory::Clear()
{
    m_steps.clear();
    m_toClean.clear();
    m_index = 0;
    m_cleanBase = 0;
    m_bytes = 0;
}

void TEditHistory::Push(TEditStep step)
{
    if (m_index < m_steps.size()) {
        // The saved state lay among the steps undone: they stay as the way to it.
        if (m_cleanBase > m_index) {
            std::vector<TEditStep> way(std::make_move_iterator(m_steps.begin() + std::ptrdiff_t(m_index)),
                                       std::make_move_iterator(m_steps.begin() + std::ptrdiff_t(m_cleanBase)));
            for (TEditStep &kept : m_toClean)
                way.push_back(std::move(kept));
            m_toClean = std::move(way);
            m_cleanBase = m_index;
        }
        m_steps.erase(m_steps.begin() + std::ptrdiff_t(m_index), m_steps.end());
        m_bytes = 0;
        for (const std::vector<TEditStep> *steps : {&m_steps, &m_toClean}) {
            for (const TEditStep &kept : *steps)
                m_bytes += kept.Bytes();
        }
    }
    m_bytes += step.Bytes();
    m_steps.push_back(std::move(step));
    ++m_index;
}

const TEditStep &TEditHistory::Undo(TStringList &lines)
{
    if (!CanUndo())
        throw TarrowbyError("Отменять нечего");
    Apply(lines, m_steps[m_index - 1], false);
    return m_steps[--m_index];
}

const TEditStep &TEditHistory::Redo(TStringList &lines)
{
    if (!CanRedo())
        throw TarrowbyError("Повторять нечего");
    Apply(lines, m_steps[m_index], true);
    return m_steps[m_index++];
}

void TEditHistory::SetClean()
{
    m_cleanBase = m_index;
    m_toClean.clear();
}

std::optional<std::string> TEditHistory::CleanText(const TStringList &lines, int index) const
{
    if (index < 0 || index >= lines.Count())
        return std::nullopt;
    std::optional<std::string> text;
    const int here = index;
    // Back (or on) along the steps to where the way to the saved state leaves them, then along that way.
    for (size_t k = m_index; k > m_cleanBase; --k) {
        if (!Follow(m_steps[k - 1], false, index, text))
            return std::nullopt;
    }
    for (size_t k = m_index; k < m_cleanBase; ++k) {
        if (!Follow(m_steps[k], true, index, text))
            return std::nullopt;
    }
    for (const TEditStep &step : m_toClean) {
        if (!Follow(step, true, index, text))
            return std::nullopt;
    }
    // A line no step replaced reads there as it reads here.
    if (!text)
        text = std::string(lines[here]);
    return text;
}
