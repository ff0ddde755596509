/*
 * Reads an entry into a map from control names to shown texts, and counts how two such maps
 * differ. One path runs the page logic over given lines, with a state of its own and a capturing
 * set of controls in place of the window; the other asks the real controls what they hold. Both
 * give a value the same key and the same form, which is what lets ChangedValues compare their
 * results. Values of the special data page have keys of their own, built and taken apart here.
 */
#include "entryvalues.h"

#include "editor/controls.h"
#include "editor/extradata.h"
#include "editor/handling.h"
#include "editor/vehicles.h"
#include "text/codepage.h"
#include "text/errors.h"
#include "text/recordstore.h"
#include "text/stringlist.h"

#include <algorithm>

namespace {

// Controls that only remember what the page logic shows in them: the page logic runs over lines of any file
// without a window and without touching the one on screen.
class TCapture : public TControls
{
public:
    // The list's name is held as a bare pointer, so it must outlive the object; RenderEntry passes
    // a string literal.
    TCapture(const char *list, std::string key)
        : m_list(list)
        , m_key(std::move(key))
    {
    }

    std::map<std::string, std::string, std::less<>> Values;

    std::string Text(std::string_view name) const override
    {
        // The list box answers with the entry's key, so code that asks it for the chosen entry, as
        // ShowSpecialData does, gets the one being rendered.
        if (name == m_list)
            return m_key;
        const auto it = m_texts.find(name);
        return it == m_texts.end() ? std::string() : it->second;
    }
    void SetText(std::string_view name, const std::string &text) override
    {
        // Kept twice: as the bytes Text must hand back to the page logic, and in UTF-8 for the
        // result.
        m_texts[std::string(name)] = text;
        Values[std::string(name)] = Cp1251ToUtf8(text);
    }
    std::string ShownText(std::string_view name) const override { return Cp1251ToUtf8(Text(name)); }
    bool Checked(std::string_view name) const override
    {
        const auto it = Values.find(name);
        return it != Values.end() && it->second == "1";
    }
    void SetChecked(std::string_view name, bool checked) override { Values[std::string(name)] = checked ? "1" : "0"; }
    int ItemIndex(std::string_view name) const override { return name == m_list ? 0 : -1; }
    void SetItemIndex(std::string_view, int) override {}
    void SetItems(std::string_view, TStringList) override {}
    void SpliceItems(std::string_view, const TListSplice &) override {}
    int Position(std::string_view name) const override
    {
        const auto it = Values.find(name);
        return it == Values.end() ? 0 : std::stoi(it->second);
    }
    void SetPosition(std::string_view name, int position) override
    {
        // A position outside 0 to 100 is brought to the nearer bound: 150 is kept as "100".
        Values[std::string(name)] = std::to_string(std::clamp(position, 0, 100));
    }
    void SetStatusText(const QString &) override {}
    uint64_t ChangeCount() const override { return 0; }
    void SetSpecialData(const TSpecialData &data) override
    {
        for (const TSpecialBlock &block : data.Blocks) {
            // A block that cannot be edited gives no values, as in ShownEntryValues; otherwise two
            // readings of one entry would differ.
            if (!block.Editable)
                continue;
            for (size_t v = 0; v < block.Values.size(); ++v)
                Values[SpecialValueKey(block.Marker, int(v))] = Cp1251ToUtf8(block.Values[v]);
        }
    }
    std::string SpecialValue(int, int) const override { return {}; }
    std::string ShownSpecialValue(int, int) const override { return {}; }
    // The page logic shows special lines whole, through SetSpecialData.
    void SetSpecialValue(int, int, const std::string &) override {}

private:
    const char *m_list;
    std::string m_key;
    std::map<std::string, std::string, std::less<>> m_texts;
};

} // namespace

const std::string *TEntryValues::Find(std::string_view control) const
{
    const auto it = Values.find(control);
    return it == Values.end() ? nullptr : &it->second;
}

TEntryValues RenderEntry(TDataFile list, const std::string &key, std::span<const std::string> lines)
{
    TEntryValues values;
    // Exists stays false here, which tells a missing entry from one that is there but shows
    // nothing.
    if (lines.empty() || list == TDataFile::None)
        return values;
    values.Exists = true;
    TEditorState state;
    state.Document = std::make_unique<TStringList>();
    for (const std::string &line : lines)
        state.Document->Add(line);
    state.Loaded = list;
    const bool vehicles = list == TDataFile::Vehicles;
    TCapture capture(vehicles ? "VehicleBox" : "HandlingBox", key);
    try {
        if (vehicles)
            VehicleBoxChange(state, capture);
        else
            HandlingBoxChange(state, capture);
    } catch (const TarrowbyError &) {
        // The values shown before the page stopped are what the page shows of it.
    }
    // Labels (the frequency's caption) hold no value. Special lines without their car line (pasted alone) hold only
    // their own values: the car line's boxes would show empty, not as the entry has them.
    const bool carLine = vehicles || FindBlankRecord(*state.Document, key, " ") >= 0;
    // Without the car line "Edit12" goes and "!0" stays, because the second parses as the key of a
    // special value.
    std::erase_if(capture.Values, [carLine](const auto &value) {
        char marker = 0;
        int place = 0;
        return value.first.starts_with("Label") || (!carLine && !ParseSpecialValueKey(value.first, marker, place));
    });
    values.Values = std::move(capture.Values);
    return values;
}

TEntryValues ShownEntryValues(TDataFile list, const TEditorState &state, const TControls &ui)
{
    TEntryValues values;
    values.Exists = true;
    if (list == TDataFile::Vehicles) {
        for (std::string_view name : VehicleValueControls()) {
            // The bar is read by its position, the form in which SetPosition captures it.
            values.Values[std::string(name)] =
                name == "FreqBar" ? std::to_string(ui.Position(name)) : ui.ShownText(name);
        }
        return values;
    }
    for (std::string_view name : HandlingTextControls())
        values.Values[std::string(name)] = ui.ShownText(name);
    for (int box = 1; box <= 61; ++box) {
        const std::string name = "CheckBox" + std::to_string(box);
        values.Values[name] = ui.Checked(name) ? "1" : "0";
    }
    const TSpecialData &special = state.Special;
    // b counts the blocks that are skipped too, since the controls know a block by its place in
    // the whole list.
    for (size_t b = 0; b < special.Blocks.size(); ++b) {
        const TSpecialBlock &block = special.Blocks[b];
        if (!block.Editable)
            continue;
        for (size_t v = 0; v < SpecialKindOf(block.Marker)->Values.size(); ++v)
            values.Values[SpecialValueKey(block.Marker, int(v))] = ui.ShownSpecialValue(int(b), int(v));
    }
    return values;
}

// Both maps are sorted by key, so one walk in step meets each key once. Edit1=a, Edit2=b against
// Edit2=c, Edit3=d gives 3: two keys that stand on one side and one value that differs. Exists
// takes no part in the count.
int ChangedValues(const TEntryValues &a, const TEntryValues &b)
{
    int changed = 0;
    auto i = a.Values.begin();
    auto j = b.Values.begin();
    while (i != a.Values.end() || j != b.Values.end()) {
        // The end of b is tested first, so that j is not read there.
        if (j == b.Values.end() || (i != a.Values.end() && i->first < j->first)) {
            ++changed;
            ++i;
        } else if (i == a.Values.end() || j->first < i->first) {
            ++changed;
            ++j;
        } else {
            changed += i->second != j->second;
            ++i;
            ++j;
        }
    }
    return changed;
}

std::string SpecialValueKey(char marker, int place) { return std::string(1, marker) + std::to_string(place); }

// "$12" gives '$' and 12. The place is not held against the kind's number of values, so a caller
// that indexes with it must check. On false neither output is touched.
bool ParseSpecialValueKey(std::string_view key, char &marker, int &place)
{
    if (key.size() < 2 || !SpecialKindOf(key[0]))
        return false;
    int n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    marker = key[0];
    place = n;
    return true;
}
